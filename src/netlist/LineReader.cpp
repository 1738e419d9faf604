#include "netlist/LineReader.h"

#include <algorithm>

namespace netlist {

Tokens LineReader::readLine()
{
    do {
        readPhysicalLine(m_text);
        ++m_lineNo;
        const bool mayBeContinued = !m_text.empty() || m_emptyLine == EmptyLine::MayBeContinued;
        while (mayBeContinued && m_file.peek() == '+') {
            readPhysicalLine(m_continuation);
            ++m_lineNo;
            m_continuation.front() = ' ';
            m_text += m_continuation;
        }
        cppSplit(m_text, m_tokens);
    } while (m_tokens.empty() && !atEnd());
    return m_tokens;
}

void LineReader::readPhysicalLine(std::string& line)
{
    m_file.readLine(line, false);
    m_endsLine = line.ends_with('\n');
    if (m_endsLine) line.resize(line.size() - (line.ends_with("\r\n") ? 2 : 1));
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
