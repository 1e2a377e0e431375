// The Type-10 facial and SMT image record of the XML encoding: the image
// container is biom:FaceImage or else biom:PhysicalFeatureImage; most rows
// come from it, many of them as sibling runs or joins.
#include "record_layer/store.h"
#include "record_layer/xml/xml_dom.h"
#include "record_layer/xml/xml_reader.h"
#include "record_layer/xml/shared_pieces.h"

namespace nist {

namespace {

// clang-format off
// Value slots; HLL .. CGA sit at the header slots the image decoders read.
// The subfields this reader does not fill (FFP_, 3DF_, FEC_, COL_TC, OCC_,
// CID_LPAT) still have their slots for the field editing dialog.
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
  NIST_XML_SUB_NAMES,
  "PID_PARC", "PID_PADT",
  "RSP_RSU", "RSP_RSM", "RSP_RSO",
  NIST_XML_ANN_NAMES, NIST_XML_MMS_NAMES, NIST_XML_ASC_NAMES, NIST_XML_SOR_NAMES, NIST_XML_GEO_NAMES,
};
// clang-format on

constexpr std::string_view kVertexList = "$0";
// Row 48 is gathered under this name, the ADA reference code first and the descriptive text after
// it. The name is not among kType10Texts, and steps of their own fill PID_PARC and PID_PADT, so
// the gathered row stays apart from the single values.
constexpr std::string_view kInjuryRow = "$1";

// Row 15's vertex list: every coordinate present, in document order (x, y
// of each vertex); FPFI_HPO and FPFI_VPO end with the last vertex's.
void ReadFaceBoundaryVertices(XmlReadContext& context) {
  // Without a container or a boundary the texts are left as they are. Row 15 is still joined at
  // the end of the step table, from whatever FPFI_BYC, FPFI_NOP and the list then hold.
  if (!context.container) return;
  pugi::xml_node boundary = dom::FirstChild(context.container, "biom:FaceImageBoundary");
  if (!boundary) return;
  // The list is appended to and not cleared here, so it has to be empty when this step runs. The
  // reference is held across the later TextOf calls in take, which therefore must not move the
  // stored strings.
  std::string& list = context.TextOf(kVertexList);
  // A flag rather than a test for an empty list: when the first coordinate is present but blank,
  // the second still gets its separator, so "" and "5" give a separator and then 5, not 5 alone.
  bool first = true;
  auto take = [&](pugi::xml_node vertex, std::string_view child, std::string_view text) {
    pugi::xml_node element = dom::FirstChild(vertex, child);
    // A missing coordinate adds neither a value nor a separator, so the later ones move up.
    // Vertices (10,20), (30,none) and (50,60) give the five items 10, 20, 30, 50, 60, and a reader
    // of the list cannot pair them by position.
    if (!element) return;
    std::string value = dom::TextContent(element);
    if (!first) list += context.separator;
    first = false;
    list += value;
    // The move comes last because the list has to copy the value first. Each vertex overwrites the
    // text, which is how the last one present remains.
    context.TextOf(text) = std::move(value);
  };
  constexpr std::string_view kVertex = "biom:PositionPolygonVertex";
  // next_sibling() steps to the next node of whatever name, so the name is tested again inside the
  // loop; without that test a vertex's other siblings would be searched for coordinates too.
  for (pugi::xml_node node = dom::FirstChild(boundary, kVertex); node; node = node.next_sibling()) {
    if (!dom::HasName(node, kVertex)) continue;
    // Horizontal is taken before vertical whatever order the two elements have inside the vertex,
    // so the list keeps x before y.
    take(node, "biom:PositionHorizontalCoordinateValue", "FPFI_HPO");
    take(node, "biom:PositionVerticalCoordinateValue", "FPFI_VPO");
  }
}

// clang-format off
// Sibling runs of the container's own children, each appended into one text
// and its row; the description texts replace the codes when any exist.
struct ContainerRun {
  // Row and text belong together: entries that share a row, as the two of row 26 do, name the same
  // text, so the second run works on what the first one left.
  int row;
  std::string_view text;
  std::string_view item;
};
// Order matters for row 26: the codes come before the description texts, since it is the later run
// that has to find the codes already gathered in SXS.
constexpr ContainerRun kContainerRuns[] = {
  {19, "LAF", "biom:FaceImageLightingArtifactsCode"},
  {26, "SXS", "biom:FaceImageDescriptionCode"},
  {26, "SXS", "biom:FaceImageDescriptionText"},
  {28, "SHC", "biom:FaceImageHairColorAttributeCode"},
  {29, "FFP", "biom:FaceImageFeaturePoint"},
  {32, "3DF", "biom:FaceImage3DFeaturePoint"},
  {33, "FEC", "biom:FaceImageContour"},
  {40, "SMT", "biom:PhysicalFeatureNCICCode"},
  {44, "ITX", "biom:ImageTransformationCode"},
  {45, "OCC", "biom:FaceImageOcclusion"},
};
// clang-format on

void ReadContainerRuns(XmlReadContext& context) {
  // All texts are cleared in a pass of their own. Clearing inside the reading loop would empty SXS
  // again between its two runs, and clearing after the container check would leave old values in a
  // record that has no container.
  for (const ContainerRun& run : kContainerRuns) context.TextOf(run.text).clear();
  if (!context.container) return;
  // The runs go in table order, each receiving its text by reference together with the row number,
  // so AppendChildRun can work on both.
  for (const ContainerRun& run : kContainerRuns)
    AppendChildRun(context, context.container, run.item, run.row, context.TextOf(run.text));
}

// clang-format off
// Row 49 after its fixed join of four: the items present, in this order,
// each added with a separator. Lists add each of their codes.
struct LipItem {
  // For the items of kLipItems the path is a direct child of the lip element, found with
  // FirstChild; for kLipSizes it goes through Lookup. The text receives the value in both cases.
  std::string_view text;
  std::string_view path;
  std::string_view list_item;  // "" a single element
};
// The order here is the order of the items in row 49. An absent item leaves no empty place, so an
// item's position after the four sizes depends on which ones before it are present.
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
// These four are read into their texts and then joined by name, apart from the list above. Their
// list_item stays empty because the loop over this table uses only the text and the path. A size
// added here must also be added to the JoinTexts call.
constexpr LipItem kLipSizes[] = {
  {"CID_LPW", "biom:LipPrintWidth", ""},
  {"CID_LPH", "biom:LipPrintHeight", ""},
  {"CID_PHW", "biom:PhiltrumWidth", ""},
  {"CID_PHH", "biom:PhiltrumHeight", ""},
};
// clang-format on

// Row 49, only when biom:CheiloscopicImageInformation is present.
void ReadLipPrint(XmlReadContext& context) {
  // Both early returns come before SetValue, so a record without the container or the lip element
  // gets no row 49 from this function.
  if (!context.container) return;
  pugi::xml_node lip = dom::FirstChild(context.container, "biom:CheiloscopicImageInformation");
  if (!lip) return;
  std::string value;
  // A text is assigned only when Lookup reports a value; otherwise it keeps what it held, and the
  // join below uses that.
  for (const LipItem& item : kLipSizes)
    if (context.Lookup(lip, item.path, value)) context.TextOf(item.text) = value;
  // The join has to follow the loop that fills the four texts. It starts the row, and everything
  // after it is appended.
  std::string row = context.JoinTexts("CID_LPW CID_LPH CID_PHW CID_PHH");
  // The separator goes in front unconditionally, since the row already begins with the sizes. An
  // element that is present but blank therefore still adds an empty item. The row takes its copy
  // before the value is moved into the text.
  auto add = [&](std::string_view text, pugi::xml_node element) {
    std::string item_value = dom::TextContent(element);
    row += context.separator;
    row += item_value;
    context.TextOf(text) = std::move(item_value);
  };
  // With codes A and B in the upper lip list, no lower lip list and a contact line code 7, the row
  // is the four sizes, then A, B, 7. CID_ULCL ends as B, because each code of a list overwrites
  // the same text while the row keeps them all.
  for (const LipItem& item : kLipItems) {
    pugi::xml_node element = dom::FirstChild(lip, item.path);
    if (!element) continue;
    // An empty list_item means the element itself carries the value; otherwise the element is only
    // a wrapper around its codes.
    if (item.list_item.empty()) {
      add(item.text, element);
      continue;
    }
    // A list element without codes adds nothing, not even a separator, unlike a blank single
    // element. The name is tested at every step because next_sibling() also stops at nodes of
    // other names.
    for (pugi::xml_node code = dom::FirstChild(element, item.list_item); code; code = code.next_sibling())
      if (dom::HasName(code, item.list_item)) add(item.text, code);
  }
  context.table.SetValue(49, std::move(row));
}

// Written without parameters so that it can both wrap a step, as C(Text(...)), and be handed by
// name to the shared step macros, as in NIST_XML_SUB_TEXTS(C). Those that read below the record
// element get AtRecord instead. The macros from here to RSP serve the step table only and are
// undefined after it.
#define C ::nist::InContainer
// Each prefix ends in a slash and relies on adjacent string literals being joined: FIP
// "biom:SegmentTopVerticalCoordinateValue" becomes one path of two steps. Dropping the slash would
// run the two names together and still compile.
#define FIP "biom:FaceImageBoundingSquare/"
// The same element is looked up by name in ReadFaceBoundaryVertices, so the two spellings have to
// agree. Row 15 joins the shape code and the vertex count from here with the list gathered there.
#define FPFI "biom:FaceImageBoundary/"
// The three texts below this element are read within the container, but row 18 is joined at the
// end of the table, outside it, so the row is written even when there is no container.
#define DIST "biom:ImageDistortion/"
// Row 23 is joined directly after its two texts are read. The steps run on shared texts, so a join
// placed before its parts would take their earlier contents.
#define PAS "biom:FaceImageAcquisitionSource/"
#define SQS "biom:ImageQuality/"
#define SPA "biom:FaceImage3DPoseAngle/"
#define SMS "biom:PhysicalFeatureSize/"
// Serves two rows: 42, whose join is wrapped in a When on this same element, and 43, whose colour
// paths go one level deeper, into the colour detail.
#define SMD "biom:PhysicalFeatureDescriptionDetail/"
#define VID "biom:DentalVisualImageDataInformation/"
// Its two paths are each read twice, once into a text of their own and once into the gathered text
// of row 48, so a changed path has to be changed in both steps.
#define PID "biom:PatternedInjuryDetail/"
#define RSP "biom:RulerScalePresenceInformation/"
// clang-format off
constexpr XmlStep kType10Steps[] = {
  Default("HLL", "0"),
  Default("VLL", "0"),
  Text(0, "RCC", "biom:RecordCategoryCode"),
  Text(0, "IDC", "biom:ImageReferenceIdentification/nc:IdentificationID"),

  // Below the image container.
  C(Text(0, "IMT",  "biom:ImageCategoryCode")),
  C(Text(0, "HLL",  "biom:ImageHorizontalLineLengthPixelQuantity")),
  C(Text(0, "VLL",  "biom:ImageVerticalLineLengthPixelQuantity")),
  C(Text(0, "SLC",  "biom:ImageScaleUnitsCode")),
  C(Text(0, "THPS", "biom:ImageHorizontalPixelDensityValue")),
  C(Text(0, "TVPS", "biom:ImageVerticalPixelDensityValue")),
  C(Text(0, "CGA",  "biom:ImageCompressionAlgorithmText")),
  C(Text(0, "CSP",  "biom:ImageColorSpaceCode")),
  C(Text(0, "SAP",  "biom:FaceImageAcquisitionProfileCode")),
  C(Text(0, "FIP_LHC", FIP "biom:SegmentLeftHorizontalCoordinateValue")),
  C(Text(0, "FIP_RHC", FIP "biom:SegmentRightHorizontalCoordinateValue")),
  C(Text(0, "FIP_TVC", FIP "biom:SegmentTopVerticalCoordinateValue")),
  C(Text(0, "FIP_BVC", FIP "biom:SegmentBottomVerticalCoordinateValue")),
  C(Text(0, "FIP_BBC", FIP "biom:FaceImageBoundingCategoryCode")),
  C(Text(0, "FPFI_BYC", FPFI "biom:FaceImageBoundaryShapeCode")),
  C(Text(0, "FPFI_NOP", FPFI "biom:PositionPolygonVertexQuantity")),
  Custom(ReadFaceBoundaryVertices),
  C(Text(0, "DIST_IDK", DIST "biom:ImageDistortionCategoryCode")),
  C(Text(0, "DIST_IDM", DIST "biom:ImageDistortionMeasurementCode")),
  C(Text(0, "DIST_DSC", DIST "biom:ImageDistortionSeverityCode")),
  Custom(ReadContainerRuns),
  C(Text(20, "POS", "biom:FaceImageSubjectPoseCode")),
  C(Text(21, "POA", "biom:FaceImagePoseOffsetAngleMeasure")),
  C(Text(22, "PXS", "biom:ImageReferenceIdentification/nc:IdentificationID")),
  C(Text(0, "PAS_PAC", PAS "biom:CaptureSourceCode")),
  C(Text(0, "PAS_VSD", PAS "biom:CaptureSourceDescriptionText")),
  C(Join(23, "", "PAS_PAC PAS_VSD")),
  C(Text(0, "SQS_QVU", SQS "biom:QualityValue")),
  C(Text(0, "SQS_QAV", SQS "biom:QualityAlgorithmVendorIdentification/nc:IdentificationID")),
  C(Text(0, "SQS_QAP", SQS "biom:QualityAlgorithmProductIdentification/nc:IdentificationID")),
  C(Join(24, "", "SQS_QVU SQS_QAV SQS_QAP")),
  C(Text(0, "SPA_YAW",  SPA "biom:PoseYawAngleMeasure")),
  C(Text(0, "SPA_PIT",  SPA "biom:PosePitchAngleMeasure")),
  C(Text(0, "SPA_ROL",  SPA "biom:PoseRollAngleMeasure")),
  C(Text(0, "SPA_YAWU", SPA "biom:PoseYawUncertaintyValue")),
  C(Text(0, "SPA_PITU", SPA "biom:PosePitchUncertaintyValue")),
  C(Text(0, "SPA_ROLU", SPA "biom:PoseRollUncertaintyValue")),
  C(Join(25, "", "SPA_YAW SPA_PIT SPA_ROL SPA_YAWU SPA_PITU SPA_ROLU")),
  C(Text(27, "SEC", "biom:FaceImageEyeColorAttributeCode")),
  C(Text(30, "DMM", "biom:CaptureDeviceMonitoringModeCode")),
  C(Text(31, "TMC", "biom:FaceImageFeaturePointTierCode")),
  C(Text(34, "ICDR", "biom:ImageCaptureDateEstimateRange")),
  C(Text(38, "COM", "biom:ImageCommentText")),
  C(Text(39, "T10", "biom:PhysicalFeatureReferenceIdentification")),
  C(Text(0, "SMS_HGT", SMS "biom:PhysicalFeatureHeightMeasure")),
  C(Text(0, "SMS_WID", SMS "biom:PhysicalFeatureWidthMeasure")),
  C(Join(41, "", "SMS_HGT SMS_WID")),
  C(Text(0, "SMD_SMI", SMD "biom:PhysicalFeatureCategoryCode")),
  C(Text(0, "SMD_TAC", SMD "biom:PhysicalFeatureClassCode")),
  C(Text(0, "SMD_TSC", SMD "biom:PhysicalFeatureSubClassCode")),
  C(Text(0, "SMD_TDS", SMD "biom:PhysicalFeatureDescriptionText")),
  C(When("biom:PhysicalFeatureDescriptionDetail", Join(42, "", "SMD_SMI SMD_TAC SMD_TSC SMD_TDS"))),
  // Colours: an append join of the primary and every secondary colour.
  C(AppendFirst(43, "COL", SMD "biom:PhysicalFeatureColorDetail/biom:PhysicalFeaturePrimaryColorCode")),
  C(RunAppend(43, "COL", SMD "biom:PhysicalFeatureColorDetail", "biom:PhysicalFeatureSecondaryColorCode", kAppendAll)),
  Custom(ReadLipPrint),
  C(Text(0, "VID_VIVC", VID "biom:DentalVisualImageCode")),
  C(Text(0, "VID_VIDT", VID "biom:DentalVisualImageDescriptiveText")),
  C(Text(0, "VID_VICD", VID "biom:DentalVisualImageComparisonDescriptiveText")),
  C(Join(50, "", "VID_VIVC VID_VIDT VID_VICD")),
  NIST_XML_SUB_TEXTS(C),
  C(Join(46, "", kSubParts)),
  C(Text(0, "PID_PARC", PID "biom:PatternedInjuryADAReferenceCodeList/biom:PatternedInjuryADAReferenceCodeText")),
  C(AppendFirst(48, kInjuryRow, PID "biom:PatternedInjuryADAReferenceCodeList/biom:PatternedInjuryADAReferenceCodeText")),
  C(Text(0, "PID_PADT", PID "biom:PatternedInjuryDescriptiveText")),
  C(Append(48, kInjuryRow, PID "biom:PatternedInjuryDescriptiveText")),
  C(Text(0, "RSP_RSU", RSP "biom:RulerScaleUnitCode")),
  C(Text(0, "RSP_RSM", RSP "biom:RulerScaleMakeText")),
  C(Text(0, "RSP_RSO", RSP "biom:RulerScaleModelText")),
  C(Join(51, "", "RSP_RSU RSP_RSM RSP_RSO")),
  NIST_XML_CAPTURE_DEVICE_TEXTS(C),
  NIST_XML_CAPTURE_ORG_TEXTS(C, "PHD"),
  NIST_XML_GEO_TEXTS(C, NIST_XML_CAPTURE_),
  C(Join(998, "", kGeoParts)),

  // Below the record element.
  Custom(UserDefinedRowsFrom200),
  NIST_XML_ANN_TEXTS(AtRecord),
  Join(902, "", kAnnParts),
  Text(992, "T2C", "biom:Type2CrossReferenceIdentification"),
  Text(994, "",    "biom:SourceExternalFileReferenceText"),
  NIST_XML_ASC_TEXTS(AtRecord),
  Join(995, "", kAscParts),
  Text(996, "HAS", "biom:ImageHashValue"),
  NIST_XML_SOR_TEXTS(AtRecord),
  Join(997, "", kSorParts),

  // Rows written from their texts at every read, with or without the container.
  Copy(1,  "RCC"),
  Copy(2,  "IDC"),
  Copy(3,  "IMT"),
  Copy(6,  "HLL"),
  Copy(7,  "VLL"),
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
// clang-format on
#undef C
#undef FIP
#undef FPFI
#undef DIST
#undef PAS
#undef SQS
#undef SPA
#undef SMS
#undef SMD
#undef VID
#undef PID
#undef RSP

}  // namespace

const XmlRecordSpec& Type10XmlSpec() {
  // A function-local static: the table is built at the first call, once even if threads call
  // together, and the returned reference stays valid until the program ends. SlotInNames is bound
  // to kType10Texts, so the names used by the steps are resolved against that list.
  static const XmlRecordSpec spec =
      MakeTaggedXmlSpec<10>("biom:FaceImage|biom:PhysicalFeatureImage", kType10Steps, &SlotInNames<kType10Texts>);
  return spec;
}

void ParseXmlType10Record(pugi::xml_node record_element) {
  // A null element returns before anything is read, so nothing is changed for it.
  if (!record_element) return;
  ReadXmlRecord(Type10XmlSpec(), record_element);
}

}  // namespace nist
