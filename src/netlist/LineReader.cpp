#include "netlist/LineReader.h"

#include <algorithm>

namespace netlist {

LineReader::LineReader(cppText fileName, EmptyLine emptyLine, Damage damage)
    : m_file(fileName), m_emptyLine(emptyLine), m_damage(damage)
{
    m_file.skipByteOrderMark();
}

Tokens LineReader::readLine()
{
    do {
        readPhysicalLine(m_text);
        const bool mayBeContinued = !m_text.empty() || m_emptyLine == EmptyLine::MayBeContinued;
        while (mayBeContinued && m_file.peek() == '+') {
            readPhysicalLine(m_continuation);
            m_continuation.front() = ' ';
            m_text += m_continuation;
        }
        if (m_damageAt) {
            if (m_damage == Damage::Reported) {
                m_damaged.error("%s line %d: %s; the line is skipped\n", m_file.fileName().c_str(),
                                cppClampToInt(m_damageAt->second), m_damageAt->first.c_str());
            }
            m_damageAt.reset();
            m_tokens.clear();
            continue;
        }
        cppSplit(m_text, m_tokens);
    } while (m_tokens.empty() && !atEnd());
    return m_tokens;
}

void LineReader::readPhysicalLine(std::string& line)
{
    m_file.readLine(line, false);
    ++m_lineNo;
    m_endsLine = line.ends_with('\n');
    if (m_endsLine) line.resize(line.size() - (line.ends_with("\r\n") ? 2 : 1));
    if (const size_t at = cppFindDamage(line); at != std::string::npos && !m_damageAt)
        m_damageAt.emplace(cppDamageText(line, at), m_lineNo);
}

Tokens beforeFields(Tokens tokens)
{
    return {tokens.begin(), std::find_if(tokens.begin(), tokens.end(), hasEqualsSign)};
}

std::optional<Pair> splitPair(std::string_view text, char separator)
{
    const size_t first = text.find(separator);
    if (first == std::string_view::npos) return std::nullopt;
    const std::string_view rest = text.substr(first + 1);
    const size_t second = rest.find(separator);
    return Pair{text.substr(0, first), rest.substr(0, second), second != std::string_view::npos};
}

} // namespace netlist
