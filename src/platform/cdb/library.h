#pragma once

#include "platform/cdb/cellView.h"
#include "platform/cdb/mpp.h"
#include "platform/cdb/via.h"
#include "platform/cdb/wireSeg.h"
#include "platform/utility/cppStringMap.h"

#include <map>
#include <set>

namespace cdb {

// A view name of a library. All cellViews of that name share its type.
class view {
public:
    view(cppText name, ViewType type) : m_name(name), m_type(type) {}

    const std::string& name() const { return m_name; }
    ViewType viewType() const { return m_type; }
    void viewType(ViewType type) { m_type = type; }

private:
    std::string m_name;
    ViewType m_type;
};

// A cell exists while it has a cellView.
class cell {
public:
    explicit cell(cppText name) : m_name(name) {}

    const std::string& name() const { return m_name; }
    cellView* dbFindCellViewByView(cppText viewName) const;
    // In creation order.
    std::vector<cellView*> cellViews() const;

private:
    friend class library;

    std::string m_name;
    std::vector<std::unique_ptr<cellView>> m_cellViews;
};

// A routing rule that overrides the layers' own. Values are in database units, 0 where the rule gives none.
struct nonDefRule {
    struct LayerRule {
        short layer;
        int width;
        int diagWidth;
        int spacing;
        int extension;
    };

    const std::string& name() const { return ruleName; }
    // Null when the rule has no entry for the layer.
    const LayerRule* findLayer(short layer) const;

    std::string ruleName;
    int index = 0;
    std::vector<LayerRule> layers;
};

// The outline that a routing style sweeps along a wire.
struct style {
    std::vector<Point> points;
};

// A set of cells with their technology, units, vias and rules. It is open (see openLibraries.h) while it lives.
class library {
public:
    explicit library(cppText name);
    library(const library&) = delete;
    library& operator=(const library&) = delete;
    ~library();

    const std::string& libName() const { return m_name; }
    void libName(cppText name) { m_name = name; }
    techFile* tech() const { return m_tech.get(); }
    // From now on both use the other's technology. Layer numbers in this library's cells change their meaning.
    void shareTech(const library& other);

    // Database units per user unit, and the size of one in metres. Changing them rescales nothing: see adoptUnits.
    int dbuPerUU = 1000;
    double metresPerDbu = 1e-9;
    UserUnit userUnits = UserUnit::Micron;
    DateTime createDate = db_DateTime();
    DateTime modDate = createDate;
    // What the LEF and DEF files read so far have declared; 0 or empty before that.
    int lefUnits = 0;
    int defUnits = 0;
    std::string lefBusBitChars;
    std::string defBusBitChars;
    std::string defDividerChar;

    // Whether anything it holds is measured in its units: a cell, via, rule, style or technology length.
    bool holdsLengths() const;
    // The one rule for a reader that would take a file's units: the library takes them only while it holds nothing
    // measured in its present ones. Returns whether it has them now; if not, the reader scales to dbuPerUU.
    bool adoptUnits(int perUserUnit, double metres);

    // ---- Cells and views.

    // 'r' gives the existing cellView or null; 'a' creates it when missing; 'w' creates it or empties it in place.
    // Every mode gives the one live, writable object. A cell or view without a name gives null.
    cellView* dbOpenCellView(cppText cellName, cppText viewName, char mode);
    // Ends one's use of a cellView, which stays in the library, updated.
    void dbClose(cellView* cv);
    cellView* dbFindCellViewByName(cppText cellName, cppText viewName) const;
    cell* dbFindCellByName(cppText name) const { return m_cells.find(name); }
    // Its instances, in any library, become unbound. False when there is no such cellView.
    bool dbDeleteCellView(cppText cellName, cppText viewName);
    objectRange<cell> cells() const { return m_cells.objects(); }
    // Cell by cell, in creation order.
    std::vector<cellView*> cellViews() const;
    // Finds or creates the view, and gives it the type. A view that dbOpenCellView creates is a mask layout, unless
    // it is named "schematic", "symbol", "netlist", "abstract" or "autoLayout".
    view* dbCreateView(cppText name, ViewType type);
    view* dbFindViewByName(cppText name) const { return m_views.find(name); }
    // Binds what it can of the unbound instances: in the library they name, else in this one, else in the first open
    // library that holds the master. Returns how many stay unbound.
    size_t dbBindInstMasters();

    // ---- Vias and rules. Their indexes count from 0 in creation order; addresses and indexes never change.

    // Returns the library's via of that name. An existing one stays as it is, or with `replace` takes the new
    // definition, also for its instances.
    via* addVia(via definition, bool replace);
    via* getViaByName(cppText name) const { return m_vias.find(name); }
    via* getVia(int index) const { return m_vias.at(index); }
    objectRange<via> vias() const { return m_vias.objects(); }

    // Finds or creates.
    nonDefRule* createNonDefRule(cppText name);
    // Creates a missing rule, and replaces its entry for the layer.
    void addNonDefRuleLayer(cppText ruleName, short layer, int width, int diagWidth, int spacing, int extension);
    nonDefRule* getNonDefRule(cppText name) const { return m_nonDefRules.find(name); }
    nonDefRule* getNonDefRule(int index) const { return m_nonDefRules.at(index); }
    // Negative for an unknown name.
    int getNonDefRuleIndex(cppText name) const;
    objectRange<nonDefRule> nonDefRules() const { return m_nonDefRules.objects(); }

    // Creates the rule, or empties it for a new definition.
    mppRule* createMPPRule(cppText name);
    // Creates a missing rule.
    void addMPPLayer(cppText ruleName, const mppLayer& record);
    mppRule* getMPPRule(cppText name) const { return m_mppRules.find(name); }
    objectRange<mppRule> mppRules() const { return m_mppRules.objects(); }

    void addStyle(int number, style outline) { m_styles[number] = std::move(outline); }
    const std::map<int, style>& styles() const { return m_styles; }

    // The library's one copy of the record.
    const dbSegParam* addSegParam(const dbSegParam& param) { return &*m_segParams.insert(param).first; }

private:
    friend class inst;
    friend class instPin;

    const masterName* internMasterName(cppText lib, cppText cellName, cppText viewName);
    const std::string& internTerminalName(cppText terminal);
    static void cutOutOfHierarchy(const std::vector<cellView*>& doomed);
    void releaseTech();

    std::string m_name;
    std::shared_ptr<techFile> m_tech;
    nameTable<view> m_views;
    nameTable<via> m_vias;
    nameTable<nonDefRule> m_nonDefRules;
    nameTable<mppRule> m_mppRules;
    std::map<int, style> m_styles;
    std::set<dbSegParam> m_segParams;
    cppStringMap<masterName> m_masterNames;
    std::string m_masterKey;
    cppStringSet m_terminalNames;
    nameTable<cell> m_cells;
};

} // namespace cdb
