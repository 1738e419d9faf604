#pragma once

// The options that the GDSII and OASIS steps have in common.

#include "Step.h"
#include "stream/streamOptions.h"

#include <list>

namespace app {

// --map NAME=LIB/CELL/VIEW, which may be repeated.
class CellMapArgument {
public:
    void declare(Options& options, const std::string& help);
    const std::list<gdsReadCellMap>* entries() const { return &m_entries; }

private:
    std::list<std::string> m_texts;
    std::list<gdsReadCellMap> m_entries;
};

// --layer and --visible-layers.
class LayerSelectionArgument {
public:
    void declare(Options& options);
    short selection(cdb::library& lib) const;

private:
    LayerArgument m_layer;
    bool m_visibleOnly = false;
};

void declareCaseMode(Options& options, CaseMode& mode);
void declareExistingCellMode(Options& options, ExistingCellMode& mode);
void declarePathConversion(Options& options, gdsPathConv& conversion);
// --views, which by default takes layouts and DEF designs, but no abstracts.
void declareViewList(Options& options, std::string& views);

} // namespace app
