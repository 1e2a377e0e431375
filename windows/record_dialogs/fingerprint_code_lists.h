// The coded header values a fingerprint record dialog offers by name:
// impression type, finger positions, scanning resolution and compression.
// Each list pairs item texts with the codes behind them; the codes are not
// contiguous, so an item index equals its code only up to the first gap.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace windows {

struct CodeList {
  std::vector<int> codes;          // code of item i
  std::vector<std::string> texts;  // "<name> (Code = <code>)"
};

std::string CodeItemText(std::string_view name, int code);

CodeList ImpressionTypeList();
// FGP1 has no "Empty" item; FGP2 to FGP6 end with it (code 255).
CodeList FingerPositionList(bool with_empty);
CodeList ScanningResolutionList();
// Binary records (Types 5 and 6) offer codes 0 and 1, grey ones 0 to 6.
CodeList CompressionList(bool binary);

// The first item whose code equals the value, or -1.
int ItemOfCode(const CodeList& list, int code);

inline constexpr int kEmptyFingerPosition = 255;

}  // namespace windows
