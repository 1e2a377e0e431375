// The undo journal of an XML edit on its own: steps of every kind, undone
// newest first, give back the document byte for byte, and nothing the journal
// holds outlives it.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <functional>
#include <new>
#include <sstream>
#include <string>

#include "record_layer/xml/editing/edit_journal.h"
#include "support/out_of_memory/failing_allocations.h"

using namespace nist;

namespace {

constexpr const char* kDocument =
    "<r xmlns:a=\"urn:a\"><p><a:x>1<!--c--></a:x><a:y>2</a:y><a:z>3</a:z><a:w>4</a:w></p><q>t</q></r>";

std::string Bytes(const pugi::xml_node& node) {
  std::ostringstream out;
  node.print(out, "", pugi::format_raw | pugi::format_no_declaration);
  return out.str();
}

// Each kind of step, several of them touching the same siblings: text
// replaced, two siblings removed in turn, an element added and placed.
void Edit(pugi::xml_document& document, EditJournal& journal) {
  pugi::xml_node p = document.child("r").child("p");
  pugi::xml_node x = p.child("a:x");
  journal.DetachChildren(x);
  x.append_child(pugi::node_pcdata).set_value("9");
  journal.Remove(p.child("a:y"));
  journal.Remove(p.child("a:z"));
  journal.DetachChildren(document.child("r").child("q"));
  pugi::xml_node added = p.append_child("a:v");
  journal.Added(added);
  journal.MoveAfter(added, x);
  pugi::xml_attribute attribute = document.child("r").append_attribute("b");
  journal.AttributeAdded(document.child("r"), attribute);
}

TEST(EditJournalTest, RollbackPutsBackEveryStepByteForByte) {
  pugi::xml_document document;
  ASSERT_TRUE(document.load_string(kDocument));
  const std::string before = Bytes(document);
  {
    EditJournal journal;
    Edit(document, journal);
    EXPECT_EQ(Bytes(document.document_element()).find("<a:y>"), std::string::npos);
    EXPECT_TRUE(journal.Rollback());
    EXPECT_EQ(Bytes(document), before);
  }
  EXPECT_EQ(Bytes(document), before);
}

// The added nodes of a range of steps, oldest first; removals, moves and
// attributes are no additions.
TEST(EditJournalTest, AddedStepsAreListedByRange) {
  pugi::xml_document document;
  ASSERT_TRUE(document.load_string(kDocument));
  EditJournal journal;
  Edit(document, journal);
  const size_t mark = journal.Size();
  pugi::xml_node p = document.child("r").child("p");
  pugi::xml_node first = p.append_child("a:s");
  journal.Added(first);
  pugi::xml_node text = first.append_child(pugi::node_pcdata);
  journal.Added(text);
  journal.Remove(p.child("a:w"));
  std::string all, later;
  journal.ForEachAdded(0, journal.Size(), [&](pugi::xml_node node) { all += node.name() + std::string(";"); });
  journal.ForEachAdded(mark, journal.Size(), [&](pugi::xml_node node) { later += node.name() + std::string(";"); });
  EXPECT_EQ(all, "a:v;a:s;;");
  EXPECT_EQ(later, "a:s;;");
  EXPECT_TRUE(journal.Rollback());
}

TEST(EditJournalTest, WhatAnAcceptedEditRemovedGoesWithTheJournal) {
  pugi::xml_document document;
  ASSERT_TRUE(document.load_string(kDocument));
  {
    EditJournal journal;
    Edit(document, journal);
  }
  EXPECT_EQ(Bytes(document), "<r xmlns:a=\"urn:a\" b=\"\"><p><a:x>9</a:x><a:v/><a:w>4</a:w></p><q/></r>");
  // Only the root element is left below the document.
  EXPECT_EQ(document.first_child(), document.last_child());
}

// Steps whose undo no later step hides (an added node's removal would hide
// its move): each alone, rolled back, gives the document back byte for byte.
// A node or attribute made whose step finds no room (no memory) is taken out
// again before the failure leaves: the document is as the kept steps say.
TEST(EditJournalTest, EachStepAloneIsPutBack) {
  struct Case {
    const char* what;
    std::function<void(pugi::xml_node r, EditJournal&)> edit;
    bool no_room = false;  // the journal's first allocation, the room for its steps, fails
  };
  const Case cases[] = {
      {"the first child moved after a later one", [](pugi::xml_node r, EditJournal& journal) {
         journal.MoveAfter(r.child("p").child("a:x"), r.child("p").child("a:z"));
       }},
      {"a child moved after an earlier one", [](pugi::xml_node r, EditJournal& journal) {
         journal.MoveAfter(r.child("p").child("a:w"), r.child("p").child("a:x"));
       }},
      // Four children taken out, three nodes written in their place.
      {"several children detached", [](pugi::xml_node r, EditJournal& journal) {
         pugi::xml_node p = r.child("p");
         journal.DetachChildren(p);
         p.append_child(pugi::node_pcdata).set_value("new");
         p.append_child("a:n");
         p.append_child(pugi::node_comment).set_value("c");
       }},
      {"an element without room", [](pugi::xml_node r, EditJournal& journal) {
         journal.Added(r.child("p").append_child("a:v"));
       }, true},
      {"an attribute without room", [](pugi::xml_node r, EditJournal& journal) {
         journal.AttributeAdded(r, r.append_attribute("b"));
       }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(kDocument));
    const std::string before = Bytes(document);
    EditJournal journal;
    if (c.no_room) {
      // The XML library's own allocations come from the document's page.
      const fixture::FailingAllocations shortage(1, fixture::FailingAllocations::Threads::kThis,
                                                 fixture::FailingAllocations::Shortage::kOnce);
      EXPECT_THROW(c.edit(document.child("r"), journal), std::bad_alloc);
      EXPECT_TRUE(shortage.Failed());
      EXPECT_EQ(Bytes(document), before);
    } else {
      c.edit(document.child("r"), journal);
      ASSERT_NE(Bytes(document), before);
    }
    EXPECT_TRUE(journal.Rollback());
    EXPECT_EQ(Bytes(document), before);
  }
}

}  // namespace
