/*
 * Reads records line by line. laffRead() takes the first word as the tag and leaves the others in
 * m_rest, which the accessors consume from the left through the take functions. The first fault is
 * kept in m_problem, and finish() turns it into one report and an empty result. As m_rest is a
 * view of m_line, a record's values must be taken before the next laffRead().
 */
#include "platform/laff/LaffReader.h"

#include "platform/utility/cppNumber.h"
#include "platform/utility/cppString.h"

#include <utility>

namespace {

constexpr std::pair<std::string_view, LaffTag> kKeywords[] = {
    {"rectangle", LaffTag::Rectangle}, {"polygon", LaffTag::Poly},      {"path", LaffTag::Clf},
    {"circle", LaffTag::Circle},       {"signal", LaffTag::SignalName}, {"text", LaffTag::TextName},
    {"attribute", LaffTag::AttrName},  {"instance", LaffTag::Instance}, {"cell", LaffTag::CellName},
    {"library", LaffTag::LibName},     {"port", LaffTag::PortName},     {"name", LaffTag::Name},
};

// Accepts a keyword in any case or a positive number, including one without an enumerator: "42"
// becomes the tag 42. Zero is refused, so no line can pass for LaffTag::End.
std::optional<LaffTag> tagOf(std::string_view word)
{
    for (const auto& [keyword, tag] : kKeywords) {
        if (cppEqualsNoCase(word, keyword)) return tag;
    }
    const cppNumberRead<int> number = cppReadNumber<int>(word, 1, INT_MAX);
    return number ? std::optional(static_cast<LaffTag>(number.value)) : std::nullopt;
}

} // namespace

LaffTag LaffReader::laffRead()
{
    while (m_file.readLine(m_line)) {
        // Counted before anything is reported, so that lineNumber() is right inside the problem
        // handler.
        ++m_lineNumber;
        // A fault left by the previous record would otherwise fail this one.
        m_problem.clear();
        // A NUL must not end a name, nor a number seem whole.
        if (const size_t damage = cppFindDamage(m_line); damage != std::string::npos) {
            m_onProblem(cppDamageText(m_line, damage));
            continue;
        }
        m_rest = cppTrim(m_line);
        if (m_rest.empty() || m_rest.starts_with('#')) continue;
        const std::string_view word = takeWord();
        if (const std::optional<LaffTag> tag = tagOf(word)) return *tag;
        m_onProblem(cppFormat("'%.*s' is no LAFF record", static_cast<int>(word.size()), word.data()));
    }
    return LaffTag::End;
}

// The values of a braced list are taken from left to right.

std::optional<LaffRectangle> LaffReader::laffReadRectangle()
{
    return finish(LaffRectangle{takeLayer(), takeInt("x"), takeInt("y"), takeInt("x"), takeInt("y")});
}

std::optional<LaffChain> LaffReader::laffReadPoly()
{
    return finish(LaffChain{takeLayer(), 0, takeCoordinates()});
}

std::optional<LaffChain> LaffReader::laffReadClf()
{
    return finish(LaffChain{takeLayer(), takeInt("width", 0), takeCoordinates()});
}

std::optional<LaffCircle> LaffReader::laffReadCircle()
{
    return finish(LaffCircle{takeLayer(), takeInt("radius", 0), takeInt("x"), takeInt("y")});
}

std::optional<LaffSignalName> LaffReader::laffReadSignalName()
{
    // The name has to come last, because takeName() takes all that is left of the line, inner
    // spaces included.
    return finish(
        LaffSignalName{takeLayer(), takeInt("height"), takeInt("spare value"), takeInt("x"), takeInt("y"), takeName()});
}

std::optional<LaffInstance> LaffReader::laffReadInstance()
{
    return finish(LaffInstance{takeInt("column count", 0), takeInt("row count", 0), takeInt("orientation code"),
                               takeInt("x"), takeInt("y"), takeInt("column spacing"), takeInt("row spacing"),
                               takeName()});
}

std::optional<LaffName> LaffReader::laffReadName()
{
    return finish(LaffName{takeInt("number"), takeName()});
}

std::string_view LaffReader::takeWord()
{
    // Without white space the search gives npos and the word is the whole rest; at the end of the
    // line it is empty, which takeInt() reports as missing.
    const std::string_view word = m_rest.substr(0, m_rest.find_first_of(kWhiteSpace));
    m_rest = cppTrim(m_rest.substr(word.size()));
    return word;
}

int LaffReader::takeInt(const char* field, int low, int high)
{
    const std::string_view word = takeWord();
    const cppNumberRead<int> value = cppReadNumber<int>(word, low, high);
    // After a first fault later ones are not recorded, as they may only follow from it. The value
    // returned then doesn't matter, since finish() drops the record.
    if (value || !m_problem.empty()) return value.value;
    m_problem =
        word.empty() ? cppFormat("the %s is missing", field) : cppNumberFaultText(field, word, value.fault, low, high);
    return value.value;
}

int LaffReader::takeLayer()
{
    return takeInt("layer", 0, kMaxLayer);
}

std::string LaffReader::takeName()
{
    if (m_rest.empty() && m_problem.empty()) m_problem = "a name is expected";
    // Emptying m_rest keeps finish() from finding too many values.
    return std::string(std::exchange(m_rest, {}));
}

std::vector<int> LaffReader::takeCoordinates()
{
    std::vector<int> coordinates;
    // Each takeInt() uses up a word even when it is faulty, so the loop ends. Past kMaxCoordinates
    // the remaining words stay in m_rest, and finish() rejects the record for them.
    while (!m_rest.empty() && coordinates.size() < kMaxCoordinates)
        coordinates.push_back(takeInt(coordinates.size() % 2 == 0 ? "x" : "y"));
    return coordinates;
}
