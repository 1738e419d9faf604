#pragma once

#include "lefdef/io_LefDefBase.h"
#include "platform/lefdef/DefParser.h"

class io_DefInComp;
class io_DefInGroup;
class io_DefInNet;
class io_DefInPin;
class io_DefInSNet;
class SectionProgress;

// Reads one DEF file into a design cellView. A full read makes the cellView afresh; an update opens the existing
// one, and only moves its instances and renews its boundary and its pins' shapes.
class io_DefIn final : public io_LefDefBase, private LefDefParser::defrCallbacks {
public:
    struct Options {
        bool gz = false;
        // Report special connections to pins that the master lacks.
        bool reportMissingPins = false;
        bool updatePlacement = false;
        bool readSNetRouting = true;
        bool readNetRouting = true;
        bool warnUnplaced = false;
        // The views in which masters are sought, in order, parted by blanks or commas.
        std::string viewList = "autoLayout abstract layout";
        bool pinLabels = true;
        // In microns.
        double labelHeight = 0.25;
        // On the "text" purpose of the shape's layer, instead of the label layer.
        bool labelsOnTextPurpose = false;
        // Copy each pin shape to the purpose `copyPurpose` of its layer.
        bool pinCopyToPurpose = false;
        std::string copyPurpose;
    };

    // The errors of one kind in a section, which a warning closes at the cap.
    struct ErrorCap : db::MessageCap {
        ErrorCap()
            : MessageCap(AtCap::Replaced, kHostCap,
                         Closing{db::Severity::Warning, "Further warnings will be suppressed\n"})
        {}
    };

    io_DefIn(const char* fileName, cdb::library* lib, const char* viewName);
    ~io_DefIn() override;

    // Every outcome is reported as a message; what was read before an error stays.
    void parse(const Options& options);
    void setViewList(cppText viewList);

    const Options& options() const { return m_options; }
    const std::vector<std::string>& viewList() const { return m_viewList; }
    // Raises before the DESIGN statement.
    cdb::cellView& cellView() const;
    static cdb::orient_t toOrient(LefDefParser::defiOrient orient);
    cdb::shape* createShape(const LefDefParser::defiShape& record, short layer);
    // The design's own definition wins inside the design: one that differs from the library's via of its name is
    // kept under a name of its own, with a warning.
    void addVia(cdb::via via);
    // What the design's vias, and the pins that place them, may repeat.
    db::MessageCaps& viaMessages() { return m_viaMessages; }
    // The name in the library of the design's via.
    const std::string& viaName(const std::string& nameInDesign) const;

private:
    using Section = LefDefParser::defiSection;

    void parseDividerChar(const std::string& character) override;
    void parseBusBitChars(const std::string& characters) override;
    void parseDesign(const std::string& name) override;
    void parseDesignEnd() override;
    void parseUnits(double units) override;
    void parseSkippedShapes(const std::string& section) override;
    void parseSectionStart(Section section, int count) override;
    void parseSectionEnd(Section section) override;
    void parseVias(const LefDefParser::defiVia& via) override;
    void parseStyle(const LefDefParser::defiStyles& style) override;
    void parseNonDef(const LefDefParser::defiNonDefault& rule) override;
    void parseComponent(const LefDefParser::defiComponent& component) override;
    void parsePin(const LefDefParser::defiPin& pin) override;
    void parseBlockage(const LefDefParser::defiBlockage& blockage) override;
    void parseSpecialNet(const LefDefParser::defiNet& net) override;
    void parseNet(const LefDefParser::defiNet& net) override;
    void parseGroup(const LefDefParser::defiGroup& group) override;

    // In io_DefInFloorplan.cpp.
    void parseDieArea(const std::vector<LefDefParser::Point>& points) override;
    void parseRows(const LefDefParser::defiRow& row) override;
    void parseTracks(const LefDefParser::defiGrid& tracks) override;
    void parseGcellGrid(const LefDefParser::defiGrid& grid) override;
    void parseRegion(const LefDefParser::defiRegion& region) override;
    void createRow(const LefDefParser::defiRow& row, const cdb::Rect& site);
    std::string gridText(const LefDefParser::defiGrid& grid) const;
    void processComps();
    // The library's name for the design's own via of that name, the first or a later one.
    std::string ownViaName(const std::string& name, int number) const;
    void findOwnVias();

    bool countItem();
    void closeSection();

    std::string m_viewName;
    Options m_options;
    std::vector<std::string> m_viewList;
    cdb::cellView* m_cellView = nullptr;
    int m_trackCount = 0;
    int m_gcellGridCount = 0;
    // The names of the design's vias, and those that the library knows by other names.
    cppStringSet m_designVias;
    cppStringMap<std::string> m_ownVias;
    db::MessageCaps m_viaMessages;
    // Where each name of these kinds was defined.
    cppStringMap<long> m_pinLines;
    cppStringMap<long> m_regionLines;
    cppStringMap<long> m_groupLines;

    // Of the section being read.
    bool m_skipSection = false;
    int m_itemsRead = 0;
    int m_itemsExpected = 0;
    std::unique_ptr<SectionProgress> m_progress;
    std::unique_ptr<io_DefInComp> m_compReader;
    std::unique_ptr<io_DefInPin> m_pinReader;
    std::unique_ptr<io_DefInSNet> m_specialNetReader;
    std::unique_ptr<io_DefInNet> m_netReader;
    std::unique_ptr<io_DefInGroup> m_groupReader;
};
