// The Type-13 latent friction-ridge image record of the XML encoding. The
// image container is the first of four kinds of friction-ridge image.
#include "record_layer/store.h"
#include "record_layer/xml/xml_dom.h"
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
  NIST_XML_SUB_NAMES, NIST_XML_ANN_NAMES, NIST_XML_MMS_NAMES, NIST_XML_ASC_NAMES, NIST_XML_SOR_NAMES,
  NIST_XML_GEO_NAMES,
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

#define C ::nist::InContainer
#define M "biom:FingerprintImageMajorCasePrint/"
#define PPC M "biom:MajorCasePrintSegmentOffset/"
#define REM "biom:ResolutionMethodInformation/"
// clang-format off
constexpr XmlStep kType13Steps[] = {
  NIST_XML_IMAGE_RECORD_OPENING,

  // Below the image container.
  C(Text(901, "FCT",  "biom:FrictionRidgeCaptureTechnology")),
  NIST_XML_CAPTURE_ORG_TEXTS(C, "LCD"),
  NIST_XML_CAPTURE_DEVICE_TEXTS(C),
  NIST_XML_GEO_TEXTS(C, NIST_XML_CAPTURE_),
  C(Join(998, "", kGeoParts)),
  C(Text(3,  "IMP",  "biom:FingerprintImageImpressionCaptureCategoryCode")),
  NIST_XML_IMAGE_HEADER_TEXTS(C),
  C(Text(13, "FGP",  "biom:PalmPositionCode|biom:PlantarPositionCode|biom:FingerPositionCode|biom:FrictionRidgePositionCode")),
  C(Text(20, "COM",  "biom:ImageCommentText")),
  NIST_XML_APPEND_FIRST(C, "SPD_PDF", "SPD", M "biom:FingerPositionCode"),
  NIST_XML_APPEND_MORE(C,  "SPD_FIC", "SPD", M "biom:MajorCasePrintCode"),
  NIST_XML_APPEND_FIRST(C, "PPC_FVC", "PPC", PPC "biom:SegmentFingerViewCode"),
  NIST_XML_APPEND_MORE(C,  "PPC_LOS", "PPC", PPC "biom:SegmentLocationCode"),
  NIST_XML_APPEND_MORE(C,  "PPC_LHC", "PPC", PPC "biom:SegmentLeftHorizontalCoordinateValue"),
  NIST_XML_APPEND_MORE(C,  "PPC_RHC", "PPC", PPC "biom:SegmentRightHorizontalCoordinateValue"),
  NIST_XML_APPEND_MORE(C,  "PPC_TVC", "PPC", PPC "biom:SegmentTopVerticalCoordinateValue"),
  NIST_XML_APPEND_MORE(C,  "PPC_BVC", "PPC", PPC "biom:SegmentBottomVerticalCoordinateValue"),
  C(Text(18, "RSP_RSF", "biom:StandardFingerprintFormNumberText")),
  NIST_XML_APPEND_FIRST(C, "REM_MDR", "REM", REM "biom:ResolutionMeansCode"),
  NIST_XML_APPEND_MORE(C,  "REM_KSL", "REM", REM "biom:ResolutionScaleLength"),
  NIST_XML_APPEND_MORE(C,  "REM_KSU", "REM", REM "biom:ResolutionScaleUnitCode"),
  NIST_XML_APPEND_MORE(C,  "REM_SXA", "REM", REM "biom:ResolutionScaleXCoordinateA"),
  NIST_XML_APPEND_MORE(C,  "REM_SYA", "REM", REM "biom:ResolutionScaleYCoordinateA"),
  NIST_XML_APPEND_MORE(C,  "REM_SXB", "REM", REM "biom:ResolutionScaleXCoordinateB"),
  NIST_XML_APPEND_MORE(C,  "REM_SYB", "REM", REM "biom:ResolutionScaleYCoordinateB"),
  NIST_XML_APPEND_MORE(C,  "REM_COM", "REM", REM "biom:ResolutionCommentText"),
  Custom(ReadLatentQuality),
  NIST_XML_SUB_TEXTS(C),
  C(Join(46, "", kSubParts)),
  // The append-join rows start empty at every read.
  Copy(14, "SPD"),
  Copy(15, "PPC"),
  Copy(19, "REM"),
  Copy(24, "LQM"),
};
// clang-format on
#undef C
#undef M
#undef PPC
#undef REM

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
