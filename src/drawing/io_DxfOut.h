#pragma once

#include "platform/cdb/cdb.h"
#include "platform/utility/cppStringMap.h"

#include <string>
#include <unordered_map>
#include <vector>

class DL_Dxf;
class DL_WriterA;
class DxfGroupWriter;

struct DxfOutOptions {
    bool writeLabels = true;
    // Also the layers that the technology marks invisible.
    bool allLayers = true;
    // A text at the centre of each rectangle and polygon that has a net, `textHeight` user units high.
    bool writeNetNames = false;
    double textHeight = 1.0;
};

// Exports a "layout" cellView as a DXF drawing in user units, with every cellView below it as a block.
class io_DxfOut {
public:
    // A null name raises a cppException; all other failures are error messages.
    void write(const char* libName, const char* cellName, const char* fileName, const DxfOutOptions& options = {});

private:
    struct Block {
        std::string name;
        // Null for the empty block that stands in for a master that is not bound.
        const cdb::cellView* contents;
    };

    static std::string legalName(cppText name);
    static std::string legalBlockName(std::string_view cellName);

    void addBlocks(const cdb::cellView* top);
    void makeBlockNamesDistinct();
    const std::string& blockName(const cdb::inst& instance) const;

    void writeFile(DxfGroupWriter& writer);
    void writeHeader(DL_Dxf& dxf);
    void writeTables(DL_Dxf& dxf);
    void writeLineTypes(DL_Dxf& dxf);
    void writeLayers(DL_Dxf& dxf);
    int layer2Index(short layer) const;
    void writeBlocks(DL_Dxf& dxf);

    // In io_DxfOutEntities.cpp.
    class EntityWriter;
    void writeEntities(DL_Dxf& dxf, const cdb::cellView* cv, bool withSection);

    DL_WriterA* m_writer = nullptr;
    const cdb::cellView* m_top = nullptr;
    DxfOutOptions m_options;
    std::vector<Block> m_blocks;
    std::unordered_map<const cdb::cellView*, size_t> m_blockOfMaster;
    cppStringMap<size_t> m_blockOfUnbound;
};
