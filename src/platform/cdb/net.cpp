/*
 * Gives a net access to data that is mostly kept elsewhere: its name is indexed in the cellView's
 * table, bundle members are in a map of the cellView, and terminals belong to instances.
 * Parasitics sit in a block that parasitics() makes on first use by a writer; the readers do not
 * make it and answer 0, null or an empty list.
 */
#include "platform/cdb/net.h"

#include "platform/cdb/busbits.h"
#include "platform/cdb/cellView.h"
#include "platform/cdb/parasitics.h"

namespace cdb {

net::net(cellView* owner, cppText name) : dbObj(ObjType::Net), m_owner(owner), m_name(name)
{
    netSource(NetSource::Netlist);
}

// Defined here because the header only declares netParasitics, and destroying the unique_ptr needs
// the full type.
net::~net() = default;

bool net::rename(cppText name)
{
    // The table finds its entry through the current name, so m_name may change only inside this
    // callback, after the old entry is withdrawn.
    return m_owner->m_nets.rename(*this, name, [this](cppText newName) { m_name = newName; });
}

int net::numBits() const
{
    return busbits(m_name).count();
}

instPin* net::dbCreateInstPin(cppText instName, cppText terminal)
{
    inst* instance = m_owner->dbFindInstByName(instName);
    return instance ? instance->dbCreateInstPin(this, terminal) : nullptr;
}

bool net::dbDeleteInstPin(inst* instance, cppText terminal)
{
    if (!instance) return false;
    for (instPin* connection : instance->instPins()) {
        // Returning right after the deletion ends the walk before the list is read again.
        if (connection->getNet() != this || connection->name() != terminal) continue;
        instance->dbDeleteInstPin(connection);
        return true;
    }
    return false;
}

std::span<net* const> net::memberNets() const
{
    const auto found = m_owner->m_bundles.find(this);
    // The view points into the map's entry, so setting new members ends its use.
    return found == m_owner->m_bundles.end() ? std::span<net* const>() : found->second;
}

void net::memberNets(std::vector<net*> members)
{
    m_owner->m_bundles[this] = std::move(members);
}

netParasitics& net::parasitics()
{
    if (!m_parasitics) m_parasitics = std::make_unique<netParasitics>();
    return *m_parasitics;
}

float net::totalCapacitance() const
{
    return m_parasitics ? m_parasitics->totalCapacitance : 0;
}

void net::totalCapacitance(float farads)
{
    // Stored as given: cellParasitics::add() raises the sums of the nodes, not this total.
    parasitics().totalCapacitance = farads;
}

subNet* net::createSubNet(cppText name, int x, int y)
{
    subNet* existing = getSubNet(name);
    return existing ? existing : parasitics().subNets.insert(std::make_unique<subNet>(name, Point(x, y)));
}

subNet* net::getSubNet(cppText name) const
{
    return m_parasitics ? m_parasitics->subNets.find(name) : nullptr;
}

std::vector<subNet*> net::subNets() const
{
    return m_parasitics ? m_parasitics->subNets.objects().toVector() : std::vector<subNet*>();
}

} // namespace cdb
