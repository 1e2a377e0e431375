// The viewer's fixed texts: captions, dialog filters, format lists and messages.
#pragma once

#include <array>

namespace viewer {

// Caption of the message boxes for opening and saving, apart from the library error below. The
// image file code converts these texts with fromLatin1, so a character outside Latin-1 would come
// out as several wrong ones.
inline constexpr const char* kCaption = "Halvory Lumatrel";
// Repeats the text of kCaption after a separator, so the two have to change together.
inline constexpr const char* kCaptionSuffix = " - Halvory Lumatrel";
// Also the base name of kSettingsFile; renaming one without the other would split them.
inline constexpr const char* kSettingsProgram = "Lumatrel";
inline constexpr const char* kSettingsFile = "Lumatrel.ini";
// Carries the same number as kViewerVersion in viewer_help.h and is not derived from it, so a new
// version means editing both.
inline constexpr const char* kAboutCaption = "Lumatrel v. 5.1.4";

// A format row: its display text and its extension text (two extensions may
// be joined by ";").
struct FormatRow {
  // Points to a string literal, which lives as long as the program, so rows can be copied freely.
  const char* text;
  // The two tables differ here: input rows leave out the dot ("jpg;jpeg"), output rows include it
  // (".jpg"). ExtensionOf returns the dot, so its result matches output rows directly but not
  // input rows.
  const char* extension;
};

// clang-format off
// Input formats of the converter (row 0 "All" has no extension); browsing
// uses rows 1 to 19.
inline constexpr std::array<FormatRow, 21> kInputFormats = {{
  {"All", ""},
  {"WSQ - FBI's Wavelet Scalar Quantization", "wsq"},
  {"JP2 - JPEG-2000 Part-1", "jp2"},
  {"JPC - JPC - JPEG-2000 Code Stream", "jpc"},
  {"JPG - Joint Photographic Experts Group", "jpg;jpeg"},
  {"PNG - Portable Network Graphics", "png"},
  {"PNM - Portable Any Map", "pnm"},
  {"BMP - Windows Bitmap Graphics", "bmp"},
  {"ICO - Windows icons", "ico"},
  {"TIF - Tagged Information File Format", "tif;tiff"},
  {"GIF - Compuserve Graphic Interchange Format", "gif"},
  {"TGA - Truevision Targa Graphic", "tga"},
  {"PCX - ZSoft Paintbrush (PC Paintbrush Bitmap Graphic)", "pcx"},
  {"RGB - Silicon Graphics International true color", "rgb"},
  {"PSD - Photoshop", "psd"},
  {"CEL - Autodesk / Animator Graphic (FLC and FLI formats)", "cel"},
  {"IFF - Amiga Bitmap Graphic", "iff"},
  {"PBM - Portable Bitmap Format", "pbm"},
  {"PGM - Portable Graymap Format", "pgm"},
  {"PPM - Portable Pixmap Format", "ppm"},
  {"BIN - ANSI/NIST-ITL 1-2000 Type-8 signature", "bin"},
}};

// Output formats; item i is written with save code i + 1.
inline constexpr std::array<FormatRow, 14> kOutputFormats = {{
  {"WSQ - FBI's Wavelet Scalar Quantization", ".wsq"},
  {"BMP - Windows Bitmap Graphics", ".bmp"},
  {"TIF - Tagged Information File Format", ".tif"},
  {"PNG - Portable Network Graphics", ".png"},
  {"JPG - Joint Photographic Experts Group", ".jpg"},
  {"RGB - Silicon Graphics International true color", ".rgb"},
  {"TGA - Truevision Targa Graphic", ".tga"},
  {"JP2 - JPEG-2000 Part-1", ".jp2"},
  {"JPC - JPEG-2000 Code Stream", ".jpc"},
  {"PBM - Portable Bitmap Format", ".pbm"},
  {"PGM - Portable Graymap Format", ".pgm"},
  {"PPM - Portable Pixmap Format", ".ppm"},
  {"BIN - ANSI/NIST-ITL 1-2000 Type-8 signature (Uncompressed scanned binary image data)", ".bin"},
  {"BIN - ANSI/NIST-ITL 1-2000 Type-8 signature (ANSI/EIA-538-1988 facsimile compression)", ".bin"},
}};
// clang-format on

inline constexpr const char* kOpenFilter =
    "All|*.wsq;*.jp2;*.jpc;*.jpg;*.jpeg;*.png;*.pnm;*.bmp;*.ico;*.tif;*.tiff;*.gif;*.tga;*.pcx;*.rgb;*.psd;*.cel;"
    "*.iff;*.pbm;*.pgm;*.ppm;*.bin|"
    "WSQ - FBI's Wavelet Scalar Quantization (*.wsq)|*.wsq|"
    "JP2 - JPEG-2000 Part-1 (*.jp2)|*.jp2|"
    "JPC - JPC - JPEG-2000 Code Stream (*.jpc)|*.jpc|"
    "JPG - Joint Photographic Experts Group (*.jpg)|*.jpg|"
    "PNG - Portable Network Graphics (*.png)|*.png|"
    "PNM - Portable Any Map (*.pnm)|*.pnm|"
    "BMP - Windows Bitmap Graphics (*.bmp)|*.bmp|"
    "ICO - Windows icons (*.ico)|*.ico|"
    "TIF - Tagged Information File Format (*.tif)|*.tif|"
    "GIF - Compuserve Graphic Interchange Format(*.gif)|*.gif|"
    "TGA - Truevision Targa Graphic (*.tga)|*.tga|"
    "PCX - ZSoft Paintbrush (PC Paintbrush Bitmap Graphic) (*.pcx)|*.pcx|"
    "RGB - Silicon Graphics International true color (*.rgb)|*.rgb|"
    "PSD - Photoshop (*.psd)|*.psd|"
    "CEL - Autodesk / Animator Graphic (FLC and FLI formats) (*.cel)|*.cel|"
    "IFF - Amiga Bitmap Graphic (*.iff)|*.iff|"
    "PBM - Portable Bitmap Format (*.pbm)|*.pbm|"
    "PGM - Portable Graymap Format (*.pgm)|*.pgm|"
    "PPM - Portable Pixmap Format (*.ppm)|*.ppm|"
    "BIN - ANSI/NIST-ITL 1-2000 Type-8 signature (*.bin)|*.bin|";

// The entries follow the order of kOutputFormats, and their position, counted from 1, is the save
// code: JPG is fifth and saves with code 5, and the two BIN entries are kSaveType8Raw (13) and
// kSaveType8Fax (14). Moving an entry here alone would write a different format from the one
// chosen. The last pattern has no closing bar, unlike in kOpenFilter.
inline constexpr const char* kSaveFilter =
    "WSQ - FBI's Wavelet Scalar Quantization (*.wsq)|*.wsq|"
    "BMP - Windows Bitmap Graphics (*.bmp)|*.bmp|"
    "TIF - Tagged Information File Format (*.tif)|*.tif|"
    "PNG - Portable Network Graphics (*.png)|*.png|"
    "JPG - Joint Photographic Experts Group (*.jpg)|*.jpg|"
    "RGB - Silicon Graphics International true color (*.rgb)|*.rgb|"
    "TGA - Truevision Targa Graphic (*.tga)|*.tga|"
    "JP2 - JPEG-2000 Part-1 (*.jp2)|*.jp2|"
    "JPC - JPEG-2000 Code Stream (*.jpc)|*.jpc|"
    "PBM - Portable Bitmap Format (*.pbm)|*.pbm|"
    "PGM - Portable Graymap Format (*.pgm)|*.pgm|"
    "PPM - Portable Pixmap Format (*.ppm)|*.ppm|"
    "BIN - ANSI/NIST-ITL 1-2000 Type-8 signature (Uncompressed scanned binary image data) (*.bin)|*.bin|"
    "BIN - ANSI/NIST-ITL 1-2000 Type-8 signature (ANSI/EIA-538-1988 facsimile compression) (*.bin)|*.bin";

// Indexed by the compression value of Type8Values, 0 for raw and 1 for facsimile, so the order is
// fixed.
inline constexpr std::array<const char*, 2> kType8Compressions = {
    "Uncompressed scanned binary image data", "ANSI/EIA-538-1988 facsimile compression"};

// Messages.
inline constexpr const char* kMsgSideFileMissing1 = "Warning: image compression type and width and height file\n";
// The side file's path goes between the two halves; the line breaks at the end of the first and
// the start of this one put it on a line of its own.
inline constexpr const char* kMsgSideFileMissing2 =
    "\nnot found.\nPlease use \"NIST Type-8 signature image converter\" to manually set image width and height.";
// For a side file that exists but cannot be read or is turned down by ReadSideFile, for example
// with a compression of 2.
inline constexpr const char* kMsgSideFileBad = "Error: image compression type and width and height file\n";
inline constexpr const char* kMsgSideFileBad2 = "\ndoes not hold the compression (0 or 1), width and height.";
// Shown when the file could not be read or the loader answered with a negative result.
inline constexpr const char* kMsgOpenFailed = "Error: failed to open image.\nMaybe image file extension in incorect.";
// Shown as an error for a file that was read but gave no usable picture.
inline constexpr const char* kMsgUnableToLoad = "Unable to load file";
// Takes the place of kCaption for that one message.
inline constexpr const char* kMsgLibraryErrorCaption = "WSQ library error";
// Shown before any of the file is read, with its path between the halves.
inline constexpr const char* kMsgTooLarge1 = "Error: image file is larger than the image size limit:\n";
inline constexpr const char* kMsgTooLarge2 = "\nUnable to open file.";
// Followed by the source file's name without its folder, since the fault lies with the picture and
// not with the target.
inline constexpr const char* kMsgInvalidImage1 = "Error: Invalid or corrupt input image file:\n";
inline constexpr const char* kMsgInvalidImage2 = "\nUnable to save file.";
inline constexpr const char* kMsgSaveFailed1 = "Error: unable to save file:\n";
// Relies on the writers finishing a separate file before it replaces the target; a writer that
// opened the target directly would make this text untrue.
inline constexpr const char* kMsgSaveFailed2 = "\nAn existing file of that name is left unchanged.";
// As worded, this limit and the next are exclusive: 1.0 and 2.0 themselves are out of range. Any
// check that shows these texts has to agree.
inline constexpr const char* kMsgZoomTooSmall = "Zoom scale must be bigger than 1.0";
inline constexpr const char* kMsgZoomTooLarge = "Zoom scale must be less than 2.0";

}  // namespace viewer
