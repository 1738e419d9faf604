#include "drawing/io_GerberIn.h"

#include "drawing/drawingInput.h"
#include "platform/cdb/library.h"
#include "platform/cdb/openLibraries.h"
#include "platform/host/messages.h"
#include "platform/utility/cppException.h"
#include "platform/utility/cppNumber.h"

#include <cmath>

namespace {

// Coordinates are logged in thousandths of the file's unit.
constexpr int kScaleDigits = 3;
constexpr size_t kCodeLength = 3;

// Nothing after one of these is looked at.
constexpr std::string_view kClosingCodes[] = {"D01", "D02", "D03", "G02", "G36", "G37", "G54",
                                              "G55", "G70", "G71", "G74", "G75", "G90", "G91"};

// The codes that RS-274X defines beside those above; D codes of 10 and more select an aperture.
constexpr std::string_view kOpenCodes[] = {"G01", "G03", "G10", "G11", "G12", "M00", "M01", "M02"};

bool startsWithX(std::string_view text)
{
    return cppStartsWithNoCase(text, "X");
}

// A digit count of the format statement; it must be one.
int digitCount(std::string_view block, size_t at)
{
    const cppNumberRead<int> count = cppReadNumber<int>(block.substr(at, 1));
    if (!count) cppRaiseCheck("Bad FS format at line ", block);
    return count.value;
}

// Takes an axis letter with its digits, and returns the digits.
std::string_view takeAxisWord(std::string_view& text)
{
    const std::string_view word = text.substr(0, text.find_first_not_of("0123456789", 1));
    text.remove_prefix(word.size());
    return word.substr(1);
}

} // namespace

int io_GerberIn::read(const char* fileName, const char* libName, const char* cellName, const char* viewName)
{
    CPP_CHECK_NULL(libName);
    CPP_CHECK_NULL(cellName);
    CPP_CHECK_NULL(viewName);
    cdb::library* lib = db::getLibByName(libName);
    if (!lib) {
        db::error("Library %s does not exist!\n", libName);
        return 0;
    }
    const std::unique_ptr<cppStreamReader> file = openDrawing(fileName);
    if (!file) return 0;
    if (lib->dbFindCellViewByName(cellName, viewName) || !lib->dbOpenCellView(cellName, viewName, 'w')) {
        db::error("Can't create %s %s!\n", cellName, viewName);
        return 0;
    }

    m_fileName = fileName;
    file->skipByteOrderMark();
    while (!file->atEnd()) {
        readBlock(*file);
        if (m_damage) {
            m_messages.error("%s line %ld: %s, the block is skipped\n", fileName, m_damageLine, m_damage->c_str());
            continue;
        }
        parseLine();
    }
    return 1;
}

void io_GerberIn::readBlock(cppStreamReader& file)
{
    m_block.clear();
    m_damage.reset();
    m_isExtended = false;
    const auto take = [&] {
        const int c = file.get();
        ++m_column;
        if (c == '\n') {
            ++m_line;
            m_column = 0;
        } else if (c >= 0 && c < ' ' && cppIsDamage(static_cast<char>(c)) && !m_damage) {
            const size_t at = static_cast<size_t>(m_column - 1);
            m_damage = cppDamageText(std::string(at, ' ') + static_cast<char>(c), at);
            m_damageLine = m_line;
        }
        return c;
    };
    for (int c = take(); c != '*' && c != cppStreamReader::kEnd; c = take()) {
        if (m_block.empty() && !m_isExtended) m_blockLine = m_line;
        if (c == '%')
            m_isExtended = true;
        else if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
            m_block += static_cast<char>(c);
    }
    while (m_isExtended && !file.atEnd() && take() != '%') {
    }
}

void io_GerberIn::parseLine()
{
    if (m_isExtended)
        parseExtendedCmd(m_block);
    else
        parseDataBlock(m_block);
}

// Of the extended commands only the format statement, such as FSLAX34Y34, bears on what is logged; MO, AD and LPD
// pass like the rest.
void io_GerberIn::parseExtendedCmd(std::string_view block)
{
    if (!cppStartsWithNoCase(block, "FS")) return;
    if (block.size() < 10 || cppToUpper(block[4]) != 'X' || cppToUpper(block[7]) != 'Y')
        cppRaiseCheck("Bad FS format at line ", block);

    if (block[2] == 'L') m_zeroOmission = ZeroOmission::Leading;
    if (block[2] == 'T') m_zeroOmission = ZeroOmission::Trailing;
    m_integerDigits = digitCount(block, 5);
    m_decimalDigits = digitCount(block, 6);
    if (digitCount(block, 8) != m_integerDigits || digitCount(block, 9) != m_decimalDigits)
        cppRaiseCheck("Inconsistent X/Y units at line ", block);
}

void io_GerberIn::parseDataBlock(std::string_view block)
{
    while (!block.empty()) {
        if (startsWithX(block)) {
            if (!takeCoordinatePair(block) || block.size() == 1) return;
            continue;
        }
        const std::string_view code = block.substr(0, kCodeLength);
        if (code == "G04") return m_messages.info("%s\n", std::string(block).c_str());
        if (std::ranges::count(kClosingCodes, code) != 0) return;
        if (!isKnownCode(code)) {
            return m_messages.warn("%s line %ld: the code '%s' is unknown, the block is skipped\n", m_fileName,
                                   m_blockLine, std::string(code).c_str());
        }
        block.remove_prefix(code.size());
        if (code != "G01" && !startsWithX(block)) return;
    }
}

bool io_GerberIn::isKnownCode(std::string_view code) const
{
    // Y, I and J words without an X are passed over.
    if (code.starts_with('Y') || code.starts_with('I') || code.starts_with('J')) return true;
    if (std::ranges::count(kOpenCodes, code) != 0) return true;
    const cppNumberRead<int> aperture = cppReadNumber<int>(code.substr(code.starts_with('D') ? 1 : code.size()));
    return aperture && (aperture.value >= 10 || (aperture.value >= 1 && aperture.value <= 3));
}

bool io_GerberIn::takeCoordinatePair(std::string_view& rest) const
{
    const std::optional<double> x = numToFloat(takeAxisWord(rest));
    if (!rest.starts_with('Y')) {
        m_messages.error("Expecting 'Y', got %c\n", rest.empty() ? '*' : rest.front());
        return false;
    }
    const std::optional<double> y = numToFloat(takeAxisWord(rest));
    if (!x || !y) {
        m_messages.error("%s line %ld: a coordinate in %.80s is beyond 32 bits once scaled\n", m_fileName, m_blockLine,
                         m_block.c_str());
        return false;
    }
    m_messages.info("Got coord %d %d\n", dbRound(*x), dbRound(*y));
    return true;
}

// The scaled value, or nothing when it is past 32 bits. The scale goes into the decimal exponent, where it can't push
// an exact half to the wrong side.
std::optional<double> io_GerberIn::numToFloat(std::string_view digits) const
{
    const int64_t exponent =
        m_zeroOmission == ZeroOmission::Trailing ? m_integerDigits - std::ssize(digits) : -m_decimalDigits;
    const cppNumberRead<double> value = cppReadNumber<double>(
        '0' + std::string(digits) + 'e' + std::to_string(exponent + kScaleDigits), 0, std::numeric_limits<int>::max());
    return value ? std::optional(value.value) : std::nullopt;
}
