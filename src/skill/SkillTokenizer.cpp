/*
 * Cuts a script into tokens, one for each call of get_tok(), which notes where the token starts,
 * empties the text and lets scan() choose a reader by the first character. The readers gather
 * their characters in m_text, and an operator is left as a pointer into kOperators instead. Just
 * one token is kept, so its text must be used before the next call. Lines are counted in get_chr()
 * alone; code that moves m_position directly must not pass a line feed.
 */
#include "skill/SkillTokenizer.h"

#include "platform/utility/cppString.h"

namespace skill {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The longer ones first. "~>" is the loosest, so that `a~>b = c` hands it the whole assignment.
constexpr Operator kOperators[] = {
    {"<=", 6, "leqp", nullptr},   {">=", 7, "geqp", nullptr},      {"==", 8, "equal", nullptr},
    {"!=", 9, "nequal", nullptr}, {"&&", 10, "and", nullptr},      {"||", 11, "or", nullptr},
    {"~>", 13, "tilde", nullptr}, {"*", 1, "times", nullptr},      {"/", 1, "quotient", nullptr},
    {"+", 2, "plus", nullptr},    {"-", 2, "difference", "minus"}, {":", 3, "range", nullptr},
    {"<", 4, "lessp", nullptr},   {">", 5, "greaterp", nullptr},   {"=", 12, "setq", nullptr},
    {"'", 0, nullptr, "quote"},   {"!", 0, nullptr, "not"},
};

// A vertical tab is white space to the language, but no byte of a text file.
constexpr bool isBlankByte(char c)
{
    return cppIsSpace(c) && c != '\v';
}

// ASCII marks only. Bytes from 128 up fail one of the two bounds whether char is signed or not.
bool isPunctuation(char c)
{
    return c > ' ' && c < 127 && !cppIsAlpha(c) && !cppIsDigit(c);
}

} // namespace

// The mark is cut off rather than skipped, so that columns of the first line count from the text
// itself.
SkillTokenizer::SkillTokenizer(std::string_view source)
    : m_source(source.starts_with(kByteOrderMark) ? source.substr(kByteOrderMark.size()) : source)
{}

// Moves to the bad byte before raising, since failAtDamage() takes the place from m_position.
void SkillTokenizer::checkBytes(size_t end)
{
    for (size_t at = m_position; at < end; ++at) {
        if (static_cast<unsigned char>(m_source[at]) >= 0x20 || !cppIsDamage(m_source[at])) continue;
        m_position = at;
        failAtDamage();
    }
}

void SkillTokenizer::failAtDamage() const
{
    // The message quotes the whole line, and the column counts bytes from 1.
    const size_t lineEnd = std::min(m_source.find('\n', m_position), m_source.size());
    const std::string_view line = m_source.substr(m_lineStart, lineEnd - m_lineStart);
    throw SyntaxError{cppDamageText(line, m_position - m_lineStart), m_line,
                      static_cast<int>(m_position - m_lineStart) + 1};
}

// Gives the current character and moves on; 0 at the end.
char SkillTokenizer::get_chr()
{
    // A NUL byte looks like the end here and is not passed, so loops must call checkByte() first
    // or they would stand still on it.
    const char c = peek();
    if (c != 0) ++m_position;
    if (c == '\n') {
        ++m_line;
        m_lineStart = m_position;
    }
    return c;
}

void SkillTokenizer::get_tok()
{
    // Noted before scanning, so an error thrown without a place of its own points at the start of
    // the token.
    m_tokline = m_line;
    m_tokcol = static_cast<int>(m_position - m_lineStart) + 1;
    m_text.clear();
    m_tok = scan();
}

TokenKind SkillTokenizer::scan()
{
    const char c = peek();
    if (c == 0) {
        // peek() gives 0 for a NUL byte too; this tells it from the true end.
        checkByte();
        return TOK_EOF;
    }
    if (skipBlank()) return TOK_BLANK;
    if (c == '"') {
        get_string();
        return TOK_STRING;
    }
    // Comes before symbols, whose characters include digits. A minus right before a digit belongs
    // to the number: `a-1` gives the symbol a and the number -1, while `a - 1` gives an operator.
    if (cppIsDigit(c) || (c == '-' && cppIsDigit(peek(1)))) {
        get_number();
        return TOK_NUMBER;
    }
    if (isSymbolCharacter(c)) {
        get_symbol();
        return TOK_SYMBOL;
    }
    if (c != '(' && c != ')' && takeOperator()) return TOK_OPERATOR;
    if (c == '~') throw SyntaxError{"Expected '>' after '~'"};
    checkByte();
    takeChr();
    // Another lone mark becomes a symbol of one character.
    return c == '(' ? TOK_LPAREN : c == ')' ? TOK_RPAREN : c == ',' ? TOK_COMMA : TOK_SYMBOL;
}

// Takes one run of white space or one comment, so several blank tokens can follow each other.
bool SkillTokenizer::skipBlank()
{
    if (isBlankByte(peek())) {
        while (isBlankByte(peek())) get_chr();
    } else if (peek() == ';') {
        const size_t end = std::min(m_source.find('\n', m_position), m_source.size());
        checkBytes(end);
        m_position = end;
        // Takes the line feed through get_chr(), so that the line is counted; at the end of the
        // text it does nothing.
        get_chr();
    } else if (peek() == '/' && peek(1) == '*') {
        const size_t end = m_source.find("*/", m_position + 2);
        // Without an end mark, npos is first brought down to the size less 2, so adding 2 gives
        // the end of the text instead of wrapping round. The size is at least 2, as the opening
        // mark is there.
        for (const size_t stop = std::min(end, m_source.size() - 2) + 2; m_position < stop;) {
            checkByte();
            get_chr();
        }
        if (end == std::string_view::npos) throw SyntaxError{"Unterminated comment"};
    } else {
        return false;
    }
    return true;
}

bool SkillTokenizer::takeOperator()
{
    // The first match wins, so `<=` must stand before `<` in the table.
    for (const Operator& candidate : kOperators) {
        if (!rest().starts_with(candidate.text)) continue;
        m_position += candidate.text.size();
        m_operator = &candidate;
        return true;
    }
    return false;
}

void SkillTokenizer::get_string()
{
    get_chr();
    for (;;) {
        checkByte();
        char c = get_chr();
        // Tested before escapes are resolved, so an escaped quote does not end the string.
        if (c == '"') break;
        if (c == '\\') {
            checkByte();
            c = get_chr();
            // The place in the list is the distance from "\a", which is 7: `n` is at 3 and gives
            // 10, the line feed. A character not listed stands for itself.
            if (const size_t code = kEscapeLetters.find(c); code != std::string_view::npos)
                c = static_cast<char>('\a' + code);
        }
        if (c == 0) throw SyntaxError{"Unterminated string constant"};
        m_text += c;
    }
    if (m_text.size() >= MAXTOK) throw SyntaxError{"String constant is too long"};
}

bool SkillTokenizer::takeDigits()
{
    const size_t before = m_text.size();
    while (cppIsDigit(peek())) takeChr();
    return m_text.size() != before;
}

void SkillTokenizer::get_number()
{
    constexpr std::string_view kScales = "YZEPTGMkK%munpfazy";
    // Taken untested, as it may be the minus sign.
    takeChr();
    takeDigits();
    if (peek() == '.') {
        takeChr();
        if (!takeDigits()) throw SyntaxError{"Invalid numeric constant (missing fractional part)"};
    }
    if (cppToLower(peek()) == 'e') {
        takeChr();
        if (peek() == '+' || peek() == '-') takeChr();
        if (!takeDigits()) throw SyntaxError{"Invalid numeric constant (missing exponent)"};
    }
    // One scale letter at most stays in the text: `5u` is a number, but `5um` fails at the m.
    if (kScales.find(peek()) != std::string_view::npos) takeChr();
    if (peek() != 0 && !cppIsSpace(peek()) && !isPunctuation(peek())) {
        checkByte();
        throw SyntaxError{"Invalid numeric constant (extra characters at the end)"};
    }
    if (m_text.size() >= MAXTOK) throw SyntaxError{"Numeric constant is too long"};
}

void SkillTokenizer::get_symbol()
{
    // A backslash brings in the next character whatever it is, so `a\-b` is the one symbol a-b.
    while (isSymbolCharacter(peek()) || peek() == '\\') {
        if (peek() == '\\') {
            get_chr();
            checkByte();
        }
        if (peek() != 0) takeChr();
    }
    if (m_text.size() >= MAXTOK) throw SyntaxError{"Symbol is too long"};
}

} // namespace skill
