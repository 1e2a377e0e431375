#include "display/record_pages.h"

#include <QFont>
#include <QPainter>

#include "display/qt_image.h"
#include "display/record_decoding.h"
#include "record_layer/record_query.h"

namespace display {

int AspectSlot(int record_type) {
  if (record_type >= 3 && record_type <= 22) return record_type - 2;
  if (record_type == 98) return 21;
  if (record_type == 99) return 22;
  return -1;
}

bool HasImageStep(int record_type) {
  switch (record_type) {
    case 3: case 4: case 5: case 6: case 7: case 8: case 9: case 10:
    case 13: case 14: case 15: case 16: case 17: case 19: case 20: case 99:
      return true;
    default:
      return false;
  }
}

double AspectRatioOf(const nist::RecordImage& image) {
  if (image.height == 0) return 1.0;
  return static_cast<double>(image.width) / static_cast<double>(image.height);
}

QString WaitCaption(int record_type) {
  return QStringLiteral("Please wait... Creating Type-%1 images... It might take several minutes...").arg(record_type);
}

QImage MakePlaceholderBitmap(int record_type) {
  QImage image(100, 100, QImage::Format_RGB888);
  image.fill(QColor(0, 128, 0));
  int size = 15, y = 35;
  if (record_type == 5) y = 55;
  if (record_type == 6) {
    size = 16;
    y = 66;
  }
  QPainter painter(&image);
  QFont font = painter.font();
  font.setPixelSize(size);
  painter.setFont(font);
  painter.setPen(Qt::black);
  // The design places the text's top at y.
  painter.drawText(QRect(20, y, 80, 100 - y), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("Empty"));
  return image;
}

namespace {

// Puts the caption back whatever happens inside the decoder.
class CaptionRestorer {
 public:
  CaptionRestorer(RecordPagesView& view, const QString& wait) : view_(view), saved_(view.Caption()) {
    view_.SetCaption(wait);
    view_.PumpEvents();
  }
  ~CaptionRestorer() {
    view_.SetCaption(saved_);
    view_.PumpEvents();
  }
  CaptionRestorer(const CaptionRestorer&) = delete;
  CaptionRestorer& operator=(const CaptionRestorer&) = delete;

 private:
  RecordPagesView& view_;
  QString saved_;
};

void FillPage(RecordPagesView& view, PageState& state, int type) {
  nist::TransactionStore& s = nist::Store();
  const int slot = nist::TypeSlot(type);
  if (slot < 0) return;
  const nist::RecordList& list = s.record_lists[slot];
  if (list.empty()) return;  // a present type always has records; nothing to show otherwise

  if (type >= 3 && type <= 6) view.SyncHandsViewMode(type, state.hands_view_mode[type - 3]);
  QStringList idcs;
  idcs.reserve(static_cast<qsizetype>(list.size()));
  for (const auto& record : list) idcs << QString::fromUtf8(record->IDC.data(), static_cast<qsizetype>(record->IDC.size()));
  view.SetRecordList(type, idcs);
  nist::SearchState().selected_record_index = 0;
  view.ShowRecordFields(type, 0);

  if (state.page_images_stale[slot] == 1 && HasImageStep(type)) {
    {
      CaptionRestorer wait(view, WaitCaption(type));
      DecodeTypeImages(type, [&view] { view.PumpEvents(); });
      if (type >= 3 && type <= 6) view.LayoutHandsPage(type);
    }
    const nist::NistRecord& first = *s.record_lists[slot].front();
    view.SetPageImage(type, ToQImageCopy(first.bitmap));
    const double ratio = AspectRatioOf(first.bitmap);
    state.tab_aspect_ratio[0] = ratio;
    if (AspectSlot(type) > 0) state.tab_aspect_ratio[AspectSlot(type)] = ratio;
    view.Relayout();
  }
  state.page_images_stale[slot] = 0;
  view.SelectListItem(type, 0);
  state.page_fields_stale[slot] = 0;
}

bool IsPageType(int v) { return (v >= 1 && v <= 22) || v == 98 || v == 99; }

}  // namespace

void ShowTransactionPages(RecordPagesView& view, PageState& state) {
  nist::TransactionStore& s = nist::Store();
  for (int type : kPageFillOrder) {
    const int slot = nist::TypeSlot(type);
    if (slot < 0 || s.record_present[slot] != 1) continue;
    if (type == 1) {
      if (state.page_fields_stale[slot] == 1) {
        view.LoadType1Grid();
        state.page_fields_stale[slot] = 0;
      }
    } else if (state.page_fields_stale[slot] == 1 || state.page_images_stale[slot] == 1) {
      FillPage(view, state, type);
    }
    view.ShowTab(type);
  }
  if (IsPageType(state.active_page_setting) && view.TabVisible(state.active_page_setting))
    view.ActivatePage(state.active_page_setting);
  state.SetAllStale(0);
}

}  // namespace display
