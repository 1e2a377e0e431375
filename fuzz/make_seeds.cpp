// Writes the seed corpora of the fuzz targets: small inputs made with our
// own encoders and the tests' fixture builders, and records and images cut
// from the public sample transactions when their folder is there.
//
// fuzz_make_seeds OUT_DIR [SAMPLES_DIR]  ->  OUT_DIR/<target>/<name>
#include <gif_lib.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "image_codecs/codec_api.h"
#include "image_codecs/raster_platform_formats.h"
#include "image_codecs/raster_files.h"
#include "record_layer/record_query.h"
#include "record_layer/record_types.h"
#include "record_layer/store.h"
#include "record_layer/traditional/traditional_reader.h"
#include "record_layer/transaction_api.h"
#include "record_layer/transaction_file.h"
#include "record_layer/xml/reading/xml_reader.h"
#include "support/lossless_jpeg_encoder.h"
#include "support/transaction_builder.h"
#include "support/xml_builder.h"

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

namespace {

fs::path out_dir;
// Cuts larger than this make slow seeds and are left out.
constexpr size_t kMaxSeed = 256 * 1024;

// Seeds land in one folder per target, made on demand. A name used twice in a target replaces the
// earlier file, so callers add counters, sizes or the source target to keep names apart.
void write_seed(const std::string& target, const std::string& name, const Bytes& bytes) {
  const fs::path dir = out_dir / target;
  fs::create_directories(dir);
  std::ofstream(dir / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    std::streamsize(bytes.size()));
}

// Index of a record type in the table the editor targets pick types from.
uint8_t type_pick(int type) {
  for (size_t i = 0; i < nist::kRecordTypeTable.size(); ++i)
    if (nist::kRecordTypeTable[i].number == type) return uint8_t(i);
  return 0;
}

// The editor targets take a transaction (2-byte length first) and then edit
// steps: each transaction seed gives one seed per kind of step, on the
// types of records it may hold.
void put_editor_seeds(const std::string& target, const std::string& name, const Bytes& transaction) {
  constexpr size_t kMaxEdited = 12 * 1024;
  // Larger transactions get no edit seeds. The limit of 12288 also keeps the length within the
  // two-byte prefix, whose high byte comes first to match Params::u16: 300 bytes are written as 1,
  // 44.
  if (transaction.size() > kMaxEdited) return;
  Bytes head = {uint8_t(transaction.size() >> 8), uint8_t(transaction.size())};
  head.insert(head.end(), transaction.begin(), transaction.end());
  int n = 0;
  for (int type : {1, 2, 4, 9, 10, 13, 14, 17}) {
    // The steps below are bytes in the order run_edit reads them: kind, type, IDC choice, then the
    // kind's own values. IDC byte 0 picks the first record if the type has one and otherwise gives
    // -1; 0xC0 gives -1 directly. Field 0, 5 is 5, and 0xFF, 0xFF is -1. If run_edit reads in
    // another order, these seeds turn into other edits.
    const uint8_t t = type_pick(type);
    // Set field 5 of the first record to "TEST"; by mnemonic "NAM" on a new record.
    const Bytes set = {0, t, 0, 0, 5, 0, 0, 4, 'T', 'E', 'S', 'T', 0, t, 0xC0, 0xFF, 0xFF, 3, 'N', 'A', 'M', 0, 1, 'X'};
    // Sixteen bytes of data, raw and as a PNG label, into a new record and the first one.
    Bytes put = {1, t, 0xC0, 0, 0xFF, 0, 4, 0, 4, 0, 16};
    // In the header before this, label byte 0 picks "NONE", 0xFF is code -1, and the last pair is
    // the length 16. Exactly these sixteen bytes are taken, so the second edit starts right after
    // them. Its label byte 7 picks "PNG".
    put.insert(put.end(), 16, 0x5A);
    put.insert(put.end(), {1, t, 0, 7, 0xFF, 0, 4, 0, 4, 0, 16});
    put.insert(put.end(), 16, 0xA5);
    // Delete the first record.
    const Bytes erase = {2, t, 0};
    // The cast gives the three pointers one type, which the braced list needs because put is not
    // const. Eight types make 24 seeds.
    for (const Bytes* steps : {&set, static_cast<const Bytes*>(&put), &erase}) {
      Bytes seed = head;
      seed.insert(seed.end(), steps->begin(), steps->end());
      write_seed(target, name + "-edit" + std::to_string(++n), seed);
    }
  }
}

// The subfield edit target takes a transaction as the editor targets do,
// then edits of several subfields. Per type the transaction may hold: two
// rows of the first record's first known field, the first as stored and the
// second changed, bad or with an item more; and two rows by mnemonic.
void put_subfield_seeds(const std::string& name, const Bytes& transaction) {
  constexpr size_t kMaxEdited = 12 * 1024;
  if (transaction.size() > kMaxEdited) return;
  Bytes head = {uint8_t(transaction.size() >> 8), uint8_t(transaction.size())};
  head.insert(head.end(), transaction.begin(), transaction.end());
  int n = 0;
  for (int type : {1, 2, 9, 10, 13, 14, 17}) {
    const uint8_t t = type_pick(type);
    // type, first record, field, two rows: (mnemonic, text kind, its byte) each.
    const Bytes edits[] = {{t, 0, 0, 1, 0, 0, 0, 1, 1, 2},
                           {t, 0, 0, 1, 0, 0, 0, 1, 2, 0},
                           {t, 0, 0, 1, 0, 0, 0, 1, 3, 4},
                           {t, 0, 0xC0, 1, 0xC0, 1, 3, 0xC1, 2, 0x80}};
    for (const Bytes& edit : edits) {
      Bytes seed = head;
      seed.insert(seed.end(), edit.begin(), edit.end());
      write_seed("subfield_edit", name + "-rows" + std::to_string(++n), seed);
    }
  }
}

// The image writer target takes a file behind a byte that picks its suffix
// (its list: wsq jp2 jpc pbm pgm ppm tif png jpg bmp tga rgb pcx psd cel
// iff gif), the raster limits target one behind a byte that picks its
// reader (tga rgb pcx psd cel iff pbm pgm ppm bmp); -1 none.
int suffix_pick(const std::string& target, const std::string& name) {
  const auto ends = [&](const char* tail) { return name.ends_with(tail); };
  if (target == "wsq_decode") return 0;
  // jpeg2000 and raster_netpbm hold several formats, so the seed's name decides: "64x48.jpc" gives
  // 2 and "64x48.pgm" gives 4. The numbers are positions in the target's list, so a change of that
  // list has to be repeated here.
  if (target == "jpeg2000") return ends(".jpc") ? 2 : 1;
  if (target == "raster_netpbm") return ends(".pbm") ? 3 : ends(".pgm") ? 4 : 5;
  if (target == "image_tiff") return 6;
  if (target == "image_png") return 7;
  if (target == "image_jpeg") return 8;
  if (target == "image_bmp") return 9;
  if (target == "raster_tga") return 10;
  if (target == "raster_sgi") return 11;
  if (target == "raster_pcx") return 12;
  if (target == "raster_psd") return 13;
  if (target == "raster_cel_fli") return 14;
  if (target == "raster_iff") return 15;
  if (target == "raster_gif") return 16;
  return -1;
}
int reader_pick(const std::string& target, const std::string& name) {
  const auto ends = [&](const char* tail) { return name.ends_with(tail); };
  if (target == "raster_tga") return 0;
  if (target == "raster_sgi") return 1;
  if (target == "raster_pcx") return 2;
  if (target == "raster_psd") return 3;
  // The target's other seed, "fli", gets -1 because the reader list has no FLI entry; suffix_pick
  // gives both seeds the cel suffix.
  if (target == "raster_cel_fli" && name == "cel") return 4;
  if (target == "raster_iff") return 5;
  if (target == "raster_netpbm") return ends(".pbm") ? 6 : ends(".pgm") ? 7 : 8;
  if (target == "image_bmp") return 9;
  return -1;
}

void put_behind(const std::string& target, int pick, const std::string& name, const Bytes& bytes) {
  if (pick < 0 || bytes.size() > 16 * 1024) return;
  Bytes seed = {uint8_t(pick)};
  seed.insert(seed.end(), bytes.begin(), bytes.end());
  write_seed(target, name, seed);
}

// Each seed goes to its own target and, where it fits, to the targets that reuse its bytes: the
// editors and subfield edits for transactions, the writer and limit targets for images. Those
// helpers call write_seed, not put, so nothing fans out twice. The source target becomes part of
// the image seeds' names because they share one folder: "64x48-grey" exists for JPEG, PNG, BMP,
// TGA and SGI.
void put(const std::string& target, const std::string& name, const Bytes& bytes) {
  if (bytes.empty() || bytes.size() > kMaxSeed) return;
  write_seed(target, name, bytes);
  if (target == "traditional_reader") put_editor_seeds("traditional_editor", name, bytes);
  if (target == "xml_reader") put_editor_seeds("xml_editor", name, bytes);
  if (target == "traditional_reader" || target == "xml_reader") put_subfield_seeds(name, bytes);
  put_behind("image_writers", suffix_pick(target, name), target + "-" + name, bytes);
  put_behind("raster_limits", reader_pick(target, name), target + "-" + name, bytes);
}
void put(const std::string& target, const std::string& name, const std::string& text) {
  put(target, name, Bytes(text.begin(), text.end()));
}

// Grey test picture: diagonal bands with some texture.
Bytes grey_picture(int width, int height) {
  Bytes p(size_t(width) * height);
  uint32_t noise = 12345;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Unsigned arithmetic wraps at 32 bits and the start value is fixed, so each run makes the
      // same picture. The noise changes only the low four bits: at x = 3, y = 1 the band value is
      // 40 and the pixel lies between 32 and 47.
      noise = noise * 1103515245u + 12345u;
      p[size_t(y) * width + x] = uint8_t(((x + 2 * y) * 8) % 256 ^ ((noise >> 16) & 0x0F));
    }
  return p;
}

Bytes with_size_prefix(int width, int height, const Bytes& rest, std::optional<uint8_t> kind = std::nullopt) {
  // Both sizes go high byte first: 64 x 48 becomes 0, 64, 0, 48. The kind byte follows only when
  // given; fax_g4 seeds have none, binary_image seeds have 0 to 3.
  Bytes b = {uint8_t(width >> 8), uint8_t(width), uint8_t(height >> 8), uint8_t(height)};
  if (kind) b.push_back(*kind);
  b.insert(b.end(), rest.begin(), rest.end());
  return b;
}

// Packs a grey picture into 1-bit rows (dark pixels set).
Bytes bits_of(const Bytes& grey, int width, int height) {
  // Rows start on a byte boundary, so the width is rounded up: 17 pixels take 3 bytes and leave
  // seven bits zero. The leftmost pixel is the top bit, so pixel 9 sets 0x40 in byte 1.
  const int row = (width + 7) / 8;
  Bytes b(size_t(row) * height, 0);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (grey[size_t(y) * width + x] < 128) b[size_t(y) * row + x / 8] |= uint8_t(0x80 >> (x % 8));
  return b;
}

// ---------------------------------------------------------------------------
// Transactions

void transaction_seeds() {
  using fixture::TransactionBuilder;
  const std::string minutiae = "1" + fixture::kUS + "2" + fixture::kUS + "3" + fixture::kRS + "4" + fixture::kUS + "5";
  put("traditional_reader", "tagged", TransactionBuilder()
                                          .Tagged(2, 0, {{3, "0400"}, {18, "NAME"}})
                                          .Tagged(10, 1, {{3, "FACE"}, {6, "4"}, {7, "2"}, {11, "NONE"}}, "ABCDEFGH")
                                          .Tagged(14, 2, {{3, "1"}, {6, "8"}, {7, "1"}, {11, "WSQ20"}}, "WSQDATA!")
                                          .BuildString());
  put("traditional_reader", "type9", TransactionBuilder()
                                         .Tagged(9, 1, {{3, "0"}, {4, "S"}, {10, "2"}, {12, minutiae}})
                                         .Tagged(13, 2, {{3, "0"}}, "latent")
                                         .BuildString());
  const std::string header = fixture::FingerprintHeader(1, 0, {1, 255, 255, 255, 255, 255}, 0, 4, 2, 0);
  put("traditional_reader", "fixed", TransactionBuilder().Raw(4, 1, fixture::FixedRecord(header, "\x12\x34\x56\x78\x9a\xbc\xde\xf0")).BuildString());
  put("traditional_reader", "type1-only", nist::DefaultType1Record(false, "20240101"));

  const std::string xml_records =
      fixture::XmlRecord(nist::XmlRecordElementName(2), fixture::XmlRecordHeader("2", "0")) +
      fixture::XmlRecord(nist::XmlRecordElementName(9), fixture::XmlRecordHeader("9", "1")) +
      fixture::XmlRecord(nist::XmlRecordElementName(10), fixture::XmlRecordHeader("10", "2")) +
      fixture::XmlRecord(nist::XmlRecordElementName(14), fixture::XmlRecordHeader("14", "3"));
  put("xml_reader", "package", fixture::XmlPackage(xml_records));
  put("xml_reader", "empty-package", fixture::XmlPackage(""));
  // Subfields with texts: a Type-2 name part and Type-9 minutiae.
  const auto minutia = [](const char* id, const char* x, const char* y) {
    return fixture::Xml("biom:INCITSMinutia",
                        fixture::Xml("biom:MinutiaIdentification/nc:IdentificationID", id) +
                            fixture::Xml("biom:INCITSMinutiaLocation",
                                         fixture::Xml("biom:PositionHorizontalCoordinateValue", x) +
                                             fixture::Xml("biom:PositionVerticalCoordinateValue", y)));
  };
  put("xml_reader", "subfields",
      fixture::XmlPackage(
          fixture::Xml("itl:PackageInformationRecord",
                       fixture::Xml("biom:RecordCategoryCode", "1") +
                           fixture::Xml("biom:Transaction", fixture::Xml("biom:TransactionMajorVersionValue", "05") +
                                                                fixture::Xml("biom:TransactionMinorVersionValue", "00"))) +
          fixture::XmlRecord(nist::XmlRecordElementName(2),
                             fixture::XmlRecordHeader("2", "1") +
                                 fixture::Xml("itl:UserDefinedDescriptiveDetail",
                                              fixture::Xml("int-i:DomainDefinedDescriptiveDetail",
                                                           fixture::Xml("int-i:RecordSubject",
                                                                        fixture::Xml("int-i:PersonFather",
                                                                                     fixture::Xml("nc:PersonGivenName", "Jean")))))) +
          fixture::XmlRecord(nist::XmlRecordElementName(9),
                             fixture::XmlRecordHeader("9", "2") +
                                 fixture::Xml("biom:INCITSMinutiae", minutia("1", "1", "1") + minutia("2", "2", "2")))));
  put("xml_reader", "type4",
      fixture::XmlPackage(fixture::XmlRecord(
          nist::XmlRecordElementName(4),
          fixture::XmlRecordHeader("4", "1") +
              fixture::Xml("biom:FingerprintImage/nc:BinaryBase64Object", fixture::Base64Of("PIXELS")))));
}

// Splits a traditional transaction into its records by their lengths and
// makes one small transaction of each record (with a Type-1 that lists it).
void cut_records(const Bytes& file, const std::string& stem) {
  // Gives a record's length from its first field: "14.001:5230" yields 5230. The dot must come
  // within the first five bytes. No digits, or a value of zero, counts as failure.
  const auto text_length = [&](size_t at, size_t& length) {
    // "T.001:" or "T.01:" then digits up to GS.
    size_t i = at;
    while (i < file.size() && i - at < 4 && file[i] != '.') ++i;
    if (i >= file.size() || file[i] != '.') return false;
    while (i < file.size() && file[i] != ':') ++i;
    uint64_t v = 0;
    for (++i; i < file.size() && file[i] >= '0' && file[i] <= '9'; ++i) v = v * 10 + (file[i] - '0');
    length = size_t(v);
    return v > 0;
  };
  size_t type1_length = 0;
  if (!text_length(0, type1_length) || type1_length > file.size()) return;
  // CNT: "1" US count, then type US IDC pairs, separated by RS.
  const std::string type1(file.begin(), file.begin() + long(type1_length));
  const size_t cnt = type1.find("1.003:");
  if (cnt == std::string::npos) return;
  std::vector<std::pair<int, int>> listed;
  size_t p = cnt + 6;
  const size_t cnt_end = type1.find_first_of("\x1D\x1C", p);
  while (p < cnt_end) {
    const size_t rs = std::min(type1.find('\x1E', p), cnt_end);
    const std::string item = type1.substr(p, rs - p);
    const size_t us = item.find('\x1F');
    // atoi stops at the separator, so "14", US, "01" becomes type 14 with IDC 1. Items without a
    // US are dropped.
    if (us != std::string::npos) listed.emplace_back(std::atoi(item.c_str()), std::atoi(item.c_str() + us + 1));
    p = rs + 1;
  }
  size_t at = type1_length;
  // Entry 0 is the Type-1 with its record count, so the walk starts at entry 1, just behind the
  // Type-1's bytes. Entry n has to describe the record at this offset, because type and IDC are
  // taken from the list and not from the record. A return below keeps the seeds already written.
  for (size_t n = 1; n < listed.size() && at < file.size(); ++n) {
    const int type = listed[n].first;
    size_t length = 0;
    // These types are binary and begin with a four-byte length, high byte first, that counts the
    // whole record: 0, 0, 31, 64 is 8000.
    if (type >= 3 && type <= 8) {
      if (at + 4 > file.size()) return;
      length = size_t(file[at]) << 24 | size_t(file[at + 1]) << 16 | size_t(file[at + 2]) << 8 | file[at + 3];
    } else if (!text_length(at, length)) {
      return;
    }
    // Comparing with what is left cannot overflow, as the loop condition keeps the offset below
    // the file size. A zero length would leave the walk on the same record.
    if (length == 0 || length > file.size() - at) return;
    const std::string record(file.begin() + long(at), file.begin() + long(at + length));
    put("traditional_reader", stem + "-record" + std::to_string(n),
        fixture::TransactionBuilder().Raw(type, listed[n].second, record).BuildString());
    at += length;
  }
}

// The images of the records, by what their bytes begin with.
void cut_images(const std::string& stem) {
  int counter = 0;
  for (int type : {3, 4, 5, 6, 7, 8, 10, 13, 14, 15, 16, 17, 19, 20, 21}) {
    const int count = nist::GetRecordCount(type);
    for (int n = 0; n < count; ++n) {
      const int idc = nist::GetRecordIDC(type, n);
      const uint8_t* data = nist::GetRecordBinaryData(type, idc);
      const int32_t length = nist::GetRecordBinaryDataLength(type, idc);
      // The tests below look at bytes 0 to 3, so shorter data is left out along with records that
      // have none.
      if (!data || length < 4) continue;
      const Bytes image(data, data + length);
      const std::string name = stem + "-" + std::to_string(type) + "-" + std::to_string(++counter);
      if (image[0] == 0xFF && image[1] == 0xA0) {
        put("wsq_decode", name, image);
        put("wsq_header", name, image);
      } else if (image[0] == 0xFF && image[1] == 0xD8) {
        put(codec::is_lossless_jpeg(image) ? "lossless_jpeg" : "image_jpeg", name, image);
      } else if ((image[0] == 0 && image[1] == 0 && image[2] == 0 && image[3] == 0x0C) ||
                 (image[0] == 0xFF && image[1] == 0x4F)) {
        // Two forms reach this target: a JP2 file, which opens with a 12-byte signature box (00 00
        // 00 0C), and a bare codestream, which opens with FF 4F.
        put("jpeg2000", name, image);
      } else if (image[0] == 0x89 && image[1] == 'P') {
        put("image_png", name, image);
      }
    }
  }
}

void sample_seeds(const fs::path& samples) {
  std::error_code ec;
  // The overload with an error code returns false for a missing folder instead of throwing, so a
  // run without samples still ends normally.
  if (!fs::is_directory(samples, ec)) {
    std::cout << "no samples at " << samples << ": generated seeds only\n";
    return;
  }
  for (const auto& entry : fs::directory_iterator(samples)) {
    if (entry.path().extension() != ".an2") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    const Bytes file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string stem = entry.path().stem().string();
    put("traditional_reader", stem, file);  // whole only when small
    cut_records(file, stem);
    // A new store per file, so cut_images does not meet records of the sample before. The scope
    // has to stand before the state is set up and the buffer read, because those calls carry no
    // store argument.
    nist::TransactionStore store;
    nist::StoreScope scope(store);
    nist::InitLibraryState();
    nist::SetShowErrorMessages(0);
    if (nist::ReadTransactionBuffer(file)) cut_images(stem);
  }
}

// ---------------------------------------------------------------------------
// Codecs

void codec_seeds() {
  // 17 x 9 fills neither whole bytes nor whole 8 x 8 blocks, so its seeds bring padding into play.
  const struct { int w, h; } sizes[] = {{64, 48}, {17, 9}, {128, 128}};
  for (const auto& s : sizes) {
    const std::string tag = std::to_string(s.w) + "x" + std::to_string(s.h);
    const Bytes grey = grey_picture(s.w, s.h);
    Bytes wsq;
    // The encoders report success differently: 1 here and from save_platform_image_file, 0 from
    // the JPEG 2000, TGA and SGI writers, true from the in-memory JPEG, PNG and BMP ones. A
    // failure leaves out only the seeds made from that output.
    if (codec::wsq_encode_buffer(grey, s.w, s.h, 0.75, 500, "seed", wsq) == 1) {
      put("wsq_decode", tag, wsq);
      put("wsq_header", tag, wsq);
    }
    const Bytes bits = bits_of(grey, s.w, s.h);
    Bytes g4;
    codec::grp4_encode_image(bits, s.w, s.h, g4);
    put("fax_g4", tag, with_size_prefix(s.w, s.h, g4));
    put("binary_image", tag + "-raw6", with_size_prefix(s.w, s.h, bits, 0));
    put("binary_image", tag + "-g4-6", with_size_prefix(s.w, s.h, g4, 1));
    put("binary_image", tag + "-raw8", with_size_prefix(s.w, s.h, bits, 2));
    put("binary_image", tag + "-g4-8", with_size_prefix(s.w, s.h, g4, 3));

    std::vector<uint16_t> samples(grey.begin(), grey.end());
    testsupport::LosslessJpegOptions options;
    put("lossless_jpeg", tag, testsupport::encode_lossless_jpeg({samples}, s.w, s.h, options));
    options.restart_rows = 2;
    options.predictor = 4;
    options.jfif = true;
    put("lossless_jpeg", tag + "-rgb", testsupport::encode_lossless_jpeg({samples, samples, samples}, s.w, s.h, options));

    Bytes planar;
    // Three equal planes, one after another, as the JPEG 2000, TIFF and netpbm calls below receive
    // them. The colour JPEG, PNG and BMP encoders get the result of planar_to_rgb instead.
    for (int c = 0; c < 3; ++c) planar.insert(planar.end(), grey.begin(), grey.end());
    for (const char* format : {"jp2", "jpc"}) {
      Bytes j2;
      if (codec::jp2_encode_buffer(planar, s.w, s.h, j2, format) == 0) put("jpeg2000", tag + "." + format, j2);
    }
    const Bytes rgb = codec::planar_to_rgb(planar.data(), s.w, s.h);
    Bytes out;
    if (codec::encode_jpeg_memory(grey.data(), s.w, s.h, 1, 75, out)) put("image_jpeg", tag + "-grey", out);
    if (codec::encode_jpeg_memory(rgb.data(), s.w, s.h, 3, 90, out)) put("image_jpeg", tag + "-rgb", out);
    put("image_jpeg", tag + "-lossless", testsupport::encode_lossless_jpeg({samples}, s.w, s.h, {}));
    if (codec::encode_png_memory(grey.data(), s.w, s.h, 1, out)) put("image_png", tag + "-grey", out);
    if (codec::encode_png_memory(rgb.data(), s.w, s.h, 3, out)) put("image_png", tag + "-rgb", out);
    if (codec::encode_bmp_memory(grey.data(), s.w, s.h, 1, out)) put("image_bmp", tag + "-grey", out);
    if (codec::encode_bmp_memory(rgb.data(), s.w, s.h, 3, out)) put("image_bmp", tag + "-rgb", out);
    // The TIFF writer takes a path, so the file goes into out_dir itself, outside the target
    // folders, and is read back. It is removed once the stream's block has closed it, and removing
    // a file that was never made is no error.
    const fs::path tif = out_dir / ("seed-" + tag + ".tif");
    if (codec::save_platform_image_file(tif.string(), "TIF", planar.data(), s.w, s.h) == 1) {
      std::ifstream in(tif, std::ios::binary);
      put("image_tiff", tag, Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
    }
    fs::remove(tif);

    codec::write_pbm_buffer(planar.data(), s.w, s.h, out);
    put("raster_netpbm", tag + ".pbm", out);
    codec::write_pgm_buffer(planar.data(), s.w, s.h, out);
    put("raster_netpbm", tag + ".pgm", out);
    codec::write_ppm_buffer(planar.data(), s.w, s.h, out);
    put("raster_netpbm", tag + ".ppm", out);

    // 8-bit grey and 24-bit records through our TGA and SGI writers.
    codec::ImageRecord r8;
    r8.width = uint32_t(s.w), r8.height = uint32_t(s.h), r8.bits_per_pixel = 8, r8.palette_size = 256;
    // Copied before either record has its memory, so the two do not end up with one shared pixel
    // buffer.
    codec::ImageRecord r24 = r8;
    r24.bits_per_pixel = 24, r24.palette_size = 0;
    if (codec::alloc_image_record(&r8) == 0 && codec::alloc_image_record(&r24) == 0) {
      for (uint32_t i = 0; i < 256; ++i)
        for (int k = 0; k < 3; ++k) r8.palette[i * r8.palette_entry_bytes + k] = uint8_t(i);
      for (int y = 0; y < s.h; ++y)
        for (int x = 0; x < s.w; ++x) {
          const uint8_t v = grey[size_t(y) * s.w + x];
          r8.row(uint32_t(y))[x] = v;
          // The second and third bytes run 40 and 80 ahead of the first and wrap at 256: a grey of
          // 200 gives 200, 240, 24.
          for (int k = 0; k < 3; ++k) r24.row(uint32_t(y))[3 * x + k] = uint8_t(v + 40 * k);
        }
      if (codec::write_tga_memory(&r8, out) == 0) put("raster_tga", tag + "-grey", out);
      if (codec::write_tga_memory(&r24, out) == 0) put("raster_tga", tag + "-rgb", out);
      if (codec::write_sgi_memory(&r8, "seed", out) == 0) put("raster_sgi", tag + "-grey", out);
      if (codec::write_sgi_memory(&r24, "seed", out) == 0) put("raster_sgi", tag + "-rgb", out);
    }
    codec::free_image_record(&r8);
    codec::free_image_record(&r24);
  }

  std::string nistcom;
  std::optional<codec::FeatureList> list;
  if (codec::combine_nistcom(list, 500, 400, 8, 500, 1) == 0 && list &&
      codec::updatefet_ret("COMPRESSION", "WSQ", *list) == 0 && codec::fet2string(nistcom, *list) == 0)
    put("nistcom", "wsq", nistcom);
  put("nistcom", "short", std::string("NIST_COM 2\nPIX_WIDTH 10\n"));
}

// Little-endian and big-endian byte builders for the hand-made files.
struct Out {
  Bytes v;
  // Every method appends and returns the object, so a header reads as one chain in file order. The
  // integer methods all end here, where only the low eight bits are kept: le16(0x9119) appends
  // 0x19, then 0x91.
  Out& u8(int x) { v.push_back(uint8_t(x)); return *this; }
  Out& le16(int x) { return u8(x & 0xFF).u8((x >> 8) & 0xFF); }
  Out& le32(uint32_t x) { return le16(int(x & 0xFFFF)).le16(int(x >> 16)); }
  Out& be16(int x) { return u8((x >> 8) & 0xFF).u8(x & 0xFF); }
  Out& be32(uint32_t x) { return be16(int(x >> 16)).be16(int(x & 0xFFFF)); }
  Out& str(const char* s) { v.insert(v.end(), s, s + std::strlen(s)); return *this; }
  Out& fill(size_t n, int x) { v.insert(v.end(), n, uint8_t(x)); return *this; }
};

void raster_seeds() {
  // TGA: run-length encoded 24-bit, and a colour-mapped file.
  Out tga_rle;
  // Eighteen header bytes describe 4 x 2 pixels. In the data, 0x83 is a run packet that repeats
  // the next pixel four times, and 0x03 a raw packet with four pixels of three bytes, which makes
  // the eight pixels.
  tga_rle.u8(0).u8(0).u8(10).fill(9, 0).le16(4).le16(2).u8(24).u8(0x20);
  tga_rle.u8(0x83).u8(1).u8(2).u8(3).u8(0x03).fill(12, 9);
  put("raster_tga", "rle", tga_rle.v);
  Out tga_map;
  tga_map.u8(0).u8(1).u8(1).le16(0).le16(2).u8(24).fill(4, 0).le16(2).le16(2).u8(8).u8(0);
  tga_map.u8(0).u8(0).u8(0).u8(255).u8(255).u8(255).u8(0).u8(1).u8(1).u8(0);
  put("raster_tga", "mapped", tga_map.v);

  // PCX: 8-bit run-length encoded with the trailing 256-colour palette.
  Out pcx;
  // The window's corners are inclusive, so 0 to 3 and 0 to 1 mean 4 x 2 pixels. The fields and
  // fills add up to PCX's fixed 128-byte header, so a field can only be added by shortening a
  // fill.
  pcx.u8(10).u8(5).u8(1).u8(8).le16(0).le16(0).le16(3).le16(1).le16(72).le16(72).fill(48, 0).u8(0).u8(1).le16(4)
      .le16(1).fill(58, 0);
  // A byte of 0xC0 or more holds a run length in its low six bits: 0xC4, 7 is four 7s, the whole
  // first row. Smaller bytes such as 1 stand for themselves.
  pcx.u8(0xC4).u8(7).u8(1).u8(2).u8(0xC2).u8(3).u8(4).u8(5);
  pcx.u8(12);
  for (int i = 0; i < 256; ++i) pcx.u8(i).u8(255 - i).u8(i / 2);
  put("raster_pcx", "8bit", pcx.v);
  Out pcx1;
  // The encoding byte is 0 here, so 0xF0 is eight plain pixels and not a run. Sixteen pixels take
  // two bytes a row, which makes four data bytes.
  pcx1.u8(10).u8(3).u8(0).u8(1).le16(0).le16(0).le16(15).le16(1).le16(72).le16(72).u8(0).u8(0).u8(0).u8(255)
      .u8(255).u8(255).fill(42, 0).u8(0).u8(1).le16(2).le16(1).fill(58, 0).u8(0xF0).u8(0x0F).u8(0xAA).u8(0x55);
  put("raster_pcx", "1bit", pcx1.v);

  // PSD: 2 x 2 RGB, raw and PackBits.
  for (int compression = 0; compression < 2; ++compression) {
    Out psd;
    psd.str("8BPS").be16(1).fill(6, 0).be16(3).be32(2).be32(2).be16(8).be16(3).be32(0).be32(0).be32(0);
    psd.be16(compression);
    if (compression == 0) {
      for (int i = 0; i < 12; ++i) psd.u8(i * 20);
    } else {
      // PackBits data starts with a byte count for each row of each channel: 3 x 2 counts of 2
      // bytes. Within a row, 0xFF is -1 and repeats the next byte twice.
      for (int i = 0; i < 6; ++i) psd.be16(2);
      for (int i = 0; i < 6; ++i) psd.u8(0xFF).u8(i * 40);
    }
    put("raster_psd", compression ? "packbits" : "raw", psd.v);
  }
  Out psd_indexed;
  psd_indexed.str("8BPS").be16(1).fill(6, 0).be16(1).be32(1).be32(3).be16(8).be16(2).be32(768);
  // The palette holds 256 reds, then the greens, then the blues. The mask restarts the count in
  // each third, so entry n is the grey n, n, n.
  for (int i = 0; i < 768; ++i) psd_indexed.u8(i & 0xFF);
  psd_indexed.be32(0).be32(0).be16(0).u8(1).u8(2).u8(3);
  put("raster_psd", "indexed", psd_indexed.v);

  // CEL: 3 x 2, 8 bits, palette of 6-bit levels.
  Out cel;
  cel.le16(0x9119).le16(3).le16(2).le16(0).le16(0).u8(8).u8(0).fill(20, 0);
  for (int i = 0; i < 768; ++i) cel.u8(i % 64);
  cel.u8(1).u8(2).u8(3).u8(4).u8(5).u8(6);
  put("raster_cel_fli", "cel", cel.v);
  // FLI: one frame with a colour chunk and a byte-run chunk.
  Out frame_chunks;
  // A chunk's size counts its own six bytes of size and type: 6 + 2 + 2 + 6 = 16 for one packet
  // that sets two colours, and 14 for the next chunk.
  frame_chunks.le32(6 + 2 + 2 + 6).le16(11).le16(1).u8(0).u8(2).u8(10).u8(20).u8(30).u8(40).u8(50).u8(60);
  frame_chunks.le32(6 + 2 * 4).le16(15).u8(0).u8(4).u8(7).u8(0).u8(0).u8(3).u8(5).u8(0);
  Out fli;
  // Fourteen bytes of fields are written, so the fill completes the 128-byte file header. The
  // frame's size likewise includes its own 16-byte header: 16 + 30 = 46.
  fli.le32(0).le16(0xAF11).le16(1).le16(4).le16(2).le16(8).fill(128 - 14, 0);
  fli.le32(uint32_t(16 + frame_chunks.v.size())).le16(0xF1FA).le16(2).fill(8, 0);
  fli.v.insert(fli.v.end(), frame_chunks.v.begin(), frame_chunks.v.end());
  put("raster_cel_fli", "fli", fli.v);

  // IFF ILBM: 4 x 2 chunky 8-bit body in ByteRun1.
  Out body;
  // 0xFD is -3 and repeats the 7 four times; 3 copies the next four bytes. That gives two rows of
  // four.
  body.u8(0xFD).u8(7).u8(3).u8(1).u8(2).u8(3).u8(4);
  Out iff_chunks;
  iff_chunks.str("ILBM").str("BMHD").be32(20).be16(4).be16(2).be16(0).be16(0).u8(8).u8(0).u8(1).u8(0).be16(0)
      .u8(1).u8(1).be16(4).be16(2);
  iff_chunks.str("CMAP").be32(12).u8(0).u8(0).u8(0).u8(255).u8(0).u8(0).u8(0).u8(255).u8(0).u8(0).u8(0).u8(255);
  iff_chunks.str("BODY").be32(uint32_t(body.v.size()));
  iff_chunks.v.insert(iff_chunks.v.end(), body.v.begin(), body.v.end());
  Out iff;
  // Sizes come before content, so the inside is built first. The FORM size covers "ILBM" and the
  // chunks but not its own eight leading bytes.
  iff.str("FORM").be32(uint32_t(iff_chunks.v.size()));
  iff.v.insert(iff.v.end(), iff_chunks.v.begin(), iff_chunks.v.end());
  put("raster_iff", "ilbm", iff.v);
}

// giflib passes back in UserData the pointer given to EGifOpen. The return value must be the
// number of bytes taken, as fewer counts as a write error.
int write_to_vector(GifFileType* gif, const GifByteType* bytes, int length) {
  auto* out = static_cast<Bytes*>(gif->UserData);
  out->insert(out->end(), bytes, bytes + length);
  return length;
}

// GIF files from giflib's encoder: plain and interlaced, with a
// transparency extension.
void gif_seeds() {
  for (int interlaced = 0; interlaced < 2; ++interlaced) {
    Bytes out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, write_to_vector, &error);
    if (!gif) return;
    GifColorType colours[4] = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    ColorMapObject* map = GifMakeMapObject(4, colours);
    const int w = 12, h = 10;
    bool ok = EGifPutScreenDesc(gif, w, h, 2, 0, map) == GIF_OK;
    // Colour 2, green, is the transparent one. The extension has to come before the image
    // descriptor, because it applies to the image that follows.
    GraphicsControlBlock control{0, false, 0, 2};
    GifByteType extension[4];
    EGifGCBToExtension(&control, extension);
    ok = ok && EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension) == GIF_OK;
    ok = ok && EGifPutImageDesc(gif, 1, 1, w - 2, h - 2, interlaced != 0, nullptr) == GIF_OK;
    GifPixelType line[16];
    for (int y = 0; ok && y < h - 2; ++y) {
      for (int x = 0; x < w - 2; ++x) line[x] = GifPixelType((x + y) % 4);
      ok = EGifPutLine(gif, line, w - 2) == GIF_OK;
    }
    // Closing writes the trailer byte and frees gif, so the output is complete only now and the
    // seed is written afterwards.
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    if (ok) put("raster_gif", interlaced ? "interlaced" : "plain", out);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: fuzz_make_seeds OUT_DIR [SAMPLES_DIR]\n";
    return 2;
  }
  out_dir = argv[1];
  fs::create_directories(out_dir);
  const char* home = std::getenv("HOME");
  // Fills in HOME only when it is absent, and does so before InitLibraryState runs.
  if (!home) setenv("HOME", out_dir.c_str(), 1);
  nist::SetShowErrorMessages(0);
  {
    nist::TransactionStore store;
    nist::StoreScope scope(store);
    nist::InitLibraryState();
    transaction_seeds();
    // Called directly because put drops empty input. The seed starts with the length 0, 0, so the
    // target opens an empty transaction before it reaches the edits.
    put_editor_seeds("traditional_editor", "new", {});
    put_editor_seeds("xml_editor", "new", {});
    put_subfield_seeds("new", {});
  }
  codec_seeds();
  raster_seeds();
  gif_seeds();
  sample_seeds(argc > 2 ? fs::path(argv[2]) : fs::path(PELLOMAR_SAMPLES_DIR));
  return 0;
}
