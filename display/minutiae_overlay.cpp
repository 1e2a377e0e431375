/*
 * Draws the minutiae, cores and deltas of Type-9 records onto the pictures they belong to.
 * DecodeType9Images finds the image records with the same IDC, has them decoded and takes over
 * their picture; for standard-format minutiae it passes the image's unit and densities to
 * DrawMinutiae. There each position text becomes a pixel through a factor per axis, with the y
 * axis turned over.
 */
#include "display/minutiae_overlay.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>

#include "display/qt_image.h"
#include "record_layer/catalogues/subfield_tables.h"
#include "record_layer/numbers.h"
#include "record_layer/record_slots.h"
#include "record_layer/store_edits.h"
#include "record_layer/xml/reading/xml_reader.h"

namespace display {

namespace {

// substr throws when the start lies beyond the end; here a text that is too short gives an empty
// or shortened part.
std::string_view Part(std::string_view text, size_t start, size_t count) {
  if (start >= text.size()) return {};
  return text.substr(start, std::min(count, text.size() - start));
}

// Resolution in pixels per inch of a Type-4 image, which has no density
// field: the WSQ comment's resolution when it gives one, else the native
// scanning resolution of Type-1 when the record says it was scanned at it,
// else the standard's minimum of 19.69 pixels per millimetre.
int Type4Density(const nist::NistRecord& r) {
  if (r.image_ppi > 0) return r.image_ppi;
  if (r.Slot(nist::slot::t3to6::kISR) == "1") {
    // Type-1 gives pixels per millimetre, and 25.4 millimetres make an inch: 19.69 becomes 500.
    const double nsr = nist::FloatOr(nist::Store().type1_grid.Value(11), 0);
    if (nsr > 0) return nist::RoundHalfEven(nsr * 25.4);
  }
  return 500;
}

constexpr int kImageTypes[] = {4, 13, 14, 15, 19};

// The cores (field 8) or deltas (field 9) of a record: the traditional
// field's items, or in XML every item of the X and Y texts.
std::vector<std::pair<std::string, std::string>> CoreOrDeltaItems(const nist::NistRecord& record, int field) {
  if (nist::Store().current_encoding != nist::Encoding::kXml)
    return PositionItems(record.Slot(field == 8 ? nist::slot::t9::kCRP : nist::slot::t9::kDLT));
  const int x_slot = nist::XmlTextSlot(9, field == 8 ? "CRP_MXC" : "DLT_MXC");
  const int y_slot = nist::XmlTextSlot(9, field == 8 ? "CRP_MYC" : "DLT_MYC");
  std::vector<std::pair<std::string, std::string>> items;
  if (x_slot < 0 || y_slot < 0) return items;
  const std::vector<std::string_view> xs = nist::ItemsOfValue(record.Slot(x_slot));
  const std::vector<std::string_view> ys = nist::ItemsOfValue(record.Slot(y_slot));
  // X and Y are separate lists, paired by index. The longer one sets the count, and an item
  // missing from the other stays empty.
  for (size_t k = 0; k < std::max(xs.size(), ys.size()); ++k) {
    const std::string_view x = k < xs.size() ? xs[k] : std::string_view();
    const std::string_view y = k < ys.size() ? ys[k] : std::string_view();
    if (!x.empty() || !y.empty()) items.emplace_back(std::string(x), std::string(y));
  }
  return items;
}

// Whether the record's minutiae are of the standard format: FMT "S" in the
// traditional encoding; in XML the format indicator, a boolean.
bool StandardFormat(const nist::NistRecord& record) {
  const std::string_view format = record.Slot(nist::slot::t9::kFMT);
  if (nist::Store().current_encoding == nist::Encoding::kXml) return format == "true" || format == "1";
  return format == "S";
}

}  // namespace

// Pixels per coordinate unit. With unit code 1 and density 500 the factor is 0.195, so a
// coordinate of 2000 lies 390 pixels along. Other codes use the density itself as the factor.
double AxisFactor(int unit_code, int density) {
  if (unit_code == 1) return density * 0.00039;
  if (unit_code == 2) return density * 0.001;
  return density;
}

// Coordinates count upwards from the bottom edge but image rows count downwards, hence the
// subtraction: 390 pixels up in a picture 500 high is row 110.
OverlayPoint MapOverlayPoint(std::string_view x_text, std::string_view y_text, double x_factor, double y_factor,
                             int height) {
  return {nist::RoundHalfEven(nist::FloatOr(x_text, 0) * x_factor),
          height - nist::RoundHalfEven(nist::FloatOr(y_text, 0) * y_factor)};
}

// An offset 12 pixels long in image directions, y downwards. Theta 0 gives (-12, 0), to the left,
// and 90 gives (0, 12), down.
OverlayPoint MinutiaStroke(std::string_view theta_text) {
  const double angle = std::numbers::pi - nist::FloatOr(theta_text, 0) * std::numbers::pi / 180.0;
  return {nist::RoundHalfEven(12 * std::cos(angle)), nist::RoundHalfEven(12 * std::sin(angle))};
}

std::vector<std::pair<std::string, std::string>> PositionItems(std::string_view text) {
  std::vector<std::pair<std::string, std::string>> items;
  if (text.empty()) return items;
  // Items stand 9 characters apart: 4 of X, 4 of Y and one between them. The last has no separator
  // after it, so 17 characters make 17 / 9 + 1 = 2 items.
  const size_t count = text.size() / 9 + 1;
  for (size_t k = 0; k < count; ++k)
    items.emplace_back(std::string(Part(text, 9 * k, 4)), std::string(Part(text, 9 * k + 4, 4)));
  return items;
}

QImage DrawMinutiae(const nist::NistRecord& record, const QImage& source, int unit_code, int horizontal_density,
                    int vertical_density, int rows) {
  // RGB lets a grey picture take coloured marks. Painting goes into this image and leaves source
  // as it was.
  QImage overlay = source.convertToFormat(QImage::Format_RGB888);
  if (overlay.isNull()) return overlay;
  const double fx = AxisFactor(unit_code, horizontal_density);
  const double fy = AxisFactor(unit_code, vertical_density);
  const int height = overlay.height();
  QPainter painter(&overlay);
  QPen red(QColor(255, 0, 0));
  red.setWidth(2);
  painter.setPen(red);
  painter.setBrush(Qt::NoBrush);
  auto box = [](OverlayPoint p) { return QRect(p.x - 4, p.y - 4, 8, 8); };

  const nist::TextGrid* table = record.minutiae_table.get();
  const int last_row = table ? std::min(rows, table->RowCount()) : 0;
  // Row 0 is not drawn: a table of 5 rows gives the minutiae of rows 1 to 4.
  for (int k = 1; k < last_row; ++k) {
    const OverlayPoint p = MapOverlayPoint(table->Cell(1, k), table->Cell(2, k), fx, fy, height);
    const OverlayPoint d = MinutiaStroke(table->Cell(3, k));
    painter.setBrush(QColor(255, 255, 0));
    painter.drawEllipse(box(p));
    painter.drawLine(p.x, p.y, p.x + d.x, p.y + d.y);
  }
  // The brush stays as the minutiae left it: cores and deltas are filled
  // only when a minutia was drawn.
  for (const auto& [x, y] : CoreOrDeltaItems(record, 8)) {
    const OverlayPoint p = MapOverlayPoint(x, y, fx, fy, height);
    painter.setPen(red);
    painter.drawEllipse(box(p));
    painter.drawRect(box(p));
  }
  QPen green(QColor(0, 128, 0));
  green.setWidth(2);
  for (const auto& [x, y] : CoreOrDeltaItems(record, 9)) {
    const OverlayPoint p = MapOverlayPoint(x, y, fx, fy, height);
    painter.setPen(green);
    painter.drawEllipse(box(p));
    const QPoint p1(p.x + 5, p.y + 3), p2(p.x - 5, p.y + 3), p3(p.x, p.y - 6);
    painter.drawLine(p1, p2);
    painter.drawLine(p2, p3);
    painter.drawLine(p3, p1);
  }
  // The painter must let go of the image before it is returned.
  painter.end();
  return overlay;
}

// Type 1 belongs here because its native scanning resolution can set the density of a Type-4
// image.
bool MinutiaeDependOn(int record_type) {
  return record_type == 1 || std::ranges::find(kImageTypes, record_type) != std::end(kImageTypes);
}

void DecodeType9Images(const EventPump& pump) {
  nist::TransactionStore& s = nist::Store();
  auto& minutiae_records = s.List(9);
  for (size_t i = 0; i < minutiae_records.size(); ++i) {
    if (pump) pump();
    nist::NistRecord& t9 = *minutiae_records[i];
    const int64_t idc = nist::IntegerOr(t9.IDC, 0);
    for (int type : kImageTypes) {
      if (s.record_present[nist::TypeSlot(type)] != 1) continue;
      // Must come before the loop below, which passes over records that have no bitmap yet.
      EnsureTypeImagesDecoded(type, pump);
      for (const auto& image_record : s.List(type)) {
        // The fallbacks differ on purpose of the comparison: two unreadable IDCs read as 0 and 1
        // and so do not match.
        if (!image_record->has_bitmap || nist::IntegerOr(image_record->IDC, 1) != idc) continue;
        // There is no break after a match: when several images share the IDC, the last one in the
        // order of kImageTypes and of its list stays.
        t9.image_ppi = image_record->image_ppi;
        t9.image_bits = image_record->image_bits;
        t9.image_comment = image_record->image_comment;
        // A record without minutiae has no table: it shows the picture plainly.
        if (StandardFormat(t9) && t9.minutiae_table && !image_record->bitmap.empty()) {
          int unit = 1, hd = 0, vd = 0;
          if (type == 4) {
            hd = vd = Type4Density(*image_record);
          } else {
            unit = static_cast<int>(nist::IntegerOr(image_record->Slot(nist::kSlotSLC), 0));
            hd = static_cast<int>(nist::IntegerOr(image_record->Slot(nist::kSlotTHPS), 0));
            vd = static_cast<int>(nist::IntegerOr(image_record->Slot(nist::kSlotTVPS), 0));
          }
          const QImage drawn =
              DrawMinutiae(t9, ToQImage(image_record->bitmap), unit, hd, vd, t9.minutiae_table->RowCount());
          t9.bitmap = FromQImage(drawn);
        } else {
          t9.bitmap = image_record->bitmap;
        }
      }
    }
  }
  nist::MarkImagesCreated(9);
}

}  // namespace display
