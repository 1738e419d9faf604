/*
 * Keeps the nets, pins and ports of a cellView, deletes its objects and looks up its layers.
 * Figures live in lpps, one for each layer used, in a vector sorted by layer number; nets and pins
 * live in name tables. Nets, pins and the port map refer to shapes by bare pointer, so a deletion
 * first takes a shape out of those lists and lets its lpp destroy it last. Deleting a figure ends
 * in figuresChanged(), which marks the boxes here and in the cellViews above as stale.
 */
#include "platform/cdb/cellView.h"

#include "platform/cdb/library.h"
#include "platform/cdb/parasitics.h"
#include "platform/utility/cppException.h"

#include <unordered_set>

namespace cdb {

namespace {

auto lowerBound(const std::vector<std::unique_ptr<lpp>>& lpps, short layer)
{
    // As std::lower_bound, but without a branch on the comparison: a file's shapes come in any order of layers.
    auto first = lpps.begin();
    // With layers 1, 3, 5, 7 and 6 sought: 5 is below 6, so `first` moves on by 2; 7 is not, so it
    // stays; 5 is met again and moves it by 1, to the 7.
    for (auto count = std::ssize(lpps); count > 0; count /= 2)
        first += ((first[count / 2]->layer() < layer) ? 1 : 0) * (count - count / 2);
    return first;
}

} // namespace

// m_modDate is copied from m_createDate, so m_createDate must stay declared before it.
cellView::cellView(library* lib, cell* owner, view* kind)
    : dbObj(ObjType::CellView), m_lib(lib), m_cell(owner), m_view(kind), m_createDate(db_DateTime()),
      m_modDate(m_createDate)
{}

// Defined here because the header only declares cellParasitics, and its unique_ptr needs the whole
// type to delete it.
cellView::~cellView() = default;

techFile* cellView::tech() const
{
    return m_lib->tech();
}

const std::string& cellView::libName() const
{
    return m_lib->libName();
}

const std::string& cellView::cellName() const
{
    return m_cell->name();
}

const std::string& cellView::viewName() const
{
    return m_view->name();
}

ViewType cellView::viewType() const
{
    return m_view->viewType();
}

int cellView::dbuPerUU() const
{
    return m_dbuPerUU.value_or(m_lib->dbuPerUU);
}

UserUnit cellView::userUnits() const
{
    return m_userUnits.value_or(m_lib->userUnits);
}

double cellView::metresPerDbu() const
{
    return m_lib->metresPerDbu;
}

net* cellView::dbCreateNet(cppText name)
{
    net* existing = m_nets.find(name);
    return existing ? existing : m_nets.insert(std::make_unique<net>(this, name));
}

// The members' net pointers are rewritten directly and the lists moved whole. The source lists
// must be empty before deleteNet(), which would otherwise take the net from the moved pins and
// shapes and delete the moved connections.
void cellView::mergeNets(net* target, net* source)
{
    if (target == source) return;
    const auto moveAll = [target](auto& from, auto& to) {
        for (auto* member : from) member->m_net = target;
        to.insert(to.end(), from.begin(), from.end());
        from.clear();
    };
    moveAll(source->m_pins, target->m_pins);
    moveAll(source->m_instPins, target->m_instPins);
    for (shape* member : source->m_shapes) member->storeNet(target);
    target->m_shapes.insert(target->m_shapes.end(), source->m_shapes.begin(), source->m_shapes.end());
    source->m_shapes.clear();
    for (subNet* node : source->subNets())
        node->handOver(target->createSubNet(node->name(), node->origin.x, node->origin.y));
    if (source->m_parasitics) target->totalCapacitance(target->totalCapacitance() + source->totalCapacitance());
    // This has to come before deleteNet(), which strikes `source` from the bundles and would leave
    // them without `target` in its place.
    for (auto& [bundle, members] : m_bundles) std::replace(members.begin(), members.end(), source, target);
    deleteNet(source);
}

pin* cellView::dbCreatePin(cppText name, net* onNet, db_PinDirection direction)
{
    if (pin* existing = m_pins.find(name)) {
        if (!existing->getNet()) existing->setNet(onNet);
        return existing;
    }
    pin* made = m_pins.insert(std::make_unique<pin>(this, name, direction));
    // The pin is already in the table here. Left there after a failure, it would be found as an
    // existing pin by the next call.
    try {
        made->setNet(onNet);
    } catch (...) {
        m_pins.erase(made);
        throw;
    }
    return made;
}

void cellView::dbCreatePort(pin* terminal, shape* port, unsigned accessPoint)
{
    if (!terminal || !port) return;
    // Remembers whether this call gives the shape its net, so that a failure takes back no net it
    // had before. A shape on another net keeps that one.
    const bool joins = !port->getNet() && terminal->getNet();
    if (joins) port->setNet(terminal->getNet());
    try {
        terminal->addPort(port, accessPoint);
    } catch (...) {
        if (joins) port->setNet(nullptr);
        throw;
    }
}

cellParasitics& cellView::parasitics()
{
    if (!m_parasitics) m_parasitics = std::make_unique<cellParasitics>();
    return *m_parasitics;
}

void cellView::dbDeleteObj(dbObj* object)
{
    if (!object) return;
    switch (object->objType()) {
    case ObjType::Inst:
    case ObjType::Array: return deleteInst(static_cast<inst*>(object));
    case ObjType::Net: return deleteNet(static_cast<net*>(object));
    case ObjType::Pin: return deletePin(static_cast<pin*>(object));
    default: break;
    }

    // What is left is a shape, via instances and multi-part paths included. It must belong to this
    // cellView, and it leaves its net and its pins while the pointer to it is still good.
    lpp* pair = findLpp(object->layer());
    CPP_ASSERT(pair && pair->holds(static_cast<shape*>(object)));
    auto* victim = static_cast<shape*>(object);
    victim->setNet(nullptr);
    unlinkPort(victim);
    pair->destroy(victim);
    figuresChanged();
}

void cellView::deleteShapes(std::vector<shape*> shapes)
{
    // A shape listed twice would be destroyed twice. Nulls may stay, as both loops below pass over
    // them.
    std::sort(shapes.begin(), shapes.end());
    shapes.erase(std::unique(shapes.begin(), shapes.end()), shapes.end());

    std::unordered_set<net*> touchedNets;
    for (shape* victim : shapes) {
        if (net* owner = victim ? victim->storedNet() : nullptr) {
            touchedNets.insert(owner);
            victim->storeNet(nullptr);
        }
    }
    // The victims were stripped of their net above, so one sweep per net drops them together:
    // 1,000 shapes of one net cost one pass over its list, not 1,000.
    for (net* touched : touchedNets) std::erase_if(touched->m_shapes, [](const shape* s) { return !s->storedNet(); });
    for (shape* victim : shapes) dbDeleteObj(victim);
}

void cellView::unlinkPort(shape* port)
{
    // Taking the entry out of the map first means that the list walked below is held here,
    // whatever happens to the map meanwhile.
    const auto entry = m_portPins.extract(port);
    if (entry.empty()) return;
    for (pin* terminal : entry.mapped()) terminal->erasePort(port);
}

void cellView::deleteInst(inst* instance)
{
    if (!instance) return;
    CPP_ASSERT(instance->owner() == this);
    for (instPin* connection : instance->instPins()) connection->setNet(nullptr);
    // The use is counted per bound instance, so it is dropped while the instance can still name
    // its master. The name table only borrows the instance; the lpp destroys it, and so comes
    // last.
    if (instance->getMaster()) dropUse(instance->getMaster());
    m_instances.erase(instance);
    findLpp(kInstanceLayer)->destroy(instance);
    figuresChanged();
}

void cellView::deleteNet(net* victim)
{
    if (!victim) return;
    CPP_ASSERT(victim->owner() == this);
    for (pin* terminal : victim->m_pins) terminal->m_net = nullptr;
    for (shape* wire : victim->m_shapes) wire->storeNet(nullptr);
    // The loop ends because dbDeleteInstPin() takes the connection off this list, which is also
    // why the list is not walked with iterators.
    while (!victim->m_instPins.empty()) {
        instPin* connection = victim->m_instPins.back();
        connection->getInst()->dbDeleteInstPin(connection);
    }
    for (subNet* node : victim->subNets()) node->handOver(nullptr);
    m_bundles.erase(victim);
    for (auto& [bundle, members] : m_bundles) std::erase(members, victim);
    m_nets.erase(victim);
}

void cellView::deletePin(pin* victim)
{
    if (!victim) return;
    CPP_ASSERT(victim->owner() == this);
    victim->setNet(nullptr);
    for (const shape* port : victim->m_ports) {
        std::vector<pin*>& pinsOfPort = m_portPins[port];
        eraseLast(pinsOfPort, victim);
        // isPort() asks just whether the shape has an entry, so an empty list left behind would
        // still make it a port.
        if (pinsOfPort.empty()) m_portPins.erase(port);
    }
    m_pins.erase(victim);
}

void cellView::deleteLpp(short layer)
{
    std::vector<shape*> shapes;
    for (figure* object : objectsOn(layer)) {
        if (layer == kInstanceLayer)
            deleteInst(static_cast<inst*>(object));
        else
            shapes.push_back(static_cast<shape*>(object));
    }
    deleteShapes(std::move(shapes));
    if (lpp* pair = findLpp(layer)) pair->clear();
}

void cellView::clear()
{
    // The masters' records of this cellView go, but m_parents stays, as instances elsewhere remain
    // bound to it. The name table of instances is emptied before the lpps that own them.
    dropAllUses();
    m_portPins.clear();
    m_bundles.clear();
    m_pins.clear();
    m_nets.clear();
    m_instances.clear();
    m_parasitics.reset();
    for (const std::unique_ptr<lpp>& pair : m_lpps) pair->clear();
    dbDeleteProps();

    m_flags = 0;
    m_createDate = m_modDate = db_DateTime();
    m_dbuPerUU.reset();
    m_userUnits.reset();
    m_pcellName.clear();
    m_generatedNames = 0;
    m_extension = {};
    // Must follow the reset of m_flags, which would wipe out the out-of-date flag set here.
    figuresChanged();
}

lpp* cellView::searchLpp(short layer) const
{
    const auto found = lowerBound(m_lpps, layer);
    if (found == m_lpps.end() || (*found)->layer() != layer) return nullptr;
    // Layers 3 and 19 share slot 3, and the later find replaces the earlier; findLpp() compares
    // the layer before it trusts a slot. A miss is not remembered.
    return m_foundLpps[static_cast<size_t>(layer) % m_foundLpps.size()] = found->get();
}

lpp& cellView::addLpp(short layer)
{
    // Inserting at the lower bound keeps the order that the search needs. The vector moves its
    // pointers, not the lpps, so remembered addresses stay good.
    return **m_lpps.insert(lowerBound(m_lpps, layer), std::make_unique<lpp>(layer));
}

lpp* cellView::getLpp(short layer) const
{
    lpp* pair = findLpp(layer);
    return pair && !pair->empty() ? pair : nullptr;
}

std::vector<lpp*> cellView::lpps() const
{
    std::vector<lpp*> filled;
    for (const std::unique_ptr<lpp>& pair : m_lpps) {
        if (!pair->empty()) filled.push_back(pair.get());
    }
    return filled;
}

figureRange cellView::objectsOn(short layer) const
{
    const lpp* pair = findLpp(layer);
    return pair ? pair->objects() : figureRange();
}

size_t cellView::getNumShapes() const
{
    size_t count = 0;
    for (const std::unique_ptr<lpp>& pair : m_lpps) count += pair->size();
    // Instances are counted in their lpp too: lpps of 5, 3 and 2 figures, the 2 being instances,
    // give 8.
    return count - m_instances.size();
}

std::vector<figure*> cellView::dbGetOverlaps(const Rect& area, short layer) const
{
    const lpp* pair = findLpp(layer);
    return pair ? pair->dbGetOverlaps(area) : std::vector<figure*>();
}

} // namespace cdb
