// The Type-13 latent friction-ridge image record of the XML encoding. The
// image container is the first of four kinds of friction-ridge image.
#include "record_layer/store.h"
#include "record_layer/xml/reading/reader_specs.h"
#include "record_layer/xml/reading/xml_reader.h"
#include "record_layer/xml/reading/shared_pieces.h"

namespace nist {

namespace {

// clang-format off
// Value slots; HLL .. CGA sit at the header slots the image decoders read.
constexpr std::string_view kType13Texts[] = {
  "IMP", "SRC", "LCD", "HLL", "VLL", "SLC", "THPS", "TVPS", "CGA", "BPX", "FGP", "SHPS", "SVPS",
  "COM", "CON", "FCT", "DUI", "SAN", "EFR", "HAS",
  "SPD_PDF", "SPD_FIC",
  "PPC_FVC", "PPC_LOS", "PPC_LHC", "PPC_RHC", "PPC_TVC", "PPC_BVC",
  "RSP_RSF", "RSP_RSU", "RSP_RSM", "RSP_RSO",
  "REM_MDR", "REM_KSL", "REM_KSU", "REM_SXA", "REM_SYA", "REM_SXB", "REM_SYB", "REM_COM",
  "LQM_FRMP", "LQM_QVU", "LQM_QAV", "LQM_QAP",
  kSubParts, kAnnParts, kMmsParts, kAscParts, kSorParts,
  kGeoParts,
  // Values of the append-join rows while they are built.
  "SPD", "PPC", "REM", "LQM",
};

// The quality element: the first present kind. Its position code tries the
// finger first (row 13 tries the palm first).
constexpr std::string_view kLatentQualityKinds =
    "biom:FingerprintImageQuality|biom:PalmprintImageQuality|biom:PlantarImageQuality|biom:FrictionRidgeImageQuality";
constexpr XmlPlace kLatentQuality{XmlBase::kContainer, kLatentQualityKinds};
constexpr XmlPlace kResolutionMethod{XmlBase::kContainer, "biom:ResolutionMethodInformation"};

constexpr XmlStep kType13Steps[] = {
  Steps(kImageRecordOpeningSteps),

  // Below the image container.
  Steps(kFrictionRidgeCaptureSteps),
  At(kImageCaptureDetail, Text(5, "LCD", "biom:CaptureDate/nc:Date")),
  At(kInContainer, Text(13, "FGP",  "biom:PalmPositionCode|biom:PlantarPositionCode|biom:FingerPositionCode|biom:FrictionRidgePositionCode")),
  At(kInContainer, Text(20, "COM",  "biom:ImageCommentText")),
  At(kMajorCasePrint, JoinFirst(0, "SPD_PDF", "SPD", "biom:FingerPositionCode")),
  At(kMajorCasePrint, JoinNext(0, "SPD_FIC", "SPD", "biom:MajorCasePrintCode")),
  Steps(kMajorCaseSegmentSteps),
  At(kInContainer, Text(18, "RSP_RSF", "biom:StandardFingerprintFormNumberText")),
  At(kResolutionMethod, JoinFirst(0, "REM_MDR", "REM", "biom:ResolutionMeansCode")),
  At(kResolutionMethod, JoinNext(0, "REM_KSL", "REM", "biom:ResolutionScaleLength")),
  At(kResolutionMethod, JoinNext(0, "REM_KSU", "REM", "biom:ResolutionScaleUnitCode")),
  At(kResolutionMethod, JoinNext(0, "REM_SXA", "REM", "biom:ResolutionScaleXCoordinateA")),
  At(kResolutionMethod, JoinNext(0, "REM_SYA", "REM", "biom:ResolutionScaleYCoordinateA")),
  At(kResolutionMethod, JoinNext(0, "REM_SXB", "REM", "biom:ResolutionScaleXCoordinateB")),
  At(kResolutionMethod, JoinNext(0, "REM_SYB", "REM", "biom:ResolutionScaleYCoordinateB")),
  At(kResolutionMethod, JoinNext(0, "REM_COM", "REM", "biom:ResolutionCommentText")),
  At(kLatentQuality, JoinFirst(24, "LQM_FRMP", "LQM", "biom:FingerPositionCode|biom:PalmPositionCode|biom:PlantarPositionCode|biom:FrictionRidgePositionCode")),
  At(kLatentQuality, JoinNext(24,  "LQM_QVU",  "LQM", "biom:QualityValue")),
  At(kLatentQuality, JoinNext(24,  "LQM_QAV",  "LQM", "biom:QualityAlgorithmVendorIdentification/nc:IdentificationID")),
  At(kLatentQuality, JoinNext(24,  "LQM_QAP",  "LQM", "biom:QualityAlgorithmProductIdentification/nc:IdentificationID")),
  At(kInContainer, Fields(kSubFields)),
  At(kInContainer, Join(46, "", kSubParts)),
  // The append-join rows start empty at every read.
  Copy(14, "SPD"),
  Copy(15, "PPC"),
  Copy(19, "REM"),
  Copy(24, "LQM"),
};
// clang-format on

// The fields a record holds many of, each item one element.
constexpr XmlRepeatedItem kType13RepeatedItems[] = {
  {15, "biom:MajorCasePrintSegmentOffset"},
  {24, kLatentQualityKinds},  // one kind per record, as its image
};

}  // namespace

const XmlRecordSpec& Type13XmlSpec() {
  static const XmlRecordSpec spec = MakeTaggedXmlSpec<13>(
      "biom:FingerImpressionImage|biom:PalmprintImage|biom:PlantarImage|biom:FrictionRidgeImage",
      kType13Steps, &SlotInNames<kType13Texts>, kType13RepeatedItems);
  return spec;
}

void ParseXmlType13Record(pugi::xml_node record_element) {
  if (!record_element) return;
  ReadXmlRecord(Type13XmlSpec(), record_element);
}

}  // namespace nist
