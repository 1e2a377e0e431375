// The replacement operator new of the out-of-memory tests. Disarmed, it is
// malloc; armed, it counts the allocations of the chosen threads and fails
// the chosen one (and those after it, when memory stays out). Only the plain forms are replaced; the aligned
// ones keep the library's pair.
#include "support/out_of_memory/failing_allocations.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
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
  void* p = Allocate(size);
  if (!p) g_xml_failures.fetch_add(1, std::memory_order_relaxed);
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

XmlLibraryAllocations::~XmlLibraryAllocations() { pugi::set_memory_management_functions(allocate_, deallocate_); }

int64_t XmlLibraryAllocations::Allocations() const {
  return g_xml_allocations.load(std::memory_order_relaxed) - allocations_;
}

int64_t XmlLibraryAllocations::Failures() const { return g_xml_failures.load(std::memory_order_relaxed) - failures_; }

bool FillXmlMemoryPage(pugi::xml_document& document) {
  const XmlLibraryAllocations hook;
  // Strings of the library take a 4-byte header and the closing zero, in
  // 8-byte blocks; a page's own header is five words.
  auto text_of_size = [](size_t size) { return std::string(size - 5, 'x'); };
  constexpr size_t kBlock = 8;
  constexpr size_t kPageHeader = 5 * sizeof(void*);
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
  if (page_bytes < kPageHeader + kBlock) return false;
  const size_t data = page_bytes - kPageHeader;
  const size_t largest = data / 4 / kBlock * kBlock;  // larger ones get a page of their own
  size_t left = data - kBlock;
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

void* operator new(std::size_t size) {
  if (void* p = Allocate(size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  if (void* p = Allocate(size)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
