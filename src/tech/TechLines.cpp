#include "tech/TechLines.h"

#include "platform/host/messages.h"
#include "platform/utility/cppException.h"
#include "platform/utility/cppFileKind.h"
#include "platform/utility/cppStreamReader.h"
#include "platform/utility/cppTryOpen.h"

#include <QRegularExpression>

#include <bit>
#include <utility>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

constexpr std::string_view kWordCharacters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_";

// What stands before the comment. A mark inside a word is part of a name.
std::string_view columnsOf(std::string_view line)
{
    for (size_t i = 0; i < line.size(); ++i) {
        if ((line[i] == '#' || line[i] == ';') && (i == 0 || cppIsSpace(line[i - 1]))) return line.substr(0, i);
    }
    return line;
}

// Where the first byte below a blank is, from `at` on; the end of the text when there is none.
size_t findControl(std::string_view text, size_t at)
{
#ifdef __SSE2__
    // Sixteen bytes at a time: a byte is below a blank when the lesser of it and 0x1f is itself.
    const __m128i limit = _mm_set1_epi8(0x1f);
    for (; at + 16 <= text.size(); at += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at));
        const int below = _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(bytes, limit), bytes));
        if (below != 0) return at + std::countr_zero(static_cast<unsigned>(below));
    }
#endif
    for (; at < text.size(); ++at) {
        if (static_cast<unsigned char>(text[at]) < 0x20) return at;
    }
    return text.size();
}

// The length of the line that starts the text, up to its line feed, and where its first damaged byte is. Lines are
// split and checked in one pass, since tabs, carriage returns and form feeds are the only other bytes that stop it.
size_t lineLength(std::string_view text, size_t& damage)
{
    for (size_t at = findControl(text, 0);; at = findControl(text, at + 1)) {
        if (at == text.size() || text[at] == '\n') return at;
        if (damage == std::string_view::npos && cppIsDamage(text[at])) damage = at;
    }
}

} // namespace

TechLines::TechLines(const std::string& fileName, Syntax syntax) : m_fileName(fileName), m_syntax(syntax)
{
    const auto file = cppTryOpen<cppStreamReader>(fileName);
    if (!file) cppRaiseCheck("Can't open file ", fileName);
    cppRefuseBinary(*file, fileName);
    file->skipByteOrderMark();
    m_text = std::make_unique<std::string>(file->readAll());
    m_rest = *m_text;
}

// Trimmed; empty when the file has no more.
std::string_view TechLines::takeSignificantLine(std::string_view& rest, int& lineNum, bool isLookAhead)
{
    while (!rest.empty()) {
        size_t damage = std::string_view::npos;
        std::string_view line = rest.substr(0, lineLength(rest, damage));
        rest.remove_prefix(std::min(line.size() + 1, rest.size()));
        ++lineNum;
        if (damage != std::string_view::npos) {
            // A look ahead passes over it too; the line is reported once it is read.
            if (!isLookAhead)
                m_damagedLines.error("Line %d of %s: %s\n", lineNum, m_fileName.c_str(),
                                     cppDamageText(line, damage).c_str());
            continue;
        }
        if (m_syntax == Syntax::Braces) line = line.substr(0, line.find('#'));
        if (m_syntax == Syntax::Columns) line = columnsOf(line);
        line = cppTrim(line);
        const bool isComment = m_syntax == Syntax::Parentheses && line.starts_with(';');
        if (!line.empty() && !isComment) return line;
    }
    return {};
}

bool TechLines::readLine()
{
    m_code = m_line = takeSignificantLine(m_rest, m_lineNum);
    m_outerDepth = m_depth;
    m_lowestDepth = kNothingClosed;
    if (m_line.empty() && m_depth > 0) {
        db::error("Line %d: The file ends with %d brackets still open\n", m_lineNum, m_depth);
        m_depth = 0;
    }
    if (m_syntax != Syntax::Columns) {
        countBrackets();
        noteSection();
    }
    m_sawLine = m_sawLine || !m_line.empty();
    return !m_line.empty();
}

void TechLines::noteSection()
{
    m_followsLoneKeyword = std::exchange(m_isLoneKeyword, false);
    if (m_outerDepth > 0 || m_line.empty()) return;
    const size_t keyword = std::min(m_code.find_first_not_of(kWordCharacters), m_code.size());
    if (keyword == 0) {
        m_sawSection = m_sawSection || (m_followsLoneKeyword && m_code.starts_with('('));
        return;
    }
    const std::string_view rest = cppTrim(m_code.substr(keyword));
    m_sawSection = m_sawSection || rest.starts_with(m_syntax == Syntax::Braces ? '{' : '(');
    m_isLoneKeyword = m_syntax == Syntax::Parentheses && rest.empty();
}

void TechLines::countBrackets()
{
    const bool parentheses = m_syntax == Syntax::Parentheses;
    const int depth = m_depth;
    bool inString = false;
    bool stray = false;
    for (size_t i = 0; i < m_code.size(); ++i) {
        const char c = m_code[i];
        if (inString) {
            if (c == '\\') ++i;
            inString = c != '"';
        } else if (parentheses && c == '"') {
            inString = true;
        } else if (parentheses && c == ';') {
            m_code = cppTrim(m_code.substr(0, i));
        } else if (c == (parentheses ? '(' : '{')) {
            ++m_depth;
        } else if (c == (parentheses ? ')' : '}')) {
            stray = stray || m_depth == 0;
            m_depth = std::max(m_depth - 1, 0);
            m_lowestDepth = std::min(m_lowestDepth, m_depth);
        }
    }
    if (stray) m_strayBrackets.error("Line %d: Closing bracket without an opening one\n", m_lineNum);
    if (!inString) return;
    // A stray quote would hide the brackets after it, and with them the end of the section.
    m_openStrings.error("Line %d of %s: A string is not closed on its line\n", m_lineNum, m_fileName.c_str());
    m_depth = depth;
    m_lowestDepth = kNothingClosed;
    for (const char c : m_line) {
        if (c == '(') ++m_depth;
        if (c != ')') continue;
        m_depth = std::max(m_depth - 1, 0);
        m_lowestDepth = std::min(m_lowestDepth, m_depth);
    }
}

bool TechLines::readLineIn(int section)
{
    if (hasClosed(section)) return false;
    if (m_depth == section) {
        // The keyword stood alone: its bracket, if it has one, starts the next line.
        std::string_view rest = m_rest;
        int lineNum = m_lineNum;
        if (!takeSignificantLine(rest, lineNum, true).starts_with('(')) return false;
    }
    return readLine();
}

void TechLines::skipSection(int section)
{
    while (readLineIn(section)) {
    }
}

LinePattern::LinePattern(const char* expression, Case letters)
    : m_expression(std::make_unique<QRegularExpression>(QString::fromLatin1(expression)))
{
    if (letters == Case::Any) m_expression->setPatternOptions(QRegularExpression::CaseInsensitiveOption);
}

LinePattern::~LinePattern() = default;

bool LinePattern::matches(std::string_view line) const
{
    return m_expression->match(QString::fromLatin1(line.data(), static_cast<qsizetype>(line.size()))).hasMatch();
}
