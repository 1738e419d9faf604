// Instance statements.

#include "logic/io_VerilogIn.h"
#include "platform/cdb/openLibraries.h"
#include "platform/host/messages.h"
#include "platform/utility/cppException.h"

// Gives each terminal of an instance one connection, the last that is asked for.
class io_VerilogIn::Connector {
public:
    Connector(cdb::inst* instance, const cdb::cellView* master, const Options& options)
        : m_instance(instance), m_master(master), m_options(options), m_emptyNet(instance->owner(), {})
    {}

    const char* instName() const { return m_instance->name().c_str(); }
    const cdb::cellView* master() const { return m_master; }

    void tieSupplies()
    {
        for (const std::string* supply : {&m_options.powerNet, &m_options.groundNet}) {
            // Runs before the statement's own connections, so that these can replace the tie. A
            // supply terminal that is already connected, by an earlier statement for the same
            // instance, is left alone.
            if (m_master->dbFindPinByName(*supply) && !find(*supply)) connect(*supply, *supply);
        }
    }

    // An empty net name leaves the terminal as it is.
    void connect(const std::string& terminal, const std::string& netName)
    {
        if (netName.empty()) return;
        cdb::net* net = m_instance->owner()->dbCreateNet(netName);
        cdb::instPin* connection = find(terminal);
        // The database would search the instance or the net once more, and both may be long: a wide constant.
        if (!connection) connection = m_instance->dbCreateInstPin(m_index.empty() ? net : &m_emptyNet, terminal);
        connection->setNet(net);
        // A supply net on an ordinary terminal, such as an input tied to constant 1, is a plain
        // connection.
        connection->setSpecial(net->isSpecial() && (terminal == m_options.powerNet || terminal == m_options.groundNet));
        // The key must view the connection's own name, because the caller's string may be a
        // temporary.
        if (!m_index.empty()) m_index.emplace(connection->name(), connection);
    }

private:
    static constexpr size_t kMostToScan = 32;

    cdb::instPin* find(std::string_view terminal)
    {
        // Up to 32 connections are searched directly. Beyond that the index is built once from all
        // of them, and connect keeps it complete from then on.
        if (m_instance->instPins().size() <= kMostToScan) return m_instance->dbFindInstPinByName(terminal);
        if (m_index.empty()) {
            for (cdb::instPin* connection : m_instance->instPins()) m_index.emplace(connection->name(), connection);
        }
        const auto found = m_index.find(terminal);
        return found == m_index.end() ? nullptr : found->second;
    }

    cdb::inst* m_instance;
    const cdb::cellView* m_master;
    const Options& m_options;
    std::unordered_map<std::string_view, cdb::instPin*> m_index;
    cdb::net m_emptyNet;
};

void io_VerilogIn::processInst()
{
    m_scanner.rewind();
    if (m_scanner.rest().empty()) return;
    // Such as a list of connections after an instance's ';'.
    if (!isVerilogNameChar(m_scanner.peek()) && m_scanner.peek() != '\\') {
        const std::string_view rest = m_scanner.rest();
        return fail("Line %d of %s: a statement cannot begin with '%s', and is skipped\n", m_scanner.line(),
                    m_fileName.c_str(), std::string(rest.substr(0, rest.find(' '))).c_str());
    }
    const std::string masterName = m_scanner.getToken();
    cdb::cellView* master = findMaster(masterName);
    if (!master && m_secondPass) return fail("Can't find master %s at line %d\n", masterName.c_str(), m_scanner.line());

    // Has to be looked at before the name is read. An escaped name may hold '#' or ':' freely,
    // which in a plain one point to parameters or a range.
    const bool escaped = m_scanner.peek() == '\\';
    const std::string name = m_scanner.getToken();
    const int nameLine = m_scanner.line();
    // Statements that name one instance are taken in the order of the file.
    const bool waits = !m_module->postponedNames.empty() && m_module->postponedNames.contains(name);
    // If u1 waits for an unknown master, a later statement for u1 waits as well even when its own
    // master is known; otherwise the later one would create the instance. The second pass reads
    // the saved statements again from their start.
    if (!m_secondPass && (!master || waits)) {
        m_module->postponedNames.insert(name);
        return m_module->postponed.push_back(m_scanner.save());
    }
    if (name.empty()) return fail("Instance name missing at line %d\n", m_scanner.line());
    // Parameters, or the range of an array of instances.
    if (!escaped && (name.starts_with('#') || name.find(':') != std::string::npos)) return cannotParse(name, name);
    // A statement that ends after the name is accepted, and gets no more than its supplies.
    if (!m_scanner.accept('(') && !m_scanner.rest().empty()) return cannotParse(m_scanner.getToken(), name);

    cdb::inst* instance = m_module->cv->dbCreateInst(master, {}, cdb::orient_t::R0, 1.0, name);
    if (instance)
        m_module->placements.push_back({instance, nameLine});
    else if (!(instance = nameAgain(name, *master, nameLine)))
        return;
    // The master holds this module: the instance keeps the master's name alone.
    if (!instance->masterBound())
        fail("Recursive placement of inst %s in cell %s!\n", name.c_str(), m_module->cv->cellName().c_str());
    Connector connector(instance, master, m_options);
    connector.tieSupplies();
    while (!m_scanner.rest().empty() && !m_scanner.accept(')')) {
        // The instance and the connections read so far stay.
        if (!processConnection(connector)) return;
    }
    if (!m_scanner.rest().empty()) cannotParse(m_scanner.getToken(), name);
}

cdb::cellView* io_VerilogIn::findMaster(const std::string& name) const
{
    // Leaf cells come before modules of the same name. The first library with either view wins,
    // "abstract" before "netlist"; a cell that has neither doesn't end the search.
    for (const cdb::library* lib : db::m_libs) {
        const cdb::cell* cell = lib->dbFindCellByName(name);
        if (!cell) continue;
        for (const char* view : kLeafViews) {
            if (cdb::cellView* leaf = cell->dbFindCellViewByView(view)) return leaf;
        }
    }
    // A module of an earlier read counts only once it is certain that this file doesn't replace it.
    const bool isSettled = m_secondPass || m_modulesByName.contains(name);
    return isSettled ? m_lib->dbFindCellViewByName(name, kModuleView) : nullptr;
}

// The connections of a statement that names an instance again are added to it, as long as it has the same master:
// another master lacks the terminals, or has others.
cdb::inst* io_VerilogIn::nameAgain(const std::string& name, const cdb::cellView& master, int line)
{
    const char* module = m_module->cv->cellName().c_str();
    cdb::inst* instance = m_module->cv->dbFindInstByName(name);
    CPP_ASSERT(instance);
    const int firstLine = m_module->lineOf(instance);
    // Compared by name, since an instance that would recurse is not bound to a master.
    const bool isSameMaster = instance->libName() == master.libName() && instance->cellName() == master.cellName() &&
                              instance->viewName() == master.viewName();
    if (!isSameMaster) {
        fail("Instance %s of cell %s is named twice, at line %d and at line %d; the second is skipped\n", name.c_str(),
             module, firstLine, line);
        return nullptr;
    }
    m_messages.warn("Instance %s of cell %s is named twice, at line %d and at line %d; the second adds its connections "
                    "to the first\n",
                    name.c_str(), module, firstLine, line);
    return instance;
}

int io_VerilogIn::Module::lineOf(const cdb::inst* instance)
{
    // Catches up from where the last call stopped. The size of the map can serve as that position
    // because an instance is recorded in placements only when it is created, so none occurs twice.
    // With 100 entered and 150 placed, just the last 50 are added.
    for (size_t next = linesOfPlaced.size(); next < placements.size(); ++next)
        linesOfPlaced.emplace(placements[next].instance, placements[next].line);
    const auto found = linesOfPlaced.find(instance);
    CPP_ASSERT(found != linesOfPlaced.end());
    return found->second;
}

// False when the rest of the statement can't be read.
bool io_VerilogIn::processConnection(Connector& connector)
{
    const bool isNamed = m_scanner.accept('.');
    // Reported, but reading goes on: "A(n)" still connects pin A. In a list by position no '('
    // follows the name, and the statement is given up below without a second message.
    if (!isNamed) fail("Pin name missing leading '.' at line %d\n", m_scanner.line());
    const std::string pinName = m_scanner.getToken();
    if (pinName.empty() || !m_scanner.accept('(')) {
        if (isNamed) cannotParse(pinName, connector.instName());
        return false;
    }
    // Nothing is changed here, so a supply terminal written as ".VDD()" keeps its tie.
    if (m_scanner.accept(')')) {
        m_messages.info("Pin %s is unconnected on inst %s\n", pinName.c_str(), connector.instName());
        return true;
    }

    verilogNetExpr parser = netExpr(m_scanner.rest());
    m_bits.clear();
    const bool ok = parser.parse(m_bits);
    // The parser works on a view of the text, so the scanner is moved by what it used up: 40
    // characters before and 12 after make 28. This is done on failure too, before the line is
    // reported.
    m_scanner.advance(m_scanner.rest().size() - parser.rest().size());
    if (!ok || !m_scanner.accept(')')) {
        cannotParse(pinName, connector.instName(), parser.fault());
        return false;
    }
    connectBits(connector, pinName);
    return true;
}

// Terminals and bits line up at the least significant end.
void io_VerilogIn::connectBits(Connector& connector, const std::string& pinName)
{
    const cdb::pin* terminal = connector.master()->dbFindPinByName(pinName);
    if (!terminal) {
        return m_messages.warn("Pin %s not found on inst master for %s at line %d\n", pinName.c_str(),
                               connector.instName(), m_scanner.line());
    }

    const auto count = static_cast<int64_t>(m_bits.size());
    const std::optional<verilogRange> range = busRangeOf(terminal);
    if (!range) {
        if (count != 1) {
            m_messages.warn("Pin %s of inst %s is 1 bit wide but is connected to %ld bits at line %d\n",
                            pinName.c_str(), connector.instName(), count, m_scanner.line());
        }
        // The last bit is the least significant. An expression without bits connects nothing.
        if (count != 0) connector.connect(pinName, m_bits.back());
        return;
    }

    if (count != range->width()) {
        m_messages.warn("Pin %s of inst %s is %ld bits wide but is connected to %ld bits at line %d\n", pinName.c_str(),
                        connector.instName(), range->width(), count, m_scanner.line());
    }
    // Counts from the end, so a mismatch costs the most significant side. For a pin with range
    // [3:0] and bits {a, b}, b goes to bit 0 and a to bit 1, while 3 and 2 stay open; given 6
    // bits, the first two are dropped.
    for (int64_t fromEnd = 1; fromEnd <= std::min(count, range->width()); ++fromEnd)
        connector.connect(range->bitName(pinName, range->width() - fromEnd), m_bits[count - fromEnd]);
}

void io_VerilogIn::cannotParse(const std::string& pinName, const std::string& instName, const std::string& fault)
{
    // The pin name may also be whatever token stood in the way, before or after the list of
    // connections.
    fail("Cannot parse the connection to pin %s of inst %s at line %d%s\n", pinName.c_str(), instName.c_str(),
         m_scanner.line(), fault.c_str());
}
