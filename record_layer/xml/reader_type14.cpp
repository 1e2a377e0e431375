// The Type-14 fingerprint image record of the XML encoding: image header,
// print positions, amputations, segments and quality metrics below
// biom:FingerImpressionImage.
#include "record_layer/store.h"
#include "record_layer/xml/xml_dom.h"
#include "record_layer/xml/xml_reader.h"
#include "record_layer/xml/shared_pieces.h"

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
  NIST_XML_SUB_NAMES, NIST_XML_ANN_NAMES, NIST_XML_MMS_NAMES, NIST_XML_ASC_NAMES, NIST_XML_SOR_NAMES,
  NIST_XML_GEO_NAMES,
  // Values of the append-join rows while they are built.
  "PPD", "PPC", "AMP", "SEG", "NQM", "SQM", "FQM", "ASEG",
};
// clang-format on

constexpr std::string_view kPolygon = "biom:FingerprintImageSegmentPositionPolygon";

// Row 25 after its code and count: all horizontal coordinates of the
// vertices, then all vertical ones (not pairs), whenever the polygon exists.
void ReadPolygonVertices(XmlReadContext& context) {
  // Both lists are built in place in their own slots, so each can still be read by itself after
  // the row is joined. Clearing them before the polygon is looked for leaves them empty, without
  // older text, when there is no polygon.
  std::string& horizontal = context.TextOf("ASEG_HPO");
  std::string& vertical = context.TextOf("ASEG_VPO");
  horizontal.clear();
  vertical.clear();
  // Without an image container the node stays null and takes the same exit as a container without
  // a polygon: the row gets no separators and no lists.
  pugi::xml_node polygon = context.container ? dom::FirstChild(context.container, kPolygon) : pugi::xml_node();
  if (!polygon) return;
  constexpr std::string_view kVertex = "biom:PositionPolygonVertex";
  // Marks the first vertex, not the first text written. If that vertex lacks its horizontal value
  // and the second has 20, the horizontal list becomes a separator followed by 20.
  bool first = true;
  // next_sibling() steps to nodes of any name, so the loop has to test each one again before it
  // counts as a vertex.
  for (pugi::xml_node node = dom::FirstChild(polygon, kVertex); node; node = node.next_sibling()) {
    if (!dom::HasName(node, kVertex)) continue;
    // A vertex without the requested child adds neither text nor separator. Vertices (10,5),
    // (none,6), (30,7) therefore give two horizontal values and three vertical ones.
    auto take = [&](std::string_view child, std::string& text) {
      pugi::xml_node element = dom::FirstChild(node, child);
      if (!element) return;
      if (!first) text += context.separator;
      dom::AppendTextContent(element, text);
    };
    take("biom:PositionHorizontalCoordinateValue", horizontal);
    take("biom:PositionVerticalCoordinateValue", vertical);
    first = false;
  }
  // The row already holds the position code and vertex count from the two ASEG steps before this
  // one, and Copy(25, "ASEG") reads it later, so this step must stay between them. With | as
  // separator, code 2, count 3 and vertices (10,5), (30,5), (20,40) give 2|3|10|30|20|5|5|40. Both
  // separators are added even for empty lists, so a polygon without vertices ends its row in two
  // separators.
  std::string& row = context.TextOf("ASEG");
  row += context.separator;
  row += horizontal;
  row += context.separator;
  row += vertical;
}

// Passed by name into the shared step macros as well as used directly, hence the fully qualified
// function. All these short names are undefined after the table so that they cannot alter later
// code.
#define C ::nist::InContainer
#define M "biom:FingerprintImageMajorCasePrint/"
// Builds on M by joining adjacent string literals, so both must stay defined until the table ends.
// The quoted row name "PPC" is unaffected, since macros are not replaced inside literals.
#define PPC M "biom:MajorCasePrintSegmentOffset/"
#define AMP "biom:FingerprintImageFingerMissing/"
#define SEG "biom:FingerprintImageSegmentPositionSquare/"
#define NQM "biom:FingerprintImageNISTQuality/"
#define SQM "biom:FingerprintImageSegmentationQuality/"
#define FQM "biom:FingerprintImageQuality/"
// Names the same element as kPolygon, plus a slash. The two must agree, or the code and count
// would come from a different element than the vertices.
#define ASEG "biom:FingerprintImageSegmentPositionPolygon/"
// A complete path ending without a slash, placed after SQM or FQM, which supply the group element
// and its slash.
#define VENDOR "biom:QualityAlgorithmVendorIdentification/nc:IdentificationID"
#define PRODUCT "biom:QualityAlgorithmProductIdentification/nc:IdentificationID"
// clang-format off
constexpr XmlStep kType14Steps[] = {
  NIST_XML_IMAGE_RECORD_OPENING,

  // Below the image container.
  C(Text(901, "FCT",  "biom:FrictionRidgeCaptureTechnology")),
  NIST_XML_CAPTURE_ORG_TEXTS(C, "TCD"),
  C(Text(26,  "SCF",  NIST_XML_CAPTURE_ "biom:CaptureIdentification/nc:IdentificationID")),
  C(Text(30,  "DMM",  NIST_XML_CAPTURE_ "biom:CaptureDeviceMonitoringModeCode")),
  NIST_XML_CAPTURE_DEVICE_TEXTS(C),
  NIST_XML_GEO_TEXTS(C, NIST_XML_CAPTURE_),
  C(Join(998, "", kGeoParts)),
  C(Text(3,  "IMP",  "biom:FingerprintImageImpressionCaptureCategoryCode")),
  NIST_XML_IMAGE_HEADER_TEXTS(C),
  C(Text(13, "FGP",  "biom:FingerPositionCode")),
  C(Text(20, "COM",  "biom:ImageCommentText")),
  NIST_XML_APPEND_FIRST(C, "PPD_DFP", "PPD", M "biom:FingerPositionCode"),
  NIST_XML_APPEND_MORE(C,  "PPD_FIC", "PPD", M "biom:MajorCasePrintCode"),
  NIST_XML_APPEND_FIRST(C, "PPC_FVC", "PPC", PPC "biom:SegmentFingerViewCode"),
  NIST_XML_APPEND_MORE(C,  "PPC_LOS", "PPC", PPC "biom:SegmentLocationCode"),
  NIST_XML_APPEND_MORE(C,  "PPC_LHC", "PPC", PPC "biom:SegmentLeftHorizontalCoordinateValue"),
  NIST_XML_APPEND_MORE(C,  "PPC_RHC", "PPC", PPC "biom:SegmentRightHorizontalCoordinateValue"),
  NIST_XML_APPEND_MORE(C,  "PPC_TVC", "PPC", PPC "biom:SegmentTopVerticalCoordinateValue"),
  NIST_XML_APPEND_MORE(C,  "PPC_BVC", "PPC", PPC "biom:SegmentBottomVerticalCoordinateValue"),
  NIST_XML_APPEND_FIRST(C, "AMP_FRAP", "AMP", AMP "biom:FingerPositionCode"),
  NIST_XML_APPEND_MORE(C,  "AMP_ABC",  "AMP", AMP "biom:FingerMissingCode"),
  NIST_XML_APPEND_FIRST(C, "SEG_FRSP", "SEG", SEG "biom:FingerPositionCode"),
  NIST_XML_APPEND_MORE(C,  "SEG_LHC",  "SEG", SEG "biom:SegmentLeftHorizontalCoordinateValue"),
  NIST_XML_APPEND_MORE(C,  "SEG_RHC",  "SEG", SEG "biom:SegmentRightHorizontalCoordinateValue"),
  NIST_XML_APPEND_MORE(C,  "SEG_TVC",  "SEG", SEG "biom:SegmentTopVerticalCoordinateValue"),
  NIST_XML_APPEND_MORE(C,  "SEG_BVC",  "SEG", SEG "biom:SegmentBottomVerticalCoordinateValue"),
  NIST_XML_APPEND_FIRST(C, "NQM_FRNP", "NQM", NQM "biom:FingerPositionCode"),
  NIST_XML_APPEND_MORE(C,  "NQM_IQS",  "NQM", NQM "biom:NISTQualityMeasure"),
  NIST_XML_APPEND_FIRST(C, "SQM_FRQP", "SQM", SQM "biom:FingerPositionCode"),
  NIST_XML_APPEND_MORE(C,  "SQM_QVU",  "SQM", SQM "biom:QualityValue"),
  NIST_XML_APPEND_MORE(C,  "SQM_QAV",  "SQM", SQM VENDOR),
  NIST_XML_APPEND_MORE(C,  "SQM_QAP",  "SQM", SQM PRODUCT),
  NIST_XML_APPEND_FIRST(C, "FQM_FRMP", "FQM", FQM "biom:FingerPositionCode"),
  NIST_XML_APPEND_MORE(C,  "FQM_QVU",  "FQM", FQM "biom:QualityValue"),
  NIST_XML_APPEND_MORE(C,  "FQM_QAV",  "FQM", FQM VENDOR),
  NIST_XML_APPEND_MORE(C,  "FQM_QAP",  "FQM", FQM PRODUCT),
  NIST_XML_APPEND_FIRST(C, "ASEG_FRAS", "ASEG", ASEG "biom:FingerPositionCode"),
  NIST_XML_APPEND_MORE(C,  "ASEG_NOP",  "ASEG", ASEG "biom:PositionPolygonVertexQuantity"),
  Custom(ReadPolygonVertices),
  C(Text(27, "SIF", "biom:FingerprintImageStitchedIndicator")),
  C(Text(31, "FAP", "biom:FingerprintImageAcquisitionProfileCode")),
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
  NIST_XML_SUB_TEXTS(AtRecord),
  Join(46, "", kSubParts),
};
// clang-format on
#undef C
#undef M
#undef PPC
#undef AMP
#undef SEG
#undef NQM
#undef SQM
#undef FQM
#undef ASEG
#undef VENDOR
#undef PRODUCT

}  // namespace

// The spec is built on the first call and lives until the program ends, so callers may keep the
// reference.
const XmlRecordSpec& Type14XmlSpec() {
  static const XmlRecordSpec spec =
      MakeTaggedXmlSpec<14>("biom:FingerImpressionImage", kType14Steps, &SlotInNames<kType14Texts>);
  return spec;
}

// An empty pugi node tests false, so a missing record element returns before the spec is built or
// any reading starts.
void ParseXmlType14Record(pugi::xml_node record_element) {
  if (!record_element) return;
  ReadXmlRecord(Type14XmlSpec(), record_element);
}

}  // namespace nist
