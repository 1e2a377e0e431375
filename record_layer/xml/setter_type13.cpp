// Type-13 latent friction-ridge image records of the XML encoding: the
// setter rows, most of them below the image element the record holds.
#include "record_layer/xml/xml_editor.h"

namespace nist {

namespace {

// A record that holds none of the kinds of image element the reader accepts
// gets the friction-ridge kind, as the image writer makes it.
constexpr std::string_view kNewElements =
    "biom:FrictionRidgeImage biom:FrictionRidgeImageQuality biom:FrictionRidgePositionCode";

// clang-format off
constexpr XmlSetterRow kType13Rows[] = {
  Plain(3, "IMP"),
  Plain(4, "SRC"),
  Plain(5, "LCD"),
  Plain(6, "HLL"),
  Plain(7, "VLL"),
  Plain(8, "SLC"),
  PlainEither(9, "THPS", "HPS"),
  PlainEither(10, "TVPS", "VPS"),
  Plain(11, "CGA"),
  Plain(12, "BPX"),
  Plain(13, "FGP"),
  Subfield(14, "SPD_PDF"),
  Subfield(14, "SPD_FIC"),
  Subfield(15, "PPC_FVC"),
  Subfield(15, "PPC_LOS"),
  Subfield(15, "PPC_LHC"),
  Subfield(15, "PPC_RHC"),
  Subfield(15, "PPC_TVC"),
  Subfield(15, "PPC_BVC"),
  Plain(16, "SHPS"),
  Plain(17, "SVPS"),
  Subfield(18, "RSP_RSU", Nothing()),
  Subfield(18, "RSP_RSM", ReaderText("RSP_RSF")),
  Subfield(19, "REM_MDR"),
  Subfield(19, "REM_KSL"),
  Subfield(19, "REM_KSU"),
  Subfield(19, "REM_SXA"),
  Subfield(19, "REM_SYA"),
  Subfield(19, "REM_SXB"),
  Subfield(19, "REM_SYB"),
  Subfield(19, "REM_COM"),
  Plain(20, "COM"),
  Subfield(24, "LQM_FRMP"),
  Subfield(24, "LQM_QVU"),
  Subfield(24, "LQM_QAV"),
  Subfield(24, "LQM_QAP"),
  Subfield(46, "SUB_SSC"),
  Subfield(46, "SUB_SBSC"),
  Subfield(46, "SUB_SBCC"),
  Plain(47, "CON"),
  Plain(901, "FCT"),
  Subfield(902, "ANN_GMT"),
  Subfield(902, "ANN_NAV"),
  Subfield(902, "ANN_OWN"),
  Subfield(902, "ANN_PRO"),
  Plain(903, "DUI"),
  Subfield(904, "MMS_MAK"),
  Subfield(904, "MMS_MOD"),
  Subfield(904, "MMS_SER"),
  Plain(993, "SAN"),
  Plain(994, "EFR"),
  Subfield(995, "ASC_ACN"),
  Subfield(995, "ASC_ASP"),
  Plain(996, "HAS"),
  Subfield(997, "SOR_SRN"),
  Subfield(997, "SOR_RSP"),
  Subfield(998, "GEO_UTE"),
  Subfield(998, "GEO_LTD"),
  Subfield(998, "GEO_LTM"),
  Subfield(998, "GEO_LTS"),
  Subfield(998, "GEO_LGD"),
  Subfield(998, "GEO_LGM"),
  Subfield(998, "GEO_LGS"),
  Subfield(998, "GEO_ELE"),
  Subfield(998, "GEO_GDC"),
  Subfield(998, "GEO_GCM"),
  Subfield(998, "GEO_GCE"),
  Subfield(998, "GEO_GCN"),
  Subfield(998, "GEO_GRT"),
  Subfield(998, "GEO_OSI"),
  Subfield(998, "GEO_OCV"),
};
// clang-format on

}  // namespace

const XmlSetterTable& Type13XmlSetter() {
  static constexpr XmlSetterTable kTable{13, kType13Rows, kNewElements};
  return kTable;
}

}  // namespace nist
