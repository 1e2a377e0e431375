// Type-13 latent friction-ridge image records of the XML encoding: the
// setter rows, most of them below the image element the record holds.
#include "record_layer/xml/editing/setter_shared_rows.h"
#include "record_layer/xml/editing/xml_editor.h"

namespace nist {

namespace {

// A record that holds none of the kinds of image element the reader accepts
// gets the friction-ridge kind, as the image writer makes it.
constexpr std::string_view kNewElements =
    "biom:FrictionRidgeImage biom:FrictionRidgeImageQuality biom:FrictionRidgePositionCode";

// clang-format off
constexpr auto kType13Rows = JoinRows(
  Rows({
    Plain(3, "IMP"),
    Plain(4, "SRC"),
    Plain(5, "LCD"),
  }),
  kImageHeaderSetterRows,
  Rows({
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
    // The form number shows in its own cell: there it is changed or taken out.
    Subfield(18, "RSP_RSF"),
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
  }),
  kSubSetterRows,
  Rows({
    Plain(47, "CON", NoPlace()),
    Plain(901, "FCT"),
  }),
  kAnnSetterRows,
  Rows({
    Plain(903, "DUI"),
  }),
  kMmsSetterRows,
  Rows({
    Plain(993, "SAN"),
    Plain(994, "EFR", BelowImage("biom:SourceExternalFileReferenceText")),
  }),
  kAscSetterRows,
  Rows({
    Plain(996, "HAS"),
  }),
  kSorSetterRows,
  kGeoSetterRows);
// clang-format on

}  // namespace

const XmlSetterTable& Type13XmlSetter() {
  static constexpr XmlSetterTable kTable{13, kType13Rows, kNewElements};
  return kTable;
}

}  // namespace nist
