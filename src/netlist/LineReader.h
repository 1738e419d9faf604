#pragma once

#include "platform/host/messages.h"
#include "platform/utility/cppNumber.h"
#include "platform/utility/cppStreamReader.h"

#include <span>

namespace netlist {

using Tokens = std::span<const std::string_view>;

// The logical lines of a SPICE-like file: a line, joined with those after it that have a '+' in the first column.
// A mark of UTF-8 at the start is skipped. A logical line that holds a NUL or another control character, as a file cut
// short by a crash does, is damaged: it is reported at its line and skipped, and the read goes on.
class LineReader {
public:
    // Whether a '+' line continues an empty line before it, or stands alone with its '+'.
    enum class EmptyLine { MayBeContinued, Skipped };
    // Whether damaged lines are reported, or only skipped, as by a second pass over a file whose first pass did.
    enum class Damage { Reported, Skipped };

    explicit LineReader(cppText fileName, EmptyLine emptyLine = EmptyLine::MayBeContinued,
                        Damage damage = Damage::Reported);

    bool atEnd() { return m_file.atEnd(); }
    const std::string& fileName() const { return m_file.fileName(); }
    int64_t fileSize() const { return m_file.size(); }

    // The white-space separated tokens of the next line that has any, valid until the next call; none at the end.
    Tokens readLine();
    // The text that those tokens came from, and the number of its last physical line.
    const std::string& text() const { return m_text; }
    int lineNo() const { return cppClampToInt(m_lineNo); }
    // Whether the last physical line read had its line end: false only for the last line of a file that ends
    // without one.
    bool endsLine() const { return m_endsLine; }

private:
    void readPhysicalLine(std::string& line);
    // Fills m_tokens from m_text; where its first damaged byte lies, or npos.
    size_t split();
    void reportDamage(size_t at);

    cppStreamReader m_file;
    EmptyLine m_emptyLine;
    Damage m_damage;
    db::MessageCap m_damaged;
    // Where in m_text each continuation starts.
    std::vector<size_t> m_lineStarts;
    std::string m_text;
    std::string m_continuation;
    std::vector<std::string_view> m_tokens;
    int64_t m_lineNo = 0;
    bool m_endsLine = true;
};

inline bool hasEqualsSign(std::string_view token)
{
    return token.find('=') != std::string_view::npos;
}

// The tokens before the first name=value field.
Tokens beforeFields(Tokens tokens);

// The first two parts of a text such as "w=1u" or "a:I".
struct Pair {
    std::string_view name;
    std::string_view value;
    bool hasMoreParts;
};

// Nothing when the separator is absent.
std::optional<Pair> splitPair(std::string_view text, char separator);

} // namespace netlist
