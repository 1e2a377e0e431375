// Type-98 (information assurance) records of the XML encoding; they carry no data.
#include "record_layer/xml/reading/reader_specs.h"
#include "record_layer/xml/reading/shared_pieces.h"
#include "record_layer/xml/reading/xml_reader.h"

namespace nist {

namespace {

// clang-format off
constexpr std::string_view kType98Texts[] = {
  "DFO", "SRC", "DFT", "DCD", "ALF_EVT", "ALF_EVR", "ALF_IID", "ALF_AGT", "ALF_OLD", "ARN", "SAN",
};

constexpr XmlPlace kAssuranceOrganization{XmlBase::kRecord, "biom:AssuranceOrganization"};
constexpr XmlPlace kAssuranceLog{XmlBase::kRecord, "biom:AssuranceLogEntry"};

// The user-defined rows come after row 6; of the log only the first entry counts.
constexpr XmlStep kType98Steps[] = {
  Text(1,   "RCC", "biom:RecordCategoryCode"),
  Text(2,   "IDC", "biom:ImageReferenceIdentification/nc:IdentificationID"),
  Text(3,   "DFO", "biom:AssuranceFormatOwnerIdentification/nc:IdentificationID"),
  At(kAssuranceOrganization, Text(4,   "SRC", "nc:OrganizationIdentification/nc:IdentificationID")),
  At(kAssuranceOrganization, Text(993, "SAN", "nc:OrganizationName")),
  Text(5,   "DFT", "biom:AssuranceFormatIdentification/nc:IdentificationID"),
  Text(6,   "DCD", "biom:AssuranceDateTime/nc:DateTime"),
  Custom(UserDefinedRowsFrom200),
  At(kAssuranceLog, JoinFirst(900, "ALF_EVT", kJoinScratch, "biom:AssuranceLogEventCode")),
  At(kAssuranceLog, JoinNext(900, "ALF_EVR", kJoinScratch, "biom:AssuranceLogEventReasonText")),
  At(kAssuranceLog, JoinNext(900, "ALF_IID", kJoinScratch, "biom:AssuranceLogEventLocationText")),
  At(kAssuranceLog, JoinNext(900, "ALF_AGT", kJoinScratch, "biom:AssuranceLogAgentText")),
  At(kAssuranceLog, JoinNext(900, "ALF_OLD", kJoinScratch, "biom:AssuranceLogEventOriginalValueText")),
  Text(901, "ARN", "biom:AssuranceAuditRevisionIdentification/nc:IdentificationID"),
};
// clang-format on

}  // namespace

const XmlRecordSpec& Type98XmlSpec() {
  static const XmlRecordSpec spec = MakeTaggedXmlSpec<98>("", kType98Steps, &SlotInNames<kType98Texts>);
  return spec;
}

// An absent element reads nothing and makes no record.
void ParseXmlType98Record(pugi::xml_node element) {
  if (element) ReadXmlRecord(Type98XmlSpec(), element);
}

}  // namespace nist
