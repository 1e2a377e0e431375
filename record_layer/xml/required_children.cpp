// Facts read off the sequences of the ANSI/NIST-ITL 2011 NIEM schemas: the
// children without minOccurs="0" of the elements the readers take item by
// item, and of the elements such an item holds several of.
#include "record_layer/xml/required_children.h"

#include <algorithm>

#include "record_layer/xml/substitution_groups.h"
#include "record_layer/xml/xml_dom.h"

namespace nist::dom {

namespace {

// clang-format off
constexpr RequiredChildren kRequiredChildren[] = {
  {"biom:AssociatedContext", "biom:ContextIdentification"},
  {"biom:EFSFeatureColor", "biom:FeatureColorFieldReferencedCode biom:FeatureColorFieldOccurenceReferenced"},
  {"biom:EFSMinutia",
      "biom:ImageLocationHorizontalCoordinateMeasure "
      "biom:ImageLocationVerticalCoordinateMeasure biom:ImageLocationThetaAngleMeasure "
      "biom:EFSMinutiaCategoryCode"},
  {"biom:EFSRidgeCountItem",
      "biom:MinutiaIdentification biom:MinutiaReferenceIdentification "
      "biom:RidgeCountValue"},
  {"biom:EFSTemporaryLine",
      "biom:ImageLocationHorizontalCoordinateMeasure "
      "biom:ImageLocationVerticalCoordinateMeasure biom:FeatureLineColorValue "
      "biom:FeatureLineThicknessValue"},
  {"biom:FaceImage3DFeaturePoint",
      "biom:FeaturePointHorizontalCoordinateValue biom:FeaturePointIdentification "
      "biom:FeaturePointCategory biom:FeaturePointVerticalCoordinateValue "
      "biom:FeaturePointZCoordinateValue"},
  {"biom:FaceImageContour",
      "biom:FaceImageContourCategoryCode biom:PositionPolygonVertexQuantity "
      "biom:PositionPolygonVertex"},
  {"biom:FaceImageFeaturePoint",
      "biom:FeaturePointHorizontalCoordinateValue biom:FeaturePointIdentification "
      "biom:FeaturePointCategory biom:FeaturePointVerticalCoordinateValue"},
  {"biom:FaceImageOcclusion",
      "biom:FaceImageOcclusionOpacityCode biom:FaceImageOcclusionCategoryCode "
      "biom:PositionPolygonVertexQuantity biom:PositionPolygonVertex"},
  {"biom:FingerprintImageFingerMissing", "biom:FingerPositionCode biom:FingerMissingCode"},
  {"biom:FingerprintImageNISTQuality", "biom:FingerPositionCode biom:NISTQualityMeasure"},
  {"biom:FingerprintImageQuality",
      "biom:FingerPositionCode biom:QualityAlgorithmProductIdentification "
      "biom:QualityAlgorithmVendorIdentification biom:QualityValue"},
  {"biom:FingerprintImageSegmentPositionPolygon",
      "biom:FingerPositionCode biom:PositionPolygonVertexQuantity "
      "biom:PositionPolygonVertex"},
  {"biom:FingerprintImageSegmentPositionSquare",
      "biom:SegmentBottomVerticalCoordinateValue "
      "biom:SegmentLeftHorizontalCoordinateValue "
      "biom:SegmentRightHorizontalCoordinateValue "
      "biom:SegmentTopVerticalCoordinateValue"},
  {"biom:FingerprintImageSegmentationQuality",
      "biom:FingerPositionCode biom:QualityAlgorithmProductIdentification "
      "biom:QualityAlgorithmVendorIdentification biom:QualityValue"},
  {"biom:FingerprintPatternCoreLocation",
      "biom:PositionHorizontalCoordinateValue biom:PositionVerticalCoordinateValue "
      "biom:ImageLocationThetaAngleMeasure"},
  {"biom:FingerprintPatternDeltaLocation",
      "biom:PositionHorizontalCoordinateValue biom:PositionVerticalCoordinateValue "
      "biom:ImageLocationThetaAngleMeasure"},
  {"biom:FrictionRidgeImageAreaOfCorrespondence", "biom:ImageReferenceIdentification biom:ImageSegmentPolygon"},
  {"biom:FrictionRidgeImageQuality",
      "biom:FrictionRidgePositionCode biom:QualityAlgorithmProductIdentification "
      "biom:QualityAlgorithmVendorIdentification biom:QualityValue"},
  {"biom:FrictionRidgeImageSegmentPositionSquare",
      "biom:SegmentBottomVerticalCoordinateValue "
      "biom:SegmentLeftHorizontalCoordinateValue "
      "biom:SegmentRightHorizontalCoordinateValue "
      "biom:SegmentTopVerticalCoordinateValue"},
  {"biom:INCITSMinutia",
      "biom:MinutiaIdentification biom:INCITSMinutiaLocation "
      "biom:INCITSMinutiaCategoryCode biom:MinutiaQualityValue"},
  {"biom:ImageQuality", "biom:QualityValue"},
  {"biom:ImageSegment", "biom:ImageSegmentIdentification biom:ImageSegmentInternalIdentification"},
  {"biom:IrisImageOcclusion",
      "biom:IrisImageOcclusionOpacityCode biom:IrisImageOcclusionCategoryCode "
      "biom:ImageFeatureVertexQuantity biom:ImageFeatureVertex"},
  {"biom:MajorCasePrintSegmentOffset",
      "biom:SegmentBottomVerticalCoordinateValue biom:SegmentLocationCode "
      "biom:SegmentFingerViewCode biom:SegmentLeftHorizontalCoordinateValue "
      "biom:SegmentRightHorizontalCoordinateValue "
      "biom:SegmentTopVerticalCoordinateValue"},
  {"biom:MinutiaeCore",
      "biom:ImageLocationHorizontalCoordinateMeasure "
      "biom:ImageLocationVerticalCoordinateMeasure"},
  {"biom:MinutiaeDelta",
      "biom:ImageLocationHorizontalCoordinateMeasure "
      "biom:ImageLocationVerticalCoordinateMeasure"},
  {"biom:MinutiaeDistinctiveFeature", "biom:MinutiaeDistinctiveFeatureCategoryCode"},
  {"biom:MinutiaeDot",
      "biom:ImageLocationHorizontalCoordinateMeasure "
      "biom:ImageLocationVerticalCoordinateMeasure"},
  {"biom:MinutiaeFeatureCorrespondence",
      "biom:MinutiaeFeatureIdentification "
      "biom:MinutiaeFeatureCorrespondenceCategoryCode"},
  {"biom:MinutiaeFingerCorePosition", "biom:PositionHorizontalCoordinateValue biom:PositionVerticalCoordinateValue"},
  {"biom:MinutiaeFingerDeltaPosition",
      "biom:PositionHorizontalCoordinateValue biom:PositionVerticalCoordinateValue"},
  {"biom:MinutiaeFlexionCrease",
      "biom:MinutiaLocationPoint biom:MinutiaLocationReferencePoint "
      "biom:MinutiaeFlexionCreaseCategoryCode"},
  {"biom:MinutiaeIncipientRidge", "biom:MinutiaLocationPoint biom:MinutiaLocationReferencePoint"},
  {"biom:MinutiaeLocalQualityIssues", "biom:MinutiaeLocalQualityIssuesCategoryCode biom:ImageSegmentPolygon"},
  {"biom:MinutiaePore",
      "biom:ImageLocationHorizontalCoordinateMeasure "
      "biom:ImageLocationVerticalCoordinateMeasure"},
  {"biom:MinutiaeRidgeCountConfidence",
      "biom:MinutiaLocationPoint biom:MinutiaLocationReferencePoint "
      "biom:MinutiaeRidgeCountMethodCode biom:MinutiaeRidgeCountConfidenceValue"},
  {"biom:MinutiaeRidgeCountCoreToDelta",
      "biom:MinutiaeCoreIdentification biom:MinutiaeDeltaIdentification "
      "biom:RidgeCountMinimumValue"},
  {"biom:MinutiaeRidgeCountItem",
      "biom:MinutiaIdentification biom:MinutiaReferenceIdentification "
      "biom:RidgeCountValue"},
  {"biom:MinutiaeRidgeEdgeOrDiscontinuity",
      "biom:ImageLocationHorizontalCoordinateMeasure "
      "biom:ImageLocationVerticalCoordinateMeasure "
      "biom:MinutiaeRidgeEdgeOrDiscontinuityCategoryCode"},
  {"biom:MinutiaeRidgePathSegment", "biom:ImageSegmentVertex"},
  {"biom:PalmprintImageMissingArea", "biom:PalmPositionCode biom:PalmMissingAreaReasonCode"},
  {"biom:PalmprintImageQuality",
      "biom:PalmPosition biom:QualityAlgorithmProductIdentification "
      "biom:QualityAlgorithmVendorIdentification biom:QualityValue"},
  {"biom:PlantarImageMissingArea", "biom:PlantarPositionCode biom:PlantarMissingAreaReasonCode"},
  {"biom:PlantarImageQuality",
      "biom:PlantarPosition biom:QualityAlgorithmProductIdentification "
      "biom:QualityAlgorithmVendorIdentification biom:QualityValue"},
  {"biom:PlantarImageSegmentPositionPolygon",
      "biom:PlantarPositionCode biom:PositionPolygonVertexQuantity "
      "biom:PositionPolygonVertex"},
  {"biom:ProcessAnnotation",
      "biom:ProcessUTCDate biom:ProcessName biom:ProcessOwnerText "
      "biom:ProcessDescriptionText"},
  {"biom:SourceRepresentation", "biom:SourceIdentification"},
  {"biom:TimeSegment", "biom:TimeSegmentStartTimeValue biom:TimeSegmentEndTimeValue"},
  {"itl:MinutiaDetail",
      "biom:PositionHorizontalCoordinateValue biom:PositionVerticalCoordinateValue "
      "biom:MinutiaIdentification biom:PositionThetaAngleMeasure"},
  // Elements one item holds several of.
  {"biom:ImageFeatureVertex", "biom:PositionHorizontalCoordinateValue biom:PositionVerticalCoordinateValue"},
  {"biom:ImageSegmentVertex",
      "biom:ImageLocationHorizontalCoordinateMeasure biom:ImageLocationVerticalCoordinateMeasure"},
  {"biom:MinutiaRidgeCount", "biom:RidgeCountReferenceIdentification biom:RidgeCountValue"},
  {"biom:PositionPolygonVertex", "biom:PositionHorizontalCoordinateValue biom:PositionVerticalCoordinateValue"},
};
// clang-format on

}  // namespace

// Hands out a view of the constexpr table, not a copy: the array lasts as long as the program, so
// the span may be kept. The children of a row come as one string with blanks between the names, so
// a caller who wants single names has to split it as AnyRequired does.
std::span<const RequiredChildren> RequiredChildrenRows() { return kRequiredChildren; }

namespace {

// True when a required child of the parent's row is, or is stood in for by,
// what `is` accepts.
template <typename Is>
bool AnyRequired(pugi::xml_node parent, Is&& is) {
  // Plain scan from the first row to the last; the order of the rows does not change the answer,
  // as any hit gives true. The table holds two kinds of parents, the items themselves and the
  // elements an item holds several of, and both are found by this one loop.
  for (const RequiredChildren& row : kRequiredChildren) {
    // The parent matches by its own name or as a substitute for the row's element, so a
    // substituting element needs no row of its own. The scan goes on after a row that matched but
    // listed nothing `is` accepts: should a parent fit several rows, their children count
    // together.
    if (!IsOrSubstitutes(parent, row.parent)) continue;
    // Takes one name off the front per round and ends when nothing is left, so a row with an empty
    // list would require nothing.
    for (std::string_view names = row.children; !names.empty();) {
      // Exactly one blank parts two names. Where a list is split over several string literals, the
      // blank at the end of each literal is that separator: without it the last name of one line
      // and the first of the next would fuse into one name that matches neither. Two blanks in a
      // row would hand an empty name to `is`.
      const size_t blank = names.find(' ');
      std::string_view choices = names.substr(0, blank);
      // The last name has no blank after it and must empty the list here. Since npos + 1 wraps to
      // 0, substr(blank + 1) would return the same name again and the outer loop would never end.
      names = blank == std::string_view::npos ? std::string_view() : names.substr(blank + 1);
      // One entry may name several choices joined by "|", and accepting one of them is enough. An
      // entry without a bar is a single choice: find gives npos, substr(0, npos) is the whole
      // entry, and the loop leaves after one round.
      for (;;) {
        const size_t bar = choices.find('|');
        if (is(choices.substr(0, bar))) return true;
        // Has to stand before remove_prefix: with bar at npos, bar + 1 is 0, nothing would be
        // removed and the same choice would be tested forever.
        if (bar == std::string_view::npos) break;
        choices.remove_prefix(bar + 1);
      }
    }
  }
  // Also the answer for a parent that has no row. False therefore means that the table does not
  // list the child, not that the schema makes it optional.
  return false;
}

}  // namespace

// Tests the kind of child, not its number or place: it neither looks whether the parent holds
// another of the same name nor whether the child is really below this parent. For a
// biom:TimeSegment and its biom:TimeSegmentEndTimeValue, the row's first name fails and the second
// gives true.
bool IsRequiredChild(pugi::xml_node parent, pugi::xml_node child) {
  return AnyRequired(parent, [child](std::string_view required) { return IsOrSubstitutes(child, required); });
}

// The same question for a child known only by name, so no node has to exist. The name may itself
// be a choice, "a|b", and counts as required as soon as one of its parts does.
bool IsRequiredChildName(pugi::xml_node parent, std::string_view child) {
  return AnyRequired(parent, [child](std::string_view required) {
    // Runs through the parts of the given name for one required name. With a
    // biom:FingerprintImageFingerMissing parent and
    // "biom:FingerMissingCode|biom:FingerPositionCode", the first required name is
    // biom:FingerPositionCode, which the second part equals, so the result is true.
    for (std::string_view name = child;;) {
      const size_t bar = name.find('|');
      const std::string_view one = name.substr(0, bar);
      // Names are compared as text, prefix included, first with the required name and then with
      // its substitutes. The iterator found and end() come from two separate calls, so
      // SubstitutesOf has to give the same underlying sequence each time for the same name.
      if (one == required || std::ranges::find(SubstitutesOf(required), one) != SubstitutesOf(required).end())
        return true;
      // Ends the test for this required name only; AnyRequired then goes on with the next one. As
      // above, the check must come before the prefix is removed, or a name without a further bar
      // would loop forever.
      if (bar == std::string_view::npos) return false;
      name.remove_prefix(bar + 1);
    }
  });
}

}  // namespace nist::dom
