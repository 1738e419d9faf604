#include "verify/io_HercIn.h"

#include "platform/host/messages.h"
#include "platform/utility/cppNumber.h"

#include <cmath>

namespace {

std::string_view withoutIndent(std::string_view line)
{
    return line.substr(std::min(line.find_first_not_of(' '), line.size()));
}

// Whether a word that a double can't hold has the form of a decimal number that is too large for one, rather than
// too small (which counts as 0) or a word.
bool isTooLarge(std::string_view word)
{
    const auto takeDigits = [&word] {
        const std::string_view digits = word.substr(0, std::min(word.find_first_not_of("0123456789"), word.size()));
        word.remove_prefix(digits.size());
        return digits;
    };
    if (word.starts_with('+') || word.starts_with('-')) word.remove_prefix(1);
    const std::string_view whole = takeDigits();
    if (word.starts_with('.')) word.remove_prefix(1);
    const std::string_view fraction = takeDigits();
    if (whole.empty() && fraction.empty()) return false;
    if (word.empty()) return whole.find_first_not_of('0') != std::string_view::npos;
    if (!word.starts_with('e') && !word.starts_with('E')) return false;
    word.remove_prefix(1);
    const bool isSmall = word.starts_with('-');
    if (isSmall || word.starts_with('+')) word.remove_prefix(1);
    return !takeDigits().empty() && word.empty() && !isSmall;
}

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
    while (readLine() && !withoutIndent(m_line).empty()) {
        const Record record = addRecord();
        if (record == Record::TooFewWords)
            m_messages.error("Expecting a cell name and 4 coordinates on line %ld: %s\n", m_linesRead, m_line.c_str());
        if (record == Record::OutOfRange)
            m_messages.error("Coordinate out of range on line %ld: %s\n", m_linesRead, m_line.c_str());
    }
}

// "cell (x1, y1) (x2, y2)", in user units. A word that is no number counts as 0.
io_HercIn::Record io_HercIn::addRecord()
{
    const std::vector<std::string_view> words = cppSplit(m_line);
    if (words.size() < 5) return Record::TooFewWords;
    std::array<int, 4> values{};
    for (size_t i = 0; i < values.size(); ++i) {
        std::string number(words[i + 1]);
        std::erase_if(number, [](char c) { return c == '(' || c == ')' || c == ','; });
        const std::optional<double> read = cppParseDouble(number);
        if (!read && isTooLarge(number)) return Record::OutOfRange;
        const double value = std::round(read.value_or(0) * m_cv->lib()->dbuPerUU);
        if (!cppFitsInt(value)) return Record::OutOfRange;
        values[i] = static_cast<int>(value);
    }
    const auto [x1, y1, x2, y2] = values;
    const cdb::Point corners[] = {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}};
    explain(m_cv->dbCreatePolygon(corners, cdb::kMarkerLayer));
    return Record::Read;
}
