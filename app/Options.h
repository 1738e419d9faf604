#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace CLI {
class App;
}

namespace app {

// Where a step declares its arguments. Each is bound to a variable whose present value is the default. A name is
// "--name" for an option and "NAME" for a positional argument.
// The names of a list option, apart by `separator`.
std::string joinedNames(std::string_view text, char separator);

class Options {
public:
    enum class Need { Optional, Required };
    // What a reader takes: text, text that may be packed with gzip, or a format that it tells by its own first bytes.
    enum class Content { Text, TextOrGzip, Binary };

    explicit Options(CLI::App& parser) : m_parser(parser) {}

    // `Value` is std::string, int, double, or a std::vector<std::string> for an option that may be repeated.
    template <class Value>
    void optional(const std::string& name, Value& value, const std::string& help)
    {
        add(name, value, help, Need::Optional);
    }
    template <class Value>
    void required(const std::string& name, Value& value, const std::string& help)
    {
        add(name, value, help, Need::Required);
    }

    // A file that the step reads or writes. Where a failure does not say which file or why, the host adds it. It
    // refuses a file of a known kind given as text, and warns of an empty one.
    void input(const std::string& name, std::string& file, const std::string& help, Need need = Need::Required,
               Content content = Content::Text)
    {
        add(name, file, help, need);
        m_files.inputs.push_back({&file, content});
    }
    void output(const std::string& name, std::string& file, const std::string& help, Need need = Need::Required)
    {
        add(name, file, help, need);
        m_files.outputs.push_back(&file);
    }

    struct Input {
        const std::string* file;
        Content content;
    };
    struct Files {
        std::vector<Input> inputs;
        std::vector<const std::string*> outputs;
    };
    const Files& files() const { return m_files; }

    // A word that turns the variable from its present value to the other. It is "--no-name" where that value is
    // true, and "--name" where it is false; `help` says what the word does.
    void flag(const std::string& name, bool& value, const std::string& help);

    // Names apart by commas or blanks, or both, which the variable keeps with `separator` between them. The help
    // says so.
    void names(const std::string& name, std::string& value, const std::string& help, char separator = ' ');

    // One word out of a list, each standing for a value.
    template <class Value>
    void choice(const std::string& name, Value& value, std::vector<std::pair<std::string, Value>> choices,
                const std::string& help, Need need = Need::Optional)
    {
        std::vector<std::string> words;
        std::string defaultWord;
        for (const auto& [word, meaning] : choices) {
            words.push_back(word);
            if (meaning == value && need == Need::Optional) defaultWord = word;
        }
        const auto choose = [&value, choices](const std::string& given) {
            for (const auto& [word, meaning] : choices) {
                if (word == given) value = meaning;
            }
        };
        addChoice(name, words, defaultWord, choose, help, need);
    }

    // An option with a syntax of its own, which may be repeated. `take` returns false to refuse the command line.
    void custom(const std::string& name, const std::string& syntax, const std::function<bool(const std::string&)>& take,
                const std::string& help, Need need = Need::Optional);

private:
    template <class Value>
    void add(const std::string& name, Value& value, const std::string& help, Need need);
    void addChoice(const std::string& name, const std::vector<std::string>& words, const std::string& defaultWord,
                   const std::function<void(const std::string&)>& choose, const std::string& help, Need need);

    CLI::App& m_parser;
    Files m_files;
};

} // namespace app
