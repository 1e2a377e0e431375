// Type-1 of the XML encoding: the setter rows of the transaction information
// record. Every row writes where the Type-1 reader reads (below
// biom:Transaction); CNT is kept by the record frame alone.
#include "record_layer/xml/editing/xml_editor.h"

namespace nist {

namespace {

// clang-format off
constexpr XmlSetterRow kType1Rows[] = {
  Subfield(2,  "VER_MAJ"),
  Subfield(2,  "VER_MIN"),
  Plain(3,  "CNT", Nothing()),
  Plain(4,  "TOT"),
  Plain(5,  "DAT"),
  Plain(6,  "PRY"),
  Plain(7,  "DAI"),
  Plain(8,  "ORI"),
  Plain(9,  "TCN"),
  Plain(10, "TCR"),
  Plain(11, "NSR"),
  Plain(12, "NTR"),
  Subfield(13, "DOM_DNM"),
  Subfield(13, "DOM_DVN"),
  Plain(14, "GMT"),
  Subfield(15, "DCS_CSI"),
  Subfield(15, "DCS_CSN"),
  Subfield(15, "DCS_CSV"),
  Subfield(16, "APS_APO"),
  Subfield(16, "APS_APN"),
  Subfield(16, "APS_APV"),
  Subfield(17, "ANM_DAN"),
  Subfield(17, "ANM_OAN"),
  Plain(18, "GNS"),
};
// clang-format on

}  // namespace

const XmlSetterTable& Type1XmlSetter() {
  static constexpr XmlSetterTable kTable{1, kType1Rows};
  return kTable;
}

}  // namespace nist
