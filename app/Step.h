#pragma once

#include "Options.h"
#include "platform/cdb/cdb.h"

#include <memory>
#include <optional>

namespace cdb {
struct StreamPair;
}

namespace app {

// One operation of the library as a word of the command line. All steps are parsed before the first one runs.
class Step {
public:
    virtual ~Step() = default;
    virtual void declare(Options& options) = 0;
    // False for a step that takes no --lib, as it goes from file to file or fills the libraries that its file names.
    virtual bool usesLibrary() const { return true; }
    // Whether the plain messages of its run are a listing that it was asked for, and belong on standard output.
    virtual bool printsListing() const { return false; }
    // True after a run that found its inputs to differ: its errors are the result, not a failure, so the steps after
    // it still run and the status is 1.
    virtual bool differs() const { return false; }
    // `lib` is the library that --lib names. The step fails by raising an exception or reporting an error.
    virtual void run(cdb::library& lib) = 0;
};

struct StepKind {
    std::string name;
    std::string summary;
    std::unique_ptr<Step> (*make)();
};

using StepKinds = std::vector<StepKind>;

template <class Kind>
StepKind stepKind(std::string name, std::string summary)
{
    return {std::move(name), std::move(summary), []() -> std::unique_ptr<Step> { return std::make_unique<Kind>(); }};
}

// Nothing unless the text is two stream numbers, as in "68/20".
std::optional<cdb::StreamPair> parseStreamPair(std::string_view text);

// A layer on the command line: "NAME:PURPOSE", or a stream pair such as "68/20".
class LayerArgument {
public:
    void declare(Options& options, const std::string& name, const std::string& help,
                 Options::Need need = Options::Need::Optional);

    bool isGiven() const { return !m_text.empty(); }
    // Raises when the technology has no such layer.
    short find(cdb::library& lib) const { return resolve(lib, false); }
    short findOrCreate(cdb::library& lib) const { return resolve(lib, true); }

private:
    short resolve(cdb::library& lib, bool create) const;

    std::string m_text;
};

// The named view of a cell. Without a view name: the first of `preferredViews` that the cell has, else its first.
// Raises when there is none.
cdb::cellView& findCellView(const cdb::library& lib, const std::string& cell, const std::string& view,
                            std::initializer_list<const char*> preferredViews = {"layout", "autoLayout"});

// Raises for a library that holds no cell, as one that no step has filled: there is nothing to write.
void requireCells(const cdb::library& lib);

inline bool isGzipName(const std::string& fileName)
{
    return fileName.ends_with(".gz");
}

} // namespace app
