/*
 * Tells a file's kind from its first bytes and words the error for a reader that was given the
 * wrong one. cppSniff() fetches the bytes, cppFileKindOf() tries the signatures, then GDSII, then
 * text, and the kind found picks its description from a table.
 */
#include "platform/utility/cppFileKind.h"

#include "platform/utility/cppException.h"
#include "platform/utility/cppStreamReader.h"

#include <algorithm>

namespace {

struct Signature {
    cppFileKind kind;
    std::string_view magic;
};

// Literals are split where a hex digit follows an escape, which would otherwise swallow it. The xz
// magic states its length because it ends in a NUL, where a plain literal would be cut.
constexpr Signature kSignatures[] = {
    {cppFileKind::Gzip, kGzipMagic},
    {cppFileKind::Oasis, "%SEMI-OASIS\r\n"},
    {cppFileKind::Png, "\x89PNG\r\n\x1a\n"},
    {cppFileKind::Jpeg, "\xff\xd8\xff"},
    {cppFileKind::Gif, "GIF87a"},
    {cppFileKind::Gif, "GIF89a"},
    {cppFileKind::Pdf, "%PDF-"},
    {cppFileKind::Zip, "PK\x03\x04"},
    {cppFileKind::Bzip2, "BZh"},
    {cppFileKind::Xz, std::string_view("\xfd"
                                       "7zXZ\0",
                                       6)},
    {cppFileKind::Zstd, "\x28\xb5\x2f\xfd"},
    {cppFileKind::Elf, "\x7f"
                       "ELF"},
};

// Looked up by the enumerator's value, so a new kind needs its entry at the same place.
struct Description {
    std::string_view name;
    // The host's step that reads it, if any.
    std::string_view step;
};

// In the order of cppFileKind.
constexpr Description kDescriptions[] = {
    {"a file of unknown kind", ""},
    {"a gzip file", ""},
    {"a GDSII file", "read-gds"},
    {"an OASIS file", "read-oasis"},
    {"a text file", ""},
    {"a PNG image", ""},
    {"a JPEG image", ""},
    {"a GIF image", ""},
    {"a PDF document", ""},
    {"a ZIP archive", ""},
    {"a bzip2 file", ""},
    {"an xz file", ""},
    {"a zstd file", ""},
    {"a program", ""},
};

// GDSII starts with a HEADER record: a short length, record type 0 and the data type of a 2-byte integer.
bool isGdsii(std::string_view start)
{
    // The least length, 6, is four bytes of record head and the 2-byte integer.
    return start.size() >= 6 && start[0] == '\0' && static_cast<uint8_t>(start[1]) >= 6 && start[2] == '\0' &&
           start[3] == '\2';
}

bool isText(std::string_view start)
{
    const auto isTextByte = [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes from 0x80 up pass, so UTF-8 counts as text; NUL and DEL don't.
        return byte >= ' ' ? byte != 0x7f : byte == '\t' || byte == '\n' || byte == '\r' || byte == '\f';
    };
    return !start.empty() && std::all_of(start.begin(), start.end(), isTextByte);
}

} // namespace

cppFileKind cppFileKindOf(std::string_view start)
{
    // Signatures come before the text test, since some, such as "%PDF-", are text themselves. A
    // start of just "GIF8" is Unknown, not Text.
    for (const Signature& signature : kSignatures) {
        if (start.starts_with(signature.magic)) return signature.kind;
        // Too short to tell.
        if (signature.magic.starts_with(start)) return cppFileKind::Unknown;
    }
    if (isGdsii(start)) return cppFileKind::Gdsii;
    if (isText(start.substr(0, kFileKindBytes))) return cppFileKind::Text;
    return cppFileKind::Unknown;
}

cppFileKind cppSniff(cppStreamReader& file)
{
    file.enableGzip();
    return cppFileKindOf(file.look(kFileKindBytes));
}

std::string_view cppFileKindName(cppFileKind kind)
{
    return kDescriptions[static_cast<int>(kind)].name;
}

std::string cppWrongFormat(cppText fileName, cppFileKind kind)
{
    const Description& description = kDescriptions[static_cast<int>(kind)];
    std::string text = std::string(fileName) + " is " + std::string(description.name);
    if (!description.step.empty()) text += "; read it with " + std::string(description.step);
    return text;
}

void cppRefuseBinary(cppStreamReader& file, cppText fileName)
{
    // Unknown passes, so an empty or very short file still reaches the text reader.
    if (const cppFileKind kind = cppSniff(file); cppIsBinary(kind)) cppRaise(cppWrongFormat(fileName, kind) + "\n");
}
