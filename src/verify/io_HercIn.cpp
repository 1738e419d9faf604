#include "verify/io_HercIn.h"

#include "platform/host/messages.h"
#include "platform/utility/cppNumber.h"

#include <cmath>

namespace {

std::string_view withoutIndent(std::string_view line)
{
    return line.substr(std::min(line.find_first_not_of(' '), line.size()));
}

} // namespace

void io_HercIn::parse()
{
    while (readLine()) parseLine();
}

void io_HercIn::parseLine()
{
    const std::string_view text = withoutIndent(m_line);
    for (const char* heading : {"Library name", "Structure name", "#####--- ERR_"}) {
        if (cppStartsWithNoCase(text, heading)) return;
    }
    if (cppStartsWithNoCase(text, "Structure     ")) {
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
        if (!addRecord())
            m_messages.error("Expecting a cell name and 4 coordinates on line %ld: %s\n", m_linesRead, m_line.c_str());
    }
}

// "cell (x1, y1) (x2, y2)", in user units.
bool io_HercIn::addRecord()
{
    const std::vector<std::string_view> words = cppSplit(m_line);
    if (words.size() < 5) return false;
    std::array<int, 4> values{};
    for (size_t i = 0; i < values.size(); ++i) {
        std::string number(words[i + 1]);
        std::erase_if(number, [](char c) { return c == '(' || c == ')' || c == ','; });
        const double value = std::round(cppParseDouble(number).value_or(0) * m_cv->lib()->dbuPerUU);
        if (!cppFitsInt(value)) return false;
        values[i] = static_cast<int>(value);
    }
    const auto [x1, y1, x2, y2] = values;
    const cdb::Point corners[] = {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}};
    explain(m_cv->dbCreatePolygon(corners, cdb::kMarkerLayer));
    return true;
}
