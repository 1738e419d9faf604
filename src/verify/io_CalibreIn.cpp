#include "verify/io_CalibreIn.h"

#include "platform/host/messages.h"
#include "platform/utility/cppNumber.h"

#include <cmath>

namespace {

bool isDigits(std::string_view word)
{
    return !word.empty() && std::all_of(word.begin(), word.end(), cppIsDigit);
}

} // namespace

io_CalibreIn::io_CalibreIn(cppText fileName, cppText libName, cppText cellName, cppText viewName)
    : DrcResultsReader(fileName, libName, cellName, viewName), m_fileUnit(m_cv->dbuPerUU())
{}

void io_CalibreIn::parse()
{
    if (!parseHeader()) return;
    nextLine();
    while (!m_atEnd) parseError();
}

bool io_CalibreIn::nextLine()
{
    readLine();
    cppSplit(m_line, m_words);
    if (m_line.empty() || cppIsSpace(m_line.front())) m_words.emplace(m_words.begin());
    if (!m_line.empty() && cppIsSpace(m_line.back())) m_words.emplace_back();
    return !m_atEnd;
}

int io_CalibreIn::number(size_t word) const
{
    return cppParseInt(m_words[word]).value_or(0);
}

bool io_CalibreIn::isCountLine() const
{
    return m_words.size() >= 3 && isDigits(m_words[0]) && isDigits(m_words[1]) && isDigits(m_words[2].substr(0, 1));
}

bool io_CalibreIn::isResultLine() const
{
    return m_words.size() == 3 && (cppEqualsNoCase(m_words[0], "p") || cppEqualsNoCase(m_words[0], "e")) &&
           isDigits(m_words[1]) && isDigits(m_words[2]);
}

bool io_CalibreIn::parseHeader()
{
    nextLine();
    const std::string name(m_words[0]);
    if (name.empty()) {
        db::error("Calibre cell name not found! Aborting.\n");
        return false;
    }
    const bool nameDiffers = name != m_cv->cellName();
    if (nameDiffers)
        db::warn("Calibre cell name %s does not match current cell %s\n", name.c_str(), m_cv->cellName().c_str());
    if (m_words.size() < 2 || number(1) == m_cv->dbuPerUU()) return true;

    db::warn("Calibre dbu %d does not match current cell %d\n", number(1), m_cv->dbuPerUU());
    if (number(1) > 0) m_fileUnit = number(1);
    if (nameDiffers) db::warn("This does not appear to be a Calibre error file... aborting.\n");
    return !nameDiffers;
}

// One rule check, from the line of its name.
void io_CalibreIn::parseError()
{
    std::string text = m_line + '\n';
    nextLine();
    if (isCountLine()) parseRuleDescription(text);
    setMarkerText(text);
    for (; isResultLine(); nextLine()) {
        if (m_words[0] == "e")
            parseEdges(number(2));
        else
            parsePolygon(number(2));
    }
}

void io_CalibreIn::parseRuleDescription(std::string& text)
{
    const int count = number(2);
    if (count < 1) text.pop_back();
    for (int i = 0; i < count && nextLine(); ++i) {
        if (!m_line.starts_with("Rule File")) text += m_line + '\n';
    }
    nextLine();
}

void io_CalibreIn::parsePolygon(int count)
{
    std::vector<cdb::Point> ring;
    bool inRange = true;
    for (int i = 0; i < count && !m_atEnd; ++i) {
        nextLine();
        if (i == 0) parseCellName();
        if (const std::optional<cdb::Point> vertex = pointAt(0)) {
            ring.push_back(*vertex);
        } else {
            m_messages.error("Expecting 2 coordinates for line %s\n", m_line.c_str());
            inRange = inRange && m_words.size() < 2;
        }
    }
    if (inRange) explain(m_cv->dbCreatePolygon(ring, cdb::kMarkerLayer));
}

void io_CalibreIn::parseEdges(int count)
{
    for (int i = 0; i < count && !m_atEnd; ++i) {
        nextLine();
        parseCellName();
        const std::optional<cdb::Point> from = pointAt(0);
        const std::optional<cdb::Point> to = pointAt(2);
        if (from && to)
            explain(m_cv->dbCreatePath(std::array{*from, *to}, cdb::kMarkerLayer, 0));
        else
            m_messages.error("Expecting 4 coordinates for line %s\n", m_line.c_str());
    }
}

// "CN cell space a b c d tx ty" places all later points, until the next such line.
void io_CalibreIn::parseCellName()
{
    if (!cppStartsWithNoCase(m_line, "CN ")) return;
    m_transform = {};
    if (m_words.size() >= 9) {
        m_transform.a = number(3);
        m_transform.b = number(4);
        m_transform.c = number(5);
        m_transform.d = number(6);
        m_transform.tx = scaled(number(7));
        m_transform.ty = scaled(number(8));
        m_transform.identity = false;
    }
    nextLine();
}

double io_CalibreIn::scaled(int coordinate) const
{
    if (m_fileUnit < 1 || m_fileUnit == m_cv->dbuPerUU()) return coordinate;
    return std::round(static_cast<double>(coordinate) * m_cv->dbuPerUU() / m_fileUnit);
}

// Nothing when the words are missing or the point is out of range.
std::optional<cdb::Point> io_CalibreIn::pointAt(size_t word) const
{
    if (m_words.size() < word + 2) return std::nullopt;
    const double x = scaled(number(word));
    const double y = scaled(number(word + 1));
    if (!cppFitsInt(x) || !cppFitsInt(y)) return std::nullopt;
    return m_transform.checked({static_cast<int>(x), static_cast<int>(y)});
}
