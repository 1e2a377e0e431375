// The main window's view settings in "Pellomar.ini": what is read at start,
// and which keys a close writes back (only values that differ from the file,
// view settings only for record types the shown transaction holds). The
// section "Directories" belongs to the batch export and is never touched here.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace platform {
class IniFile;
}

namespace windows {

struct MainSettings {
  int type2_names_as_read = 1;  // handed to the Type-2 template fill before it is validated
  int type2_field_names = 1;    // 0 numbers, 1 INTERPOL names, 2 FBI names
  std::array<int, 4> view_modes{0, 0, 0, 0};  // Types 3 .. 6
  int active_page = 1;                        // 1 .. 22, 98, 99
};

// Missing or non-numeric values give the defaults; out-of-range ones are
// corrected (Type-2 names and view modes to 0, the page to 1).
MainSettings ReadMainSettings(const platform::IniFile& ini);

// What the window holds at close.
struct CloseState {
  bool type2_present = false;
  std::array<bool, 4> hands_present{};  // Types 3 .. 6
  int type2_field_names = 1;
  std::array<int, 4> hands_view_mode{2, 2, 2, 2};
  int active_page_setting = 1;
};

struct SettingWrite {
  std::string section;
  std::string key;
  int value = 0;
  bool operator==(const SettingWrite&) const = default;
};

// The keys to write at close, in order.
std::vector<SettingWrite> PlanSettingsWrite(const platform::IniFile& stored, const CloseState& state);

// Reads the file (an empty name gives the defaults).
MainSettings LoadMainSettings(const std::string& path);
// Applies the plan and saves; nothing is written for an empty name (no
// settings folder) or when nothing differs. True when the file is up to date.
bool StoreMainSettings(const std::string& path, const CloseState& state);

}  // namespace windows
