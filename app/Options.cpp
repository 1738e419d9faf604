/*
 * Turns a step's declarations into options of a CLI11 parser, which fills the step's variables
 * while it parses. Variables are bound by reference, so they must outlive the parse, and the value
 * they hold when declared is the default that the help shows. Plain values go through an addValue
 * overload chosen by type; the other kinds install callbacks of their own. A callback that can't
 * accept a word calls refuse, whose exception leaves the parse and ends the command line as wrong.
 */
#include "Options.h"

#include "platform/utility/cppNumber.h"
#include "platform/utility/cppString.h"

#include <CLI/CLI.hpp>

#include <stdexcept>

namespace app {

namespace {

[[noreturn]] void refuse(const std::string& name, const std::string& syntax, const std::string& given)
{
    throw CLI::ValidationError(name, "expected " + syntax + ", not " + given);
}

// The parser's own conversions would take "010" for 8, "" for 0, and "nan" and "inf" for numbers.
template <class Number>
CLI::Option* addNumber(CLI::App& parser, const std::string& name, Number& value, const std::string& help,
                       std::optional<Number> (*parse)(std::string_view), const std::string& kind)
{
    // The callback runs after this function has returned, so it copies all but `value`, which must
    // remain the caller's variable.
    const auto take = [=, &value](const CLI::results_t& texts) {
        const std::optional<Number> number = parse(texts.back());
        if (!number) refuse(name, kind, texts.back());
        value = *number;
        return true;
    };
    return parser.add_option(name, take, help)->type_name(kind);
}

CLI::Option* addValue(CLI::App& parser, const std::string& name, int& value, const std::string& help)
{
    // The parser sees only a callback and can't work out the default, so it is given as text.
    return addNumber(parser, name, value, help, cppParseInt, "INTEGER")->default_str(std::to_string(value));
}

CLI::Option* addValue(CLI::App& parser, const std::string& name, double& value, const std::string& help)
{
    return addNumber(parser, name, value, help, cppParseDouble, "NUMBER")->default_str(cppShortestText(value));
}

CLI::Option* addValue(CLI::App& parser, const std::string& name, std::string& value, const std::string& help)
{
    return parser.add_option(name, value, help)->default_str(value);
}

CLI::Option* addValue(CLI::App& parser, const std::string& name, std::vector<std::string>& values,
                      const std::string& help)
{
    // Each occurrence takes one word: in "--name a b", "b" is left for an argument or the next
    // step. countOwnWords counts on this when it skips a single word after an option.
    return parser.add_option(name, values, help)->allow_extra_args(false);
}

} // namespace

template <class Value>
void Options::add(const std::string& name, Value& value, const std::string& help, Need need)
{
    addValue(m_parser, name, value, help)->required(need == Need::Required);
}

// The header only declares `add`, so each type in use must be instantiated here. A new type needs
// an addValue overload as well.
template void Options::add(const std::string&, std::string&, const std::string&, Need);
template void Options::add(const std::string&, int&, const std::string&, Need);
template void Options::add(const std::string&, double&, const std::string&, Need);
template void Options::add(const std::string&, std::vector<std::string>&, const std::string&, Need);

void Options::flag(const std::string& name, bool& value, const std::string& help)
{
    // "--no-x" fits a variable that is true and "--x" one that is false. A mismatch is a mistake
    // in the step's declaration, not in the command line, hence the logic_error.
    if (name.starts_with("--no-") != value)
        throw std::logic_error("The flag " + name +
                               (value ? " would turn off what is on" : " would turn on what is off") + " by default");
    // The other value is fixed now, not when the word is met, so giving the flag twice doesn't
    // switch it back.
    const auto toggle = [&value, other = !value] { value = other; };
    m_parser.add_flag_callback(name, toggle, help);
}

std::string joinedNames(std::string_view text, char separator)
{
    std::string joined;
    for (const std::string_view name : cppSplit(text, std::string(kWhiteSpace) + ',')) {
        // The separator goes in only between names: "a,b" with a blank as separator becomes "a b".
        if (!joined.empty()) joined += separator;
        joined += name;
    }
    return joined;
}

void Options::names(const std::string& name, std::string& value, const std::string& help, char separator)
{
    const auto take = [&value, separator](const std::string& text) { value = joinedNames(text, separator); };
    m_parser.add_option_function<std::string>(name, take, help + "; commas or blanks between them")
        ->type_name("NAMES")
        ->default_str(value);
}

void Options::addChoice(const std::string& name, const std::vector<std::string>& words, const std::string& defaultWord,
                        const std::function<void(const std::string&)>& choose, const std::string& help, Need need)
{
    std::string syntax;
    // The words "a", "b" and "c" give "a|b|c", which serves both as the syntax in the help and in
    // the refusal.
    for (const std::string& word : words) syntax += (syntax.empty() ? "" : "|") + word;
    const auto take = [=](const std::string& given) {
        if (std::find(words.begin(), words.end(), given) == words.end()) refuse(name, syntax, given);
        // Only a listed word gets this far, so the search in `choice` finds its value.
        choose(given);
    };
    m_parser.add_option_function<std::string>(name, take, help)
        ->type_name(syntax)
        ->default_str(defaultWord)
        ->required(need == Need::Required);
}

void Options::custom(const std::string& name, const std::string& syntax,
                     const std::function<bool(const std::string&)>& take, const std::string& help, Need need)
{
    // Texts are taken in order up to the first refusal; those before it have already had their
    // effect.
    const auto takeAll = [=](const CLI::results_t& texts) {
        for (const std::string& text : texts) {
            if (!take(text)) refuse(name, syntax, text);
        }
        return true;
    };
    // take_all hands the words of every occurrence to the callback in one list, which lets the
    // option be repeated.
    m_parser.add_option(name, takeAll, help)->type_name(syntax)->take_all()->required(need == Need::Required);
}

} // namespace app
