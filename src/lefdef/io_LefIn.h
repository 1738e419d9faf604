#pragma once

#include "lefdef/io_LefDefBase.h"
#include "platform/lefdef/LefParser.h"

class io_LefInGeomObs;
class io_LefInPin;

// Reads one LEF file into a library: layers and their rules into the technology, vias and non-default rules into
// the library, each SITE into a "site" cellView and each MACRO into an "abstract" one.
class io_LefIn final : public io_LefDefBase, private LefDefParser::lefrCallbacks {
public:
    struct Options {
        bool gz = false;
        bool pinLabels = true;
        // In microns.
        double labelHeight = 0.25;
        // Label every shape of a pin, not only its first.
        bool labelEveryShape = false;
        // On the "text" purpose of the shape's layer, instead of the label layer.
        bool labelsOnTextPurpose = false;
    };

    io_LefIn(const char* fileName, cdb::library* lib);
    ~io_LefIn() override;

    // Every outcome is reported as a message; what was read before an error stays.
    void parse(const Options& options);

    const Options& options() const { return m_options; }
    int micronsToDBU(double microns) const { return unitsToDBU(microns); }
    int areaToDBU(double squareMicrons) const { return rounded(m_UnitsScale * squareMicrons * m_UnitsScale); }
    // Opens the cellView for writing, dated now.
    cdb::cellView* createCellView(const std::string& cell, const char* view) const;
    static void parseSymmetry(cdb::cellView& cv, const LefDefParser::lefiSymmetry& symmetry);

private:
    void parseBusBitChars(const std::string& characters) override;
    void parseUnits(const LefDefParser::lefiUnits& units) override;
    void parseManufacturingGrid(double microns) override;
    void parsePropBegin() override;
    void parseProp(const LefDefParser::lefiProp& definition) override;
    void parsePropEnd() override;
    void parseLayer(const LefDefParser::lefiLayer& layer) override;
    void parseVia(const LefDefParser::lefiVia& via) override;
    void parseNonDef(const LefDefParser::lefiNonDefault& rule) override;
    void parseSite(const LefDefParser::lefiSite& site) override;
    void parseMacroBegin(const std::string& name, long line) override;
    void parseClassType(const std::string& text) override;
    void parseOrigin(LefDefParser::Point origin) override;
    void parseSize(LefDefParser::Point size) override;
    void parsePin(const LefDefParser::lefiPin& pin) override;
    void parseGeomObs(const LefDefParser::lefiGeometries& items) override;
    void parseMacro(const LefDefParser::lefiMacro& macro) override;
    void parseUnknownStatement(std::string_view block, std::string_view keyword, long line) override;

    Options m_options;
    std::unique_ptr<io_LefInPin> m_pinReader;
    std::unique_ptr<io_LefInGeomObs> m_obsReader;
    // Null while a duplicate macro is skipped.
    cdb::cellView* m_macro = nullptr;
    // Held until an ORIGIN has moved it.
    cdb::dbObj* m_boundary = nullptr;
    // Where each layer of the file, and each pin of the macro, was defined.
    cppStringMap<long> m_layerLines;
    cppStringMap<long> m_ruleLines;
    cppStringMap<long> m_pinLines;
};
