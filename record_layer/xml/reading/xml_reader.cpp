// The walk over the record elements of an XML transaction, the record
// element names, and the registry of the readers' record tables.
#include "record_layer/xml/reading/xml_reader.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "record_layer/record.h"
#include "record_layer/record_types.h"
#include "record_layer/numbers.h"
#include "record_layer/store.h"
#include "record_layer/xml/reading/reader_specs.h"
#include "record_layer/xml/reading/step_interpreter.h"
#include "record_layer/xml/dom/xml_dom.h"

namespace nist {

namespace {

// The reader and the table of each record type, in the slot order of the
// record type table.
struct XmlTypeReader {
  int record_type;
  void (*read)(pugi::xml_node record_element);
  const XmlRecordSpec& (*spec)();
};

// clang-format off
constexpr XmlTypeReader kXmlTypeReaders[] = {
  {1,  ParseXmlType1Record,  Type1XmlSpec},
  {2,  ParseXmlType2Record,  Type2XmlSpec},
  {3,  ParseXmlType3Record,  Type3XmlSpec},
  {4,  ParseXmlType4Record,  Type4XmlSpec},
  {5,  ParseXmlType5Record,  Type5XmlSpec},
  {6,  ParseXmlType6Record,  Type6XmlSpec},
  {7,  ParseXmlType7Record,  Type7XmlSpec},
  {8,  ParseXmlType8Record,  Type8XmlSpec},
  {9,  ParseXmlType9Record,  Type9XmlSpec},
  {10, ParseXmlType10Record, Type10XmlSpec},
  {11, ParseXmlType11Record, Type11XmlSpec},
  {12, ParseXmlType12Record, Type12XmlSpec},
  {13, ParseXmlType13Record, Type13XmlSpec},
  {14, ParseXmlType14Record, Type14XmlSpec},
  {15, ParseXmlType15Record, Type15XmlSpec},
  {16, ParseXmlType16Record, Type16XmlSpec},
  {17, ParseXmlType17Record, Type17XmlSpec},
  {18, ParseXmlType18Record, Type18XmlSpec},
  {19, ParseXmlType19Record, Type19XmlSpec},
  {20, ParseXmlType20Record, Type20XmlSpec},
  {21, ParseXmlType21Record, Type21XmlSpec},
  {22, ParseXmlType22Record, Type22XmlSpec},
  {98, ParseXmlType98Record, Type98XmlSpec},
  {99, ParseXmlType99Record, Type99XmlSpec},
};
// clang-format on

static_assert([] {
  if (std::size(kXmlTypeReaders) != kRecordTypeTable.size()) return false;
  for (size_t i = 0; i < kRecordTypeTable.size(); ++i)
    if (kXmlTypeReaders[i].record_type != kRecordTypeTable[i].number) return false;
  return true;
}(), "one reader per record type, in slot order");

// The reader of a record type; nullptr for numbers that are no type.
const XmlTypeReader* XmlTypeReaderOf(int record_type) {
  const auto info = RecordTypeOf(record_type);
  return info ? &kXmlTypeReaders[static_cast<size_t>(info->slot)] : nullptr;
}

// The record type of a child of the root: element nodes only (comments,
// text and instructions are no record), its name compared exactly.
std::optional<RecordTypeInfo> RecordTypeOfNode(pugi::xml_node node) {
  if (node.type() != pugi::node_element) return std::nullopt;
  return RecordTypeOfXmlElement(node.name());
}

}  // namespace

const XmlRecordSpec* XmlRecordSpecOf(int record_type) {
  const XmlTypeReader* reader = XmlTypeReaderOf(record_type);
  return reader ? &reader->spec() : nullptr;
}

int XmlTextSlot(int record_type, std::string_view name) {
  const XmlRecordSpec* spec = XmlRecordSpecOf(record_type);
  if (!spec || !spec->resolve) return -1;
  const int slot = spec->resolve(name);
  return slot >= 0 ? slot : -1;
}

std::string XmlElementPathOf(int record_type, int field, std::string_view name, bool alternatives) {
  const XmlRecordSpec* spec = XmlRecordSpecOf(record_type);
  return spec ? XmlElementPath(*spec, field, name, alternatives) : std::string();
}

std::vector<std::string> XmlElementPathAlternativesOf(int record_type, int field, std::string_view name) {
  const XmlRecordSpec* spec = XmlRecordSpecOf(record_type);
  return spec ? XmlElementPathAlternatives(*spec, field, name) : std::vector<std::string>{std::string()};
}

std::string XmlElementPathChoicesOf(int record_type, int field, std::string_view name) {
  const XmlRecordSpec* spec = XmlRecordSpecOf(record_type);
  return spec ? XmlElementPathChoices(*spec, field, name) : std::string();
}

// ---------------------------------------------------------------------------

OwnedXmlDocument LoadXmlDocument(platform::ByteBuffer&& bytes, std::string* refusal) {
  return dom::LoadDocument(std::move(bytes), refusal);
}
OwnedXmlDocument LoadXmlDocument(std::span<const uint8_t> bytes, std::string* refusal) {
  return dom::LoadDocument(bytes, refusal);
}

std::string XmlForeignSchemaMessage(const pugi::xml_document& document) {
  const pugi::xml_node root = document.document_element();
  const std::string_view prefix = dom::PrefixOf(root.name());
  const std::string attribute = prefix.empty() ? std::string("xmlns") : "xmlns:" + std::string(prefix);
  const pugi::xml_attribute declared = root.attribute(attribute.c_str());
  const std::string_view uri = declared ? std::string_view(declared.value()) : std::string_view();
  if (uri == kAnsiNist2008Namespace || (!declared && prefix == "ansi-nist"))
    return "Error: XML of the 2008 schema is not supported (namespace " + std::string(kAnsiNist2008Namespace) +
           "); only XML of the 2011 schema is read. Unable to read the file.";
  // The 2011 transaction's root: its prefix bound to the 2011 namespace, or
  // "itl" left unbound, which the standard's documents use for it and an
  // edit binds to that namespace. Any other unbound prefix would be bound to
  // another namespace by an edit, and the saved file refused.
  const std::string_view name = root.name();
  const std::string_view local = name.substr(prefix.empty() ? 0 : prefix.size() + 1);
  if (local == kTransactionRootName && (declared ? uri == kItl2011Namespace : prefix == "itl")) return {};
  const std::string only =
      "; only XML of the 2011 schema (" + std::string(kItl2011Namespace) + ") is read. Unable to read the file.";
  if (!declared && !prefix.empty())
    return "Error: the prefix \"" + std::string(prefix) + "\" of the root element " + std::string(name) +
           " is bound to no namespace" + only;
  return "Error: XML of the namespace \"" + std::string(uri) + "\" is not supported (root element " +
         std::string(name) + ")" + only;
}

std::string_view XmlRecordElementName(int record_type) {
  const auto info = RecordTypeOf(record_type);
  return info ? info->xml_element : std::string_view();
}

int XmlRecordTypeOf(std::string_view element_name) {
  const auto info = RecordTypeOfXmlElement(element_name);
  return info ? info->number : 0;
}

namespace {

// A record read again at its place takes over the image of the object read
// before, decoded bytes and bitmap, so that no image is decoded again.
void HandOverImage(NistRecord& from, NistRecord& to) noexcept {
  to.own_data = std::move(from.own_data);
  to.image_data = from.image_data;
  to.image_length = from.image_length;
  to.missing_bytes = from.missing_bytes;
  to.image_ppi = from.image_ppi;
  to.image_bits = from.image_bits;
  to.image_comment = std::move(from.image_comment);
  to.bitmap = std::move(from.bitmap);
  to.has_bitmap = from.has_bitmap;
}

// What a read of the document replaces in the store (its read state), kept
// aside whole while it runs. A read that does not complete (memory runs out)
// gets it all back, so the store holds the objects of the document as it was
// read before. One that completes puts each record of a type whose create
// flag is 0 into the object read before at its place, which keeps its image
// (a refill, as far as anything holding the object sees). Only the making
// allocates.
class ReadBefore {
 public:
  explicit ReadBefore(TransactionStore& s) : s_(s), kept_(StartOfRead(s)) {
    Exchange();
    for (size_t slot = 0; slot < kept_.record_lists.size(); ++slot)
      images_kept_[slot] = kept_.create_record_objects[slot] ? 0 : kept_.record_lists[slot].size();
  }
  ~ReadBefore() {
    if (!completed_) Exchange();
  }
  ReadBefore(const ReadBefore&) = delete;
  ReadBefore& operator=(const ReadBefore&) = delete;

  const std::array<size_t, kTypeCount>& ImagesKept() const { return images_kept_; }

  void Completed() noexcept {
    static_assert(std::is_nothrow_move_constructible_v<NistRecord> && std::is_nothrow_move_assignable_v<NistRecord>);
    for (size_t slot = 0; slot < kept_.record_lists.size(); ++slot) {
      RecordList& read = s_.record_lists[slot];
      RecordList& before = kept_.record_lists[slot];
      for (size_t i = 0; i < std::min(images_kept_[slot], read.size()); ++i) {
        HandOverImage(*before[i], *read[i]);
        std::swap(*before[i], *read[i]);
        if (s_.current_record_object[slot] == read[i].get()) s_.current_record_object[slot] = before[i].get();
        read[i].swap(before[i]);
      }
    }
    completed_ = true;
  }

 private:
  // The store's read state and the kept one change places (twice: nothing changed).
  void Exchange() noexcept { ExchangeReadState(s_, kept_); }

  TransactionStore& s_;
  TransactionReadState kept_;
  bool completed_ = false;
  std::array<size_t, kTypeCount> images_kept_{};
};

}  // namespace

void ParseXmlTransaction() {
  InitLibraryOnceIfNeeded();
  TransactionStore& s = Store();
  s.xml_text.clear();
  s.xml_text_valid = false;
  // A fresh read (open, new) makes every object anew; its IDC counter
  // starts over instead of keeping the previous transaction's.
  const bool fresh = std::all_of(s.create_record_objects.begin(), s.create_record_objects.end(),
                                 [](int flag) { return flag == 1; });
  ReadBefore before(s);
  const XmlImagesKept images(before.ImagesKept());
  ClearTransactionState();
  s.type1_subfield_values[type1_text::kRecordCategory].clear();
  if (fresh) s.highest_idc = -1;

  int highest_record_idc = -1;
  pugi::xml_node root = s.xml_document ? s.xml_document->document_element() : pugi::xml_node();
  for (pugi::xml_node node = root.first_child(); node; node = node.next_sibling()) {
    const auto info = RecordTypeOfNode(node);
    if (!info) continue;
    const size_t slot = static_cast<size_t>(info->slot);
    s.current_record_object[slot] = nullptr;
    kXmlTypeReaders[slot].read(node);
    s.record_present[slot] = 1;
    if (info->layout == RecordLayout::kType1) continue;
    if (const NistRecord* record = s.current_record_object[slot]; record && !record->IDC.empty())
      if (auto idc = ParseInteger(record->IDC)) highest_record_idc = std::max(highest_record_idc, static_cast<int>(*idc));
  }
  s.highest_idc = std::max(s.highest_idc, highest_record_idc);
  SetAllRecordTypeFlags(0);
  before.Completed();
}

HeldXmlDocument ExchangeXmlDocument(OwnedXmlDocument&& document) {
  TransactionStore& s = Store();
  return {std::exchange(s.xml_document, std::move(document)), std::exchange(s.xml_edit_declarations, {}),
          std::exchange(s.xml_ids_keeping_emptied, {})};
}

void PutBackXmlDocument(HeldXmlDocument&& held) noexcept {
  TransactionStore& s = Store();
  s.xml_document = std::move(held.document);
  s.xml_edit_declarations = std::move(held.edit_declarations);
  s.xml_ids_keeping_emptied = std::move(held.ids_keeping_emptied);
}

void ReadAsXmlTransaction(OwnedXmlDocument&& document) {
  TransactionStore& s = Store();
  const Encoding mode = s.current_encoding;
  const auto create = s.create_record_objects;
  const auto edited = s.record_edited;
  HeldXmlDocument previous = ExchangeXmlDocument(std::move(document));
  s.current_encoding = Encoding::kXml;
  SetAllRecordTypeFlags(true);
  try {
    ParseXmlTransaction();
  } catch (...) {
    PutBackXmlDocument(std::move(previous));
    s.current_encoding = mode;
    s.create_record_objects = create;
    s.record_edited = edited;
    throw;
  }
}

}  // namespace nist
