/*
 * Pairs the brackets of a whole text in one pass, then hands out its forms as views without
 * scanning their insides again. The constructor records, for each opening bracket, where its form
 * closes and which form opens next after that; EdifArguments steps along a list by those records,
 * and EdifArgument::arguments goes one level down. The views and source pointers lead into the
 * EdifText, so it must outlive them and stay where it is. Strings stay encoded until
 * edifStringValue reads them.
 */
#include "logic/EdifForm.h"

#include "platform/utility/cppNumber.h"

#include <algorithm>

namespace {

// The next bracket outside a string, or the end of the text; npos when a string is left open.
size_t findBracket(std::string_view text, size_t from)
{
    for (size_t at = from; at < text.size(); ++at) {
        if (text[at] == '(' || text[at] == ')') return at;
        if (text[at] == '"' && (at = text.find('"', at + 1)) == std::string_view::npos) return at;
    }
    return text.size();
}

// The characters of an escape's inside, such as "34" or "13 10".
std::optional<std::string> decodeCharacters(std::string_view codes)
{
    std::string characters;
    for (const std::string_view word : cppSplit(codes)) {
        const cppNumberRead<int> code = cppReadNumber<int>(word, 1, 255);
        if (!code) return std::nullopt;
        characters += static_cast<char>(code.value);
    }
    // Without a code, as in "%%", nothing is decoded, and edifStringValue keeps the percent sign.
    return characters.empty() ? std::nullopt : std::optional(characters);
}

} // namespace

EdifText::EdifText(std::string text, std::vector<Line> lines) : m_text(std::move(text)), m_lines(std::move(lines))
{
    // Indexes of the forms still open, the innermost last.
    std::vector<size_t> open;
    size_t at = findBracket(m_text, 0);
    for (; at < m_text.size(); at = findBracket(m_text, at + 1)) {
        if (m_text[at] == '(') {
            open.push_back(m_forms.size());
            m_forms.emplace_back();
        } else if (open.empty()) {
            return;
        } else {
            // In "(a (b) (c))" the forms are 0, 1 and 2; b closes when two have been opened, so
            // its following form is 2, which is c.
            m_forms[open.back()] = {at, m_forms.size()};
            open.pop_back();
        }
    }
    // An open string makes findBracket return npos, which differs from the size and leaves the
    // text unbalanced.
    m_balanced = open.empty() && at == m_text.size();
}

EdifArguments EdifText::contents() const
{
    return {this, m_text, 0};
}

int EdifText::lineAt(size_t offset) const
{
    const auto after = std::upper_bound(m_lines.begin(), m_lines.end(), offset,
                                        [](size_t at, const Line& line) { return at < line.offset; });
    return after == m_lines.begin() ? 0 : std::prev(after)->number;
}

std::string_view EdifArgument::keyword() const
{
    if (!isForm()) return {};
    const auto start = std::find_if_not(m_text.begin() + 1, m_text.end(), cppIsSpace);
    return {start, std::find_if(start, m_text.end(),
                                [](char c) { return cppIsSpace(c) || c == '(' || c == ')' || c == '"'; })};
}

EdifArguments EdifArgument::arguments() const
{
    if (!isForm()) return {m_source, {}, 0};
    // The form right after this one in opening order is its first sub-form, if it has one.
    return {m_source, {keyword().end(), m_text.end() - 1}, m_form + 1};
}

EdifArguments::EdifArguments(const EdifText* source, std::string_view text, size_t firstForm)
    : m_unread(text), m_nextForm(firstForm)
{
    m_front.m_source = source;
    ++*this;
}

EdifArguments& EdifArguments::operator++()
{
    m_unread = cppTrim(m_unread);
    size_t length = 0;
    if (m_unread.starts_with('(')) {
        const EdifText& source = *m_front.m_source;
        const EdifText::Form& form = source.m_forms[m_nextForm];
        // Jumps to the closing bracket without a look at what lies between.
        length = source.m_text.data() + form.close + 1 - m_unread.data();
        m_front.m_form = m_nextForm;
        m_nextForm = form.following;
    } else {
        length = std::min(findBracket(m_unread, 0), m_unread.size());
    }
    m_front.m_text = cppTrim(m_unread.substr(0, length));
    m_unread.remove_prefix(length);
    return *this;
}

std::string edifStringValue(std::string_view text)
{
    const size_t quote = text.find('"');
    if (quote == std::string_view::npos) return std::string(text);
    text.remove_prefix(quote + 1);
    text = text.substr(0, text.find('"'));

    std::string value;
    for (size_t at = 0; at < text.size(); ++at) {
        const size_t close = text[at] == '%' ? text.find('%', at + 1) : std::string_view::npos;
        const std::optional<std::string> characters =
            close == std::string_view::npos ? std::nullopt : decodeCharacters(text.substr(at + 1, close - at - 1));
        if (characters) {
            value += *characters;
            // The loop's own step then passes the closing percent sign.
            at = close;
        } else {
            value += text[at];
        }
    }
    return value;
}
