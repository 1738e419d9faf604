#pragma once

#include "lefdef/io_Omissions.h"
#include "platform/cdb/cdb.h"

class cppStreamWriter;

// Writes a library as LEF 5.8: its technology, its sites, and one macro or all.
class io_LefOut {
public:
    enum class NamesCase { Unstated, Sensitive, Insensitive };

    struct Options {
        bool writeTech = true;
        // Write every abstract, also when the constructor's cellView exists.
        bool allMacros = false;
        // Names of pins to write with USE POWER and USE GROUND, parted by white space.
        std::string powerPins;
        std::string groundPins;
        // One PORT for each shape of a pin.
        bool optPorts = false;
        bool writeNonDefRules = true;
        NamesCase namesCaseSensitive = NamesCase::Unstated;
        std::string busBitChars = "[]";
        std::string dividerChar = "/";
    };

    // Opens the file. Without a cellView of those names, all abstracts are written.
    io_LefOut(cdb::library* library, const char* fileName, const char* cellName, const char* viewName);
    ~io_LefOut();

    // Once for each object. A failure to write is reported as an error.
    void writeLef(const Options& options);

private:
    // The LAYER and WIDTH statements in force within a PORT or OBS.
    struct Pen {
        short layer = cdb::kNoLayer;
        std::optional<int> width;
    };
    enum class Block { Port, Obs };

    std::string microns(int64_t length) const;
    std::string microns(const cdb::Rect& box) const;
    std::string squareMicrons(int64_t area) const;
    std::vector<const cdb::cellView*> selectMacros() const;
    void writeDesignInfo();
    void writeTechnology(const std::vector<const cdb::cellView*>& macros);
    void writeLayer(short layer);
    void writeSpacingRules(short layer);
    std::string widthTable(short layer) const;
    const char* usedLayer(short layer);
    bool admit(const cdb::via& via);
    void writeViaBody(const cdb::via& via, const char* indent);
    void writeNonDefRule(const cdb::nonDefRule& rule);

    // In io_LefOutMacros.cpp.
    void writeSite(const cdb::cellView& site);
    void writeSize(const cdb::Rect& box);
    void writeMacro(const cdb::cellView& macro);
    bool admit(const cdb::figure& shape, const cdb::cellView& macro);
    void writePin(const cdb::pin& pin);
    void writePorts(const cdb::pin& pin);
    void writeObstructions(const cdb::cellView& macro);
    void writeShape(const cdb::figure& shape, Block block, Pen& pen);
    static std::vector<const cdb::viaInst*> writtenVias(const cdb::cellView& macro);

    cdb::library* m_library;
    const cdb::cellView* m_cellView = nullptr;
    std::unique_ptr<cppStreamWriter> m_out;
    // Database units per micron, and the decimals that show one.
    int m_scale = 1;
    int m_precision = 3;
    Options m_options;
    cppStringMap<cdb::SigType> m_supplyPins;
    cppStringSet m_definedLayers;
    io_Omissions m_omissions;
};
