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

bool startsWithX(std::string_view text)
{
    return cppStartsWithNoCase(text, "X");
}

int digitCount(char c)
{
    return cppIsDigit(c) ? c - '0' : 0;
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

    while (!file->atEnd()) {
        readBlock(*file);
        parseLine();
    }
    return 1;
}

void io_GerberIn::readBlock(cppStreamReader& file)
{
    m_block.clear();
    m_isExtended = false;
    for (int c = file.get(); c != '*' && c != cppStreamReader::kEnd; c = file.get()) {
        if (c == '%')
            m_isExtended = true;
        else if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
            m_block += static_cast<char>(c);
    }
    while (m_isExtended && !file.atEnd() && file.get() != '%') {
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
    m_integerDigits = digitCount(block[5]);
    m_decimalDigits = digitCount(block[6]);
    if (digitCount(block[8]) != m_integerDigits || digitCount(block[9]) != m_decimalDigits)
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
        block.remove_prefix(code.size());
        if (code != "G01" && !startsWithX(block)) return;
    }
}

bool io_GerberIn::takeCoordinatePair(std::string_view& rest) const
{
    const std::optional<double> x = numToFloat(takeAxisWord(rest));
    if (!rest.starts_with('Y')) {
        m_messages.error("Expecting 'Y', got %c\n", rest.empty() ? '*' : rest.front());
        return false;
    }
    const std::optional<double> y = numToFloat(takeAxisWord(rest));
    if (!x || !y || !cppFitsInt(std::round(std::max(*x, *y)))) {
        m_messages.error("Coordinate out of range in %.80s\n", m_block.c_str());
        return false;
    }
    m_messages.info("Got coord %d %d\n", dbRound(*x), dbRound(*y));
    return true;
}

// The scaled value, or nothing when no double holds it. The scale goes into the decimal exponent, where it can't push
// an exact half to the wrong side.
std::optional<double> io_GerberIn::numToFloat(std::string_view digits) const
{
    const int64_t exponent =
        m_zeroOmission == ZeroOmission::Trailing ? m_integerDigits - std::ssize(digits) : -m_decimalDigits;
    return cppParseDouble('0' + std::string(digits) + 'e' + std::to_string(exponent + kScaleDigits));
}
