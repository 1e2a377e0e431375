// Loaded documents rewritten to the prefixes the readers and editors write.
#include "record_layer/xml/usual_prefixes.h"

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "record_layer/xml/xml_dom.h"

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
  // True when a declaration binds a known namespace under another prefix
  // ("" the default namespace).
  bool Aliases(std::string_view prefix, std::string_view uri) const {
    const size_t known = IndexOf(uri);
    return known != kCount && Prefix(known) != prefix;
  }
  // True when an element's declarations make such an alias.
  bool DeclaresAlias(pugi::xml_node element) const {
    for (pugi::xml_attribute attribute = element.first_attribute(); attribute; attribute = attribute.next_attribute())
      if (std::string_view prefix; DeclaredPrefix(attribute.name(), prefix) && Aliases(prefix, attribute.value()))
        return true;
    return false;
  }

 private:
  std::string_view int_i_namespace_;
};

// pugixml's own walks (no recursion: documents are untrusted) call for_each
// on every node below the root, in document order, with its depth.

// Whether some element below the root declares an alias: without one no
// name has to change, and this walk is all a document with the usual
// prefixes costs.
class AliasSearch : public pugi::xml_tree_walker {
 public:
  explicit AliasSearch(const KnownNamespaces& known) : known_(known) {}
  bool for_each(pugi::xml_node& node) override {
    // Only elements have attributes.
    found = node.first_attribute() && known_.DeclaresAlias(node);
    return !found;
  }
  bool found = false;

 private:
  const KnownNamespaces& known_;
};

class PrefixRewrite : public pugi::xml_tree_walker {
 public:
  explicit PrefixRewrite(const KnownNamespaces& known) : known_(known) {}

  std::string Run(pugi::xml_node root) {
    Enter(root, -1);
    if (refusal_.empty()) root.traverse(*this);
    if (!refusal_.empty()) return refusal_;
    for (auto& [element, attribute] : dropped_) element.remove_attribute(attribute);
    for (size_t i = 0; i < KnownNamespaces::kCount; ++i) {
      if (!needed_[i]) continue;
      const std::string attribute = std::string(kDeclaration) + ":" + std::string(known_.Prefix(i));
      // A root binding of the prefix left is its namespace or one the code does
      // not know, which no renamed name sees (else the rename was refused).
      if (root.attribute(attribute.c_str())) continue;
      root.append_attribute(attribute.c_str()).set_value(std::string(known_.Uri(i)).c_str());
    }
    return {};
  }

 private:
  struct Binding {
    std::string_view prefix;
    std::string_view uri;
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

  // The index of the usual prefix a name under `prefix` takes here; kCount
  // when it keeps its own (refused when the usual prefix is bound here to
  // another namespace).
  size_t UsualIndexFor(std::string_view name, std::string_view prefix, std::string_view what) {
    const Binding* binding = Find(prefix);
    if (!binding) return KnownNamespaces::kCount;
    const size_t known = known_.IndexOf(binding->uri);
    if (known == KnownNamespaces::kCount || known_.Prefix(known) == prefix) return KnownNamespaces::kCount;
    const std::string_view usual = known_.Prefix(known);
    // A binding of the usual prefix to another known namespace goes with the
    // rewrite; one to a namespace the code does not know stays.
    if (const Binding* own = Find(usual); own && known_.IndexOf(own->uri) == KnownNamespaces::kCount) {
      refusal_ = "Error: the XML " + std::string(what) + " " + std::string(name) + " of the namespace " +
                 std::string(binding->uri) + " is read under the prefix \"" + std::string(usual) +
                 "\", which the document binds there to the namespace \"" + std::string(own->uri) +
                 "\". Unable to read the file.";
      return KnownNamespaces::kCount;
    }
    needed_[known] = true;
    return known;
  }

  // The name with its namespace's usual prefix into scratch_; false when it
  // keeps its own.
  bool Renamed(std::string_view name, bool by_default, std::string_view what) {
    const size_t colon = name.find(':');
    if (colon == std::string_view::npos && !by_default) return false;
    const std::string_view prefix = colon == std::string_view::npos ? std::string_view() : name.substr(0, colon);
    // Most names share a few prefixes under the same bindings.
    if (generation_ != cached_generation_ || prefix != cached_prefix_) {
      cached_known_ = UsualIndexFor(name, prefix, what);
      if (!refusal_.empty()) return false;
      cached_generation_ = generation_;
      cached_prefix_.assign(prefix);
    }
    if (cached_known_ == KnownNamespaces::kCount) return false;
    scratch_.assign(known_.Prefix(cached_known_));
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
      const std::string_view uri = attribute.value();
      bindings_.push_back({prefix, uri});
      ++generation_;
      // Every name in its scope is renamed: nothing needs it after.
      if (known_.Aliases(prefix, uri)) dropped_.emplace_back(element, attribute);
    }
    if (Renamed(element.name(), true, "element")) element.set_name(scratch_.c_str());
    for (pugi::xml_attribute attribute = first; attribute; attribute = attribute.next_attribute()) {
      std::string_view prefix;
      const std::string_view name = attribute.name();
      if (declares && DeclaredPrefix(name, prefix)) continue;
      if (name.find(':') == std::string_view::npos) continue;
      // A type named in the document is a qualified name in the same namespaces.
      const bool type = name.ends_with(":type") && NamespaceOf(name, false) == kSchemaInstanceNamespace;
      if (Renamed(name, false, "attribute")) attribute.set_name(scratch_.c_str());
      if (type && Renamed(attribute.value(), true, "type")) attribute.set_value(scratch_.c_str());
    }
  }

  const KnownNamespaces& known_;
  std::vector<Binding> bindings_;  // in scope, innermost last
  // Where the bindings of each open element that declares any begin.
  struct Mark {
    int depth;
    size_t bindings;
  };
  std::vector<Mark> marks_;
  std::vector<std::pair<pugi::xml_node, pugi::xml_attribute>> dropped_;
  std::array<bool, KnownNamespaces::kCount> needed_{};
  size_t generation_ = 0;  // counts the changes of bindings_
  size_t cached_generation_ = SIZE_MAX;
  std::string cached_prefix_;
  size_t cached_known_ = KnownNamespaces::kCount;
  std::string scratch_;
  std::string refusal_;
};

}  // namespace

std::string UseUsualPrefixes(pugi::xml_document& document, std::string_view int_i_namespace,
                             bool declarations_below_root) {
  pugi::xml_node root = document.document_element();
  if (!root) return {};
  const KnownNamespaces known(int_i_namespace);
  if (!known.DeclaresAlias(root)) {
    if (!declarations_below_root) return {};
    AliasSearch search(known);
    root.traverse(search);
    if (!search.found) return {};
  }
  return PrefixRewrite(known).Run(root);
}

}  // namespace nist
