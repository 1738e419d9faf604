#pragma once

#include <unordered_map>
#include <vector>

namespace cdb {
class net;
}

bool isSupplyNet(const cdb::net& net);

// Gathers which nets of a cellView are really one, and merges them in the end. Until then every net stays valid.
class NetJoiner {
public:
    // The whole takes the name of `target`'s group, unless only the other is a supply net. Cycles do no harm.
    void join(cdb::net* target, cdb::net* source);
    bool involves(cdb::net* net) const { return m_parents.contains(net); }
    void merge();

private:
    cdb::net* root(cdb::net* net);

    std::unordered_map<cdb::net*, cdb::net*> m_parents;
    std::vector<cdb::net*> m_absorbed;
};
