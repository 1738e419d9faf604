#pragma once

#include "platform/utility/cppString.h"

#include <cstdint>
#include <string>
#include <string_view>

class cppStreamReader;

// What a file seems to be by its first bytes. A binary reader looks before it reads, so that a file of another
// format gets one plain error in place of a fault found somewhere in its middle.
enum class cppFileKind : uint8_t { Unknown, Gzip, Gdsii, Oasis, Text, Png, Jpeg, Gif, Pdf, Zip, Bzip2, Xz, Zstd, Elf };

inline constexpr std::string_view kGzipMagic = "\x1f\x8b";

// How many bytes of a file's start are enough to tell its kind.
inline constexpr size_t kFileKindBytes = 512;

cppFileKind cppFileKindOf(std::string_view start);

// Inflates gzip input, known by its magic bytes whatever the file's name, and tells what the data then seems to be.
// Call before the first read.
cppFileKind cppSniff(cppStreamReader& file);

// "an OASIS file"
std::string_view cppFileKindName(cppFileKind kind);

// "c.gds is an OASIS file; read it with read-oasis", for a file that a reader of another format was given.
std::string cppWrongFormat(cppText fileName, cppFileKind kind);

// Whether a file of this kind is plainly no text.
inline bool cppIsBinary(cppFileKind kind)
{
    return kind != cppFileKind::Text && kind != cppFileKind::Unknown;
}

// For a text reader: sniffs the file, inflating gzip, and raises cppWrongFormat's text when it is no text.
void cppRefuseBinary(cppStreamReader& file, cppText fileName);
