// The hands view of the fingerprint pages (Types 3 to 6): the fourteen finger
// slots around two hand outlines, the view-mode combo, presses and clicks on
// the fingers, and the finger popup of the Type-3 and Type-4 pages.
#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QSaveFile>
#include <QTabWidget>
#include <QTableView>
#include <algorithm>

#include "display/hands_view.h"
#include "display/qt_image.h"
#include "record_layer/numbers.h"
#include "record_layer/record_query.h"
#include "record_layer/record_slots.h"
#include "record_layer/record_types.h"
#include "record_layer/store.h"
#include "windows/main_form/pellomar_main_form.h"
#include "windows/main_form/main_form_texts.h"
#include "windows/common/handler_guard.h"
#include "windows/common/ui_services.h"

namespace {

// The numbers are pixels inside the page's tab. The left hand spans x 56 to 361 and the right hand
// 408 to 713, which leaves a gap of 47 between them. Both end at y 64 + 385 = 449, so
// kHandsComboTop comes to 457.
constexpr int kHandWidth = 305;
constexpr int kHandHeight = 385;
constexpr int kHandTop = 64;
constexpr int kLeftHandLeft = 56;
constexpr int kRightHandLeft = 408;

const QString kBmpFilter = QStringLiteral("Windows bitmaps (*.bmp)|*.bmp");
// One entry without a pattern part: the dialog lists every file.
const QString kWsqFilter = QStringLiteral("FBI Wavelet Scalar Quantization (*.wsq) or *.wsq");
constexpr const char* kNotWsq = "Cannot save as WSQ file. Original image is not in WSQ format.";

// Below the hand pictures: in the hands views the combo covers no finger.
constexpr int kHandsComboTop = kHandTop + kHandHeight + 8;

// The grey-scale fingerprint pages offer the finger popup.
bool HasFingerPopup(int record_type) {
  // A type that RecordTypeOf does not know yields nothing, so info is tested before its fields are
  // read and such a type gets no popup.
  const auto info = nist::RecordTypeOf(record_type);
  return info && info->hands_view && info->compression == nist::CompressionField::kDigit;
}
// Slots count from 1, and the slot number is used directly as the array index. Element 0 is
// therefore not a finger, and the arrays need kFingerSlots + 1 elements. Check a slot here before
// indexing with it.
bool IsSlot(int slot) { return slot >= 1 && slot <= display::kFingerSlots; }

// Mode 1 puts each caption at the top of its slot and the thumbnail, fitted
// with its ratio, in the rest of the slot, so neither covers the other;
// the other modes show the thumbnail at its full size.
void PlaceFingerSlot(QLabel* image, QLabel* label, const display::FingerSlotPlace& place, bool captions) {
  // The caller must set "thumb_size" before calling: it is the thumbnail's full size, kept on the
  // label so that a change of view mode can place the slot again without reading the record.
  const QSize full = image->property("thumb_size").toSize();
  if (!captions) {
    image->setGeometry(place.left, place.top, full.width(), full.height());
    // Undoes setFixedWidth(100) of the caption mode, which pins both the minimum and the maximum
    // width. Without this, adjustSize() could not shrink or widen the label to its text.
    label->setMinimumWidth(0);
    label->setMaximumWidth(QWIDGETSIZE_MAX);
    label->setWordWrap(false);
    label->move(place.left + 10, place.top + 10);
    label->adjustSize();
    return;
  }
  // Wrapping and width come before adjustSize(), because the wrapped height depends on both and
  // the image's position is taken from that height.
  label->setWordWrap(true);
  label->setFixedWidth(100);
  label->adjustSize();
  label->move(place.left, place.top);
  // With a caption 26 high, 74 pixels remain, so a thumbnail of 80 by 100 becomes 59 by 74 and
  // starts 26 below the slot's top. A caption of 100 or more still leaves a height of 1.
  const int room = std::max(1, 100 - label->height());
  QSize fitted = full.scaled(QSize(100, room), Qt::KeepAspectRatio);
  // For a size with a zero side, scaled() ignores the ratio and returns the whole box. The width
  // is worked out here instead, so a thumbnail 0 wide stays 0 wide.
  if (full.isEmpty()) fitted = QSize(full.width() * room / 100, room);
  image->setGeometry(place.left, place.top + label->height(), fitted.width(), fitted.height());
}

// The outline of a right hand seen from the print side (thumb on the left);
// the left hand is its mirror image.
QPixmap HandOutline(bool right) {
  QPainterPath hand;
  hand.addRoundedRect(QRectF(70, 170, 190, 195), 45, 45);
  struct Finger {
    double left, top, width;
  };
  // Each finger's height is 220 minus its top, so all four end at y 220, which is 50 below the
  // palm's top edge at 170. That overlap lets united() join them to the palm. The first one, for
  // example, starts at 58 and is 162 high.
  constexpr Finger kFingers[] = {{76, 58, 44}, {124, 24, 46}, {174, 42, 44}, {222, 100, 38}};
  for (const Finger& f : kFingers) {
    QPainterPath finger;
    finger.addRoundedRect(QRectF(f.left, f.top, f.width, 200 - f.top + 20), f.width / 2, f.width / 2);
    hand = hand.united(finger);
  }
  QPainterPath thumb;
  thumb.addRoundedRect(QRectF(-23, -125, 46, 150), 23, 23);
  // The thumb is built upright around the origin. The mapping first turns it 42 degrees
  // counter-clockwise, then moves it to (100, 300), so it pivots near its base and leans out to
  // the left of the palm.
  hand = hand.united(QTransform().translate(100, 300).rotate(-42).map(thumb));

  QImage image(kHandWidth, kHandHeight, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  // Mirrors by x' = 305 - x, so a finger edge at 76 lands at 229. The shift by the full width
  // keeps the flipped drawing inside the image.
  if (!right) painter.setTransform(QTransform(-1, 0, 0, 1, kHandWidth, 0));
  painter.setPen(QPen(QColor(120, 90, 70), 2));
  painter.setBrush(QColor(250, 232, 214));
  painter.drawPath(hand.simplified());
  painter.end();
  return QPixmap::fromImage(image);
}

// Presses and clicks on the finger images reach the window's handlers; a
// click is a left press and release on the same image.
class FingerSlotEvents : public QObject {
 public:
  // The form is also the parent, so the filter lives as long as the window. CreateHandsPage makes
  // one for each hands page, and each keeps its own pending press.
  explicit FingerSlotEvents(TMainNISTForm* form) : QObject(form), form_(form) {}

 protected:
  // Every path returns false: the filter only listens, and the label still handles the event
  // itself, including the one that asks for the context menu.
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* image = qobject_cast<QLabel*>(watched);
    if (!image) return false;
    const int type = image->property("record_type").toInt();
    const int slot = image->property("finger_slot").toInt();
    if (event->type() == QEvent::MouseButtonPress) {
      auto* mouse = static_cast<QMouseEvent*>(event);
      // A press with another button drops a pending left press, so a left press followed by a
      // right press no longer ends in a click.
      pressed_ = mouse->button() == Qt::LeftButton ? image : nullptr;
      // Runs for every button, not just the left one. A right press thereby selects the finger
      // before the popup opens, and the popup's entries act on that selection.
      windows::RunGuarded(form_, [&] { form_->FingerImageMouseDown(type, slot); });
    } else if (event->type() == QEvent::MouseButtonRelease) {
      auto* mouse = static_cast<QMouseEvent*>(event);
      // Qt sends the release to the label that got the press even when the pointer has moved off
      // it, so the position is tested too: dragging away cancels the click.
      const bool click = mouse->button() == Qt::LeftButton && pressed_ == image &&
                         image->rect().contains(mouse->position().toPoint());
      pressed_ = nullptr;
      if (click) windows::RunGuarded(form_, [&] { form_->FingerImageClick(type, slot); });
    }
    return false;
  }

 private:
  TMainNISTForm* form_;
  // Compared with the watched label but never dereferenced. Null means that no left press is
  // waiting for its release.
  QLabel* pressed_ = nullptr;
};

}  // namespace

// --- Construction and reset -------------------------------------------------------

void TMainNISTForm::CreateHandsPage(int record_type) {
  // The page's tab, combo, IDC label, image, list and grid must exist before this call, since they
  // are used here without a test.
  Page& p = *PageOf(record_type);
  const QString prefix = QStringLiteral("Type") + QString::number(record_type);
  auto* events = new FingerSlotEvents(this);

  p.left_hand = new QLabel(p.tab);
  p.left_hand->setObjectName(prefix + QStringLiteral("LeftHandImage"));
  p.left_hand->setGeometry(kLeftHandLeft, kHandTop, kHandWidth, kHandHeight);
  p.right_hand = new QLabel(p.tab);
  p.right_hand->setObjectName(prefix + QStringLiteral("RightHandImage"));
  p.right_hand->setGeometry(kRightHandLeft, kHandTop, kHandWidth, kHandHeight);
  // Drawn once, on the first call, and shared by all hands pages. As local statics they are not
  // made before the application object, which a QPixmap needs.
  static const QPixmap left = HandOutline(false);
  static const QPixmap right = HandOutline(true);
  p.left_hand->setPixmap(left);
  p.right_hand->setPixmap(right);

  for (int k = 1; k <= display::kFingerSlots; ++k) {
    const display::FingerSlotPlace& place = display::FingerSlot(k);
    QLabel* image = new QLabel(p.tab);
    image->setObjectName(prefix + QStringLiteral("Image") + QString::number(k));
    image->setScaledContents(true);  // the picture is stretched to the slot
    image->setGeometry(place.left, place.top, 100, 100);
    image->setProperty("thumb_size", QSize(100, 100));
    // The event filter reads these two properties to tell which finger was hit, so one filter
    // object can serve every slot of the page.
    image->setProperty("record_type", record_type);
    image->setProperty("finger_slot", k);
    image->installEventFilter(events);
    if (HasFingerPopup(record_type)) {
      image->setContextMenuPolicy(Qt::CustomContextMenu);
      // The position arrives in the image's own coordinates, while popup() wants screen
      // coordinates. The menu is looked up when asked for, so this page may be built before
      // CreateFingerPopup has run.
      connect(image, &QWidget::customContextMenuRequested, this, [this, image](const QPoint& pos) {
        if (finger_popup_) finger_popup_->popup(image->mapToGlobal(pos));
      });
    }
    p.finger_images[static_cast<size_t>(k)] = image;
  }
  // Captions lie over the images, so they are made after all of them.
  for (int k = 1; k <= display::kFingerSlots; ++k) {
    const display::FingerSlotPlace& place = display::FingerSlot(k);
    QLabel* label = new QLabel(QString::fromLatin1(place.caption), p.tab);
    label->setObjectName(prefix + QStringLiteral("Label") + QString::number(k));
    label->setTextFormat(Qt::PlainText);
    QFont small = label->font();
    small.setPointSizeF(small.pointSizeF() * 0.8);
    label->setFont(small);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);  // a press goes to the finger below
    label->move(place.left + 10, place.top + 10);
    label->adjustSize();
    p.finger_labels[static_cast<size_t>(k)] = label;
  }
  // This signal also fires when code changes the index, which is why SyncHandsViewMode blocks it
  // while it sets the combo.
  connect(p.combo, &QComboBox::currentIndexChanged, this, [this, record_type](int index) {
    windows::RunGuarded(this, [&] { HandsComboBoxChange(record_type, index); });
  });

  // The page starts as "Hands view with fingerprint information".
  for (int k = 1; k <= display::kFingerSlots; ++k)
    PlaceFingerSlot(p.finger_images[static_cast<size_t>(k)], p.finger_labels[static_cast<size_t>(k)],
                    display::FingerSlot(k), true);
  PlaceHandsCombo(record_type);
  p.idc_label->hide();
  p.image->hide();
  p.list->hide();
  p.grid->hide();
}

// The object names given here are the keys by which PopupMenu4FingerprintPopup finds the entries.
// It uses the results unchecked, so a name changed in one place must be changed in the other.
void TMainNISTForm::CreateFingerPopup() {
  finger_popup_ = new QMenu(this);
  finger_popup_->setObjectName(QStringLiteral("PopupMenu4Fingerprint"));
  auto add = [this](const char* name, const QString& text, void (TMainNISTForm::*handler)()) {
    QAction* action = finger_popup_->addAction(text);
    action->setObjectName(QString::fromLatin1(name));
    if (!handler) return action;
    connect(action, &QAction::triggered, this,
            [this, handler] { windows::RunGuarded(this, [&] { (this->*handler)(); }); });
    return action;
  };
  add("MenuEditType4", QStringLiteral("Insert"), &TMainNISTForm::MenuEditType4Click);
  // Shown by the popup handler for a slot that holds a record.
  add("MenuDeleteType4", QStringLiteral("Delete"), &TMainNISTForm::MenuDeleteType4Click)->setVisible(false);
  add("MenuCopyType4", QStringLiteral("Copy to Clipboard"), &TMainNISTForm::MenuCopyType4Click);
  add("MenuSaveAsWSQType4", QStringLiteral("Save as WSQ..."), &TMainNISTForm::MenuSaveAsWSQType4Click);
  add("MenuSaveAsBMPType4", QStringLiteral("Save as BMP..."), &TMainNISTForm::MenuSaveAsBMPType4Click);
  // aboutToShow comes just before the menu appears, so its texts and visible entries match the
  // finger selected at that moment.
  connect(finger_popup_, &QMenu::aboutToShow, this,
          [this] { windows::RunGuarded(this, [this] { PopupMenu4FingerprintPopup(); }); });
}

void TMainNISTForm::ResetHandsPages() {
  // The slots hold indexes into the store's record lists. -1 marks an empty slot, so a click on
  // one hands nothing to the viewer.
  for (Page& p : pages_) p.finger_slot_records.fill(-1);
  const QPixmap placeholder = QPixmap::fromImage(PageOf(4)->placeholder);
  for (int k = 1; k <= display::kFingerSlots; ++k) {
    QLabel* image = FingerImage(4, k);
    image->setPixmap(placeholder);
    image->setProperty("thumb_size", QSize(100, 100));
    PlaceFingerSlot(image, FingerLabel(4, k), display::FingerSlot(k), ComboBox(4)->currentIndex() == 1);
  }
}

// Gives nullptr for a type without a hands view or a slot outside the range. The page is looked up
// only after both tests pass.
QLabel* TMainNISTForm::FingerImage(int record_type, int slot) const {
  const Page* p = nist::HasHandsView(record_type) && IsSlot(slot) ? PageOf(record_type) : nullptr;
  return p ? p->finger_images[static_cast<size_t>(slot)] : nullptr;
}

QLabel* TMainNISTForm::FingerLabel(int record_type, int slot) const {
  const Page* p = nist::HasHandsView(record_type) && IsSlot(slot) ? PageOf(record_type) : nullptr;
  return p ? p->finger_labels[static_cast<size_t>(slot)] : nullptr;
}

// -1 covers both an empty slot and an invalid type or slot, so callers cannot tell these apart.
int TMainNISTForm::FingerSlotRecord(int record_type, int slot) const {
  return nist::HasHandsView(record_type) && IsSlot(slot) ? PageOf(record_type)->finger_slot_records[static_cast<size_t>(slot)]
                                                  : -1;
}

// 0 is returned for a type without a hands view. It can't be mistaken for a finger, because slots
// start at 1.
int TMainNISTForm::LastFingerSlot(int record_type) const {
  return nist::HasHandsView(record_type) ? PageOf(record_type)->last_finger_slot : 0;
}

// --- Page filling ----------------------------------------------------------------------

void TMainNISTForm::SyncHandsViewMode(int record_type, int mode) {
  QComboBox* combo = ComboBox(record_type);
  if (!combo || combo->currentIndex() == mode) return;
  {
    // The combo is changed silently and the handler is then called once, directly. The inner scope
    // ends first, so signals work again by the time the handler runs.
    const QSignalBlocker block(combo);
    combo->setCurrentIndex(mode);
  }
  HandsComboBoxChange(record_type, mode);
}

void TMainNISTForm::LayoutHandsPage(int record_type) {
  if (nist::HasHandsView(record_type)) ApplyHandsLayout(record_type, display::LayoutHandsPage(record_type));
}

// Puts a computed layout on the widgets. It reads the record list again for the pictures, so the
// layout's record indexes must belong to the list as it is now.
void TMainNISTForm::ApplyHandsLayout(int record_type, const display::HandsLayout& layout) {
  if (!nist::HasHandsView(record_type)) return;
  Page& p = *PageOf(record_type);
  const nist::RecordList& records = nist::Store().List(record_type);
  const QPixmap placeholder = QPixmap::fromImage(p.placeholder);
  const bool captions_shown = p.combo->currentIndex() == 1;
  for (int k = 1; k <= display::kFingerSlots; ++k) {
    const display::FingerSlotPlace& place = display::FingerSlot(k);
    const display::FingerSlotContent& content = layout.fingers[static_cast<size_t>(k)];
    QLabel* image = p.finger_images[static_cast<size_t>(k)];
    QLabel* label = p.finger_labels[static_cast<size_t>(k)];
    // Each slot first gets the placeholder, and a slot with a record replaces it below. A slot
    // whose record has gone thus doesn't keep its old picture.
    image->setPixmap(placeholder);
    label->setText(windows::TextFromBytes(content.caption));
    // An empty slot shows the placeholder at its own shape, not the shape of
    // a picture it held before.
    image->setProperty("thumb_size", QSize(100, 100));
    // An index beyond the end of the list is treated like an empty slot for drawing, so a layout
    // that no longer fits cannot read past the list.
    if (content.record >= 0 && content.record < static_cast<int>(records.size())) {
      image->setProperty("thumb_size", QSize(content.width, content.height));
      // A thumbnail of the slot's size: the slot stretches its picture anyway,
      // and fourteen full-size fingerprints would cost more than the decode.
      const nist::RecordImage& bitmap = records[static_cast<size_t>(content.record)]->bitmap;
      // One side being larger is enough. A bitmap of 800 by 750 for a place of 100 by 94 is
      // reduced, while one of 60 by 56 is used at its own size and stretched by the label.
      const bool larger = bitmap.width > content.width || bitmap.height > content.height;
      image->setPixmap(QPixmap::fromImage(larger ? display::Thumbnail(bitmap, content.width, content.height)
                                                 : display::ToQImageCopy(bitmap)));
      if (captions_shown) label->setVisible(true);
    }
    PlaceFingerSlot(image, label, place, captions_shown);
  }
  // Replaced as a whole, once the pictures are in place. From here on presses and clicks resolve
  // to the new records. FingerRecord tests the range again before an index is used.
  p.finger_slot_records = layout.finger_slot_record;
}

// --- Handlers ------------------------------------------------------------------------------

void TMainNISTForm::HandsComboBoxChange(int record_type, int index) {
  if (!nist::HasHandsView(record_type)) return;
  Page& p = *PageOf(record_type);
  // The mode is stored even when it is outside 0 to 2, such as the -1 Qt sends when nothing is
  // selected. The widgets then stay as they are.
  p.hands_view_mode = index;
  if (index < 0 || index > 2) return;
  // Index 2 shows the label, image, list and grid in place of the hands. 0 and 1 both show the
  // hands, and only 1 shows the captions.
  const bool idc_view = index == 2;
  for (QWidget* w : {static_cast<QWidget*>(p.idc_label), static_cast<QWidget*>(p.image),
                     static_cast<QWidget*>(p.list), static_cast<QWidget*>(p.grid)})
    w->setVisible(idc_view);
  p.left_hand->setVisible(!idc_view);
  p.right_hand->setVisible(!idc_view);
  for (int k = 1; k <= display::kFingerSlots; ++k) {
    p.finger_images[static_cast<size_t>(k)]->setVisible(!idc_view);
    p.finger_labels[static_cast<size_t>(k)]->setVisible(index == 1);
    // Slots are placed again because captions take room from the thumbnail. The stored
    // "thumb_size" is enough for that, so no record is read.
    PlaceFingerSlot(p.finger_images[static_cast<size_t>(k)], p.finger_labels[static_cast<size_t>(k)],
                    display::FingerSlot(k), index == 1);
  }
  PlaceHandsCombo(record_type);
}

void TMainNISTForm::PlaceHandsCombo(int record_type) {
  if (!nist::HasHandsView(record_type)) return;
  QComboBox* combo = ComboBox(record_type);
  // Only the height changes, and it follows the combo's current index, so the index must be set
  // before this is called.
  combo->move(combo->x(), combo->currentIndex() == 2 ? windows::kComboTop : kHandsComboTop);
}

void TMainNISTForm::FingerImageMouseDown(int record_type, int slot) {
  if (!nist::HasHandsView(record_type) || !IsSlot(slot)) return;
  Page& p = *PageOf(record_type);
  // The slot is remembered even when it is empty, because Insert uses it as the finger position of
  // the new record.
  p.last_finger_slot = slot;
  selected_finger_record_ = p.finger_slot_records[static_cast<size_t>(slot)];
}

void TMainNISTForm::FingerImageClick(int record_type, int slot) {
  if (!nist::HasHandsView(record_type) || !IsSlot(slot)) return;
  // Read again from the slot rather than taken from the press, so the click also works when it is
  // called on its own.
  selected_finger_record_ = PageOf(record_type)->finger_slot_records[static_cast<size_t>(slot)];
  if (selected_finger_record_ != -1) HandFingerToViewer(record_type, selected_finger_record_);
}

namespace {

// Record selected_finger_record_ of the active hands page's type, or nullptr
// (no hands page, an empty slot, or a list that no longer holds it).
const nist::NistRecord* FingerRecord(int record_type, int index) {
  // The returned pointer belongs to the store's list. Use it at once and don't keep it across
  // anything that can change that list.
  if (!nist::HasHandsView(record_type) || index < 0) return nullptr;
  const nist::RecordList& records = nist::Store().List(record_type);
  return index < static_cast<int>(records.size()) ? records[static_cast<size_t>(index)].get() : nullptr;
}

}  // namespace

void TMainNISTForm::PopupMenu4FingerprintPopup() {
  const bool filled = selected_finger_record_ != -1;
  finger_popup_->findChild<QAction*>(QStringLiteral("MenuEditType4"))
      ->setText(filled ? QStringLiteral("Edit") : QStringLiteral("Insert"));
  for (const char* name : {"MenuDeleteType4", "MenuCopyType4", "MenuSaveAsWSQType4", "MenuSaveAsBMPType4"})
    finger_popup_->findChild<QAction*>(QString::fromLatin1(name))->setVisible(filled);
}

void TMainNISTForm::MenuEditType4Click() {
  const int type = ActivePageType();
  if (!nist::HasHandsView(type)) return;
  const nist::NistRecord* record = FingerRecord(type, selected_finger_record_);
  // A selection that no longer leads to a record is neither an edit nor an insert, so nothing
  // opens.
  if (selected_finger_record_ != -1 && !record) return;
  // The request is a member that is reused, so both branches must set every field they rely on.
  // Otherwise the comment of an earlier edit would turn up in a new record.
  windows::FingerprintRequest& request = fingerprint_request_;
  request.binary = false;
  if (record) {
    request.idc = static_cast<int>(nist::IntegerOr(record->IDC, 1));
    request.header = windows::ReadFingerprintHeader(type, request.idc);
    request.preview = display::ToQImageCopy(record->bitmap);
    request.comment = record->image_comment;
  } else {
    // A new record for the finger of the slot that was pressed.
    request.idc = -1;
    request.header = windows::FingerprintHeader{};
    request.header.record_type = type;
    request.header.imp = 0;
    // The slot number serves directly as the finger position: after a press on slot 7, the new
    // record starts with fgp[0] = 7.
    request.header.fgp[0] = PageOf(type)->last_finger_slot;
    request.header.isr = 1;
    request.header.gca = 1;
    request.preview = PageOf(4)->placeholder;
    request.comment.clear();
  }
  emit FingerprintDialogRequested(request);
}

void TMainNISTForm::MenuDeleteType4Click() {
  const int type = ActivePageType();
  const nist::NistRecord* record = FingerRecord(type, selected_finger_record_);
  if (!record) return;
  // The deletion is asked for by the record's IDC, not by its index in the list.
  DeleteRecordAndRefresh(type, static_cast<int>(nist::IntegerOr(record->IDC, 1)));
}

void TMainNISTForm::MenuCopyType4Click() {
  const nist::NistRecord* record = FingerRecord(ActivePageType(), selected_finger_record_);
  if (!record) return;
  QGuiApplication::clipboard()->setImage(display::ToQImageCopy(record->bitmap));
}

void TMainNISTForm::MenuSaveAsBMPType4Click() {
  if (selected_finger_record_ == -1) return;
  const auto choice = windows::Ui().ChooseSaveFile(this, QStringLiteral("Save as BMP"), kBmpFilter, 1, QString());
  if (!choice) return;
  windows::WaitCursor wait;
  // Type and record are looked up after the dialog has closed, so no record pointer is held while
  // the dialog is open.
  const int type = ActivePageType();
  if (!HasFingerPopup(type)) return;
  const nist::NistRecord* record = FingerRecord(type, selected_finger_record_);
  if (!record) return;
  const QString name = windows::WithExtension(choice->path, QStringLiteral(".bmp"));
  const QImage image = display::ToQImageCopy(record->bitmap);
  // A record without a usable bitmap gives a null image and is reported in the same way as a
  // failed write.
  if (image.isNull() || !image.save(name, "BMP"))
    nist::ReportError("Error: unable to write " + QFile::encodeName(name).toStdString());
}

void TMainNISTForm::MenuSaveAsWSQType4Click() {
  if (selected_finger_record_ == -1) return;
  const auto choice = windows::Ui().ChooseSaveFile(this, QStringLiteral("Save as WSQ"), kWsqFilter, 1, QString());
  if (!choice) return;
  windows::WaitCursor wait;
  const QString name = windows::WithExtension(choice->path, QStringLiteral(".wsq"));
  const nist::NistRecord* record = FingerRecord(ActivePageType(), selected_finger_record_);
  if (!record) return;
  // The record's bytes are written as they are, with no conversion, so the field must be exactly
  // "1". An empty field or any other text is refused before a file is opened.
  if (record->Slot(nist::slot::t3to6::kGCA) != "1") {
    nist::ReportError(kNotWsq);
    return;
  }
  // Written aside and renamed over the old file, so a failed write leaves it whole.
  QSaveFile file(name);
  const std::span<const uint8_t> data = record->Data();
  // The chain stops at the first failure. A short write therefore never reaches commit(), and
  // QSaveFile then discards its temporary file.
  const bool written =
      file.open(QIODevice::WriteOnly) &&
      file.write(reinterpret_cast<const char*>(data.data()), static_cast<qint64>(data.size())) ==
          static_cast<qint64>(data.size()) &&
      file.commit();
  if (!written)
    nist::ReportError("String could not be written. Details: QSaveFile: " + file.errorString().toStdString());
}
