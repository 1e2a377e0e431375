// The lookup over the subfield tables of every record type, and the cutting
// of a value into its repeated pieces and back.
#include "record_layer/catalogues/subfield_tables.h"

#include "record_layer/record.h"

namespace nist {

// The three parts are joined once, on the first call, into a function-local static; later calls
// return a view of the same vector. The list is in type order only as long as each part is sorted
// and the parts are named in this order.
std::span<const SubfieldTypeTable> SubfieldTypeTables() {
  static const std::vector<SubfieldTypeTable> tables = [] {
    std::vector<SubfieldTypeTable> all;
    for (auto part : {SubfieldTables1To9(), SubfieldTables10To17(), SubfieldTables18To99()})
      all.insert(all.end(), part.begin(), part.end());
    return all;
  }();
  return tables;
}

namespace {

const SubfieldField* ListedField(int record_type, int field) {
  for (const SubfieldTypeTable& table : SubfieldTypeTables()) {
    if (table.record_type != record_type) continue;
    for (const SubfieldField& listed : table.fields)
      if (listed.field == field) return &listed;
    // Only the first table of a type is searched, so all fields of a type must stand in one table.
    break;
  }
  return nullptr;
}

}  // namespace

std::span<const SubfieldEntry> SubfieldEntries(int record_type, int field) {
  const SubfieldField* listed = ListedField(record_type, field);
  return listed ? listed->entries : std::span<const SubfieldEntry>();
}

bool SubfieldRepeated(int record_type, int field) {
  const SubfieldField* listed = ListedField(record_type, field);
  return listed && listed->repeated;
}

std::vector<std::string> SplitRepeatedSubfields(std::string_view value) {
  std::vector<std::string> pieces;
  if (value.find(static_cast<char>(RS)) == std::string_view::npos) return pieces;
  size_t start = 0;
  // The piece after the last RS is taken before the loop ends, so "a" followed by RS gives "a" and
  // an empty piece.
  for (;;) {
    const size_t end = value.find(static_cast<char>(RS), start);
    pieces.emplace_back(value.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return pieces;
}

std::vector<std::string_view> ItemsOfValue(std::string_view value) {
  std::vector<std::string_view> items;
  for (;;) {
    const size_t cut = value.find(static_cast<char>(RS));
    items.push_back(value.substr(0, cut));
    if (cut == std::string_view::npos) return items;
    value.remove_prefix(cut + 1);
  }
}

std::string JoinRepeatedSubfields(std::span<const std::string> pieces, std::string_view whole_value) {
  if (pieces.empty()) return std::string(whole_value);
  std::string value = pieces.front();
  // The pieces "a", "" and "b" become a, RS, RS, b, which SplitRepeatedSubfields cuts into the
  // same three again.
  for (size_t i = 1; i < pieces.size(); ++i) {
    value.push_back(static_cast<char>(RS));
    value += pieces[i];
  }
  return value;
}

}  // namespace nist
