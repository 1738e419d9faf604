/*
 * Reads a Calibre results file and turns its polygons and edges into marker shapes in the
 * cellView. parseHeader checks the cell name and unit, then parseError takes one rule check at a
 * time: its name, its description and its results. The parsers share a position, the current line
 * in m_line with its words in m_words, and nextLine moves it on, so each has to leave it where its
 * caller expects. The transform of the last CN line is shared state too and applies to the points
 * that follow.
 */
#include "verify/io_CalibreIn.h"

#include "platform/host/messages.h"
#include "platform/utility/cppNumber.h"

#include <cmath>

namespace {

bool isDigits(std::string_view word)
{
    return !word.empty() && std::all_of(word.begin(), word.end(), cppIsDigit);
}

// Also one beyond 32 bits.
bool isInteger(std::string_view word)
{
    const cppNumberFault fault = cppReadNumber<int>(word).fault;
    // A number too large still counts as an integer, so that integerAt gets to report it instead
    // of it passing for a word.
    return fault == cppNumberFault::None || fault == cppNumberFault::OutOfRange;
}

// In the order of the words on a CN line, from the fourth on; parseCellName indexes this and its
// values alike.
constexpr const char* kTransformFields[] = {"transform's a", "transform's b",        "transform's c",
                                            "transform's d", "transform's x offset", "transform's y offset"};

} // namespace

io_CalibreIn::io_CalibreIn(cppText fileName, cppText libName, cppText cellName, cppText viewName)
    : DrcResultsReader(fileName, libName, cellName, viewName), m_fileUnit(m_cv->dbuPerUU())
{}

void io_CalibreIn::parse()
{
    if (!parseHeader()) return;
    // Leaves the header for the first rule's name. parseError reads at least one line on each
    // call, so the loop reaches the end of the file.
    nextLine();
    while (!m_atEnd) parseError();
    m_messages.close();
    if (!m_sawFormat) {
        db::error("%s holds no Calibre results: no line gives the counts of a rule check or a result\n",
                  fileName().c_str());
    }
}

bool io_CalibreIn::nextLine()
{
    readLine();
    cppSplit(m_line, m_words);
    // An empty word stands for the space at either end. An indented line is thus not taken for a
    // count or result line, and m_words[0] exists even for an empty line.
    if (m_line.empty() || cppIsSpace(m_line.front())) m_words.emplace(m_words.begin());
    if (!m_line.empty() && cppIsSpace(m_line.back())) m_words.emplace_back();
    return !m_atEnd;
}

std::optional<int> io_CalibreIn::integerAt(size_t word, const char* field)
{
    const std::string_view text = m_words[word];
    const cppNumberRead<int> number = cppReadNumber<int>(text);
    if (number) return number.value;
    m_messages.error("%s%s\n", where().c_str(), cppNumberFaultText<int>(field, text, number.fault).c_str());
    return std::nullopt;
}

int io_CalibreIn::countAt(size_t word)
{
    // A count that can't be read is reported and taken as 0, so no lines are consumed for it.
    return integerAt(word, "count").value_or(0);
}

void io_CalibreIn::reportOutOfRange()
{
    m_messages.error("Coordinate out of range on line %ld: %s\n", m_linesRead, m_line.c_str());
}

bool io_CalibreIn::isCountLine() const
{
    // The third word only has to begin with a digit; if the rest of it is no number, countAt
    // reports that.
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
    m_sawFormat = !nameDiffers || (m_words.size() >= 2 && isInteger(m_words[1]));
    if (nameDiffers)
        db::warn("Calibre cell name %s does not match current cell %s\n", name.c_str(), m_cv->cellName().c_str());
    if (m_words.size() < 2) return true;
    // After another cell's name, a word is no unit, and needs no message of its own.
    const std::optional<int> unit = !nameDiffers || isInteger(m_words[1]) ? integerAt(1, "unit") : 0;
    // A unit that can't be read does not stop the import: m_fileUnit keeps the cellView's own, and
    // nothing is scaled.
    if (!unit || *unit == m_cv->dbuPerUU()) return true;

    db::warn("Calibre dbu %d does not match current cell %d\n", *unit, m_cv->dbuPerUU());
    if (*unit > 0) m_fileUnit = *unit;
    // A different unit alone only leads to scaling. Together with a different cell name it is
    // taken as a sign that the file is of another kind.
    if (!nameDiffers) return true;
    db::warn("This does not appear to be a Calibre error file... aborting.\n");
    db::error("Nothing was read from %s\n", fileName().c_str());
    return false;
}

// One rule check, from the line of its name.
void io_CalibreIn::parseError()
{
    // Keeps the rule's name before nextLine replaces m_line.
    std::string text = m_line + '\n';
    nextLine();
    if (isCountLine()) parseRuleDescription(text);
    setMarkerText(text);
    // parseEdges and parsePolygon stop on the last line they used, so the loop's own step moves on
    // to the next result.
    for (; isResultLine(); nextLine()) {
        m_sawFormat = true;
        if (m_words[0] == "e")
            parseEdges(countAt(2));
        else
            parsePolygon(countAt(2));
    }
}

void io_CalibreIn::parseRuleDescription(std::string& text)
{
    m_sawFormat = true;
    const int count = countAt(2);
    // Without a description the name stands alone, and its line break is dropped.
    if (count < 1) text.pop_back();
    for (int i = 0; i < count && nextLine(); ++i) {
        // Such a line is left out of the text but still uses up one of the counted lines.
        if (!m_line.starts_with("Rule File")) text += m_line + '\n';
    }
    nextLine();
}

void io_CalibreIn::parsePolygon(int count)
{
    std::vector<cdb::Point> ring;
    bool isWhole = true;
    for (int i = 0; i < count && !m_atEnd; ++i) {
        nextLine();
        if (i == 0) parseCellName();
        cdb::Point vertex;
        const Fault fault = pointAt(0, vertex);
        if (fault == Fault::None) ring.push_back(vertex);
        if (fault == Fault::Missing) m_messages.error("Expecting 2 coordinates for line %s\n", m_line.c_str());
        if (fault == Fault::OutOfRange) reportOutOfRange();
        // A vertex line that holds no point, such as a property line, is passed over.
        isWhole = isWhole && (fault == Fault::None || fault == Fault::Missing);
    }
    // One vertex that is unreadable, unplaced or out of range drops the whole polygon, since
    // without it the outline would be wrong. The loop has still read the remaining vertices, which
    // keeps the reader in step.
    if (isWhole) explain(m_cv->dbCreatePolygon(ring, cdb::kMarkerLayer));
}

void io_CalibreIn::parseEdges(int count)
{
    for (int i = 0; i < count && !m_atEnd; ++i) {
        nextLine();
        parseCellName();
        std::array<cdb::Point, 2> ends;
        // Takes the higher of the two faults, which relies on None being the lowest value of the
        // enum. A bad edge is dropped alone, and the others of the result are kept.
        const Fault fault = std::max(pointAt(0, ends[0]), pointAt(2, ends[1]));
        if (fault == Fault::None) explain(m_cv->dbCreatePath(ends, cdb::kMarkerLayer, 0));
        if (fault == Fault::Missing) m_messages.error("Expecting 4 coordinates for line %s\n", m_line.c_str());
        if (fault == Fault::OutOfRange) reportOutOfRange();
    }
}

// "CN cell space a b c d tx ty" places all later points, until the next such line.
void io_CalibreIn::parseCellName()
{
    if (!cppStartsWithNoCase(m_line, "CN ")) return;
    // A CN line with fewer than 9 words ends here with the default transform, so an earlier
    // placement does not carry over.
    m_transform = {};
    m_transformUnknown = false;
    if (m_words.size() >= 9) {
        std::array<int, std::size(kTransformFields)> values{};
        for (size_t i = 0; i < values.size() && !m_transformUnknown; ++i) {
            const std::optional<int> value = integerAt(i + 3, kTransformFields[i]);
            // From here until the next CN line, pointAt answers Unplaced, which its callers pass
            // over in silence because the message below has covered it.
            m_transformUnknown = !value;
            values[i] = value.value_or(0);
        }
        if (m_transformUnknown) m_messages.error("%sthe results that this line places are skipped\n", where().c_str());
        m_transform.a = values[0];
        m_transform.b = values[1];
        m_transform.c = values[2];
        m_transform.d = values[3];
        // Only the offsets are lengths in the file's unit; the four factors before them are used
        // as read.
        m_transform.tx = scaled(values[4]);
        m_transform.ty = scaled(values[5]);
        m_transform.identity = false;
    }
    // Moves on to the coordinates, which the caller reads from the current line.
    nextLine();
}

double io_CalibreIn::scaled(int coordinate) const
{
    if (m_fileUnit < 1 || m_fileUnit == m_cv->dbuPerUU()) return coordinate;
    // With 2000 units in the file and 1000 in the cellView, 5 becomes 2.5 and rounds to 3. The
    // result stays a double so that pointAt can test its range before converting it.
    return std::round(static_cast<double>(coordinate) * m_cv->dbuPerUU() / m_fileUnit);
}

io_CalibreIn::Fault io_CalibreIn::pointAt(size_t word, cdb::Point& point)
{
    // Reported as it was read.
    if (m_damaged) return Fault::Unreadable;
    // integerAt does not check its index, so the number of words has to be tested first.
    if (m_words.size() < word + 2) return Fault::Missing;
    const std::optional<int> x = integerAt(word, "x coordinate");
    // After a bad x the y is not read, which leaves one message for the point.
    const std::optional<int> y = x ? integerAt(word + 1, "y coordinate") : std::nullopt;
    if (!x || !y) return Fault::Unreadable;
    if (m_transformUnknown) return Fault::Unplaced;
    const double scaledX = scaled(*x);
    const double scaledY = scaled(*y);
    if (!cppFitsInt(scaledX) || !cppFitsInt(scaledY)) return Fault::OutOfRange;
    // The point is scaled before it is placed, because the transform's offsets are already in the
    // cellView's units.
    const std::optional<cdb::Point> placed =
        m_transform.checked({static_cast<int>(scaledX), static_cast<int>(scaledY)});
    if (!placed) return Fault::OutOfRange;
    point = *placed;
    return Fault::None;
}
