/*
 * Cuts a stream into words for a parser: quoted strings, lone semicolons and runs of other
 * characters, with comments dropped. The bytes from m_next to m_end are those still unread in the
 * reader's buffer, and refill() fetches more when they run out. scan() leaves one word in m_word
 * as a view of that buffer, and the typed readers check it, then take it. An empty m_word stands
 * for no word, which fail() reports as the end of the file. A fault is thrown as a SyntaxError
 * with the file name and line.
 */
#include "platform/lefdef/Tokenizer.h"

#include "platform/utility/cppNumber.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace LefDefParser {

namespace {

// In bytes, 16,777,216. It bounds how far the buffer can grow for one word, such as a quote that
// is never closed.
constexpr ptrdiff_t kLongestWord = 16 << 20;
// Of a word that a message quotes.
constexpr size_t kShown = 60;

bool isBlank(char c)
{
    // Without the cast, bytes from 0x80 up would be negative where char is signed, and so would
    // split UTF-8 names.
    return static_cast<unsigned char>(c) <= ' ';
}

// For a character that is not a word's first.
bool endsWord(const char* c)
{
    // An escaped semicolon stays in the word: A\;B; gives A\;B and then the semicolon.
    return isBlank(*c) || (*c == ';' && c[-1] != '\\');
}

bool isHexDigit(char c)
{
    return cppIsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// "count_row_count_row...", in hexadecimal digits, where "Rnd" in a row stands for the digit d, n times.
bool isCutPattern(std::string_view pattern)
{
    // For 2_F_1_R4F the fields are count 2, row F, count 1, row R4F, which passes. 2_F_1 ends on a
    // count and fails, and 2_ fails on its empty last field.
    for (bool isRow = false;; isRow = !isRow) {
        const std::string_view field = pattern.substr(0, pattern.find('_'));
        if (field.empty()) return false;
        for (size_t i = 0; i < field.size(); ++i) {
            if (!(isRow && field[i] == 'R')) {
                if (!isHexDigit(field[i])) return false;
            } else if (i + 2 < field.size() && isHexDigit(field[i + 1]) && isHexDigit(field[i + 2])) {
                // With the loop's own step this passes all three characters of the repeat.
                i += 2;
            } else {
                return false;
            }
        }
        if (field.size() == pattern.size()) return isRow;
        pattern.remove_prefix(field.size() + 1);
    }
}

} // namespace

Tokenizer::Tokenizer(cppStreamReader& file) : m_file(file)
{
    // This goes before the pointers are taken, so that they start past the mark.
    m_file.skipByteOrderMark();
    m_next = m_file.buffered().data();
    m_end = m_next + m_file.buffered().size();
}

const std::string& Tokenizer::fileName() const
{
    return m_file.fileName();
}

// Keeps the bytes from m_next on.
bool Tokenizer::refill()
{
    // Blanks and skipped text are consumed before a refill, so only a word can reach this limit.
    // m_word gets one character so that the message doesn't claim the end of the file.
    if (m_end - m_next > kLongestWord) {
        m_word = {m_next, 1};
        fail("a shorter word");
    }
    // Only bytes before m_next are given up. Filling may move the rest, so both pointers are taken
    // again, and callers must hold offsets from m_next, not pointers, across a refill.
    m_file.skipBuffered(m_next - m_file.buffered().data());
    const bool more = m_file.fillBuf();
    m_next = m_file.buffered().data();
    m_end = m_next + m_file.buffered().size();
    return more;
}

bool Tokenizer::skipBlanks()
{
    bool inComment = false;
    for (; m_next != m_end || refill(); ++m_next) {
        const char c = *m_next;
        // This test comes before isBlank(), which would also take a newline and leave the line
        // uncounted.
        if (c == '\n') {
            ++m_line;
            inComment = false;
        } else if (isBlank(c)) {
            // Control characters end words as blanks do, so each one that a word meets comes here.
            if (cppIsDamage(c)) failDamage(m_next, m_line);
        } else if (!inComment) {
            // A # opens a comment only where a word could start, so A#B is a single word.
            if (c != '#') return true;
            inComment = true;
        }
    }
    return false;
}

size_t Tokenizer::quotedLength()
{
    // A backslash that is itself escaped doesn't escape the quote after it, so a string may end in
    // two backslashes.
    bool escaped = false;
    for (size_t length = 1; m_next + length != m_end || refill(); ++length) {
        const char c = m_next[length];
        if (c == '"' && !escaped) {
            // m_line moves only once the quote closes, so a missing closing quote is reported at
            // the line of the opening one.
            m_line += std::count(m_next, m_next + length, '\n');
            return length + 1;
        }
        if (cppIsDamage(c)) failDamage(m_next + length, m_line + std::count(m_next, m_next + length, '\n'));
        escaped = c == '\\' && !escaped;
    }
    fail("a closing quote");
}

void Tokenizer::scan()
{
    if (!skipBlanks()) return;
    size_t length = 1;
    if (*m_next == '"') {
        length = quotedLength();
    } else if (*m_next != ';') {
        while ((m_next + length != m_end || refill()) && !endsWord(m_next + length)) ++length;
    }
    m_word = {m_next, length};
    m_next += length;
}

bool Tokenizer::atAnyOf(Keywords keywords)
{
    return std::any_of(keywords.begin(), keywords.end(), [this](std::string_view word) { return at(word); });
}

bool Tokenizer::atAnyOf(KeywordTable keywords)
{
    return std::any_of(keywords.begin(), keywords.end(), [this](std::string_view word) { return at(word); });
}

bool Tokenizer::atStatementOf(KeywordTable statements)
{
    // Compares letter for letter, so a word in another case than the table's is no match.
    return std::find(statements.begin(), statements.end(), peek()) != statements.end();
}

bool Tokenizer::atNumber()
{
    return bool(cppReadNumber<double>(peek()));
}

std::string_view Tokenizer::name()
{
    // The view returned points into the buffer, so copy it before reading another word. Emptying
    // m_word marks the word as taken.
    if (atEnd() || at(";")) fail("a name");
    return std::exchange(m_word, {});
}

std::string Tokenizer::text()
{
    const std::string_view word = name();
    // A quoted word has both its quotes, so the length can't go below zero, and "" gives an empty
    // string. Backslashes stay in.
    return std::string(word.front() == '"' ? word.substr(1, word.size() - 2) : word);
}

double Tokenizer::number()
{
    if (const std::optional<int> whole = cppReadShortInt(peek())) {
        drop();
        return *whole;
    }
    // peek() above has already loaded m_word. The word is dropped only after a good read, so a
    // failure can still quote it.
    const cppNumberRead<double> read = cppReadNumber<double>(m_word);
    if (!read) failNumber("a number", read.fault);
    drop();
    return read.value;
}

double Tokenizer::count()
{
    const cppNumberRead<long long> read = cppReadWholeNumber<long long>(peek());
    if (!read) fail("a whole number");
    drop();
    // Past 2^53 a double can't hold each whole number: 9007199254740993 becomes 9007199254740992.
    return static_cast<double>(read.value);
}

int Tokenizer::integer()
{
    const cppNumberRead<int> read = cppReadWholeNumber<int>(peek());
    if (!read) fail("a 32-bit integer");
    drop();
    return read.value;
}

void Tokenizer::skipPast(std::string_view keyword)
{
    for (; !accept(keyword); drop()) {
        if (atEnd()) fail(keyword);
    }
}

void Tokenizer::skipStatement(KeywordTable statements)
{
    while (!accept(";")) {
        // Stopping at END or at the next statement reports a missing semicolon near its place,
        // instead of swallowing what follows.
        if (atEnd() || peek() == "END" || atStatementOf(statements)) fail(";");
        // The word after LAYER names a layer, whatever it spells.
        const bool layer = peek() == "LAYER";
        drop();
        if (layer) name();
    }
}

void Tokenizer::skipPastEnd(std::string_view blockName)
{
    const std::string closing = cppToUpper(blockName);
    while (!(accept("END") && accept(closing))) {
        if (atEnd()) fail("END " + std::string(blockName));
        // An END that follows an END is kept, as it may be the one that closes the block: in END
        // END M1 the second pairs with M1.
        if (!at("END")) drop();
    }
}

void Tokenizer::skipTextStatement()
{
    // Goes by bytes, not words, so quotes, # and backslashes mean nothing here and the first
    // semicolon ends the text. It starts after the last word scanned, so that word must have been
    // taken already.
    for (; m_next != m_end || refill(); ++m_next) {
        if (*m_next == ';') break;
        if (*m_next == '\n') ++m_line;
        if (cppIsDamage(*m_next)) failDamage(m_next, m_line);
    }
    if (m_next == m_end) fail(";");
    ++m_next;
}

bool Tokenizer::skipDirective()
{
    if (accept("BEGINEXT"))
        skipPast("ENDEXT");
    else if (accept("&ALIAS"))
        skipPast("&ENDALIAS");
    else if (atAnyOf({"&DEFINE", "&DEFINES", "&DEFINEB"}))
        skipStatement();
    else
        return false;
    return true;
}

void Tokenizer::fail(std::string_view expected)
{
    const std::string found =
        m_word.empty() ? "the end of the file" : "'" + cppEscapeControls(m_word.substr(0, kShown)) + "'";
    // %s needs a terminated string, which a string_view needn't be, hence the copy of expected.
    throw SyntaxError{cppFormat("%s line %ld: expected %s but found %s\n", m_file.fileName().c_str(), m_line,
                                std::string(expected).c_str(), found.c_str())};
}

// A number past what a double holds, or too small to be told from 0, is named as such; any other word is not
// the number expected.
void Tokenizer::failNumber(std::string_view expected, cppNumberFault fault)
{
    if (fault != cppNumberFault::OutOfRange && fault != cppNumberFault::Underflow) fail(expected);
    const std::string problem =
        cppNumberFaultText("value", cppEscapeControls(m_word.substr(0, kShown)), fault,
                           std::numeric_limits<double>::lowest(), std::numeric_limits<double>::max());
    throw SyntaxError{cppFormat("%s line %ld: expected %s but %s\n", m_file.fileName().c_str(), m_line,
                                std::string(expected).c_str(), problem.c_str())};
}

// Takes the line as an argument because quotedLength() finds damage before it has moved m_line.
void Tokenizer::failDamage(const char* at, long line)
{
    const char* begin = at;
    while (begin != m_file.buffered().data() && begin[-1] != '\n') --begin;
    throw SyntaxError{cppFormat("%s line %ld: %s\n", m_file.fileName().c_str(), line,
                                cppDamageText(*at, static_cast<size_t>(at - begin)).c_str())};
}

bool Tokenizer::acceptViaParameter(ViaRule& rule)
{
    // Braces evaluate left to right, so x is read before y; function arguments would not promise
    // that order.
    const auto pair = [this] { return Point{number(), number()}; };
    if (accept("CUTSIZE")) {
        rule.cutSize = pair();
    } else if (accept("LAYERS")) {
        rule.bottomLayer = name();
        rule.cutLayer = name();
        rule.topLayer = name();
    } else if (accept("CUTSPACING")) {
        rule.cutSpacing = pair();
    } else if (accept("ENCLOSURE")) {
        rule.bottomEnclosure = pair();
        rule.topEnclosure = pair();
    } else if (accept("ROWCOL")) {
        rule.rows = integer();
        rule.columns = integer();
    } else if (accept("ORIGIN")) {
        rule.origin = pair();
    } else if (accept("OFFSET")) {
        rule.bottomOffset = pair();
        rule.topOffset = pair();
    } else if (accept("PATTERN")) {
        // The pattern is checked while still held, so that the message can quote it.
        if (!isCutPattern(peek())) fail("a cut pattern");
        rule.cutPattern = name();
    } else {
        // Nothing has been taken here, so the caller can try the word as something else.
        return false;
    }
    return true;
}

} // namespace LefDefParser
