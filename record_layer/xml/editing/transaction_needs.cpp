// What the save tells the user of an XML transaction the schemas would
// refuse: the fields each record still needs, in the words of the edits'
// answers.
#include "record_layer/xml/editing/transaction_needs.h"

#include <new>
#include <vector>

#include "record_layer/store.h"
#include "record_layer/xml/editing/need_rows.h"
#include "record_layer/xml/editing/xml_editor.h"
#include "record_layer/xml/editing/xml_element_paths.h"
#include "record_layer/xml/reading/xml_reader.h"

namespace nist {

namespace {

// The root element of the document holding `node` (those an edit takes
// out are kept after it).
pugi::xml_node RootOf(pugi::xml_node node) {
  pugi::xml_node root = node.root().first_child();
  while (root && root.type() != pugi::node_element) root = root.next_sibling();
  return root;
}

}  // namespace

std::string XmlRecordName(pugi::xml_node record) {
  if (record == RootOf(record)) return "the transaction";
  const int type = XmlRecordTypeOf(record.name());
  if (type < 1) return record.name();
  std::string named = "Type-" + std::to_string(type) + " record";
  if (type > 1) named += ", IDC " + std::to_string(XmlRecordIdc(record));
  return named;
}

pugi::xml_node XmlRecordHolding(pugi::xml_node node) {
  const pugi::xml_node root = RootOf(node);
  // (An element taken out, kept after the root, is in none.)
  while (node && node != root && node.parent() != root) node = node.parent();
  return node && node != root && XmlRecordTypeOf(node.name()) >= 1 ? node : root;
}

std::string XmlElementWhere(pugi::xml_node element, pugi::xml_node record) {
  const pugi::xml_node holding = XmlRecordHolding(element);
  std::string where = holding == record ? "this record" : XmlRecordName(holding);
  if (holding != record && holding != RootOf(element)) where.insert(0, "the ");
  return element == holding ? where : std::string(element.name()) + " in " + where;
}

std::string XmlRecordStillNeeds(pugi::xml_node record) {
  const XmlSetterTable* table = XmlSetterTableOf(XmlRecordTypeOf(record.name()));
  return table ? xml_edit::NeedsNamed(*table, record, xml_edit::RecordNeeds(record)) : std::string();
}

std::string XmlTransactionStillNeeds() {
  try {
    const TransactionStore& s = Store();
    if (s.current_encoding != Encoding::kXml || !s.xml_document) return {};
    std::string lines;
    for (pugi::xml_node node = xml_edit::Root().first_child(); node; node = node.next_sibling()) {
      if (node.type() != pugi::node_element || XmlRecordTypeOf(node.name()) < 1) continue;
      const std::string fields = XmlRecordStillNeeds(node);
      if (fields.empty()) continue;
      if (!lines.empty()) lines += '\n';
      lines.append(XmlRecordName(node)).append(": ").append(fields).append(".");
    }
    return lines;
  } catch (const std::bad_alloc&) {
    return "(not checked: not enough memory)";
  }
}

}  // namespace nist
