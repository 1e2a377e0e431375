// New record elements of an XML transaction and the IDC counter: a record
// with its category and IDC, listed in the content summary, journaled.
#pragma once

#include <pugixml.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "record_layer/xml/editing/edit_journal.h"
#include "record_layer/xml/editing/xml_editor.h"
#include "record_layer/xml/editing/xml_element_paths.h"

namespace nist::xml_edit {

// The names of the record frame.
constexpr std::string_view kPackageInformation = "itl:PackageInformationRecord";
constexpr std::string_view kRecordCategory = "biom:RecordCategoryCode";
constexpr std::string_view kTransaction = "biom:Transaction";
constexpr std::string_view kContentSummary = "biom:TransactionContentSummary";
constexpr std::string_view kRecordQuantity = "biom:ContentRecordQuantity";
constexpr std::string_view kRecordSummary = "biom:ContentRecordSummary";
constexpr std::string_view kIdentity = "biom:ImageReferenceIdentification";
constexpr std::string_view kIdentification = "nc:IdentificationID";

// Reports that the document holds no record of the type and IDC.
void ReportNotFound(int record_type, int idc);

// A new record element of the type, with its category and IDC, listed in
// the content summary. `linked_idc` >= 0: the record takes that IDC (a Type-9 record joining its
// image record); highest_idc is raised all the same.
pugi::xml_node CreateRecord(int record_type, int& new_idc, EditJournal& journal, int linked_idc = -1);

// A Type-9 record is found through the store: a Type-9 record of the IDC is
// looked up in the document; an IDC only an image record holds gets a new
// Type-9 record with that IDC. Empty, with the message reported, otherwise.
pugi::xml_node FindOrLinkMinutiae(int idc, bool& created, EditJournal& journal);

}  // namespace nist::xml_edit
