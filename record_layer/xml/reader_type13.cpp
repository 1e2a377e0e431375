// The Type-13 latent friction-ridge image record of the XML encoding. The
// image container is the first of four kinds of friction-ridge image.
#include "record_layer/store.h"
#include "record_layer/xml/xml_dom.h"
#include "record_layer/xml/reader_specs.h"
#include "record_layer/xml/xml_reader.h"
#include "record_layer/xml/shared_pieces.h"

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
constexpr std::string_view kQualityElements[] = {
  "biom:FingerprintImageQuality", "biom:PalmprintImageQuality",
  "biom:PlantarImageQuality", "biom:FrictionRidgeImageQuality",
};
constexpr std::string_view kQualityPositionPaths =
  "biom:FingerPositionCode|biom:PalmPositionCode|biom:PlantarPositionCode|biom:FrictionRidgePositionCode";
// clang-format on

// Row 24: an append join below the first quality element present.
void ReadLatentQuality(XmlReadContext& context) {
  std::string& row = context.TextOf("LQM");
  row.clear();
  if (!context.container) return;
  pugi::xml_node quality;
  for (std::string_view name : kQualityElements)
    if (!quality) quality = dom::FirstChild(context.container, name);
  if (!quality) return;
  struct Item {
    std::string_view text;
    std::string_view path;
  };
  const Item items[] = {
      {"LQM_FRMP", kQualityPositionPaths},
      {"LQM_QVU", "biom:QualityValue"},
      {"LQM_QAV", "biom:QualityAlgorithmVendorIdentification/nc:IdentificationID"},
      {"LQM_QAP", "biom:QualityAlgorithmProductIdentification/nc:IdentificationID"},
  };
  std::string value;
  bool first = true;
  for (const Item& item : items) {
    if (context.Lookup(quality, item.path, value)) {
      if (!first) row += context.separator;
      row += value;
      context.TextOf(item.text) = std::move(value);
    }
    first = false;
  }
}

// The groups below the image container.
constexpr XmlPlace kResolutionMethod{XmlBase::kContainer, "biom:ResolutionMethodInformation"};
// clang-format off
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
  Custom(ReadLatentQuality),
  At(kInContainer, Fields(kSubFields)),
  At(kInContainer, Join(46, "", kSubParts)),
  // The append-join rows start empty at every read.
  Copy(14, "SPD"),
  Copy(15, "PPC"),
  Copy(19, "REM"),
  Copy(24, "LQM"),
};
// clang-format on

}  // namespace

const XmlRecordSpec& Type13XmlSpec() {
  static const XmlRecordSpec spec = MakeTaggedXmlSpec<13>(
      "biom:FingerImpressionImage|biom:PalmprintImage|biom:PlantarImage|biom:FrictionRidgeImage",
      kType13Steps, &SlotInNames<kType13Texts>);
  return spec;
}

void ParseXmlType13Record(pugi::xml_node record_element) {
  if (!record_element) return;
  ReadXmlRecord(Type13XmlSpec(), record_element);
}

}  // namespace nist
