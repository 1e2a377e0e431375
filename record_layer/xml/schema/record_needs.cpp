#include "record_layer/xml/schema/record_needs.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "record_layer/xml/schema/schema_facts.h"
#include "record_layer/xml/schema/substitution_groups.h"
#include "record_layer/xml/dom/xml_dom.h"
#include "record_layer/xml/editing/xml_element_paths.h"
#include "record_layer/xml/editing/xml_row_writes.h"

namespace nist::xml_edit {

namespace {

// Every path of each row split into its steps' names, and where each name
// stands: who writes a child into a parent is looked up by the child's name
// and checked against the steps above it. A registered table's index is
// built once and kept (its rows are constant); another table's each time.
struct RowPaths {
  const XmlSetterRow* row;
  std::vector<std::vector<std::vector<std::string>>> paths;  // path, step, names
};
struct StepAt {
  const RowPaths* entry;
  size_t path;
  size_t step;
};
class RowIndex {
 public:
  explicit RowIndex(const XmlSetterTable& table) {
    for (const XmlSetterRow& row : table.rows) {
      RowPaths& entry = rows_.emplace_back(RowPaths{&row, {}});
      for (const std::string& path : SetterRowPaths(table, row)) {
        auto& steps = entry.paths.emplace_back();
        ForEachName(path, [&](std::string_view choices) {
          auto& names = steps.emplace_back();
          for (std::string_view name : SplitChoices(choices)) names.emplace_back(name);
        });
      }
    }
    // The names stay where they are: the rows no longer change.
    for (const RowPaths& entry : rows_)
      for (size_t p = 0; p < entry.paths.size(); ++p)
        for (size_t s = 0; s < entry.paths[p].size(); ++s)
          for (const std::string& name : entry.paths[p][s]) by_name_[name].push_back({&entry, p, s});
  }
  RowIndex(const RowIndex&) = delete;
  RowIndex& operator=(const RowIndex&) = delete;

  std::span<const StepAt> Steps(std::string_view name) const {
    const auto it = by_name_.find(name);
    return it == by_name_.end() ? std::span<const StepAt>() : std::span<const StepAt>(it->second);
  }

 private:
  std::vector<RowPaths> rows_;
  std::unordered_map<std::string_view, std::vector<StepAt>> by_name_;
};

const RowIndex& RowIndexOf(const XmlSetterTable& table, std::unique_ptr<RowIndex>& own) {
  // (The editor works on copies of the registered tables: their rows tell.)
  const XmlSetterTable* registered = XmlSetterTableOf(table.record_type);
  if (!registered || registered->rows.data() != table.rows.data() || registered->rows.size() != table.rows.size() ||
      registered->new_elements != table.new_elements) {
    own = std::make_unique<RowIndex>(table);
    return *own;
  }
  static std::mutex mutex;
  static std::map<const XmlSetterTable*, std::unique_ptr<const RowIndex>> kept;
  const std::lock_guard lock(mutex);
  std::unique_ptr<const RowIndex>& index = kept[registered];
  if (!index) index = std::make_unique<const RowIndex>(*registered);
  return *index;
}

// True when one name is the other, or stands in for it.
bool Stands(std::string_view a, std::string_view b) {
  return a == b || std::ranges::find(SubstitutesOf(b), a) != SubstitutesOf(b).end() ||
         std::ranges::find(SubstitutesOf(a), b) != SubstitutesOf(a).end();
}

// True when the path's steps above `chain.size()` are the elements of the
// chain, one by one.
bool UnderChain(const std::vector<std::vector<std::string>>& steps, std::span<const std::string_view> chain) {
  if (steps.size() <= chain.size()) return false;
  for (size_t j = 0; j < chain.size(); ++j)
    if (std::ranges::none_of(steps[j], [&](const std::string& name) { return Stands(chain[j], name); })) return false;
  return true;
}

size_t AddCapped(size_t a, size_t b) { return a > SIZE_MAX - b ? SIZE_MAX : a + b; }

void AddWriter(std::vector<NeedWriter>& writers, const XmlSetterRow* row, size_t gives) {
  for (NeedWriter& writer : writers)
    if (writer.row == row) {
      writer.gives = AddCapped(writer.gives, gives);
      return;
    }
  writers.push_back({row, gives});
}

// The writers of one of `choices` below the elements of `chain` (names from
// the record's child down to the parent). A child of element content is
// given by the rows that write it whole and by those of its required
// children; an element of optional content only, by the rows below it.
void Collect(const RowIndex& index, std::vector<std::string_view>& chain, std::string_view choices, bool inside,
             std::vector<NeedWriter>& writers) {
  for (const std::string_view alternative : SplitChoices(choices)) {
    const std::vector<dom::RequiredChild> required = dom::RequiredChildrenOf(alternative);
    std::vector<std::string_view> names{alternative};
    for (std::string_view substitute : SubstitutesOf(alternative)) names.push_back(substitute);
    for (const std::string_view name : names)
      for (const StepAt& at : index.Steps(name)) {
        const auto& steps = at.entry->paths[at.path];
        const bool leaf = at.step + 1 == steps.size();
        if (at.step != chain.size() || (!required.empty() && !leaf) || !UnderChain(steps, chain)) continue;
        // A value one row of its own gives once; a row of items or one that
        // makes the element by what it writes below it, any number.
        const bool one = leaf && !inside && at.entry->row->write != XmlWrite::kRepeated;
        AddWriter(writers, at.entry->row, one ? 1 : SIZE_MAX);
      }
    // (No schema nests an element in itself below a record deeper than this.)
    if (required.empty() || chain.size() > 32) continue;
    chain.push_back(alternative);
    for (const dom::RequiredChild& child : required) Collect(index, chain, child.choices, true, writers);
    chain.pop_back();
  }
}

}  // namespace

std::vector<RecordNeed> RecordNeeds(pugi::xml_node record) {
  std::vector<RecordNeed> needs;
  if (!record || !dom::SchemaFactsOf(record.name())) return needs;
  dom::ForEachInSubtree(record, [&](pugi::xml_node node) {
    if (node.type() == pugi::node_element)
      for (const dom::RequiredChild& missing : dom::MissingRequiredChildren(node)) needs.push_back({node, missing});
    return true;
  });
  return needs;
}

namespace {

// The names of the elements from the record's child down to `element`.
std::vector<std::string_view> ChainOf(pugi::xml_node record, pugi::xml_node element) {
  std::vector<std::string_view> chain;
  for (pugi::xml_node at = element; at && at != record; at = at.parent()) chain.push_back(at.name());
  std::ranges::reverse(chain);
  return chain;
}

std::vector<NeedWriter> WritersOf(const RowIndex& index, pugi::xml_node record, const RecordNeed& need) {
  std::vector<std::string_view> chain = ChainOf(record, need.parent);
  std::vector<NeedWriter> writers;
  Collect(index, chain, need.child.choices, false, writers);
  std::ranges::sort(writers, {}, &NeedWriter::row);
  return writers;
}

}  // namespace

std::vector<NeedWriter> RowsGiving(const XmlSetterTable& table, pugi::xml_node record, const RecordNeed& need) {
  std::unique_ptr<RowIndex> own;
  return WritersOf(RowIndexOf(table, own), record, need);
}

std::vector<const XmlSetterRow*> RowsWritingIn(const XmlSetterTable& table, pugi::xml_node record,
                                               pugi::xml_node element) {
  std::unique_ptr<RowIndex> own;
  const RowIndex& index = RowIndexOf(table, own);
  std::vector<const XmlSetterRow*> rows;
  const std::vector<std::string_view> chain = ChainOf(record, element);
  if (chain.empty()) return rows;
  const std::span<const std::string_view> above(chain.data(), chain.size() - 1);
  std::vector<std::string_view> names{chain.back()};
  for (std::string_view substitute : SubstitutesOf(chain.back())) names.push_back(substitute);
  for (const std::string_view name : names)
    for (const StepAt& at : index.Steps(name))
      if (at.step == above.size() && UnderChain(at.entry->paths[at.path], above)) rows.push_back(at.entry->row);
  std::ranges::sort(rows);
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  return rows;
}

std::string RowsNamed(const XmlSetterTable& table, std::span<const XmlSetterRow* const> rows) {
  std::vector<const XmlSetterRow*> sorted(rows.begin(), rows.end());
  std::ranges::sort(sorted);
  std::string named;
  int field = -1;
  for (const XmlSetterRow& row : table.rows) {
    if (!std::ranges::binary_search(sorted, &row)) continue;
    const std::string mnemonic(row.mnemonic);
    if (row.field != 0 && row.field == field) {
      named.insert(named.size() - 1, ", " + mnemonic);
      continue;
    }
    named += (named.empty() ? "" : ", ") + FieldNamed(row);
    field = row.field;
  }
  return named;
}

std::string NeedsNamed(const XmlSetterTable& table, pugi::xml_node record, std::span<const RecordNeed> needs) {
  if (needs.empty()) return {};
  std::unique_ptr<RowIndex> own;
  const RowIndex& index = RowIndexOf(table, own);
  std::vector<const XmlSetterRow*> rows;
  std::vector<std::string> elements;  // what no row gives
  for (const RecordNeed& need : needs) {
    const std::vector<NeedWriter> writers = WritersOf(index, record, need);
    for (const NeedWriter& writer : writers) rows.push_back(writer.row);
    if (!writers.empty()) continue;
    std::string element = need.child.Named() + " in " + need.parent.name();
    if (std::ranges::find(elements, element) == elements.end()) elements.push_back(std::move(element));
  }
  std::string named = RowsNamed(table, rows);
  for (const std::string& element : elements) named += (named.empty() ? "" : ", ") + element;
  return named;
}

std::string NeedsNote(const XmlSetterTable& table, pugi::xml_node record, std::span<const RecordNeed> needs) {
  const std::string named = NeedsNamed(table, record, needs);
  return named.empty() ? named : "The XML schemas still need in this record: " + named + ".";
}

}  // namespace nist::xml_edit
