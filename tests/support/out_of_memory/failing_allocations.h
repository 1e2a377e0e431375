// Running out of memory on purpose: a test program that includes this header
// is linked with a replacement operator new (tests whose file name ends in
// "_out_of_memory"), which makes the n-th allocation of the chosen threads
// fail, or every one from the n-th on, as memory that runs out and stays out.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pugi {
class xml_document;
}

namespace fixture {

class FailingAllocations {
 public:
  enum class Threads {
    kThis,    // the thread that makes the scope
    kOthers,  // every thread but that one (the workers of a run)
  };
  enum class Shortage {
    kOnce,      // only the first-th allocation fails
    kStaysOut,  // it and every one after it fail
  };
  // first: the allocation to fail, counted from 1 on the chosen threads.
  FailingAllocations(int64_t first, Threads threads, Shortage shortage);
  ~FailingAllocations();
  FailingAllocations(const FailingAllocations&) = delete;
  FailingAllocations& operator=(const FailingAllocations&) = delete;

  // Whether an allocation failed: when none did, the work needed fewer than
  // `first`, and a sweep over first = 1, 2, ... has passed its end.
  bool Failed() const;
};

// pugixml allocates through functions of its own, not operator new: while
// one of these lives, they go through the count above as well, so a sweep
// fails the XML library's allocations one at a time too. The functions found
// are restored after.
class XmlLibraryAllocations {
 public:
  XmlLibraryAllocations();
  ~XmlLibraryAllocations();
  XmlLibraryAllocations(const XmlLibraryAllocations&) = delete;
  XmlLibraryAllocations& operator=(const XmlLibraryAllocations&) = delete;

  // The library's own allocations since this scope began (a page of nodes
  // and short texts, or one large text), and those of them that failed.
  int64_t Allocations() const;
  int64_t Failures() const;

 private:
  void* (*allocate_)(size_t);
  void (*deallocate_)(void*);
  int64_t allocations_;
  int64_t failures_;
};

// pugixml takes nodes and short texts from pages of 32 KiB, and a document
// seldom ends a page: an edit then needs none of the library's allocations.
// Fills the document's current page to its end with comments after the root
// element (the same comments for the same document), so the next node or
// text the document makes needs a new page. False when it could not.
bool FillXmlMemoryPage(pugi::xml_document& document);

}  // namespace fixture
