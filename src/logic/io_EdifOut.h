#pragma once

#include "logic/EdifNames.h"
#include "platform/cdb/cdb.h"
#include "platform/host/messages.h"
#include "platform/utility/cppStreamWriter.h"

class QString;

// Writes a schematic hierarchy as EDIF 2 0 0: every open library, with the cells that the top cell reaches, each as
// one view "symbol" that holds its symbol and its schematic.
class io_EdifOut {
public:
    // `externalLibs` names, between blanks, the libraries of which only the symbols' ports are declared. Every failure
    // is reported as an error message. Sorts db::m_libs by name.
    void write(const QString& libName, const QString& cellName, const QString& viewName, const QString& fileName,
               const QString& externalLibs);

    // Empty for a code that is no alignment.
    static std::string_view getJustification(cdb::db_TextAlign align);
    // The text as it may stand between quotes.
    static std::string replaceChars(std::string_view text);
    // What defines the name in its scope: the name itself where that is legal, else a rename form.
    static std::string rename(EdifNames& scope, cppText name);

private:
    using LabelList = std::vector<const cdb::label*>;
    using Labels = std::unordered_map<std::string_view, LabelList>;

    struct CellPlan {
        void usePort(const std::string& name);

        // Null where the hierarchy is not followed.
        const cdb::cellView* contents = nullptr;
        bool isListed = false;
        EdifNames views;
        EdifNames ports;
        // The terminals and pin names that forms refer to; the interface declares those that no pin does.
        std::vector<std::string> usedPorts;
        cppStringSet usedPortSet;
    };
    struct LibraryPlan {
        EdifNames cells;
        EdifNames figureGroups;
        cppStringMap<CellPlan> cellPlans;
        std::set<std::string> usedLibraries;
    };

    // The frame and the choice of cells: io_EdifOut.cpp.
    void writeFile();
    void writeHeader();
    void writeVersion() { line("(edifVersion 2 0 0)"); }
    void writeLevel() { line("(edifLevel 0)"); }
    void writeKeywordMap() { line("(keywordMap (keywordLevel 0))"); }
    void writeStatus();
    void writeExternal(const std::string& libName);
    void writeLibrary(const cdb::library* lib);
    void writeTechnology(const cdb::techFile* tech);
    void writeCell(const cdb::cell* listed);
    void buildCellList();
    std::vector<const cdb::cellView*> descendInto(const cdb::cellView* cv);
    void notePortsUsedBy(const cdb::inst& instance);
    std::vector<const cdb::library*> librariesInOrder();
    bool isBare(const cdb::cellView* master) const;
    bool isExternal(const std::string& libName) const;
    CellPlan& planOf(const std::string& libName, const std::string& cellName);
    CellPlan& planOf(const cdb::cellView* cv) { return planOf(cv->libName(), cv->cellName()); }

    // Symbols: io_EdifOutInterface.cpp.
    void writeInterface(const cdb::cellView* symbol, CellPlan& plan);
    void writePorts(std::initializer_list<const cdb::cellView*> views, CellPlan& plan);
    void writeKeywordDisplays(const LabelList& labels, const char* keyword, const char* group);
    void writePinDisplay(int height, cdb::db_TextAlign align, cdb::orient_t orient, cdb::Point origin);
    void writeFigure(const cdb::figure& object);
    void writeArc(const cdb::arc& curve);
    void writeCircle(const cdb::Rect& box);
    void writeRectangle(const cdb::Rect& box, const char* opening);
    void writePointList(const char* opening, std::span<const cdb::Point> points);
    void writePinShape(const cdb::figure& object, const LabelList& pinLabels, CellPlan& plan);
    void writeTextPlacement(cdb::db_TextAlign align, cdb::orient_t orient, cdb::Point origin, const char* ending = "");
    static Labels labelsByText(const cdb::cellView* cv, short layer);
    static const std::string& portNameOf(const cdb::net& pinNet);

    // Schematics: io_EdifOutContents.cpp.
    void writeContents(const cdb::cellView* cv, CellPlan& plan);
    void writeInstance(const cdb::inst& instance, EdifNames& instances, bool withProperties);
    void writePinInstance(const cdb::inst& instance, EdifNames& instances, CellPlan& plan);
    void openNet(const cdb::net& signal, EdifNames& nets, const Labels& wireLabels);
    void writeConnections(const cdb::net& signal, EdifNames& instances, CellPlan& plan);
    void writeWires(const cdb::net& signal);
    void writeProperties(const cdb::dbObj* object);
    static bool isPinInstance(const cdb::inst& instance);
    static std::string pinNameOf(const cdb::inst& instance);

    // The three kinds of line: a whole one, one that leaves a form open, and one that closes a form.
    template <class... Pieces>
    void line(const Pieces&... pieces)
    {
        writeIndent();
        (*m_file << ... << pieces) << '\n';
    }
    template <class... Pieces>
    void openBracket(const Pieces&... pieces)
    {
        line(pieces...);
        ++m_indent;
    }
    void closeBracket(int count = 1);
    void writeIndent();
    void writePoint(cdb::Point p) { line("(pt ", p.x, ' ', p.y, ')'); }

    std::unique_ptr<cppStreamWriter> m_file;
    int m_indent = 0;
    const cdb::cellView* m_cellView = nullptr;
    const cdb::library* m_lib = nullptr;
    std::vector<std::string> m_externalLibs;
    dbObjList<const cdb::cell> m_cellList;
    std::unordered_set<const cdb::cellView*> m_masters;
    // Left out, as each would put a cell inside itself.
    std::unordered_set<const cdb::inst*> m_closingCycles;
    db::MessageCaps m_messages;
    EdifNames m_libraryNames;
    cppStringMap<LibraryPlan> m_libraryPlans;
};

bool libCompare(cdb::library* a, cdb::library* b);
