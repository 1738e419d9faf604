// NONDEFAULTRULES, SPECIALNETS and NETS.

#include "lefdef/io_DefOut.h"
#include "lefdef/io_DefOutRouting.h"
#include "lefdef/io_DefOutSpecialWiring.h"
#include "platform/cdb/techFile.h"
#include "platform/host/messages.h"

// A net is taken if it is loose, has a connection that is not special, or has a shape that
// io_DefOutRouting::writes accepts. The tests ignore the special flag of the net itself, so a
// special net with one regular instPin stands in both sections. The order is that of the cellview.
std::vector<const cdb::net*> io_DefOut::regularNets() const
{
    const auto isRegular = [](const cdb::dbObj* member) { return !member->isSpecial(); };
    const auto isRouting = [&](const cdb::shape* shape) {
        return io_DefOutRouting::writes(*m_cellView.tech(), *shape);
    };
    std::vector<const cdb::net*> nets;
    for (const cdb::net* net : m_cellView.nets()) {
        // An unconnected net that is not special stands in no other section.
        const bool isLoose = !net->isSpecial() && net->instPins().empty() && net->pins().empty();
        if (isLoose || std::ranges::any_of(net->instPins(), isRegular) || std::ranges::any_of(net->pins(), isRegular) ||
            std::ranges::any_of(net->shapes(), isRouting))
            nets.push_back(net);
    }
    return nets;
}

// Those that the nets name.
void io_DefOut::writeNonDefRules(const std::vector<const cdb::net*>& nets)
{
    const cdb::library& lib = *m_cellView.lib();
    if (lib.nonDefRules().empty()) return;
    // A set, because several nets and wires may name the same rule, and the section header needs
    // the count of distinct ones before the first is written.
    std::set<int> used;
    for (const cdb::net* net : nets) {
        // An index without a rule gives null and is left out here, so the output loop can
        // dereference its own lookup.
        if (lib.getNonDefRule(net->ruleIndex())) used.insert(net->ruleIndex());
        // Taper rules are named in the routing text alone; without routing they would be defined
        // for nothing.
        if (!m_options.netRouting) continue;
        for (const cdb::shape* shape : net->shapes()) {
            if (const cdb::nonDefRule* rule = io_DefOutRouting::taperRule(lib, *shape)) used.insert(rule->index);
        }
    }
    if (used.empty()) return;

    m_out << "NONDEFAULTRULES " << used.size() << " ;\n";
    for (const int index : used) {
        const cdb::nonDefRule& rule = *lib.getNonDefRule(index);
        m_out << "- " << rule.name();
        for (const cdb::nonDefRule::LayerRule& entry : rule.layers) {
            const char* layer = m_out.layerName(entry.layer);
            if (!layer) continue;
            // WIDTH is required in a LAYER entry, so a missing width falls back to the default of
            // the layer. The other values are optional and are left out unless they are positive.
            const int width = entry.width > 0 ? entry.width : lib.tech()->getLayerWidth(entry.layer);
            m_out << " + LAYER " << layer << " WIDTH " << m_out.scaled(width);
            if (entry.diagWidth > 0) m_out << " DIAGWIDTH " << m_out.scaled(entry.diagWidth);
            if (entry.spacing > 0) m_out << " SPACING " << m_out.scaled(entry.spacing);
            if (entry.extension > 0) m_out << " WIREEXT " << m_out.scaled(entry.extension);
        }
        m_out << " ;\n";
    }
    m_out << "END NONDEFAULTRULES\n";
}

// Called once with true and once with false, this splits the connections of a net between
// SPECIALNETS and NETS with no overlap.
void io_DefOut::writeConnections(const cdb::net& net, bool special)
{
    for (const cdb::instPin* connection : net.instPins()) {
        if (connection->isSpecial() == special)
            m_out << "  ( " << connection->getInst()->name() << ' ' << connection->name() << " )\n";
    }
}

void io_DefOut::endNet(const cdb::net& net)
{
    // With the blank that use() writes first, this indents the "+ USE" by two after special
    // wiring, which ends its lines itself.
    m_out << ' ';
    m_out.use(net.sigType());
    m_out << " ;\n";
}

void io_DefOut::writeSpecialNets()
{
    // The test is on all nets. Where there are nets but none is special, the section is still
    // written, with a count of 0.
    if (m_cellView.nets().empty()) return db::warn("Cellview contains no special nets!\n");
    std::vector<cdb::net*> nets = m_cellView.nets().toVector();
    std::erase_if(nets, [](const cdb::net* net) { return !net->isSpecial(); });

    m_out << "SPECIALNETS " << nets.size() << " ;\n";
    for (const cdb::net* net : nets) {
        m_out << "- " << net->name() << '\n';
        writeConnections(*net, true);
        // A new object for each net, so that its first wire or via writes a status word and not
        // NEW.
        if (m_options.specialNetRouting) io_DefOutSpecialWiring(m_out).write(*net);
        endNet(*net);
    }
    m_out << "END SPECIALNETS\n";
}

// The count in the header is the size of the list. The rules named here, and those in tapers, are
// defined in the file if writeNonDefRules got the same list.
void io_DefOut::writeRegularNets(const std::vector<const cdb::net*>& nets)
{
    if (m_cellView.nets().empty()) return db::warn("Cellview contains no regular nets!\n");
    m_out << "NETS " << nets.size() << " ;\n";
    for (const cdb::net* net : nets) {
        m_out << "- " << net->name() << '\n';
        for (const cdb::pin* pin : net->pins()) m_out << "  ( PIN " << pin->name() << " )\n";
        writeConnections(*net, false);
        if (const cdb::nonDefRule* rule = m_cellView.lib()->getNonDefRule(net->ruleIndex()))
            m_out << "  + NONDEFAULTRULE " << rule->name() << '\n';
        if (m_options.netRouting) io_DefOutRouting(m_out, *net).write();
        endNet(*net);
    }
    m_out << "END NETS\n";
}
