// The replacement operator new of the out-of-memory tests. Disarmed, it is
// malloc; armed, it counts the allocations of the chosen threads and fails
// the chosen one (and those after it, when memory stays out). Only the plain forms are replaced; the aligned
// ones keep the library's pair.
#include "support/out_of_memory/failing_allocations.h"

#include <atomic>
#include <cstdlib>
#include <new>
#include <thread>

#include <pugixml.hpp>

namespace {

std::atomic<bool> g_armed{false};
std::atomic<bool> g_others{false};
std::atomic<bool> g_once{false};
std::atomic<int64_t> g_count{0};
std::atomic<int64_t> g_first{0};
std::atomic<bool> g_failed{false};
std::thread::id g_owner;  // written only while disarmed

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
    : allocate_(pugi::get_memory_allocation_function()), deallocate_(pugi::get_memory_deallocation_function()) {
  // Both are malloc and free underneath, so memory either pair made is
  // freed by the other.
  pugi::set_memory_management_functions(Allocate, std::free);
}

XmlLibraryAllocations::~XmlLibraryAllocations() { pugi::set_memory_management_functions(allocate_, deallocate_); }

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
