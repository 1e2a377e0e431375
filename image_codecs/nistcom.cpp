// NISTCOM feature lists: list operations, text form, common-field builders and whole-file helpers.
#include "image_codecs/nistcom.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "image_codecs/wsq_messages.h"

namespace codec {

namespace {
// clang-format off
constexpr const char* msg_alloc_fet       = "ERROR : allocfet_ret : malloc : fet";
constexpr const char* msg_realloc_names   = "ERROR : reallocfet_ret : realloc : fet->names";
constexpr const char* msg_update_names    = "ERROR : updatefet_ret : malloc : fet->names[]";
constexpr const char* msg_lookup_value    = "ERROR : lookupfet : malloc : value";
constexpr const char* msg_extract_missing = "ERROR : extractfet_ret : feature %s not found";
constexpr const char* msg_extract_value   = "ERROR : extractfet_ret : malloc : value";
constexpr const char* msg_delete_missing  = "ERROR : deletefet_ret : feature %s not found";
constexpr const char* msg_empty_name      = "ERROR : string2fet : empty name string found";
constexpr const char* msg_fet2string      = "ERROR : fet2string : malloc : str";
constexpr const char* msg_lossy_kept      = "WARNING : combine_nistcom : request to unset lossy flag ignored";
// Takes a C string. Callers that hold a std::string_view copy it into a std::string first, because
// a view need not end in a null character.
constexpr const char* msg_colorspace      = "ERROR : combine_jpegb_nistcom : unknown/unsupported colorspace = %s";
constexpr const char* msg_fsize_open      = "ERROR : filesize : file %s could not be opened";
constexpr const char* msg_fsize_seek      = "ERROR : filesize : seeking to EOF of file %s failed";
constexpr const char* msg_fsize_tell      = "ERROR : filesize : ftell at EOF of file %s failed";
constexpr const char* msg_read_open       = "ERORR : read_raw_from_filesize : fopen : %s";
constexpr const char* msg_read_alloc      = "ERORR : read_raw_from_filesize : malloc : idata";
// Arguments are the bytes read, the bytes expected and the path, in that order.
constexpr const char* msg_read_short      = "ERORR : main : read_raw_from_filesize : %d of %d bytes read from %s";
constexpr const char* msg_write_open      = "ERROR: write_raw_from_memsize : fopen : %s";
constexpr const char* msg_write_short     = "ERROR: write_raw_from_memsize : fwrite : only %d of %d bytes written from file %s";
// clang-format on

int find_feature(const FeatureList& list, std::string_view name) {
  // Linear search in list order. Names are compared exactly, including case, and the index
  // returned stays valid until the list is next changed.
  for (int i = 0; i < list.count(); ++i)
    if (list.features[static_cast<size_t>(i)].name == name) return i;
  return -1;
}

// Sets "NIST_COM" to the number of features the list then holds.
int update_nist_com_count(FeatureList& list) {
  // NIST_COM counts itself: a list of NIST_COM and five other features gets "6". The temporary
  // string lives until the call returns, and updatefet_ret copies it.
  return updatefet_ret("NIST_COM", std::to_string(list.count()), list);
}
}  // namespace

// Whatever the optional held before is destroyed first, so this also empties an existing list. A
// negative capacity becomes 0, and on failure the optional is left without a list.
int allocfet_ret(std::optional<FeatureList>& list, int capacity) {
  try {
    list.emplace();
    list->capacity = std::max(capacity, 0);
    list->features.reserve(static_cast<size_t>(list->capacity));
  } catch (const std::bad_alloc&) {
    list.reset();
    codec_diag("%s", msg_alloc_fet);
    return -2;
  }
  return 0;
}

int reallocfet_ret(std::optional<FeatureList>& list, int new_capacity) {
  // Allocating afresh discards the contents, which is harmless for a capacity of 0 as long as
  // features are added through updatefet_ret, which grows the list first.
  if (!list || list->capacity == 0) return allocfet_ret(list, new_capacity);
  try {
    // reserve does not shrink a vector, so a smaller new_capacity lowers the recorded number below
    // but drops no feature.
    list->features.reserve(static_cast<size_t>(std::max(new_capacity, 0)));
  } catch (const std::bad_alloc&) {
    codec_diag("%s", msg_realloc_names);
    return -2;
  }
  list->capacity = new_capacity;
  return 0;
}

// Updating an existing feature keeps its place in the list, and so its line in the text form. A
// new one goes to the end.
int updatefet_ret(std::string_view name, std::optional<std::string_view> value, FeatureList& list) {
  try {
    const int at = find_feature(list, name);
    if (at >= 0) {
      auto& slot = list.features[static_cast<size_t>(at)].value;
      if (value) slot = std::string(*value);
      else slot.reset();
      return 0;
    }
    // Growth is a tenth of the capacity but at least 10 slots: 6 becomes 16, 100 becomes 110 and
    // 250 becomes 275.
    if (list.count() >= list.capacity) {
      // reallocfet_ret works on an optional, so the list is moved into one for the call. It is
      // moved back before rc is tested, since until then the caller's list is only a moved-from
      // shell.
      std::optional<FeatureList> holder(std::move(list));
      const int rc = reallocfet_ret(holder, holder->capacity + std::max(holder->capacity / 10, 10));
      list = std::move(*holder);
      if (rc) return rc;
    }
    // The feature is completed before it is appended, so running out of memory while copying the
    // strings leaves the existing entries as they were.
    Feature f;
    f.name = std::string(name);
    if (value) f.value = std::string(*value);
    list.features.push_back(std::move(f));
  } catch (const std::bad_alloc&) {
    codec_diag("%s", msg_update_names);
    return -3;
  }
  return 0;
}

// A feature that exists without a value returns 1 with an empty optional, so callers must test
// both the return code and the optional.
int lookupfet(std::optional<std::string>& value, std::string_view name, const FeatureList& list) {
  const int at = find_feature(list, name);
  if (at < 0) return 0;
  try {
    value = list.features[static_cast<size_t>(at)].value;
  } catch (const std::bad_alloc&) {
    codec_diag("%s", msg_lookup_value);
    return -2;
  }
  return 1;
}

// Differs from lookupfet in treating a missing feature as an error: it reports it and returns -2
// where lookupfet quietly returns 0.
int extractfet_ret(std::optional<std::string>& value, std::string_view name, const FeatureList& list) {
  const int at = find_feature(list, name);
  if (at < 0) {
    codec_diag(msg_extract_missing, std::string(name).c_str());
    return -2;
  }
  try {
    value = list.features[static_cast<size_t>(at)].value;
  } catch (const std::bad_alloc&) {
    codec_diag("%s", msg_extract_value);
    return -3;
  }
  return 0;
}

int deletefet_ret(std::string_view name, FeatureList& list) {
  const int at = find_feature(list, name);
  if (at < 0) {
    codec_diag(msg_delete_missing, std::string(name).c_str());
    return -2;
  }
  // The later features move up and keep their order. NIST_COM is not adjusted here;
  // strip_compression does that after its deletions.
  list.features.erase(list.features.begin() + at);
  return 0;
}

void free_feature_list(std::optional<FeatureList>& list) { list.reset(); }

// Parses into a local list and moves it to out at the very end, so out is unchanged on any error.
// Empty text gives an empty list and success.
int string2fet(std::optional<FeatureList>& out, std::string_view text) {
  std::optional<FeatureList> list;
  if (int rc = allocfet_ret(list, 100)) return rc;
  const auto is_blank = [](char c) { return c == ' ' || c == '\t'; };
  size_t i = 0;
  const size_t n = text.size();
  while (i < n) {
    const size_t name_start = i;
    while (i < n && !is_blank(text[i]) && text[i] != '\n') ++i;
    const std::string_view name = text.substr(name_start, i - name_start);
    while (i < n && is_blank(text[i])) ++i;
    const size_t value_start = i;
    while (i < n && text[i] != '\n') ++i;
    // The value runs to the line feed, so inner and trailing blanks belong to it: "A  b c" gives
    // the name "A" and the value "b c". A carriage return is no blank here and stays in the value.
    const std::string_view value = text.substr(value_start, i - value_start);
    while (i < n && (is_blank(text[i]) || text[i] == '\n')) ++i;
    // This happens when the text begins with a blank or a line feed. Further on, the loop above
    // has already swallowed blanks and empty lines before the next name.
    if (name.empty()) {
      codec_diag("%s", msg_empty_name);
      return -2;
    }
    // An empty value is stored as no value, so "NAME" and "NAME " read alike. A repeated name
    // overwrites the earlier value and keeps the earlier position.
    const int rc = value.empty() ? updatefet_ret(name, std::nullopt, *list) : updatefet_ret(name, value, *list);
    if (rc) return rc;
  }
  out = std::move(list);
  return 0;
}

int fet2string(std::string& text, const FeatureList& list) {
  try {
    std::string s;
    for (const auto& f : list.features) {
      s += f.name;
      // The space is written even when there is no value. string2fet skips it and gets back a
      // feature without a value.
      s += ' ';
      if (f.value) s += *f.value;
      s += '\n';
    }
    // Line feeds separate the lines and do not end the last one: two features give "A 1\nB 2". The
    // test is needed because pop_back on an empty string is undefined.
    if (!s.empty()) s.pop_back();
    text = std::move(s);
  } catch (const std::bad_alloc&) {
    codec_diag("%s", msg_fet2string);
    return -2;
  }
  return 0;
}

int combine_nistcom(std::optional<FeatureList>& list, int width, int height, int depth, int ppi, int lossy) {
  // Remembered before the list is created, because fail must release a list made here but leave a
  // caller's list in place, with the updates made so far.
  const bool created = !list;
  auto fail = [&](int rc) {
    if (created) list.reset();
    return rc;
  };
  if (created) {
    if (int rc = allocfet_ret(list, 6)) return fail(rc);
    // Added first so that NIST_COM heads the list. The six are NIST_COM itself, the four PIX_ and
    // PPI features and LOSSY.
    if (int rc = updatefet_ret("NIST_COM", "6", *list)) return fail(rc);
  }
  FeatureList& fet = *list;
  if (int rc = updatefet_ret("PIX_WIDTH", std::to_string(width), fet)) return fail(rc);
  if (int rc = updatefet_ret("PIX_HEIGHT", std::to_string(height), fet)) return fail(rc);
  if (int rc = updatefet_ret("PIX_DEPTH", std::to_string(depth), fet)) return fail(rc);
  if (int rc = updatefet_ret("PPI", std::to_string(ppi), fet)) return fail(rc);
  // Once a list says lossy it stays lossy: a lossless re-encode cannot undo earlier loss.
  std::optional<std::string> old_lossy;
  const int found = lookupfet(old_lossy, "LOSSY", fet);
  if (found < 0) return fail(found);
  // Any stored text other than "0" counts as lossy. A LOSSY feature without a value does not, and
  // is overwritten.
  if (found == 1 && old_lossy && *old_lossy != "0" && lossy == 0) {
    codec_diag("%s", msg_lossy_kept);
  } else if (int rc = updatefet_ret("LOSSY", std::to_string(lossy), fet)) {
    return fail(rc);
  }
  if (int rc = update_nist_com_count(fet)) return fail(rc);
  return 0;
}

int combine_jpegb_nistcom(std::optional<FeatureList>& list, int width, int height, int depth, int ppi,
                          int lossy, std::string_view colorspace, int n_components, int interleave,
                          int quality) {
  // Must be read before combine_nistcom runs, which creates a missing list and would make it look
  // like the caller's.
  const bool created = !list;
  auto fail = [&](int rc) {
    if (created) list.reset();
    return rc;
  };
  // A plain return is enough here, as combine_nistcom has already released a list it created
  // itself.
  if (int rc = combine_nistcom(list, width, height, depth, ppi, lossy)) return rc;
  FeatureList& fet = *list;
  if (int rc = updatefet_ret("COLORSPACE", colorspace, fet)) return fail(rc);
  // With one component these three features are left out and the colorspace is not checked, so any
  // name is accepted. Above one, a name other than RGB or YCbCr ends in -2.
  if (n_components > 1) {
    if (int rc = updatefet_ret("NUM_COMPONENTS", std::to_string(n_components), fet)) return fail(rc);
    std::string_view factors;
    if (colorspace == "RGB") factors = "1,1:1,1:1,1";
    else if (colorspace == "YCbCr") factors = "2,2:1,1:1,1";
    else {
      codec_diag(msg_colorspace, std::string(colorspace).c_str());
      return fail(-2);
    }
    if (int rc = updatefet_ret("HV_FACTORS", factors, fet)) return fail(rc);
    if (int rc = updatefet_ret("INTERLEAVE", std::to_string(interleave), fet)) return fail(rc);
  }
  if (int rc = updatefet_ret("COMPRESSION", "JPEGB", fet)) return fail(rc);
  if (int rc = updatefet_ret("JPEGB_QUALITY", std::to_string(quality), fet)) return fail(rc);
  // combine_nistcom counted before the features above were added. A new list ends at 9 with one
  // component and at 12 with several.
  if (int rc = update_nist_com_count(fet)) return fail(rc);
  return 0;
}

namespace {
int strip_compression(FeatureList& list, std::string_view parameter) {
  // The count is refreshed only after both deletions succeed. A list of 12 features then holds 10,
  // and NIST_COM says so.
  if (int rc = deletefet_ret("COMPRESSION", list)) return rc;
  if (int rc = deletefet_ret(parameter, list)) return rc;
  return update_nist_com_count(list);
}
}  // namespace

int strip_jpegl_nistcom(FeatureList& list) { return strip_compression(list, "JPEGL_PREDICT"); }
int strip_wsq_nistcom(FeatureList& list) { return strip_compression(list, "WSQ_BITRATE"); }
int strip_jpegb_nistcom(FeatureList& list) { return strip_compression(list, "JPEGB_QUALITY"); }

int filesize(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    codec_diag(msg_fsize_open, path.c_str());
    return -2;
  }
  if (std::fseek(f, 0, SEEK_END) != 0) {
    codec_diag(msg_fsize_seek, path.c_str());
    std::fclose(f);
    return -3;
  }
  const long size = std::ftell(f);
  std::fclose(f);
  // The result is an int, so a file above 2147483647 bytes is refused with the same code and
  // message as a failed ftell.
  if (size < 0 || size > 0x7FFFFFFFL) {
    codec_diag(msg_fsize_tell, path.c_str());
    return -4;
  }
  return static_cast<int>(size);
}

int read_raw_from_filesize(const std::string& path, std::vector<uint8_t>& data, int& size) {
  const int n = filesize(path);
  // Codes from filesize pass through unchanged and overlap with those below: -3 can mean a failed
  // seek or a failed allocation. The message tells them apart.
  if (n < 0) return n;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    codec_diag(msg_read_open, path.c_str());
    return -2;
  }
  std::vector<uint8_t> bytes;
  try {
    bytes.resize(static_cast<size_t>(n));
  } catch (const std::bad_alloc&) {
    std::fclose(f);
    codec_diag("%s", msg_read_alloc);
    return -3;
  }
  // An empty vector may have a null data pointer, so fread is not called for it. An empty file is
  // read successfully with size 0.
  const size_t got = n ? std::fread(bytes.data(), 1, bytes.size(), f) : 0;
  std::fclose(f);
  if (got != bytes.size()) {
    codec_diag(msg_read_short, static_cast<int>(got), n, path.c_str());
    return -4;
  }
  // The outputs are set after the last check, so a failure leaves both as the caller had them.
  data = std::move(bytes);
  size = n;
  return 0;
}

int write_raw_from_memsize(const std::string& path, std::span<const uint8_t> data) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    codec_diag(msg_write_open, path.c_str());
    return -2;
  }
  const size_t put = data.empty() ? 0 : std::fwrite(data.data(), 1, data.size(), f);
  // Buffered bytes may reach the disk only at fclose, so its result counts as part of the write.
  // If it alone fails, the message shows the full byte count.
  const bool closed = std::fclose(f) == 0;
  if (put != data.size() || !closed) {
    codec_diag(msg_write_short, static_cast<int>(put), static_cast<int>(data.size()), path.c_str());
    return -3;
  }
  return 0;
}

}  // namespace codec
