// Small XML transaction documents written in code, and loading them into the
// store the way an open does.
#pragma once

#include <string>
#include <string_view>

namespace fixture {

// "<a><b>text</b></a>" for the path "a/b"; an empty path gives the text.
std::string Xml(std::string_view path, std::string_view inner = {});
// The package root around record elements.
std::string XmlPackage(std::string_view records);
// A record element of a type with its children.
std::string XmlRecord(std::string_view element_name, std::string_view children);
// The record category and IDC elements that open a record element.
std::string XmlRecordHeader(std::string_view rcc, std::string_view idc);
// A polygon vertex element with the coordinates that are not empty.
std::string XmlVertex(std::string_view h, std::string_view v, std::string_view name = "biom:PositionPolygonVertex");
// A Type-10 face record of that IDC with two source representations (S1 of
// segment P1, S2 of P2) and no occlusions.
std::string XmlFaceRecordWithSources(std::string_view idc);
// Bytes as the Base64 text of an nc:BinaryBase64Object.
std::string Base64Of(std::string_view bytes);

// Loads the text as the store's document (XML encoding, a transaction
// loaded) through the program's take of a read document, without reading
// it. False when it is not well-formed.
bool LoadXml(std::string_view text);
// Loads and reads it as the program's open does (ReadAsXmlTransaction).
bool OpenXml(std::string_view text);
// Re-reads the current document as after a field edit (create flags as they are).
void RereadXml();

}  // namespace fixture
