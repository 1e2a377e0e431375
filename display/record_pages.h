// Filling the record pages after every open, new transaction or edit: per
// record type, refill its IDC list and field grid when they are stale, decode
// its images when those are stale, show its tab, and at the end activate the
// page that was active when the program last closed. The pages themselves are
// the main window's; this file talks to them through RecordPagesView.
#pragma once

#include <QImage>
#include <QString>
#include <QStringList>
#include <array>

#include "record_layer/record_image.h"
#include "record_layer/store.h"

namespace display {

// Record types in the order the pages are filled: Type-9 last, because its
// records take the images of the types they annotate.
inline constexpr std::array<int, nist::kTypeCount> kPageFillOrder = {1,  2,  3,  4,  5,  6,  7,  8,  10, 11, 12, 13,
                                                                     14, 15, 16, 17, 18, 19, 20, 21, 22, 98, 99, 9};

// Slot of a page in tab_aspect_ratio: type t of 3 .. 22 has t - 2, Type-98 21,
// Type-99 22; -1 for pages without an image (1, 2). Slot 0 is the ratio the
// image fitting of the active page uses.
int AspectSlot(int record_type);
inline constexpr int kAspectSlots = 23;

// Types whose pages decode and show an image.
bool HasImageStep(int record_type);

// Width / height of a bitmap, 1.0 when it has no height.
double AspectRatioOf(const nist::RecordImage& image);

// "Please wait... Creating Type-14 images... It might take several minutes..."
QString WaitCaption(int record_type);

// The picture of an empty finger slot of Types 3, 4, 5, 6: 100 x 100, green,
// "Empty" written on it.
QImage MakePlaceholderBitmap(int record_type);

// What the pages keep between fills (the main window owns one).
struct PageState {
  std::array<int, nist::kTypeCount> page_images_stale{};  // by nist::TypeSlot
  std::array<int, nist::kTypeCount> page_fields_stale{};
  std::array<double, kAspectSlots> tab_aspect_ratio = [] {
    std::array<double, kAspectSlots> a{};
    a.fill(1.0);
    return a;
  }();
  std::array<int, 4> hands_view_mode{2, 2, 2, 2};  // Types 3 .. 6
  std::array<int, 15> finger_slot_record = [] {
    std::array<int, 15> a{};
    a.fill(-1);
    return a;
  }();
  int active_page_setting = 1;

  void SetAllStale(int value) {
    page_images_stale.fill(value);
    page_fields_stale.fill(value);
  }
};

// The page operations a fill needs. record_type is 1 .. 22, 98, 99.
class RecordPagesView {
 public:
  virtual ~RecordPagesView() = default;
  // Copies the store's Type-1 table into the Type-1 grid.
  virtual void LoadType1Grid() = 0;
  // Types 3 to 6: the view-mode combo follows hands_view_mode (its change
  // handler runs only when the two differ).
  virtual void SyncHandsViewMode(int record_type, int mode) = 0;
  virtual void SetRecordList(int record_type, const QStringList& idcs) = 0;
  // Shows the fields of record `index` of the type in the page grid (Type-9
  // also its minutiae table, or hides it when the record has none).
  virtual void ShowRecordFields(int record_type, int index) = 0;
  virtual void SetPageImage(int record_type, const QImage& image) = 0;
  // Lays out the hands view of Types 3 to 6 after their images are decoded.
  virtual void LayoutHandsPage(int record_type) = 0;
  virtual void SelectListItem(int record_type, int index) = 0;
  virtual void ShowTab(int record_type) = 0;  // visible and active
  virtual bool TabVisible(int record_type) const = 0;
  virtual void ActivatePage(int record_type) = 0;
  virtual QString Caption() const = 0;
  virtual void SetCaption(const QString& caption) = 0;
  virtual void PumpEvents() = 0;
  virtual void Relayout() = 0;  // the window's resize handler
};

// Brings the pages up to date with the store; clears every stale flag at
// the end. Expects a transaction in the store.
void ShowTransactionPages(RecordPagesView& view, PageState& state);

}  // namespace display
