// Value-text slots of the fixed-layout record classes (Types 3 to 8) and of
// Type-9: where each header value sits in NistRecord::subfield_values. The
// readers, the decoders, the queries and the field editing dialog all reach
// the header values through these numbers.
#pragma once

#include <array>

namespace nist {

// Slots of the header texts that the traditional reader keeps for the tagged
// image records (field 6 .. 11).
inline constexpr int kSlotHLL = 4;
inline constexpr int kSlotVLL = 5;
inline constexpr int kSlotSLC = 6;
inline constexpr int kSlotTHPS = 7;
inline constexpr int kSlotTVPS = 8;
inline constexpr int kSlotCGA = 9;

}  // namespace nist

// Named "slot", not "slots": Qt defines "slots" as a macro.
namespace nist::slot {

// Types 3 to 6 (GCA on Types 3 and 4, BCA on Types 5 and 6 share slot 12).
namespace t3to6 {
inline constexpr int kIMP = 1;
inline constexpr int kFGP = 2;   // the six positions joined by ","
inline constexpr int kFGP1 = 3;  // FGP1 .. FGP6 are kFGP1 + 0 .. 5
inline constexpr int kFGP2 = 4;
inline constexpr int kFGP3 = 5;
inline constexpr int kFGP4 = 6;
inline constexpr int kFGP5 = 7;
inline constexpr int kFGP6 = 8;
inline constexpr int kISR = 9;
inline constexpr int kHLL = 10;
inline constexpr int kVLL = 11;
inline constexpr int kGCA = 12;
inline constexpr int kBCA = 12;
}  // namespace t3to6

namespace t7 {
inline constexpr int kIMT = 1;
inline constexpr int kIMD = 2;
inline constexpr int kPCN = 3;
inline constexpr int kIMR = 4;
inline constexpr int kHLL = 5;
inline constexpr int kVLL = 6;
inline constexpr int kGCA = 7;
}  // namespace t7

namespace t8 {
inline constexpr int kSIG = 1;
inline constexpr int kSRT = 2;
inline constexpr int kISR = 3;
inline constexpr int kHLL = 4;
inline constexpr int kVLL = 5;
}  // namespace t8

// Type-9: the legacy fields 3 to 12.
namespace t9 {
inline constexpr int kIMP = 1;
inline constexpr int kFMT = 2;
inline constexpr int kOFR = 3;
inline constexpr int kFGP = 7;
inline constexpr int kFPC = 8;
inline constexpr int kCRP = 12;
inline constexpr int kDLT = 15;
inline constexpr int kMIN = 18;
inline constexpr int kRDG = 19;
inline constexpr int kMRC = 20;
// Slot of field n (3 .. 12); 0 for fields without one (1, 2: LEN, IDC).
inline constexpr std::array<int, 13> kSlotOfField = {0, 0, 0, kIMP, kFMT, kOFR, kFGP, kFPC, kCRP, kDLT, kMIN, kRDG, kMRC};
}  // namespace t9

// Where an image record keeps its line lengths and compression text (the
// record type table names them per type).
struct ImageHeaderSlots {
  int hll, vll, compression;
};

}  // namespace nist::slot
