/*
 * Joins physical lines into one logical line in m_text and cuts it into tokens that are views into
 * that text. Each read overwrites the text, so a caller must copy any token it wants to keep.
 * Blank and damaged lines both leave the token list empty, which is what makes readLine go on to
 * the next line.
 */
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
        m_lineStarts.clear();
        const bool mayBeContinued = !m_text.empty() || m_emptyLine == EmptyLine::MayBeContinued;
        while (mayBeContinued && m_file.peek() == '+') {
            readPhysicalLine(m_continuation);
            // The blank keeps words apart: "M1 a" followed by "+b" becomes "M1 a b", not "M1 ab".
            m_continuation.front() = ' ';
            m_lineStarts.push_back(m_text.size());
            m_text += m_continuation;
        }
        const size_t damage = split();
        if (damage != std::string::npos) reportDamage(damage);
    } while (m_tokens.empty() && !atEnd());
    return m_tokens;
}

void LineReader::readPhysicalLine(std::string& line)
{
    m_file.readLine(line, false);
    ++m_lineNo;
    m_endsLine = line.ends_with('\n');
    if (m_endsLine) line.resize(line.size() - (line.ends_with("\r\n") ? 2 : 1));
}

// One pass over each byte, as this is the hottest loop of the netlist readers: white space ends a token, and any other
// byte below the blank is damage.
size_t LineReader::split()
{
    m_tokens.clear();
    const char* const begin = m_text.data();
    const char* const end = begin + m_text.size();
    const char* token = nullptr;
    for (const char* at = begin; at != end; ++at) {
        // Without the cast, bytes above 127 could be negative and the bytes of a UTF-8 name would
        // fail this test.
        if (static_cast<unsigned char>(*at) > ' ') {
            if (!token) token = at;
            continue;
        }
        // Tokens found before the damage are still in the list here; reportDamage drops them.
        if (cppIsDamage(*at)) return at - begin;
        if (token) m_tokens.emplace_back(token, at - token);
        token = nullptr;
    }
    if (token) m_tokens.emplace_back(token, end - token);
    return std::string::npos;
}

void LineReader::reportDamage(size_t at)
{
    m_tokens.clear();
    if (m_damage == Damage::Skipped) return;
    // The physical line that holds it, which a continuation starts with its '+'.
    const auto after = std::upper_bound(m_lineStarts.begin(), m_lineStarts.end(), at);
    const size_t start = after == m_lineStarts.begin() ? 0 : *(after - 1);
    const int64_t lineNo = m_lineNo - (m_lineStarts.end() - after);
    m_damaged.error("%s line %d: %s; the line is skipped\n", m_file.fileName().c_str(), cppClampToInt(lineNo),
                    cppDamageText(m_text[at], at - start).c_str());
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
    // "a:I:x" gives "a" and "I" with hasMoreParts set; for "a:I" the second search finds nothing
    // and the value runs to the end.
    return Pair{text.substr(0, first), rest.substr(0, second), second != std::string_view::npos};
}

} // namespace netlist
