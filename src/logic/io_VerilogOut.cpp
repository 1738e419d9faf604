/*
 * Turns a cellView hierarchy into Verilog text in two stages. writeVerilog first has
 * buildModuleList collect the modules, in the order they are reached but with the top last, and
 * respellModules settle the cell names that contain white space; only then does it write the
 * modules one by one. Instances find their module by cell name in m_modulesByName, so their
 * terminals are spelled as that module declares them. The ModuleNames of a cellView are kept in
 * m_names during one call, which keeps spellings the same wherever they are written.
 */
#include "logic/io_VerilogOut.h"

#include "logic/NetJoiner.h"
#include "platform/cdb/library.h"
#include "platform/host/application.h"
#include "platform/host/messages.h"
#include "platform/host/placementCycles.h"
#include "platform/utility/cppDepthFirst.h"
#include "platform/utility/cppException.h"
#include "platform/utility/cppStreamWriter.h"
#include "platform/utility/cppSystem.h"
#include "platform/utility/cppTryOpen.h"

using cdb::cellView;
using cdb::db_PinDirection;
using namespace verilog;

namespace {

constexpr size_t kPortListWidth = 80;

std::vector<std::string> viewList(const char* given, const char* fallback)
{
    const std::vector<std::string_view> views = cppSplit(given ? given : fallback);
    return {views.begin(), views.end()};
}

bool holds(const std::vector<std::string>& views, const std::string& view)
{
    return std::find(views.begin(), views.end(), view) != views.end();
}

const char* constantOf(const cdb::net& supply)
{
    return supply.sigType() == cdb::SigType::Power ? "1'b1" : "1'b0";
}

bool isOnSupply(const cdb::pin* terminal)
{
    return terminal->getNet() && isSupplyNet(*terminal->getNet());
}

bool isOutput(const cdb::pin* terminal)
{
    return terminal->pinDir() == db_PinDirection::Output;
}

// Whether the supply comes in through this pin; the other pins on its net are tied off.
bool bringsSupply(const cdb::pin* terminal)
{
    // Callers must have ruled out a pin without a net. If net vdd has the pins vdd and en, only
    // vdd can bring the supply; if no pin on the net bears its name, each pin that is not an
    // output does.
    const cdb::net* supply = terminal->getNet();
    const cdb::pin* namesake = supply->owner()->dbFindPinByName(supply->name());
    return !isOutput(terminal) && (!namesake || namesake == terminal || namesake->getNet() != supply);
}

const char* directionWord(const cdb::pin* terminal)
{
    if (isOutput(terminal)) return "output";
    return terminal->pinDir() == db_PinDirection::Input ? "input" : "inout";
}

bool isSupplyPin(const cdb::pin& terminal)
{
    // The pin's use is asked as well, since a pin can be marked as power or ground without being
    // on a supply net.
    return (terminal.getNet() && isSupplyNet(*terminal.getNet())) || terminal.pinUse() == cdb::SigType::Power ||
           terminal.pinUse() == cdb::SigType::Ground;
}

// Whether a connection to a supply net goes to a supply pin of the master, which a cell model declares inout and so
// must meet a net; any other terminal on a supply is tied off to a constant.
bool takesSupplyNet(const cdb::instPin& connection, const cellView& module)
{
    if (connection.isSpecial()) return true;
    const cdb::pin* terminal = module.dbFindPinByName(connection.name());
    return terminal && isSupplyPin(*terminal);
}

// Whether an assignment between the pin and its net runs from the pin.
bool drivesNet(const cdb::pin* terminal)
{
    // An inout drives only as a bus bit, which lets writeBus assign a vector from inout bits;
    // writeJoins assigns a scalar inout from its net.
    return terminal->pinDir() == db_PinDirection::Input || (isBusBit(terminal->name()) && !isOutput(terminal));
}

} // namespace

io_VerilogOut::io_VerilogOut(cppText fileName, bool topOnly, const char* switchViews, const char* stopViews)
    : m_topOnly(topOnly), m_switchViews(viewList(switchViews, "schematic symbol")),
      m_stopViews(viewList(stopViews, "symbol"))
{
    m_file = cppTryOpen<cppStreamWriter>(fileName);
    if (!m_file) {
        db::error("Can't open file %s for write\n", cppText(fileName).data());
        // Raising here leaves the object unconstructed, so the destructor, which needs m_file,
        // does not run.
        cppRaiseCheck("NULL Pointer: ", "Verilog out file");
    }
}

io_VerilogOut::~io_VerilogOut()
{
    // An exception that left the destructor would end the program, so a failed close is only
    // reported.
    try {
        m_file->close();
    } catch (...) {
        db::reportException();
    }
}

void io_VerilogOut::writeVerilog(const cellView* cv)
{
    CPP_CHECK_NULL(cv);
    buildModuleList(cv);
    respellModules();
    try {
        writeHeader();
        for (const cellView* module : m_modules) {
            writeModule(module);
            writeIOs(module);
            writeInsts(module);
            writeEndModule();
        }
        // Closing inside the try block lets a failure at this last step be reported and the file
        // discarded, just like a failure while printing.
        m_file->close();
    } catch (...) {
        db::reportException();
        m_file->discard();
    }
    // The cache is keyed by address and holds the spellings of this netlist, so it must not
    // outlast the call: a cellView may change or be deleted before the next one.
    m_names.clear();
}

void io_VerilogOut::buildModuleList(const cellView* top)
{
    m_modules.clear();
    m_modulesByName.clear();
    const auto enter = [&](const cellView* cv) {
        // The first cellView reached for a cell name is kept, and later ones are neither listed
        // nor descended into. The top is entered in the map at once but listed after the walk: if
        // top A places B, and B places C, m_modules becomes B, C, A.
        const bool isNew = m_modulesByName.try_emplace(cv->cellName(), cv).second;
        if (isNew && cv != top) m_modules.push_back(cv);
        return isNew && !m_topOnly;
    };
    cppDepthFirst(top, enter, std::bind_front(&io_VerilogOut::descendInto, this), [](const cellView*) {});
    m_modules.push_back(top);

    // An instance names its module by its cell, whatever view that came from.
    const auto placedBy = [this](const cdb::inst& instance) -> const cellView* {
        if (!isWritten(instance)) return nullptr;
        const auto module = m_modulesByName.find(instance.cellName());
        return module == m_modulesByName.end() ? nullptr : module->second;
    };
    // placedBy reads m_modulesByName, so the search for cycles has to follow the walk that fills
    // it.
    m_closingCycles = placementsInCycles({&top, 1}, placedBy);
}

// The cellViews that are the modules of a cellView's instances.
std::vector<const cellView*> io_VerilogOut::descendInto(const cellView* cv) const
{
    for (const cdb::inst* instance : cv->instances()) {
        if (!instance->masterBound()) m_messages.error("Inst master unbound for inst %s!\n", instance->name().c_str());
    }
    std::vector<const cellView*> modules;
    for (const cellView* master : cv->masters()) {
        if (const cellView* module = switchViewOf(master)) modules.push_back(module);
    }
    return modules;
}

const cellView* io_VerilogOut::switchViewOf(const cellView* master) const
{
    if (cppStrcmp(master->dbGetStringProp("nlAction"), "ignore") == 0) return nullptr;
    if (!holds(m_switchViews, master->viewName())) return nullptr;
    // The order of m_switchViews decides. With the default lists, a symbol master leads to the
    // schematic of its cell; where there is only a symbol, that is a stop view, so the result is
    // null and the cell stays a leaf.
    for (const std::string& view : m_switchViews) {
        const cellView* module = master->getCell()->dbFindCellViewByView(view);
        if (module && !holds(m_stopViews, view)) return module;
    }
    return nullptr;
}

// Modules and the leaf cells that they place share one name space, in which white space must not make two names one.
void io_VerilogOut::respellModules()
{
    m_moduleSpellings.clear();
    cppStringSet names;
    std::vector<std::string_view> withSpace;
    const auto note = [&](const std::string& name) {
        if (names.insert(name).second && hasWhiteSpace(name)) withSpace.push_back(name);
    };
    for (const cellView* module : m_modules) {
        note(module->cellName());
        for (const cellView* master : module->masters()) note(master->cellName());
    }
    // Starts once all names are gathered, so that no new spelling meets a name noted later. With
    // cells "a b" and "ab", the spelling ab is taken and cppFreeName has to find another.
    for (const std::string_view name : withSpace) {
        const std::string wanted = withoutWhiteSpace(name);
        std::string spelling = cppFreeName(wanted, [&](const std::string& taken) { return names.contains(taken); });
        if (spelling != wanted) {
            m_renames.warn("Cell %s is written as %s, as %s is taken\n", std::string(name).c_str(), spelling.c_str(),
                           wanted.c_str());
        }
        // Keeps the next name with white space from getting the same spelling, and must come
        // before the move below.
        names.insert(spelling);
        m_moduleSpellings.emplace(name, std::move(spelling));
    }
}

std::string io_VerilogOut::moduleName(const std::string& cellName) const
{
    // The map holds only names with white space. writeModule and writeInsts both come through
    // here, so an instance names its module just as the module line does.
    const auto respelled = m_moduleSpellings.empty() ? m_moduleSpellings.end() : m_moduleSpellings.find(cellName);
    return identifier(respelled == m_moduleSpellings.end() ? cellName : respelled->second);
}

const ModuleNames& io_VerilogOut::namesOf(const cellView* cv)
{
    // An unordered_map leaves its elements in place when it grows, so earlier references stay
    // good. writeInsts relies on this: it holds its names while writeConnections asks for those of
    // other modules.
    return m_names.try_emplace(cv, *cv, m_renames).first->second;
}

void io_VerilogOut::writeHeader()
{
    m_file->print("// %s\n// Created by %s\n", m_file->fileName().c_str(), db::m_version);
    m_file->print("// Run by %s on host %s at %s\n", cppGetUserName().c_str(), cppGetHostName().c_str(),
                  cppGetCurrentTime().c_str());
}

void io_VerilogOut::writeModule(const cellView* cv)
{
    *m_file << "module ";
    writeWord(moduleName(cv->cellName()));
    *m_file << '(';
    const ModuleNames& names = namesOf(cv);
    const char* separator = " ";
    size_t width = 0;
    for (const cdb::pin* terminal : cv->pins()) {
        const std::string port = names.port(terminal->name());
        *m_file << std::exchange(separator, ", ") << port;
        // A plain scalar name of nine characters counts as 10, so eight of them make 80, which is
        // within the limit, and the line breaks after the ninth.
        width += baseName(terminal->name()).size() + (isBusBit(terminal->name()) || port.ends_with(' ') ? 2 : 1);
        if (width > kPortListWidth) {
            *m_file << '\n';
            width = 0;
        }
    }
    *m_file << (cv->pins().empty() ? ");\n\n" : " );\n\n");
}

void io_VerilogOut::writeIOs(const cellView* cv)
{
    const ModuleNames& names = namesOf(cv);
    for (const cdb::pin* terminal : cv->pins()) writePort(terminal, names);
    // Carries the ports that writeBus has assigned to a whole vector over to writeJoins, which
    // must not assign them again; the vectors therefore come first.
    std::unordered_set<const cdb::pin*> joined;
    for (const businfo& bus : names.buses()) {
        if (!bus.isPort) writeBus(bus, cv, joined);
    }
    for (const cdb::pin* terminal : cv->pins()) {
        const cdb::net* signal = terminal->getNet();
        // A net is handled at the first of its pins, so only once however many ports it has.
        // Supply nets are left to writePort and writeSupplies.
        if (signal && !isSupplyNet(*signal) && terminal == signal->pins().front()) writeJoins(signal, names, joined);
    }
    writeSupplies(cv);
    *m_file << '\n';
}

// The supply nets that ports bring in or that supply pins of instances meet.
void io_VerilogOut::writeSupplies(const cellView* cv)
{
    std::vector<const cdb::net*> supplies;
    const auto use = [&](const cdb::net* supply) {
        if (std::find(supplies.begin(), supplies.end(), supply) == supplies.end()) supplies.push_back(supply);
    };
    for (const cdb::pin* terminal : cv->pins()) {
        if (isOnSupply(terminal) && bringsSupply(terminal)) use(terminal->getNet());
    }
    for (const cdb::net* signal : cv->nets()) {
        if (!isSupplyNet(*signal)) continue;
        const auto connections = signal->instPins();
        // A supply that meets only tied-off terminals needs no declaration, as writeConnections
        // puts constants there. masterBound is tested before moduleOf, which may fall back on the
        // master.
        if (std::any_of(connections.begin(), connections.end(), [this](const cdb::instPin* connection) {
                const cdb::inst* instance = connection->getInst();
                return connection->isSpecial() ||
                       (instance->masterBound() && takesSupplyNet(*connection, *moduleOf(instance)));
            }))
            use(signal);
    }
    for (const cdb::net* supply : supplies) {
        *m_file << (supply->sigType() == cdb::SigType::Power ? "supply1 " : "supply0 ") << namesOf(cv).net(*supply)
                << ";\n";
    }
}

// The cellView whose pins name the terminals of an instance: its module where it has one, else its master.
const cellView* io_VerilogOut::moduleOf(const cdb::inst* instance) const
{
    const auto module = m_modulesByName.find(instance->cellName());
    return module != m_modulesByName.end() ? module->second : instance->getMaster();
}

void io_VerilogOut::writePort(const cdb::pin* terminal, const ModuleNames& names)
{
    const std::string& name = terminal->name();
    if (!terminal->getNet())
        m_messages.warn("Pin %s of cell %s has no net!\n", name.c_str(), terminal->owner()->cellName().c_str());
    *m_file << directionWord(terminal) << ' ';
    if (isBus(name)) writeWord(rangeOf(name));
    *m_file << names.port(name) << ";\n";
    // A port that sits on a supply without bringing it in gets the constant instead, so an output
    // z on a power net gives "assign z=1'b1 ;".
    if (isOnSupply(terminal) && !bringsSupply(terminal))
        *m_file << "assign " << names.port(name) << '=' << constantOf(*terminal->getNet()) << " ;\n";
}

// A vector that ports drive bit for bit is assigned from them as a whole, and they are entered in `joined`.
void io_VerilogOut::writeBus(const businfo& bus, const cellView* cv, std::unordered_set<const cdb::pin*>& joined)
{
    const std::string vector = namesOf(cv).vector(bus);
    *m_file << "wire [" << bus.first << ':' << bus.last << "] " << vector << ";\n";

    const cdb::BusRange range{bus.name, bus.first, bus.last};
    std::vector<const cdb::pin*> bits;
    // Verilog gives the leftmost item in braces to the leftmost index of the declaration, so the
    // bits must be gathered in the order of the range.
    for (int position = 0; position < range.count(); ++position) {
        const cdb::pin* bit = cv->dbFindPinByName(bus.name + '<' + std::to_string(range.bit(position)) + '>');
        // One bit that is missing, does not drive or is on a net of another name rules out the
        // joint assignment. The wire is declared by then and joined is untouched, so writeJoins
        // deals with the ports singly.
        if (!bit || !drivesNet(bit) || cppText(bit->getNetName()) != bit->name()) return;
        bits.push_back(bit);
    }
    *m_file << "assign " << vector << "={";
    for (const cdb::pin* bit : bits) *m_file << (bit == bits.front() ? " " : ", ") << namesOf(cv).port(bit->name());
    *m_file << " } ;\n";
    joined.insert(bits.begin(), bits.end());
}

// Joins a net to those of its ports that are spelled differently. At most one of them drives it.
void io_VerilogOut::writeJoins(const cdb::net* signal, const ModuleNames& names,
                               const std::unordered_set<const cdb::pin*>& joined)
{
    const std::string net = names.net(*signal);
    std::vector<const cdb::pin*> apart;
    bool isDriven = false;
    for (const cdb::pin* terminal : signal->pins()) {
        // A port spelled like the net needs no assignment, and neither does a joined one, but if
        // it drives the net, no port in apart may drive it too.
        if (joined.contains(terminal) || names.port(terminal->name()) == net)
            isDriven = isDriven || drivesNet(terminal);
        else
            apart.push_back(terminal);
    }
    // No port shares the net's spelling here, and it is no bit of a bus, so it needs a declaration
    // of its own.
    if (apart.size() == signal->pins().size() && !names.busOf(signal->name())) *m_file << "wire " << net << ";\n";

    for (const cdb::pin* terminal : apart) {
        const std::string port = names.port(terminal->name());
        // The exchange runs only for a port that can drive, so the first such port claims an
        // undriven net. A net n with input a and output z gives "assign n=a ;" and "assign z=n ;".
        const bool drives = drivesNet(terminal) && !std::exchange(isDriven, true);
        *m_file << "assign " << (drives ? net : port) << '=';
        writeWord(drives ? port : net);
        *m_file << ";\n";
    }
}

void io_VerilogOut::writeInsts(const cellView* cv)
{
    const ModuleNames& names = namesOf(cv);
    for (const cdb::inst* instance : cv->instances()) {
        const std::string& name = instance->name();
        if (!instance->masterBound()) {
            m_messages.error("Instance %s (master %s) is unbound!\n", name.c_str(), instance->cellName().c_str());
            continue;
        }
        if (!isWritten(*instance) || m_closingCycles.contains(instance)) continue;

        writeWord(moduleName(instance->cellName()));
        writeWord(names.instance(*instance));
        if (isBus(name)) *m_file << rangeOf(name);
        // Verilog wants the brackets of an instance even when nothing is connected.
        if (instance->instPins().empty())
            *m_file << "\n( );\n";
        else
            writeConnections(instance, names);
    }
}

// Pin symbols and the instances of a distribution are no modules.
bool io_VerilogOut::isWritten(const cdb::inst& instance)
{
    // Must come first, as the next test asks the master. buildModuleList uses this method too, so
    // cycles are judged by placements that can be written.
    if (!instance.masterBound()) return false;
    const bool isPinSymbol = cppStrcmp(instance.getMaster()->dbGetStringProp("type"), "pin") == 0;
    return !isPinSymbol && instance.placementSource() != cdb::PlacementSource::Dist;
}

void io_VerilogOut::writeConnections(const cdb::inst* instance, const ModuleNames& names)
{
    // The terminals are spelled as the module has them, which may be another view than the master.
    const cellView* module = moduleOf(instance);
    const ModuleNames& terminals = namesOf(module);

    *m_file << "\n(\n";
    const char* separator = "";
    for (const cdb::instPin* connection : instance->instPins()) {
        const cdb::net* signal = connection->getNet();
        // A terminal left out of a list of connections by name stays unconnected.
        if (!signal) continue;
        *m_file << std::exchange(separator, ",\n") << "  ." << terminals.port(connection->name()) << "( ";
        // On a power net an ordinary input gets 1'b1, while a supply pin gets the name of the net,
        // which writeSupplies has declared by the same test.
        const bool isTieOff = isSupplyNet(*signal) && !takesSupplyNet(*connection, *module);
        writeWord(isTieOff ? constantOf(*signal) : names.net(*signal));
        *m_file << ')';
    }
    *m_file << "\n);\n";
}

void io_VerilogOut::writeEndModule()
{
    *m_file << "endmodule\n\n";
}

// With one blank after it, which an escaped name brings along.
void io_VerilogOut::writeWord(const std::string& word)
{
    *m_file << word;
    // An escaped identifier runs up to the next white space, so without a blank it would swallow
    // the bracket or semicolon after it.
    if (!word.ends_with(' ')) *m_file << ' ';
}
