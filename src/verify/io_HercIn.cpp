/*
 * Reads an error listing line by line and draws the boxes in its tables as marker polygons.
 * parse() hands each line to parseLine(), which notes that the format was recognised, stores a
 * comment, or enters parseErrorFlag() at a table heading. That method reads on from the same
 * input, so the rows of a table don't come back to parseLine(). The comment is kept as state, so
 * it has to be set before the table whose markers it explains.
 */
#include "verify/io_HercIn.h"

#include "platform/host/messages.h"
#include "platform/utility/cppNumber.h"

#include <cmath>

namespace {

std::string_view withoutIndent(std::string_view line)
{
    // On a line of blanks alone the search gives npos, which min() cuts to the size; the result is
    // then empty, where substr(npos) would throw.
    return line.substr(std::min(line.find_first_not_of(' '), line.size()));
}

constexpr const char* kCornerFields[] = {"lower left x", "lower left y", "upper right x", "upper right y"};

} // namespace

void io_HercIn::parse()
{
    while (readLine()) parseLine();
    m_messages.close();
    if (!m_sawListing) {
        db::error("%s holds no Hercules error listing: no line names a library or a structure, or heads a table\n",
                  fileName().c_str());
    }
}

void io_HercIn::parseLine()
{
    const std::string_view text = withoutIndent(m_line);
    for (const char* heading : {"Library name", "Structure name", "#####--- ERR_"}) {
        if (cppStartsWithNoCase(text, heading)) {
            m_sawListing = true;
            return;
        }
    }
    if (cppStartsWithNoCase(text, "Structure     ")) {
        m_sawListing = true;
        // The rule under the heading of the table.
        readLine();
        parseErrorFlag();
    } else if (cppToLower(text).find("comment") != std::string::npos) {
        parseComment();
    }
}

void io_HercIn::parseComment()
{
    // The prefix is dropped wherever it stands and so is each double quote: a tab and COMMENT =
    // "M1 width" leave M1 width.
    constexpr std::string_view kPrefix = "\tCOMMENT = ";
    std::string comment;
    for (std::string_view rest = m_line; !rest.empty();) {
        const bool atPrefix = rest.starts_with(kPrefix);
        if (!atPrefix && rest.front() != '"') comment += rest.front();
        rest.remove_prefix(atPrefix ? kPrefix.size() : 1);
    }
    setMarkerText(comment);
}

void io_HercIn::parseErrorFlag()
{
    // A blank line or the end of the input ends the table. Damage is tested first, so a damaged
    // line that looks blank doesn't end it.
    while (readLine() && (m_damaged || !withoutIndent(m_line).empty())) {
        // Reported as it was read.
        if (m_damaged) continue;
        const Record record = addRecord();
        if (record == Record::TooFewWords)
            m_messages.error("Expecting a cell name and 4 coordinates on line %ld: %s\n", m_linesRead, m_line.c_str());
        if (record == Record::OutOfRange)
            m_messages.error("Coordinate out of range on line %ld: %s\n", m_linesRead, m_line.c_str());
    }
}

// "cell (x1, y1) (x2, y2)", in user units.
io_HercIn::Record io_HercIn::addRecord()
{
    const std::vector<std::string_view> words = cppSplit(m_line);
    if (words.size() < 5) return Record::TooFewWords;
    std::array<int, 4> values{};
    for (size_t i = 0; i < values.size(); ++i) {
        std::string number(words[i + 1]);
        std::erase_if(number, [](char c) { return c == '(' || c == ')' || c == ','; });
        const cppNumberRead<double> read = cppReadNumber<double>(number);
        if (!read) {
            m_messages.error("%s%s; the record is skipped\n", where().c_str(),
                             cppNumberFaultText<double>(kCornerFields[i], number, read.fault).c_str());
            return Record::Unreadable;
        }
        // Rounding matters because 0.29 * 100 comes out just under 29 and a plain cast would give
        // 28. The range is checked before the cast, which is undefined for a double that no int
        // can hold.
        const double value = std::round(read.value * m_cv->lib()->dbuPerUU);
        if (!cppFitsInt(value)) return Record::OutOfRange;
        values[i] = static_cast<int>(value);
    }
    const auto [x1, y1, x2, y2] = values;
    // The corners go round the box, so it stays a rectangle even if the two given points are
    // swapped.
    const cdb::Point corners[] = {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}};
    explain(m_cv->dbCreatePolygon(corners, cdb::kMarkerLayer));
    return Record::Read;
}
