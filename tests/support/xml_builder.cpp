/*
 * Writes XML transactions as nested strings and puts them into the store. The element helpers all
 * build on one path function, and their results are joined as children of larger elements up to
 * the package root. Loading parses the text first and gives up before replacing the held document
 * if that fails. A test can then stop at the loaded document or have it read into records too.
 */
#include "support/xml_builder.h"

#include <pugixml.hpp>

#include "record_layer/xml/dom/base64.h"
#include "record_layer/store.h"
#include "record_layer/xml/reading/xml_reader.h"

namespace fixture {

// Each call peels off one path step and wraps the result of the rest. For "a/b" with text t, the
// inner call gives <b>t</b> and the outer one puts <a> around it. The text is inserted unescaped,
// which is what lets callers pass whole elements as the inner part.
std::string Xml(std::string_view path, std::string_view inner) {
  if (path.empty()) return std::string(inner);
  const size_t slash = path.find('/');
  const std::string_view head = path.substr(0, slash);
  const std::string_view rest = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  // Built by appends: GCC's -Wrestrict misreads a literal + string in an optimised build.
  std::string out = "<";
  out.append(head).append(">");
  out += rest.empty() ? std::string(inner) : Xml(rest, inner);
  out.append("</").append(head).append(">");
  return out;
}

std::string XmlPackage(std::string_view records) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<itl:NISTBiometricInformationExchangePackage>" +
         std::string(records) + "</itl:NISTBiometricInformationExchangePackage>";
}

std::string XmlRecord(std::string_view element_name, std::string_view children) {
  return Xml(element_name, children);
}

std::string XmlRecordHeader(std::string_view rcc, std::string_view idc) {
  return Xml("biom:RecordCategoryCode", rcc) + Xml("biom:ImageReferenceIdentification/nc:IdentificationID", idc);
}

std::string XmlFaceRecordWithSources(std::string_view idc) {
  // Each source pairs its own identification with the segment it refers to, both nested one level
  // down in an nc:IdentificationID.
  auto source = [](std::string_view id, std::string_view segment) {
    return Xml("biom:SourceRepresentation", Xml("biom:SourceIdentification/nc:IdentificationID", id) +
                                                Xml("biom:ImageSegmentIdentification/nc:IdentificationID", segment));
  };
  return Xml("itl:PackageFacialAndSMTImageRecord", XmlRecordHeader("10", idc) + source("S1", "P1") +
                                                       source("S2", "P2") +
                                                       Xml("biom:FaceImage", Xml("biom:ImageCategoryCode", "FACE")));
}

// An empty coordinate leaves its element out altogether rather than writing an empty one, so a
// vertex with a missing value can be made.
std::string XmlVertex(std::string_view h, std::string_view v, std::string_view name) {
  std::string inner;
  if (!h.empty()) inner += Xml("biom:PositionHorizontalCoordinateValue", h);
  if (!v.empty()) inner += Xml("biom:PositionVerticalCoordinateValue", v);
  return Xml(name, inner);
}

std::string Base64Of(std::string_view bytes) {
  return nist::EncodeBytesBase64(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

namespace {

// The text parsed as an open parses it; empty when it is not well-formed.
nist::OwnedXmlDocument Parsed(std::string_view text) {
  nist::OwnedXmlDocument document = nist::LoadXmlDocument(
      std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
  // A default traditional transaction stands beside the document, as at an open.
  if (document && nist::Store().buffer_length <= 0) nist::SetTransactionBytes(std::vector<uint8_t>(1, 0));
  return document;
}

}  // namespace

bool LoadXml(std::string_view text) {
  nist::OwnedXmlDocument document = Parsed(text);
  if (!document) return false;
  // The program's own exchange: nothing of the held document's edits stays.
  nist::ExchangeXmlDocument(std::move(document));
  // Nothing is read here, so the encoding is set directly. The records do not yet reflect the new
  // document until RereadXml is called.
  nist::Store().current_encoding = nist::Encoding::kXml;
  return true;
}

bool OpenXml(std::string_view text) {
  nist::OwnedXmlDocument document = Parsed(text);
  if (!document) return false;
  nist::ReadAsXmlTransaction(std::move(document));
  return true;
}

// Works on the document the store holds, so LoadXml or OpenXml must have succeeded before.
void RereadXml() { nist::ParseXmlTransaction(); }

}  // namespace fixture
