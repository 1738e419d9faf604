/*
 * Registers the step that loads a technology file, a display file and a layer map into a library.
 * The options are kept as plain strings and numbers, and run turns them into optional file names
 * and a resolution before it picks the reader for the chosen dialect.
 */
#include "platform/utility/cppNumber.h"
#include "steps.h"
#include "tech/io_CdsIn.h"
#include "tech/io_LakerIn.h"

namespace app {

namespace {

class ReadTech : public Step {
    enum class Dialect { Parenthesised, Braces };

    void declare(Options& options) override
    {
        options.input("FILE", m_techFile, "The technology file", Options::Need::Optional);
        options.input("--display", m_displayFile, "The file of colours, stipples and line styles that it uses",
                      Options::Need::Optional);
        options.input("--map", m_mapFile, "A layer map: lines of layer, purpose, stream layer and datatype",
                      Options::Need::Optional);
        options.choice("--dialect", m_dialect, {{"paren", Dialect::Parenthesised}, {"brace", Dialect::Braces}},
                       "Whether sections are written as keyword( ... ) or as keyword { ... }");
        options.custom(
            "--dbu", "N",
            [this](const std::string& text) {
                // Text that is no number becomes 0 and is refused along with zero and negative
                // values, so an accepted option is always above 0 and 0 can stand for "not given".
                m_dbuPerUU = cppParseInt(text).value_or(0);
                return m_dbuPerUU > 0;
            },
            "Database units per micron, if not the library's; nothing in it is rescaled");
    }

    void run(cdb::library& lib) override
    {
        // An empty name means that the option was left out, and the readers get that as nullopt.
        const auto given = [](const std::string& name) { return name.empty() ? std::nullopt : std::optional(name); };
        // The display file comes first here, unlike in the order of the options.
        const io_TechIn::Files files{given(m_displayFile), given(m_techFile), given(m_mapFile)};
        // With --dbu 2000 the readers get 2000, without it the library's own value.
        const int dbuPerUU = m_dbuPerUU > 0 ? m_dbuPerUU : lib.dbuPerUU;
        if (m_dialect == Dialect::Braces)
            io_LakerIn().read(lib.libName(), files, dbuPerUU);
        else
            io_CdsIn().read(lib.libName(), files, dbuPerUU);
    }

    std::string m_techFile;
    std::string m_displayFile;
    std::string m_mapFile;
    Dialect m_dialect = Dialect::Parenthesised;
    int m_dbuPerUU = 0;
};

} // namespace

void addTechSteps(StepKinds& kinds)
{
    kinds.push_back(stepKind<ReadTech>("read-tech", "Read a technology file, its display file and a layer map"));
}

} // namespace app
