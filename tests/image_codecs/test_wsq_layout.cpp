// The WSQ subband layout: prints of the public ten-print card decoded as an independent decoder
// decodes them, and the 64 subbands checked against where the analysis pass puts each band.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "image_codecs/codec_state.h"
#include "image_codecs/wsq.h"
#include "image_codecs/wsq_stream.h"
#include "image_codecs/wsq_transform.h"

using namespace codec;

namespace {
using Bytes = std::vector<uint8_t>;

Bytes read_all(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), {});
}

// The image bytes of the Type-4 record with this IDC: the card holds a Type-1 and a Type-2
// record (tagged, LEN first) and then binary Type-4 records (4-byte length, IDC, 13 more
// header bytes, then the image).
std::span<const uint8_t> type4_image(const Bytes& d, int idc) {
  size_t pos = 0;
  for (int tagged = 0; tagged < 2; ++tagged) {
    const size_t colon = std::string_view(reinterpret_cast<const char*>(d.data()) + pos, 16).find(':');
    if (colon == std::string_view::npos) return {};
    pos += std::stoul(std::string(d.begin() + static_cast<ptrdiff_t>(pos + colon + 1),
                                  d.begin() + static_cast<ptrdiff_t>(pos + colon + 12)));
  }
  while (pos + 18 <= d.size()) {
    const size_t len = (size_t{d[pos]} << 24) | (size_t{d[pos + 1]} << 16) | (size_t{d[pos + 2]} << 8) | d[pos + 3];
    if (len < 18 || pos + len > d.size()) return {};
    if (d[pos + 4] == idc) return std::span(d).subspan(pos + 18, len - 18);
    pos += len;
  }
  return {};
}

struct Pgm {
  int width = 0, height = 0;
  Bytes pixels;
};

// 8-bit binary PGM with a single whitespace byte after the maximum value.
Pgm read_pgm(const std::filesystem::path& p) {
  const Bytes d = read_all(p);
  std::istringstream head(std::string(d.begin(), d.begin() + static_cast<ptrdiff_t>(std::min<size_t>(d.size(), 64))));
  std::string magic;
  int maxval = 0;
  Pgm out;
  head >> magic >> out.width >> out.height >> maxval;
  if (magic != "P5" || maxval != 255 || !head) return {};
  const size_t start = static_cast<size_t>(head.tellg()) + 1;
  const size_t n = static_cast<size_t>(out.width) * static_cast<size_t>(out.height);
  if (start + n > d.size()) return {};
  out.pixels.assign(d.begin() + static_cast<ptrdiff_t>(start), d.begin() + static_cast<ptrdiff_t>(start + n));
  return out;
}
// The tenprint card, when the samples and their reference decodes are there.
std::optional<Bytes> read_card_with_references() {
  const std::filesystem::path samples(PELLOMAR_SAMPLES_DIR);
  const std::filesystem::path card = samples / "type-4-tpcard.an2";
  if (!std::filesystem::exists(card) || !std::filesystem::is_directory(samples / "reference")) return std::nullopt;
  return read_all(card);
}
}  // namespace

// Within 1 grey level everywhere and the same grey level almost everywhere (the decoder's
// lifting steps round a little differently from the reference's filter sums).
TEST(WsqReference, CardPrintsDecodeWithinOneGreyLevelOfTheReference) {
  const std::optional<Bytes> card = read_card_with_references();
  if (!card) GTEST_SKIP() << "sample folder absent";
  const Bytes& d = *card;
  const std::filesystem::path samples(PELLOMAR_SAMPLES_DIR);
  struct Row {
    int idc;
    const char* reference;
    int width, height;
  };
  const Row rows[] = {{1, "type-4-tpcard-idc01.pgm", 804, 752}, {12, "type-4-tpcard-idc12.pgm", 412, 1000}};
  for (const auto& r : rows) {
    const Pgm ref = read_pgm(samples / "reference" / r.reference);
    ASSERT_EQ(ref.width, r.width) << r.reference;
    ASSERT_EQ(ref.height, r.height) << r.reference;
    const auto stream = type4_image(d, r.idc);
    ASSERT_FALSE(stream.empty()) << "IDC " << r.idc;
    wsq_image img;
    ASSERT_EQ(wsq_decode_mem(img, stream), 0) << "IDC " << r.idc;
    ASSERT_EQ(img.width, r.width);
    ASSERT_EQ(img.height, r.height);
    // Every processor build the machine has gives the same pixels.
    for (int b = 0; b < static_cast<int>(wsq_best_build()); ++b) {
      CodecState capped = CurrentCodecState().SettingsOnly();
      capped.wsq.most_build = static_cast<wsq_build>(b);
      const CodecStateScope scope(capped);
      wsq_image other;
      ASSERT_EQ(wsq_decode_mem(other, stream), 0) << "IDC " << r.idc << " build " << b;
      EXPECT_EQ(other.pixels, img.pixels) << "IDC " << r.idc << " build " << b;
    }
    size_t same = 0, within_one = 0;
    int worst = 0;
    double se = 0.0;
    for (size_t i = 0; i < ref.pixels.size(); ++i) {
      const int diff = std::abs(int{img.pixels[i]} - int{ref.pixels[i]});
      same += diff == 0;
      within_one += diff <= 1;
      worst = std::max(worst, diff);
      se += double(diff) * diff;
    }
    const double n = static_cast<double>(ref.pixels.size());
    const double psnr = se == 0.0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / (se / n));
    std::printf("IDC %d (%dx%d): %.3f %% equal (%zu differ), %.3f %% within 1, max difference %d, PSNR %.1f dB\n",
                r.idc, r.width, r.height, 100.0 * same / n, ref.pixels.size() - same, 100.0 * within_one / n, worst,
                psnr);
    EXPECT_LE(worst, 1) << r.reference;
    EXPECT_GE(same / n, 0.9999) << r.reference;
  }
}

// The encoder's side of the layout: the reference pixels, analysed by our forward transform and
// read out subband by subband through our layout, quantised with the bin widths of the card's
// own stream, give back the coefficients stored in that stream by the encoder that wrote it.
TEST(WsqReference, CardPrintAnalysedThroughOurLayoutGivesTheStoredCoefficients) {
  const std::optional<Bytes> card = read_card_with_references();
  if (!card) GTEST_SKIP() << "sample folder absent";
  const Bytes& d = *card;
  const std::filesystem::path samples(PELLOMAR_SAMPLES_DIR);
  struct Row {
    int idc;
    const char* reference;
  };
  const Row rows[] = {{1, "type-4-tpcard-idc01.pgm"}, {12, "type-4-tpcard-idc12.pgm"}};
  for (const auto& r : rows) {
    const Pgm ref = read_pgm(samples / "reference" / r.reference);
    ASSERT_FALSE(ref.pixels.empty()) << r.reference;
    ByteReader cursor(type4_image(d, r.idc));
    wsq_tables tables;
    uint16_t marker = 0;
    ASSERT_EQ(getc_marker_wsq(marker, marker_set_soi, cursor), 0);
    for (;;) {
      ASSERT_EQ(getc_marker_wsq(marker, marker_set_tables_sof, cursor), 0);
      if (marker == SOF_WSQ) break;
      ASSERT_EQ(getc_table_wsq(marker, tables, cursor), 0);
    }
    ASSERT_EQ(getc_frame_header_wsq(tables.frame, cursor), 0);
    const int w = ref.width, h = ref.height;
    wavelet_tree wt;
    quant_tree qt;
    build_wsq_trees(wt, qt, w, h);
    std::vector<int16_t> stored(static_cast<size_t>(w) * h, 0);
    ASSERT_EQ(huffman_decode_data_mem(stored, tables, qt, cursor), 0);

    std::vector<float> image(stored.size());
    for (size_t i = 0; i < image.size(); ++i)
      image[i] = (float(ref.pixels[i]) - tables.frame.m_shift) / tables.frame.r_scale;
    ASSERT_EQ(wsq_decompose(image, w, h, wt, wsq_analysis_hifilt, WSQ_HIFILT_LEN, wsq_analysis_lofilt,
                            WSQ_LOFILT_LEN), 0);
    size_t k = 0, same = 0;
    int worst = 0;
    for (int s = 0; s < NUM_SUBBANDS; ++s) {
      const float bin = tables.dqt.q[static_cast<size_t>(s)];
      if (bin == 0.0f) continue;
      const float half_zero = tables.dqt.z[static_cast<size_t>(s)] / 2.0f;
      const quant_node& n = qt[static_cast<size_t>(s)];
      for (int y = n.y; y < n.y + n.ly; ++y)
        for (int x = n.x; x < n.x + n.lx; ++x, ++k) {
          const float v = image[static_cast<size_t>(y) * w + x];
          const int c = v > half_zero ? int((v - half_zero) / bin) + 1 : (v < -half_zero ? int((v + half_zero) / bin) - 1 : 0);
          const int diff = std::abs(c - stored[k]);
          same += diff == 0;
          worst = std::max(worst, diff);
        }
    }
    std::printf("IDC %d: %zu coefficients, %.3f %% as stored, max difference %d\n", r.idc, k, 100.0 * same / k, worst);
    EXPECT_GT(double(same) / k, 0.99) << r.reference;
    EXPECT_LE(worst, 1) << r.reference;
  }
}

namespace {
struct Rect {
  int x, y, w, h;
  bool operator==(const Rect&) const = default;
};
Rect rect_of(const quant_node& q) { return {q.x, q.y, q.lx, q.ly}; }
Rect rect_of(const wavelet_node& n) { return {n.x, n.y, n.dx, n.dy}; }

// Where the analysis pass over a line of len values puts its low-pass half, found by filtering a
// constant line: the high-pass filter sums to 0, the low-pass one to about 1.41.
std::pair<int, int> low_half(int len, bool inverted) {
  if (len <= 0) return {0, 0};
  std::vector<float> line(static_cast<size_t>(len), 1.0f), out(line.size());
  analyse_lines(out.data(), line.data(), 1, len, len, 1, wsq_analysis_hifilt, WSQ_HIFILT_LEN, wsq_analysis_lofilt,
                WSQ_LOFILT_LEN, inverted);
  int first = -1, count = 0;
  for (int i = 0; i < len; ++i) {
    if (std::fabs(out[static_cast<size_t>(i)]) < 0.5f) continue;
    if (first < 0) first = i;
    ++count;
  }
  EXPECT_EQ(first < 0 ? 0 : first + count, first < 0 ? 0 : (first == 0 ? count : len)) << "low half not at one end";
  return {first, count};
}

// The four quadrants a node's transform leaves, in reading order.
std::array<Rect, 4> quadrants_of(const wavelet_node& n) {
  const auto [lx, lw] = low_half(n.dx, n.ir != 0);
  const auto [ly, lh] = low_half(n.dy, n.ic != 0);
  const int left = lx == 0 ? lw : n.dx - lw;  // width of the left part
  const int top = ly == 0 ? lh : n.dy - lh;
  return {Rect{n.x, n.y, left, top}, Rect{n.x + left, n.y, n.dx - left, top},
          Rect{n.x, n.y + top, left, n.dy - top}, Rect{n.x + left, n.y + top, n.dx - left, n.dy - top}};
}

bool overlap(const Rect& a, const Rect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// The 64 rectangles lie inside the image, do not overlap and cover its area.
void expect_tiling(const quant_tree& qt, int w, int h) {
  int64_t area = 0;
  for (int s = 0; s < Q_TREELEN; ++s) {
    const Rect a = rect_of(qt[static_cast<size_t>(s)]);
    ASSERT_TRUE(a.x >= 0 && a.y >= 0 && a.w >= 0 && a.h >= 0 && a.x + a.w <= w && a.y + a.h <= h)
        << w << "x" << h << " subband " << s;
    area += int64_t{a.w} * a.h;
    if (a.w == 0 || a.h == 0) continue;
    for (int t = 0; t < s; ++t)
      if (overlap(a, rect_of(qt[static_cast<size_t>(t)]))) FAIL() << w << "x" << h << " subbands " << t << ", " << s;
  }
  EXPECT_EQ(area, int64_t{w} * h) << w << "x" << h;
}

// Every wavelet node is a quadrant left by an earlier node's transform, and subbands 0 to 59
// are exactly the quadrants that no node transforms again (the image's bottom-right quadrant,
// subbands 60 to 63, is never coded).
void expect_bands_of_the_transform(const wavelet_tree& wt, const quant_tree& qt, int w, int h) {
  std::vector<Rect> nodes;
  std::vector<std::array<Rect, 4>> quads;
  for (const auto& n : wt) {
    nodes.push_back(rect_of(n));
    quads.push_back(quadrants_of(n));
  }
  std::vector<Rect> leaves;
  for (int i = 0; i < W_TREELEN; ++i) {
    for (int q = 0; q < 4; ++q) {
      if (i == 0 && q == 3) continue;
      const Rect& r = quads[static_cast<size_t>(i)][static_cast<size_t>(q)];
      if (std::find(nodes.begin() + i + 1, nodes.end(), r) == nodes.end()) leaves.push_back(r);
    }
    bool placed = i == 0;
    for (int m = 0; m < i && !placed; ++m) {
      const auto& qm = quads[static_cast<size_t>(m)];
      placed = std::find(qm.begin(), qm.end(), nodes[static_cast<size_t>(i)]) != qm.end();
    }
    EXPECT_TRUE(placed) << w << "x" << h << " node " << i;
  }
  ASSERT_EQ(leaves.size(), size_t{NUM_SUBBANDS}) << w << "x" << h;
  for (int s = 0; s < NUM_SUBBANDS; ++s) {
    const auto at = std::find(leaves.begin(), leaves.end(), rect_of(qt[static_cast<size_t>(s)]));
    ASSERT_NE(at, leaves.end()) << w << "x" << h << " subband " << s << " is no band of the transform";
    leaves.erase(at);
  }
  // The three coded blocks: subbands 0 to 18 fill node 14, 19 to 51 the rest of node 1, 52 to
  // 59 nodes 2 and 3.
  int64_t blocks[3] = {};
  for (int s = 0; s < NUM_SUBBANDS; ++s) blocks[s < 19 ? 0 : (s < 52 ? 1 : 2)] += int64_t{qt[static_cast<size_t>(s)].lx} * qt[static_cast<size_t>(s)].ly;
  const auto area = [&](int n) { return int64_t{wt[static_cast<size_t>(n)].dx} * wt[static_cast<size_t>(n)].dy; };
  EXPECT_EQ(blocks[0], area(14));
  EXPECT_EQ(blocks[1], area(1) - area(14));
  EXPECT_EQ(blocks[2], area(2) + area(3));
}
}  // namespace

TEST(WsqLayout, SubbandsAreTheBandsOfTheTransformForEverySize) {
  // Every odd and even combination of tiny sizes, whether or not they are usable.
  for (int w = 1; w <= 48; ++w)
    for (int h = 1; h <= 48; ++h) {
      wavelet_tree wt;
      quant_tree qt;
      build_wsq_trees(wt, qt, w, h);
      expect_tiling(qt, w, h);
      if (wsq_trees_usable(wt, qt)) expect_bands_of_the_transform(wt, qt, w, h);
      if (HasFatalFailure()) return;
    }
  // Real print sizes, odd at different depths, each also turned on its side.
  const std::pair<int, int> sizes[] = {{804, 752}, {412, 1000}, {545, 622}, {1608, 1000}, {4000, 5000},
                                       {1572, 1000}, {392, 1000}, {776, 748}, {65535, 3}, {17, 65535}};
  for (auto [a, b] : sizes)
    for (auto [w, h] : {std::pair{a, b}, std::pair{b, a}}) {
      wavelet_tree wt;
      quant_tree qt;
      build_wsq_trees(wt, qt, w, h);
      expect_tiling(qt, w, h);
      if (wsq_trees_usable(wt, qt)) expect_bands_of_the_transform(wt, qt, w, h);
    }
}

TEST(WsqLayout, InvertedNodesKeepTheirSmallerHalfFirst) {
  // Worked by hand from the halving rules: 804 wide gives node 4 (inverted rows) 201 columns,
  // its high-pass 100 first; node 7 (inverted rows again) 101 columns, high-pass 50 first.
  // 1000 high gives node 5 (inverted columns) 250 rows; node 12 (inverted columns) 125 rows,
  // high-pass 62 first.
  struct Row {
    int w, h, subband;
    Rect r;
  };
  // clang-format off
  const Row rows[] = {
    {804, 752, 19, {201, 0, 50, 47}},  {804, 752, 20, {251, 0, 50, 47}},
    {804, 752, 23, {301, 0, 50, 47}},  {804, 752, 24, {351, 0, 51, 47}},
    {804, 752, 25, {301, 47, 50, 47}}, {804, 752, 26, {351, 47, 51, 47}},
    {412, 1000, 43, {0, 375, 26, 62}},  {412, 1000, 44, {26, 375, 26, 62}},
    {412, 1000, 45, {0, 437, 26, 63}},  {412, 1000, 46, {26, 437, 26, 63}},
  };
  // clang-format on
  for (const auto& r : rows) {
    wavelet_tree wt;
    quant_tree qt;
    build_wsq_trees(wt, qt, r.w, r.h);
    const Rect got = rect_of(qt[static_cast<size_t>(r.subband)]);
    EXPECT_EQ(got, r.r) << r.w << "x" << r.h << " subband " << r.subband << ": " << got.x << "," << got.y << " "
                        << got.w << "x" << got.h;
  }
}
