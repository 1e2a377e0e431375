#include "record_layer/xml/editing/need_rows.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "record_layer/xml/schema/child_order.h"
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
  std::vector<std::string> texts;                            // as SetterRowPaths gives them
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
      RowPaths& entry = rows_.emplace_back(RowPaths{&row, SetterRowPaths(table, row), {}});
      for (const std::string& path : entry.texts) {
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

void AddWriter(std::vector<NeedWriter>& writers, const XmlSetterRow* row, size_t gives) {
  for (NeedWriter& writer : writers)
    if (writer.row == row) {
      writer.gives = AddCapped(writer.gives, gives);
      return;
    }
  writers.push_back({row, gives});
}

// The alternatives of a required child: each choice, and each element that
// stands in for one.
std::vector<std::string_view> AlternativesOf(std::string_view choices) {
  std::vector<std::string_view> alternatives;
  for (const std::string_view name : SplitChoices(choices)) {
    if (std::ranges::find(alternatives, name) == alternatives.end()) alternatives.push_back(name);
    for (const std::string_view substitute : SubstitutesOf(name))
      if (std::ranges::find(alternatives, substitute) == alternatives.end()) alternatives.push_back(substitute);
  }
  return alternatives;
}

// True for a required child that needs no content of its own (every child
// optional): an edit makes it with its parent, so no row need give it.
bool MadeWithParent(std::string_view choices) {
  const dom::SchemaElementFacts* facts = dom::SchemaFactsOf(choices);
  return facts && facts->required.empty();
}

// The required children of an element that need content of their own
// (none: its content, what it requires made with it, is optional).
std::vector<dom::RequiredChild> RequiredContentOf(std::string_view element) {
  std::vector<dom::RequiredChild> required = dom::RequiredChildrenOf(element);
  std::erase_if(required, [](const dom::RequiredChild& child) { return MadeWithParent(child.choices); });
  return required;
}

// The rows of one field that give a need or begin an alternative (a row of
// no field number alone), in table order.
using Group = std::vector<const XmlSetterRow*>;

// The rows that write where a record lacks something, and how a need is
// named by them. The record's own elements decide where a row writes (the
// alternative it holds, else the one a write makes), so a row that would
// write elsewhere, or where the schemas have no place, gives nothing here.
class NeedRows {
 public:
  NeedRows(const XmlSetterTable& table, pugi::xml_node record, const RowIndex& index)
      : table_(table), record_(record), index_(index) {}

  // The writers of one of `choices` below the elements of `chain` (names
  // from the record's child down to the parent; `parent` the element when
  // the record holds it). A child of element content is given by the rows
  // that write it whole and by those of its required children; an element
  // of optional content only, by the rows below it. A row whose value the
  // parent holds already gives nothing.
  void Collect(std::vector<std::string_view>& chain, pugi::xml_node parent, std::string_view choices, bool inside,
               std::vector<NeedWriter>& writers) const {
    for (const std::string_view alternative : SplitChoices(choices)) {
      const std::vector<dom::RequiredChild> required = RequiredContentOf(alternative);
      ForEachWriter(chain, alternative, [&](const StepAt& at, bool leaf) {
        if (!required.empty() && !leaf) return;
        if (leaf && Held(parent, alternative, *at.entry->row)) return;
        // A value one row of its own gives once; a row of items or one that
        // makes the element by what it writes below it, any number.
        const bool one = leaf && !inside && at.entry->row->write != XmlWrite::kRepeated;
        AddWriter(writers, at.entry->row, one ? 1 : SIZE_MAX);
      });
      // (No schema nests an element in itself below a record deeper than this.)
      if (required.empty() || chain.size() > 32) continue;
      chain.push_back(alternative);
      for (const dom::RequiredChild& child : required) Collect(chain, {}, child.choices, true, writers);
      chain.pop_back();
    }
  }

  // What a user gives for the need, as the answers name it: the rows of
  // each field it takes, a required choice as its alternatives (each by
  // what begins it), and what no row gives in words.
  struct Terms {
    std::vector<const XmlSetterRow*> plain;
    std::vector<std::vector<Group>> one_of;  // each of two alternatives or more
    std::vector<std::string> words;
  };
  void Name(const RecordNeed& need, Terms& terms) const {
    std::vector<std::string_view> chain = ChainOf(need.parent);
    const size_t held = ChildrenNamed(need.parent, need.child.choices).size();
    const size_t wanted = need.child.count > held ? need.child.count - held : 0;
    NameOrWords(chain, need.parent, need.child, wanted, need.parent.name(), terms);
  }

  // True when two needs are named alike: the same child, as many of it
  // held, in parents of the same names up to the record (the many items of
  // a record that lack the same child). Nothing is allocated.
  bool NamedAlike(const RecordNeed& a, const RecordNeed& b) const {
    if (a.child.choices != b.child.choices || a.child.count != b.child.count) return false;
    pugi::xml_node x = a.parent, y = b.parent;
    for (; x != record_ && y != record_; x = x.parent(), y = y.parent())
      if (!x || !y || std::string_view(x.name()) != y.name()) return false;
    // (A child of which one is required is held by neither.)
    return x == y && (a.child.count == 1 || HeldCount(a) == HeldCount(b));
  }

  // The names of the elements from the record's child down to `element`.
  std::vector<std::string_view> ChainOf(pugi::xml_node element) const {
    std::vector<std::string_view> chain;
    for (pugi::xml_node at = element; at && at != record_; at = at.parent()) chain.push_back(at.name());
    std::ranges::reverse(chain);
    return chain;
  }

 private:
  // Calls fn(at, leaf) for each path step of a row that writes `name` (or
  // an element standing in for it) as the child of the chain's last element,
  // `leaf` when it writes its value, as the row's write would place it in
  // this record.
  template <typename Fn>
  void ForEachWriter(std::span<const std::string_view> chain, std::string_view name, Fn&& fn) const {
    std::vector<std::string_view> names{name};
    for (std::string_view substitute : SubstitutesOf(name)) names.push_back(substitute);
    for (const std::string_view one : names)
      for (const StepAt& at : index_.Steps(one)) {
        const auto& steps = at.entry->paths[at.path];
        if (at.step != chain.size() || !UnderChain(steps, chain) || !Placed(*at.entry, at.path, chain.size(), name))
          continue;
        fn(at, at.step + 1 == steps.size());
      }
  }

  // True when the row's path, its choices resolved as a write in this record
  // resolves them, goes through an element that is or stands for `name` at
  // `step`, every element of it where the schemas have a place for it.
  bool Placed(const RowPaths& entry, size_t path, size_t step, std::string_view name) const {
    // Where a row writes depends on the record only: each answer is kept.
    const auto key = std::make_tuple(&entry, path, step, name);
    if (const auto it = placed_.find(key); it != placed_.end()) return it->second;
    const std::string& text = entry.texts[path];
    const std::string resolved =
        text.find('|') == std::string::npos ? text : ResolveAlternatives(table_, record_, text);
    // Each element as the record holds it (one standing in for the name),
    // else as a write makes it; the record is searched only where a name
    // has others that stand in for it.
    bool stand_ins = false;
    ForEachName(resolved, [&](std::string_view child) {
      stand_ins = stand_ins || !SubstitutesOf(child).empty() || dom::ConcreteElementOf(child) != child;
    });
    pugi::xml_node node = stand_ins ? record_ : pugi::xml_node();
    std::string_view parent = record_.name();
    size_t at = 0;
    bool placed = true;
    ForEachName(resolved, [&](std::string_view child) {
      if (!placed) return;
      node = node ? dom::FirstOrSubstitute(node, child) : pugi::xml_node();
      const std::string_view element = node ? std::string_view(node.name()) : dom::ConcreteElementOf(child);
      placed = !dom::MostOf(parent, element).kind.empty() && (at != step || Stands(element, name));
      parent = element;
      ++at;
    });
    placed_.emplace(key, placed);
    return placed;
  }

  // How many of the need's child its parent holds.
  static size_t HeldCount(const RecordNeed& need) {
    size_t held = 0;
    for (pugi::xml_node child = need.parent.first_child(); child; child = child.next_sibling()) {
      if (child.type() != pugi::node_element) continue;
      for (std::string_view choices = need.child.choices;;) {
        const size_t bar = choices.find('|');
        if (dom::IsOrSubstitutes(child, choices.substr(0, bar))) {
          ++held;
          break;
        }
        if (bar == std::string_view::npos) break;
        choices.remove_prefix(bar + 1);
      }
    }
    return held;
  }

  // True when `parent` holds already the element the row writes as `name`:
  // the first of the name (the index-th of an item row); a row of items adds.
  static bool Held(pugi::xml_node parent, std::string_view name, const XmlSetterRow& row) {
    if (!parent || row.write == XmlWrite::kRepeated) return false;
    const size_t nth = row.write == XmlWrite::kItem ? static_cast<size_t>(std::max(row.index, 1)) : 1;
    return ChildrenNamed(parent, name).size() >= nth;
  }

  // The rows that write `name`'s value below the chain, not held already.
  std::vector<NeedWriter> ValueWriters(std::span<const std::string_view> chain, pugi::xml_node parent,
                                       std::string_view name) const {
    std::vector<NeedWriter> writers;
    ForEachWriter(chain, name, [&](const StepAt& at, bool leaf) {
      if (leaf && !Held(parent, name, *at.entry->row))
        AddWriter(writers, at.entry->row, at.entry->row->write == XmlWrite::kRepeated ? SIZE_MAX : 1);
    });
    std::ranges::sort(writers, {}, &NeedWriter::row);
    return writers;
  }

  // The rows split by field, in table order.
  static std::vector<Group> ByField(std::span<const NeedWriter> writers) {
    std::vector<Group> groups;
    for (const NeedWriter& writer : writers) {
      if (groups.empty() || writer.row->field == 0 || groups.back().front()->field != writer.row->field)
        groups.emplace_back();
      groups.back().push_back(writer.row);
    }
    return groups;
  }

  // `wanted` of one of `choices` below the chain: a choice of several
  // alternatives as "one of" them, else the one element.
  void NameChild(std::vector<std::string_view>& chain, pugi::xml_node parent, std::string_view choices, size_t wanted,
                 Terms& terms) const {
    const std::vector<std::string_view> alternatives = AlternativesOf(choices);
    if (alternatives.size() == 1) return NameElement(chain, parent, alternatives.front(), wanted, terms);
    std::vector<Group> begun;
    for (const std::string_view alternative : alternatives) {
      Group group = Beginning(chain, alternative);
      if (!group.empty() && std::ranges::find(begun, group) == begun.end()) begun.push_back(std::move(group));
    }
    std::ranges::sort(begun, {}, [](const Group& group) { return group.front(); });
    if (begun.size() == 1) terms.plain.insert(terms.plain.end(), begun.front().begin(), begun.front().end());
    if (begun.size() > 1 && std::ranges::find(terms.one_of, begun) == terms.one_of.end())
      terms.one_of.push_back(std::move(begun));
  }

  // A value by the first field that gives all that is wanted of it (else
  // every row that writes it); an element of required children by what
  // each of them needs; one of optional content only by what begins it.
  void NameElement(std::vector<std::string_view>& chain, pugi::xml_node parent, std::string_view name, size_t wanted,
                   Terms& terms) const {
    if (!dom::SchemaFactsOf(name)) {
      const std::vector<NeedWriter> writers = ValueWriters(chain, parent, name);
      for (const Group& group : ByField(writers)) {
        size_t gives = 0;
        for (const NeedWriter& writer : writers)
          if (std::ranges::find(group, writer.row) != group.end()) gives = AddCapped(gives, writer.gives);
        if (gives >= wanted) {
          terms.plain.insert(terms.plain.end(), group.begin(), group.end());
          return;
        }
      }
      for (const NeedWriter& writer : writers) terms.plain.push_back(writer.row);
      return;
    }
    const std::vector<dom::RequiredChild> required = RequiredContentOf(name);
    if (required.empty() || chain.size() > 32) {
      const Group group = Beginning(chain, name);
      terms.plain.insert(terms.plain.end(), group.begin(), group.end());
      return;
    }
    chain.push_back(name);
    for (const dom::RequiredChild& child : required) NameOrWords(chain, {}, child, child.count, name, terms);
    chain.pop_back();
  }

  // A required child by the rows that give it, else in words ("a in b"),
  // once: not by what it holds in turn.
  void NameOrWords(std::vector<std::string_view>& chain, pugi::xml_node parent, const dom::RequiredChild& child,
                   size_t wanted, std::string_view parent_name, Terms& terms) const {
    Terms own;
    NameChild(chain, parent, child.choices, wanted, own);
    if (own.plain.empty() && own.one_of.empty()) {
      std::string element = child.Named() + " in " + std::string(parent_name);
      if (std::ranges::find(terms.words, element) == terms.words.end()) terms.words.push_back(std::move(element));
      return;
    }
    terms.plain.insert(terms.plain.end(), own.plain.begin(), own.plain.end());
    for (std::vector<Group>& choice : own.one_of)
      if (std::ranges::find(terms.one_of, choice) == terms.one_of.end()) terms.one_of.push_back(std::move(choice));
    for (std::string& element : own.words)
      if (std::ranges::find(terms.words, element) == terms.words.end()) terms.words.push_back(std::move(element));
  }

  // What begins an element below the chain: the rows of one field. A value
  // by the first field that writes it; an element of required children by
  // the first field among the rows its required content takes, with those
  // of its rows; an element of optional content only by what begins the
  // element the first row that writes below it writes into.
  Group Beginning(std::vector<std::string_view>& chain, std::string_view name) const {
    if (!dom::SchemaFactsOf(name)) {
      const std::vector<Group> groups = ByField(ValueWriters(chain, {}, name));
      return groups.empty() ? Group() : groups.front();
    }
    if (chain.size() > 32) return {};
    if (!RequiredContentOf(name).empty()) {
      std::vector<NeedWriter> writers;
      Collect(chain, {}, name, false, writers);
      if (writers.empty()) return {};
      std::ranges::sort(writers, {}, &NeedWriter::row);
      const int field = writers.front().row->field;
      Group group;
      for (const NeedWriter& writer : writers)
        if (writer.row == writers.front().row || (field != 0 && writer.row->field == field))
          group.push_back(writer.row);
      return group;
    }
    // The first row (in table order) that writes below it, and the element
    // it writes into.
    const RowPaths* first = nullptr;
    size_t path = 0;
    chain.push_back(name);
    for (const std::string_view one : AlternativesOf(name))
      for (const StepAt& at : index_.Steps(one)) {
        const auto& steps = at.entry->paths[at.path];
        if (at.step + 1 != chain.size() || at.step + 1 >= steps.size() || (first && first->row <= at.entry->row) ||
            !UnderChain(steps, std::span<const std::string_view>(chain).first(chain.size() - 1)) ||
            !Placed(*at.entry, at.path, at.step, name))
          continue;
        first = at.entry;
        path = at.path;
      }
    Group group;
    if (first) {
      const std::string resolved = ResolveAlternatives(table_, record_, first->texts[path]);
      std::vector<std::string_view> steps = SplitPath(resolved);
      group = Beginning(chain, steps[chain.size()]);
      if (group.empty()) group.push_back(first->row);
    }
    chain.pop_back();
    return group;
  }

  const XmlSetterTable& table_;
  pugi::xml_node record_;
  const RowIndex& index_;
  mutable std::map<std::tuple<const RowPaths*, size_t, size_t, std::string_view>, bool> placed_;
};

}  // namespace

size_t AddCapped(size_t a, size_t b) { return a > SIZE_MAX - b ? SIZE_MAX : a + b; }

std::vector<NeedWriter> RowsGiving(const XmlSetterTable& table, pugi::xml_node record, const RecordNeed& need) {
  std::unique_ptr<RowIndex> own;
  const NeedRows rows(table, record, RowIndexOf(table, own));
  std::vector<std::string_view> chain = rows.ChainOf(need.parent);
  std::vector<NeedWriter> writers;
  rows.Collect(chain, need.parent, need.child.choices, false, writers);
  std::ranges::sort(writers, {}, &NeedWriter::row);
  return writers;
}

std::vector<const XmlSetterRow*> RowsWritingIn(const XmlSetterTable& table, pugi::xml_node record,
                                               pugi::xml_node element) {
  std::unique_ptr<RowIndex> own;
  const RowIndex& index = RowIndexOf(table, own);
  std::vector<const XmlSetterRow*> rows;
  const std::vector<std::string_view> chain = NeedRows(table, record, index).ChainOf(element);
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
  const NeedRows rows(table, record, RowIndexOf(table, own));
  NeedRows::Terms terms;
  // A need named like one of the last few named adds nothing.
  std::vector<const RecordNeed*> named_alike;
  for (const RecordNeed& need : needs) {
    if (std::ranges::any_of(named_alike, [&](const RecordNeed* other) { return rows.NamedAlike(need, *other); }))
      continue;
    rows.Name(need, terms);
    if (named_alike.size() == 16) named_alike.erase(named_alike.begin());
    named_alike.push_back(&need);
  }
  // Each field's rows together, each choice on its own, in table order.
  std::ranges::sort(terms.plain);
  terms.plain.erase(std::unique(terms.plain.begin(), terms.plain.end()), terms.plain.end());
  std::vector<std::pair<const XmlSetterRow*, std::string>> named;
  for (size_t i = 0; i < terms.plain.size();) {
    size_t end = i + 1;
    while (end < terms.plain.size() && terms.plain[i]->field != 0 && terms.plain[end]->field == terms.plain[i]->field)
      ++end;
    named.emplace_back(terms.plain[i], RowsNamed(table, std::span(terms.plain).subspan(i, end - i)));
    i = end;
  }
  for (const std::vector<Group>& choice : terms.one_of) {
    std::string words = "one of ";
    for (size_t i = 0; i < choice.size(); ++i) words += (i > 0 ? ", " : "") + RowsNamed(table, choice[i]);
    named.emplace_back(choice.front().front(), std::move(words));
  }
  std::ranges::stable_sort(named, {}, &std::pair<const XmlSetterRow*, std::string>::first);
  for (std::string& element : terms.words) named.emplace_back(nullptr, std::move(element));
  // A choice's alternatives are listed with commas: the terms then go apart.
  const char* separator = terms.one_of.empty() ? ", " : "; ";
  std::string text;
  for (const auto& [row, words] : named) text += (text.empty() ? "" : separator) + words;
  return text;
}

std::string NeedsNote(const XmlSetterTable& table, pugi::xml_node record, std::span<const RecordNeed> needs) {
  const std::string named = NeedsNamed(table, record, needs);
  return named.empty() ? named : "The XML schemas still need in this record: " + named + ".";
}

}  // namespace nist::xml_edit
