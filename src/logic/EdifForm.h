#pragma once

#include "platform/utility/cppString.h"

#include <array>
#include <string>
#include <vector>

// In the order of cdb::db_TextAlign.
inline constexpr std::array<std::string_view, 9> kEdifJustifications = {"UPPERLEFT",   "CENTERLEFT",   "LOWERLEFT",
                                                                        "UPPERCENTER", "CENTERCENTER", "LOWERCENTER",
                                                                        "UPPERRIGHT",  "CENTERRIGHT",  "LOWERRIGHT"};

class EdifArguments;

// The text of an EDIF file with its brackets paired up, so that a form is split in time proportional to its own
// arguments, however much they hold. Brackets inside strings don't count.
class EdifText {
public:
    // Where in the text a line of the file begins, its number from 1, and the indentation left out.
    struct Line {
        size_t offset;
        int number;
        int indent = 0;
    };

    explicit EdifText(std::string text, std::vector<Line> lines = {});

    bool isBalanced() const { return m_balanced; }
    // The outermost forms and texts; only for a balanced text.
    EdifArguments contents() const;
    // The line of the file that holds the text at `offset`; 0 when the lines are not known.
    int lineAt(size_t offset) const;

private:
    friend class EdifArgument;
    friend class EdifArguments;

    // In the order of their opening brackets.
    struct Form {
        size_t close;
        // The first form that opens after `close`.
        size_t following;
    };

    std::string m_text;
    std::vector<Line> m_lines;
    std::vector<Form> m_forms;
    bool m_balanced = false;
};

// A sub-form, or the whole run of words and strings between two sub-forms.
class EdifArgument {
public:
    bool isForm() const { return m_text.starts_with('('); }
    // As written, a form with its brackets.
    std::string_view text() const { return m_text; }
    // Empty for plain text.
    std::string_view keyword() const;
    bool is(std::string_view formKeyword) const { return cppEqualsNoCase(keyword(), formKeyword); }
    EdifArguments arguments() const;
    // Where it begins in its text.
    size_t offset() const { return static_cast<size_t>(m_text.data() - m_source->m_text.data()); }
    int line() const { return m_source->lineAt(offset()); }

private:
    friend class EdifArguments;

    const EdifText* m_source = nullptr;
    std::string_view m_text;
    size_t m_form = 0;
};

// A list of arguments that is consumed from the front, and is its own iterator.
class EdifArguments {
public:
    struct End {};

    EdifArguments(const EdifText* source, std::string_view text, size_t firstForm);

    bool empty() const { return m_front.m_text.empty(); }
    // An empty text when there is none.
    const EdifArgument& front() const { return m_front; }
    EdifArguments rest() const { return ++EdifArguments(*this); }

    EdifArguments begin() const { return *this; }
    End end() const { return {}; }
    const EdifArgument& operator*() const { return m_front; }
    bool operator==(End) const { return empty(); }
    EdifArguments& operator++();

private:
    EdifArgument m_front;
    std::string_view m_unread;
    size_t m_nextForm;
};

// The first string of a text, without its quotes and with every "%code%" decoded. A text without one stands as it is.
std::string edifStringValue(std::string_view text);
