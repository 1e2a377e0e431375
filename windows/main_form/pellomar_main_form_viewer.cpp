// The hand-over of a clicked record image (a page image or a finger of the
// hands view) to the single-image viewer.
#include <QEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <array>

#include "display/qt_image.h"
#include "record_layer/record_slots.h"
#include "record_layer/record_types.h"
#include "record_layer/store.h"
#include "windows/main_form/pellomar_main_form.h"
#include "windows/main_form/viewer_handover.h"
#include "windows/viewer/lumatrel_main_form.h"

namespace windows {

namespace {

// Turns a left click on a record picture into a copy of that picture and one line of text for the
// viewer. An event filter on each page label leads to TypeNImageClick, which takes the record
// selected in the page's list, while HandFingerToViewer is given the record's index. Both then
// follow one path: DescribeRecord collects the texts stored in the record, and ShowImageInViewer
// adds the size and depth measured on the converted picture. HandOverStatusLine formats the
// result, choosing its ending by record type and compression text.
struct CompressionName {
  const char* code;
  const char* name;
};

// clang-format off
constexpr std::array<CompressionName, 7> kGreyDigits = {{
  {"0", "None"}, {"1", "WSQ"}, {"2", "JPEG ISO/IEC 10918 (Lossy)"}, {"3", "JPEG ISO/IEC 10918 (Lossless)"},
  {"4", "JPEG 2000 ISO/IEC 15444-1 (Lossy)"}, {"5", "JPEG 2000 ISO/IEC 15444-1 (Lossless)"},
  {"6", "PNG (Portable Network Graphics)"},
}};
// The same digit has another meaning here: "1" is WSQ in kGreyDigits but Group 4 fax in this
// table, so the record type must choose the table before a code is looked up.
constexpr std::array<CompressionName, 3> kBinaryDigits = {{
  {"0", "None"}, {"1", "ANSI/EIA-538-1988 facsimile compression algorithm (FAX Group 4 standard)"},
  {"2", "Vectorized image data is not supported"},
}};
constexpr std::array<CompressionName, 8> kLabels = {{
  {"NONE", "None"}, {"WSQ20", "WSQ"}, {"WSQ", "WSQ"}, {"JPEGB", "JPEG ISO/IEC 10918 (Lossy)"},
  {"JPEGL", "JPEG ISO/IEC 10918 (Lossless)"}, {"JP2", "JPEG 2000 ISO/IEC 15444-1 (Lossy)"},
  {"JP2L", "JPEG 2000 ISO/IEC 15444-1 (Lossless)"}, {"PNG", "PNG (Portable Network Graphics)"},
}};
// clang-format on

template <size_t N>
QString Lookup(const std::array<CompressionName, N>& table, const QString& code) {
  // The match is exact and case-sensitive: "WSQ20" is found in kLabels, "wsq20" or an empty text
  // is not.
  for (const CompressionName& row : table)
    if (code == QLatin1String(row.code)) return QString::fromLatin1(row.name);
  return QStringLiteral("Unknown");
}

// Must name the same types that HandOverCompressionName sends to kBinaryDigits, or the line would
// pair a fax name with a grey depth.
bool IsBinaryType(int record_type) { return record_type == 5 || record_type == 6 || record_type == 8; }

}  // namespace

QString HandOverCompressionName(int record_type, const QString& code) {
  switch (record_type) {
    case 3: case 4: case 7: return Lookup(kGreyDigits, code);
    case 5: case 6: case 8: return Lookup(kBinaryDigits, code);
    case 10: case 13: case 14: case 15: case 16: case 17: case 19: return Lookup(kLabels, code);
    default: return QString();
  }
}

// Builds a common start and one of three endings. A Type-4 image of 800 by 750 with code "1" and
// ppi 500 gives "width = 800, height = 750, compression = WSQ, depth = 8 bits, dpi = 500", then
// the comment.
QString HandOverStatusLine(const HandOverImage& image) {
  QString line = QStringLiteral("   Image info: width = ") + QString::number(image.width) +
                 QStringLiteral(", height = ") + QString::number(image.height) + QStringLiteral(", compression = ") +
                 HandOverCompressionName(image.record_type, image.compression);
  // Has to come before the grey codes: "0" and "1" are in that list too, so a Type-8 image with
  // code "1" would otherwise be described as 8 bits deep.
  if (IsBinaryType(image.record_type)) return line + QStringLiteral(", depth = 1 bit");
  static const QStringList kGreyCodes = {QStringLiteral("0"), QStringLiteral("NONE"), QStringLiteral("1"),
                                         QStringLiteral("WSQ20"), QStringLiteral("WSQ")};
  if (kGreyCodes.contains(image.compression)) {
    // The -1 is also what remains for types whose density DescribeRecord does not copy, such as
    // Type 10.
    line += image.ppi == -1 ? QStringLiteral(", depth = 8 bits, dpi unknown")
                            : QStringLiteral(", depth = 8 bits, dpi = ") + QString::number(image.ppi);
    return line + QStringLiteral(", Comments: ") + image.comment;
  }
  return line + QStringLiteral(", horizontal dpi = ") + image.horizontal_resolution +
         QStringLiteral(", vertical dpi = ") + image.vertical_resolution + QStringLiteral(", depth = ") + image.depth;
}

}  // namespace windows

namespace {

// A left press and release on a page image is a click on it.
class PageImageEvents : public QObject {
 public:
  // The form is the QObject parent, so it deletes the filter and form_ stays valid for as long as
  // clicks can arrive.
  PageImageEvents(TMainNISTForm* form, int record_type) : QObject(form), form_(form), record_type_(record_type) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* image = qobject_cast<QLabel*>(watched);
    if (!image) return false;
    if (event->type() == QEvent::MouseButtonPress) {
      // Assigned on each press, not just set: pressing another button while the left one is held
      // cancels the click.
      pressed_ = static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
    } else if (event->type() == QEvent::MouseButtonRelease) {
      auto* mouse = static_cast<QMouseEvent*>(event);
      // Qt sends the release to the label that took the press even when the pointer has left it,
      // so the position is tested to let the user drag off and cancel.
      const bool click = pressed_ && mouse->button() == Qt::LeftButton && image->rect().contains(mouse->position().toPoint());
      pressed_ = false;
      if (click) windows::RunGuarded(form_, [&] { form_->TypeNImageClick(record_type_); });
    }
    // Returning false lets the label go on handling the event itself; the filter merely watches.
    return false;
  }

 private:
  TMainNISTForm* form_;
  int record_type_;
  bool pressed_ = false;
};

// What a page or a finger hands over of a record besides its picture. Only
// the tagged image records state pixel densities (THPS, TVPS); the
// fixed-layout records carry none.
windows::HandOverImage DescribeRecord(const nist::NistRecord& r) {
  windows::HandOverImage d;
  d.record_type = r.record_type;
  const auto info = nist::RecordTypeOf(r.record_type);
  // The slot holding the compression differs by record type, so it is looked up in the type's
  // description. Types without an image keep an empty text.
  if (info && info->has_image) d.compression = QString::fromStdString(std::string(r.Slot(info->header_slots.compression)));
  switch (r.record_type) {
    case 3: case 4: case 5: case 6: case 9: case 13: case 14: case 15: case 16: case 19:
      d.ppi = r.image_ppi;
      d.comment = QString::fromStdString(r.image_comment);
      break;
    default:
      break;
  }
  if (info && info->layout == nist::RecordLayout::kTagged && info->has_image) {
    d.horizontal_resolution = QString::fromStdString(std::string(r.Slot(nist::kSlotTHPS)));
    d.vertical_resolution = QString::fromStdString(std::string(r.Slot(nist::kSlotTVPS)));
  }
  return d;
}

}  // namespace

// Call once, after the pages exist: a second call would add a second filter to each label, and one
// click would then hand the picture over twice.
void TMainNISTForm::ConnectPageImageClicks() {
  for (int type : nist::kRecordTypes) {
    Page& p = *PageOf(type);
    if (p.image) p.image->installEventFilter(new PageImageEvents(this, type));
  }
}

void TMainNISTForm::ShowImageInViewer(const nist::RecordImage& bitmap, const windows::HandOverImage& description) {
  if (!viewer_) return;
  const QImage picture = display::ToQImageCopy(bitmap);
  windows::HandOverImage d = description;
  // Size and depth are taken from the picture being shown, not from the record's header fields, so
  // the line describes what the viewer displays. A null picture gives 0 by 0.
  d.width = picture.width();
  d.height = picture.height();
  d.depth = viewer::DepthTextOf(picture, QString());
  viewer_->ShowHandedOverImage(picture, windows::HandOverStatusLine(d));
}

void TMainNISTForm::TypeNImageClick(int record_type) {
  const auto info = nist::RecordTypeOf(record_type);
  // Types without a decoded picture hand nothing over.
  if (!info || !info->page_image || !nist::Store().record_present[static_cast<size_t>(info->slot)]) return;
  // The list row serves directly as the index into the store's records, so both must keep the same
  // order. No list or no selection gives -1, which the range check below rejects.
  const int index = ListBox(record_type) ? ListBox(record_type)->currentRow() : -1;
  const nist::RecordList& records = nist::Store().List(record_type);
  if (index < 0 || index >= static_cast<int>(records.size())) return;
  const nist::NistRecord& r = *records[static_cast<size_t>(index)];
  ShowImageInViewer(r.bitmap, DescribeRecord(r));
}

// The caller supplies the index, so the list selection plays no part. An empty record list rejects
// any index.
void TMainNISTForm::HandFingerToViewer(int record_type, int record_index) {
  const nist::RecordList& records = nist::Store().List(record_type);
  if (record_index < 0 || record_index >= static_cast<int>(records.size())) return;
  const nist::NistRecord& r = *records[static_cast<size_t>(record_index)];
  ShowImageInViewer(r.bitmap, DescribeRecord(r));
}
