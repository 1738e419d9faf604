#pragma once

#include "logic/verilogNetExpr.h"
#include "logic/verilogScanner.h"
#include "platform/cdb/library.h"
#include "platform/host/messages.h"

#include <deque>

// Reads a structural Verilog netlist. Each module becomes a cellView of the view "verilog", whose instances are of
// other modules or of leaf cells ("abstract" or "netlist" views in any open library). On request one module is then
// flattened into another view and given a first floorplan.
class io_VerilogIn {
public:
    static constexpr const char* kModuleView = "verilog";
    static constexpr const char* kLeafViews[] = {"abstract", "netlist"};

    struct Options {
        // Every module gets these two as nets and pins. Terminals of these names are tied to them, and the
        // constants 1 and 0 stand for them.
        std::string powerNet = "VDD";
        std::string groundNet = "VSS";
        bool flatten = false;
        std::string flatViewName = "autoLayout";
        std::string topCell;
        // For the pins on the left and right sides of the boundary, and for those on the bottom and top.
        short pinLayerA = cdb::kPinShapeLayer;
        short pinLayerB = cdb::kPinShapeLayer;
        // The boundary's height over its width, and the share of its area that the cells fill.
        double aspectRatio = 1.0;
        double utilisation = 0.7;
    };

    // Faults are reported as messages, but a statement of 65,536 characters or more raises a cppException.
    void read(cppText fileName, cdb::library* lib, const Options& options);

    // Fills an area of that size, from (0, 0), with placement rows of the site; every second row is mirrored.
    static void createRows(cdb::cellView* cv, const cdb::cellView* site, const cdb::Rect& area);
    // The numbers of a range such as "[7:0]"; both are 0 when it has no colon.
    static void getBusBits(const char* text, int& first, int& second);
    // What precedes the first '['.
    static std::string getNetBaseName(cppText name) { return std::string(name.substr(0, name.find('['))); }

private:
    class Connector;
    class Flattener;

    // What is known of a module beyond its cellView.
    struct Module {
        struct Assign {
            std::string net;
            std::string source;
        };
        struct Placement {
            const cdb::inst* instance;
            int line;
        };

        // The line of the statement that made an instance of the module.
        int lineOf(const cdb::inst* instance);

        cdb::cellView* cv = nullptr;
        int headerLine = 0;
        // The names of the header, in its order, and their lines.
        std::vector<std::string> ports;
        std::vector<int> portLines;
        // Those that an input, output or inout declaration has given a direction.
        cppStringSet declaredPorts;
        cppStringMap<verilogRange> busRanges;
        std::vector<Assign> assigns;
        cppStringSet assignedNets;
        // Instances of masters that the file had not defined by then; they wait for the second pass, and so do later
        // statements that name them again.
        std::vector<verilogScanner::Saved> postponed;
        cppStringSet postponedNames;
        // The instances in the order they were made. They are looked up only when a statement names one again.
        std::vector<Placement> placements;
        std::unordered_map<const cdb::inst*, int> linesOfPlaced;
    };

    void checkDirective(const verilogScanner::Directive& directive);
    void checkEndOfFile();
    void pass1();
    void pass2();
    [[gnu::format(printf, 2, 3)]] void fail(const char* format, ...);

    // Modules, ports, nets and assigns.
    void processModuleHeader();
    void processEndModule();
    void checkPortDeclarations();
    void processInOut(cdb::db_PinDirection direction);
    void processWire();
    void processAssign();
    std::optional<std::string> netOfConstant(std::string_view text);
    void expectEndOfDeclaration();
    bool readDeclaredRange(std::optional<verilogRange>& range);
    bool admitBus(std::string_view name, const verilogRange& range);
    std::array<cdb::net*, 2> createSupplyNets(cdb::cellView* cv) const;
    void recordPinOrders();
    void deleteBusPinMarkers();
    void removeAssigns();

    // Net expressions.
    verilogNetExpr netExpr(std::string_view text);
    bool expandBus(std::string_view name, std::optional<verilogRange> select, verilogNetExpr::Bits& bits);
    std::optional<verilogRange> findBusRange(std::string_view net) const;
    void addBusRange(const std::string& net, const verilogRange& range);
    static std::optional<verilogRange> busRangeOf(const cdb::pin* terminal);

    // Instances.
    void processInst();
    cdb::cellView* findMaster(const std::string& name) const;
    cdb::inst* nameAgain(const std::string& name, const cdb::cellView& master, int line);
    bool processConnection(Connector& connector);
    void connectBits(Connector& connector, const std::string& pinName);
    void cannotParse(const std::string& pinName, const std::string& instName, const std::string& fault = {});

    // Flattening and the floorplan.
    void flattenTopCell(const std::string& topCell);
    void positionCells(cdb::cellView* cv) const;
    void createPins(cdb::cellView* cv) const;
    static void unplaceComps(cdb::cellView* cv);

    Options m_options;
    std::string m_fileName;
    cdb::library* m_lib = nullptr;
    verilogScanner m_scanner;
    verilogBitAllowance m_allowance;
    verilogNetExpr::Resolver m_resolver;
    verilogNetExpr::Bits m_bits;
    std::deque<Module> m_modules;
    cppStringMap<Module*> m_modulesByName;
    // Null outside a module, and inside one that is being skipped.
    Module* m_module = nullptr;
    bool m_inModule = false;
    bool m_secondPass = false;
    // Set when ports, instances or connections were lost, which rules out flattening.
    bool m_error = false;
    // For the faults that each statement or form may repeat.
    mutable db::MessageCaps m_messages;
};

// Orders rows from the lowest up.
bool sortRowsByYLo(cdb::dbObj* a, cdb::dbObj* b);
