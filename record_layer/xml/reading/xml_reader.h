// Reading a NIEM XML transaction document into the store: the walk over the
// record elements in document order and one reader per record type, each a
// table for the interpreter of step_interpreter.h (reader_typeN.cpp).
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include <pugixml.hpp>

#include "record_layer/xml/dom/owned_document.h"
#include "record_layer/xml/dom/usual_prefixes.h"

namespace nist {

// Parses an XML text (comments and declaration kept; no DTD or external
// entity is ever resolved). Empty when the text is not well-formed, or uses
// an entity or an encoding the program does not read, which `refusal` then
// names (dom::LoadDocument). Bytes handed over are parsed in place and kept
// by the document.
OwnedXmlDocument LoadXmlDocument(platform::ByteBuffer&& bytes, std::string* refusal = nullptr);
OwnedXmlDocument LoadXmlDocument(std::span<const uint8_t> bytes, std::string* refusal = nullptr);

// The namespace of the 2008 encoding, which is refused by name (that of
// the 2011 encoding, the only one read, is with the usual prefixes).
inline constexpr std::string_view kAnsiNist2008Namespace = "http://niem.gov/niem/ansi-nist/2.0";

// The root element of a 2011 transaction, without its prefix.
inline constexpr std::string_view kTransactionRootName = "NISTBiometricInformationExchangePackage";

// Why a document cannot be read: its root element is not a 2011 transaction
// (the 2008 schema's named as such); "" when it is. The root's prefix must be
// bound to the 2011 namespace, or be "itl" unbound (taken as written, as the
// readers compare names with their prefix).
std::string XmlForeignSchemaMessage(const pugi::xml_document& document);

// Reads Store().xml_document into the store: Type-1 table, record objects,
// presence flags; every create flag is 0 afterwards. Each record object holds
// what a fresh read of its element gives. A type whose create flag is 0 keeps
// its objects (the one read before at a record's place) and their decoded
// images: no image is decoded again. A read that does not complete (memory
// runs out) leaves the store's objects, Type-1 table and flags as they were.
void ParseXmlTransaction();

// What the store keeps of an XML document: the document, and what its
// edits left beside it (the namespace declarations they made, the ids that
// alone keep what they emptied).
struct HeldXmlDocument {
  OwnedXmlDocument document;
  std::vector<std::string> edit_declarations;
  std::unordered_set<std::string> ids_keeping_emptied;
};

// Makes the document the store's, nothing of the one before's edits kept
// with it, and answers what the store held, for PutBackXmlDocument. Reads
// nothing.
HeldXmlDocument ExchangeXmlDocument(OwnedXmlDocument&& document);
void PutBackXmlDocument(HeldXmlDocument&& held) noexcept;

// Makes the document the transaction (XML encoding, ExchangeXmlDocument) and
// reads it as a fresh open does, every object made anew. A read that does
// not complete puts the held document, encoding and flags back, with the
// objects, and throws.
void ReadAsXmlTransaction(OwnedXmlDocument&& document);

// The record element name of a type ("itl:PackageMinutiaeRecord"), "" for
// numbers that are no type.
std::string_view XmlRecordElementName(int record_type);
// The record type of a record element name (exact, prefix included), 0 for none.
int XmlRecordTypeOf(std::string_view element_name);

// One reader per record type; each fills one record (Type-1: the store's
// Type-1 table and texts) from its record element.
void ParseXmlType1Record(pugi::xml_node record_element);
void ParseXmlType2Record(pugi::xml_node record_element);
void ParseXmlType3Record(pugi::xml_node record_element);
void ParseXmlType4Record(pugi::xml_node record_element);
void ParseXmlType5Record(pugi::xml_node record_element);
void ParseXmlType6Record(pugi::xml_node record_element);
void ParseXmlType7Record(pugi::xml_node record_element);
void ParseXmlType8Record(pugi::xml_node record_element);
void ParseXmlType9Record(pugi::xml_node record_element);
void ParseXmlType10Record(pugi::xml_node record_element);
void ParseXmlType11Record(pugi::xml_node record_element);
void ParseXmlType12Record(pugi::xml_node record_element);
void ParseXmlType13Record(pugi::xml_node record_element);
void ParseXmlType14Record(pugi::xml_node record_element);
void ParseXmlType15Record(pugi::xml_node record_element);
void ParseXmlType16Record(pugi::xml_node record_element);
void ParseXmlType17Record(pugi::xml_node record_element);
void ParseXmlType18Record(pugi::xml_node record_element);
void ParseXmlType19Record(pugi::xml_node record_element);
void ParseXmlType20Record(pugi::xml_node record_element);
void ParseXmlType21Record(pugi::xml_node record_element);
void ParseXmlType22Record(pugi::xml_node record_element);
void ParseXmlType98Record(pugi::xml_node record_element);
void ParseXmlType99Record(pugi::xml_node record_element);

// Where the XML readers keep a named text: the value slot of a subfield
// mnemonic or field code of a record type (Type-1: the index into the
// store's Type-1 texts); -1 when the type has no such text. The field
// editing dialog and the XML editors reach the same texts through it.
int XmlTextSlot(int record_type, std::string_view name);

// The element path below the record element that the XML reader of a type
// reads a field or subfield from, names joined by "/" (the first of two
// alternatives); "" when the reader reads no element for it. A name found
// among the reader's texts decides; a field the reader reads without a text
// is found by its number. The XML setters write at the same path.
std::string XmlElementPathOf(int record_type, int field, std::string_view name, bool alternatives = false);
// The same with each choice of single names ("a|b") kept whole.
std::string XmlElementPathChoicesOf(int record_type, int field, std::string_view name);
// Every whole path of it (XmlElementPathAlternatives); one empty path when
// the type has no table.
std::vector<std::string> XmlElementPathAlternativesOf(int record_type, int field, std::string_view name);

// Indices of the store's Type-1 texts (type1_subfield_values).
namespace type1_text {
inline constexpr int kRecordCategory = 0;
inline constexpr int kMajorVersion = 1;      // VER_MAJ
inline constexpr int kMinorVersion = 2;      // VER_MIN
inline constexpr int kFirstRecordCategory = 3;
inline constexpr int kTOT = 4;               // then DAT, PRY, DAI, ORI, TCN, TCR, NSR, NTR,
inline constexpr int kGNS = 24;              // DOM_DNM .. ANM_OAN, GNS (see XmlTextSlot)
}  // namespace type1_text

// The message of a content summary whose declared count differs from its entries.
inline constexpr std::string_view kContentCountMismatch =
    "Error in Field 1.003: Transaction content (CNT).\nContent record quantity does not match number of records.\n";

}  // namespace nist
