// The viewer's Help texts and the system lines of its About page.
#include "windows/viewer/viewer_help.h"

#include <algorithm>

#include "image_codecs/wsq.h"
#include "platform/os_info.h"

namespace viewer {

namespace {

// "Mmm dd yyyy" and "hh:mm:ss" of the compiler as "yyyy/mm/dd" and "hh:mm".
QString CompilationLine(const char* date, const char* time) {
  static constexpr const char* kMonths = "JanFebMarAprMayJunJulAugSepOctNovDec";
  const QString d = QString::fromLatin1(date);
  // Each month takes three letters, so "Mar", found at 6, gives 6 / 3 + 1 = 3.
  const int month = static_cast<int>(QString::fromLatin1(kMonths).indexOf(d.left(3))) / 3 + 1;
  // The compiler pads a day below 10 with a space, so the two characters " 5" are trimmed to 5 and
  // later printed as "05".
  const int day = d.mid(4, 2).trimmed().toInt();
  // Each arg call fills the lowest marker still left, so the calls must stay in the order year,
  // month, day, time. A time of "14:05:09" is cut to "14:05".
  return QStringLiteral("Lumatrel compiled for Linux 64-bit, compilation date: %1/%2/%3, time: %4")
      .arg(d.mid(7, 4))
      .arg(month, 2, 10, QLatin1Char('0'))
      .arg(day, 2, 10, QLatin1Char('0'))
      .arg(QString::fromLatin1(time).left(5));
}

}  // namespace

// Gives the text one entry per line, with an empty string for a blank line. The list of formats is
// fixed text and is not taken from the codecs, so it has to be edited by hand when a format is
// added or dropped.
QStringList AboutMemoLines(const QString& site) {
  return {
      QStringLiteral("Views and converts between WSQ and other graphic file formats."),
      QStringLiteral("The WSQ codec is also available as a library for software developers."),
      QString(),
      QStringLiteral("For latest version and more information please visit:"),
      site,
      QString(),
      QStringLiteral("Supported image formats:"),
      QStringLiteral("WSQ - FBI's Wavelet Scalar Quantization"),
      QStringLiteral("JP2 - JPEG-2000 Part-1"),
      QStringLiteral("JPC - JPEG-2000 Code Stream"),
      QStringLiteral("JPG - Joint Photographic Experts Group"),
      QStringLiteral("PNG - Portable Network Graphics"),
      QStringLiteral("PNM - Portable Any Map"),
      QStringLiteral("BMP - Windows Bitmap Graphics"),
      QStringLiteral("ICO - Windows icons"),
      QStringLiteral("TIF - Tagged Information File Format"),
      QStringLiteral("GIF - Compuserve Graphic Interchange Format"),
      QStringLiteral("TGA - Truevision Targa Graphic"),
      QStringLiteral("PCX - ZSoft Paintbrush (PC Paintbrush Bitmap Graphic)"),
      QStringLiteral("RGB - Silicon Graphics International true color"),
      QStringLiteral("PSD - Photoshop"),
      QStringLiteral("CEL - Autodesk / Animator Graphic (FLC and FLI formats)"),
      QStringLiteral("IFF - Amiga Bitmap Graphic (8 bits)"),
      QStringLiteral("PBM - Portable Bitmap Format"),
      QStringLiteral("PGM - Portable Graymap Format"),
      QStringLiteral("PPM - Portable Pixmap Format"),
      QStringLiteral("BIN - ANSI/NIST-ITL 1-2000 Type-8 signature"),
      QString(),
      QStringLiteral("WSQ format description"),
      QString(),
      QStringLiteral("The FBI has kept fingerprint cards since the 1920s, and by the 1990s its collection had grown "
                     "to many millions of cards, with thousands more arriving every day."),
      QStringLiteral("In 1995 the collection held some 200 million cards. The FBI set out to digitise them; a card "
                     "scanned at 500 dpi in 8-bit grey takes about 10 megabytes, so the whole collection would have "
                     "needed thousands of terabytes of storage."),
      QStringLiteral("Lossless methods reduce fingerprint images only about twofold, and JPEG at the ratios needed "
                     "blurs the ridge detail and breaks the image into blocks. The FBI therefore chose a wavelet "
                     "method, Wavelet Scalar Quantization, as its standard for 500 dpi fingerprint images."),
      QStringLiteral("WSQ is lossy, but it keeps the fine detail that examiners and matchers use (ridge endings, "
                     "bifurcations, pores) at typical compression ratios of 12:1 to 15:1."),
      QString(),
      QStringLiteral("WSQ file format specifications"),
      QString(),
      QStringLiteral("Name: FBI's Wavelet Scalar Quantization file format."),
      QStringLiteral("Also known as: FBI Fingerprint Format or FBI WSQ"),
      QStringLiteral("Application: The standard file format used by the FBI for storage and interchange of grayscale "
                     "fingerprint images"),
      QStringLiteral("Originator: FBI (U.S. Federal Bureau of Investigation)"),
      QStringLiteral("Type: Bitmap"),
      QStringLiteral("Colors: 8 bit grayscale"),
      QStringLiteral("Compression: Wavelet Scalar Quantization"),
      QStringLiteral("Minimum image size: 96 x 96"),
      QStringLiteral("Maximum image size: 64K x 64K"),
      QStringLiteral("Multiple images per file: No"),
      QString(),
      QStringLiteral("Importance of WSQ format"),
      QString(),
      QStringLiteral("Electronic fingerprint images submitted to the FBI through its automated identification "
                     "systems may be compressed with WSQ only."),
  };
}

QStringList SystemInfoLines(const QString& ini_path, const SystemInfoSources& sources) {
  // The figure is optional and is handed on as it is, so AvailableMemoryText settles the wording
  // when there is none; " Mb" is added in either case.
  const std::optional<uint64_t> memory = platform::AvailableMemory(sources.meminfo_path);
  // __DATE__ and __TIME__ are filled in when this source is compiled, so a build that recompiles
  // only other sources keeps the old date.
  return {
      QStringLiteral("FBI certified WSQ implementation number: ") + QString::number(codec::WSQ_SOFTWARE_NUMBER),
      CompilationLine(__DATE__, __TIME__),
      QStringLiteral("INI file location:"),
      ini_path,
      QStringLiteral("Available memory: ") + QString::fromStdString(platform::AvailableMemoryText(memory)) +
          QStringLiteral(" Mb"),
      QString::fromStdString(platform::OperatingSystemName(sources.os_release_path)),
  };
}

// Written by hand to match FormKeyDown, so a change of keys there needs one here. Home, End and F1
// also work there but are not named in this text, and Enter also brings a maximized window back to
// normal.
QString KeyHelpText() {
  return QStringLiteral(
      "To open image press \u201cO\u201d key.\nTo save image press \u201cS\u201d key.\n\nTo navigate through images in "
      "current directory please use keyboard keys:\nPage Down, Page Up, right arrow, left arrow,\nor use mouse wheel "
      "up and down.\n\nTo maximize window press Enter.\nTo close Lumatrel press ESC.");
}

// Adds the viewer's own name and its version and download paths, and leaves the check to
// windows::CheckForUpdates. fetch comes from the caller and is passed on.
windows::UpdateCheckResult CheckViewerUpdates(const std::string& server, const std::string& own_version,
                                              const windows::VersionFetcher& fetch) {
  return windows::CheckForUpdates(server, kViewerVersionPath, "Lumatrel", own_version, kViewerDownloadPath, fetch);
}

// Turns the image by 180 degrees by reversing the order of its pixels: with width 3 and height 2,
// 1 2 3 4 5 6 becomes 6 5 4 3 2 1. That needs one byte per pixel and rows without padding. The
// result is empty when grey holds fewer bytes than the size asks for, and also when a side is zero
// or negative.
std::vector<uint8_t> HalfTurn(std::span<const uint8_t> grey, int width, int height) {
  // Each side is widened to size_t before the multiplication, so large sizes do not overflow int.
  const size_t count = size_t(std::max(width, 0)) * size_t(std::max(height, 0));
  if (grey.size() < count) return {};
  // Bytes after the image are skipped: with 8 bytes and a count of 6, reading backwards starts at
  // the sixth byte.
  return std::vector<uint8_t>(grey.rbegin() + std::ptrdiff_t(grey.size() - count), grey.rend());
}

}  // namespace viewer
