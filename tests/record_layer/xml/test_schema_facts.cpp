// The generated schema facts against the published schemas they come from,
// and the hand-kept child-order and substitution tables against both.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "record_layer/xml/child_order.h"
#include "record_layer/xml/schema_facts.h"
#include "record_layer/xml/substitution_groups.h"
#include "support/store_fixture.h"
#include "tools/schema_facts/schema_facts_generator.h"

using namespace nist;
namespace fs = std::filesystem;

namespace {

const fs::path kEntry = fs::path(PELLOMAR_XML_SCHEMAS_DIR) / "XMLschemas/int-i/1.0/int-i.xsd";

std::vector<std::string_view> Words(std::string_view text, char separator) {
  std::vector<std::string_view> words;
  for (;;) {
    const size_t cut = text.find(separator);
    if (!text.substr(0, cut).empty()) words.push_back(text.substr(0, cut));
    if (cut == std::string_view::npos) return words;
    text.remove_prefix(cut + 1);
  }
}

TEST(SchemaFacts, CommittedTableIsWhatTheSchemasGive) {
  if (!fs::exists(kEntry)) GTEST_SKIP() << "the XML schemas are not available";
  const std::string generated = schema_facts::GenerateSource(kEntry);
  const std::string committed = fixture::ReadFile(PELLOMAR_SOURCE_DIR "/record_layer/xml/schema_facts.cpp");
  if (generated == committed) return;
  std::istringstream a(committed), b(generated);
  std::string left, right;
  for (int line = 1;; ++line) {
    const bool more_left = static_cast<bool>(std::getline(a, left));
    const bool more_right = static_cast<bool>(std::getline(b, right));
    if (left != right || more_left != more_right) {
      ADD_FAILURE() << "record_layer/xml/schema_facts.cpp differs from the schemas at line " << line
                    << "\n  committed: " << (more_left ? left : "<end>")
                    << "\n  schemas:   " << (more_right ? right : "<end>")
                    << "\nregenerate: cmake --build <build> --target update_schema_facts";
      return;
    }
  }
}

TEST(SchemaFacts, SubstitutionTableHoldsEveryGroupOfTheSchemas) {
  if (!fs::exists(kEntry)) GTEST_SKIP() << "the XML schemas are not available";
  std::set<std::pair<std::string, std::string>> ours;
  for (const SubstitutionRow& row : SubstitutionRows()) ours.emplace(row.head, row.member);
  const auto pairs = schema_facts::SubstitutionPairs(kEntry);
  const std::set<std::pair<std::string, std::string>> theirs(pairs.begin(), pairs.end());
  std::string missing, extra;
  for (const auto& [head, member] : theirs)
    if (!ours.contains({head, member})) missing += " " + member + "->" + head;
  for (const auto& [head, member] : ours)
    if (!theirs.contains({head, member})) extra += " " + member + "->" + head;
  EXPECT_EQ(missing, "");
  EXPECT_EQ(extra, "");
}

// Needs no schemas: both tables are in the sources. Every element the
// child-order table orders has facts, and each child the facts name (or an
// element standing in for it) has its place in that order, and no other.
TEST(SchemaFacts, ChildOrderPlacesExactlyTheChildrenTheFactsName) {
  std::string problems;
  std::set<std::string_view> ordered;
  for (const dom::ChildOrder& row : dom::ChildOrderRows()) ordered.insert(row.parent);
  for (const std::string_view parent : ordered) {
    const dom::SchemaElementFacts* facts = dom::SchemaFactsOf(parent);
    if (!facts) {
      problems += std::string(parent) + ": no facts\n";
      continue;
    }
    std::set<std::string_view> named;
    for (const std::string_view child : Words(facts->children, ' ')) {
      if (child == "*") continue;
      named.insert(child);
      for (const std::string_view member : SubstitutesOf(child)) named.insert(member);
      if (dom::ChildRank(parent, child) < 0) problems += std::string(parent) + ": " + std::string(child) + " unplaced\n";
    }
    for (const dom::ChildOrder& row : dom::ChildOrderRows()) {
      if (row.parent != parent) continue;
      std::string children(row.children);
      if (const size_t image = children.find("=image"); image != std::string::npos)
        children.replace(image, 6, dom::ImageSequence());
      for (const std::string_view position : Words(children, ' '))
        for (const std::string_view child : Words(position, '|'))
          if (!named.contains(child)) problems += std::string(parent) + ": " + std::string(child) + " not named\n";
    }
  }
  EXPECT_EQ(problems, "");
}

}  // namespace
