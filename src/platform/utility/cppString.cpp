/*
 * Implements byte-wise text helpers: case mapping and comparison, trimming, splitting, a scan for
 * control characters, printf into a string, and a stable hash. The views that trimming and
 * splitting return point into the caller's bytes, so those bytes must outlive them. The case-blind
 * tests all rest on cppStricmp, and the damage report and the escapes are built through cppFormat.
 * Nothing is kept between calls except constant tables and one locale object.
 */
#include "platform/utility/cppString.h"

#include "platform/utility/cppScopeExit.h"

#include <algorithm>
#include <array>
#include <clocale>
#include <cstdio>
#include <cstring>

std::string cppToLower(cppText text)
{
    std::string result(text);
    for (char& c : result) c = cppToLower(c);
    return result;
}

std::string cppToUpper(cppText text)
{
    std::string result(text);
    for (char& c : result) c = cppToUpper(c);
    return result;
}

int cppStrcmp(cppText a, cppText b)
{
    return a.compare(b);
}

int cppStricmp(cppText a, cppText b)
{
    const size_t common = std::min(a.size(), b.size());
    for (size_t i = 0; i < common; ++i) {
        // Bytes are compared unsigned, as string_view does it: 0xe9 counts as 233 and sorts after
        // 'z' (122), even where char is signed.
        const int difference = static_cast<uint8_t>(cppToLower(a[i])) - static_cast<uint8_t>(cppToLower(b[i]));
        if (difference != 0) return difference;
    }
    // Equal up to the shorter length, so the longer text is the greater: "ab" against "ABC" gives
    // 0 - 1 = -1.
    return (a.size() > common) - (b.size() > common);
}

bool cppEqualsNoCase(cppText a, cppText b)
{
    return a.size() == b.size() && cppStricmp(a, b) == 0;
}

bool cppStartsWithNoCase(cppText text, cppText prefix)
{
    // substr stops at the end of `text`, so a text shorter than the prefix fails the size test. An
    // empty prefix matches every text.
    return cppEqualsNoCase(text.substr(0, prefix.size()), prefix);
}

std::string_view cppTrim(std::string_view text)
{
    while (!text.empty() && cppIsSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && cppIsSpace(text.back())) text.remove_suffix(1);
    return text;
}

size_t cppFindDamage(std::string_view text)
{
    // Most lines hold no control character at all, so eight bytes at a time are first tested for one below 0x20:
    // subtracting 0x20 from each byte borrows into its top bit only where the byte was smaller.
    constexpr uint64_t kOnes = 0x0101010101010101;
    constexpr uint64_t kTops = 0x8080808080808080;
    size_t i = 0;
    for (; i + sizeof(uint64_t) <= text.size(); i += sizeof(uint64_t)) {
        uint64_t word;
        // Copied rather than read through a cast pointer, because the text may start at any
        // alignment.
        std::memcpy(&word, text.data() + i, sizeof word);
        // `~word` drops bytes from 0x80 up, whose top bit may be set without a borrow. A hit is
        // only a suspicion: tabs cause one, and so does a space next to a smaller byte, whose
        // borrow turns 0x20 - 0x20 into 0xff. The loop below therefore tests each byte. Zero does
        // prove that no byte is below 0x20.
        if (((word - kOnes * 0x20) & ~word & kTops) == 0) continue;
        for (size_t j = i; j < i + sizeof word; ++j)
            if (cppIsDamage(text[j])) return j;
    }
    for (; i < text.size(); ++i)
        if (cppIsDamage(text[i])) return i;
    return std::string_view::npos;
}

std::string cppDamageText(char c, size_t at)
{
    const auto byte = static_cast<unsigned char>(c);
    if (byte == 0) return cppFormat("the file is damaged: it holds a NUL byte at column %zu", at + 1);
    return cppFormat("the file is damaged: it holds the control character 0x%02x at column %zu", byte, at + 1);
}

std::string cppEscapeControls(std::string_view text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes from 0x80 up pass unchanged, which keeps UTF-8 whole. DEL and form feed are
        // escaped, although cppIsDamage accepts both.
        if ((byte >= 0x20 && byte != 0x7f) || c == '\t' || c == '\n')
            escaped += c;
        else if (c == '\r')
            escaped += "\\r";
        else
            escaped += cppFormat("\\x%02x", byte);
    }
    return escaped;
}

std::vector<std::string_view> cppSplit(cppText text, std::string_view separators)
{
    std::vector<std::string_view> words;
    cppSplit(text, words, separators);
    return words;
}

void cppSplit(cppText text, std::vector<std::string_view>& words, std::string_view separators)
{
    // One lookup per byte, however many separators there are. The index is cast because a negative
    // char would fall outside the table.
    std::array<bool, 256> separates{};
    for (const char c : separators) separates[static_cast<uint8_t>(c)] = true;

    words.clear();
    // The inner loop stops on a separator and `++end` steps over it. For "a  b", `end` stops at 1
    // (pushing "a"), at 2 (an empty run, dropped) and at 4 (pushing "b").
    for (size_t end = 0; end < text.size(); ++end) {
        const size_t start = end;
        while (end < text.size() && !separates[static_cast<uint8_t>(text[end])]) ++end;
        if (end > start) words.push_back(text.substr(start, end - start));
    }
}

std::string cppFormat(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::string text = cppVFormat(format, arguments);
    va_end(arguments);
    return text;
}

std::string cppVFormat(const char* format, va_list arguments)
{
    // A Qt application adopts the user's locale, whose decimal comma would spoil every file written.
    static const locale_t plainLocale = newlocale(LC_ALL_MASK, "C", nullptr);
    // uselocale affects the calling thread alone, so other threads keep their locale during the
    // call.
    const cppScopeExit restore([previous = uselocale(plainLocale)] { uselocale(previous); });

    std::array<char, 256> buffer;
    va_list firstTry;
    // vsnprintf uses up the list it is given, and a long text needs the arguments a second time.
    va_copy(firstTry, arguments);
    // A negative return, which reports a formatting error, becomes length 0 and so an empty text.
    const auto length = static_cast<size_t>(std::max(0, vsnprintf(buffer.data(), buffer.size(), format, firstTry)));
    va_end(firstTry);
    // The length leaves out the final NUL, so 255 characters still fit and 256 take the second
    // pass.
    if (length < buffer.size()) return {buffer.data(), length};

    std::string text(length, '\0');
    vsnprintf(text.data(), length + 1, format, arguments);
    return text;
}

uint32_t cppXorHashString(cppText text)
{
    // 64-bit FNV-1a, then a multiply-and-shift finish that spreads the last characters over all bits.
    uint64_t hash = 0xcbf29ce484222325;
    for (const char c : text) hash = (hash ^ static_cast<uint8_t>(c)) * 0x100000001b3;
    hash = (hash ^ (hash >> 32)) * 0x9e3779b97f4a7c15;
    // Multiplication carries upwards only, so the high half is the better mixed one.
    return static_cast<uint32_t>(hash >> 32);
}

unsigned cppNextHashSize(unsigned n)
{
    static constexpr unsigned kPrimes[] = {
        7,        17,       37,       79,       163,       331,       673,       1361,       2729,      5471,
        10949,    21911,    43853,    87719,    175447,    350899,    701819,    1403641,    2807303,   5614657,
        11229331, 22458671, 44917381, 89834777, 179669557, 359339171, 718678369, 1437356741, 2874713497};
    // The first prime not below n: 79 gives 79, 80 gives 163. Beyond the last entry n itself is
    // returned.
    const unsigned* found = std::lower_bound(std::begin(kPrimes), std::end(kPrimes), n);
    return found == std::end(kPrimes) ? n : *found;
}
