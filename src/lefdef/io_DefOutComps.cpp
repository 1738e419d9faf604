// COMPONENTS and PINS.

#include "lefdef/io_DefOut.h"
#include "lefdef/io_LefDefBase.h"

#include <numeric>

using cdb::ObjType;

namespace {

// Such as a stream file gives: its instances stand where they belong, but nothing has given them a status.
bool isPlainLayout(const cdb::cellView& design)
{
    // Two signs together make a plain layout: no def_file property, and no net with an instance
    // pin. A single connected net is enough for the statuses to be taken as given.
    const auto isConnected = [](const cdb::net* net) { return !net->instPins().empty(); };
    return !design.dbGetBoolProp("def_file") && std::ranges::none_of(design.nets(), isConnected);
}

// A reader of the file will place the cell by its LEF outline, which the shapes of its layout may overhang.
const cdb::cellView& abstractOr(const cdb::cellView& layout)
{
    // Looked for in the layout's own library, under the same cell name; without an abstract the
    // layout serves itself.
    const cdb::cellView* abstract = layout.lib()->dbFindCellViewByName(layout.cellName(), "abstract");
    return abstract ? *abstract : layout;
}

} // namespace

void io_DefOut::writeComps()
{
    // One entry for each instance, arrays included, so this count matches the loop below.
    m_out << "COMPONENTS " << m_cellView.instances().size() << " ;\n";
    if (m_cellView.instances().empty()) db::warn("Cellview contains no instances!\n");

    const bool plainLayout = isPlainLayout(m_cellView);
    std::map<std::pair<const cdb::cellView*, cdb::orient_t>, cdb::Point> offsets;
    const auto locationOf = [&](const cdb::inst& instance) {
        const cdb::cellView* master = instance.getMaster();
        // Without a master there is no outline to take the offset from, so the corner of the
        // instance's own boundary serves.
        if (!master) return instance.getBoundary().lowerLeft();
        // The offset is looked up by master and orientation, so it is worked out once for each
        // pair, however many instances share it.
        const auto [offset, isNew] = offsets.try_emplace({master, instance.orient()});
        if (isNew)
            offset->second =
                io_LefDefBase::placementOffset(instance.orient(), plainLayout ? abstractOr(*master) : *master);
        return cdb::moved(instance.origin(), offset->second.x, offset->second.y);
    };
    for (const cdb::inst* instance : m_cellView.instances()) {
        if (instance->numRows() > 1 || instance->numCols() > 1)
            m_omissions.report("An array is written as one component", "instance", instance->name());
        if (instance->mag() != 1) m_omissions.report("Magnifications are not written", "instance", instance->name());
        cdb::PlacementStatus status = instance->placementStatus();
        // An unplaced component is written without a point, so the locations of a plain layout
        // would be lost.
        if (plainLayout && status == cdb::PlacementStatus::Unplaced) status = cdb::PlacementStatus::Placed;

        m_out << "  - " << instance->name() << ' ' << instance->cellName();
        if (const char* source = instance->getPlacementSourceStr()) m_out << " + SOURCE " << source;
        m_out << " + " << cdb::keyword(status);
        if (status != cdb::PlacementStatus::Unplaced) {
            m_out.point(locationOf(*instance));
            m_out << ' ' << cdb::getDEFOrient(instance->orient());
        }
        m_out << " ;\n";
    }
    m_out << "END COMPONENTS\n";
}

void io_DefOut::writePins()
{
    if (m_cellView.pins().empty()) return db::warn("Cellview contains no pins!\n");
    size_t count = 0;
    // A pin without shapes still takes one entry, and a pin with three takes three: together 4, as
    // the loop below writes them.
    for (const cdb::pin* pin : m_cellView.pins()) count += std::max<size_t>(pin->ports().size(), 1);

    m_out << "PINS " << count << " ;\n";
    for (const cdb::pin* pin : m_cellView.pins()) {
        if (pin->ports().empty()) {
            writePinHead(*pin, 0);
            m_out << " ;\n";
        }
        for (size_t i = 0; i < pin->ports().size(); ++i) {
            writePinHead(*pin, i);
            writePinShape(*pin->ports()[i]);
        }
    }
    m_out << "END PINS\n";
}

void io_DefOut::writePinHead(const cdb::pin& pin, size_t shapeNumber)
{
    m_out << "  - " << pin.name();
    // Each further shape becomes a pin of its own on the same net: A, A.extra1, A.extra2.
    if (shapeNumber > 0) m_out << ".extra" << shapeNumber;
    m_out << " + NET " << (pin.getNet() ? pin.getNet()->name() : pin.name());
    // DEF has no direction for tristate pins, so they go out as outputs.
    const char* direction = pin.pinDir() == cdb::db_PinDirection::Tristate ? "OUTPUT" : pin.getDirStr();
    if (direction) m_out << " + DIRECTION " << direction;
    m_out.use(pin.pinUse());
}

// The shape is placed at its centre. All arithmetic is in DEF units, so that no part is rounded by itself.
void io_DefOut::writePinShape(const cdb::shape& port)
{
    if (port.objType() == ObjType::ViaInst) {
        const auto& via = static_cast<const cdb::viaInst&>(port);
        // The via's origin is the pin's location, so its offset is zero.
        m_out << "\n    + VIA " << via.getVia()->defName() << " ( 0 0 ) + FIXED";
        m_out.point(via.origin());
        m_out << ' ' << cdb::getDEFOrient(via.orient()) << " ;\n";
        return;
    }

    const cdb::Rect box = port.bBox();
    const auto middle = [&](int low, int high) { return std::midpoint(m_out.scaled(low), m_out.scaled(high)); };
    const int64_t x = middle(box.left, box.right);
    const int64_t y = middle(box.bottom, box.top);
    // Two points stand for a rectangle, more for a polygon. A path of two points keeps its
    // bounding box; one with more points is outlined.
    std::vector<cdb::Point> points{box.lowerLeft(), box.upperRight()};
    if (port.objType() == ObjType::Polygon) points.assign(port.ptlist(), port.ptlist() + port.nPoints());
    if (port.objType() == ObjType::Path && port.nPoints() > 2)
        static_cast<const cdb::path&>(port).createPolygon(points);

    m_out << (points.size() > 2 ? "\n    + POLYGON " : "\n    + LAYER ") << m_out.layerName(port.layer());
    // A reader adds the centre back, so the edges come out right even if the centre was rounded:
    // 101 and 104 have the middle 102, are written as -1 and 2, and add up to 101 and 104 again.
    for (const cdb::Point p : points) m_out << " ( " << m_out.scaled(p.x) - x << ' ' << m_out.scaled(p.y) - y << " )";
    m_out << " + FIXED ( " << x << ' ' << y << " ) N ;\n";
}
