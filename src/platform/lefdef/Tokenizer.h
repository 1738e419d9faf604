#pragma once

#include "platform/lefdef/coordinates.h"
#include "platform/utility/cppNumber.h"
#include "platform/utility/cppStreamReader.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <span>

namespace LefDefParser {

// One table of keywords made of several.
template <size_t... Sizes>
constexpr std::array<std::string_view, (Sizes + ...)> joinedKeywords(const std::string_view (&... parts)[Sizes])
{
    std::array<std::string_view, (Sizes + ...)> result{};
    size_t next = 0;
    ((std::copy(parts, parts + Sizes, result.begin() + next), next += Sizes), ...);
    return result;
}

// Its text names the file, the line and what was expected there.
struct SyntaxError {
    std::string text;
};

// The words of a LEF or DEF file. White space parts them, '#' opens a comment, a quoted text is one word with its
// quotes, and a ';' is a word whatever it clings to. Keywords match in any case and are given in upper case.
class Tokenizer {
public:
    using Keywords = std::initializer_list<std::string_view>;
    // A table of keywords that lives as long as the program.
    using KeywordTable = std::span<const std::string_view>;

    // A byte-order mark at the start of the file is skipped.
    explicit Tokenizer(cppStreamReader& file);

    // The line of the word looked at last, also once it is taken.
    long line() const { return m_line; }
    const std::string& fileName() const;

    // The next word, empty at the end of the file. A view holds until the word after it is looked at.
    std::string_view peek()
    {
        if (m_word.empty()) scan();
        return m_word;
    }
    bool atEnd() { return peek().empty(); }
    void drop() { m_word = {}; }

    bool at(std::string_view keyword)
    {
        if (peek().size() != keyword.size()) return false;
        for (size_t i = 0; i < keyword.size(); ++i) {
            if (cppToUpper(m_word[i]) != keyword[i]) return false;
        }
        return true;
    }
    bool atAnyOf(Keywords keywords);
    bool atAnyOf(KeywordTable keywords);
    bool atNumber();
    // A keyword that begins a statement where another statement's word must stand. Names may be spelt as
    // keywords in another case, so only upper case counts here.
    bool atStatementOf(KeywordTable statements);
    bool accept(std::string_view keyword)
    {
        if (!at(keyword)) return false;
        drop();
        return true;
    }
    void expect(std::string_view keyword)
    {
        if (!accept(keyword)) fail(keyword);
    }

    // Any word but ';'.
    std::string_view name();
    // The same, in upper case or without its quotes.
    std::string keyword() { return cppToUpper(name()); }
    std::string text();
    double number();
    // A whole number within 32 bits.
    int integer();
    // A number of copies: whole, but not held to 32 bits, which a reader reports with the shape or rule.
    double count();

    // Each of these drops the word that it stops at.
    void skipPast(std::string_view keyword);
    void skipStatement() { skipPast(";"); }
    // Up to the ';' of a statement that is not read. One of `statements` or END means that the ';' was lost, and
    // the statement after it must not be swallowed.
    void skipStatement(KeywordTable statements);
    void skipPastEnd(std::string_view blockName);
    // For free text, in which quotes and '#' mean nothing.
    void skipTextStatement();
    // Skips an extension or an alias definition, if one is next.
    bool skipDirective();

    // A parameter of a generated via, which both formats give alike, but for the ';' after each in LEF.
    bool acceptViaParameter(ViaRule& rule);

    [[noreturn]] void fail(std::string_view expected);

private:
    [[noreturn]] void failNumber(std::string_view expected, cppNumberFault fault);
    // A control character that has no place in a text file, at `at` in the buffer.
    [[noreturn]] void failDamage(const char* at, long line);
    void scan();
    bool skipBlanks();
    size_t quotedLength();
    bool refill();

    cppStreamReader& m_file;
    const char* m_next;
    const char* m_end;
    std::string_view m_word;
    long m_line = 1;
};

} // namespace LefDefParser
