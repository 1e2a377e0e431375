/*
 * Checks the text helpers of the main form against fixed tables and literals: extensions taken
 * from a path, the name that a typed save name turns into, window captions, file bytes made into
 * text, and filter strings rewritten for Qt. The two path tests loop over local case tables and
 * trace each path, so a failing row names itself. The tests share no state and open no window.
 */
#include <gtest/gtest.h>

#include "windows/main_form/main_form_texts.h"
#include "windows/common/ui_services.h"

namespace {

TEST(MainFormTextsTest, ExtensionsLookAtTheNameOnly) {
  struct Case {
    const char* path;
    const char* lower_extension;
    bool xml;
  };
  // clang-format off
  const Case cases[] = {
    {"/d/SAMPLE.XML",          ".xml",  true},
    {"/d/sample.xml.nist",     ".nist", false},
    {"/d/sample.nist",         ".nist", false},
    {"/d.xml/sample",          "",      false},  // the dot of a folder does not count
    {"sample",                 "",      false},
    {"/d/.xml",                ".xml",  true},
    {"/d/a.Xml",               ".xml",  true},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(windows::LowerExtension(QString::fromUtf8(c.path)), QString::fromUtf8(c.lower_extension));
    EXPECT_EQ(windows::IsXmlFileName(QString::fromUtf8(c.path)), c.xml);
  }
}

TEST(MainFormTextsTest, SaveNamesTakeTheFilterExtension) {
  struct Case {
    const char* typed;
    nist::Encoding encoding;
    // Counted from 1 in the order of the dialog's filters. 0 gives the same result as 1, and with
    // XML encoding the index has no effect: X with 3 still ends in .xml.
    int filter_index;
    const char* written;
  };
  constexpr nist::Encoding T = nist::Encoding::kTraditional, X = nist::Encoding::kXml;
  // clang-format off
  const Case cases[] = {
    {"/d/case1.nist", T, 2, "/d/case1.an2"},
    {"/d/case1",      T, 3, "/d/case1.eft"},
    {"/d/case1.eft",  T, 1, "/d/case1.nist"},
    {"/d/case1.x.y",  T, 1, "/d/case1.x.nist"},
    {"/d.v/case1",    T, 1, "/d.v/case1.nist"},
    {"/d/case1.nist", X, 1, "/d/case1.xml"},
    {"/d/case1",      X, 3, "/d/case1.xml"},
    {"/d/case1",      T, 0, "/d/case1.nist"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // SaveExtension picks the suffix first, then WithExtension swaps the last suffix of the file
    // name or appends one. So "case1.x.y" keeps its ".x", and "/d.v/case1" gains ".nist" without
    // losing the folder's dot.
    EXPECT_EQ(windows::WithExtension(QString::fromUtf8(c.typed), windows::SaveExtension(c.encoding, c.filter_index)),
              QString::fromUtf8(c.written));
  }
}

TEST(MainFormTextsTest, Captions) {
  EXPECT_EQ(windows::FileCaption("/data/in/type-4-slaps.an2"),
            QStringLiteral("Halvory Pellomar (ANSI/NIST-ITL 1-2000) - type-4-slaps.an2"));
  EXPECT_EQ(windows::ProcessingCaption("/x/y/z.nist"), QStringLiteral("Please wait... Processing file - z.nist"));
  EXPECT_EQ(windows::kViewerTitle + windows::kUntitledXml,
            QStringLiteral("Halvory Pellomar (ANSI/NIST-ITL 1-2000) - untitled.xml"));
}

TEST(MainFormTextsTest, FileBytesBecomeVisibleText) {
  EXPECT_EQ(windows::TextFromBytes("M\xC3\xBCller"), QStringLiteral("M\u00FCller"));
  EXPECT_EQ(windows::TextFromBytes("M\xFCller"), QStringLiteral("M\u00FCller"));  // not UTF-8: Latin-1
  // The explicit length matters: built from a plain literal, the view would stop at the NUL and
  // hold one character instead of three.
  EXPECT_EQ(windows::TextFromBytes(std::string_view("a\0b", 3)).size(), 3);
}

TEST(MainFormTextsTest, DesignFiltersBecomeQtFilters) {
  EXPECT_EQ(windows::QtFilterText(windows::kSaveAsFilterTraditional),
            QStringLiteral("ANSI/NIST-ITL 1-20xx files (*.nist);;AN2 files (*.an2);;EFT files (*.eft)"));
  // Captions and patterns alternate between bars. A pattern in brackets inside a caption is
  // dropped, since the pattern part is put in brackets after it; semicolons turn into spaces, and
  // ";;" joins the pairs.
  EXPECT_EQ(windows::QtFilterText(QStringLiteral("All|*an2;*.eft|X (*.an2)|*an2")),
            QStringLiteral("All (*an2 *.eft);;X (*an2)"));
}

}  // namespace
