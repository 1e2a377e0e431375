// Setter rows that many record types share (geographic location, process
// annotation, associated context, source representation, capture device,
// subject condition), and JoinRows, which strings groups of rows into one
// table in test order. Each row writes where the type's own reader reads its
// text, so one group serves every type that reads it.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

#include "record_layer/xml/editing/xml_editor.h"

namespace nist {

// The coordinates of a polygon's vertices: one vertex element per item of
// the list.
inline constexpr std::string_view kVertexX = "biom:PositionPolygonVertex/biom:PositionHorizontalCoordinateValue";
inline constexpr std::string_view kVertexY = "biom:PositionPolygonVertex/biom:PositionVerticalCoordinateValue";

// clang-format off
// Geographic sample acquisition location (field 998). The schemas' capture
// location holds an address and an alternate system's value only: the
// coordinates, elevation and reference text have no element there.
inline constexpr std::array<XmlSetterRow, 15> kGeoSetterRows{{
  Subfield(998, "GEO_UTE"), Subfield(998, "GEO_LTD", NoPlace()), Subfield(998, "GEO_LTM", NoPlace()),
  Subfield(998, "GEO_LTS", NoPlace()), Subfield(998, "GEO_LGD", NoPlace()), Subfield(998, "GEO_LGM", NoPlace()),
  Subfield(998, "GEO_LGS", NoPlace()), Subfield(998, "GEO_ELE", NoPlace()), Subfield(998, "GEO_GDC", NoPlace()),
  Subfield(998, "GEO_GCM", NoPlace()), Subfield(998, "GEO_GCE", NoPlace()), Subfield(998, "GEO_GCN", NoPlace()),
  Subfield(998, "GEO_GRT", NoPlace()), Subfield(998, "GEO_OSI"), Subfield(998, "GEO_OCV"),
}};

// Process annotation (field 902), first biom:ProcessAnnotation.
inline constexpr std::array<XmlSetterRow, 4> kAnnSetterRows{{
  Subfield(902, "ANN_GMT"), Subfield(902, "ANN_NAV"), Subfield(902, "ANN_OWN"), Subfield(902, "ANN_PRO"),
}};

// Associated context (field 995) and source representation (field 997).
inline constexpr std::array<XmlSetterRow, 2> kAscSetterRows{{Subfield(995, "ASC_ACN"), Subfield(995, "ASC_ASP")}};
inline constexpr std::array<XmlSetterRow, 2> kSorSetterRows{{Subfield(997, "SOR_SRN"), Subfield(997, "SOR_RSP")}};

// Capture device make, model and serial number (field 904).
inline constexpr std::array<XmlSetterRow, 3> kMmsSetterRows{{
  Subfield(904, "MMS_MAK"), Subfield(904, "MMS_MOD"), Subfield(904, "MMS_SER"),
}};

// Subject condition (field 46), where the type's reader reads it.
inline constexpr std::array<XmlSetterRow, 3> kSubSetterRows{{
  Subfield(46, "SUB_SSC"), Subfield(46, "SUB_SBSC"), Subfield(46, "SUB_SBCC"),
}};

// Image size, scale, densities, compression and depth (fields 6 to 12).
inline constexpr std::array<XmlSetterRow, 7> kImageHeaderSetterRows{{
  Plain(6, "HLL"), Plain(7, "VLL"), Plain(8, "SLC"), PlainEither(9, "THPS", "HPS"), PlainEither(10, "TVPS", "VPS"),
  Plain(11, "CGA"), Plain(12, "BPX"),
}};
// clang-format on

template <size_t N>
constexpr std::array<XmlSetterRow, N> Rows(const XmlSetterRow (&rows)[N]) {
  std::array<XmlSetterRow, N> out{};
  for (size_t i = 0; i < N; ++i) out[i] = rows[i];
  return out;
}

// The groups one after the other, in test order.
template <size_t... N>
constexpr auto JoinRows(const std::array<XmlSetterRow, N>&... groups) {
  std::array<XmlSetterRow, (N + ...)> rows{};
  size_t at = 0;
  ((std::copy(groups.begin(), groups.end(), rows.begin() + static_cast<std::ptrdiff_t>(at)), at += groups.size()), ...);
  return rows;
}

}  // namespace nist
