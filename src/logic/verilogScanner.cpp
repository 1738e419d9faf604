/*
 * Splits a stream into statements, and a statement into tokens. getLine() fills m_text up to a ';'
 * or endmodule; it turns comments, attributes, line ends and control characters into blanks and
 * sets directives aside, so the token methods need to look for no white space but ' '. getToken(),
 * getName() and accept() then move m_cursor through m_text. getLine() leaves the cursor at 0, and
 * rewind() puts it past leading blanks, at which getToken() would return an empty token. m_line
 * counts the line ends read so far, so the current line is m_line + 1.
 */
#include "logic/verilogScanner.h"

#include "platform/utility/cppException.h"
#include "platform/utility/cppStreamReader.h"

#include <algorithm>

namespace {

constexpr int kEnd = cppStreamReader::kEnd;

bool endsToken(char c)
{
    return c == ' ' || c == '(' || c == ')' || c == ',' || c == '\0';
}

bool mayPrecedeName(char c)
{
    return endsToken(c) || c == '.' || c == '=' || c == '{' || c == ']';
}

// Brackets with one index, dots and slashes pass, as careless writers leave such names unescaped.
bool canBeName(std::string_view word)
{
    constexpr std::string_view kQualifiers[] = {"input", "output", "inout", "signed", "scalared", "vectored"};
    return !word.empty() && isVerilogNameChar(word.front()) && word.find_first_of(":={}`") == std::string_view::npos &&
           std::find(std::begin(kQualifiers), std::end(kQualifiers), word) == std::end(kQualifiers);
}

} // namespace

// True when the statement ended at a ';', at endmodule or at an attribute that was never closed;
// false at the end of the stream, with the unfinished rest left in m_text. The ';' itself is not
// stored.
bool verilogScanner::getLine(cppStreamReader& file)
{
    m_text.clear();
    m_directives.clear();
    m_cursor = m_mark = m_lineStart = 0;
    m_firstLine = m_line + 1;
    m_lineStarts.clear();
    m_damage.reset();
    m_endsModule = false;
    m_unclosedAttribute.reset();
    for (int c = file.get(); c != kEnd; c = file.get()) {
        if (c == ';') return true;
        if (!isVerilogNameChar(c)) {
            readPunctuation(c, file);
            if (m_unclosedAttribute) return true;
            continue;
        }
        store(c);
        // endmodule takes no ';', so the word itself ends the statement. The comparison is made
        // just for an 'e' that closes a word.
        if (c == 'e' && !isVerilogNameChar(file.peek()) && takeEndModule()) return true;
    }
    return false;
}

void verilogScanner::store(int c)
{
    m_text += static_cast<char>(c);
    if (m_text.size() >= kMaxStatement)
        cppRaise(cppFormat("Line %d too long (more than %zu chars)", m_line + 1, kMaxStatement));
}

int verilogScanner::lineWithin(size_t offset) const
{
    const auto later = std::upper_bound(m_lineStarts.begin(), m_lineStarts.end(), offset);
    return m_firstLine + static_cast<int>(later - m_lineStarts.begin());
}

void verilogScanner::newLine(cppStreamReader& file)
{
    ++m_line;
    m_lineStarts.push_back(m_text.size());
    m_lineOffset = file.position();
}

// For a byte that has just been read.
void verilogScanner::noteDamage(int c, cppStreamReader& file)
{
    if (m_damage) return;
    const auto column = static_cast<size_t>(std::max<int64_t>(file.position() - 1 - m_lineOffset, 0));
    m_damage = Damage{m_line + 1, cppDamageText(static_cast<char>(c), column)};
}

void verilogScanner::readPunctuation(int c, cppStreamReader& file)
{
    const auto startsLine = [this] { return m_text.find_last_not_of(' ') + 1 <= m_lineStart; };

    if (c == ' ') {
        store(' ');
    } else if (c == '\n') {
        // The blank goes in first, so that words on two lines stay apart and the new line starts
        // behind it.
        store(' ');
        newLine(file);
        m_lineStart = m_text.size();
    } else if (c < ' ') {
        // Tabs, returns and form feeds are blanks; any other control character is damage.
        if (cppIsDamage(static_cast<char>(c))) noteDamage(c, file);
        store(' ');
    } else if (skipComment(c, file)) {
        store(' ');
    } else if (c == '(' && file.peek() == '*') {
        file.get();
        // "(*)" is an event list, which has no other end.
        const bool isAttribute = file.peek() != ')';
        if (isAttribute) skipAttribute(file);
        // Of "(*)" the star is dropped and the ')' is read next, so "@(*)" is kept as "@()".
        store(isAttribute ? ' ' : '(');
    } else if (c == '`' && startsLine()) {
        skipDirective(file);
    } else if (c == '\\' && (m_text.empty() || mayPrecedeName(m_text.back()))) {
        // The name is stored whole, so that a ';' or "//" in it neither ends the statement nor
        // starts a comment.
        store(c);
        skipEscapedName(file, true);
    } else {
        store(c);
    }
}

bool verilogScanner::takeEndModule()
{
    constexpr std::string_view kWord = "endmodule";
    if (!m_text.ends_with(kWord)) return false;
    const size_t start = m_text.size() - kWord.size();
    // The tail of a longer word, as in "myendmodule", is no keyword. A real one is cut off, which
    // leaves in m_text what came before it.
    m_endsModule = start == 0 || !isVerilogNameChar(m_text[start - 1]);
    if (m_endsModule) m_text.resize(start);
    return m_endsModule;
}

bool verilogScanner::skipComment(int c, cppStreamReader& file)
{
    if (c != '/' || (file.peek() != '/' && file.peek() != '*')) return false;
    // The second character is consumed by this test. A line comment leaves its line end unread, so
    // that the caller counts it.
    if (file.get() == '/')
        skipRestOfLine(file);
    else
        skipBlockComment(file);
    return true;
}

// Skips to just after the "*/".
void verilogScanner::skipBlockComment(cppStreamReader& file)
{
    for (int previous = 0, c = file.get(); c != kEnd; previous = c, c = file.get()) {
        if (previous == '*' && c == '/') return;
        if (c == '\n')
            newLine(file);
        else if (cppIsDamage(static_cast<char>(c)))
            noteDamage(c, file);
    }
    m_inComment = true;
}

void verilogScanner::skipRestOfLine(cppStreamReader& file)
{
    while (!file.atEnd() && file.peek() != '\n') {
        if (const int c = file.get(); cppIsDamage(static_cast<char>(c))) noteDamage(c, file);
    }
}

void verilogScanner::skipRestOfString(cppStreamReader& file)
{
    // Stops before the line end, so an unclosed string can't swallow the next lines. A backslash
    // that is itself escaped protects nothing: in "a\\" the second quote closes the string.
    for (bool escaped = false; !file.atEnd() && file.peek() != '\n';) {
        const int c = file.get();
        if (c == '"' && !escaped) return;
        if (cppIsDamage(static_cast<char>(c))) noteDamage(c, file);
        escaped = c == '\\' && !escaped;
    }
}

// The rest of a name that a backslash escapes runs to the next white space, or to a byte that no text holds.
void verilogScanner::skipEscapedName(cppStreamReader& file, bool keep)
{
    // The byte that ends the name stays unread, so that the caller can count a line end or note
    // damage.
    while (!file.atEnd() && !cppIsSpace(file.peek()) && !cppIsDamage(static_cast<char>(file.peek()))) {
        const int c = file.get();
        if (keep) store(c);
    }
}

// Skips to just after the "*)", past comments, strings and escaped names as elsewhere. Neither a ';' nor a keyword can
// stand in an attribute outside them, so one that meets a ';' or the word endmodule was never closed, and the
// statement ends there rather than run on into the next.
void verilogScanner::skipAttribute(cppStreamReader& file)
{
    constexpr std::string_view kEndModule = "endmodule";
    const int opened = m_line + 1;
    // Up to one letter more than the keyword, which tells a longer word from it.
    std::string word;
    for (int c = file.get(); c != kEnd; c = file.get()) {
        if (c == '*' && file.peek() == ')') {
            file.get();
            return;
        }
        if (isVerilogNameChar(c)) {
            if (word.size() <= kEndModule.size()) word += static_cast<char>(c);
            if (word != kEndModule || isVerilogNameChar(file.peek())) continue;
            // None of the branches below acts on the 'e' that `c` holds now, so control goes on to
            // the exit at the end of the loop body.
            m_endsModule = true;
        }
        word.clear();
        if (c == '\n')
            newLine(file);
        else if (c == '"')
            skipRestOfString(file);
        else if (c == '\\')
            skipEscapedName(file, false);
        else if (cppIsDamage(static_cast<char>(c)))
            noteDamage(c, file);
        else
            skipComment(c, file);
        if (c == ';' || m_endsModule) {
            m_unclosedAttribute = opened;
            return;
        }
    }
    m_inComment = true;
}

void verilogScanner::skipDirective(cppStreamReader& file)
{
    std::string name;
    while (isVerilogNameChar(file.peek())) name += static_cast<char>(file.get());
    m_directives.push_back({std::move(name), m_line + 1, m_text.find_last_not_of(' ') != std::string::npos});

    for (bool continued = false; !file.atEnd() && (continued || file.peek() != '\n');) {
        const int c = file.get();
        if (c == '\n')
            newLine(file);
        else if (c == '"')
            skipRestOfString(file);
        else if (cppIsDamage(static_cast<char>(c)))
            noteDamage(c, file);
        skipComment(c, file);
        // After a backslash, the '\r' of a "\r\n" keeps the flag up, so the '\n' is consumed as
        // part of the directive and then clears it.
        continued = c == '\\' || (c == '\r' && continued);
    }
}

// The line table comes back with the text, as lineWithin() needs the two to match; m_line stays as
// it is, since it follows the stream.
void verilogScanner::restore(Saved saved)
{
    m_text = std::move(saved.text);
    m_firstLine = saved.firstLine;
    m_lineStarts = std::move(saved.lineStarts);
    rewind();
}

std::string verilogScanner::getToken()
{
    m_mark = m_cursor;
    std::string token;
    if (peek() == '\\') {
        // The backslash is dropped and punctuation kept, so "\a(b) " gives "a(b)". Without a blank
        // the name runs to the end of the text.
        const size_t end = std::min(m_text.find(' ', m_cursor), m_text.size());
        token.assign(m_text, m_cursor + 1, end - m_cursor - 1);
        m_cursor = end;
    } else if (endsToken(peek())) {
        // A separator gives an empty token and is stepped over; at the end of the text the cursor
        // stays where it is.
        if (peek() != '\0') ++m_cursor;
    } else {
        for (; !endsToken(peek()); ++m_cursor) {
            // Within a word, a backslash protects just the next character.
            if (peek() == '\\' && ++m_cursor == m_text.size()) break;
            token += peek();
        }
    }
    skipWhiteSpace();
    return token;
}

std::string verilogScanner::getName()
{
    const size_t start = m_cursor;
    const bool escaped = peek() == '\\';
    std::string word = getToken();
    // An escaped word is a name even if it spells a qualifier, as "\input " does. On failure the
    // cursor goes back, so the caller can read the same text in another way.
    if (escaped ? !word.empty() : canBeName(word)) return word;
    m_cursor = start;
    return {};
}

// Commas count as blanks, so "a, b" gives the tokens "a" and "b", and a comma after a token is
// gone before accept() could find it.
void verilogScanner::skipWhiteSpace()
{
    while (peek() == ' ' || peek() == ',') ++m_cursor;
}

bool verilogScanner::accept(char c)
{
    if (peek() != c) return false;
    m_mark = m_cursor++;
    skipWhiteSpace();
    return true;
}

void verilogScanner::rewind()
{
    m_cursor = 0;
    skipWhiteSpace();
    m_mark = m_cursor;
}
