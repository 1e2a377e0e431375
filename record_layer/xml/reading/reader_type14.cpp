// The Type-14 fingerprint image record of the XML encoding: image header,
// print positions, amputations, segments and quality metrics below
// biom:FingerImpressionImage.
#include "record_layer/catalogues/subfield_tables.h"
#include "record_layer/record.h"
#include "record_layer/store.h"
#include "record_layer/xml/schema/substitution_groups.h"
#include "record_layer/xml/dom/xml_dom.h"
#include "record_layer/xml/reading/reader_specs.h"
#include "record_layer/xml/reading/xml_reader.h"
#include "record_layer/xml/reading/shared_pieces.h"

namespace nist {

namespace {

// clang-format off
// Value slots; HLL .. CGA sit at the header slots the image decoders read.
constexpr std::string_view kType14Texts[] = {
  "IMP", "SRC", "TCD", "HLL", "VLL", "SLC", "THPS", "TVPS", "CGA", "BPX", "FGP", "SHPS", "SVPS",
  "COM", "SCF", "SIF", "DMM", "FAP", "CON", "FCT", "DUI", "SAN", "EFR", "HAS",
  "PPD_DFP", "PPD_FIC",
  "PPC_FVC", "PPC_LOS", "PPC_LHC", "PPC_RHC", "PPC_TVC", "PPC_BVC",
  "AMP_FRAP", "AMP_ABC",
  "SEG_FRSP", "SEG_LHC", "SEG_RHC", "SEG_TVC", "SEG_BVC",
  "NQM_FRNP", "NQM_IQS",
  "SQM_FRQP", "SQM_QVU", "SQM_QAV", "SQM_QAP",
  "FQM_FRMP", "FQM_QVU", "FQM_QAV", "FQM_QAP",
  "ASEG_FRAS", "ASEG_NOP", "ASEG_HPO", "ASEG_VPO",
  kSubParts, kAnnParts, kMmsParts, kAscParts, kSorParts,
  kGeoParts,
  // Values of the append-join rows while they are built.
  "PPD", "PPC", "AMP", "SEG", "NQM", "SQM", "FQM", "ASEG",
};
// clang-format on

constexpr std::string_view kPolygon = "biom:FingerprintImageSegmentPositionPolygon";

// Row 25 after its code and count: all horizontal coordinates of the
// vertices, then all vertical ones (not pairs), whenever the polygon exists.
// Each polygon of several adds its own to its item (RS between the items).
void ReadPolygonVertices(XmlReadContext& context) {
  // These slots are emptied before the early return below, so a record without a polygon does not
  // show the coordinates of an earlier one.
  std::string& horizontal = context.TextOf("ASEG_HPO");
  std::string& vertical = context.TextOf("ASEG_VPO");
  horizontal.clear();
  vertical.clear();
  // The container can be missing from a record; the search is then skipped and an empty node
  // stands for no polygon.
  const pugi::xml_node first = context.container ? dom::FirstOrSubstitute(context.container, kPolygon) : pugi::xml_node();
  if (!first) return;
  // The field 25 join rows have already put the code and vertex count here. This step must run
  // after them and before Copy(25, "ASEG"), or the coordinates would miss the field.
  std::string& row = context.TextOf("ASEG");
  // The items are string views, so row is left untouched while the loop copies them into joined.
  const std::vector<std::string_view> held = ItemsOfValue(row);
  std::string joined;
  const dom::NameOrSubstitutes polygons(kPolygon);
  const dom::NameOrSubstitutes vertex("biom:PositionPolygonVertex");
  // Counts polygons and also picks the held item, pairing the two by position.
  size_t k = 0;
  for (pugi::xml_node polygon = first; polygon; polygon = polygons.NextAfter(polygon), ++k) {
    // RS goes between items, not before the first, and into all three texts, so that item k means
    // the same polygon in each.
    if (k > 0) {
      for (std::string* text : {&joined, &horizontal, &vertical}) *text += static_cast<char>(RS);
    }
    // Collected apart so that all horizontals precede the verticals. With | as separator, a held
    // item 2|2 and vertices (10,20) and (30,40) give 2|2|10|30|20|40, while the horizontal slot
    // gets 10|30 and the vertical slot 20|40.
    std::string xs;
    std::string ys;
    bool first_vertex = true;
    for (pugi::xml_node node = vertex.FirstIn(polygon); node; node = node.next_sibling()) {
      // The loop walks every sibling, so other children of the polygon, such as its position code,
      // are passed over here.
      if (!vertex.Matches(node)) continue;
      auto take = [&](std::string_view child, std::string& text) {
        pugi::xml_node element = dom::FirstOrSubstitute(node, child);
        if (!element) return;
        if (!first_vertex) text += context.separator;
        dom::AppendTextContent(element, text);
      };
      take("biom:PositionHorizontalCoordinateValue", xs);
      take("biom:PositionVerticalCoordinateValue", ys);
      // Cleared only after both calls. If the first call cleared it, the vertical list would begin
      // with a separator.
      first_vertex = false;
    }
    // A polygon beyond the held items still gets its coordinates, just with nothing in front of
    // them.
    if (k < held.size()) joined += held[k];
    // Both separators are written even for a polygon without vertices, so its item keeps two empty
    // places after the count.
    joined += context.separator;
    joined += xs;
    joined += context.separator;
    joined += ys;
    horizontal += xs;
    vertical += ys;
  }
  // Replaces the row only now, when the views into it are no longer needed.
  row = std::move(joined);
}

// The groups below the image container.
constexpr XmlPlace kFingerMissing{XmlBase::kContainer, "biom:FingerprintImageFingerMissing"};
// Rows below this place build field 21 as finger code, left, right, top, bottom. JoinFirst has to
// come before the JoinNext rows, whose order is the order in the field.
constexpr XmlPlace kSegmentSquare{XmlBase::kContainer, "biom:FingerprintImageSegmentPositionSquare"};
constexpr XmlPlace kNistQuality{XmlBase::kContainer, "biom:FingerprintImageNISTQuality"};
// Shares its child names with kFingerQuality; the place alone sends the values to field 23 instead
// of 24.
constexpr XmlPlace kSegmentationQuality{XmlBase::kContainer, "biom:FingerprintImageSegmentationQuality"};
constexpr XmlPlace kFingerQuality{XmlBase::kContainer, "biom:FingerprintImageQuality"};
// The same element name stands in kPolygon and in the repeated item for field 25. All three must
// agree, or code and count would come from other elements than the vertices.
constexpr XmlPlace kSegmentPolygon{XmlBase::kContainer, "biom:FingerprintImageSegmentPositionPolygon"};
// clang-format off
constexpr XmlStep kType14Steps[] = {
  Steps(kImageRecordOpeningSteps),

  // Below the image container.
  Steps(kFrictionRidgeCaptureSteps),
  At(kImageCaptureDetail, Text(5, "TCD", "biom:CaptureDate/nc:Date")),
  At(kImageCaptureDetail, Text(26,  "SCF",  "biom:CaptureIdentification/nc:IdentificationID")),
  At(kImageCaptureDetail, Text(30,  "DMM",  "biom:CaptureDeviceMonitoringModeCode")),
  At(kInContainer, Text(13, "FGP",  "biom:FingerPositionCode")),
  At(kInContainer, Text(20, "COM",  "biom:ImageCommentText")),
  At(kMajorCasePrint, JoinFirst(0, "PPD_DFP", "PPD", "biom:FingerPositionCode")),
  At(kMajorCasePrint, JoinNext(0, "PPD_FIC", "PPD", "biom:MajorCasePrintCode")),
  Steps(kMajorCaseSegmentSteps),
  At(kFingerMissing, JoinFirst(18, "AMP_FRAP", "AMP", "biom:FingerPositionCode")),
  At(kFingerMissing, JoinNext(18, "AMP_ABC", "AMP", "biom:FingerMissingCode")),
  At(kSegmentSquare, JoinFirst(21, "SEG_FRSP", "SEG", "biom:FingerPositionCode")),
  At(kSegmentSquare, JoinNext(21, "SEG_LHC", "SEG", "biom:SegmentLeftHorizontalCoordinateValue")),
  At(kSegmentSquare, JoinNext(21, "SEG_RHC", "SEG", "biom:SegmentRightHorizontalCoordinateValue")),
  At(kSegmentSquare, JoinNext(21, "SEG_TVC", "SEG", "biom:SegmentTopVerticalCoordinateValue")),
  At(kSegmentSquare, JoinNext(21, "SEG_BVC", "SEG", "biom:SegmentBottomVerticalCoordinateValue")),
  At(kNistQuality, JoinFirst(22, "NQM_FRNP", "NQM", "biom:FingerPositionCode")),
  At(kNistQuality, JoinNext(22, "NQM_IQS", "NQM", "biom:NISTQualityMeasure")),
  At(kSegmentationQuality, JoinFirst(23, "SQM_FRQP", "SQM", "biom:FingerPositionCode")),
  At(kSegmentationQuality, JoinNext(23, "SQM_QVU", "SQM", "biom:QualityValue")),
  At(kSegmentationQuality, JoinNext(23, "SQM_QAV", "SQM", "biom:QualityAlgorithmVendorIdentification/nc:IdentificationID")),
  At(kSegmentationQuality, JoinNext(23, "SQM_QAP", "SQM", "biom:QualityAlgorithmProductIdentification/nc:IdentificationID")),
  At(kFingerQuality, JoinFirst(24, "FQM_FRMP", "FQM", "biom:FingerPositionCode")),
  At(kFingerQuality, JoinNext(24, "FQM_QVU", "FQM", "biom:QualityValue")),
  At(kFingerQuality, JoinNext(24, "FQM_QAV", "FQM", "biom:QualityAlgorithmVendorIdentification/nc:IdentificationID")),
  At(kFingerQuality, JoinNext(24, "FQM_QAP", "FQM", "biom:QualityAlgorithmProductIdentification/nc:IdentificationID")),
  At(kSegmentPolygon, JoinFirst(25, "ASEG_FRAS", "ASEG", "biom:FingerPositionCode")),
  At(kSegmentPolygon, JoinNext(25, "ASEG_NOP", "ASEG", "biom:PositionPolygonVertexQuantity")),
  Custom(ReadPolygonVertices),
  At(kInContainer, Text(27, "SIF", "biom:FingerprintImageStitchedIndicator")),
  At(kInContainer, Text(31, "FAP", "biom:FingerprintImageAcquisitionProfileCode")),
  // The append-join rows start empty at every read.
  Copy(14, "PPD"),
  Copy(15, "PPC"),
  Copy(18, "AMP"),
  Copy(21, "SEG"),
  Copy(22, "NQM"),
  Copy(23, "SQM"),
  Copy(24, "FQM"),
  Copy(25, "ASEG"),

  // Below the record element again.
  Fields(kSubFields),
  Join(46, "", kSubParts),
};
// clang-format on

// The fields a record holds many of, each item one element.
constexpr XmlRepeatedItem kType14RepeatedItems[] = {
  {15, "biom:MajorCasePrintSegmentOffset"},
  {18, "biom:FingerprintImageFingerMissing"},
  {21, "biom:FingerprintImageSegmentPositionSquare"},
  {22, "biom:FingerprintImageNISTQuality"},
  {23, "biom:FingerprintImageSegmentationQuality"},
  {24, "biom:FingerprintImageQuality"},
  {25, "biom:FingerprintImageSegmentPositionPolygon"},
};

}  // namespace

// Built once on the first call and shared afterwards. Unlike the Type-13 spec it accepts a single
// kind of image container, and it also hands over the table of repeated fields, whose element
// names must match the places used in the steps.
const XmlRecordSpec& Type14XmlSpec() {
  static const XmlRecordSpec spec =
      MakeTaggedXmlSpec<14>("biom:FingerImpressionImage", kType14Steps, &SlotInNames<kType14Texts>,
                            kType14RepeatedItems);
  return spec;
}

// An empty node is ignored; otherwise the shared reader runs the Type-14 steps on the element.
void ParseXmlType14Record(pugi::xml_node record_element) {
  if (!record_element) return;
  ReadXmlRecord(Type14XmlSpec(), record_element);
}

}  // namespace nist
