// The main window's fixed texts and the pure rules behind its captions and
// file names, kept apart from the widgets so they can be checked by tables.
#pragma once

#include <QString>
#include <string_view>

#include "record_layer/store_edits.h"

namespace windows {

inline const QString kViewerTitle = QStringLiteral("Halvory Pellomar (ANSI/NIST-ITL 1-2000)");
inline const QString kUntitledTraditional = QStringLiteral(" - untitled.nist");
inline const QString kUntitledXml = QStringLiteral(" - untitled.xml");
inline const QString kCloseQuestionTitle = QStringLiteral("Tarnwick");
inline const QString kCloseQuestion =
    QStringLiteral("File has been not saved.\nDo you want to save the changes to the file?");
// Asked when the main window closes while a batch export runs.
inline const QString kBatchRunningQuestion = QStringLiteral(
    "The NIST batch extractor is still exporting files.\n\n"
    "Yes: stop the export, let the files in hand finish, then close.\n"
    "No: close this window; the batch extractor stays open until the export has ended.");
inline const QString kXmlWarning = QStringLiteral(
    "Warning:\nThe support of NIEM-conformant XML files is only partial and incomplete.\n"
    "Subfields which have repeating sets of information items are not supported yet.\n"
    "Please download newer version of Pellomar.\n\nWe advise to use traditional format files.");
inline const QString kOpenFilter = QStringLiteral(
    "ANSI/NIST-ITL 1-20xx files|*an2;*.eft;*.nist;*.xml|ANSI/NIST-ITL 1-20xx files (*.nist)|*.nist|"
    "ANSI/NIST-ITL 1-20xx files (*.eft)|*.eft|ANSI/NIST-ITL 1-20xx files (*.an2)|*an2|"
    "ANSI/NIST-ITL 1-20xx files (*.xml)|*.xml|All files|*.*");
inline const QString kSaveAsFilterTraditional =
    QStringLiteral("ANSI/NIST-ITL 1-20xx files (*.nist)|*.nist|AN2 files|*.an2|EFT files|*.eft");
inline const QString kSaveAsFilterXml = QStringLiteral("NIEM-conformant XML files (*.xml)|*.xml");
// The close question's own save dialog.
inline const QString kCloseSaveFilterTraditional =
    QStringLiteral("NIST files (*.nist)|*.nist|AN2 files (*.an2)|*.an2|EFT files (*.eft)|*.eft");
inline const QString kCloseSaveFilterXml = QStringLiteral("NIEM-conformant XML files (*.xml)|*.xml");

// The file's name without its folder.
QString FileNameOnly(const QString& path);
// The extension of the name (from its last dot, dot included), lower-cased;
// a dot in a folder name does not count. Empty when the name has none.
QString LowerExtension(const QString& path);
bool IsXmlFileName(const QString& path);
// The path with the extension of its name replaced (or added when it has none).
QString WithExtension(const QString& path, const QString& extension);
// The extension a save dialog's filter index gives: traditional 1 ".nist",
// 2 ".an2", 3 ".eft" (others ".nist"); XML always ".xml".
QString SaveExtension(nist::Encoding encoding, int filter_index);
// The name a transaction is saved under: as typed when it has an extension,
// else with the chosen filter's.
QString SaveAsName(const QString& typed, nist::Encoding encoding, int filter_index);
// The warning after an XML transaction is saved whose records still need
// fields (`needs`: a line a record).
QString StillNeededText(const QString& needs);

// kViewerTitle + " - " + the file's name.
QString FileCaption(const QString& path);
QString ProcessingCaption(const QString& path);

// Bytes from files as display text: UTF-8 when they are, else Latin-1 (every
// byte stays visible).
QString TextFromBytes(std::string_view bytes);

// The marks shown for FS, GS, RS and US: a square, a triangle, a diamond and
// a small pointer (U+25A0, U+25B2, U+25C6, U+25B8). The control pictures
// (U+241C .. U+241F) are missing from the usual fonts and all drew as the
// same empty box; DejaVu Sans draws these, each unlike the others and text.
inline constexpr char16_t kSeparatorMarks[4] = {u'\u25A0', u'\u25B2', u'\u25C6', u'\u25B8'};

// The separators as their marks, so a value that holds them shows where
// they are; and back, so a value edited with the marks in it is written
// with the separators.
QString VisibleSeparators(QString text);
QString SeparatorsFromMarks(QString text);

}  // namespace windows
