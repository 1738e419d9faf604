#include "CommandLine.h"

#include "platform/host/application.h"

#include <CLI/CLI.hpp>

#include <iostream>

namespace app {

namespace {

constexpr int kUsageStatus = 2;

using Words = std::span<const std::string>;

const StepKind* findKind(const StepKinds& kinds, const std::string& name)
{
    const auto found = std::find_if(kinds.begin(), kinds.end(), [&](const StepKind& k) { return k.name == name; });
    return found == kinds.end() ? nullptr : &*found;
}

// How many words belong to the parser. A step's name ends them, unless it is the value of an option or stands
// where an argument is still needed: a file or a cell may well be called "list".
size_t countOwnWords(const CLI::App& parser, Words words, const StepKinds& kinds)
{
    size_t needed =
        parser.get_options([](const CLI::Option* o) { return o->get_positional() && o->get_required(); }).size();
    size_t count = 0;
    for (; count < words.size(); ++count) {
        const std::string& word = words[count];
        if (word.starts_with("--")) {
            const CLI::Option* option = parser.get_option_no_throw(word);
            if (option && option->get_items_expected_max() > 0) ++count;
        } else if (needed > 0) {
            --needed;
        } else if (findKind(kinds, word)) {
            break;
        }
    }
    return std::min(count, words.size());
}

// Parses the words that belong to `parser` and removes them; gives an exit status when the run ends here.
std::optional<int> consume(CLI::App& parser, Words& words, const StepKinds& kinds)
{
    const Words own = words.first(countOwnWords(parser, words, kinds));
    words = words.subspan(own.size());
    try {
        parser.parse(std::vector<std::string>(own.rbegin(), own.rend()));
    } catch (const CLI::Success& request) {
        return parser.exit(request);
    } catch (const CLI::ParseError& fault) {
        std::cerr << parser.get_name() << ": " << fault.what() << "\nSee '" << parser.get_name() << " --help'.\n";
        return kUsageStatus;
    }
    return std::nullopt;
}

std::string stepList(const StepKinds& kinds)
{
    std::string text = "Steps:\n";
    for (const StepKind& kind : kinds) text += cppFormat("  %-16s%s\n", kind.name.c_str(), kind.summary.c_str());
    return text + "\n'layoutio STEP --help' explains a step's options.";
}

} // namespace

Plan parseCommandLine(Words words, const StepKinds& kinds)
{
    Plan plan;
    CLI::App front("Runs a list of steps, in order, on libraries that live for this one run:\n"
                   "  layoutio [OPTIONS] STEP [ARGUMENTS] STEP [ARGUMENTS] ...\n",
                   "layoutio");
    front.add_flag("--quiet", plan.quiet, "Print only warnings, errors and listings");
    front.add_flag("--keep-going", plan.keepGoing, "Run the later steps after one has failed; the status stays 1");
    front.set_version_flag("--version", db::m_version);
    front.footer(stepList(kinds));
    plan.exitStatus = consume(front, words, kinds);
    if (!plan.exitStatus && words.empty()) {
        std::cerr << front.help();
        plan.exitStatus = kUsageStatus;
    }

    while (!plan.exitStatus && !words.empty()) {
        const StepKind& kind = *findKind(kinds, words.front());
        words = words.subspan(1);
        PlannedStep& planned = plan.steps.emplace_back();
        planned.step = kind.make();

        CLI::App parser(kind.summary, "layoutio " + kind.name);
        Options options(parser);
        planned.step->declare(options);
        options.optional("--lib", planned.libName, "The library to work on; it is created when missing");
        plan.exitStatus = consume(parser, words, kinds);
    }
    return plan;
}

} // namespace app
