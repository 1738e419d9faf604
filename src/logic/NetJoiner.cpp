/*
 * Keeps groups of nets as trees in m_parents, where a net that is its own parent stands for its
 * group. join hangs one root below another, and merge then hands each absorbed net to mergeNets
 * with its final root.
 */
#include "logic/NetJoiner.h"

#include "platform/cdb/cellView.h"

bool isSupplyNet(const cdb::net& net)
{
    return net.sigType() == cdb::SigType::Power || net.sigType() == cdb::SigType::Ground;
}

void NetJoiner::join(cdb::net* target, cdb::net* source)
{
    if (target == source) return;
    target = root(target);
    source = root(source);
    if (target == source) return;
    if (isSupplyNet(*source) && !isSupplyNet(*target)) std::swap(target, source);
    m_parents[source] = target;
    m_absorbed.push_back(source);
}

void NetJoiner::merge()
{
    // Just roots are absorbed, so a net stands here once.
    for (cdb::net* source : m_absorbed) source->owner()->mergeNets(root(source), source);
    m_absorbed.clear();
    m_parents.clear();
}

cdb::net* NetJoiner::root(cdb::net* net)
{
    m_parents.try_emplace(net, net);
    while (m_parents[net] != net) {
        cdb::net*& parent = m_parents[net];
        net = parent = m_parents[parent];
    }
    return net;
}
