// Module headers, ports, nets, buses and assigns.

#include "logic/NetJoiner.h"
#include "logic/io_VerilogIn.h"
#include "platform/host/messages.h"
#include "platform/utility/cppException.h"
#include "platform/utility/cppNumber.h"

using cdb::db_PinDirection;

namespace {

// The pin and its net share one name. The direction is set again on the returned pin, so it holds
// whatever the creating call made of the argument.
cdb::pin* createPinAndNet(cdb::cellView* cv, const std::string& name, db_PinDirection direction)
{
    cdb::pin* port = cv->dbCreatePin(name, cv->dbCreateNet(name), direction);
    port->pinDir(direction);
    return port;
}

} // namespace

// Until processEndModule, m_inModule is true while m_module may be null, which is the state after
// a repeated definition or a failed open. A module still open when the next one starts gets its
// port check here.
void io_VerilogIn::processModuleHeader()
{
    if (m_module) checkPortDeclarations();
    m_inModule = true;
    m_module = nullptr;
    const std::string name = m_scanner.getToken();
    const int line = m_scanner.line();
    // The first definition of a module holds, as its cellView must not be opened afresh.
    if (const auto defined = m_modulesByName.find(name); defined != m_modulesByName.end()) {
        return m_messages.warn("Line %d of %s: module %s is defined again, and the first definition, at line %d, "
                               "holds\n",
                               line, m_fileName.c_str(), name.c_str(), defined->second->headerLine);
    }
    cdb::cellView* cv = m_lib->dbOpenCellView(name, kModuleView, 'w');
    if (!cv) return fail("Module name missing at line %d\n", line);
    db::infoNoPrompt("Reading module %s\n", name.c_str());
    cv->getView()->viewType(cdb::ViewType::Schematic);

    // Both m_modulesByName and m_module keep this address, so m_modules must not move its elements
    // as it grows.
    Module* module = &m_modules.emplace_back();
    m_modulesByName.emplace(name, module);
    module->cv = cv;
    module->headerLine = line;
    m_module = module;

    if (m_scanner.accept('(')) {
        for (std::string port; !(port = m_scanner.getName()).empty();) {
            // A header port starts as an input, which a scalar declaration in processInOut can
            // change. The lists ports and portLines grow in step, as checkPortDeclarations uses
            // one index for both.
            createPinAndNet(cv, port, db_PinDirection::Input);
            module->ports.push_back(std::move(port));
            module->portLines.push_back(m_scanner.line());
        }
        m_scanner.accept(')');
    }
    expectEndOfDeclaration();
    // These pins are added without an entry in module->ports, which is the list that
    // checkPortDeclarations and recordPinOrders go by.
    for (const cdb::net* supply : createSupplyNets(cv)) createPinAndNet(cv, supply->name(), db_PinDirection::InOut);
}

void io_VerilogIn::processEndModule()
{
    // On a second pass the ports are not checked here, which keeps a warning from being given
    // twice.
    if (m_module && !m_secondPass) checkPortDeclarations();
    m_inModule = false;
    m_module = nullptr;
}

// Other tools refuse a port that has no direction; here it stays an input.
void io_VerilogIn::checkPortDeclarations()
{
    for (size_t index = 0; index < m_module->ports.size(); ++index) {
        const std::string& port = m_module->ports[index];
        if (m_module->declaredPorts.contains(port)) continue;
        m_messages.warn("Line %d of %s: port %s of module %s is declared neither input, output nor inout, and is "
                        "taken as an input\n",
                        m_module->portLines[index], m_fileName.c_str(), port.c_str(), m_module->cv->cellName().c_str());
    }
}

std::array<cdb::net*, 2> io_VerilogIn::createSupplyNets(cdb::cellView* cv) const
{
    const auto create = [cv](const std::string& name, cdb::SigType type) {
        cdb::net* supply = cv->dbCreateNet(name);
        supply->sigType(type);
        supply->setSpecial(true);
        return supply;
    };
    return {create(m_options.powerNet, cdb::SigType::Power), create(m_options.groundNet, cdb::SigType::Ground)};
}

void io_VerilogIn::expectEndOfDeclaration()
{
    if (m_scanner.rest().empty()) return;
    const std::string_view rest = m_scanner.rest();
    // Without a blank, find gives npos and the whole rest is quoted; from a rest of "= b c" only
    // "=" is.
    const std::string word(rest.substr(0, rest.find(' ')));
    fail("Cannot parse the declaration from '%s' on at line %d\n", word.c_str(), m_scanner.line());
}

// Leaves `range` empty for a declaration of scalars; false after reporting a range that can't be read.
bool io_VerilogIn::readDeclaredRange(std::optional<verilogRange>& range)
{
    if (m_scanner.peek() != '[') return true;
    const std::string_view text = m_scanner.rest();
    verilogNetExpr parser = netExpr(text);
    range = parser.parseRange(true);
    // The scanner moves by what the parser used up: if 5 of the 10 characters of "[7:0] data" are
    // left, it advances by 5. After a failure it stays at the bracket.
    if (range)
        m_scanner.advance(text.size() - parser.rest().size());
    else
        fail("Bad bus bits %s at line %d%s\n", std::string(text).c_str(), m_scanner.line(), parser.fault().c_str());
    return range.has_value();
}

// Callers ask before they create any bit, so an oversized range is refused while it has cost
// nothing. The allowance is the one that expandBus spends from and that netExpr gives its parsers.
bool io_VerilogIn::admitBus(std::string_view name, const verilogRange& range)
{
    if (m_allowance.spend(range.width(), name.size())) return true;
    fail("Bad bus bits [%d:%d] at line %d\n", range.msb, range.lsb, m_scanner.line());
    return false;
}

// Needs a current module. One range applies to all names of the statement, so "input [3:0] a, b"
// makes four bits for each.
void io_VerilogIn::processInOut(db_PinDirection direction)
{
    std::optional<verilogRange> range;
    if (!readDeclaredRange(range)) return;
    for (std::string name; !(name = m_scanner.getName()).empty();) {
        cdb::pin* port = m_module->cv->dbFindPinByName(name);
        // Only names that are pins are entered in declaredPorts. A name that is no pin is passed
        // over when scalar, but ends the statement with an error when a range was given.
        if (port && !m_module->declaredPorts.insert(name).second) {
            m_messages.warn("Line %d of %s: port %s is declared again, and the first declaration holds\n",
                            m_scanner.line(), m_fileName.c_str(), name.c_str());
            continue;
        }
        if (!range) {
            if (port) port->pinDir(direction);
            continue;
        }
        if (!port) return m_messages.error("Pin %s not found at line %d\n", name.c_str(), m_scanner.line());
        if (!admitBus(name, *range)) return;
        // The header's pin stays as a marker of the bus until all instances of the module are connected.
        port->busRange(cppFormat("[%d:%d]", range->msb, range->lsb));
        for (int64_t position = 0; position < range->width(); ++position)
            createPinAndNet(m_module->cv, range->bitName(name, position), direction);
    }
    expectEndOfDeclaration();
}

void io_VerilogIn::processWire()
{
    std::optional<verilogRange> range;
    if (!readDeclaredRange(range)) return;
    for (std::string name; !(name = m_scanner.getName()).empty();) {
        if (!range) {
            m_module->cv->dbCreateNet(name);
            continue;
        }
        // processInOut puts a port's range on its pin and not in busRanges, so a wire declaration
        // after the port declaration of the same bus is no repeat here.
        if (findBusRange(name)) {
            m_messages.warn("Line %d of %s: bus %s is declared again, and the first declaration holds\n",
                            m_scanner.line(), m_fileName.c_str(), name.c_str());
            continue;
        }
        if (!admitBus(name, *range)) return;
        addBusRange(name, *range);
        for (int64_t position = 0; position < range->width(); ++position)
            m_module->cv->dbCreateNet(range->bitName(name, position));
    }
    expectEndOfDeclaration();
}

// Only records the pair of nets, which removeAssigns joins later. For "a = b", takeNet reads a and
// leaves "= b"; its second call reads b and must leave nothing.
void io_VerilogIn::processAssign()
{
    // Takes the name of a single net from the start of `text`; empty when something else stands there.
    const auto takeNet = [this](std::string_view& text) {
        verilogNetExpr parser = netExpr(text);
        // m_bits is a shared buffer, so it is cleared before each parse. A bus of several bits
        // fails the size test, and text then stays where it was.
        m_bits.clear();
        if (!parser.parseIdent(m_bits) || m_bits.size() != 1) return std::string();
        text = parser.rest();
        return m_bits.front();
    };
    const auto expecting = [this](const char* what) {
        m_messages.error("Assign error at line %d, expecting %s\n", m_scanner.line(), what);
    };

    std::string_view text = m_scanner.rest();
    const std::string left = takeNet(text);
    if (left.empty()) return expecting("a net name");
    if (!text.starts_with('=')) return expecting("=");

    text = cppTrim(text.substr(1));
    const std::optional<std::string> constant = netOfConstant(text);
    // A constant has been read to its end, so text is emptied. Here right holds its spelling, for
    // the test and the message, while source below holds the net it stands for.
    const std::string right = constant ? std::string(std::exchange(text, {})) : takeNet(text);
    if (right.empty() || !text.empty()) return expecting("a net name");

    if (!m_module->assignedNets.insert(left).second)
        return m_messages.error("Duplicate assign definition for net %s at line %d\n", left.c_str(), m_scanner.line());
    m_messages.info("Processing assign '%s = %s'\n", left.c_str(), right.c_str());
    const std::string source = constant.value_or(right);
    // An x or z has an empty source: the net counts as assigned, so a second assign to it is
    // refused, but nothing is joined to it.
    if (!source.empty()) m_module->assigns.push_back({left, source});
}

// The supply that a constant stands for, or the empty name for x and z. Nothing unless the value fits one bit.
std::optional<std::string> io_VerilogIn::netOfConstant(std::string_view text)
{
    verilogNetExpr parser = netExpr(text);
    m_bits.clear();
    if (!parser.parseConstant(m_bits) || !parser.rest().empty()) return std::nullopt;
    const auto isPadding = [this](const std::string& bit) { return bit.empty() || bit == m_options.groundNet; };
    // Each bit before the last must be ground or empty. In 4'b0001 three ground bits precede the
    // power bit, which is returned; in 4'b0010 the power bit stands among the padding, and there
    // is no result.
    if (!std::all_of(m_bits.begin(), m_bits.end() - 1, isPadding)) return std::nullopt;
    return m_bits.back();
}

// The ports keep the order of the header, a bus bit by bit, for the netlists that call a module by position.
void io_VerilogIn::recordPinOrders()
{
    for (const Module& module : m_modules) {
        std::string order;
        for (const std::string& name : module.ports) {
            // The range comes from the marker pin, so this must run before deleteBusPinMarkers;
            // afterwards a bus would be listed under its bare name, like a scalar.
            const std::optional<verilogRange> range = busRangeOf(module.cv->dbFindPinByName(name));
            if (!range) order.append(name) += ' ';
            for (int64_t position = 0; range && position < range->width(); ++position)
                order.append(range->bitName(name, position)) += ' ';
        }
        module.cv->dbAddProp("pinorder", std::move(order));
    }
}

void io_VerilogIn::deleteBusPinMarkers()
{
    for (const cdb::cell* cell : m_lib->cells()) {
        cdb::cellView* cv = cell->dbFindCellViewByView(kModuleView);
        if (!cv) continue;
        for (cdb::pin* marker : cv->pins()) {
            if (marker->busRange().empty()) continue;
            cdb::net* net = marker->getNet();
            cv->deletePin(marker);
            // The net was fetched before its pin was deleted. It goes too, unless another pin or
            // an instance terminal is still on it.
            if (net && net->pins().empty() && net->instPins().empty()) cv->deleteNet(net);
        }
    }
}

void io_VerilogIn::removeAssigns()
{
    for (const Module& module : m_modules) {
        NetJoiner joiner;
        for (const Module::Assign& assign : module.assigns) {
            // The nets of all assigns are looked up by name before merge runs, so with "a = b" and
            // "b = c" the second lookup of b comes before any merging.
            cdb::net* source = module.cv->dbCreateNet(assign.source);
            joiner.join(source, module.cv->dbCreateNet(assign.net));
        }
        joiner.merge();
    }
}

verilogNetExpr io_VerilogIn::netExpr(std::string_view text)
{
    return {text, m_options.powerNet, m_options.groundNet, m_resolver, m_allowance};
}

// A select from the caller is used as it is; otherwise the port's range goes before the wire's,
// and a name with neither is a single net. With d declared [3:0], plain d adds four names. False
// means that the allowance refused, and bits is unchanged.
bool io_VerilogIn::expandBus(std::string_view name, std::optional<verilogRange> select, verilogNetExpr::Bits& bits)
{
    if (!select) select = busRangeOf(m_module->cv->dbFindPinByName(name));
    if (!select) select = findBusRange(name);
    if (!select) {
        bits.emplace_back(name);
        return true;
    }
    if (!m_allowance.spend(select->width(), name.size())) return false;
    for (int64_t position = 0; position < select->width(); ++position) bits.push_back(select->bitName(name, position));
    return true;
}

std::optional<verilogRange> io_VerilogIn::findBusRange(std::string_view net) const
{
    const auto found = m_module->busRanges.find(net);
    return found == m_module->busRanges.end() ? std::nullopt : std::optional(found->second);
}

void io_VerilogIn::addBusRange(const std::string& net, const verilogRange& range)
{
    // try_emplace leaves an existing range in place, so the first declaration holds.
    m_module->busRanges.try_emplace(net, range);
}

std::optional<verilogRange> io_VerilogIn::busRangeOf(const cdb::pin* terminal)
{
    if (!terminal || terminal->busRange().empty()) return std::nullopt;
    verilogRange range;
    getBusBits(terminal->busRange().c_str(), range.msb, range.lsb);
    return range;
}

void io_VerilogIn::getBusBits(const char* text, int& first, int& second)
{
    // Set first, so that both are 0 on the early returns below.
    first = second = 0;
    if (!text) cppRaiseCheck("NULL Pointer: ", "name");
    std::string_view range = text;
    const size_t open = range.find('[');
    if (open == std::string_view::npos) return db::errorNoPrompt("Bad bus bits %s\n", text);
    range.remove_prefix(open + 1);
    const size_t colon = range.find(':');
    const size_t close = range.find(']');
    // npos is the largest size_t, so a missing colon returns here, as does a colon after the
    // bracket. For "[7:0" the reading goes on, as substr stops at the end of the text.
    if (colon >= close) return;
    first = cppReadNumber<int>(cppTrim(range.substr(0, colon))).value;
    second = cppReadNumber<int>(cppTrim(range.substr(colon + 1, close - colon - 1))).value;
}
