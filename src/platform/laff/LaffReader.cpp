#include "platform/laff/LaffReader.h"

#include "platform/utility/cppNumber.h"

#include <climits>
#include <utility>

namespace {

constexpr std::pair<std::string_view, LaffTag> kKeywords[] = {
    {"rectangle", LaffTag::Rectangle}, {"polygon", LaffTag::Poly},      {"path", LaffTag::Clf},
    {"circle", LaffTag::Circle},       {"signal", LaffTag::SignalName}, {"text", LaffTag::TextName},
    {"attribute", LaffTag::AttrName},  {"instance", LaffTag::Instance}, {"cell", LaffTag::CellName},
    {"library", LaffTag::LibName},     {"port", LaffTag::PortName},     {"name", LaffTag::Name},
};

std::optional<LaffTag> tagOf(std::string_view word)
{
    for (const auto& [keyword, tag] : kKeywords) {
        if (cppEqualsNoCase(word, keyword)) return tag;
    }
    const int number = cppParseInt(word).value_or(0);
    return number > 0 ? std::optional(static_cast<LaffTag>(number)) : std::nullopt;
}

} // namespace

LaffTag LaffReader::laffRead()
{
    while (m_file.readLine(m_line)) {
        ++m_lineNumber;
        m_problem = nullptr;
        m_rest = cppTrim(m_line);
        if (m_rest.empty() || m_rest.starts_with('#')) continue;
        if (const std::optional<LaffTag> tag = tagOf(takeWord())) return *tag;
        m_onProblem("not a LAFF record");
    }
    return LaffTag::End;
}

// The values of a braced list are taken from left to right.

std::optional<LaffRectangle> LaffReader::laffReadRectangle()
{
    return finish(LaffRectangle{takeLayer(), takeInt(), takeInt(), takeInt(), takeInt()});
}

std::optional<LaffChain> LaffReader::laffReadPoly()
{
    return finish(LaffChain{takeLayer(), 0, takeCoordinates()});
}

std::optional<LaffChain> LaffReader::laffReadClf()
{
    return finish(LaffChain{takeLayer(), takeInt(0, INT_MAX, "a width can't be negative"), takeCoordinates()});
}

std::optional<LaffCircle> LaffReader::laffReadCircle()
{
    return finish(LaffCircle{takeLayer(), takeInt(0, INT_MAX, "a radius can't be negative"), takeInt(), takeInt()});
}

std::optional<LaffSignalName> LaffReader::laffReadSignalName()
{
    return finish(LaffSignalName{takeLayer(), takeInt(), takeInt(), takeInt(), takeInt(), takeName()});
}

std::optional<LaffInstance> LaffReader::laffReadInstance()
{
    const auto count = [this] { return takeInt(0, INT_MAX, "a count can't be negative"); };
    return finish(LaffInstance{count(), count(), takeInt(1, 8, "an orientation code is 1 to 8"), takeInt(), takeInt(),
                               takeInt(), takeInt(), takeName()});
}

std::optional<LaffName> LaffReader::laffReadName()
{
    return finish(LaffName{takeInt(), takeName()});
}

std::string_view LaffReader::takeWord()
{
    const std::string_view word = m_rest.substr(0, m_rest.find_first_of(kWhiteSpace));
    m_rest = cppTrim(m_rest.substr(word.size()));
    return word;
}

int LaffReader::takeInt()
{
    const std::optional<int> value = cppParseInt(takeWord());
    if (!value && !m_problem) m_problem = "a 32-bit integer is expected";
    return value.value_or(0);
}

int LaffReader::takeInt(int low, int high, const char* outOfRange)
{
    const int value = takeInt();
    if ((value < low || value > high) && !m_problem) m_problem = outOfRange;
    return value;
}

int LaffReader::takeLayer()
{
    return takeInt(0, kMaxLayer, "a layer number is 0 to 65535");
}

std::string LaffReader::takeName()
{
    if (m_rest.empty() && !m_problem) m_problem = "a name is expected";
    return std::string(std::exchange(m_rest, {}));
}

std::vector<int> LaffReader::takeCoordinates()
{
    std::vector<int> coordinates;
    while (!m_rest.empty() && coordinates.size() < kMaxCoordinates) coordinates.push_back(takeInt());
    return coordinates;
}
