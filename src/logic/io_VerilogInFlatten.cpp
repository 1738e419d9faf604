// Copies a module into one cellView, down to its leaf cells.

#include "logic/NetJoiner.h"
#include "logic/io_VerilogIn.h"
#include "platform/host/messages.h"
#include "platform/utility/cppDepthFirst.h"
#include "platform/utility/cppSystem.h"

using cdb::cellView;
using cdb::inst;
using cdb::net;

namespace {

// Flattening starts by refusing when the read had errors, then sizes the hierarchy, so that a
// cycle or a result too big for memory is turned away before the flat view is opened for writing.
// The copy is a depth-first walk with a stack of levels, one for each module instance on the
// current path, which maps the module's nets to flat nets. Leaf instances are copied with the path
// before their names and look their nets up in the innermost level. Nets that turn out to be one
// are only noted on the way and merged after the walk; the floorplan comes last.
bool isLeaf(const inst* instance)
{
    const auto& views = io_VerilogIn::kLeafViews;
    return std::find(std::begin(views), std::end(views), instance->viewName()) != std::end(views);
}

// Null for a leaf, and for a module that the library lacks. It goes by name, since an instance that closes a cycle
// is not bound.
const cellView* moduleOf(const inst* instance)
{
    if (isLeaf(instance)) return nullptr;
    return instance->owner()->lib()->dbFindCellViewByName(instance->cellName(), instance->viewName());
}

// About what a module takes up once it is flat. It can grow exponentially with the depth.
struct FlatSize {
    static constexpr double kBytesPerObject = 128;

    // Each name and each connection counts 128 bytes, and the text of the paths comes on top:
    // 1,000 names, 3,000 connections and 20,000 path bytes make 532,000.
    double bytes() const { return (names + connections) * kBytesPerObject + pathBytes; }

    // Floating point, because exponential growth could overflow an integer and so slip under the
    // memory limit.
    double names = 0;
    double connections = 0;
    double pathBytes = 0;
};

// Nothing when a module contains itself.
std::optional<FlatSize> measure(const cellView* top)
{
    // A module has no size while the walk is inside it.
    std::unordered_map<const cellView*, std::optional<FlatSize>> sizes;
    bool recursive = false;
    const auto enter = [&](const cellView* module) {
        const auto [entry, isNew] = sizes.try_emplace(module);
        // An entry that exists but is still empty belongs to a module the walk has not left yet,
        // so this one lies inside itself. A filled entry is just a module used more than once, and
        // is not walked again.
        recursive = recursive || (!isNew && !entry->second);
        return isNew;
    };
    const auto children = [](const cellView* module) {
        std::vector<const cellView*> modules;
        for (const inst* instance : module->instances()) {
            if (const cellView* child = moduleOf(instance)) modules.push_back(child);
        }
        return modules;
    };
    const auto leave = [&](const cellView* module) {
        FlatSize size;
        // A net with pins is normally replaced by the net outside that its port is connected to,
        // so only the others count as new names.
        for (const net* signal : module->nets()) size.names += signal->pins().empty() ? 1 : 0;
        for (const inst* instance : module->instances()) {
            const cellView* child = moduleOf(instance);
            // The children are left before their parent, so their sizes are ready. Only in a cycle
            // can one be empty, and then the total is thrown away.
            const FlatSize inner = child ? sizes[child].value_or(FlatSize()) : FlatSize();
            size.names += 1 + inner.names;
            size.connections += child ? inner.connections : instance->instPins().size();
            // The instance's name and a divider go before every name inside: "u1" over 10 names
            // adds 10 * 3 = 30 bytes to what deeper levels have already counted.
            size.pathBytes += inner.pathBytes + inner.names * (instance->name().size() + 1);
        }
        sizes[module] = size;
    };
    cppDepthFirst(top, enter, children, leave);
    return recursive ? std::nullopt : sizes[top];
}

std::string hierNetName(const std::string& path, std::string_view name)
{
    // The backslash marks an escaped name only at its start, so it must go before a path is put in
    // front: "\a+b" under "u1/" becomes "u1/a+b".
    if (name.starts_with('\\')) name.remove_prefix(1);
    return path + std::string(name);
}

} // namespace

// Walks down from the top, and hands each module the flat nets that its ports are connected to.
class io_VerilogIn::Flattener {
public:
    Flattener(const cellView* top, cellView* flat, const Options& options)
        : m_top(top), m_flat(flat), m_options(options)
    {}

    void recursivelyFlatten()
    {
        // The root of the walk, null, stands for the top cell.
        const auto enter = [this](const inst* instance) {
            // The null root has to be dealt with first, since isLeaf reads the instance. Leaves
            // return false because they push no level, and leave would pop their parent's.
            if (!instance) return enterTop();
            if (!isLeaf(instance)) return enterModule(instance);
            copyLeaf(instance);
            return false;
        };
        // Relies on enter having just pushed the level of this very instance.
        const auto children = [this](const inst*) { return m_levels.back().module->instances().toVector(); };
        const auto leave = [this](const inst*) {
            m_path.resize(m_levels.back().outerPathLength);
            m_levels.pop_back();
        };
        cppDepthFirst<inst*>(nullptr, enter, children, leave);

        // Nets that the joiner knows must stay until it has merged them. The merge itself waits
        // for the end of the walk, because the levels hold pointers to flat nets throughout.
        for (net* open : m_openPortNets) {
            if (open->instPins().empty() && !m_joiner.involves(open)) m_flat->deleteNet(open);
        }
        m_joiner.merge();
    }

private:
    // The map belongs to an instance and not to its module: two instances of one module have
    // different nets outside.
    struct Level {
        const cellView* module;
        // The length of m_path before this instance was added. Inside "u1/" it is 3 for "u2", so
        // leaving "u1/u2/" cuts the path back to "u1/".
        size_t outerPathLength;
        std::unordered_map<const net*, net*> flatNets;
    };

    bool enterTop()
    {
        const char* name = m_top->cellName().c_str();
        if (m_top->pins().empty()) db::warn("Top cell %s has no pins!\n", name);
        if (m_top->nets().empty()) db::warn("Top cell %s has no nets!\n", name);
        if (m_top->instances().empty()) db::warn("Top cell %s has no instances!\n", name);

        for (const cdb::pin* port : m_top->pins()) {
            net* flatNet = port->getNet() ? m_flat->dbCreateNet(port->getNetName()) : nullptr;
            m_flat->dbCreatePin(port->name(), flatNet, port->pinDir());
        }
        Level level{m_top, 0, {}};
        level.flatNets.reserve(m_top->nets().size());
        // Top nets keep their plain names and are all made before any lower net, so lower names
        // can be checked against the flat view alone. For a net that a port or the supplies have
        // already made, dbCreateNet has to hand back the existing one.
        for (const net* signal : m_top->nets()) level.flatNets[signal] = m_flat->dbCreateNet(signal->name());
        m_levels.push_back(std::move(level));
        return true;
    }

    bool enterModule(const inst* instance)
    {
        const cellView* module = moduleOf(instance);
        // Without the module there is nothing to descend into, so the instance leaves no trace in
        // the flat view.
        if (!module) return false;
        const char* name = module->cellName().c_str();
        m_messages.info("Descending into cell %s from inst %s\n", name, instance->name().c_str());
        if (module->instances().empty()) m_messages.warn("Module %s contains no instances!\n", name);

        Level level{module, m_path.size(), {}};
        // The path must grow before the inner nets are named below, but the new level is pushed
        // only at the end: until then m_levels.back() is the parent, whose nets the connections
        // refer to.
        m_path.append(instance->name()).append(1, '/');
        for (const cdb::instPin* connection : instance->instPins()) {
            const cdb::pin* port = module->dbFindPinByName(connection->name());
            if (!port || !port->getNet() || !connection->getNet()) continue;
            net* outer = m_levels.back().flatNets[connection->getNet()];
            // Two ports may share one inner net. If they are connected to x and y outside, the
            // inner net maps to x, and y is then joined with it.
            const auto [entry, isFirst] = level.flatNets.try_emplace(port->getNet(), outer);
            if (!isFirst) feedThrough(entry->second, outer);
        }
        for (const net* signal : module->nets()) {
            net*& flatNet = level.flatNets[signal];
            // Still null when no connected port brought a net in, so the net is internal or its
            // port is open.
            if (!flatNet) flatNet = createInnerNet(signal);
        }
        m_levels.push_back(std::move(level));
        return true;
    }

    // A net with a pin of the top cell is the one to keep its name.
    void feedThrough(net* first, net* second)
    {
        if (first->pins().empty() && !second->pins().empty()) std::swap(first, second);
        m_joiner.join(first, second);
    }

    net* createInnerNet(const net* signal)
    {
        const std::string& name = signal->name();
        // Supplies are global: at any depth such a net becomes the one flat net of that name,
        // without a path. They also stay off the list of open port nets, and so are not deleted
        // with those.
        if (name == m_options.powerNet || name == m_options.groundNet) return m_flat->dbCreateNet(name);
        const auto isTaken = [this](const std::string& flatName) { return m_flat->dbFindNetByName(flatName); };
        net* flatNet = m_flat->dbCreateNet(freeName(hierNetName(m_path, name), isTaken));
        if (!signal->pins().empty()) m_openPortNets.push_back(flatNet);
        return flatNet;
    }

    void copyLeaf(const inst* leaf)
    {
        const auto isTaken = [this](const std::string& flatName) {
            // Top instances keep their names unchecked. A lower one must also avoid the names in
            // the source top cell, since a top instance that comes later in the walk is not in the
            // flat view yet.
            return !m_path.empty() && (m_top->dbFindInstByName(flatName) || m_flat->dbFindInstByName(flatName));
        };
        inst* copy = m_flat->dbCreateInst(leaf->libName(), leaf->cellName(), leaf->viewName(), {}, cdb::orient_t::R0,
                                          1.0, freeName(m_path + leaf->name(), isTaken));
        for (const cdb::instPin* connection : leaf->instPins()) {
            if (!connection->getNet()) continue;
            net* flatNet = m_levels.back().flatNets[connection->getNet()];
            // A supply that is fed from an ordinary net must be listed with that net.
            const bool isSpecial = connection->isSpecial() && flatNet->isSpecial();
            copy->dbCreateInstPin(flatNet, connection->name())->setSpecial(isSpecial);
        }
    }

    // An escaped name may hold the divider, and so spell the path of something else.
    template <class IsTaken>
    std::string freeName(std::string wanted, IsTaken isTaken)
    {
        if (!isTaken(wanted)) return wanted;
        std::string name;
        // The number is shared by all renamings and never starts again: if "u1/n" is taken it
        // becomes "u1/n_1", and the next clash, whatever its name, tries "_2".
        do name = wanted + '_' + std::to_string(++m_renamed);
        while (isTaken(name));
        m_messages.warn("Flattened name %s is in use, using %s\n", wanted.c_str(), name.c_str());
        return name;
    }

    const cellView* m_top;
    cellView* m_flat;
    const Options& m_options;
    // The last is the module being walked, and the one before it its parent.
    std::vector<Level> m_levels;
    // The instances above the current module, each followed by the divider.
    std::string m_path;
    // Made for ports that are left unconnected, and kept only if something inside uses them.
    std::vector<net*> m_openPortNets;
    NetJoiner m_joiner;
    size_t m_renamed = 0;
    db::MessageCaps m_messages;
};

void io_VerilogIn::flattenTopCell(const std::string& topCell)
{
    const auto refuse = [] { db::error("Errors found during import, flattening will not be performed.\n"); };
    const char* name = topCell.c_str();
    if (m_error) return refuse();
    db::infoNoPrompt("Flattening cell %s\n", name);
    const cellView* top = m_lib->dbOpenCellView(topCell, kModuleView, 'r');
    if (!top) return db::error("Top cell %s does not exist!", name);

    const std::optional<FlatSize> size = measure(top);
    if (!size || size->bytes() > static_cast<double>(cppGetMemoryLimit())) {
        fail("Cell %s %s\n", name, size ? "is too large to be flattened" : "has a module that contains itself");
        return refuse();
    }

    const std::string& view = m_options.flatViewName;
    // The module view is refused as a target, since the walk would read from the cellView it
    // writes.
    cellView* flat = view == kModuleView ? nullptr : m_lib->dbOpenCellView(topCell, view, 'w');
    if (!flat) return db::error("Flattened cell %s view %s could not be opened for write!", name, view.c_str());
    flat->getView()->viewType(cdb::ViewType::Design);
    // The supplies must exist before the walk, which looks them up by name at every level.
    createSupplyNets(flat);
    Flattener(top, flat, m_options).recursivelyFlatten();
    db::info("Cell %s has %zu instances, %zu nets, %zu pins\n", name, flat->instances().size(), flat->nets().size(),
             flat->pins().size());

    m_lib->defUnits = m_lib->lefUnits;
    m_lib->defDividerChar = "/";
    m_lib->defBusBitChars = "[]";
    positionCells(flat);
    flat->createDate(db_DateTime());
    flat->modDate(flat->createDate());
}
