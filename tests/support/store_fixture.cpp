/*
 * Gives tests their own surroundings and reads XML results back out of the store. Scoped objects
 * make a temporary folder or change an environment variable and undo that on destruction. The XML
 * lookups find a record by type and IDC, then take the text of one of its slots or table rows.
 */
#include "support/store_fixture.h"

#include "record_layer/record.h"
#include "record_layer/xml/dom/xml_dom.h"
#include "record_layer/xml/reading/xml_reader.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fixture {

TempDir::TempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "pellomar-test-XXXXXX").string();
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  if (!mkdtemp(buf.data())) throw std::runtime_error("mkdtemp failed");
  path_ = buf.data();
}

TempDir::~TempDir() {
  std::error_code ec;
  // Owner rights are added first, so that a folder a test made read-only can still be emptied. The
  // error code keeps these calls from throwing filesystem errors out of the destructor.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(path_, ec);
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  // A file that cannot be opened gives an empty string, the same as an empty file.
  s << in.rdbuf();
  return s.str();
}

EnvScope::EnvScope(const char* name, const char* value) : name_(name) {
  // An unset variable leaves old_ without a value, which the destructor tells apart from one that
  // was set to empty text.
  if (const char* old = std::getenv(name)) old_ = old;
  if (value)
    setenv(name, value, 1);
  else
    unsetenv(name);
}

EnvScope::~EnvScope() {
  if (old_)
    setenv(name_.c_str(), old_->c_str(), 1);
  else
    unsetenv(name_.c_str());
}

void StoreTest::Init() { nist::InitLibraryState(); }

std::string XmlStoreTest::Saved() { return nist::dom::SaveDocument(S().xml_document); }

pugi::xml_node XmlStoreTest::Root() { return S().xml_document->document_element(); }

// IDCs are compared as text, so 1 finds "1" but not "01". The first match wins; null when there is
// none.
nist::NistRecord* XmlStoreTest::Record(int type, int idc) {
  for (auto& record : S().List(type))
    if (record->IDC == std::to_string(idc)) return record.get();
  return nullptr;
}

std::string XmlStoreTest::Shown(int type, int idc, std::string_view text) {
  const int slot = nist::XmlTextSlot(type, text);
  nist::NistRecord* record = Record(type, idc);
  if (slot < 0 || !record) return "<none>";
  return std::string(record->Slot(slot));
}

std::string XmlStoreTest::RowShown(int type, int idc, int row) {
  nist::NistRecord* record = Record(type, idc);
  return record ? std::string(record->field_table.Value(row)) : "<none>";
}

}  // namespace fixture
