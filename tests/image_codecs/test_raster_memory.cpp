// What opening a file may cost before its data are seen: a header that
// claims a large image without the bytes to fill it is refused before the
// image is allocated. The largest single allocation of each read is watched
// through the replaceable global operator new of this test program, and what
// libpng takes from malloc through the address sanitizer's hooks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "image_codecs/jpeg2000.h"
#include "image_codecs/raster_platform_formats.h"
#include "image_codecs/raster_files.h"
#include "test_raster_bytes.h"

#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer's allocator interface (its header does not ship with every compiler).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                                         void (*free_hook)(const volatile void*));
#endif

namespace {
size_t largest_allocation = 0;
size_t largest_malloc = 0;
bool watching_malloc = false;
[[maybe_unused]] void on_malloc(const volatile void*, size_t size) {
  if (watching_malloc && size > largest_malloc) largest_malloc = size;
}
[[maybe_unused]] void on_free(const volatile void*) {}
}  // namespace

void* operator new(size_t size) {
  if (size > largest_allocation) largest_allocation = size;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }

namespace codec {
namespace {

using test::Bytes;

constexpr size_t kSmall = 1 << 20;  // far below any of the claimed images

template <typename Read>
size_t largest_during(Read read) {
  largest_allocation = 0;
  read();
  return largest_allocation;
}

// The largest block a read takes from malloc, which libpng calls itself;
// false where the sanitizer's hooks are not there to tell.
template <typename Read>
bool largest_malloc_during(Read read, size_t& largest) {
#if defined(__SANITIZE_ADDRESS__)
  static const bool hooked = __sanitizer_install_malloc_and_free_hooks(on_malloc, on_free) != 0;
  if (hooked) {
    largest_malloc = 0;
    watching_malloc = true;
    read();
    watching_malloc = false;
    largest = largest_malloc;
    return true;
  }
#endif
  read();
  return false;
}

TEST(RasterMemory, HeadersWithoutDataAllocateNoImage) {
  ASSERT_EQ(default_decode_limits().max_pixels, 64ull * 1024 * 1024);
  struct Case {
    const char* what;
    Bytes file;
    image_error_code (*reader)(std::span<const uint8_t>, ImageRecord*);
  };
  Bytes sgi;
  sgi.be16(474).u8(0).u8(1).be16(3).be16(8000).be16(8000).be16(3).fill(512 - 12, 0);
  Bytes sgi_rle;
  sgi_rle.be16(474).u8(1).u8(1).be16(3).be16(8000).be16(8000).be16(3).fill(512 - 12, 0);
  Bytes pcx;
  pcx.u8(10).u8(5).u8(0).u8(8).le16(0).le16(0).le16(7999).le16(7999).fill(4 + 48 + 1, 0).u8(1).le16(8000)
      .fill(128 - 68, 0);
  Bytes pcx_rle = pcx;
  pcx_rle.v[2] = 1;
  Bytes psd;
  psd.str("8BPS").be16(1).fill(6, 0).be16(3).be32(8000).be32(8000).be16(8).be16(3).be32(0).be32(0).be32(0).be16(0);
  Bytes cel;
  cel.le16(0x9119).le16(8000).le16(8000).le16(0).le16(0).u8(8).u8(0).fill(20 + 768, 0);
  Bytes iff_chunks;
  iff_chunks.str("ILBM").str("BMHD").be32(20).be16(8000).be16(8000).be16(0).be16(0).u8(8).u8(0).u8(1).u8(0)
      .be16(0).u8(1).u8(1).be16(8000).be16(8000);
  iff_chunks.str("CMAP").be32(3).u8s({1, 2, 3});
  Bytes iff;
  iff.str("FORM").be32(uint32_t(iff_chunks.size()));
  iff.v.insert(iff.v.end(), iff_chunks.v.begin(), iff_chunks.v.end());

  const Case cases[] = {
      // 19 bytes claiming 8192 x 8192 pixels of 32 bits, raw and encoded.
      {"TGA", Bytes().u8(0).u8(0).u8(2).fill(9, 0).le16(8192).le16(8192).u8(32).u8(8).u8(0), read_tga_memory},
      {"TGA RLE", Bytes().u8(0).u8(0).u8(10).fill(9, 0).le16(8192).le16(8192).u8(32).u8(8).u8(0), read_tga_memory},
      {"SGI", sgi, read_sgi_memory},
      {"SGI RLE", sgi_rle, read_sgi_memory},
      {"PCX", pcx, read_pcx_memory},
      {"PCX RLE", pcx_rle, read_pcx_memory},
      {"PSD", psd, read_psd_memory},
      {"CEL", cel, read_cel_memory},
      {"IFF", iff, read_iff_memory},
  };
  for (const Case& c : cases) {
    ImageRecord r;
    image_error_code code = 0;
    EXPECT_LT(largest_during([&] { code = c.reader(c.file.v, &r); }), kSmall) << c.what;
    EXPECT_EQ(code, kImageReadError) << c.what;
    EXPECT_TRUE(r.pixels.empty()) << c.what;
  }

  // BMP: 54 bytes claiming 8000 x 8000 pixels of 24 bits.
  Bytes bmp;
  bmp.str("BM").le32(54).le32(0).le32(54).le32(40).le32(8000).le32(8000).le16(1).le16(24).le32(0).le32(0)
      .le32(0).le32(0).le32(0).le32(0);
  DecodedImage image;
  bool decoded = true;
  EXPECT_LT(largest_during([&] { decoded = decode_bmp_memory(bmp.v, image); }), kSmall);
  EXPECT_FALSE(decoded);

  // Netpbm: 19 bytes claiming 8000 x 8000 colour pixels.
  const std::string ppm = "P6 8000 8000\n255\n";
  std::vector<uint8_t> planar;
  int w = 0, h = 0, result = 0;
  EXPECT_LT(largest_during([&] {
              result = read_ppm_buffer(reinterpret_cast<const uint8_t*>(ppm.data()), ppm.size(), planar, w, h);
            }),
            kSmall);
  EXPECT_EQ(result, -1);
}

TEST(RasterMemory, SmallFilesAllocateNoMoreThanTheyCanFill) {
  // Rows shorter than the header's width: 160 bytes of lines for an image
  // 65536 pixels wide.
  Bytes pcx;
  pcx.u8(10).u8(5).u8(1).u8(8).le16(0).le16(0).le16(65535).le16(15).fill(4 + 48 + 1, 0).u8(3).le16(6)
      .fill(128 - 68, 0);
  for (int line = 0; line < 16; ++line) pcx.u8s({0xD2, 7});
  // Run-length rows 65535 pixels wide: all 192 row entries on the same
  // three bytes, and each on three bytes of its own.
  auto sgi = [](bool shared) {
    constexpr uint32_t kRows = 64 * 3, kData = 512 + 8 * kRows;
    Bytes b;
    b.be16(474).u8(1).u8(1).be16(3).be16(65535).be16(64).be16(3).fill(512 - 12, 0);
    for (uint32_t e = 0; e < kRows; ++e) b.be32(shared ? kData : kData + 3 * e);
    for (uint32_t e = 0; e < kRows; ++e) b.be32(3);
    for (uint32_t e = 0; e < (shared ? 1 : kRows); ++e) b.u8s({0x7F, 9, 0});
    return b;
  };
  struct Case {
    const char* what;
    Bytes file;
    image_error_code (*reader)(std::span<const uint8_t>, ImageRecord*);
    image_error_code code;
  };
  const Case cases[] = {
      {"PCX lines narrower than the width", pcx, read_pcx_memory, kImageCorruptFile},
      {"SGI rows on shared bytes, an image beyond the file", sgi(true), read_sgi_memory, kImageReadError},
      {"SGI rows too short for the width", sgi(false), read_sgi_memory, kImageReadError},
  };
  for (const Case& c : cases) {
    ImageRecord r;
    image_error_code code = 0;
    // What run-length coding can expand the file to, and a constant.
    EXPECT_LT(largest_during([&] { code = c.reader(c.file.v, &r); }), 64 * c.file.size() + 64 * 1024) << c.what;
    EXPECT_EQ(code, c.code) << c.what;
    EXPECT_TRUE(r.pixels.empty()) << c.what;
  }

  // The same files with rows that do hold their width read.
  Bytes narrow = pcx;
  narrow.v[8] = 5, narrow.v[9] = 0;  // 6 pixels wide
  ImageRecord r;
  ASSERT_EQ(read_pcx_memory(narrow.v, &r), 0);
  EXPECT_EQ(r.row(15)[0], 7);
  Bytes own_rows = sgi(false);
  own_rows.v[6] = 0, own_rows.v[7] = 127;  // 127 pixels wide
  ASSERT_EQ(read_sgi_memory(own_rows.v, &r), 0);
  EXPECT_EQ(r.row(63)[3 * 126], 9);
}

// A valid run-length file may point every row at one run: 8529 bytes for a
// 1000 x 1000 grey image read (ImageMagick 6.9 reads this file to the same
// pixels), with no allocation beyond the image.
TEST(RasterMemory, SgiRowsSharingOneRunRead) {
  constexpr uint32_t kSide = 1000, kRun = 512 + 8 * kSide;
  Bytes sgi;
  sgi.be16(474).u8(1).u8(1).be16(2).be16(kSide).be16(kSide).be16(1).fill(512 - 12, 0);
  for (uint32_t e = 0; e < kSide; ++e) sgi.be32(kRun);
  for (uint32_t e = 0; e < kSide; ++e) sgi.be32(17);
  // Seven packets of 127 and one of 111 repeated values, then the closing 0.
  for (int k = 0; k < 8; ++k) sgi.u8(k < 7 ? 127 : 111).u8((20 + 37 * k) & 0xFF);
  sgi.u8(0);
  ASSERT_EQ(sgi.size(), 8529u);
  ImageRecord r;
  image_error_code code = -1;
  EXPECT_LE(largest_during([&] { code = read_sgi_memory(sgi.v, &r); }), size_t{kSide} * kSide);
  ASSERT_EQ(code, 0);
  ASSERT_EQ(r.width, kSide);
  ASSERT_EQ(r.height, kSide);
  for (uint32_t y : {0u, 500u, 999u})
    for (const auto& [x, value] : {std::pair{0, 20}, {126, 20}, {127, 57}, {254, 94}, {888, 242}, {889, 23}, {999, 23}})
      EXPECT_EQ(r.row(y)[x], value) << "row " << y << ", pixel " << x;
}

// A run-length file gives at most an image of 512 times its size and 1 MiB:
// a 1024-row grey image whose rows share one run is read at that edge, and
// refused when the file is one byte shorter.
TEST(RasterMemory, SgiRunLengthImageBoundAtItsEdge) {
  constexpr uint32_t kWidth = 5420, kHeight = 1024, kRun = 512 + 8 * kHeight;
  constexpr uint64_t kImage = uint64_t{kWidth} * kHeight;
  constexpr uint64_t kFileAtBound = (kImage - (1 << 20)) / 512;
  static_assert((kImage - (1 << 20)) % 512 == 0);
  Bytes sgi;
  sgi.be16(474).u8(1).u8(1).be16(2).be16(kWidth).be16(kHeight).be16(1).fill(512 - 12, 0);
  for (uint32_t e = 0; e < kHeight; ++e) sgi.be32(kRun);
  for (uint32_t e = 0; e < kHeight; ++e) sgi.be32(87);
  for (int k = 0; k < 43; ++k) sgi.u8(k < 42 ? 127 : 86).u8(200);
  sgi.u8(0);
  struct Row {
    const char* what;
    uint64_t file_size;
    image_error_code code;
  };
  const Row rows[] = {
      {"image of 512 x the file + 1 MiB", kFileAtBound, 0},
      {"one file byte less", kFileAtBound - 1, kImageReadError},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    ASSERT_LE(sgi.size(), row.file_size);
    Bytes file = sgi;
    file.fill(row.file_size - sgi.size(), 0);
    ImageRecord r;
    ASSERT_EQ(read_sgi_memory(file.v, &r), row.code);
    if (row.code != 0) continue;
    EXPECT_EQ(r.width, kWidth);
    EXPECT_EQ(r.row(kHeight - 1)[kWidth - 1], 200);
  }
}

// libpng allocates a chunk's stated length before it finds the file too
// short (a 200-byte file asked for 1.3 GB): a chunk before the image data
// that runs past the end refuses the file first. At the edge, the chunk and
// its CRC ending where the file does, the file goes to libpng, which takes
// the chunk's length and then finds no image data; one byte over, to nobody.
TEST(RasterMemory, PngChunkPastTheEndIsRefusedBeforeLibpngAllocatesIt) {
  std::vector<uint8_t> whole;
  const uint8_t pixel = 7;
  ASSERT_TRUE(encode_png_memory(&pixel, 1, 1, 1, whole));
  constexpr size_t kAfterHeader = 8 + 25;  // signature, IHDR
  ASSERT_EQ(std::string(whole.begin() + 12, whole.begin() + 16), "IHDR");
  constexpr uint32_t kData = 4 * kSmall;
  Bytes file(std::vector<uint8_t>(whole.begin(), whole.begin() + kAfterHeader));
  file.be32(0).str("sPLT").fill(kData + 4, 0);  // data and CRC up to the end
  struct Row {
    const char* what;
    uint32_t stated;
    bool to_libpng;
  };
  const Row rows[] = {{"ending at the file's end", kData, true}, {"one byte past it", kData + 1, false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Bytes png = file;
    for (int i = 0; i < 4; ++i) png.v[kAfterHeader + i] = uint8_t(row.stated >> (24 - 8 * i));
    DecodedImage image;
    bool decoded = true;
    size_t largest = 0;
    if (!largest_malloc_during([&] { decoded = decode_png_memory(png.v, image); }, largest))
      GTEST_SKIP() << "no allocator hooks to measure libpng by";
    EXPECT_FALSE(decoded);
    if (row.to_libpng)
      EXPECT_GT(largest, kData);
    else
      EXPECT_LT(largest, kSmall);
  }
  // The same header with its image data reads.
  DecodedImage image;
  ASSERT_TRUE(decode_png_memory(whole, image));
  EXPECT_EQ(image.pixels[0], pixel);
}

TEST(RasterMemory, FilesThatHoldTheirPixelsStillRead) {
  // The smallest complete files of the checks above read as before.
  ImageRecord r;
  const Bytes rle = Bytes().u8(0).u8(0).u8(10).fill(9, 0).le16(256).le16(1).u8(24).u8(0).u8s({0xFF, 1, 2, 3, 0xFF, 4, 5, 6});
  ASSERT_EQ(read_tga_memory(rle.v, &r), 0);
  EXPECT_EQ(r.row(0)[3 * 255], 4);
  const Bytes short_rle(std::vector<uint8_t>(rle.v.begin(), rle.v.end() - 4));
  EXPECT_EQ(read_tga_memory(short_rle.v, &r), kImageReadError);

  Bytes bmp;  // 3 x 2, 24 bits, the last row without its padding
  bmp.str("BM").le32(0).le32(0).le32(54).le32(40).le32(3).le32(2).le16(1).le16(24).le32(0).le32(0).le32(0).le32(0)
      .le32(0).le32(0);
  for (int i = 0; i < 12; ++i) bmp.u8(i);
  for (int i = 0; i < 9; ++i) bmp.u8(100 + i);
  DecodedImage image;
  ASSERT_TRUE(decode_bmp_memory(bmp.v, image));
  EXPECT_EQ(image.pixels[0], 102);  // top row is the file's last, blue-green-red turned around
  bmp.v.pop_back();
  EXPECT_FALSE(decode_bmp_memory(bmp.v, image));
}

}  // namespace
}  // namespace codec
