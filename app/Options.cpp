#include "Options.h"

#include <CLI/CLI.hpp>

namespace app {

template <class Value>
void Options::add(const std::string& name, Value& value, const std::string& help, Need need)
{
    CLI::Option* option = m_parser.add_option(name, value, help)->required(need == Need::Required);
    if constexpr (std::is_same_v<Value, std::vector<std::string>>)
        option->allow_extra_args(false);
    else if (need == Need::Optional)
        option->capture_default_str();
}

template void Options::add(const std::string&, std::string&, const std::string&, Need);
template void Options::add(const std::string&, int&, const std::string&, Need);
template void Options::add(const std::string&, double&, const std::string&, Need);
template void Options::add(const std::string&, std::vector<std::string>&, const std::string&, Need);

void Options::flag(const std::string& name, bool& value, const std::string& help)
{
    const auto toggle = [&value, other = !value] { value = other; };
    m_parser.add_flag_callback(value ? "--no-" + name.substr(2) : name, toggle, help);
}

void Options::addChoice(const std::string& name, const std::vector<std::string>& words, const std::string& defaultWord,
                        const std::function<void(const std::string&)>& choose, const std::string& help, Need need)
{
    m_parser.add_option_function<std::string>(name, choose, help)
        ->check(CLI::IsMember(words))
        ->type_name("")
        ->default_str(defaultWord)
        ->required(need == Need::Required);
}

void Options::custom(const std::string& name, const std::string& syntax,
                     const std::function<bool(const std::string&)>& take, const std::string& help, Need need)
{
    const auto takeAll = [=](const CLI::results_t& texts) {
        for (const std::string& text : texts) {
            if (!take(text)) throw CLI::ValidationError(name, "expected " + syntax + ", not " + text);
        }
        return true;
    };
    m_parser.add_option(name, takeAll, help)->type_name(syntax)->take_all()->required(need == Need::Required);
}

} // namespace app
