// The generated schema facts against the published schemas they come from,
// the hand-kept substitution table against them, and the child order read
// off the facts, and the most of each child.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "record_layer/xml/schema/child_order.h"
#include "record_layer/xml/schema/required_children.h"
#include "record_layer/xml/schema/schema_facts.h"
#include "record_layer/xml/schema/substitution_groups.h"
#include "support/store_fixture.h"
#include "support/xml_schema_check.h"
#include "tools/schema_facts/schema_facts_generator.h"
#include "tools/schema_facts/schema_value_forms_generator.h"

using namespace nist;
namespace fs = std::filesystem;

namespace {

const fs::path kEntry = fs::path(PELLOMAR_XML_SCHEMAS_DIR) / "XMLschemas/int-i/1.0/int-i.xsd";

// The first line where a committed generated file differs from what the
// generator gives now, "" when none.
std::string FirstDifference(const std::string& file, const std::string& generated) {
  const std::string committed = fixture::ReadFile(PELLOMAR_SOURCE_DIR "/" + file);
  if (generated == committed) return {};
  std::istringstream a(committed), b(generated);
  std::string left, right;
  for (int line = 1;; ++line) {
    const bool more_left = static_cast<bool>(std::getline(a, left));
    const bool more_right = static_cast<bool>(std::getline(b, right));
    if (left != right || more_left != more_right)
      return file + " differs from the schemas at line " + std::to_string(line) +
             "\n  committed: " + (more_left ? left : "<end>") + "\n  schemas:   " + (more_right ? right : "<end>") +
             "\nregenerate: cmake --build <build> --target update_schema_facts";
  }
}

TEST(SchemaFacts, CommittedTableIsWhatTheSchemasGive) {
  PELLOMAR_REQUIRE_XML_SCHEMAS();
  EXPECT_EQ(FirstDifference("record_layer/xml/schema/schema_facts.cpp", schema_facts::GenerateSource(kEntry)), "");
}

TEST(SchemaFacts, CommittedValueFormsAreWhatTheSchemasGive) {
  PELLOMAR_REQUIRE_XML_SCHEMAS();
  EXPECT_EQ(FirstDifference("record_layer/xml/schema/schema_value_forms.cpp", schema_facts::GenerateValueFormsSource(kEntry)),
            "");
}

TEST(SchemaFacts, SubstitutionTableHoldsEveryGroupOfTheSchemas) {
  PELLOMAR_REQUIRE_XML_SCHEMAS();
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

// Needs no schemas: the child order is read off the committed facts. Each
// case is two children of one parent and how their places compare.
TEST(SchemaFacts, ChildOrderFollowsTheFactsPositions) {
  struct Case {
    std::string_view parent, a;
    size_t a_occurrence;
    char compares;  // '<' a before b, '=' one place
    std::string_view b;
    size_t b_occurrence;
  };
  const Case cases[] = {
      // The two points of a line: a name the sequence holds twice.
      {"biom:EFSTemporaryLine", "biom:ImageLocationHorizontalCoordinateMeasure", 0, '<',
       "biom:ImageLocationVerticalCoordinateMeasure", 0},
      {"biom:EFSTemporaryLine", "biom:ImageLocationVerticalCoordinateMeasure", 0, '<',
       "biom:ImageLocationHorizontalCoordinateMeasure", 1},
      {"biom:EFSTemporaryLine", "biom:ImageLocationVerticalCoordinateMeasure", 1, '<', "biom:FeatureLineColorValue", 0},
      {"biom:EFSTemporaryLine", "biom:ImageLocationHorizontalCoordinateMeasure", 1, '=',
       "biom:ImageLocationHorizontalCoordinateMeasure", 7},
      // The alternatives of one choice.
      {"itl:PackageSourceRepresentationRecord", "biom:SourceImage", 0, '=', "biom:SourceVideo", 0},
      {"itl:PackageSourceRepresentationRecord", "biom:SourceIdentification", 0, '<', "biom:SourceAudio", 0},
      // An element standing in for a child, and a member of a member.
      {"itl:PackageFingerprintImageRecord", "itl:FingerprintImage", 0, '=', "biom:FingerImpressionImage", 0},
      {"itl:PackageFingerprintImageRecord", "biom:SourceRepresentation", 0, '<', "itl:FingerprintImage", 0},
      {"nc:StructuredAddress", "nc:LocationStreet", 0, '<', "nc:LocationCityName", 0},
      {"itl:PackageUserDefinedImageRecord", "itl:FaceImage", 0, '=', "biom:BiometricImage", 0},
      {"itl:PackageUserDefinedImageRecord", "itl:UserDefinedFields", 0, '<', "itl:FaceImage", 0},
      // An extended type: the base's sequence first.
      {"biom:FaceImage", "nc:BinaryBase64Object", 0, '<', "biom:FaceImage3DPoseAngle", 0},
      {"itl:FaceImage", "biom:ImageCompressionAlgorithmCode", 0, '<', "biom:FaceImageAcquisitionSource", 0},
  };
  for (const Case& c : cases) {
    const int a = dom::ChildRank(c.parent, c.a, c.a_occurrence);
    const int b = dom::ChildRank(c.parent, c.b, c.b_occurrence);
    EXPECT_GE(a, 0) << c.parent << " " << c.a;
    EXPECT_GE(b, 0) << c.parent << " " << c.b;
    EXPECT_TRUE(c.compares == '<' ? a < b : a == b) << c.parent << ": " << c.a << " " << c.compares << " " << c.b;
  }
  EXPECT_TRUE(dom::RepeatsInSequence("biom:EFSTemporaryLine", "biom:ImageLocationVerticalCoordinateMeasure"));
  EXPECT_FALSE(dom::RepeatsInSequence("biom:EFSTemporaryLine", "biom:FeatureLineColorValue"));
  EXPECT_TRUE(dom::HasChildOrder("itl:NISTBiometricInformationExchangePackage"));
  EXPECT_FALSE(dom::HasChildOrder("biom:RecordCategoryCode"));  // holds a value
  EXPECT_EQ(dom::ChildRank("biom:RecordCategoryCode", "nc:IdentificationID"), -1);
  EXPECT_EQ(dom::ChildRank("biom:FaceImage", "biom:FingerPositionCode"), -1);
  EXPECT_EQ(dom::ChildRank("biom:FaceImage", "nc:BinaryBase64Object", 0), dom::ChildRank("biom:FaceImage", "nc:BinaryObject"));
}

// Needs no schemas: the most of each kind of child, read off the committed
// facts (a name the sequence holds at two places counts twice; an element
// standing in for a child counts as it).
TEST(SchemaFacts, MostChildrenFollowTheFacts) {
  struct Case {
    std::string_view parent, child, kind;
    size_t most;
  };
  const Case cases[] = {
      {"biom:FaceImage", "biom:FaceImageLightingArtifactsCode", "biom:FaceImageLightingArtifactsCode", 3},
      {"biom:FaceImage", "biom:FaceImageDescriptionCode", "biom:FaceImageDescription", 50},
      {"biom:FingerImpressionImage", "biom:FingerprintImageSegmentPositionSquare",
       "biom:FingerprintImageSegmentPositionSquare", 5},
      {"biom:EFSTemporaryLine", "biom:ImageLocationHorizontalCoordinateMeasure",
       "biom:ImageLocationHorizontalCoordinateMeasure", 2},
      {"biom:EFSTemporaryLine", "biom:FeatureLineColorValue", "biom:FeatureLineColorValue", 1},
      {"int-i:RecordOffence", "int-i:OffenceDateTime", "int-i:OffenceDateTime", 1},
      {"biom:CaptureLocation", "nc:LocationAddress", "nc:LocationAddress", SIZE_MAX},
      {"biom:FaceImage", "biom:FingerPositionCode", "", 0},
  };
  for (const Case& c : cases) {
    const dom::ChildCount count = dom::MostOf(c.parent, c.child);
    EXPECT_EQ(count.kind, c.kind) << c.parent << " " << c.child;
    EXPECT_EQ(count.most, c.most) << c.parent << " " << c.child;
  }
}

}  // namespace
