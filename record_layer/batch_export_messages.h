// The messages of the batch export, in one place.
#pragma once

#include <string>
#include <string_view>

namespace nist {

inline constexpr std::string_view kInputDirectoryMissing = "Error: input directory does not exist.";
inline constexpr std::string_view kOutputDirectoryNotCreated = "Error: output directory cannot be created.";

// The folder stands on a line of its own, and the closing words keep their leading space after the
// second line break.
inline std::string CannotCreateFolderMessage(const std::string& folder) {
  return "Error: cannot create \n" + folder + "\n" + " directory.";
}

inline std::string WriteFailedMessage(std::string_view class_name, std::string_view message) {
  return "String could not be written. Details: " + std::string(class_name) + ": " + std::string(message);
}

inline std::string UnreadableFolderMessage(const std::string& folder) {
  return "Error: directory cannot be read. Skipped:\n" + folder;
}

// Reported when ExportFolderFor gives back an empty path, so path names the transaction file being
// skipped; there is no folder to name.
inline std::string OutsideOutputMessage(const std::string& path) {
  return "Error: the export of this file would leave the output directory. Skipped:\n" + path;
}

inline std::string NotAccessibleMessage(const std::string& path) {
  return "Error: file not accessible. Unable to read file:\n" + path;
}

// Only a count of 1 takes the singular: 1 gives "1 record is cut short", 3 gives "3 records are
// cut short". ExportOneFile asks for it only above zero and passes the text on as the detail of
// ExportFailedMessage.
inline std::string CutRecordsMessage(int count) {
  return std::to_string(count) + (count == 1 ? " record is" : " records are") +
         " cut short by the end of the file; their data and text were not exported.";
}

// A run ended by Stop, in the image converter's words (the window's buttons
// call a run a conversion).
inline std::string ConversionStoppedMessage(int files_exported) {
  return "Conversion stopped.\nNumber of converted files: " + std::to_string(files_exported);
}

// The detail goes in unchanged, so it brings its own full stop, as "unexpected failure." does.
inline std::string ExportFailedMessage(std::string_view detail, const std::string& path) {
  return "Error: " + std::string(detail) + "\nUnable to export file:\n" + path;
}

}  // namespace nist
