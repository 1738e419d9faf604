// The SITE and MACRO blocks.

#include "lefdef/io_LefOut.h"
#include "platform/cdb/techFile.h"
#include "platform/utility/cppStreamWriter.h"

using cdb::ObjType;

namespace {

// A LEF pin knows fewer uses than a DEF pin.
const char* pinUseWord(cdb::SigType use)
{
    // Rests on the order of the enumerators: what stands after Power in SigType is written as
    // SIGNAL.
    return cdb::keyword(use <= cdb::SigType::Power ? use : cdb::SigType::Signal);
}

// Writes the statement if the cellView has the property.
void writeProperty(cppStreamWriter& out, const char* keyword, const cdb::cellView& cv, const char* property)
{
    // The value is written as stored, so it must already be valid LEF.
    if (const char* value = cv.dbGetStringProp(property)) out << "    " << keyword << ' ' << value << " ;\n";
}

// The words of a CLASS are keywords, which LEF spells in upper case.
void writeClass(cppStreamWriter& out, const cdb::cellView& cv)
{
    const char* value = cv.dbGetStringProp("class");
    // A cellView without a class still gets the statement, as CORE.
    out << "    CLASS " << (value ? cppToUpper(value) : std::string("CORE")) << " ;\n";
}

} // namespace

void io_LefOut::writeSite(const cdb::cellView& site)
{
    cppStreamWriter& out = *m_out;
    const cdb::Rect box = site.getBoundary();
    out << "SITE " << site.cellName() << '\n';
    writeProperty(out, "SYMMETRY", site, "symmetry");
    writeClass(out, site);
    writeSize(box);
    out << "END " << site.cellName() << "\n\n";
}

// A box of no size is one that no file gave.
void io_LefOut::writeSize(const cdb::Rect& box)
{
    // One side above 0 is enough, so a box with a height but no width still gets its SIZE.
    if (box.width() > 0 || box.height() > 0)
        *m_out << "    SIZE " << microns(box.width()) << " BY " << microns(box.height()) << " ;\n";
}

void io_LefOut::writeMacro(const cdb::cellView& macro)
{
    cppStreamWriter& out = *m_out;
    const cdb::Rect box = macro.getBoundary();
    out << "MACRO " << macro.cellName() << '\n';
    writeClass(out, macro);
    out << "    FOREIGN " << macro.cellName() << ' ' << microns(box.left) << ' ' << microns(box.bottom) << " ;\n";
    // Shapes keep the cellView's own coordinates, and ORIGIN gives the shift that brings the lower
    // left corner to 0 0. At 2000 units per micron, a left edge of -200 gives FOREIGN -0.1000 and
    // ORIGIN 0.1000. The value is widened before the minus, because the lowest int has no positive
    // counterpart.
    out << "    ORIGIN " << microns(-int64_t{box.left}) << ' ' << microns(-int64_t{box.bottom}) << " ;\n";
    writeSize(box);
    writeProperty(out, "SYMMETRY", macro, "symmetry");
    writeProperty(out, "SITE", macro, "site");

    std::vector<cdb::pin*> pins = macro.pins().toVector();
    // Sorts a copy by name, so the order in the file does not hang on the order in the library.
    std::sort(pins.begin(), pins.end(), [](const cdb::pin* a, const cdb::pin* b) { return a->name() < b->name(); });
    for (const cdb::pin* pin : pins) writePin(*pin);
    writeObstructions(macro);
    out << "END " << macro.cellName() << "\n\n";
}

// False, with a warning unless it is a label, for what a PORT or OBS cannot hold.
bool io_LefOut::admit(const cdb::figure& shape, const cdb::cellView& macro)
{
    const ObjType type = shape.objType();
    // A via is judged by its definition: without layers it is not written as a VIA either, so no
    // placement names an undefined one.
    if (type == ObjType::ViaInst) return admit(*static_cast<const cdb::viaInst&>(shape).getVia());
    if (type == ObjType::Rectangle || type == ObjType::Polygon || type == ObjType::Path) return true;
    if (type != ObjType::Label)
        m_omissions.report("Shapes that are no rectangle, polygon or path are not written", "macro", macro.cellName());
    return false;
}

void io_LefOut::writePin(const cdb::pin& pin)
{
    cppStreamWriter& out = *m_out;
    out << "    PIN " << pin.name() << '\n';
    if (const char* direction = pin.getDirStr()) out << "        DIRECTION " << direction << " ;\n";
    if (const char* shape = pin.getShapeStr()) out << "        SHAPE " << shape << " ;\n";
    const auto supply = m_supplyPins.find(pin.name());
    // A name in the powerPins or groundPins option overrides the use stored in the pin.
    out << "        USE " << pinUseWord(supply == m_supplyPins.end() ? pin.pinUse() : supply->second) << " ;\n";
    for (const std::string antenna : {"ANTENNADIFFAREA", "ANTENNAGATEAREA"}) {
        const double area = pin.dbGetFloatProp(antenna);
        if (area == 0) continue;
        out.print("        %s %.3f ", antenna.c_str(), area);
        // The layers come from a second property, such as "ANTENNAGATEAREALAYERS", and may be
        // missing.
        if (const char* layers = pin.dbGetStringProp(antenna + "LAYERS")) out << layers << ' ';
        out << ";\n";
    }
    writePorts(pin);
    out << "    END " << pin.name() << '\n';
}

// One PORT for each access point of the pin, or with optPorts for each shape.
void io_LefOut::writePorts(const cdb::pin& pin)
{
    std::vector<std::pair<const cdb::shape*, unsigned>> shapes;
    for (size_t i = 0; i < pin.ports().size(); ++i) {
        // The access point is stored beside the shape, because the indices of `shapes` and of the
        // pin's ports part as soon as one shape is refused.
        if (admit(*pin.ports()[i], *pin.owner())) shapes.emplace_back(pin.ports()[i], pin.accessPoint(i));
    }
    // Brings the shapes of one access point together, which the comparisons with neighbours below
    // need; being stable, it keeps their order within the port.
    std::stable_sort(shapes.begin(), shapes.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    Pen pen;
    for (size_t i = 0; i < shapes.size(); ++i) {
        // Access points 0, 0, 1 give two PORTs, or three with optPorts. The test for END below
        // mirrors this one, and both must change together to keep the blocks paired.
        if (m_options.optPorts || i == 0 || shapes[i].second != shapes[i - 1].second) {
            *m_out << "        PORT\n";
            // Taken from the port's first shape; io_LefInPin gives the same class to every shape
            // of a port.
            if (const char* portClass = shapes[i].first->dbGetStringProp("portClass"))
                *m_out << "            CLASS " << portClass << " ;\n";
            // LAYER and WIDTH do not carry over into a new PORT, so its first shape has to state
            // them again.
            pen = {};
        }
        writeShape(*shapes[i].first, Block::Port, pen);
        if (m_options.optPorts || i + 1 == shapes.size() || shapes[i].second != shapes[i + 1].second)
            *m_out << "        END\n";
    }
}

// Those of the ports and, in an abstract, all others as obstructions.
std::vector<const cdb::viaInst*> io_LefOut::writtenVias(const cdb::cellView& macro)
{
    std::vector<const cdb::viaInst*> vias;
    for (const cdb::figure* object : macro.objectsOn(cdb::kViaInstLayer)) {
        const auto* via = static_cast<const cdb::viaInst*>(object);
        // writeTechnology() collects the vias to define through this same function, so a via added
        // to the output elsewhere could lack its definition.
        if (macro.viewType() == cdb::ViewType::Abstract || macro.isPort(via)) vias.push_back(via);
    }
    return vias;
}

void io_LefOut::writeObstructions(const cdb::cellView& macro)
{
    const cdb::techFile& tech = *m_library->tech();
    Pen pen;
    *m_out << "    OBS\n";
    for (const cdb::lpp* pair : macro.lpps()) {
        const short layer = pair->layer();
        // A pair counts as an obstruction by either sign, the type of its layer or its purpose;
        // all other pairs are skipped.
        if (tech.getLayerType(layer) != cdb::lyrType::Boundary && cppText(tech.getLayerPurpose(layer)) != "boundary")
            continue;
        for (const cdb::figure* shape : pair->objects()) {
            if (admit(*shape, macro)) writeShape(*shape, Block::Obs, pen);
        }
    }
    for (const cdb::viaInst* via : writtenVias(macro)) {
        // Vias that are ports have already been written by writePorts().
        if (!macro.isPort(via) && admit(*via->getVia())) writeShape(*via, Block::Obs, pen);
    }
    *m_out << "    END\n";
}

void io_LefOut::writeShape(const cdb::figure& shape, Block block, Pen& pen)
{
    cppStreamWriter& out = *m_out;
    const char* indent = block == Block::Port ? "            " : "        ";
    // A VIA statement needs no LAYER, so the pen stays as it was for the next shape.
    if (shape.objType() == ObjType::ViaInst) {
        const auto& via = static_cast<const cdb::viaInst&>(shape);
        out << indent << "VIA " << microns(via.origin().x) << ' ' << microns(via.origin().y) << ' '
            << via.getVia()->name() << " ;\n";
        return;
    }

    const auto* path = shape.objType() == ObjType::Path ? static_cast<const cdb::path*>(&shape) : nullptr;
    // Rectangles and polygons need only the right layer, paths also the right width. After a path
    // of width 100, a rectangle and another such path on that layer add no statement, while a path
    // of width 200 states both again. An unset width differs from every path's width.
    if (shape.layer() != pen.layer || (path && pen.width != path->width())) {
        pen = {shape.layer(), path ? std::optional(path->width()) : std::nullopt};
        out << indent << "LAYER " << usedLayer(pen.layer) << " ;\n";
        if (path) out << indent << "WIDTH " << microns(path->width()) << " ;\n";
    }
    if (shape.objType() == ObjType::Rectangle) {
        out << indent << "RECT " << microns(shape.bBox()) << " ;\n";
        return;
    }

    // Declared outside the call because the span that a polygon returns may point into it.
    std::vector<cdb::Point> buffer;
    const std::span<const cdb::Point> points =
        path ? path->points() : static_cast<const cdb::polygon&>(shape).points(buffer);
    out << indent << (path ? "PATH " : "POLYGON ");
    for (size_t i = 0; i < points.size(); ++i) {
        out << microns(points[i].x) << ' ' << microns(points[i].y) << ' ';
        // Breaks the line after every third point. In a PORT this holds after the last point too,
        // so 6 points put the semicolon on a line of its own; in an OBS it stays on the last line
        // of points.
        if (i % 3 == 2 && (block == Block::Port || i + 1 < points.size())) out << "\n        ";
    }
    out << ";\n";
}
