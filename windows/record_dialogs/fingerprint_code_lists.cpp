/*
 * Builds the lists of codes and item texts behind the fingerprint dialogs' combo boxes, with names
 * looked up per code except for the two fixed resolution texts. Both vectors grow in step, so one
 * index, such as ItemOfCode returns, serves both.
 */
#include "windows/record_dialogs/fingerprint_code_lists.h"

#include <algorithm>

#include "record_layer/catalogues/code_tables.h"

namespace windows {

std::string CodeItemText(std::string_view name, int code) {
  return std::string(name) + " (Code = " + std::to_string(code) + ")";
}

namespace {

// Items keep the order of the codes given. name_of receives the int; callers whose lookup wants
// text wrap it in a lambda.
template <typename NameOf>
CodeList Build(std::initializer_list<int> codes, NameOf name_of) {
  CodeList list;
  for (int code : codes) {
    list.codes.push_back(code);
    list.texts.push_back(CodeItemText(name_of(code), code));
  }
  return list;
}

}  // namespace

CodeList ImpressionTypeList() {
  return Build({0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14, 15, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29},
               [](int code) { return nist::ImpressionTypeName(std::to_string(code)); });
}

CodeList FingerPositionList(bool with_empty) {
  auto name = [](int code) { return nist::FingerPositionName(std::to_string(code)); };
  // Codes 0 to 14 sit at their own index, 19 becomes item 15, and with_empty adds 255 as item 16.
  // The Type-4 dialog relies on "Empty" being the last item.
  CodeList list = Build({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 19}, name);
  if (with_empty) {
    list.codes.push_back(kEmptyFingerPosition);
    list.texts.push_back(CodeItemText(name(kEmptyFingerPosition), kEmptyFingerPosition));
  }
  return list;
}

CodeList ScanningResolutionList() {
  return {{0, 1}, {"Minimum scanning resolution (Code = 0)", "Native scanning resolution (Code = 1)"}};
}

CodeList CompressionList(bool binary) {
  if (binary) return Build({0, 1}, nist::BinaryCompressionName);
  return Build({0, 1, 2, 3, 4, 5, 6}, nist::CompressionAlgorithmName);
}

int ItemOfCode(const CodeList& list, int code) {
  const auto it = std::find(list.codes.begin(), list.codes.end(), code);
  return it == list.codes.end() ? -1 : static_cast<int>(it - list.codes.begin());
}

}  // namespace windows
