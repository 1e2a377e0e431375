// Type-9 of the XML encoding: the legacy minutiae fields, INCITS 378, the
// other feature sets, the Extended Feature Set and fields 9.901 to 9.904.
// Every row is the fixed join of its texts; a feature the record holds many
// of is read item by item, else the first element of each name is read; no
// value is converted. The minutiae also fill the record's minutiae table. A Type-9 record has no image of
// its own: the decoders give it the picture of the image record of its IDC.
#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "record_layer/catalogues/fixed_layout_catalogues.h"
#include "record_layer/catalogues/subfield_tables.h"
#include "record_layer/record.h"
#include "record_layer/store.h"
#include "record_layer/xml/reading/step_interpreter.h"
#include "record_layer/xml/schema/substitution_groups.h"
#include "record_layer/xml/dom/xml_dom.h"
#include "record_layer/xml/reading/xml_reader.h"
#include "record_layer/xml/reading/reader_specs.h"

namespace nist {

namespace {

// clang-format off
// The Type-9 texts in slot order, from field 3: per field its code, or for a
// field of several elements an unnamed whole-field slot (the traditional
// reader's) followed by its subfields. RCI_FI1 and RCI_FI2 are dialog
// fillers that no element feeds.
constexpr std::string_view kType9Texts[] = {
  "IMP", "FMT", "", "OFR_001", "OFR_002", "OFR_003", "FGP", "", "FPC_001", "FPC_002", "FPC_003", "",
  "CRP_MXC", "CRP_MYC", "", "DLT_MXC", "DLT_MYC", "MIN", "RDG", "", "MRC_001", "MRC_002X", "MRC_002Y",
  "MRC_002T", "MRC_003", "MRC_004", "MRC_005", "MRC_006", "", "CBI_CFO", "CBI_CFT", "CBI_CPI", "", "CEI_AFS",
  "CEI_CID", "HLL", "VLL", "SLC", "THPS", "TVPS", "FVW", "M1_FGP", "", "FQD_QVU", "FQD_QAV", "FQD_QAP",
  "NOM", "", "FMD_MAN", "FMD_MXC", "FMD_MYC", "FMD_MAV", "FMD_M1M", "FMD_QOM", "", "RCI_REM", "RCI_FI1",
  "RCI_FI2", "RCI_CMI", "RCI_NMN", "RCI_NRC", "", "CIN_XCC", "CIN_YCC", "CIN_ANGC", "", "DIN_XCD", "DIN_YCD",
  "DIN_ANG1", "", "ADA_ANG2", "ADA_ANG3", "OOD", "", "PAG_PAN", "PAG_PAV", "", "SOD_OFN", "SOD_OFV", "DTX",
  "", "ROI_EWI", "ROI_EHI", "ROI_EHO", "ROI_EVO", "ROI_ROP", "", "ORT_EOD", "ORT_EUC", "", "FPP_FGP",
  "FPP_FSM", "FPP_OCF", "FPP_SGP", "FSP", "", "PAT_GCF", "PAT_SUB", "PAT_WDR", "RQM", "", "RQF_GSZ",
  "RQF_RDF", "RFM", "", "RFF_SFQ", "RFF_RDF", "RWM", "", "RWF_FWS", "RWF_FDF", "TRV", "PLR", "", "FQM_QVU",
  "FQM_QAV", "FQM_QAP", "", "PGS_TGS", "PGS_CGS", "", "COR_CXC", "COR_CYC", "COR_CDI", "COR_RPU", "COR_DUY",
  "", "DEL_DXC", "DEL_DYC", "DEL_DUP", "DEL_DLF", "DEL_DRT", "DEL_DTP", "DEL_RPU", "DEL_DUU", "DEL_DUL",
  "DEL_DUR", "", "CDR_CIX", "CDR_DIX", "CDR_MNRC", "CDR_MXRC", "", "CPR_CPM", "CPR_PXC", "CPR_PYC",
  "CPR_CRU", "", "DIS_DIT", "DIS_DFP", "DIS_DFC", "NCOR", "NDEL", "NDIS", "", "MIN_MXC", "MIN_MYC",
  "MIN_MTD", "MIN_MTY", "MIN_MRU", "MIN_MDU", "MRA", "", "MRC_MIA", "MRC_MIB", "MRC_MIR", "MRC_MRN",
  "MRC_MRS", "NMIN", "", "RCC_ACX", "RCC_ACY", "RCC_BCX", "RCC_BCY", "RCC_MORC", "RCC_MCV", "", "DOT_DOX",
  "DOT_DOY", "DOT_DOL", "", "INR_X1C", "INR_Y1C", "INR_X2C", "INR_Y2C", "", "CLD_X1D", "CLD_Y1D", "CLD_X2D",
  "CLD_Y2D", "CLD_TPD", "", "REF_CLX", "REF_CLY", "REF_CLT", "NPOR", "", "POR_POX", "POR_POY", "NDOT",
  "NINR", "NCLD", "NREF", "", "MFD_FIE", "MFD_FME", "MFD_FAV", "MFD_FAL", "MFD_ESN", "MFD_EGN", "MFD_EAF",
  "MFD_EMT", "MFD_NTS", "COM", "LPM", "", "EAA_AAV", "EAA_ALN", "EAA_AFN", "EAA_AAF", "EAA_AMT", "EAA_ACM",
  "EAA_CXF", "", "EOF_FRA", "EOF_CFD", "", "LSB_CLS", "LSB_OSD", "", "LMT_TOM", "LMT_CLA", "", "LQI_LQT",
  "LQI_LQP", "LQI_LQC", "", "AOC_CIR", "AOC_AOP", "AOC_CAC", "", "CPF_COL", "CPF_TOC", "CPF_CFN", "CPF_FOC",
  "CPF_CXC", "CPF_CYC", "CPF_COC", "", "ECD_EDC", "ECD_EDE", "ECD_WIP", "ECD_ELN", "ECD_EFN", "ECD_EAF",
  "ECD_DTG", "ECD_CZZ", "ECD_CCF", "", "RRC_RIR", "RRC_ROR", "SIM", "", "RPS_HPO", "RPS_VPO", "", "TPL_TXA",
  "TPL_TYA", "TPL_TXB", "TPL_TYB", "TPL_TLC", "TPL_TLT", "", "FCC_FTF", "FCC_FTO", "FCC_FTC", "FCC_COM",
  "ULA", "", "ANN_GMT", "ANN_NAV", "ANN_OWN", "ANN_PRO", "DUI", "", "MMS_MAK", "MMS_MOD", "MMS_SER",
};

// The one entry pairs field 1 and its code RCC with a fixed caption. Type9XmlSpec hands this list
// to the reader next to the field catalogue, and both field number and code agree with the first
// row of kType9Steps, so a change to that row belongs here too.
constexpr XmlRowCaption kType9Captions[] = {
  {1, "RCC", "Record header"},
};

// A temporary line's second point is its second pair of coordinate
// elements; a line that holds one pair only shows it twice (its Part()s
// read the first pair of every line into both points).
void ReadTemporaryLinePoints(XmlReadContext& context) {
  // The search starts from the record element, not from a place set by At(), because a Custom step
  // gets just the context. The name given here is the one kExtendedFeatureSet holds, so the two
  // have to change together.
  const pugi::xml_node efs = dom::FirstOrSubstitute(context.record_element, "biom:ExtendedFeatureSetMinutiae");
  // An empty pugi node tests false. A record without the extended features leaves here with its
  // texts as the steps before left them.
  if (!efs) return;
  // Each pair couples a coordinate element with the text it fills. The horizontal and the vertical
  // values are gathered in separate passes because they end up in two separate texts, TPL_TXB and
  // TPL_TYB, which must list the lines in the same order.
  constexpr std::pair<std::string_view, std::string_view> kSecondPoint[] = {
      {"biom:ImageLocationHorizontalCoordinateMeasure", "TPL_TXB"},
      {"biom:ImageLocationVerticalCoordinateMeasure", "TPL_TYB"},
  };
  // The matcher also accepts elements that substitute for the named one. It does not depend on the
  // coordinate, so it is built once and serves both passes.
  const dom::NameOrSubstitutes line("biom:EFSTemporaryLine");
  // The outer loop takes one coordinate at a time and walks the temporary lines again for it. Both
  // walks visit the same elements in the same order, which is what keeps the n-th X beside the
  // n-th Y.
  for (const auto& [element, text] : kSecondPoint) {
    // Declared inside the loop so that the vertical pass starts from an empty string; the
    // horizontal pass may have moved its string away by then.
    std::string joined;
    // Records whether some line had this coordinate. The length of the joined string cannot tell,
    // because three lines without a coordinate still leave two separators in it.
    bool any = false;
    // NextAfter continues from the line just handled and gives an empty node after the last one,
    // which ends the loop. With no temporary line at all the body does not run and the text stays
    // as it was.
    for (pugi::xml_node node = line.FirstIn(efs); node; node = line.NextAfter(node)) {
      // The separator goes in before the point is looked for, so a line without a point keeps an
      // empty place. With X values 10, none and 30 the text becomes 10, RS, RS, 30. The test
      // compares nodes and not the length of the joined string: if the first line has no point,
      // the string is still empty at the second line, and a length test would drop a separator and
      // shift the later values by one line.
      if (node != line.FirstIn(efs)) joined += static_cast<char>(RS);
      // Built from the element of the current pass, so the same loop body serves both the
      // horizontal and the vertical coordinate.
      const dom::NameOrSubstitutes coordinate(element);
      // The first coordinate of this line is the fallback for a line that holds one pair.
      pugi::xml_node point = coordinate.FirstIn(node);
      // The separator has been written by now, so skipping here leaves an empty item and not a
      // missing one.
      if (!point) continue;
      // Set as soon as an element is found, even if its text turns out to be empty; the element
      // being there is what counts.
      any = true;
      // The point moves on to the second element just when there is one. A line with X values 10
      // and 40 gives 40 here, and a line with the single value 10 gives 10 again. A third
      // coordinate would not be looked at.
      if (const pugi::xml_node second = coordinate.NextAfter(point)) point = second;
      // Appends straight to the joined string behind the separator, so the values of earlier lines
      // stay in front.
      dom::AppendTextContent(point, joined);
    }
    // The assignment replaces the text and does not add to it, because the Part rows for TPL_TXB
    // and TPL_TYB read the same paths as TPL_TXA and TPL_TYA and so hold first points. If no line
    // had this coordinate, the text is left alone and not overwritten with bare separators.
    if (any) context.TextOf(text) = std::move(joined);
  }
}

// The feature sets: the legacy minutiae and their NIST standard form, INCITS
// 378, other feature sets and the Extended Feature Set.
constexpr XmlPlace kLegacyMinutiae{XmlBase::kRecord, "itl:Minutiae"};
// One level below kLegacyMinutiae. Fields 5 and 10 to 12 are read from here, while fields 6 to 9
// are read from the parent element, so a new legacy row needs the place that matches its own
// element.
constexpr XmlPlace kNistMinutiae{XmlBase::kRecord, "itl:Minutiae/itl:MinutiaeNISTStandard"};
// The base for fields 126 to 140. The paths of those rows start below this element, so they must
// not repeat its name.
constexpr XmlPlace kIncitsMinutiae{XmlBase::kRecord, "biom:INCITSMinutiae"};
// Goes one step deeper than kIncitsMinutiae, down to the delta itself, because the Run row for
// field 141 works on the angle elements that are direct children of a delta. The field 140 rows
// reach the same element through the longer path from kIncitsMinutiae.
constexpr XmlPlace kDeltaLocation{XmlBase::kRecord, "biom:INCITSMinutiae/biom:FingerprintPatternDeltaLocation"};
// The base for fields 176 to 179, a feature set that shares no rows with the others.
constexpr XmlPlace kOtherMinutiae{XmlBase::kRecord, "biom:OtherMinutiae"};
// The base for fields 300 to 381. ReadTemporaryLinePoints spells the same element name itself and
// does not use this constant, so renaming one without the other would leave the second points of
// temporary lines unread.
constexpr XmlPlace kExtendedFeatureSet{XmlBase::kRecord, "biom:ExtendedFeatureSetMinutiae"};
// A row ties a field number and a text code to an element path, and rows with the same number are
// the subfields of one field, listed in subfield order. Codes must be unique within kType9Texts,
// which is why the finger position of field 134 is M1_FGP beside the FGP of field 6. The two field
// 141 rows have no path: they set up the subfields that the Run row fills. With angles 30, 150 and
// 270, DIN_ANG1 reads 30, ADA_ANG2 gets 150 and ADA_ANG3 gets 270. The Custom row must stay behind
// the TPL rows, whose second points it replaces.
constexpr XmlStep kType9Steps[] = {
  Part(1, "RCC", "biom:RecordCategoryCode"),
  Part(2, "IDC", "biom:ImageReferenceIdentification/nc:IdentificationID"),
  Part(3, "IMP", "biom:MinutiaeImpressionCaptureCategoryCode"),
  Part(4, "FMT", "biom:MinutiaeFormatNISTStandardIndicator"),
  At(kNistMinutiae, Part(5, "OFR_001", "biom:MinutiaeReadingSystem/biom:ReadingSystemCodingMethodCode")),
  At(kNistMinutiae, Part(5, "OFR_002", "biom:MinutiaeReadingSystem/biom:ReadingSystemName")),
  At(kNistMinutiae, Part(5, "OFR_003", "biom:MinutiaeReadingSystem/biom:ReadingSystemSubsystemIdentification/nc:IdentificationID")),
  At(kLegacyMinutiae, Part(6, "FGP", "biom:MinutiaeFingerPositionCode")),
  At(kLegacyMinutiae, Part(7, "FPC_001", "itl:MinutiaeFingerPatternDetail/itl:FingerPatternCodeSourceCode")),
  At(kLegacyMinutiae, Part(7, "FPC_002", "itl:MinutiaeFingerPatternDetail/biom:FingerPatternCode")),
  At(kLegacyMinutiae, Part(7, "FPC_003", "itl:MinutiaeFingerPatternDetail/biom:FingerPatternText")),
  At(kLegacyMinutiae, Part(8, "CRP_MXC", "biom:MinutiaeFingerCorePosition/biom:PositionHorizontalCoordinateValue")),
  At(kLegacyMinutiae, Part(8, "CRP_MYC", "biom:MinutiaeFingerCorePosition/biom:PositionVerticalCoordinateValue")),
  At(kLegacyMinutiae, Part(9, "DLT_MXC", "biom:MinutiaeFingerDeltaPosition/biom:PositionHorizontalCoordinateValue")),
  At(kLegacyMinutiae, Part(9, "DLT_MYC", "biom:MinutiaeFingerDeltaPosition/biom:PositionVerticalCoordinateValue")),
  At(kNistMinutiae, Part(10, "MIN", "biom:MinutiaeQuantity")),
  At(kNistMinutiae, Part(11, "RDG", "biom:MinutiaeRidgeCountIndicator")),
  At(kNistMinutiae, Part(12, "MRC_001", "itl:MinutiaDetail/biom:MinutiaIdentification/nc:IdentificationID")),
  At(kNistMinutiae, Part(12, "MRC_002X", "itl:MinutiaDetail/biom:PositionHorizontalCoordinateValue")),
  At(kNistMinutiae, Part(12, "MRC_002Y", "itl:MinutiaDetail/biom:PositionVerticalCoordinateValue")),
  At(kNistMinutiae, Part(12, "MRC_002T", "itl:MinutiaDetail/biom:PositionThetaAngleMeasure")),
  At(kNistMinutiae, Part(12, "MRC_003", "itl:MinutiaDetail/biom:MinutiaQualityValue")),
  At(kNistMinutiae, Part(12, "MRC_004", "itl:MinutiaDetail/biom:MinutiaCategoryCode")),
  At(kNistMinutiae, Part(12, "MRC_005", "itl:MinutiaDetail/biom:MinutiaRidgeCount/biom:RidgeCountReferenceIdentification/nc:IdentificationID")),
  At(kNistMinutiae, Part(12, "MRC_006", "itl:MinutiaDetail/biom:MinutiaRidgeCount/biom:RidgeCountValue")),
  At(kIncitsMinutiae, Part(126, "CBI_CFO", "biom:CBEFFFormatOwnerIdentification/nc:IdentificationID")),
  At(kIncitsMinutiae, Part(126, "CBI_CFT", "biom:CBEFFFormatCategoryIdentification/nc:IdentificationID")),
  At(kIncitsMinutiae, Part(126, "CBI_CPI", "biom:CBEFFProductIdentification/nc:IdentificationID")),
  At(kIncitsMinutiae, Part(127, "CEI_AFS", "biom:ImageCaptureDetail/biom:CaptureDeviceCertificationCode")),
  At(kIncitsMinutiae, Part(127, "CEI_CID", "biom:ImageCaptureDetail/biom:CaptureDeviceIdentification/nc:IdentificationID")),
  At(kIncitsMinutiae, Part(128, "HLL", "biom:FingerImpressionImage/biom:ImageHorizontalLineLengthPixelQuantity")),
  At(kIncitsMinutiae, Part(129, "VLL", "biom:FingerImpressionImage/biom:ImageVerticalLineLengthPixelQuantity")),
  At(kIncitsMinutiae, Part(130, "SLC", "biom:FingerImpressionImage/biom:ImageScaleUnitsCode")),
  At(kIncitsMinutiae, Part(131, "THPS", "biom:FingerImpressionImage/biom:ImageHorizontalPixelDensityValue")),
  At(kIncitsMinutiae, Part(132, "TVPS", "biom:FingerImpressionImage/biom:ImageVerticalPixelDensityValue")),
  At(kIncitsMinutiae, Part(133, "FVW", "biom:FingerViewNumeric")),
  At(kIncitsMinutiae, Part(134, "M1_FGP", "biom:FingerImpressionImage/biom:FingerPositionCode")),
  At(kIncitsMinutiae, Part(135, "FQD_QVU", "biom:MinutiaeQuality/biom:QualityValue")),
  At(kIncitsMinutiae, Part(135, "FQD_QAV", "biom:MinutiaeQuality/biom:QualityAlgorithmVendorIdentification/nc:IdentificationID")),
  At(kIncitsMinutiae, Part(135, "FQD_QAP", "biom:MinutiaeQuality/biom:QualityAlgorithmProductIdentification/nc:IdentificationID")),
  At(kIncitsMinutiae, Part(136, "NOM", "biom:MinutiaeQuantity")),
  At(kIncitsMinutiae, Part(137, "FMD_MAN", "biom:INCITSMinutia/biom:MinutiaIdentification/nc:IdentificationID")),
  At(kIncitsMinutiae, Part(137, "FMD_MXC", "biom:INCITSMinutia/biom:INCITSMinutiaLocation/biom:PositionHorizontalCoordinateValue")),
  At(kIncitsMinutiae, Part(137, "FMD_MYC", "biom:INCITSMinutia/biom:INCITSMinutiaLocation/biom:PositionVerticalCoordinateValue")),
  At(kIncitsMinutiae, Part(137, "FMD_MAV", "biom:INCITSMinutia/biom:INCITSMinutiaLocation/biom:ImageLocationThetaAngleMeasure")),
  At(kIncitsMinutiae, Part(137, "FMD_M1M", "biom:INCITSMinutia/biom:INCITSMinutiaCategoryCode")),
  At(kIncitsMinutiae, Part(137, "FMD_QOM", "biom:INCITSMinutia/biom:MinutiaQualityValue")),
  At(kIncitsMinutiae, Part(138, "RCI_REM", "biom:MinutiaeRidgeCountDetail/biom:INCITSRidgeCountAlgorithmCode")),
  At(kIncitsMinutiae, Part(138, "RCI_CMI", "biom:MinutiaeRidgeCountDetail/biom:MinutiaeRidgeCountItem/biom:MinutiaIdentification/nc:IdentificationID")),
  At(kIncitsMinutiae, Part(138, "RCI_NMN", "biom:MinutiaeRidgeCountDetail/biom:MinutiaeRidgeCountItem/biom:MinutiaReferenceIdentification/nc:IdentificationID")),
  At(kIncitsMinutiae, Part(138, "RCI_NRC", "biom:MinutiaeRidgeCountDetail/biom:MinutiaeRidgeCountItem/biom:RidgeCountValue")),
  At(kIncitsMinutiae, Part(139, "CIN_XCC", "biom:FingerprintPatternCoreLocation/biom:PositionHorizontalCoordinateValue")),
  At(kIncitsMinutiae, Part(139, "CIN_YCC", "biom:FingerprintPatternCoreLocation/biom:PositionVerticalCoordinateValue")),
  At(kIncitsMinutiae, Part(139, "CIN_ANGC", "biom:FingerprintPatternCoreLocation/biom:ImageLocationThetaAngleMeasure")),
  At(kIncitsMinutiae, Part(140, "DIN_XCD", "biom:FingerprintPatternDeltaLocation/biom:PositionHorizontalCoordinateValue")),
  At(kIncitsMinutiae, Part(140, "DIN_YCD", "biom:FingerprintPatternDeltaLocation/biom:PositionVerticalCoordinateValue")),
  At(kIncitsMinutiae, Part(140, "DIN_ANG1", "biom:FingerprintPatternDeltaLocation/biom:ImageLocationThetaAngleMeasure")),
  // A delta holds its three angles in a row: the second and third are 9.141.
  Part(141, "ADA_ANG2", ""),
  Part(141, "ADA_ANG3", ""),
  At(kDeltaLocation, Run("$1 ADA_ANG2 ADA_ANG3", "", "biom:ImageLocationThetaAngleMeasure", 0, 141)),
  At(kOtherMinutiae, Part(176, "OOD", "biom:MinutiaeAlgorithmOwnerText")),
  At(kOtherMinutiae, Part(177, "PAG_PAN", "biom:MinutiaeAlgorithm/biom:MinutiaeAlgorithmName")),
  At(kOtherMinutiae, Part(177, "PAG_PAV", "biom:MinutiaeAlgorithm/biom:MinutiaeAlgorithmVersionText")),
  At(kOtherMinutiae, Part(178, "SOD_OFN", "biom:MinutiaeCaptureDevice/biom:CaptureDeviceName")),
  At(kOtherMinutiae, Part(178, "SOD_OFV", "biom:MinutiaeCaptureDevice/biom:CaptureDeviceVersionText")),
  At(kOtherMinutiae, Part(179, "DTX", "biom:MinutiaeFormatContactOrganization/nc:OrganizationPrimaryContactInformation/nc:ContactInformationDescriptionText")),
  At(kExtendedFeatureSet, Part(300, "ROI_EWI", "biom:FrictionRidgeImageRegionOfInterest/biom:ImageSegmentWidthMeasure")),
  At(kExtendedFeatureSet, Part(300, "ROI_EHI", "biom:FrictionRidgeImageRegionOfInterest/biom:ImageSegmentHeightMeasure")),
  At(kExtendedFeatureSet, Part(300, "ROI_EHO", "biom:FrictionRidgeImageRegionOfInterest/biom:ImageSegmentHorizontalOffsetMeasure")),
  At(kExtendedFeatureSet, Part(300, "ROI_EVO", "biom:FrictionRidgeImageRegionOfInterest/biom:ImageSegmentVerticalOffsetMeasure")),
  At(kExtendedFeatureSet, Part(300, "ROI_ROP", "biom:FrictionRidgeImageRegionOfInterest/biom:ImageSegmentPolygon")),
  At(kExtendedFeatureSet, Part(301, "ORT_EOD", "biom:FingerprintImageFingerprintOrientation/biom:OrientationAngleValue")),
  At(kExtendedFeatureSet, Part(301, "ORT_EUC", "biom:FingerprintImageFingerprintOrientation/biom:OrientationAngleUncertaintyValue")),
  // A finger position may stand in its own element, the schemas' other choice.
  At(kExtendedFeatureSet, Part(302, "FPP_FGP", "biom:MinutiaeFrictionRidgeLocation/biom:FrictionRidgePositionCode|biom:MinutiaeFingerLocation/biom:FingerPositionCode")),
  At(kExtendedFeatureSet, Part(302, "FPP_FSM", "biom:MinutiaeFrictionRidgeLocation/biom:SegmentLocationCode|biom:MinutiaeFingerLocation/biom:SegmentLocationCode")),
  At(kExtendedFeatureSet, Part(302, "FPP_OCF", "biom:MinutiaeFrictionRidgeLocation/biom:FingerprintOffCenterCode|biom:MinutiaeFingerLocation/biom:FingerprintOffCenterCode")),
  At(kExtendedFeatureSet, Part(302, "FPP_SGP", "biom:MinutiaeFrictionRidgeLocation/biom:ImageSegmentPolygon|biom:MinutiaeFingerLocation/biom:ImageSegmentPolygon")),
  At(kExtendedFeatureSet, Part(303, "FSP", "biom:ExtendedFeatureSetProfileIdentification/nc:IdentificationID")),
  At(kExtendedFeatureSet, Part(307, "PAT_GCF", "biom:FingerprintPatternClassification/biom:FingerprintPatternGeneralClassCode")),
  At(kExtendedFeatureSet, Part(307, "PAT_SUB", "biom:FingerprintPatternClassification/biom:FingerprintPatternSubClassCode")),
  At(kExtendedFeatureSet, Part(307, "PAT_WDR", "biom:FingerprintPatternClassification/biom:FingerprintPatternWhorlDeltaRelationshipCode")),
  At(kExtendedFeatureSet, Part(308, "RQM", "biom:MinutiaeRidgeQualityMap/biom:MinutiaeRidgeQualityMapRowText")),
  At(kExtendedFeatureSet, Part(309, "RQF_GSZ", "biom:MinutiaeRidgeQualityMap/biom:MinutiaeRidgeQualityMapCellSizeValue")),
  At(kExtendedFeatureSet, Part(309, "RQF_RDF", "biom:MinutiaeRidgeQualityMap/biom:MinutiaeRidgeQualityMapFormatCode")),
  At(kExtendedFeatureSet, Part(310, "RFM", "biom:MinutiaeRidgeFlowMap/biom:MinutiaeRidgeFlowMapRowText")),
  At(kExtendedFeatureSet, Part(311, "RFF_SFQ", "biom:MinutiaeRidgeFlowMap/biom:MinutiaeRidgeFlowMapSamplingFrequencyValue")),
  At(kExtendedFeatureSet, Part(311, "RFF_RDF", "biom:MinutiaeRidgeFlowMap/biom:MinutiaeRidgeFlowMapFormatCode")),
  At(kExtendedFeatureSet, Part(312, "RWM", "biom:MinutiaeRidgeWavelengthMap/biom:MinutiaeRidgeWavelengthMapRowText")),
  At(kExtendedFeatureSet, Part(313, "RWF_FWS", "biom:MinutiaeRidgeWavelengthMap/biom:MinutiaeRidgeWavelengthMapSamplingFrequencyValue")),
  At(kExtendedFeatureSet, Part(313, "RWF_FDF", "biom:MinutiaeRidgeWavelengthMap/biom:MinutiaeRidgeWavelengthMapFormatCode")),
  At(kExtendedFeatureSet, Part(314, "TRV", "biom:FrictionRidgeImageTonalReversalCode")),
  At(kExtendedFeatureSet, Part(315, "PLR", "biom:FrictionRidgeImageLateralReversalCode")),
  At(kExtendedFeatureSet, Part(316, "FQM_QVU", "biom:ImageQuality/biom:QualityValue")),
  At(kExtendedFeatureSet, Part(316, "FQM_QAV", "biom:ImageQuality/biom:QualityAlgorithmVendorIdentification/nc:IdentificationID")),
  At(kExtendedFeatureSet, Part(316, "FQM_QAP", "biom:ImageQuality/biom:QualityAlgorithmProductIdentification/nc:IdentificationID")),
  At(kExtendedFeatureSet, Part(317, "PGS_TGS", "biom:MinutiaeGrowthOrShrinkage/biom:MinutiaeGrowthOrShrinkageCode")),
  At(kExtendedFeatureSet, Part(317, "PGS_CGS", "biom:MinutiaeGrowthOrShrinkage/biom:MinutiaeCommentText")),
  At(kExtendedFeatureSet, Part(320, "COR_CXC", "biom:MinutiaeCore/biom:ImageLocationHorizontalCoordinateMeasure")),
  At(kExtendedFeatureSet, Part(320, "COR_CYC", "biom:MinutiaeCore/biom:ImageLocationVerticalCoordinateMeasure")),
  At(kExtendedFeatureSet, Part(320, "COR_CDI", "biom:MinutiaeCore/biom:MinutiaeCoreDirectionMeasure")),
  At(kExtendedFeatureSet, Part(320, "COR_RPU", "biom:MinutiaeCore/biom:ImageLocationUncertaintyRadiusMeasure")),
  At(kExtendedFeatureSet, Part(320, "COR_DUY", "biom:MinutiaeCore/biom:MinutiaeCoreDirectionUncertaintyValue")),
  At(kExtendedFeatureSet, Part(321, "DEL_DXC", "biom:MinutiaeDelta/biom:ImageLocationHorizontalCoordinateMeasure")),
  At(kExtendedFeatureSet, Part(321, "DEL_DYC", "biom:MinutiaeDelta/biom:ImageLocationVerticalCoordinateMeasure")),
  At(kExtendedFeatureSet, Part(321, "DEL_DUP", "biom:MinutiaeDelta/biom:MinutiaeDeltaDirectionUpMeasure")),
  At(kExtendedFeatureSet, Part(321, "DEL_DLF", "biom:MinutiaeDelta/biom:MinutiaeDeltaDirectionLeftMeasure")),
  At(kExtendedFeatureSet, Part(321, "DEL_DRT", "biom:MinutiaeDelta/biom:MinutiaeDeltaDirectionRightMeasure")),
  At(kExtendedFeatureSet, Part(321, "DEL_DTP", "biom:MinutiaeDelta/biom:MinutiaeDeltaCategoryCode")),
  At(kExtendedFeatureSet, Part(321, "DEL_RPU", "biom:MinutiaeDelta/biom:ImageLocationUncertaintyRadiusMeasure")),
  At(kExtendedFeatureSet, Part(321, "DEL_DUU", "biom:MinutiaeDelta/biom:MinutiaeDeltaDirectionUpUncertaintyValue")),
  At(kExtendedFeatureSet, Part(321, "DEL_DUL", "biom:MinutiaeDelta/biom:MinutiaeDeltaDirectionLeftUncertaintyValue")),
  At(kExtendedFeatureSet, Part(321, "DEL_DUR", "biom:MinutiaeDelta/biom:MinutiaeDeltaDirectionRightUncertaintyValue")),
  At(kExtendedFeatureSet, Part(322, "CDR_CIX", "biom:MinutiaeRidgeCountCoreToDelta/biom:MinutiaeCoreIdentification/nc:IdentificationID")),
  At(kExtendedFeatureSet, Part(322, "CDR_DIX", "biom:MinutiaeRidgeCountCoreToDelta/biom:MinutiaeDeltaIdentification/nc:IdentificationID")),
  At(kExtendedFeatureSet, Part(322, "CDR_MNRC", "biom:MinutiaeRidgeCountCoreToDelta/biom:RidgeCountMinimumValue")),
  At(kExtendedFeatureSet, Part(322, "CDR_MXRC", "biom:MinutiaeRidgeCountCoreToDelta/biom:RidgeCountMaximumValue")),
  At(kExtendedFeatureSet, Part(323, "CPR_CPM", "biom:FrictionRidgeImageCenter/biom:FrictionRidgeImageCenterLocationMethodCode")),
  At(kExtendedFeatureSet, Part(323, "CPR_PXC", "biom:FrictionRidgeImageCenter/biom:ImageLocationHorizontalCoordinateMeasure")),
  At(kExtendedFeatureSet, Part(323, "CPR_PYC", "biom:FrictionRidgeImageCenter/biom:ImageLocationVerticalCoordinateMeasure")),
  At(kExtendedFeatureSet, Part(323, "CPR_CRU", "biom:FrictionRidgeImageCenter/biom:ImageLocationUncertaintyRadiusMeasure")),
  At(kExtendedFeatureSet, Part(324, "DIS_DIT", "biom:MinutiaeDistinctiveFeature/biom:MinutiaeDistinctiveFeatureCategoryCode")),
  At(kExtendedFeatureSet, Part(324, "DIS_DFP", "biom:MinutiaeDistinctiveFeature/biom:ImageSegmentPolygon")),
  At(kExtendedFeatureSet, Part(324, "DIS_DFC", "biom:MinutiaeDistinctiveFeature/biom:MinutiaeCommentText")),
  At(kExtendedFeatureSet, Part(325, "NCOR", "biom:MinutiaeNoCoresPresentIndicator")),
  At(kExtendedFeatureSet, Part(326, "NDEL", "biom:MinutiaeNoDeltasPresentIndicator")),
  At(kExtendedFeatureSet, Part(327, "NDIS", "biom:MinutiaeNoDistinctiveFeaturesPresentIndicator")),
  At(kExtendedFeatureSet, Part(331, "MIN_MXC", "biom:EFSMinutia/biom:ImageLocationHorizontalCoordinateMeasure")),
  At(kExtendedFeatureSet, Part(331, "MIN_MYC", "biom:EFSMinutia/biom:ImageLocationVerticalCoordinateMeasure")),
  At(kExtendedFeatureSet, Part(331, "MIN_MTD", "biom:EFSMinutia/biom:ImageLocationThetaAngleMeasure")),
  At(kExtendedFeatureSet, Part(331, "MIN_MTY", "biom:EFSMinutia/biom:EFSMinutiaCategoryCode")),
  At(kExtendedFeatureSet, Part(331, "MIN_MRU", "biom:EFSMinutia/biom:ImageLocationUncertaintyRadiusMeasure")),
  At(kExtendedFeatureSet, Part(331, "MIN_MDU", "biom:EFSMinutia/biom:MinutiaDirectionUncertaintyValue")),
  At(kExtendedFeatureSet, Part(332, "MRA", "biom:EFSRidgeCountAlgorithmCode")),
  At(kExtendedFeatureSet, Part(333, "MRC_MIA", "biom:EFSRidgeCountItem/biom:MinutiaIdentification/nc:IdentificationID")),
  At(kExtendedFeatureSet, Part(333, "MRC_MIB", "biom:EFSRidgeCountItem/biom:MinutiaReferenceIdentification")),
  At(kExtendedFeatureSet, Part(333, "MRC_MIR", "biom:EFSRidgeCountItem/biom:RidgeCountValue")),
  At(kExtendedFeatureSet, Part(333, "MRC_MRN", "biom:EFSRidgeCountItem/biom:MinutiaeRidgeCountOctantNumeric")),
  At(kExtendedFeatureSet, Part(333, "MRC_MRS", "biom:EFSRidgeCountItem/biom:MinutiaeRidgeCountResidualCode")),
  At(kExtendedFeatureSet, Part(334, "NMIN", "biom:MinutiaeNoMinutiaePresentIndicator")),
  At(kExtendedFeatureSet, Part(335, "RCC_ACX", "biom:MinutiaeRidgeCountConfidence/biom:MinutiaLocationPoint/biom:ImageLocationHorizontalCoordinateMeasure")),
  At(kExtendedFeatureSet, Part(335, "RCC_ACY", "biom:MinutiaeRidgeCountConfidence/biom:MinutiaLocationPoint/biom:ImageLocationVerticalCoordinateMeasure")),
  At(kExtendedFeatureSet, Part(335, "RCC_BCX", "biom:MinutiaeRidgeCountConfidence/biom:MinutiaLocationReferencePoint/biom:ImageLocationHorizontalCoordinateMeasure")),
  At(kExtendedFeatureSet, Part(335, "RCC_BCY", "biom:MinutiaeRidgeCountConfidence/biom:MinutiaLocationReferencePoint/biom:ImageLocationVerticalCoordinateMeasure")),
  At(kExtendedFeatureSet, Part(335, "RCC_MORC", "biom:MinutiaeRidgeCountConfidence/biom:MinutiaeRidgeCountMethodCode")),
  At(kExtendedFeatureSet, Part(335, "RCC_MCV", "biom:MinutiaeRidgeCountConfidence/biom:MinutiaeRidgeCountConfidenceValue")),
  At(kExtendedFeatureSet, Part(340, "DOT_DOX", "biom:MinutiaeDot/biom:ImageLocationHorizontalCoordinateMeasure")),
  At(kExtendedFeatureSet, Part(340, "DOT_DOY", "biom:MinutiaeDot/biom:ImageLocationVerticalCoordinateMeasure")),
  At(kExtendedFeatureSet, Part(340, "DOT_DOL", "biom:MinutiaeDot/biom:MinutiaeDotLengthMeasure")),
  At(kExtendedFeatureSet, Part(341, "INR_X1C", "biom:MinutiaeIncipientRidge/biom:MinutiaLocationPoint/biom:ImageLocationHorizontalCoordinateMeasure")),
  At(kExtendedFeatureSet, Part(341, "INR_Y1C", "biom:MinutiaeIncipientRidge/biom:MinutiaLocationPoint/biom:ImageLocationVerticalCoordinateMeasure")),
  At(kExtendedFeatureSet, Part(341, "INR_X2C", "biom:MinutiaeIncipientRidge/biom:MinutiaLocationReferencePoint/biom:ImageLocationHorizontalCoordinateMeasure")),
  At(kExtendedFeatureSet, Part(341, "INR_Y2C", "biom:MinutiaeIncipientRidge/biom:MinutiaLocationReferencePoint/biom:ImageLocationVerticalCoordinateMeasure")),
  At(kExtendedFeatureSet, Part(342, "CLD_X1D", "biom:MinutiaeFlexionCrease/biom:MinutiaLocationPoint/biom:ImageLocationHorizontalCoordinateMeasure")),
  At(kExtendedFeatureSet, Part(342, "CLD_Y1D", "biom:MinutiaeFlexionCrease/biom:MinutiaLocationPoint/biom:ImageLocationVerticalCoordinateMeasure")),
  At(kExtendedFeatureSet, Part(342, "CLD_X2D", "biom:MinutiaeFlexionCrease/biom:MinutiaLocationReferencePoint/biom:ImageLocationHorizontalCoordinateMeasure")),
  At(kExtendedFeatureSet, Part(342, "CLD_Y2D", "biom:MinutiaeFlexionCrease/biom:MinutiaLocationReferencePoint/biom:ImageLocationVerticalCoordinateMeasure")),
  At(kExtendedFeatureSet, Part(342, "CLD_TPD", "biom:MinutiaeFlexionCrease/biom:MinutiaeFlexionCreaseCategoryCode")),
  At(kExtendedFeatureSet, Part(343, "REF_CLX", "biom:MinutiaeRidgeEdgeOrDiscontinuity/biom:ImageLocationHorizontalCoordinateMeasure")),
  At(kExtendedFeatureSet, Part(343, "REF_CLY", "biom:MinutiaeRidgeEdgeOrDiscontinuity/biom:ImageLocationVerticalCoordinateMeasure")),
  At(kExtendedFeatureSet, Part(343, "REF_CLT", "biom:MinutiaeRidgeEdgeOrDiscontinuity/biom:MinutiaeRidgeEdgeOrDiscontinuityCategoryCode")),
  At(kExtendedFeatureSet, Part(344, "NPOR", "biom:MinutiaeNoPoresPresentIndicator")),
  At(kExtendedFeatureSet, Part(345, "POR_POX", "biom:MinutiaePore/biom:ImageLocationHorizontalCoordinateMeasure")),
  At(kExtendedFeatureSet, Part(345, "POR_POY", "biom:MinutiaePore/biom:ImageLocationVerticalCoordinateMeasure")),
  At(kExtendedFeatureSet, Part(346, "NDOT", "biom:MinutiaeNoDotsPresentIndicator")),
  At(kExtendedFeatureSet, Part(347, "NINR", "biom:MinutiaeNoIncipientRidgesPresentIndicator")),
  At(kExtendedFeatureSet, Part(348, "NCLD", "biom:MinutiaeNoCreasesPresentIndicator")),
  At(kExtendedFeatureSet, Part(349, "NREF", "biom:MinutiaeNoRidgeEdgeFeaturesPresentIndicator")),
  At(kExtendedFeatureSet, Part(350, "MFD_FIE", "biom:MinutiaeFeatureDetection/biom:MinutiaeFeatureDetectionFieldListText")),
  At(kExtendedFeatureSet, Part(350, "MFD_FME", "biom:MinutiaeFeatureDetection/biom:MinutiaeFeatureDetectionMethodCode")),
  At(kExtendedFeatureSet, Part(350, "MFD_FAV", "biom:MinutiaeFeatureDetection/biom:MinutiaeAlgorithmVendorIdentification/nc:IdentificationID")),
  At(kExtendedFeatureSet, Part(350, "MFD_FAL", "biom:MinutiaeFeatureDetection/biom:MinutiaeAlgorithmIdentification/nc:IdentificationID")),
  At(kExtendedFeatureSet, Part(350, "MFD_ESN", "biom:MinutiaeFeatureDetection/biom:MinutiaeExaminer/nc:PersonName/nc:PersonSurName")),
  At(kExtendedFeatureSet, Part(350, "MFD_EGN", "biom:MinutiaeFeatureDetection/biom:MinutiaeExaminer/nc:PersonName/nc:PersonGivenName")),
  At(kExtendedFeatureSet, Part(350, "MFD_EAF", "biom:MinutiaeFeatureDetection/biom:MinutiaeExaminerAffiliation/nc:OrganizationName")),
  At(kExtendedFeatureSet, Part(350, "MFD_EMT", "biom:MinutiaeFeatureDetection/biom:MinutiaeFeatureDetectionDateTime/nc:DateTime")),
  At(kExtendedFeatureSet, Part(350, "MFD_NTS", "biom:MinutiaeFeatureDetection/biom:MinutiaeCommentText")),
  At(kExtendedFeatureSet, Part(351, "COM", "biom:MinutiaeCommentText")),
  At(kExtendedFeatureSet, Part(352, "LPM", "biom:LatentProcessingCategoryCode")),
  At(kExtendedFeatureSet, Part(353, "EAA_AAV", "biom:MinutiaeValueAssessment/biom:MinutiaeValueAssessmentResultCode")),
  At(kExtendedFeatureSet, Part(353, "EAA_ALN", "biom:MinutiaeValueAssessment/biom:MinutiaeExaminer/nc:PersonName/nc:PersonSurName")),
  At(kExtendedFeatureSet, Part(353, "EAA_AFN", "biom:MinutiaeValueAssessment/biom:MinutiaeExaminer/nc:PersonName/nc:PersonGivenName")),
  At(kExtendedFeatureSet, Part(353, "EAA_AAF", "biom:MinutiaeValueAssessment/biom:MinutiaeExaminerAffiliation/nc:OrganizationName")),
  At(kExtendedFeatureSet, Part(353, "EAA_AMT", "biom:MinutiaeValueAssessment/biom:MinutiaeValueAssessmentDateTime/nc:DateTime")),
  At(kExtendedFeatureSet, Part(353, "EAA_ACM", "biom:MinutiaeValueAssessment/biom:MinutiaeCommentText")),
  At(kExtendedFeatureSet, Part(353, "EAA_CXF", "biom:MinutiaeValueAssessment/biom:MinutiaeAnalysisComplexityCode")),
  At(kExtendedFeatureSet, Part(354, "EOF_FRA", "biom:MinutiaeFraudEvidence/biom:MinutiaeFraudEvidenceCategoryCode")),
  At(kExtendedFeatureSet, Part(354, "EOF_CFD", "biom:MinutiaeFraudEvidence/biom:MinutiaeCommentText")),
  At(kExtendedFeatureSet, Part(355, "LSB_CLS", "biom:MinutiaeLatentSubstrate/biom:MinutiaeLatentSubstrateCategoryCode")),
  At(kExtendedFeatureSet, Part(355, "LSB_OSD", "biom:MinutiaeLatentSubstrate/biom:MinutiaeLatentSubstrateDescriptionText")),
  At(kExtendedFeatureSet, Part(356, "LMT_TOM", "biom:MinutiaeLatentMatrix/biom:MinutiaeLatentMatrixCategoryCode")),
  At(kExtendedFeatureSet, Part(356, "LMT_CLA", "biom:MinutiaeLatentMatrix/biom:MinutiaeCommentText")),
  At(kExtendedFeatureSet, Part(357, "LQI_LQT", "biom:MinutiaeLocalQualityIssues/biom:MinutiaeLocalQualityIssuesCategoryCode")),
  At(kExtendedFeatureSet, Part(357, "LQI_LQP", "biom:MinutiaeLocalQualityIssues/biom:ImageSegmentPolygon")),
  At(kExtendedFeatureSet, Part(357, "LQI_LQC", "biom:MinutiaeLocalQualityIssues/biom:MinutiaeCommentText")),
  At(kExtendedFeatureSet, Part(360, "AOC_CIR", "biom:FrictionRidgeImageAreaOfCorrespondence/biom:ImageReferenceIdentification/nc:IdentificationID")),
  At(kExtendedFeatureSet, Part(360, "AOC_AOP", "biom:FrictionRidgeImageAreaOfCorrespondence/biom:ImageSegmentPolygon")),
  At(kExtendedFeatureSet, Part(360, "AOC_CAC", "biom:FrictionRidgeImageAreaOfCorrespondence/biom:MinutiaeCommentText")),
  At(kExtendedFeatureSet, Part(361, "CPF_COL", "biom:MinutiaeFeatureCorrespondence/biom:MinutiaeFeatureIdentification/nc:IdentificationID")),
  At(kExtendedFeatureSet, Part(361, "CPF_TOC", "biom:MinutiaeFeatureCorrespondence/biom:MinutiaeFeatureCorrespondenceCategoryCode")),
  At(kExtendedFeatureSet, Part(361, "CPF_CFN", "biom:MinutiaeFeatureCorrespondence/biom:MinutiaeFeatureCategoryCode")),
  At(kExtendedFeatureSet, Part(361, "CPF_FOC", "biom:MinutiaeFeatureCorrespondence/biom:MinutiaeFeatureReferenceIdentification/nc:IdentificationID")),
  At(kExtendedFeatureSet, Part(361, "CPF_CXC", "biom:MinutiaeFeatureCorrespondence/biom:ImageLocationHorizontalCoordinateMeasure")),
  At(kExtendedFeatureSet, Part(361, "CPF_CYC", "biom:MinutiaeFeatureCorrespondence/biom:ImageLocationVerticalCoordinateMeasure")),
  At(kExtendedFeatureSet, Part(361, "CPF_COC", "biom:MinutiaeFeatureCorrespondence/biom:MinutiaeCommentText")),
  At(kExtendedFeatureSet, Part(362, "ECD_EDC", "biom:MinutiaeExaminerComparisonDetermination/biom:ImageReferenceIdentification/nc:IdentificationID")),
  At(kExtendedFeatureSet, Part(362, "ECD_EDE", "biom:MinutiaeExaminerComparisonDetermination/biom:MinutiaeExaminerComparisonDeterminationResultCode")),
  At(kExtendedFeatureSet, Part(362, "ECD_WIP", "biom:MinutiaeExaminerComparisonDetermination/biom:MinutiaeExaminerProgressCode")),
  At(kExtendedFeatureSet, Part(362, "ECD_ELN", "biom:MinutiaeExaminerComparisonDetermination/biom:MinutiaeExaminer/nc:PersonName/nc:PersonSurName")),
  At(kExtendedFeatureSet, Part(362, "ECD_EFN", "biom:MinutiaeExaminerComparisonDetermination/biom:MinutiaeExaminer/nc:PersonName/nc:PersonGivenName")),
  At(kExtendedFeatureSet, Part(362, "ECD_EAF", "biom:MinutiaeExaminerComparisonDetermination/biom:MinutiaeExaminerAffiliation/nc:OrganizationName")),
  At(kExtendedFeatureSet, Part(362, "ECD_DTG", "biom:MinutiaeExaminerComparisonDetermination/biom:MinutiaeExaminerComparisonDeterminationDateTime/nc:DateTime")),
  At(kExtendedFeatureSet, Part(362, "ECD_CZZ", "biom:MinutiaeExaminerComparisonDetermination/biom:MinutiaeCommentText")),
  At(kExtendedFeatureSet, Part(362, "ECD_CCF", "biom:MinutiaeExaminerComparisonDetermination/biom:MinutiaeComparisonComplexityCode")),
  At(kExtendedFeatureSet, Part(363, "RRC_RIR", "biom:FrictionRidgeImageRelativeRotation/biom:ImageReferenceIdentification/nc:IdentificationID")),
  At(kExtendedFeatureSet, Part(363, "RRC_ROR", "biom:FrictionRidgeImageRelativeRotation/biom:ImageRelativeOverallRotationValue")),
  At(kExtendedFeatureSet, Part(372, "SIM", "biom:FrictionRidgeSkeletonizedImageBinaryObject")),
  At(kExtendedFeatureSet, Part(373, "RPS_HPO", "biom:MinutiaeImageRidgePathRepresentation/biom:MinutiaeRidgePathSegment/biom:ImageSegmentVertex/biom:ImageLocationHorizontalCoordinateMeasure")),
  At(kExtendedFeatureSet, Part(373, "RPS_VPO", "biom:MinutiaeImageRidgePathRepresentation/biom:MinutiaeRidgePathSegment/biom:ImageSegmentVertex/biom:ImageLocationVerticalCoordinateMeasure")),
  At(kExtendedFeatureSet, Part(380, "TPL_TXA", "biom:EFSTemporaryLine/biom:ImageLocationHorizontalCoordinateMeasure")),
  At(kExtendedFeatureSet, Part(380, "TPL_TYA", "biom:EFSTemporaryLine/biom:ImageLocationVerticalCoordinateMeasure")),
  At(kExtendedFeatureSet, Part(380, "TPL_TXB", "biom:EFSTemporaryLine/biom:ImageLocationHorizontalCoordinateMeasure")),
  At(kExtendedFeatureSet, Part(380, "TPL_TYB", "biom:EFSTemporaryLine/biom:ImageLocationVerticalCoordinateMeasure")),
  At(kExtendedFeatureSet, Part(380, "TPL_TLC", "biom:EFSTemporaryLine/biom:FeatureLineColorValue")),
  At(kExtendedFeatureSet, Part(380, "TPL_TLT", "biom:EFSTemporaryLine/biom:FeatureLineThicknessValue")),
  Custom(ReadTemporaryLinePoints),
  At(kExtendedFeatureSet, Part(381, "FCC_FTF", "biom:EFSFeatureColor/biom:FeatureColorFieldReferencedCode")),
  At(kExtendedFeatureSet, Part(381, "FCC_FTO", "biom:EFSFeatureColor/biom:FeatureColorFieldOccurenceReferenced")),
  At(kExtendedFeatureSet, Part(381, "FCC_FTC", "biom:EFSFeatureColor/biom:FeatureColorHexidecimalValue")),
  At(kExtendedFeatureSet, Part(381, "FCC_COM", "biom:EFSFeatureColor/biom:FeatureColorCommentText")),
  Part(901, "ULA", "biom:MinutiaeUniversalLatentWorkstationAnnotationText"),
  Part(902, "ANN_GMT", "biom:ProcessAnnotation/biom:ProcessUTCDate/nc:DateTime"),
  Part(902, "ANN_NAV", "biom:ProcessAnnotation/biom:ProcessName"),
  Part(902, "ANN_OWN", "biom:ProcessAnnotation/biom:ProcessOwnerText"),
  Part(902, "ANN_PRO", "biom:ProcessAnnotation/biom:ProcessDescriptionText"),
  Part(903, "DUI", "biom:BiometricCaptureDetail/biom:CaptureDeviceIdentification/nc:IdentificationID"),
  Part(904, "MMS_MAK", "biom:BiometricCaptureDetail/biom:CaptureDeviceMakeText"),
  Part(904, "MMS_MOD", "biom:BiometricCaptureDetail/biom:CaptureDeviceModelText"),
  Part(904, "MMS_SER", "biom:BiometricCaptureDetail/biom:CaptureDeviceSerialNumberText"),
};

// The features a record holds many of, each item one element (in the
// traditional encoding one subfield each).
constexpr XmlRepeatedItem kType9RepeatedItems[] = {
  {8, "biom:MinutiaeFingerCorePosition"},
  {9, "biom:MinutiaeFingerDeltaPosition"},
  {12, "itl:MinutiaDetail", "biom:MinutiaRidgeCount"},
  {135, "biom:MinutiaeQuality"},
  {137, "biom:INCITSMinutia"},
  {138, "biom:MinutiaeRidgeCountItem"},
  {139, "biom:FingerprintPatternCoreLocation"},
  {140, "biom:FingerprintPatternDeltaLocation"},
  {141, "biom:FingerprintPatternDeltaLocation"},
  {320, "biom:MinutiaeCore"},
  {321, "biom:MinutiaeDelta"},
  {322, "biom:MinutiaeRidgeCountCoreToDelta"},
  {324, "biom:MinutiaeDistinctiveFeature"},
  {331, "biom:EFSMinutia"},
  {333, "biom:EFSRidgeCountItem"},
  {335, "biom:MinutiaeRidgeCountConfidence"},
  {340, "biom:MinutiaeDot"},
  {341, "biom:MinutiaeIncipientRidge"},
  {342, "biom:MinutiaeFlexionCrease"},
  {343, "biom:MinutiaeRidgeEdgeOrDiscontinuity"},
  {345, "biom:MinutiaePore"},
  {357, "biom:MinutiaeLocalQualityIssues"},
  {360, "biom:FrictionRidgeImageAreaOfCorrespondence"},
  {361, "biom:MinutiaeFeatureCorrespondence"},
  {373, "biom:MinutiaeRidgePathSegment", "biom:ImageSegmentVertex"},
  {380, "biom:EFSTemporaryLine"},
  {381, "biom:EFSFeatureColor"},
  {902, "biom:ProcessAnnotation"},
};
// clang-format on

const FieldCatalogue* Type9Table() { return Type9Catalogue(); }

// A minutia's ridge count data as the traditional table shows it: each
// neighbour and its count joined by a comma, the pairs by a blank (a minutia
// of several ridge counts holds each list joined by the list separator).
std::string RidgeCountData(const std::string& neighbours, const std::string& counts) {
  // Taken from the store on each call and held by reference, so the code below has to cope with
  // whatever it holds, including an empty string. It parts the ridge counts within one minutia;
  // the minutiae themselves were already split apart by FillMinutiaeTable.
  const std::string& separator = Store().list_separator;
  // Splits a list at the separator into views, without copying. The views point into the
  // neighbours and counts strings and must not outlive this call. The result has at least one
  // piece: with a semicolon as separator, 3;5;9 gives three pieces, a trailing semicolon adds an
  // empty last piece, and an empty list gives one empty piece.
  auto pieces = [&](std::string_view list) {
    std::vector<std::string_view> out;
    // The test for an empty separator has to come first. Searching for an empty string succeeds at
    // position 0, nothing would then be cut off the list, and the loop would not end.
    for (size_t cut; !separator.empty() && (cut = list.find(separator)) != std::string_view::npos;) {
      // The piece may be empty, when two separators stand side by side. It is kept, because
      // dropping it would pair later neighbours with the wrong counts.
      out.push_back(list.substr(0, cut));
      // Steps over the piece and the whole separator, which may be longer than one character. For
      // 3;5 the cut is 1 and the list becomes 5. The list is a view passed by value, so the
      // caller's string does not change.
      list.remove_prefix(cut + separator.size());
    }
    // What is left after the last separator, or the whole list if there was none. This push is why
    // the result is not empty even for an empty list.
    out.push_back(list);
    return out;
  };
  // Must stand before the joins below, which write a comma even when both sides are empty. A
  // minutia without ridge counts gets an empty cell and not a lone comma.
  if (neighbours.empty() && counts.empty()) return {};
  // Without a separator in either text there is nothing to pair up, and the plain join gives what
  // the loop would: 4 and 7 become 4,7 and a neighbour without a count becomes 4, with nothing
  // after the comma. An empty separator also ends here, so the loop below runs with a real one.
  if (separator.empty() || (neighbours.find(separator) == std::string::npos && counts.find(separator) == std::string::npos))
    return neighbours + "," + counts;  // one ridge count, the usual case
  // From here on at least one of the two lists holds a separator. The other may be a single piece,
  // or one empty piece if its text is empty.
  const std::vector<std::string_view> n = pieces(neighbours);
  // Pairing goes by position, so the j-th count belongs to the j-th neighbour; nothing checks that
  // the lists are equally long.
  const std::vector<std::string_view> c = pieces(counts);
  std::string data;
  // The longer list sets the number of pairs, so no value is lost when the lengths differ. With a
  // semicolon as separator, neighbours 2;5;8 and counts 3;1 give 2,3 5,1 8, where the last pair
  // has an empty count.
  for (size_t j = 0; j < std::max(n.size(), c.size()); ++j) {
    // The blank goes in front of later pairs and not behind earlier ones, so the text does not end
    // in a blank.
    if (j > 0) data += ' ';
    if (j < n.size()) data += n[j];
    // Written whether or not both sides exist, so that a reader of the cell can tell a missing
    // neighbour (,3) from a missing count (3,).
    data += ',';
    if (j < c.size()) data += c[j];
  }
  return data;
}

// The minutiae table of a record read from XML, as the traditional reader
// builds it from field 12: one row per itl:MinutiaDetail, the ridge count
// column its neighbour and count. No table without minutiae.
void FillMinutiaeTable(NistRecord& record) {
  // The place of a name in this list is the number of the table column it fills, counted from 0.
  // The order must therefore agree with kMinutiaeHeadings, and a name added here must leave the
  // last column free for the ridge counts.
  constexpr std::string_view kColumns[] = {"MRC_001", "MRC_002X", "MRC_002Y", "MRC_002T", "MRC_003", "MRC_004"};
  // These two share the last column and so stay out of kColumns. The list serves the test for an
  // empty record; the code below names the same two texts again when it splits them, so a change
  // has to be made in both places.
  constexpr std::string_view kRidgeCount[] = {"MRC_005", "MRC_006"};
  // Looks the name up with the same function the spec uses as its resolver, so the slot tested
  // here is the slot the steps filled.
  auto empty = [&](std::string_view name) { return record.Slot(SlotInNames<kType9Texts>(name)).empty(); };
  // Both groups have to be empty: a record with nothing but ridge count texts still gets a table.
  // The test is on the whole text, so a text made of bare separators counts as filled. Without
  // this early way out, a record with no minutiae would get a table holding at least its heading
  // row.
  if (std::ranges::all_of(kColumns, empty) && std::ranges::all_of(kRidgeCount, empty)) {
    // Drops a table the record may already hold, so that it cannot show minutiae that its texts do
    // not have. Code that uses the table must expect a null pointer.
    record.minutiae_table.reset();
    return;
  }
  // Splits one text into its items, one per minutia. The items are views and not copies, so the
  // text behind them must stay unchanged until the cells have been made.
  auto pieces_of = [&](std::string_view name) { return ItemsOfValue(record.Slot(SlotInNames<kType9Texts>(name))); };
  // Filled in the order of kColumns, so that the index into this vector is also the column number
  // in the table.
  std::vector<std::vector<std::string_view>> columns;
  for (std::string_view name : kColumns) columns.push_back(pieces_of(name));
  // Kept apart from the other columns because these items need one more split, at the list
  // separator, before they can share a cell.
  const std::vector<std::string_view> neighbours = pieces_of("MRC_005");
  const std::vector<std::string_view> counts = pieces_of("MRC_006");
  // The row count is the length of the longest list among the ridge counts and the six plain
  // columns. With three X values and two qualities there are three rows, and the third has an
  // empty quality. Taking the length of one chosen column would cut off minutiae wherever that
  // column runs short.
  size_t rows = std::max(neighbours.size(), counts.size());
  for (const auto& column : columns) rows = std::max(rows, column.size());
  // Guards the index for the lists shorter than the row count and gives an empty text past their
  // end. It returns a string of its own, so the cells do not depend on the texts of the record.
  auto piece = [](const std::vector<std::string_view>& pieces, size_t k) {
    return std::string(k < pieces.size() ? pieces[k] : std::string_view());
  };
  // One extra row holds the headings, so 40 minutiae make a grid of 41 rows. Mind the order of the
  // arguments: the constructor takes rows before columns, while SetCell takes the column before
  // the row.
  TextGrid table(static_cast<int>(rows) + 1, kMinutiaeColumns);
  // Row 0 is the heading row. The loop runs over the full column count, so kMinutiaeHeadings must
  // have an entry for each column, the ridge count column included.
  for (int c = 0; c < kMinutiaeColumns; ++c) table.SetCell(c, 0, std::string(kMinutiaeHeadings[static_cast<size_t>(c)]));
  for (size_t k = 0; k < rows; ++k) {
    // Item 0 goes to row 1, below the headings. The two counters must stay apart: k indexes the
    // item lists and row the grid.
    const int row = static_cast<int>(k) + 1;
    // The index c serves both sides here, as the list to read and as the column to write. The last
    // column is not touched; the next statement fills it.
    for (size_t c = 0; c < columns.size(); ++c) table.SetCell(static_cast<int>(c), row, piece(columns[c], k));
    // This is the second of two splits. The items of MRC_005 and MRC_006 were parted by minutia
    // above, and RidgeCountData now parts item k by neighbour. The two strings made by piece live
    // until the call has returned, which is long enough for the views RidgeCountData takes of
    // them.
    table.SetCell(kMinutiaeColumns - 1, row, RidgeCountData(piece(neighbours, k), piece(counts, k)));
  }
  // The table is put in place after it has been filled completely, so the record keeps its former
  // table until then and does not show a half-built one.
  record.minutiae_table = std::make_unique<TextGrid>(std::move(table));
}

}  // namespace

// The spec is built on the first call and shared by later ones; C++ guarantees that a local static
// is set up once, even when several threads arrive together. It is filled member by member because
// this type uses neither of the spec makers the tagged and the fixed-layout types go through. The
// tables it refers to are static constants and last as long as the program, so keeping views of
// them would be fine.
const XmlRecordSpec& Type9XmlSpec() {
  static const XmlRecordSpec spec = [] {
    XmlRecordSpec s;
    s.record_type = 9;
    // The steps number their fields up to 904, which is below this count. Numbers between the
    // groups, such as 13 to 125, have no step here.
    s.row_count = 999;
    // The function itself is stored, not its result, so building the spec does not call
    // Type9Catalogue().
    s.catalogue = Type9Table;
    // Belongs with the catalogue: the captions list names field 1 alone.
    s.captions = kType9Captions;
    // The order of the rows is part of the table's meaning, since the Custom row replaces texts
    // that earlier rows have read.
    s.steps = kType9Steps;
    // Turns a text code into its slot by the code's place in kType9Texts. FillMinutiaeTable uses
    // the same function, so both agree on where MRC_001 and its neighbours lie. Moving a name in
    // that list moves its slot.
    s.resolve = &SlotInNames<kType9Texts>;
    // Names, per field, the element that makes one item. Two MinutiaeFingerCorePosition elements,
    // for example, are two items of field 8. Fields 12 and 373 name a second element that repeats
    // inside the item, such as the ridge counts of a minutia. Fields 140 and 141 name the same
    // delta element, so that the angles in 141 line up with the deltas in 140.
    s.repeated_items = kType9RepeatedItems;
    return s;
  }();
  return spec;
}

// Works in two stages, and the order matters: reading the record fills its texts, and the minutiae
// table is then built from those texts and not from the XML.
void ParseXmlType9Record(pugi::xml_node record_element) {
  // The result of the read is a pointer and may be null, in which case there is no record to give
  // a table to. The test covers that, so FillMinutiaeTable can take a reference.
  if (NistRecord* record = ReadXmlRecord(Type9XmlSpec(), record_element)) FillMinutiaeTable(*record);
}

}  // namespace nist
