// NISTCOM comments: ordered name/value feature lists, their text form and their builders.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace codec {

// One named feature; a feature may have no value.
struct Feature {
  std::string name;
  std::optional<std::string> value;
};

// Ordered list of features with unique names ("fet" in the messages). capacity mirrors the
// slots a list has reserved, so growth follows the same steps whatever the container does.
struct FeatureList {
  int capacity = 0;               // slots reserved
  std::vector<Feature> features;  // in the order first added
  int count() const { return static_cast<int>(features.size()); }
};

// ---- List operations (0 on success, negative codes as listed) -------------------------------
// New empty list of the given capacity.
[[nodiscard]] int allocfet_ret(std::optional<FeatureList>& list, int capacity);
// Resizes to new_capacity; an absent list or one of capacity 0 is allocated afresh.
[[nodiscard]] int reallocfet_ret(std::optional<FeatureList>& list, int new_capacity);
// Sets a feature's value (std::nullopt: no value), appending the feature when it is new.
[[nodiscard]] int updatefet_ret(std::string_view name, std::optional<std::string_view> value, FeatureList& list);
// 1 with a copy of the value when found, 0 when not (value unchanged).
[[nodiscard]] int lookupfet(std::optional<std::string>& value, std::string_view name, const FeatureList& list);
// 0 with a copy of the value; -2 and a message when the feature is missing.
[[nodiscard]] int extractfet_ret(std::optional<std::string>& value, std::string_view name, const FeatureList& list);
// Removes a feature; -2 and a message when it is missing.
[[nodiscard]] int deletefet_ret(std::string_view name, FeatureList& list);
// Releases the list.
void free_feature_list(std::optional<FeatureList>& list);

// ---- Text form: "NAME value" lines separated by line feeds ----------------------------------
[[nodiscard]] int string2fet(std::optional<FeatureList>& list, std::string_view text);
[[nodiscard]] int fet2string(std::string& text, const FeatureList& list);

// ---- Builders (an absent list is created; on failure a created list is released) -----------
[[nodiscard]] int combine_nistcom(std::optional<FeatureList>& list, int width, int height, int depth, int ppi, int lossy);
[[nodiscard]] int combine_jpegb_nistcom(std::optional<FeatureList>& list, int width, int height, int depth, int ppi,
                                        int lossy, std::string_view colorspace, int n_components, int interleave,
                                        int quality);
[[nodiscard]] int strip_jpegl_nistcom(FeatureList& list);
[[nodiscard]] int strip_wsq_nistcom(FeatureList& list);
[[nodiscard]] int strip_jpegb_nistcom(FeatureList& list);

// ---- Whole files -------------------------------------------------------------------------
// Size of the file in bytes, or -2 / -3 / -4.
int filesize(const std::string& path);
[[nodiscard]] int read_raw_from_filesize(const std::string& path, std::vector<uint8_t>& data, int& size);
[[nodiscard]] int write_raw_from_memsize(const std::string& path, std::span<const uint8_t> data);

}  // namespace codec
