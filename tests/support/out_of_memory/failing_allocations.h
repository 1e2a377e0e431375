// Running out of memory on purpose: a test program that includes this header
// is linked with a replacement operator new (tests whose file name ends in
// "_out_of_memory"), which makes the n-th allocation of the chosen threads
// fail, or every one from the n-th on, as memory that runs out and stays out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pugi {
class xml_node;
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

  // The library's next request fails, that one only: after FillXmlMemoryPage,
  // the node or text that does not fit in the room left (a new page), or a
  // text too long for it (a block of its own).
  void FailNextRequest();
  // Whether the request that failed was for a block of its own.
  bool FailedAnOwnBlock() const;

 private:
  void* (*allocate_)(size_t);
  void (*deallocate_)(void*);
  int64_t allocations_;
  int64_t failures_;
};

// pugixml takes nodes and short texts from pages of 32 KiB, and a document
// seldom ends a page: an edit then needs none of the library's allocations.
// Fills the document's current page with comments after the root element
// (the same comments for the same document and room), leaving `room` bytes
// (a multiple of 8), so that the node or text the document makes once those
// are taken needs a new page. False when it could not.
bool FillXmlMemoryPage(pugi::xml_node document, size_t room = 0);

// What the XML library made in a block of memory: what an edit did that
// needed it.
enum class XmlAllocationKind { kElement, kText, kNamespace, kHolding, kOther };
struct XmlPageUse {
  size_t offset;  // from the start of the page's room for nodes and texts
  size_t size;
  XmlAllocationKind kind;
};

// While one lives, the first page the XML library asks for is watched: at
// every allocation of the program the document is walked, and each node,
// attribute and text found in the page is noted with its place, the first
// time it is seen. What the library made and dropped with no allocation of
// the program between is not seen.
class XmlPageWatch {
 public:
  // `document` answers the document node to walk (it may change while the
  // watch lives).
  explicit XmlPageWatch(pugi::xml_node (*document)());
  ~XmlPageWatch();
  XmlPageWatch(const XmlPageWatch&) = delete;
  XmlPageWatch& operator=(const XmlPageWatch&) = delete;

  // Walks once more and answers what the page held, by offset; `requests`
  // the number of the library's requests (only the first is watched).
  std::vector<XmlPageUse> Stop(int& requests);
};

// The next document the XML library starts (the page it asks for first,
// a node its first use) has that page filled, leaving `room` bytes, at the
// first allocation of the program after that, and the library's next request
// fails: a shortage at any node or text of a document built or read inside
// one call.
class XmlNewDocumentShortage {
 public:
  explicit XmlNewDocumentShortage(size_t room);
  ~XmlNewDocumentShortage();
  XmlNewDocumentShortage(const XmlNewDocumentShortage&) = delete;
  XmlNewDocumentShortage& operator=(const XmlNewDocumentShortage&) = delete;

  bool Filled() const;
  // False when the document fitted in the room: the sweep has passed its end.
  bool RequestFailed() const;
};

}  // namespace fixture
