/*
 * Works out the names and captions the main window shows and prepares record bytes for display.
 * The path functions all rest on two helpers, one finding where the name begins and one finding
 * its extension's dot, so they agree on what counts as an extension. The text functions decode
 * bytes and swap separators for visible marks and back. Nothing here keeps state or touches the
 * disk.
 */
#include "windows/main_form/main_form_texts.h"

#include <QStringDecoder>

namespace windows {

namespace {
qsizetype NameStart(const QString& path) {
  const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
  return slash < 0 ? 0 : slash + 1;
}
// Position of the extension's dot in the name part, or -1.
qsizetype DotOfName(const QString& path) {
  // The last dot counts only at or after the start of the name: "a.b/scan" has its dot at 1 and
  // its name at 4, giving -1. A name that begins with its only dot, such as ".xml", is all
  // extension.
  const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
  return dot >= NameStart(path) ? dot : -1;
}
}  // namespace

QString FileNameOnly(const QString& path) { return path.mid(NameStart(path)); }

QString LowerExtension(const QString& path) {
  const qsizetype dot = DotOfName(path);
  return dot < 0 ? QString() : path.mid(dot).toLower();
}

bool IsXmlFileName(const QString& path) { return LowerExtension(path) == QStringLiteral(".xml"); }

QString WithExtension(const QString& path, const QString& extension) {
  const qsizetype dot = DotOfName(path);
  return (dot < 0 ? path : path.left(dot)) + extension;
}

QString SaveExtension(nist::Encoding encoding, int filter_index) {
  if (encoding == nist::Encoding::kXml) return QStringLiteral(".xml");
  switch (filter_index) {
    case 2: return QStringLiteral(".an2");
    case 3: return QStringLiteral(".eft");
    default: return QStringLiteral(".nist");
  }
}

QString StillNeededText(const QString& needs) {
  return QStringLiteral("The file is saved, but the XML schemas still need these fields before other systems "
                        "accept it:\n\n") +
         needs;
}

QString SaveAsName(const QString& typed, nist::Encoding encoding, int filter_index) {
  const qsizetype dot = DotOfName(typed);
  // A bare trailing dot is not an extension, so "scan." goes on to WithExtension, which cuts the
  // dot and gives "scan.nist" for filter 1.
  if (dot >= 0 && dot + 1 < typed.size()) return typed;
  return WithExtension(typed, SaveExtension(encoding, filter_index));
}

QString FileCaption(const QString& path) { return kViewerTitle + QStringLiteral(" - ") + FileNameOnly(path); }

QString ProcessingCaption(const QString& path) {
  return QStringLiteral("Please wait... Processing file - ") + FileNameOnly(path);
}

QString TextFromBytes(std::string_view bytes) {
  // Stateless makes a sequence cut off at the end count as an error, so such bytes take the
  // Latin-1 path too.
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
  if (!utf8.hasError()) return text;
  return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

QString VisibleSeparators(QString text) {
  // The code's distance from 0x1C is the index of its mark: 0x1D gives 1, the triangle.
  for (QChar& c : text)
    if (c.unicode() >= 0x1C && c.unicode() <= 0x1F) c = QChar(kSeparatorMarks[c.unicode() - 0x1C]);
  return text;
}

QString SeparatorsFromMarks(QString text) {
  for (QChar& c : text)
    for (int i = 0; i < 4; ++i)
      if (c.unicode() == kSeparatorMarks[i]) c = QChar(0x1C + i);
  return text;
}

}  // namespace windows
