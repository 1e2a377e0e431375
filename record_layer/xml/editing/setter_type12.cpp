// Type-12 forensic dental records of the XML encoding: the setter rows,
// most of them below biom:ForensicDentalOralDetail.
#include "record_layer/xml/editing/setter_shared_rows.h"
#include "record_layer/xml/editing/xml_editor.h"

namespace nist {

namespace {

// clang-format off
constexpr auto kType12Rows = JoinRows(
  Rows({
    Subfield(3, "FDS_FACC"),
    Subfield(3, "FDS_FOPC"),
    Subfield(3, "FDS_FSCC"),
    Plain(4, "SRC"),
    Subfield(6, "DSI_DSC"),
    Subfield(6, "DSI_DLCD"),
    Subfield(6, "DSI_DRLC"),
    Subfield(6, "DSI_DPBD"),
    Subfield(6, "DSI_DRBD"),
    Subfield(6, "DSI_DPET"),
    Subfield(6, "DSI_DRAC"),
    Subfield(6, "DSI_DCLD"),
    Subfield(6, "DSI_DEDD"),
    Subfield(6, "DSI_DRDE"),
    Subfield(6, "DSI_DTER"),
    Subfield(6, "DSI_DEAT"),
    Subfield(7, "ODES_OSNC"),
    Subfield(7, "ODES_OSVT"),
    Subfield(7, "ODES_OTPC"),
    Subfield(7, "ODES_ORDG"),
    Subfield(7, "ODES_OMPN"),
    Subfield(8, "TDES_TSNC"),
    Subfield(8, "TDES_TSVT"),
    Subfield(8, "TDES_TTPC"),
    Subfield(8, "TDES_TRDG"),
    Subfield(8, "TDES_TMPN"),
    Subfield(9, "HDD_HARC"),
    Subfield(9, "HDD_HADT"),
    Subfield(10, "TDD_TDR"),
    Subfield(10, "TDD_TDRR"),
    Subfield(10, "TDD_TID"),
    Subfield(10, "TDD_TOET"),
    Subfield(10, "TDD_TARC"),
    Subfield(10, "TDD_TTET"),
    Subfield(10, "TDD_TICC"),
    Subfield(10, "TDD_TADT"),
    Subfield(11, "MDD_MDR"),
    Subfield(11, "MDD_MDRR"),
    Subfield(11, "MDD_MARC"),
    Subfield(11, "MDD_MADT"),
    Subfield(12, "DSTI_SDR"),
    Subfield(12, "DSTI_SDRR"),
    Subfield(12, "DSTI_SRC"),
    Subfield(12, "DSTI_SADT"),
    Plain(20, "COM"),
    Plain(47, "CON", NoPlace()),
  }),
  kAnnSetterRows,
  Rows({
    Plain(990, "T10C", Repeated("", "biom:Type10CrossReferenceIdentification/nc:IdentificationID")),
    Plain(991, "T22C", Repeated("", "biom:Type22CrossReferenceIdentification/nc:IdentificationID")),
    Plain(992, "T2C"),
    Plain(993, "SAN"),
    Plain(994, "EFR"),
  }),
  kAscSetterRows,
  Rows({
    Plain(996, "HAS"),
  }),
  kGeoSetterRows);
// clang-format on

}  // namespace

// The 73 rows come from six groups: 46 for fields 3 to 47, 4 for field 902, 5 for fields 990 to
// 994, 2 for field 995, 1 for field 996 and 15 for field 998. A dental record joins neither the
// image header rows nor the device and source representation rows, so fields 904 and 997 have no
// row here.
const XmlSetterTable& Type12XmlSetter() {
  // The row count is stated nowhere: Rows deduces the size of each list and JoinRows adds the
  // sizes up at compile time, so a row added to a group needs no number changed here or in the
  // shared header.
  static constexpr XmlSetterTable kTable{12, kType12Rows};
  return kTable;
}

}  // namespace nist
