// Where the settings files live, and file helpers the record layer and codecs share.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/byte_buffer.h"

namespace platform {

// "<config home>/Halvory/<program>/" with a trailing separator: on Linux the
// config home is $XDG_CONFIG_HOME (default $HOME/.config), on macOS
// $HOME/Library/Application Support. Empty when no home folder is known.
std::string SettingsFolderFor(std::string_view program);

// Creates the folder with all missing parents; true when it exists afterwards.
bool EnsureFolder(const std::string& path);

// Reads a whole file. Refuses files of 2 GiB or more (the transaction buffer
// is addressed with 32-bit positions by its peers).
enum class ReadStatus { Ok, NotFound, NotAccessible, TooLarge };
ReadStatus ReadWholeFile(const std::string& path, std::vector<uint8_t>& out);
// The same into a block that is not zero-filled before the read, with room
// reserved past the bytes: one spare byte, and room(size) more when given.
ReadStatus ReadWholeFile(const std::string& path, ByteBuffer& out, size_t (*room)(size_t size) = nullptr);

// Creates and opens a new file beside target to write it aside, named "."
// + target's name + "." + six random characters + suffix (name receives the
// path). It has the mode of target when that is an existing file, else the
// mode the user's umask gives a new file, so renaming it over target keeps
// what the user would expect. -1 on failure.
int CreateFileBeside(const std::string& target, const std::string& suffix, std::string& name);

// Writes through a file made by CreateFileBeside and renames it over the
// target, so an existing file survives any failure and keeps its mode.
bool WriteFileAtomically(const std::string& path, const void* data, size_t size);

}  // namespace platform
