// The flat netlist and the dumps.

#include "netlist/files.h"
#include "netlist/io_CDLFlatten.h"
#include "platform/host/messages.h"
#include "platform/utility/cppDepthFirst.h"
#include "platform/utility/cppStreamWriter.h"

#include <unordered_set>

using namespace netlist;

namespace {

using SubcktSet = std::unordered_set<const cdlSubckt*>;

// Says when a list of words has run past the width of a line, and is to go on on the next.
class Fold {
public:
    explicit Fold(size_t start) : m_count(start) {}

    bool isDueAfter(size_t length)
    {
        m_count += length;
        if (m_count <= kWidth) return false;
        m_count = 0;
        return true;
    }

private:
    static constexpr size_t kWidth = 75;

    size_t m_count;
};

// Walks the elements of `top` depth first. visit(element) says whether to go into the subcircuit that the element
// calls, if it calls one; leave(subckt) follows the last element of each. A subcircuit that is already on the path is
// reported and not entered, and the result is then false.
template <class Visit, class Leave>
bool walkElements(const cdlSubckt& top, Visit visit, Leave leave)
{
    SubcktSet onPath{&top};
    bool isTree = true;
    const auto bodyOf = [&](const cdlElement* element) { return element ? cdlAsSubckt(element->m_master) : &top; };
    const auto enter = [&](const cdlElement* element) {
        if (!element) return true;
        const cdlSubckt* body = bodyOf(element);
        if (!visit(*element) || !body) return false;
        if (onPath.insert(body).second) return true;
        db::error("Subckt %s contains itself through instance %s\n", body->name().c_str(), element->name().c_str());
        return isTree = false;
    };
    const auto children = [&](const cdlElement* element) { return bodyOf(element)->m_elements.objects().toVector(); };
    cppDepthFirst<cdlElement*>(nullptr, enter, children, [&](const cdlElement* element) {
        onPath.erase(bodyOf(element));
        leave(*bodyOf(element));
    });
    return isTree;
}

// The subcircuits under `top` that hold a device at some depth; nothing when one of them contains itself.
std::optional<SubcktSet> findFilledSubckts(const cdlSubckt& top)
{
    SubcktSet done;
    SubcktSet filled;
    const auto isNew = [&](const cdlElement& element) { return !done.contains(cdlAsSubckt(element.m_master)); };
    const auto finish = [&](const cdlSubckt& subckt) {
        done.insert(&subckt);
        for (const cdlElement* element : subckt.m_elements.objects()) {
            const cdlSubckt* body = cdlAsSubckt(element->m_master);
            if (body ? filled.contains(body) : element->m_master != nullptr) filled.insert(&subckt);
        }
    };
    return walkElements(top, isNew, finish) ? std::optional(std::move(filled)) : std::nullopt;
}

// Writes one line for each device under a subcircuit. A call's nets are resolved once, when it is entered, so the
// work for a line doesn't grow with its depth.
class FlatWriter {
public:
    FlatWriter(cppStreamWriter& out, const cdb::nameTable<cdlNet>& globals, cppText separator)
        : m_out(out), m_globals(globals), m_separator(separator)
    {}

    void writeFlatNetlist(const cdlSubckt& top, const SubcktSet& filled)
    {
        m_levels.push_back({});
        const auto visit = [&](const cdlElement& element) {
            const cdlSubckt* body = cdlAsSubckt(element.m_master);
            if (!body && element.m_master) writeDevice(element);
            if (!body || !filled.contains(body)) return false;
            enter(element);
            return true;
        };
        walkElements(top, visit, [&](const cdlSubckt&) { leave(); });
    }

private:
    // A net, with how much of the path leads to the subcircuit it lives in: none for the top's nets and global ones.
    struct FlatNet {
        const cdlNet* net;
        size_t pathLength;
    };

    // Where an entered call's entries start in the three stacks below.
    struct Level {
        size_t path;
        size_t ports;
        size_t parameters;
    };

    struct Parameter {
        Pair field;
        size_t level;
    };

    void enter(const cdlElement& call)
    {
        const Level level{m_path.size(), m_ports.size(), m_parameters.size()};
        for (const cdlInstPin& terminal : call.m_instPins) m_ports.push_back(resolve(*terminal.m_net, level.ports));
        for (const std::string& text : call.m_properties) {
            if (const std::optional<Pair> field = splitPair(text, '='))
                m_parameters.push_back({*field, m_levels.size()});
        }
        // The stack is searched from its end, and a call's first parameter of a name holds.
        std::reverse(m_parameters.begin() + static_cast<ptrdiff_t>(level.parameters), m_parameters.end());
        m_path.append(m_separator).append(call.name());
        m_levels.push_back(level);
    }

    void leave()
    {
        m_path.resize(m_levels.back().path);
        m_ports.resize(m_levels.back().ports);
        m_parameters.resize(m_levels.back().parameters);
        m_levels.pop_back();
    }

    // For a net of the innermost subcircuit, whose call's nets end at `portsEnd`.
    FlatNet resolve(const cdlNet& net, size_t portsEnd) const
    {
        if (m_globals.find(net.name())) return {&net, 0};
        const size_t port = net.m_pin ? m_levels.back().ports + net.m_pin->m_index : portsEnd;
        return port < portsEnd ? m_ports[port] : FlatNet{&net, m_path.size()};
    }

    void writeDevice(const cdlElement& device)
    {
        m_out << device.name() << m_path << ' ';
        for (const cdlInstPin& terminal : device.m_instPins) {
            const FlatNet flat = resolve(*terminal.m_net, m_ports.size());
            m_out << ' ';
            if (flat.pathLength != 0) m_out << std::string_view(m_path).substr(0, flat.pathLength) << m_separator;
            m_out << flat.net->name();
        }
        const std::string_view model = device.m_deviceName;
        if (model != "R" && model != "C" && model != "L") m_out << ' ' << model;
        m_out << ' ';
        for (const std::string& text : device.m_properties) writeParameter(text);
        m_out << '\n';
    }

    // A value that names a parameter of an enclosing call takes that one's value, at most once for each call.
    void writeParameter(const std::string& text)
    {
        m_out << ' ';
        std::optional<Pair> field = m_parameters.empty() ? std::nullopt : splitPair(text, '=');
        size_t replacedAt = 0;
        for (auto given = m_parameters.rbegin(); field && given != m_parameters.rend(); ++given) {
            if (given->level == replacedAt || given->field.name != field->value) continue;
            field->value = given->field.value;
            replacedAt = given->level;
        }
        if (replacedAt == 0)
            m_out << text;
        else
            m_out << field->name << '=' << field->value;
    }

    cppStreamWriter& m_out;
    const cdb::nameTable<cdlNet>& m_globals;
    std::string_view m_separator;
    std::vector<Level> m_levels;
    // The separator and the name of each entered call, outermost first.
    std::string m_path;
    std::vector<FlatNet> m_ports;
    std::vector<Parameter> m_parameters;
};

template <class T>
void printNames(const cdb::nameTable<T>& table, Fold fold)
{
    for (const T* object : table.objects()) {
        db::msgNoPrompt(" %s", object->name().c_str());
        if (fold.isDueAfter(1 + object->name().size())) db::msgNoPrompt("\n");
    }
    db::msgNoPrompt("\n\n");
}

void printPinsAndNets(const cdlSubckt& subckt)
{
    db::msgNoPrompt("Pins (in order):");
    printNames(subckt.m_pins, Fold(16));
    db::msgNoPrompt("Nets:\n");
    printNames(subckt.m_nets, Fold(5));
    db::msgNoPrompt("Elements:\n");
}

void printElement(const cdlElement& element)
{
    db::msgNoPrompt("Element %s\n", element.name().c_str());
    db::msgNoPrompt("Type %d\n", static_cast<int>(element.m_type));
    db::msgNoPrompt("Device name %s\n", element.m_deviceName.c_str());
    if (!element.m_instPins.empty()) db::msgNoPrompt("Inst Pins: \n");
    for (const cdlInstPin& terminal : element.m_instPins) {
        db::msgNoPrompt("\tElement name: %s", terminal.m_element->name().c_str());
        db::msgNoPrompt(" Net Name: %s", terminal.m_net->name().c_str());
        db::msgNoPrompt(" Index: %d\n", terminal.m_index);
    }
    db::msgNoPrompt("Properties:");
    for (const std::string& text : element.m_properties) db::msgNoPrompt(" %s", text.c_str());
    db::msgNoPrompt("\n\n");
}

// All of a device but its elements.
void printHeading(const cdlDevice* device)
{
    if (const cdlSubckt* subckt = cdlAsSubckt(device)) {
        db::msgNoPrompt("*** Cell %s\n", subckt->name().c_str());
        printPinsAndNets(*subckt);
    } else if (device) {
        db::msgNoPrompt("*** Device %s\n", device->name().c_str());
    }
}

void printElements(const cdlSubckt& subckt)
{
    const auto print = [](const cdlElement& element) {
        printElement(element);
        printHeading(element.m_master);
        return true;
    };
    walkElements(subckt, print, [](const cdlSubckt&) {});
}

} // namespace

const cdlSubckt* io_CDLFlatten::findTop(cppText topCell) const
{
    const cdlSubckt* top = cdlAsSubckt(m_devices.find(topCell));
    if (!top) db::error("Can't find top cell %s in netlist!\n", std::string(topCell).c_str());
    return top;
}

bool io_CDLFlatten::write(const char* fileName, const char* topCell, const char* hierSeparator) const
{
    const cdlSubckt* top = findTop(topCell);
    const std::optional<SubcktSet> filled = top ? findFilledSubckts(*top) : std::nullopt;
    if (!filled) return false;

    const auto out = openFile<cppStreamWriter>("File cannot be open for write: ", fileName);
    db::info("Writing flat netlist to %s\n", fileName);
    try {
        writeSubCircuitHeader(*out, *top);
        FlatWriter(*out, m_globals, hierSeparator).writeFlatNetlist(*top, *filled);
        *out << ".ENDS\n";
        out->close();
    } catch (...) {
        db::reportException();
        return false;
    }
    db::info("Finished writing netlist.\n");
    return true;
}

void io_CDLFlatten::writeSubCircuitHeader(cppStreamWriter& out, const cdlSubckt& top) const
{
    out << "*.SCALE " << m_scale << '\n';
    for (const cdlNet* global : m_globals.objects()) out << ".GLOBAL " << global->name() << '\n';

    out << ".SUBCKT " << top.name();
    Fold pinLine(8);
    for (const cdlPin* pin : top.m_pins.objects()) {
        out << ' ' << pin->name();
        if (pinLine.isDueAfter(1 + pin->name().size())) out << "\n+";
    }

    out << "\n*.PININFO ";
    Fold infoLine(10);
    for (const cdlPin* pin : top.m_pins.objects()) {
        out << ' ' << pin->name() << ':' << pin->dirAsString();
        if (infoLine.isDueAfter(3 + pin->name().size())) out << "\n*.PININFO ";
    }
    out << "\n*\n\n*\n";
}

void io_CDLFlatten::printDevice(const cdlDevice* device) const
{
    printHeading(device);
    if (const cdlSubckt* subckt = cdlAsSubckt(device)) printElements(*subckt);
}

void io_CDLFlatten::printHierachy(const char* topCell) const
{
    const cdlSubckt* top = findTop(topCell);
    if (!top) return;
    printPinsAndNets(*top);
    printElements(*top);
}
