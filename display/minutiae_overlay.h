// Type-9 records take the image of the record they annotate, with their
// minutiae, cores and deltas drawn over it.
#pragma once

#include <QImage>
#include <string>
#include <string_view>
#include <vector>

#include "display/record_decoding.h"

namespace display {

// Pixels per hundredth of a millimetre along one axis: unit 1 pixels per
// inch (density x 0.00039), 2 pixels per centimetre (x 0.001), else the
// density itself.
double AxisFactor(int unit_code, int density);

// A point given in hundredths of a millimetre, Y counted up from the bottom
// edge, on a bitmap of the given height (nearest integers, ties to even).
struct OverlayPoint {
  int x = 0;
  int y = 0;
  bool operator==(const OverlayPoint&) const = default;
};
OverlayPoint MapOverlayPoint(std::string_view x_text, std::string_view y_text, double x_factor, double y_factor,
                             int height);
// Stroke end offset of a minutia with direction theta (degrees).
OverlayPoint MinutiaStroke(std::string_view theta_text);

// The X and Y texts of every item of a core or delta field: item k starts at
// character 9k, four digits of X then four of Y.
std::vector<std::pair<std::string, std::string>> PositionItems(std::string_view text);

// Draws one Type-9 record's minutiae (table rows 1 .. rows - 1), cores and
// deltas over a copy of the source picture.
QImage DrawMinutiae(const nist::NistRecord& minutiae_record, const QImage& source, int unit_code,
                    int horizontal_density, int vertical_density, int rows);

// Whether the Type-9 pictures depend on records of the type: the image
// records they copy (whose scales place the marks), and Type-1 (whose
// native scanning resolution places them over a Type-4 image without one).
bool MinutiaeDependOn(int record_type);

// Gives every Type-9 record the picture of the image record with its IDC
// (Types 4, 13, 14, 15, 19; the last match wins), with the minutiae drawn
// when its format is "S", and marks Type-9's images as created.
void DecodeType9Images(const EventPump& pump = {});

}  // namespace display
