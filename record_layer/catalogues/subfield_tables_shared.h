// Subfield lists that several record types share with the same mnemonics,
// row order and descriptions (used by the subfield_tables_*.cpp files only).
#pragma once

#include "record_layer/catalogues/subfield_tables.h"

namespace nist::subfield_shared {

// `true`: the field's items repeat (one subfield each in the traditional form).
inline constexpr bool kItems = true;

// clang-format off
// Field 902: process annotation.
inline constexpr SubfieldEntry kAnn[] = {
  {"ANN_GMT", "Greenwich Mean Time"},
  {"ANN_NAV", "Processing algorithm name / version"},
  {"ANN_OWN", "Algorithm owner"},
  {"ANN_PRO", "Process description"},
};

// Field 904 (and Type-17 field 19): capture device.
inline constexpr SubfieldEntry kMms[] = {
  {"MMS_MAK", "Make"},
  {"MMS_MOD", "Model"},
  {"MMS_SER", "Serial number"},
};

// Field 995: associated context.
inline constexpr SubfieldEntry kAsc[] = {
  {"ASC_ACN", "Associated context number"},
  {"ASC_ASP", "Associated segment position"},
};

// Field 997: source representation.
inline constexpr SubfieldEntry kSor[] = {
  {"SOR_SRN", "Source representation number"},
  {"SOR_RSP", "Reference segment position"},
};

// Field 998: geographic sample acquisition location.
inline constexpr SubfieldEntry kGeo[] = {
  {"GEO_UTE", "Universal time entry"},
  {"GEO_LTD", "Latitude degree value"},
  {"GEO_LTM", "Latitude minute value"},
  {"GEO_LTS", "Latitude second value"},
  {"GEO_LGD", "Longitude degree value"},
  {"GEO_LGM", "Longitude minute value"},
  {"GEO_LGS", "Longitude second value"},
  {"GEO_ELE", "Elevation"},
  {"GEO_GDC", "Geodetic datum code"},
  {"GEO_GCM", "Geographic coordinate universal transverse Mercator zone"},
  {"GEO_GCE", "Geographic coordinate universal transverse Mercator easting"},
  {"GEO_GCN", "Geographic coordinate universal transverse Mercator northing"},
  {"GEO_GRT", "Geographic reference text"},
  {"GEO_OSI", "Geographic coordinate other system identifier"},
  {"GEO_OCV", "Geographic coordinate other system value"},
};

// Field 46: image subject condition.
inline constexpr SubfieldEntry kSub[] = {
  {"SUB_SSC",  "Subject status code"},
  {"SUB_SBSC", "Subject body status code"},
  {"SUB_SBCC", "Subject body class code"},
};

// Field 18 of Types 14, 15 and 19: amputated or bandaged.
inline constexpr SubfieldEntry kAmp[] = {
  {"AMP_FRAP", "Friction ridge amputated or bandaged position"},
  {"AMP_ABC",  "Amputated or bandaged code"},
};

// Field 21 of Types 15 and 19: segment positions.
inline constexpr SubfieldEntry kSegPosition[] = {
  {"SEG_FRSP", "Friction ridge segment position"},
  {"SEG_LHC",  "Left horizontal coordinate"},
  {"SEG_RHC",  "Right horizontal coordinate"},
  {"SEG_TVC",  "Top vertical coordinate"},
  {"SEG_BVC",  "Bottom vertical coordinate"},
};
// clang-format on

}  // namespace nist::subfield_shared
