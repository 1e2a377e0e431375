// The undo journal of an XML edit on its own: steps of every kind, undone
// newest first, give back the document byte for byte, and nothing the journal
// holds outlives it.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <sstream>
#include <string>

#include "record_layer/xml/edit_journal.h"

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

}  // namespace
