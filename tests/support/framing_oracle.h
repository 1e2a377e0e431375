// An independent check of a traditional transaction's framing, written
// apart from the reader: every LEN equals its record's real extent (tagged
// records: the decimal LEN counting its own digits, ending in FS; Types 3 to
// 8: the 4-byte big-endian LEN), the records tile the buffer exactly in CNT
// order, CNT's count equals its entries, and each record's IDC equals its
// CNT entry. Run it after every edit.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fixture {

// idcs_match_cnt false: a record's IDC may differ from its CNT entry (files
// that came that way), everything else is checked.
::testing::AssertionResult FramingIsSound(std::span<const uint8_t> bytes, bool idcs_match_cnt = true);
::testing::AssertionResult FramingIsSound(std::string_view bytes, bool idcs_match_cnt = true);
// The transaction the current store holds.
::testing::AssertionResult StoreFramingIsSound(bool idcs_match_cnt = true);

}  // namespace fixture
