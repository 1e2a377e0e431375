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

std::string XmlTransactionStillNeeds() {
  try {
    const TransactionStore& s = Store();
    if (s.current_encoding != Encoding::kXml || !s.xml_document) return {};
    std::string lines;
    for (pugi::xml_node node = xml_edit::Root().first_child(); node; node = node.next_sibling()) {
      const int type = node.type() == pugi::node_element ? XmlRecordTypeOf(node.name()) : 0;
      if (type < 1) continue;
      const XmlSetterTable* table = XmlSetterTableOf(type);
      if (!table) continue;
      const std::vector<xml_edit::RecordNeed> needs = xml_edit::RecordNeeds(node);
      const std::string fields = xml_edit::NeedsNamed(*table, node, needs);
      if (fields.empty()) continue;
      lines += (lines.empty() ? "Type-" : "\nType-") + std::to_string(type) + " record";
      if (type > 1) lines += ", IDC " + std::to_string(XmlRecordIdc(node));
      lines += ": " + fields + ".";
    }
    return lines;
  } catch (const std::bad_alloc&) {
    return "(not checked: not enough memory)";
  }
}

}  // namespace nist
