/*
 * Splits a text into strings of its own; the pointers from nthelem() lead into them and last only
 * until the next parseString() or the end of the list.
 */
#pragma once

#include "platform/utility/cppString.h"

// The words of a text, as copies.
class wlist {
public:
    wlist() = default;
    wlist(cppText text, std::string_view separators) { parseString(text, separators); }

    void parseString(cppText text, std::string_view separators)
    {
        const std::vector<std::string_view> words = cppSplit(text, separators);
        // Replaces the earlier words rather than adding to them.
        m_words = std::vector<std::string>(words.begin(), words.end());
    }

    size_t size() const { return m_words.size(); }
    // Counts from 1; null past the end.
    const char* nthelem(size_t n) const { return n >= 1 && n <= size() ? m_words[n - 1].c_str() : nullptr; }
    auto begin() const { return m_words.begin(); }
    auto end() const { return m_words.end(); }

private:
    std::vector<std::string> m_words;
};
