/*
 * Turns a cellView and its hierarchy into a netlist in two steps: a depth-first walk lists each
 * body below the top once, then a block is written for each and the top comes last. The walk and
 * the instance lines share one cached description per master, which says what it descends into,
 * whether it has a stop view and which template it has. Block headers and plain calls share one
 * cached port list per cellView, which keeps their pins in the same order. The caches depend on
 * the options, the top and its global nets, so these must be set before the walk starts.
 */
#include "netlist/io_HNLOut.h"

#include "platform/cdb/busbits.h"
#include "platform/host/messages.h"
#include "platform/utility/cppDepthFirst.h"
#include "platform/utility/cppException.h"

using namespace cdb;

namespace {

bool hasProp(const cellView& cv, const char* name, std::string_view value)
{
    return cppText(cv.dbGetStringProp(name)) == value;
}

bool isParasiticCapacitor(const inst& instance)
{
    // The type property decides when there is one; the cell name counts only without it. A cell
    // named pcap with another type is therefore not a parasitic capacitor.
    const char* type = instance.getMaster()->dbGetStringProp("type");
    return (type ? cppText(type) : cppText(instance.cellName())) == "pcap";
}

const cellView* otherView(const cellView& cv, std::string_view view)
{
    return cv.getCell()->dbFindCellViewByView(view);
}

} // namespace

io_HNLOut::io_HNLOut(const char* fileName) : io_NetlistOutBase(fileName, "Unable to open netlist file for write: ") {}

bool io_HNLOut::write(const cellView* top, const Options& options)
{
    CPP_CHECK_NULL(top);
    m_top = top;
    m_options = options;
    // Split from the copy in m_options, not from the argument: the views point into these strings
    // and are used throughout the write, and they must not outlive them.
    m_switchViews = cppSplit(m_options.switchViews);
    m_stopViews = cppSplit(m_options.stopViews);
    // Entries from an earlier write may rest on other view lists, another top or other global
    // nets.
    m_masters.clear();
    m_ports.clear();
    setOptions(options);
    // Has to precede the first use of portsOf(), which stores for each bit whether it is global.
    for (const net* signal : top->nets()) {
        if (signal->isGlobal()) addGlobal(signal->name());
    }

    buildSubCktList();
    return writeChecked([&] {
        writeHdr(*top);
        for (const cellView* cv : m_subckts) writeSubCkt(*cv);
        writeSubCkt(*top);
        if (options.writeEnd) out() << ".END\n";
    });
}

void io_HNLOut::buildSubCktList()
{
    m_subckts.clear();
    // Masters are never placed in themselves, but a schematic may hold its own symbol.
    std::unordered_map<const cellView*, bool> isOnPath{{m_top, true}};
    // The walk starts from a null instance, which stands for the top.
    const auto bodyOf = [this](const inst* instance) {
        return instance ? describe(*instance->getMaster()).body : m_top;
    };
    const auto enter = [&](const inst* instance) {
        if (!instance) return true;
        const cellView* body = descendInto(*instance);
        if (!body) return false;
        // A body found again is either an ancestor, still marked true, which means that the
        // placement is recursive, or finished and marked false, which is plain reuse. If A and B
        // both place C, the list is A, C, B, and the second C adds nothing. In neither case is the
        // body entered again, so the walk ends even for a recursive design.
        const auto [entry, isNew] = isOnPath.try_emplace(body, true);
        if (isNew) {
            m_subckts.push_back(body);
        } else if (entry->second) {
            db::error("Recursive placement of inst %s in cell %s!\n", instance->name().c_str(),
                      instance->owner()->cellName().c_str());
        }
        return isNew;
    };
    // Leaving a body only clears its mark. The entry stays, as its presence is what keeps the body
    // from being listed twice.
    cppDepthFirst<inst*>(
        nullptr, enter, [&](const inst* instance) { return bodyOf(instance)->instances().toVector(); },
        [&](const inst* instance) { isOnPath[bodyOf(instance)] = false; });
}

// Null when the walk ends at this instance.
const cellView* io_HNLOut::descendInto(const inst& instance)
{
    // Must come before getMaster() is dereferenced. writeSubCkt() skips the same instances without
    // a further message.
    if (!instance.masterBound()) {
        m_messages.error("Inst master unbound for inst %s!\n", instance.name().c_str());
        return nullptr;
    }
    const Master& master = describe(*instance.getMaster());
    // A leaf needs no switch view, such as a cell from LEF that has only its stop view.
    if (master.lacksSwitchView && !master.hasStopView) {
        m_messages.error("No valid switch view found for instance %s, check switch view list.\n",
                         instance.name().c_str());
    }
    // Also reached after the error above, where the body is null because no switch view was found.
    return master.body;
}

const io_HNLOut::Master& io_HNLOut::describe(const cellView& master)
{
    // The reference stays valid while other masters are added, since an unordered_map does not
    // move its elements.
    const auto [entry, isNew] = m_masters.try_emplace(&master);
    Master& result = entry->second;
    if (isNew) {
        // Pins and ignored masters keep the defaults: no body, and no missing switch view either,
        // so the walk ends at them without an error.
        if (!hasProp(master, "type", "pin") && !hasProp(master, "nlAction", "ignore")) findBody(master, result);
        result.hasStopView = findStopView(master) != nullptr;
        result.format = findTemplate(master);
    }
    return result;
}

void io_HNLOut::findBody(const cellView& master, Master& result) const
{
    // Cleared by the first switch view that the library knows, even when this cell does not have
    // it. It therefore tells a wrong view list from a cell that is merely a leaf.
    result.lacksSwitchView = true;
    for (const std::string_view view : m_switchViews) {
        if (!master.lib()->dbFindViewByName(view)) continue;
        result.lacksSwitchView = false;
        // A stop view is passed over, not taken as the end, so a later switch view can still give
        // the body. With the default lists, a cell with a schematic is descended into, and one
        // with only a symbol is a leaf. The view extracted is entered even when it is listed as a
        // stop view, and pcap never has a body.
        if ((isStopView(view) && view != "extracted") || master.cellName() == "pcap") continue;
        result.body = otherView(master, view);
        if (result.body) return;
    }
}

bool io_HNLOut::isStopView(std::string_view view) const
{
    return std::find(m_stopViews.begin(), m_stopViews.end(), view) != m_stopViews.end();
}

const cellView* io_HNLOut::findStopView(const cellView& cv) const
{
    for (const std::string_view view : m_stopViews) {
        if (const cellView* found = otherView(cv, view)) return found;
    }
    return nullptr;
}

// The names in the [|pin] fields of the template that calls the cell.
std::vector<std::string> io_HNLOut::templatePinNames(const cellView& cv) const
{
    const cellView* stop = findStopView(cv);
    if (!stop) return {};
    const char* format = findTemplate(*stop);
    // The symbol's template is used only when the stop view has none.
    if (const cellView* symbol = otherView(cv, "symbol"); symbol && !format) format = findTemplate(*symbol);

    std::vector<std::string> names;
    for (const std::string_view part : cppSplit(format)) {
        if (part.find('|') == std::string_view::npos) continue;
        std::string& name = names.emplace_back(part);
        std::erase_if(name, [](char c) { return c == '[' || c == ']' || c == '|'; });
        // Cuts off what follows the name, but not the colon inside a bus range: [|A<3:0>:x]
        // becomes A<3:0>:x and then A<3:0>, while [|B:x] becomes B. Without a colon the name keeps
        // its full length.
        const size_t rangeEnd = name.find('>');
        name.resize(std::min(name.size(), name.find(':', rangeEnd == std::string::npos ? 0 : rangeEnd)));
    }
    return names;
}

// The nets that the pin bundles, else the bits of its name.
std::vector<std::string> io_HNLOut::memberNames(const pin& terminal)
{
    std::vector<std::string> names;
    if (terminal.getNet()) {
        for (const net* member : terminal.getNet()->memberNets()) names.push_back(member->name());
    }
    // A single member is no bundle, and then the pin's own name is used, not that of its net.
    return names.size() > 1 ? names : bitNames(terminal.name());
}

const std::vector<io_HNLOut::Port>& io_HNLOut::portsOf(const cellView& cv)
{
    // An empty list is cached as well. The returned reference survives later insertions into the
    // map.
    const auto [entry, isNew] = m_ports.try_emplace(&cv);
    std::vector<Port>& ports = entry->second;
    if (!isNew || cv.pins().empty()) return ports;

    const std::vector<std::string> names = templatePinNames(cv);
    for (const std::string& name : names) {
        const pin* terminal = cv.dbFindPinByName(name);
        if (!terminal && !name.empty()) m_messages.warn("Pin %s not a cellView pin name!\n", name.c_str());
        // Calls expand the whole template, global nets included, so only the top can do without such pins.
        if (!terminal || (&cv == m_top && isGlobal(name))) continue;
        // No bit is omitted here, as resize() fills with false.
        Port& port = ports.emplace_back(Port{terminal, bitNames(name), {}});
        port.omitted.resize(port.bits.size());
    }
    // The template decides alone once it names any pin, even if none of them is usable. The two
    // sources are never mixed.
    if (!names.empty()) return ports;

    for (const pin* terminal : pinsInOrder(cv)) {
        Port& port = ports.emplace_back(Port{terminal, memberNames(*terminal), {}});
        // A global bit stays in bits and is only marked, so positions still match the nets of a
        // call: the bits A and VDD with VDD global give false and true.
        for (const std::string& bit : port.bits) port.omitted.push_back(isGlobal(bit));
    }
    return ports;
}

void io_HNLOut::writeSubCkt(const cellView& cv)
{
    const bool isTop = &cv == m_top;
    // A top without pins is written without a block even when topAsSubckt is set.
    const bool isWrapped = !isTop || (m_options.topAsSubckt && !cv.pins().empty());
    if (isWrapped) {
        writeSubCktHdr(cv);
        writeSubCktPreamble(cv);
    }
    const bool merges = m_options.mergeParasiticCaps && !isTop;
    for (const inst* instance : cv.instances()) {
        if (!instance->masterBound()) continue;
        // Either call returns true when the capacitor must not be written as an element of its
        // own. The top takes the second one even when merging is on.
        if (isParasiticCapacitor(*instance) && (merges ? mergeCapacitor(*instance) : isDroppedCapacitor(*instance)))
            continue;
        writeElement(*instance);
    }
    // Written before the block is closed, as the capacitors merged in the loop belong to this
    // cellView.
    writeMergedCapacitors("C=");
    if (isWrapped) writeSubCktPostamble();
}

void io_HNLOut::writeSubCktPreamble(const cellView& cv)
{
    beginSubCktLine(cv);
    if (!cv.pins().empty()) {
        // The pointers lead into the cached port list, which is complete by now. When a template
        // names a pin twice, the later port is the one found.
        std::unordered_map<const pin*, const Port*> portOfPin;
        for (const Port& port : portsOf(cv)) {
            portOfPin[port.terminal] = &port;
            for (size_t i = 0; i < port.bits.size(); ++i) {
                if (!port.omitted[i]) writeWrapped(spell(port.bits[i]));
            }
        }
        // The defaults end the .SUBCKT line, so they come after its last pin and before the pin
        // information.
        writeDefaultParams(cv);

        beginPinInfo();
        for (const pin* terminal : cv.pins()) {
            if (isGlobal(terminal->name())) continue;
            // A bus that the line above has taken apart must be listed bit by bit here as well.
            const Port* port = portOfPin[terminal];
            for (const std::string& name : port && port->bits.size() > 1 ? port->bits : memberNames(*terminal))
                writePinInfo(name, *terminal);
        }
    }
    out() << "\n\n";
}

void io_HNLOut::writeDefaultParams(const cellView& cv)
{
    for (const std::string_view view : m_switchViews) {
        // Only views on both lists count, in the order of the switch list. Each one that has
        // defaultParams adds its own text.
        const cellView* stop = isStopView(view) ? otherView(cv, view) : nullptr;
        if (const char* defaults = stop ? stop->dbGetStringProp("defaultParams") : nullptr) out() << ' ' << defaults;
    }
}

void io_HNLOut::writeElement(const inst& instance)
{
    // Pin symbols are instances in the drawing but not elements of the circuit.
    if (hasProp(*instance.getMaster(), "type", "pin")) return;
    const Master& master = describe(*instance.getMaster());
    // Without a stop view no line is written, even if the body of the master has a block.
    if (!master.hasStopView) {
        m_messages.error("Can't find a stop view for instance %s, check stop view list.\n", instance.name().c_str());
    } else if (master.format) {
        writeTemplateLines(instance, master.format);
    } else {
        m_messages.warn("No NLPDeviceFormat property found for instance %s, master %s!\n", instance.name().c_str(),
                        instance.cellName().c_str());
        // A leaf is called as the netlist of its cell has it, where there is one.
        const cellView* callee = master.body ? master.body : pinOrderSource(*instance.getMaster());
        if (callee) reportLostConnections(instance, *callee);
        // An arrayed instance becomes one line per bit: an array of 4 gives four lines, each with
        // its own share of the nets.
        for (int element = 0; element < instance.numBits(); ++element) writePlainLine(instance, callee, element);
    }
}

void io_HNLOut::writePlainLine(const inst& instance, const cellView* callee, int element)
{
    const auto bitsOf = [&](const net* signal, int width) {
        return netNames(signal, instance, {width, element, instance.numBits()});
    };
    out() << elementName(instance, element) << ' ';
    if (callee) {
        const Connections connections(instance);
        for (const Port& port : portsOf(*callee)) {
            // A port whose bits are all global has no place on the .SUBCKT line, so its nets are
            // not looked up.
            if (std::count(port.omitted.begin(), port.omitted.end(), false) == 0) continue;
            const std::vector<std::string> nets =
                bitsOf(connections.netOn(port.terminal->name()), static_cast<int>(port.bits.size()));
            for (size_t i = 0; i < nets.size(); ++i) {
                // Leaves out the same bits as the header does. If only one side skipped them, all
                // later nets would shift to the wrong pins.
                if (!port.omitted[i]) out() << nets[i] << ' ';
            }
        }
    } else {
        // With no cellView to take a pin order from, the width of each terminal comes from its
        // name alone.
        for (const Terminal& terminal : terminalsInOrder(instance)) {
            for (const std::string& name : bitsOf(terminal.signal, busbits(terminal.name).count()))
                out() << name << ' ';
        }
    }
    out() << instance.cellName() << '\n';
}

void io_HNLOut::writeSubCktPostamble()
{
    out() << ".ENDS\n\n";
}
