// The Type-10 facial and SMT image record of the XML encoding: the image
// container is biom:FaceImage or else biom:PhysicalFeatureImage; most rows
// come from it, many of them as sibling runs or joins.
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
// The subfields this reader does not fill (COL_TC, CID_LPAT) still have
// their slots for the field editing dialog; FFP, 3DF, FEC and OCC are the
// slots of the whole-field texts earlier readers kept.
constexpr std::string_view kType10Texts[] = {
  "IMT", "SRC", "PHD", "HLL", "VLL", "SLC", "THPS", "TVPS", "CGA", "CSP", "SAP", "SHPS", "SVPS",
  "LAF", "POS", "POA", "PXS", "SXS", "SEC", "SHC", "FFP", "DMM", "TMC", "3DF", "FEC", "ICDR",
  "COM", "T10", "SMT", "COL", "ITX", "OCC", "CON", "DUI", "T2C", "SAN", "HAS",
  "FIP_LHC", "FIP_RHC", "FIP_TVC", "FIP_BVC", "FIP_BBC",
  "FPFI_BYC", "FPFI_NOP", "FPFI_HPO", "FPFI_VPO",
  "DIST_IDK", "DIST_IDM", "DIST_DSC",
  "PAS_PAC", "PAS_VSD",
  "SQS_QVU", "SQS_QAV", "SQS_QAP",
  "SPA_YAW", "SPA_PIT", "SPA_ROL", "SPA_YAWU", "SPA_PITU", "SPA_ROLU",
  "FFP_FPT", "FFP_FPC", "FFP_HCX", "FFP_HCY",
  "3DF_FPT", "3DF_FPC", "3DF_HCX", "3DF_HCY", "3DF_HCZ",
  "FEC_FCC", "FEC_NOP", "FEC_HPO", "FEC_VPO",
  "SMS_HGT", "SMS_WID",
  "SMD_SMI", "SMD_TAC", "SMD_TSC", "SMD_TDS",
  "COL_TC1", "COL_TC2", "COL_TC3", "COL_TC4", "COL_TC5", "COL_TC6",
  "CID_LPW", "CID_LPH", "CID_PHW", "CID_PHH", "CID_ULCL", "CID_LLCL", "CID_LCLD", "CID_LPCT",
  "CID_LPPL", "CID_LPPT", "CID_LPSL", "CID_LPST", "CID_LPMC", "CID_LPMT", "CID_FHDT", "CID_LPDT",
  "CID_LPCT_2", "CID_LPAT",
  "VID_VIVC", "VID_VIDT", "VID_VICD",
  "OCC_OCY", "OCC_OCT", "OCC_NOP", "OCC_HPO", "OCC_VPO",
  kSubParts,
  "PID_PARC", "PID_PADT",
  "RSP_RSU", "RSP_RSM", "RSP_RSO",
  kAnnParts, kMmsParts, kAscParts, kSorParts, kGeoParts,
  // Added after the dialog's texts, so their slots stay where they were.
  "EFR",
};
// clang-format on

constexpr std::string_view kVertexList = "$0";
// $1 is the working text in which row 48 is put together. JoinFirst starts it with the injury
// codes and JoinNext adds the description, so both steps must name the same text and stay in that
// order. It must also differ from $0, because the vertex list kept there is still needed when row
// 15 is joined at the end of the step table.
constexpr std::string_view kInjuryRow = "$1";

// Row 15's vertex list: every coordinate present, in document order (x, y
// of each vertex); FPFI_HPO and FPFI_VPO list each vertex's x and y, as the
// field dialog shows them and writes them back, one vertex per item.
void ReadFaceBoundaryVertices(XmlReadContext& context) {
  // Without an image container there is nothing to search. The row 15 join at the end of the step
  // table runs either way, so this step must not be what decides whether the row exists.
  if (!context.container) return;
  // The boundary is looked up again from the container instead of through kFaceBoundary, so a
  // change to the element name has to be made in both places.
  pugi::xml_node boundary = dom::FirstOrSubstitute(context.container, "biom:FaceImageBoundary");
  if (!boundary) return;
  // This reference is held while the lambda below asks TextOf for other texts, so it relies on
  // those calls not moving the list. The function only appends to the list and so expects it to be
  // empty on entry.
  std::string& list = context.TextOf(kVertexList);
  // One flag serves the combined list and one serves each axis, because the three texts reach
  // their first value at different moments. Flags are used instead of testing for an empty string,
  // so that a coordinate element with no text still takes a place: values "" and "7" give an empty
  // item, a separator and 7.
  bool first = true, first_x = true, first_y = true;
  // Adds one coordinate to two texts at once: the combined list and the text of its axis. With |
  // standing for the separator, vertices (10,20) and (30,40) give 10|20|30|40 in the list, 10|30
  // in FPFI_HPO and 20|40 in FPFI_VPO.
  auto take = [&](pugi::xml_node vertex, std::string_view child, std::string_view text, bool& first_own) {
    pugi::xml_node element = dom::FirstOrSubstitute(vertex, child);
    // A missing coordinate adds neither a value nor a separator. If the first vertex has no y, the
    // first item of FPFI_VPO belongs to the second vertex, so the two axis texts line up by
    // position only when both coordinates are present throughout.
    if (!element) return;
    const std::string value = dom::TextContent(element);
    // The separator goes in front of a value and never after one, so the list has no trailing
    // separator however many vertices follow.
    if (!first) list += context.separator;
    first = false;
    list += value;
    std::string& own = context.TextOf(text);
    // The first value of an axis replaces what its text held before, and later ones are appended.
    // Without the clear, reading the same record again would add the coordinates to those of the
    // earlier read.
    if (first_own) own.clear();
    else own += context.separator;
    own += value;
    // The flag is passed by reference, so this change is seen by the next call for the same axis
    // and leaves the other axis alone.
    first_own = false;
  };
  // Built once ahead of the loop, since the same set of accepted names is tested against one
  // sibling after another.
  const dom::NameOrSubstitutes vertex("biom:PositionPolygonVertex");
  // The walk steps through plain siblings, so it also meets the other children of the boundary,
  // such as the shape code and the vertex count. The match test in the body skips those without
  // ending the walk.
  for (pugi::xml_node node = vertex.FirstIn(boundary); node; node = node.next_sibling()) {
    if (!vertex.Matches(node)) continue;
    // x has to be taken before y: the combined list gets its x, y order from these two calls, not
    // from the order of the children inside the vertex.
    take(node, "biom:PositionHorizontalCoordinateValue", "FPFI_HPO", first_x);
    take(node, "biom:PositionVerticalCoordinateValue", "FPFI_VPO", first_y);
  }
}


// clang-format off
// Row 49 after its fixed join of four: the items present, in this order,
// each added with a separator. Lists add each of their codes.
struct LipItem {
  // Name of the value slot that receives the item. It has to be one of the names in kType10Texts.
  std::string_view text;
  // Element looked for below the lip print element. For a list this is the wrapper around the
  // codes, not a code itself.
  std::string_view path;
  // Name of the code element inside the wrapper. Besides choosing how the item is read, a name
  // here also causes the item's text to be cleared before reading.
  std::string_view list_item;  // "" a single element
};
// The order of this table is the order of the items in row 49. Since absent items leave no gap, an
// item's position after the first four depends on which others are present: with just CID_LCLD and
// CID_LPMC in the document, they become items five and six. CID_LPCT and CID_LPCT_2 are separate
// slots fed from different elements.
constexpr LipItem kLipItems[] = {
  {"CID_ULCL",   "biom:UpperLipCharacterizationCodeList", "biom:LipCharacterizationCode"},
  {"CID_LLCL",   "biom:LowerLipCharacterizationCodeList", "biom:LipCharacterizationCode"},
  {"CID_LCLD",   "biom:LipContactLineDescriptorCode", ""},
  {"CID_LPCT",   "biom:LipPrintCharacterizationText", ""},
  {"CID_LPPL",   "biom:LipPrintPathologiesPeculiaritiesCodeList", "biom:LipPrintPathologiesPeculiaritiesCode"},
  {"CID_LPPT",   "biom:LipPrintPathologiesPeculiaritiesText", ""},
  {"CID_LPSL",   "biom:LipPrintSurfaceCodeList", "biom:LipPrintSurfaceCode"},
  {"CID_LPST",   "biom:LipPrintSurfaceText", ""},
  {"CID_LPMC",   "biom:LipPrintMediumCode", ""},
  {"CID_LPMT",   "biom:LipPrintMediumText", ""},
  {"CID_FHDT",   "biom:PersonFacialHairText", ""},
  {"CID_LPDT",   "biom:LipPrintDescriptiveText", ""},
  {"CID_LPCT_2", "biom:LipPrintComparisonDescriptiveText", ""},
};
// The four sizes are kept apart from kLipItems because they hold fixed places at the front of the
// row. Their names are repeated in the join string of ReadLipPrint, so a change here needs the
// same change there. None of them is a list.
constexpr LipItem kLipSizes[] = {
  {"CID_LPW", "biom:LipPrintWidth", ""},
  {"CID_LPH", "biom:LipPrintHeight", ""},
  {"CID_PHW", "biom:PhiltrumWidth", ""},
  {"CID_PHH", "biom:PhiltrumHeight", ""},
};
// clang-format on

// Row 49, only when biom:CheiloscopicImageInformation is present.
void ReadLipPrint(XmlReadContext& context) {
  if (!context.container) return;
  pugi::xml_node lip = dom::FirstOrSubstitute(context.container, "biom:CheiloscopicImageInformation");
  // Leaving here skips the SetValue at the end, so a record without lip print data gets no row 49
  // from this step, not even one of empty parts.
  if (!lip) return;
  std::string value;
  // A size that is not found leaves its text untouched. The join that follows names all four texts
  // regardless, so the places of the sizes do not shift.
  for (const LipItem& item : kLipSizes)
    if (context.Lookup(lip, item.path, value)) context.TextOf(item.text) = value;
  // The row starts with these four parts, which is why the code below can put a separator before
  // whatever it adds without tracking a first item, unlike the vertex reader above.
  std::string row = context.JoinTexts("CID_LPW CID_LPH CID_PHW CID_PHH");
  // A list's text (its last code) starts empty at every read, so a list
  // emptied by an edit shows empty.
  for (const LipItem& item : kLipItems)
    if (!item.list_item.empty()) context.TextOf(item.text).clear();
  // Appends to the row but overwrites the item's own text. For an upper lip list with codes A and
  // B, the row gains both A and B as separate items, while CID_ULCL is left holding B.
  auto add = [&](std::string_view text, pugi::xml_node element) {
    std::string item_value = dom::TextContent(element);
    row += context.separator;
    row += item_value;
    // The move comes last because the row has to copy the value first; swapping the two would
    // append a moved-from string.
    context.TextOf(text) = std::move(item_value);
  };
  for (const LipItem& item : kLipItems) {
    pugi::xml_node element = dom::FirstOrSubstitute(lip, item.path);
    // Absence is judged by the element, not by its text: an element that is present but empty
    // still adds a separator and an empty item.
    if (!element) continue;
    if (item.list_item.empty()) {
      add(item.text, element);
      continue;
    }
    // Unlike the vertex name, this one changes from item to item, so it is built inside the loop.
    const dom::NameOrSubstitutes list_item(item.list_item);
    // A wrapper that holds no matching code adds nothing to the row, and the item's text stays
    // empty from the clearing above.
    for (pugi::xml_node code = list_item.FirstIn(element); code; code = code.next_sibling())
      if (list_item.Matches(code)) add(item.text, code);
  }
  // The row is written directly here, since its length varies with the document and a join of
  // named texts could not express the repeated codes. The string is moved, so it must not be used
  // afterwards.
  context.table.SetValue(49, std::move(row));
}

// The groups below the image container.
constexpr XmlPlace kBoundingSquare{XmlBase::kContainer, "biom:FaceImageBoundingSquare"};
// Supplies the shape code and vertex count of row 15. The vertices come from
// ReadFaceBoundaryVertices, which must run before the row is joined at the end of the table.
constexpr XmlPlace kFaceBoundary{XmlBase::kContainer, "biom:FaceImageBoundary"};
// Source of the three parts of row 18, which is joined among the last steps of the table, outside
// the container.
constexpr XmlPlace kDistortion{XmlBase::kContainer, "biom:ImageDistortion"};
// Feeds PAS_PAC and PAS_VSD. Their join into row 23 is placed in the container and not in this
// group, so it has to follow both reads.
constexpr XmlPlace kAcquisitionSource{XmlBase::kContainer, "biom:FaceImageAcquisitionSource"};
// Feeds row 25: three angles first, then their three uncertainties in the same yaw, pitch, roll
// order. The join repeats that order by name, so reordering the reads alone would not change the
// row.
constexpr XmlPlace kPoseAngle{XmlBase::kContainer, "biom:FaceImage3DPoseAngle"};
// Height and then width make up row 41, joined in the container once both have been read.
constexpr XmlPlace kFeatureSize{XmlBase::kContainer, "biom:PhysicalFeatureSize"};
// Serves two rows. Row 42 joins the four description texts, and row 43 gathers colours in COL:
// JoinFirst puts in the primary colour and the run then appends the secondary ones, so those two
// steps cannot be swapped.
constexpr XmlPlace kFeatureDescription{XmlBase::kContainer, "biom:PhysicalFeatureDescriptionDetail"};
// Source of the three texts joined into row 50. That join also sits in the container and not in
// this group.
constexpr XmlPlace kDentalVisualImage{XmlBase::kContainer, "biom:DentalVisualImageDataInformation"};
// Row 48 is built here by a JoinFirst and a JoinNext that share $1, instead of by separate reads
// followed by one Join.
constexpr XmlPlace kPatternedInjury{XmlBase::kContainer, "biom:PatternedInjuryDetail"};
// Unit, make and model of the scale are read from here and joined, in that order, into row 51.
constexpr XmlPlace kRulerScale{XmlBase::kContainer, "biom:RulerScalePresenceInformation"};
// clang-format off
constexpr XmlStep kType10Steps[] = {
  Default("HLL", "0"),
  Default("VLL", "0"),
  Text(0, "RCC", "biom:RecordCategoryCode"),
  Text(0, "IDC", "biom:ImageReferenceIdentification/nc:IdentificationID"),

  // Below the image container.
  At(kInContainer, Text(0, "IMT",  "biom:ImageCategoryCode")),
  At(kInContainer, Text(6, "HLL",  "biom:ImageHorizontalLineLengthPixelQuantity")),
  At(kInContainer, Text(7, "VLL",  "biom:ImageVerticalLineLengthPixelQuantity")),
  At(kInContainer, Text(0, "SLC",  "biom:ImageScaleUnitsCode")),
  At(kInContainer, Text(0, "THPS", "biom:ImageHorizontalPixelDensityValue")),
  At(kInContainer, Text(0, "TVPS", "biom:ImageVerticalPixelDensityValue")),
  At(kInContainer, Text(0, "CGA",  "biom:ImageCompressionAlgorithmText")),
  At(kInContainer, Text(0, "CSP",  "biom:ImageColorSpaceCode")),
  At(kInContainer, Text(0, "SAP",  "biom:FaceImageAcquisitionProfileCode")),
  At(kBoundingSquare, Text(0, "FIP_LHC", "biom:SegmentLeftHorizontalCoordinateValue")),
  At(kBoundingSquare, Text(0, "FIP_RHC", "biom:SegmentRightHorizontalCoordinateValue")),
  At(kBoundingSquare, Text(0, "FIP_TVC", "biom:SegmentTopVerticalCoordinateValue")),
  At(kBoundingSquare, Text(0, "FIP_BVC", "biom:SegmentBottomVerticalCoordinateValue")),
  At(kBoundingSquare, Text(0, "FIP_BBC", "biom:FaceImageBoundingCategoryCode")),
  At(kFaceBoundary, Text(0, "FPFI_BYC", "biom:FaceImageBoundaryShapeCode")),
  At(kFaceBoundary, Text(0, "FPFI_NOP", "biom:PositionPolygonVertexQuantity")),
  Custom(ReadFaceBoundaryVertices),
  At(kDistortion, Text(0, "DIST_IDK", "biom:ImageDistortionCategoryCode")),
  At(kDistortion, Text(0, "DIST_IDM", "biom:ImageDistortionMeasurementCode")),
  At(kDistortion, Text(0, "DIST_DSC", "biom:ImageDistortionSeverityCode")),
  // Sibling runs of the container's own children, each appended into one
  // text and its row; the description texts replace the codes when any exist.
  At(kInContainer, RunAppend(19, "LAF", "", "biom:FaceImageLightingArtifactsCode")),
  At(kInContainer, RunAppend(26, "SXS", "", "biom:FaceImageDescriptionCode")),
  At(kInContainer, RunAppend(26, "SXS", "", "biom:FaceImageDescriptionText")),
  At(kInContainer, RunAppend(28, "SHC", "", "biom:FaceImageHairColorAttributeCode")),
  At(kInContainer, RunAppend(40, "SMT", "", "biom:PhysicalFeatureNCICCode")),
  At(kInContainer, RunAppend(44, "ITX", "", "biom:ImageTransformationCode")),
  At(kInContainer, Text(20, "POS", "biom:FaceImageSubjectPoseCode")),
  At(kInContainer, Text(21, "POA", "biom:FaceImagePoseOffsetAngleMeasure")),
  At(kInContainer, Text(22, "PXS", "biom:ImageReferenceIdentification/nc:IdentificationID")),
  At(kAcquisitionSource, Text(0, "PAS_PAC", "biom:CaptureSourceCode")),
  At(kAcquisitionSource, Text(0, "PAS_VSD", "biom:CaptureSourceDescriptionText")),
  At(kInContainer, Join(23, "", "PAS_PAC PAS_VSD")),
  At(kImageQuality, Text(0, "SQS_QVU", "biom:QualityValue")),
  At(kImageQuality, Text(0, "SQS_QAV", "biom:QualityAlgorithmVendorIdentification/nc:IdentificationID")),
  At(kImageQuality, Text(0, "SQS_QAP", "biom:QualityAlgorithmProductIdentification/nc:IdentificationID")),
  At(kInContainer, Join(24, "", "SQS_QVU SQS_QAV SQS_QAP")),
  At(kPoseAngle, Text(0, "SPA_YAW",  "biom:PoseYawAngleMeasure")),
  At(kPoseAngle, Text(0, "SPA_PIT",  "biom:PosePitchAngleMeasure")),
  At(kPoseAngle, Text(0, "SPA_ROL",  "biom:PoseRollAngleMeasure")),
  At(kPoseAngle, Text(0, "SPA_YAWU", "biom:PoseYawUncertaintyValue")),
  At(kPoseAngle, Text(0, "SPA_PITU", "biom:PosePitchUncertaintyValue")),
  At(kPoseAngle, Text(0, "SPA_ROLU", "biom:PoseRollUncertaintyValue")),
  At(kInContainer, Join(25, "", "SPA_YAW SPA_PIT SPA_ROL SPA_YAWU SPA_PITU SPA_ROLU")),
  At(kInContainer, Text(27, "SEC", "biom:FaceImageEyeColorAttributeCode")),
  At(kInContainer, Text(30, "DMM", "biom:CaptureDeviceMonitoringModeCode")),
  At(kInContainer, Text(31, "TMC", "biom:FaceImageFeaturePointTierCode")),
  At(kInContainer, Text(34, "ICDR", "biom:ImageCaptureDateEstimateRange")),
  At(kInContainer, Text(38, "COM", "biom:ImageCommentText")),
  // Earlier documents hold the reference as the element's own text; the
  // schemas' identification, read next, wins.
  At(kInContainer, Text(39, "T10", "biom:PhysicalFeatureReferenceIdentification")),
  At(kInContainer, Text(39, "T10", "biom:PhysicalFeatureReferenceIdentification/nc:IdentificationID")),
  // Feature points and contours, item by item, in the order of the
  // traditional subfields; a contour's vertices as lists.
  At(kInContainer, Text(29, "FFP_FPT", "biom:FaceImageFeaturePoint/biom:FeaturePointCategory")),
  At(kInContainer, Text(29, "FFP_FPC", "biom:FaceImageFeaturePoint/biom:FeaturePointIdentification/nc:IdentificationID")),
  At(kInContainer, Text(29, "FFP_HCX", "biom:FaceImageFeaturePoint/biom:FeaturePointHorizontalCoordinateValue")),
  At(kInContainer, Text(29, "FFP_HCY", "biom:FaceImageFeaturePoint/biom:FeaturePointVerticalCoordinateValue")),
  At(kInContainer, When("biom:FaceImageFeaturePoint", Join(29, "", "FFP_FPT FFP_FPC FFP_HCX FFP_HCY"))),
  At(kInContainer, Text(32, "3DF_FPT", "biom:FaceImage3DFeaturePoint/biom:FeaturePointCategory")),
  At(kInContainer, Text(32, "3DF_FPC", "biom:FaceImage3DFeaturePoint/biom:FeaturePointIdentification/nc:IdentificationID")),
  At(kInContainer, Text(32, "3DF_HCX", "biom:FaceImage3DFeaturePoint/biom:FeaturePointHorizontalCoordinateValue")),
  At(kInContainer, Text(32, "3DF_HCY", "biom:FaceImage3DFeaturePoint/biom:FeaturePointVerticalCoordinateValue")),
  At(kInContainer, Text(32, "3DF_HCZ", "biom:FaceImage3DFeaturePoint/biom:FeaturePointZCoordinateValue")),
  At(kInContainer, When("biom:FaceImage3DFeaturePoint", Join(32, "", "3DF_FPT 3DF_FPC 3DF_HCX 3DF_HCY 3DF_HCZ"))),
  At(kInContainer, Text(33, "FEC_FCC", "biom:FaceImageContour/biom:FaceImageContourCategoryCode")),
  At(kInContainer, Text(33, "FEC_NOP", "biom:FaceImageContour/biom:PositionPolygonVertexQuantity")),
  At(kInContainer, Text(33, "FEC_HPO", "biom:FaceImageContour/biom:PositionPolygonVertex/biom:PositionHorizontalCoordinateValue")),
  At(kInContainer, Text(33, "FEC_VPO", "biom:FaceImageContour/biom:PositionPolygonVertex/biom:PositionVerticalCoordinateValue")),
  At(kInContainer, When("biom:FaceImageContour", Join(33, "", "FEC_FCC FEC_NOP FEC_HPO FEC_VPO"))),
  // Occlusions, item by item: each one's parts, its vertices as lists.
  At(kInContainer, Text(45, "OCC_OCY", "biom:FaceImageOcclusion/biom:FaceImageOcclusionOpacityCode")),
  At(kInContainer, Text(45, "OCC_OCT", "biom:FaceImageOcclusion/biom:FaceImageOcclusionCategoryCode")),
  At(kInContainer, Text(45, "OCC_NOP", "biom:FaceImageOcclusion/biom:PositionPolygonVertexQuantity")),
  At(kInContainer, Text(45, "OCC_HPO", "biom:FaceImageOcclusion/biom:PositionPolygonVertex/biom:PositionHorizontalCoordinateValue")),
  At(kInContainer, Text(45, "OCC_VPO", "biom:FaceImageOcclusion/biom:PositionPolygonVertex/biom:PositionVerticalCoordinateValue")),
  At(kInContainer, When("biom:FaceImageOcclusion", Join(45, "", "OCC_OCY OCC_OCT OCC_NOP OCC_HPO OCC_VPO"))),
  At(kFeatureSize, Text(0, "SMS_HGT", "biom:PhysicalFeatureHeightMeasure")),
  At(kFeatureSize, Text(0, "SMS_WID", "biom:PhysicalFeatureWidthMeasure")),
  At(kInContainer, Join(41, "", "SMS_HGT SMS_WID")),
  At(kFeatureDescription, Text(0, "SMD_SMI", "biom:PhysicalFeatureCategoryCode")),
  At(kFeatureDescription, Text(0, "SMD_TAC", "biom:PhysicalFeatureClassCode")),
  At(kFeatureDescription, Text(0, "SMD_TSC", "biom:PhysicalFeatureSubClassCode")),
  At(kFeatureDescription, Text(0, "SMD_TDS", "biom:PhysicalFeatureDescriptionText")),
  At(kFeatureDescription, Join(42, "", "SMD_SMI SMD_TAC SMD_TSC SMD_TDS")),
  // Colours: an append join of the primary and every secondary colour.
  At(kFeatureDescription, JoinFirst(43, "", "COL", "biom:PhysicalFeatureColorDetail/biom:PhysicalFeaturePrimaryColorCode")),
  At(kFeatureDescription, RunAppend(43, "COL", "biom:PhysicalFeatureColorDetail", "biom:PhysicalFeatureSecondaryColorCode", kAppendAll)),
  Custom(ReadLipPrint),
  At(kDentalVisualImage, Text(0, "VID_VIVC", "biom:DentalVisualImageCode")),
  At(kDentalVisualImage, Text(0, "VID_VIDT", "biom:DentalVisualImageDescriptiveText")),
  At(kDentalVisualImage, Text(0, "VID_VICD", "biom:DentalVisualImageComparisonDescriptiveText")),
  At(kInContainer, Join(50, "", "VID_VIVC VID_VIDT VID_VICD")),
  At(kInContainer, Fields(kSubFields)),
  At(kInContainer, Join(46, "", kSubParts)),
  At(kPatternedInjury, JoinFirst(48, "PID_PARC", kInjuryRow, "biom:PatternedInjuryADAReferenceCodeList/biom:PatternedInjuryADAReferenceCodeText")),
  At(kPatternedInjury, JoinNext(48,  "PID_PADT", kInjuryRow, "biom:PatternedInjuryDescriptiveText")),
  At(kRulerScale, Text(0, "RSP_RSU", "biom:RulerScaleUnitCode")),
  At(kRulerScale, Text(0, "RSP_RSM", "biom:RulerScaleMakeText")),
  At(kRulerScale, Text(0, "RSP_RSO", "biom:RulerScaleModelText")),
  At(kInContainer, Join(51, "", "RSP_RSU RSP_RSM RSP_RSO")),
  Steps(kCaptureDeviceSteps),
  At(kImageCaptureDetail, Fields(kCaptureOrganizationFields)),
  At(kImageCaptureDetail, Text(5, "PHD", "biom:CaptureDate/nc:Date")),
  At(kImageCaptureDetail, Fields(kGeoFields)),
  At(kInContainer, Join(998, "", kGeoParts)),

  // Below the record element.
  Custom(UserDefinedRowsFrom200),
  Fields(kAnnFields),
  Join(902, "", kAnnParts),
  Text(992, "T2C", "biom:Type2CrossReferenceIdentification"),
  Text(994, "EFR", "biom:SourceExternalFileReferenceText"),
  At(kInContainer, Text(994, "EFR", "biom:SourceExternalFileReferenceText")),  // where the schemas put it
  Fields(kAscFields),
  Join(995, "", kAscParts),
  Text(996, "HAS", "biom:ImageHashValue"),
  Fields(kSorFields),
  Join(997, "", kSorParts),

  // Rows written from their texts at every read, with or without the container.
  Copy(1,  "RCC"),
  Copy(2,  "IDC"),
  Copy(3,  "IMT"),
  Copy(8,  "SLC"),
  Copy(9,  "THPS"),
  Copy(10, "TVPS"),
  Copy(11, "CGA"),
  Copy(12, "CSP"),
  Copy(13, "SAP"),
  Join(14, "", "FIP_LHC FIP_RHC FIP_TVC FIP_BVC FIP_BBC"),
  Join(15, "", "FPFI_BYC FPFI_NOP $0"),
  Join(18, "", "DIST_IDK DIST_IDM DIST_DSC"),
};

// The fields a record holds many of, each item one element.
constexpr XmlRepeatedItem kType10RepeatedItems[] = {
  {29, "biom:FaceImageFeaturePoint"},
  {32, "biom:FaceImage3DFeaturePoint"},
  {33, "biom:FaceImageContour", "biom:PositionPolygonVertex"},
  {45, "biom:FaceImageOcclusion", "biom:PositionPolygonVertex"},
};
// clang-format on

}  // namespace

// Hands out the one description of how this record type is read.
// "biom:FaceImage|biom:PhysicalFeatureImage" names the two possible image containers, the face
// image first. The step table runs in order, which matters where a later step replaces an earlier
// text: rows 39 and 994 are both read from two places.
const XmlRecordSpec& Type10XmlSpec() {
  // A function-local static is built on the first call and reused later, and the language makes
  // that first construction thread-safe.
  static const XmlRecordSpec spec = MakeTaggedXmlSpec<10>("biom:FaceImage|biom:PhysicalFeatureImage", kType10Steps,
                                                          &SlotInNames<kType10Texts>, kType10RepeatedItems);
  return spec;
}

// Reads one record element by running the step table over it. A null node returns before the
// specification is even built.
void ParseXmlType10Record(pugi::xml_node record_element) {
  if (!record_element) return;
  ReadXmlRecord(Type10XmlSpec(), record_element);
}

}  // namespace nist
