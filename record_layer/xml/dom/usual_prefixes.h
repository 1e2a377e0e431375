// The namespaces the XML readers and editors know, each with the prefix their
// element names are written with ("biom:Image"), and the rewrite that gives a
// loaded document those prefixes, so that names compared as written compare
// by namespace.
#pragma once

#include <string>
#include <string_view>

#include <pugixml.hpp>

namespace nist {

// The namespace of the 2011 encoding, the only one read.
inline constexpr std::string_view kItl2011Namespace = "http://biometrics.nist.gov/standard/2011";

// The INT-I prefix; its namespace comes from the settings.
inline constexpr std::string_view kIntIPrefix = "int-i";

struct UsualPrefix {
  std::string_view prefix;
  std::string_view uri;
};
// Those whose namespace is fixed (the 2011 one first).
// clang-format off
inline constexpr UsualPrefix kFixedUsualPrefixes[] = {
  {"itl",  kItl2011Namespace},
  {"biom", "http://niem.gov/niem/biometrics/1.0"},
  {"nc",   "http://niem.gov/niem/niem-core/2.0"},
};
// clang-format on

// Renames every element, attribute and xsi:type value whose namespace has a
// usual prefix to that prefix, drops the declarations of those namespaces
// under other prefixes (or as the default namespace) and declares on the root
// the usual prefixes the renames use. A usual prefix the document binds to
// another namespace, on any element, is renamed in that binding's scope (its
// declaration, names and xsi:type values) to a prefix the document does not
// use, so that no name of another namespace reads as one of ours. Names under
// an unbound prefix, or in a namespace the code does not know under another
// prefix, keep their names and declarations. A document that already uses the
// usual prefixes is left as it is. Answers "" when done, or why the document
// cannot be read so (memory ran out); the document is then partly rewritten,
// to be dropped.
// `declarations_below_root` false tells that no element but the root declares
// a namespace (a walk made already found none, dom::SurveyElements): the root
// alone then decides, and the search of every element is spared.
std::string UseUsualPrefixes(pugi::xml_document& document, std::string_view int_i_namespace,
                             bool declarations_below_root = true);

}  // namespace nist
