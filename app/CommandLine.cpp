#include "CommandLine.h"

#include "platform/host/application.h"
#include "platform/utility/cppNumber.h"

#include <CLI/CLI.hpp>

#include <iostream>

namespace app {

namespace {

constexpr int kUsageStatus = 2;
constexpr const char* kProgram = "layoutio";

using Words = std::span<const std::string>;

// Shows what an option takes beside its name, and its default after its description, wrapped to the page.
class HelpFormatter : public CLI::Formatter {
public:
    HelpFormatter() { label("Positionals", "Arguments"); }

    std::string make_usage(const CLI::App* parser, std::string name) const override
    {
        if (parser->get_name() != kProgram) return Formatter::make_usage(parser, name);
        return "Usage: " + name + " [OPTIONS] STEP [ARGUMENTS] STEP [ARGUMENTS] ...\n";
    }

    std::string make_option_opts(const CLI::Option* option) const override
    {
        const std::string syntax = option->get_type_name();
        const bool goesWithoutSaying = option->get_positional() && syntax == "TEXT";
        return option->get_type_size() == 0 || goesWithoutSaying ? "" : " " + syntax;
    }

    std::string make_option_desc(const CLI::Option* option) const override
    {
        std::string text = option->get_description();
        if (option->get_required())
            text += option->get_positional() ? "" : " (required)";
        else if (option->get_type_size() != 0 && !option->get_default_str().empty())
            text += " (default: " + option->get_default_str() + ")";
        return wrapped(text, kPageWidth - get_column_width());
    }

private:
    static constexpr size_t kPageWidth = 100;

    static std::string wrapped(std::string text, size_t width)
    {
        for (size_t start = 0; text.size() - start > width;) {
            const size_t blank = text.rfind(' ', start + width);
            if (blank == std::string::npos || blank < start) break;
            text[blank] = '\n';
            start = blank + 1;
        }
        return text;
    }
};

const StepKind* findKind(const StepKinds& kinds, const std::string& name)
{
    const auto found = std::find_if(kinds.begin(), kinds.end(), [&](const StepKind& k) { return k.name == name; });
    return found == kinds.end() ? nullptr : &*found;
}

// How many words belong to the parser: its options with their values, and as many other words as it has arguments.
// A step's name ends them unless it is the value of an option, so a file called "list" is given as "./list".
size_t countOwnWords(const CLI::App& parser, Words words, const StepKinds& kinds)
{
    size_t free = parser.get_options([](const CLI::Option* o) { return o->get_positional(); }).size();
    size_t count = 0;
    for (; count < words.size(); ++count) {
        const std::string& word = words[count];
        if (word.starts_with("-")) {
            const CLI::Option* option = parser.get_option_no_throw(word);
            if (option && option->get_items_expected_max() > 0) ++count;
        } else if (free == 0 || findKind(kinds, word)) {
            break;
        } else {
            --free;
        }
    }
    return std::min(count, words.size());
}

// The number of single-character edits, or swaps of neighbours, that turn one word into the other.
size_t editDistance(std::string_view a, std::string_view b)
{
    std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
    for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        for (size_t j = 1; j <= b.size(); ++j) {
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    }
    return d[a.size()][b.size()];
}

// "; did you mean NAME?" with the names nearest to a mistyped word, or nothing when none is near enough.
std::string meant(std::string_view word, const std::vector<std::string>& names)
{
    constexpr size_t kMostEdits = 2;
    constexpr size_t kMostNames = 3;
    std::vector<std::pair<size_t, std::string>> near;
    for (const std::string& name : names) {
        const size_t edits = editDistance(word, name);
        if (edits <= kMostEdits) near.emplace_back(edits, name);
    }
    std::stable_sort(near.begin(), near.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    near.resize(std::min(near.size(), kMostNames));
    std::string text;
    for (const auto& [edits, name] : near) {
        if (edits == near.front().first) text += (text.empty() ? "; did you mean " : ", ") + name;
    }
    return text.empty() ? text : text + "?";
}

// `previous` is the step before the word, if there is one: a word that is like no step's name is more likely one
// argument too many for it.
int refuseStep(const std::string& word, const StepKinds& kinds, const StepKind* previous)
{
    std::vector<std::string> names;
    for (const StepKind& kind : kinds) names.push_back(kind.name);
    std::string hint = meant(word, names);
    if (hint.empty() && previous) hint = ", and " + previous->name + " takes no more arguments";
    std::cerr << kProgram << ": unknown step '" << word << "'" << hint << "\nSee '" << kProgram << " --help'.\n";
    return kUsageStatus;
}

// "--name" for each long option of the parser, but for --help: a typing mistake is never a request for help.
std::vector<std::string> optionNames(const CLI::App& parser)
{
    std::vector<std::string> names;
    for (const CLI::Option* option : parser.get_options()) {
        for (const std::string& name : option->get_lnames()) {
            if (name != "help") names.push_back("--" + name);
        }
    }
    return names;
}

// The first word of the command line that the parser did not know, with the options that it may stand for.
// `wholeRun` are the options of the whole command line, which a step's parser refuses.
std::string unknownOption(const CLI::App& parser, Words own, const std::vector<std::string>& wholeRun)
{
    const std::vector<std::string> extras = parser.remaining();
    const auto isExtra = [&](const std::string& word) {
        return std::find(extras.begin(), extras.end(), word) != extras.end();
    };
    const auto first = std::find_if(own.begin(), own.end(), isExtra);
    if (first == own.end()) return "";
    const std::string name = first->substr(0, first->find('='));
    const std::string text = "unknown option '" + *first + "'";
    if (std::find(wholeRun.begin(), wholeRun.end(), name) != wholeRun.end())
        return text + "; it is an option of the whole command line, and goes before the first step";
    return text + meant(name, optionNames(parser));
}

// "--help STEP" asks what "STEP --help" does, and so is refused as "STEP" would be when there is no such step.
std::vector<std::string> withHelpAfterStep(Words words)
{
    std::vector<std::string> result(words.begin(), words.end());
    const auto isWord = [](const std::string& word) { return !word.starts_with("-"); };
    const auto isHelp = [](const std::string& word) { return word == "--help" || word == "-h"; };
    const auto step = std::find_if(result.begin(), result.end(), isWord);
    const auto help = std::find_if(result.begin(), step, isHelp);
    if (help == step || step == result.end()) return result;
    std::rotate(help, std::next(help), std::next(step));
    return result;
}

// Parses the words that belong to `parser` and removes them; gives an exit status when the run ends here.
std::optional<int> consume(CLI::App& parser, Words& words, const StepKinds& kinds,
                           const std::vector<std::string>& wholeRun = {})
{
    const Words own = words.first(countOwnWords(parser, words, kinds));
    words = words.subspan(own.size());
    parser.formatter(std::make_shared<HelpFormatter>());
    try {
        parser.parse(std::vector<std::string>(own.rbegin(), own.rend()));
    } catch (const CLI::Success& request) {
        return parser.exit(request);
    } catch (const CLI::ParseError& fault) {
        const std::string unknown =
            dynamic_cast<const CLI::ExtrasError*>(&fault) ? unknownOption(parser, own, wholeRun) : "";
        std::cerr << parser.get_name() << ": " << (unknown.empty() ? fault.what() : unknown) << "\nSee '"
                  << parser.get_name() << " --help'.\n";
        return kUsageStatus;
    }
    return std::nullopt;
}

std::string stepList(const StepKinds& kinds)
{
    std::string text = "Steps:\n";
    for (const StepKind& kind : kinds) text += cppFormat("  %-16s%s\n", kind.name.c_str(), kind.summary.c_str());
    return text + "\n'layoutio STEP --help' explains a step's options.\n\n"
                  "Messages go to standard error, and what a step is asked to print to standard output. A file\n"
                  "that a step writes takes the place of the one before only once it is complete. The status is 1\n"
                  "after an error or a comparison that finds differences, and 2 for a wrong command line.";
}

} // namespace

Plan parseCommandLine(Words given, const StepKinds& kinds)
{
    const std::vector<std::string> reordered = withHelpAfterStep(given);
    Words words = reordered;
    Plan plan;
    CLI::App front("Runs a list of steps, in order, on libraries that live for this one run", kProgram);
    front.add_flag("--quiet", plan.quiet, "Print only warnings, errors and listings");
    front.add_flag("--keep-going", plan.keepGoing, "Run the later steps after one has failed; the status stays 1");
    const auto takeMaxMessages = [&plan](const std::string& text) {
        const std::optional<int> number = cppParseInt(text);
        if (!number || *number < 1) throw CLI::ValidationError("--max-messages", "expected a count, not " + text);
        plan.maxMessages = *number;
    };
    front
        .add_option_function<std::string>(
            "--max-messages", takeMaxMessages,
            "Give at most this many messages of one kind, and then how many others there were")
        ->type_name("INTEGER")
        ->default_str(std::to_string(plan.maxMessages));
    front.set_version_flag("--version", db::m_version);
    front.footer(stepList(kinds));
    plan.exitStatus = consume(front, words, kinds);
    // Each takes effect for every step, so it stands before them all.
    const std::vector<std::string> wholeRun = optionNames(front);
    if (!plan.exitStatus && words.empty()) {
        std::cerr << front.help();
        plan.exitStatus = kUsageStatus;
    }

    for (const StepKind* previous = nullptr; !plan.exitStatus && !words.empty();) {
        const StepKind* found = findKind(kinds, words.front());
        if (!found) {
            plan.exitStatus = refuseStep(words.front(), kinds, previous);
            break;
        }
        const StepKind& kind = *found;
        previous = found;
        words = words.subspan(1);
        PlannedStep& planned = plan.steps.emplace_back();
        planned.step = kind.make();

        CLI::App parser(kind.summary, kProgram + (" " + kind.name));
        Options options(parser);
        planned.step->declare(options);
        planned.files = options.files();
        if (planned.step->usesLibrary())
            options.optional("--lib", planned.libName, "The library to work on; it is created when missing");
        plan.exitStatus = consume(parser, words, kinds, wholeRun);
    }
    return plan;
}

} // namespace app
