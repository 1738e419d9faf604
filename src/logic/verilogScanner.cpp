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

void skipRestOfLine(cppStreamReader& file)
{
    while (!file.atEnd() && file.peek() != '\n') file.get();
}

void skipRestOfString(cppStreamReader& file)
{
    for (bool escaped = false; !file.atEnd() && file.peek() != '\n';) {
        const int c = file.get();
        if (c == '"' && !escaped) return;
        escaped = c == '\\' && !escaped;
    }
}

} // namespace

bool verilogScanner::getLine(cppStreamReader& file)
{
    m_text.clear();
    m_directives.clear();
    m_cursor = m_lineStart = 0;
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
        if (c == 'e' && !isVerilogNameChar(file.peek()) && takeEndModule()) return true;
    }
    return false;
}

void verilogScanner::store(int c)
{
    m_text += static_cast<char>(c);
    if (m_text.size() >= kMaxStatement)
        cppRaise(cppFormat("Line %d too long (more than %zu chars)", m_line, kMaxStatement));
}

void verilogScanner::readPunctuation(int c, cppStreamReader& file)
{
    const auto isBlank = [](int byte) { return cppIsSpace(byte) || byte == '\0'; };
    const auto startsLine = [this] { return m_text.find_last_not_of(' ') + 1 <= m_lineStart; };

    if (c == '\n') {
        ++m_line;
        store(' ');
        m_lineStart = m_text.size();
    } else if (isBlank(c) || skipComment(c, file)) {
        store(' ');
    } else if (c == '(' && file.peek() == '*') {
        file.get();
        // "(*)" is an event list, which has no other end.
        const bool isAttribute = file.peek() != ')';
        if (isAttribute) skipAttribute(file);
        store(isAttribute ? ' ' : '(');
    } else if (c == '`' && startsLine()) {
        skipDirective(file);
    } else if (c == '\\' && (m_text.empty() || mayPrecedeName(m_text.back()))) {
        store(c);
        while (!file.atEnd() && !isBlank(file.peek())) store(file.get());
    } else {
        store(c);
    }
}

bool verilogScanner::takeEndModule()
{
    constexpr std::string_view kWord = "endmodule";
    if (!m_text.ends_with(kWord)) return false;
    const size_t start = m_text.size() - kWord.size();
    m_endsModule = start == 0 || !isVerilogNameChar(m_text[start - 1]);
    if (m_endsModule) m_text.resize(start);
    return m_endsModule;
}

bool verilogScanner::skipComment(int c, cppStreamReader& file)
{
    if (c != '/' || (file.peek() != '/' && file.peek() != '*')) return false;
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
        if (c == '\n') ++m_line;
    }
    m_inComment = true;
}

// Skips to just after the "*)". Neither a ';' nor a keyword can stand in an attribute outside a string, so one that
// meets a ';' or the word endmodule was never closed, and the statement ends there rather than run on into the next.
void verilogScanner::skipAttribute(cppStreamReader& file)
{
    constexpr std::string_view kEndModule = "endmodule";
    const int opened = m_line;
    // Up to one letter more than the keyword, which tells a longer word from it.
    std::string word;
    for (int previous = 0, c = file.get(); c != kEnd; previous = c, c = file.get()) {
        if (previous == '*' && c == ')') return;
        if (isVerilogNameChar(c)) {
            if (word.size() <= kEndModule.size()) word += static_cast<char>(c);
            if (word != kEndModule || isVerilogNameChar(file.peek())) continue;
            m_endsModule = true;
        }
        word.clear();
        if (c == '\n') ++m_line;
        if (c == '"') skipRestOfString(file);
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
    m_directives.push_back({std::move(name), m_line, m_text.find_last_not_of(' ') != std::string::npos});

    for (bool continued = false; !file.atEnd() && (continued || file.peek() != '\n');) {
        const int c = file.get();
        if (c == '\n') ++m_line;
        if (c == '"') skipRestOfString(file);
        skipComment(c, file);
        continued = c == '\\' || (c == '\r' && continued);
    }
}

void verilogScanner::statement(std::string text, int line)
{
    m_text = std::move(text);
    m_line = line;
    rewind();
}

std::string verilogScanner::getToken()
{
    std::string token;
    if (peek() == '\\') {
        const size_t end = std::min(m_text.find(' ', m_cursor), m_text.size());
        token.assign(m_text, m_cursor + 1, end - m_cursor - 1);
        m_cursor = end;
    } else if (endsToken(peek())) {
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
    if (escaped ? !word.empty() : canBeName(word)) return word;
    m_cursor = start;
    return {};
}

void verilogScanner::skipWhiteSpace()
{
    while (peek() == ' ' || peek() == ',') ++m_cursor;
}

bool verilogScanner::accept(char c)
{
    if (peek() != c) return false;
    ++m_cursor;
    skipWhiteSpace();
    return true;
}

void verilogScanner::rewind()
{
    m_cursor = 0;
    skipWhiteSpace();
}
