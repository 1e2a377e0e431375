// Loaded documents rewritten to the prefixes the readers and editors write.
#include "record_layer/xml/dom/usual_prefixes.h"

#include <array>
#include <cstdint>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "record_layer/xml/dom/xml_dom.h"

namespace nist {

namespace {

constexpr std::string_view kSchemaInstanceNamespace = "http://www.w3.org/2001/XMLSchema-instance";
constexpr std::string_view kDeclaration = "xmlns";

using dom::DeclaredPrefix;

// The namespaces with a usual prefix: the fixed ones, then INT-I's.
class KnownNamespaces {
 public:
  static constexpr size_t kCount = std::size(kFixedUsualPrefixes) + 1;

  explicit KnownNamespaces(std::string_view int_i_namespace) : int_i_namespace_(int_i_namespace) {}

  std::string_view Prefix(size_t i) const {
    return i < std::size(kFixedUsualPrefixes) ? kFixedUsualPrefixes[i].prefix : kIntIPrefix;
  }
  std::string_view Uri(size_t i) const {
    return i < std::size(kFixedUsualPrefixes) ? kFixedUsualPrefixes[i].uri : int_i_namespace_;
  }
  // The index of a known namespace; kCount for another.
  size_t IndexOf(std::string_view uri) const {
    if (uri.empty()) return kCount;
    for (size_t i = 0; i < kCount; ++i)
      if (Uri(i) == uri) return i;
    return kCount;
  }
  // The index of a usual prefix; kCount for another.
  size_t IndexOfPrefix(std::string_view prefix) const {
    for (size_t i = 0; i < kCount; ++i)
      if (Prefix(i) == prefix) return i;
    return kCount;
  }
  // True when a declaration makes names change: a known namespace bound under
  // another prefix ("" the default namespace), or a usual prefix bound to a
  // namespace that is not its own.
  bool Rebinds(std::string_view prefix, std::string_view uri) const {
    const size_t known = IndexOf(uri);
    return known != kCount ? Prefix(known) != prefix : IndexOfPrefix(prefix) != kCount;
  }
  // True when an element's declarations make such a binding.
  bool DeclaresRebinding(pugi::xml_node element) const {
    for (pugi::xml_attribute attribute = element.first_attribute(); attribute; attribute = attribute.next_attribute())
      if (std::string_view prefix; DeclaredPrefix(attribute.name(), prefix) && Rebinds(prefix, attribute.value()))
        return true;
    return false;
  }

 private:
  std::string_view int_i_namespace_;
};

// pugixml's own walks (no recursion: documents are untrusted) call for_each
// on every node below the root, in document order, with its depth.

// Whether some element below the root declares a rebinding: without one no
// name has to change, and this walk is all a document with the usual
// prefixes costs.
class RebindingSearch : public pugi::xml_tree_walker {
 public:
  explicit RebindingSearch(const KnownNamespaces& known) : known_(known) {}
  bool for_each(pugi::xml_node& node) override {
    // Only elements have attributes.
    found = node.first_attribute() && known_.DeclaresRebinding(node);
    return !found;
  }
  bool found = false;

 private:
  const KnownNamespaces& known_;
};

// Every prefix an element or attribute name, a declaration or a type value
// of the document uses, bound or not: views into the names, valid while the
// document is left as it is.
class PrefixesInUse : public pugi::xml_tree_walker {
 public:
  explicit PrefixesInUse(pugi::xml_node root) {
    Add(root);
    root.traverse(*this);
  }
  bool Uses(std::string_view prefix) const { return prefixes_.contains(prefix); }

 private:
  bool for_each(pugi::xml_node& node) override {
    if (node.type() == pugi::node_element) Add(node);
    return true;
  }
  void Add(pugi::xml_node element) {
    AddPrefixOf(element.name());
    for (pugi::xml_attribute attribute = element.first_attribute(); attribute; attribute = attribute.next_attribute()) {
      const std::string_view name = attribute.name();
      if (std::string_view declared; DeclaredPrefix(name, declared)) {
        Insert(declared);
        continue;
      }
      AddPrefixOf(name);
      if (name.ends_with(":type")) AddPrefixOf(attribute.value());
    }
  }
  void AddPrefixOf(std::string_view name) {
    if (const size_t colon = name.find(':'); colon != std::string_view::npos) Insert(name.substr(0, colon));
  }
  void Insert(std::string_view prefix) {
    // Names in a row mostly share their prefix.
    if (prefix == last_) return;
    last_ = prefix;
    prefixes_.insert(prefix);
  }
  std::unordered_set<std::string_view> prefixes_;
  std::string_view last_;
};

class PrefixRewrite : public pugi::xml_tree_walker {
 public:
  explicit PrefixRewrite(const KnownNamespaces& known) : known_(known) {}

  std::string Run(pugi::xml_node root) {
    root_ = root;
    Enter(root, -1);
    if (refusal_.empty()) root.traverse(*this);
    if (!refusal_.empty()) return refusal_;
    for (auto& [element, attribute] : dropped_) element.remove_attribute(attribute);
    for (size_t i = 0; i < KnownNamespaces::kCount; ++i) {
      if (!needed_[i]) continue;
      const std::string attribute = std::string(kDeclaration) + ":" + std::string(known_.Prefix(i));
      // A root binding of the prefix left is its own namespace: the others
      // were dropped or renamed.
      if (root.attribute(attribute.c_str())) continue;
      if (!dom::AppendAttribute(root, attribute.c_str()).set_value(std::string(known_.Uri(i)).c_str()))
        return std::string(kNoMemory);
    }
    return {};
  }

 private:
  static constexpr std::string_view kNoMemory =
      "Error: not enough memory to give the XML document the usual prefixes. Unable to read the file.";

  struct Binding {
    std::string_view prefix;
    std::string_view uri;
    // The prefix the names under this binding take; "" when they keep theirs.
    std::string_view renamed_to;
    size_t usual = KnownNamespaces::kCount;  // the namespace of a usual prefix taken
  };

  const Binding* Find(std::string_view prefix) const {
    for (auto it = bindings_.rbegin(); it != bindings_.rend(); ++it)
      if (it->prefix == prefix) return &*it;
    return nullptr;
  }

  // The namespace of a qualified name here ("" when unbound, or unprefixed
  // and `by_default` false, as an attribute name is).
  std::string_view NamespaceOf(std::string_view name, bool by_default) const {
    const size_t colon = name.find(':');
    if (colon == std::string_view::npos && !by_default) return {};
    const Binding* binding = Find(colon == std::string_view::npos ? std::string_view() : name.substr(0, colon));
    return binding ? binding->uri : std::string_view();
  }

  // The prefix that stands for the usual prefix `usual` where the document
  // binds it to another namespace: the same one for every such binding (their
  // scopes stay as they were), used nowhere in the document. All are chosen
  // at the first need, from the names as they are then.
  std::string_view FreePrefix(size_t usual) {
    if (free_[usual].empty()) {
      const PrefixesInUse in_use(root_);
      for (size_t i = 0; i < KnownNamespaces::kCount; ++i)
        for (unsigned n = 1; free_[i].empty() || in_use.Uses(free_[i]); ++n)
          free_[i] = std::string(known_.Prefix(i)) + std::to_string(n);
    }
    return free_[usual];
  }

  // The name with the prefix its binding here takes into scratch_; false when
  // it keeps its own.
  bool Renamed(std::string_view name, bool by_default) {
    const size_t colon = name.find(':');
    if (colon == std::string_view::npos && !by_default) return false;
    const std::string_view prefix = colon == std::string_view::npos ? std::string_view() : name.substr(0, colon);
    // Most names share a few prefixes under the same bindings.
    if (generation_ != cached_generation_ || prefix != cached_prefix_) {
      const Binding* binding = Find(prefix);
      cached_renamed_to_ = binding ? binding->renamed_to : std::string_view();
      if (binding && binding->usual != KnownNamespaces::kCount) needed_[binding->usual] = true;
      cached_generation_ = generation_;
      cached_prefix_.assign(prefix);
    }
    if (cached_renamed_to_.empty()) return false;
    scratch_.assign(cached_renamed_to_);
    scratch_ += ':';
    scratch_ += name.substr(colon == std::string_view::npos ? 0 : colon + 1);
    return true;
  }

  bool for_each(pugi::xml_node& node) override {
    if (node.type() != pugi::node_element) return true;
    Enter(node, depth());
    return refusal_.empty();
  }

  void Enter(pugi::xml_node element, int depth) {
    // The declarations of the elements left behind go out of scope.
    while (!marks_.empty() && marks_.back().depth >= depth) {
      bindings_.resize(marks_.back().bindings);
      marks_.pop_back();
      ++generation_;
    }
    const pugi::xml_attribute first = element.first_attribute();
    bool declares = false;
    for (pugi::xml_attribute attribute = first; attribute; attribute = attribute.next_attribute()) {
      std::string_view prefix;
      if (!DeclaredPrefix(attribute.name(), prefix)) continue;
      if (!declares) marks_.push_back({depth, bindings_.size()});
      declares = true;
      ++generation_;
      Binding binding{prefix, attribute.value(), {}, KnownNamespaces::kCount};
      if (const size_t known = known_.IndexOf(binding.uri); known != KnownNamespaces::kCount) {
        // A known namespace under another prefix: every name in its scope
        // takes the usual one, so nothing needs the declaration after.
        if (known_.Prefix(known) != prefix) {
          binding.renamed_to = known_.Prefix(known);
          binding.usual = known;
          dropped_.emplace_back(element, attribute);
        }
      } else if (const size_t usual = known_.IndexOfPrefix(prefix); usual != KnownNamespaces::kCount) {
        // A usual prefix bound to another namespace: its names and the
        // declaration take a free prefix, so none reads as the usual one's.
        binding.prefix = known_.Prefix(usual);  // the attribute's name changes
        binding.renamed_to = FreePrefix(usual);
        const std::string declaration = std::string(kDeclaration) + ":" + std::string(binding.renamed_to);
        if (!attribute.set_name(declaration.c_str())) refusal_ = kNoMemory;
      }
      bindings_.push_back(binding);
    }
    if (Renamed(element.name(), true) && !element.set_name(scratch_.c_str())) refusal_ = kNoMemory;
    for (pugi::xml_attribute attribute = first; attribute; attribute = attribute.next_attribute()) {
      std::string_view prefix;
      const std::string_view name = attribute.name();
      if (declares && DeclaredPrefix(name, prefix)) continue;
      if (name.find(':') == std::string_view::npos) continue;
      // A type named in the document is a qualified name in the same namespaces.
      const bool type = name.ends_with(":type") && NamespaceOf(name, false) == kSchemaInstanceNamespace;
      if (Renamed(name, false) && !attribute.set_name(scratch_.c_str())) refusal_ = kNoMemory;
      if (type && Renamed(attribute.value(), true) && !attribute.set_value(scratch_.c_str())) refusal_ = kNoMemory;
    }
  }

  const KnownNamespaces& known_;
  pugi::xml_node root_;
  std::vector<Binding> bindings_;  // in scope, innermost last
  // Where the bindings of each open element that declares any begin.
  struct Mark {
    int depth;
    size_t bindings;
  };
  std::vector<Mark> marks_;
  std::vector<std::pair<pugi::xml_node, pugi::xml_attribute>> dropped_;
  std::array<bool, KnownNamespaces::kCount> needed_{};
  std::array<std::string, KnownNamespaces::kCount> free_;  // by usual prefix, made at the first need
  size_t generation_ = 0;  // counts the changes of bindings_
  size_t cached_generation_ = SIZE_MAX;
  std::string cached_prefix_;
  std::string_view cached_renamed_to_;
  std::string scratch_;
  std::string refusal_;
};

}  // namespace

std::string UseUsualPrefixes(pugi::xml_document& document, std::string_view int_i_namespace,
                             bool declarations_below_root) {
  pugi::xml_node root = document.document_element();
  if (!root) return {};
  const KnownNamespaces known(int_i_namespace);
  if (!known.DeclaresRebinding(root)) {
    if (!declarations_below_root) return {};
    RebindingSearch search(known);
    root.traverse(search);
    if (!search.found) return {};
  }
  return PrefixRewrite(known).Run(root);
}

}  // namespace nist
