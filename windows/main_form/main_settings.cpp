/*
 * Reads the main window's settings from an ini file and writes back the ones that changed. Reading
 * replaces out-of-range values with defaults, while writing first plans the differences against
 * the stored values and then applies them. Planning only reads the ini file, so it can be checked
 * without saving anything.
 */
#include "windows/main_form/main_settings.h"

#include "platform/ini_file.h"
#include "record_layer/record_types.h"

namespace windows {

namespace {

// Both tables share one index with view_modes, hands_present and hands_view_mode, so their order
// must stay the same.
constexpr const char* kViewSections[4] = {"Type3", "Type4", "Type5", "Type6"};
constexpr const char* kViewKeys[4] = {"Type3ScreenViewType", "Type4ScreenViewType", "Type5ScreenViewType",
                                      "Type6ScreenViewType"};

int InRangeOrZero(int v) { return v >= 0 && v <= 2 ? v : 0; }

}  // namespace

MainSettings ReadMainSettings(const platform::IniFile& ini) {
  MainSettings s;
  // The number is kept as read beside the corrected one: a stored 7 leaves 7 here and 0 in
  // type2_field_names.
  s.type2_names_as_read = ini.ReadInteger("Type2", "Type2FieldNames", 1);
  s.type2_field_names = InRangeOrZero(s.type2_names_as_read);
  for (int i = 0; i < 4; ++i) s.view_modes[i] = InRangeOrZero(ini.ReadInteger(kViewSections[i], kViewKeys[i], 0));
  const int page = ini.ReadInteger("View", "active_page", 1);
  s.active_page = nist::IsRecordType(page) ? page : 1;
  return s;
}

// The defaults here must match those in ReadMainSettings, since a key that is absent is compared
// as its default and written only when the state differs from it. A setting whose present flag is
// false is left out, which keeps its stored value.
std::vector<SettingWrite> PlanSettingsWrite(const platform::IniFile& stored, const CloseState& state) {
  std::vector<SettingWrite> writes;
  if (state.type2_present && stored.ReadInteger("Type2", "Type2FieldNames", 1) != state.type2_field_names)
    writes.push_back({"Type2", "Type2FieldNames", state.type2_field_names});
  for (int i = 0; i < 4; ++i) {
    if (state.hands_present[i] && stored.ReadInteger(kViewSections[i], kViewKeys[i], 0) != state.hands_view_mode[i])
      writes.push_back({kViewSections[i], kViewKeys[i], state.hands_view_mode[i]});
  }
  if (stored.ReadInteger("View", "active_page", 1) != state.active_page_setting)
    writes.push_back({"View", "active_page", state.active_page_setting});
  return writes;
}

MainSettings LoadMainSettings(const std::string& path) {
  if (path.empty()) return ReadMainSettings(platform::IniFile());
  return ReadMainSettings(platform::IniFile(path));
}

// Returns false for an empty path; otherwise the result is that of Save, which runs even when the
// plan is empty.
bool StoreMainSettings(const std::string& path, const CloseState& state) {
  if (path.empty()) return false;
  platform::IniFile ini(path);
  for (const SettingWrite& w : PlanSettingsWrite(ini, state)) ini.WriteInteger(w.section, w.key, w.value);
  return ini.Save();
}

}  // namespace windows
