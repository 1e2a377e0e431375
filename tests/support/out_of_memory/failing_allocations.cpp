// The replacement operator new of the out-of-memory tests. Disarmed, it is
// malloc; armed, it counts the allocations of the chosen threads and fails
// the chosen one (and those after it, when memory stays out). Only the plain forms are replaced; the aligned
// ones keep the library's pair.
#include "support/out_of_memory/failing_allocations.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include <pugixml.hpp>

namespace {

std::atomic<bool> g_armed{false};
std::atomic<bool> g_others{false};
std::atomic<bool> g_once{false};
std::atomic<int64_t> g_count{0};
std::atomic<int64_t> g_first{0};
std::atomic<bool> g_failed{false};
std::thread::id g_owner;  // written only while disarmed
// Calls of the XML library's hook, and those of them that failed.
std::atomic<int64_t> g_xml_allocations{0};
std::atomic<int64_t> g_xml_failures{0};
std::atomic<size_t> g_xml_last_size{0};
// The size of the library's pages, once a fill has seen one.
std::atomic<size_t> g_xml_page_bytes{0};
// The library's next request fails; the one that failed was for a block of
// its own (a text too long for what its page has left).
std::atomic<bool> g_fail_next{false};
std::atomic<bool> g_failed_own_block{false};

// A page's own header is five words; a string's, two 16-bit numbers.
constexpr size_t kPageHeader = 5 * sizeof(void*);
constexpr size_t kStringHeader = 4;
constexpr size_t kBlock = 8;
constexpr size_t kNodeSize = 8 * sizeof(void*);
constexpr size_t kAttributeSize = 5 * sizeof(void*);

// The watch: its thread only, and never from within itself.
struct Watch {
  bool on = false;
  bool walking = false;
  std::thread::id thread;
  pugi::xml_node (*document)() = nullptr;
  const char* page = nullptr;
  int requests = 0;
  std::map<size_t, fixture::XmlPageUse>* page_uses = nullptr;
};
Watch g_watch;

// A document to fill when the library starts it (XmlNewDocumentShortage).
struct NewDocument {
  bool armed = false;
  bool filling = false;
  bool filled = false;
  std::thread::id thread;
  size_t room = 0;
  const char* page = nullptr;
};
NewDocument g_new_document;

size_t StringSize(const char* text) {
  return (kStringHeader + std::strlen(text) + 1 + kBlock - 1) / kBlock * kBlock;
}

void Note(const void* address, size_t size, fixture::XmlAllocationKind kind) {
  const char* at = static_cast<const char*>(address);
  if (g_watch.page && at >= g_watch.page + kPageHeader && at < g_watch.page + g_xml_page_bytes.load()) {
    const size_t offset = static_cast<size_t>(at - g_watch.page) - kPageHeader;
    g_watch.page_uses->emplace(offset, fixture::XmlPageUse{offset, size, kind});
  }
}

void NoteString(const char* text, fixture::XmlAllocationKind kind) {
  if (*text) Note(text - kStringHeader, StringSize(text), kind);
}

void WalkWatched() {
  using fixture::XmlAllocationKind;
  const pugi::xml_node document = g_watch.document();
  for (pugi::xml_node node = document.first_child(); node;) {
    XmlAllocationKind kind = XmlAllocationKind::kOther;
    if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) kind = XmlAllocationKind::kText;
    if (node.type() == pugi::node_element)
      kind = node.parent() == document && !*node.name() ? XmlAllocationKind::kHolding : XmlAllocationKind::kElement;
    Note(node.internal_object(), kNodeSize, kind);
    NoteString(node.name(), kind);
    NoteString(node.value(), kind);
    for (pugi::xml_attribute attribute : node.attributes()) {
      const XmlAllocationKind declared = std::strncmp(attribute.name(), "xmlns", 5) == 0
                                             ? XmlAllocationKind::kNamespace
                                             : XmlAllocationKind::kOther;
      Note(attribute.internal_object(), kAttributeSize, declared);
      NoteString(attribute.name(), declared);
      NoteString(attribute.value(), declared);
    }
    if (node.first_child()) {
      node = node.first_child();
      continue;
    }
    while (node && !node.next_sibling()) node = node.parent();
    if (node) node = node.next_sibling();
  }
}

void FillNewDocument();

// At each allocation of the program: the watch walks, a new document is filled.
void OnProgramAllocation() {
  if (g_watch.on && !g_watch.walking && g_watch.page && std::this_thread::get_id() == g_watch.thread) {
    g_watch.walking = true;
    WalkWatched();
    g_watch.walking = false;
  }
  if (g_new_document.armed && g_new_document.page && !g_new_document.filled && !g_new_document.filling &&
      std::this_thread::get_id() == g_new_document.thread) {
    g_new_document.filling = true;
    FillNewDocument();
    g_new_document.filling = false;
  }
}

bool Fails() {
  if (!g_armed.load(std::memory_order_acquire)) return false;
  const bool owner = std::this_thread::get_id() == g_owner;
  if (owner == g_others.load(std::memory_order_relaxed)) return false;
  const int64_t count = g_count.fetch_add(1, std::memory_order_relaxed) + 1;
  const int64_t first = g_first.load(std::memory_order_relaxed);
  if (count < first || (count > first && g_once.load(std::memory_order_relaxed))) return false;
  g_failed.store(true, std::memory_order_relaxed);
  return true;
}

void* Allocate(std::size_t size) {
  if (Fails()) return nullptr;
  return std::malloc(size == 0 ? 1 : size);
}

void* AllocateForXml(std::size_t size) {
  g_xml_allocations.fetch_add(1, std::memory_order_relaxed);
  g_xml_last_size.store(size, std::memory_order_relaxed);
  const bool fail = g_fail_next.exchange(false);
  if (fail) g_failed_own_block.store(size != g_xml_page_bytes.load(std::memory_order_relaxed));
  void* p = fail ? nullptr : Allocate(size);
  if (!p) {
    g_xml_failures.fetch_add(1, std::memory_order_relaxed);
    return p;
  }
  if (g_watch.on && std::this_thread::get_id() == g_watch.thread && ++g_watch.requests == 1)
    g_watch.page = static_cast<const char*>(p);
  // A new document's first page: it is the first the library asks for.
  if (g_new_document.armed && !g_new_document.page && std::this_thread::get_id() == g_new_document.thread) {
    g_xml_page_bytes.store(size, std::memory_order_relaxed);
    g_new_document.page = static_cast<const char*>(p);
  }
  return p;
}

void* AllocateForProgram(std::size_t size) {
  void* p = Allocate(size);
  if (p) OnProgramAllocation();
  return p;
}

}  // namespace

namespace fixture {

FailingAllocations::FailingAllocations(int64_t first, Threads threads, Shortage shortage) {
  g_once.store(shortage == Shortage::kOnce, std::memory_order_relaxed);
  g_owner = std::this_thread::get_id();
  g_others.store(threads == Threads::kOthers, std::memory_order_relaxed);
  g_count.store(0, std::memory_order_relaxed);
  g_first.store(first, std::memory_order_relaxed);
  g_failed.store(false, std::memory_order_relaxed);
  g_armed.store(true, std::memory_order_release);
}

FailingAllocations::~FailingAllocations() { g_armed.store(false, std::memory_order_release); }

bool FailingAllocations::Failed() const { return g_failed.load(std::memory_order_relaxed); }

XmlLibraryAllocations::XmlLibraryAllocations()
    : allocate_(pugi::get_memory_allocation_function()),
      deallocate_(pugi::get_memory_deallocation_function()),
      allocations_(g_xml_allocations.load(std::memory_order_relaxed)),
      failures_(g_xml_failures.load(std::memory_order_relaxed)) {
  // Both are malloc and free underneath, so memory either pair made is
  // freed by the other.
  pugi::set_memory_management_functions(AllocateForXml, std::free);
}

int64_t XmlLibraryAllocations::Allocations() const {
  return g_xml_allocations.load(std::memory_order_relaxed) - allocations_;
}

int64_t XmlLibraryAllocations::Failures() const { return g_xml_failures.load(std::memory_order_relaxed) - failures_; }

void XmlLibraryAllocations::FailNextRequest() {
  g_failed_own_block.store(false);
  g_fail_next.store(true);
}

bool XmlLibraryAllocations::FailedAnOwnBlock() const { return g_failed_own_block.load(); }

XmlLibraryAllocations::~XmlLibraryAllocations() {
  g_fail_next.store(false);
  pugi::set_memory_management_functions(allocate_, deallocate_);
}

XmlPageWatch::XmlPageWatch(pugi::xml_node (*document)()) {
  g_watch = Watch{};
  g_watch.thread = std::this_thread::get_id();
  g_watch.document = document;
  g_watch.page_uses = new std::map<size_t, XmlPageUse>;
  g_watch.on = true;
}

XmlPageWatch::~XmlPageWatch() {
  g_watch.on = false;
  delete g_watch.page_uses;
  g_watch = Watch{};
}

std::vector<XmlPageUse> XmlPageWatch::Stop(int& requests) {
  g_watch.walking = true;
  if (g_watch.page) WalkWatched();
  g_watch.on = false;
  std::vector<XmlPageUse> page;
  for (const auto& [offset, use] : *g_watch.page_uses) page.push_back(use);
  requests = g_watch.requests;
  return page;
}

XmlNewDocumentShortage::XmlNewDocumentShortage(size_t room) {
  g_new_document = NewDocument{};
  g_new_document.thread = std::this_thread::get_id();
  g_new_document.room = room;
  g_new_document.armed = true;
}

XmlNewDocumentShortage::~XmlNewDocumentShortage() {
  g_new_document = NewDocument{};
  g_fail_next.store(false);
}

bool XmlNewDocumentShortage::Filled() const { return g_new_document.filled; }

bool XmlNewDocumentShortage::RequestFailed() const { return g_new_document.filled && !g_fail_next.load(); }

bool FillXmlMemoryPage(pugi::xml_node document, size_t room) {
  const XmlLibraryAllocations hook;
  // Strings of the library take a 4-byte header and the closing zero, in
  // 8-byte blocks.
  auto text_of_size = [](size_t size) { return std::string(size - 5, 'x'); };
  // The comments are made first, wherever the page stands; their texts fill.
  std::vector<pugi::xml_node> comments;
  for (int i = 0; i < 8; ++i) comments.push_back(document.append_child(pugi::node_comment));
  if (!comments.back()) return false;
  // Small texts made and dropped until one needs a new page: it alone then
  // stands in that page.
  const int64_t pages = hook.Allocations();
  for (int i = 0; hook.Allocations() == pages; ++i) {
    if (i > 100000) return false;
    comments[0].set_value("");
    comments[0].set_value(text_of_size(kBlock).c_str());
  }
  const size_t page_bytes = g_xml_last_size.load(std::memory_order_relaxed);
  g_xml_page_bytes.store(page_bytes, std::memory_order_relaxed);
  if (page_bytes < kPageHeader + 2 * kBlock + room || room % kBlock != 0) return false;
  const size_t data = page_bytes - kPageHeader;
  const size_t largest = data / 4 / kBlock * kBlock;  // larger ones get a page of their own
  size_t left = data - kBlock - room;
  for (size_t i = 1; left > 0; ++i) {
    if (i == comments.size()) return false;
    const size_t size = std::min(left, largest);
    comments[i].set_value(text_of_size(size).c_str());
    left -= size;
  }
  for (size_t i = comments.size(); i-- > 1;)
    if (!*comments[i].value()) document.remove_child(comments[i]);
  // The page is full only if nothing above needed another.
  return hook.Allocations() == pages + 1;
}

}  // namespace fixture

namespace {

// The first node of a new document's first page is its first node made
// (the root element): through it, the document is filled as any other.
void FillNewDocument() {
  auto* first = reinterpret_cast<pugi::xml_node_struct*>(const_cast<char*>(g_new_document.page + kPageHeader));
  const pugi::xml_node document = pugi::xml_node(first).root();
  if (!document) return;
  g_new_document.filled = fixture::FillXmlMemoryPage(document, g_new_document.room);
  g_fail_next.store(g_new_document.filled);
}

}  // namespace

void* operator new(std::size_t size) {
  if (void* p = AllocateForProgram(size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  if (void* p = AllocateForProgram(size)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return AllocateForProgram(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return AllocateForProgram(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
