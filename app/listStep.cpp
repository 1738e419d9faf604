// The host's one window on the database. Each line describes one thing and starts with its kind; lengths are in
// database units.

#include "platform/cdb/parasitics.h"
#include "platform/cdb/techFile.h"
#include "platform/utility/cppNumber.h"
#include "steps.h"

#include <cstdio>

namespace app {

namespace {

using namespace cdb;

// puts() ends the line itself, so callers pass text without a newline. The listing goes out
// through here, which keeps it on standard output.
void printLine(const std::string& text)
{
    puts(text.c_str());
}

std::string text(Point p)
{
    return cppFormat("(%d %d)", p.x, p.y);
}

// The order is left, bottom, right, top: a box from (0, 0) to (100, 50) gives "(0 0 100 50)". An
// empty box has no corners worth showing, so it gets a word instead.
std::string text(const Rect& box)
{
    return box.isEmpty() ? "(empty)" : cppFormat("(%d %d %d %d)", box.left, box.bottom, box.right, box.top);
}

// The call inside picks the overload for one point. Two points give "(0 0) (10 0)", and no points
// give an empty string.
std::string text(std::span<const Point> points)
{
    std::string result;
    for (const Point p : points) result += (result.empty() ? "" : " ") + text(p);
    return result;
}

// Commas without blanks keep the list one word of the line: 10 and 20 give "10,20". An empty list
// gives an empty string, which field() then leaves out.
std::string text(const std::vector<int>& values)
{
    std::string result;
    for (const int value : values) result += (result.empty() ? "" : ",") + std::to_string(value);
    return result;
}

// The quotes tell a string from the other types: the number 5 prints as 5, the string as "5".
// Types without a case here are read as strings.
std::string text(const prop& property)
{
    switch (property.type()) {
    case propType::Bool: return property.boolValue() ? "true" : "false";
    case propType::Int: return std::to_string(property.intValue());
    case propType::Double: return cppShortestText(property.doubleValue());
    default: return cppFormat("\"%s\"", property.stringValue());
    }
}

// " name value", or nothing for a value that is not set.
std::string field(const char* name, double value)
{
    // A zero and a value that was never set look the same: neither is printed. Ten digits keep
    // large lengths exact: 1234567 prints in full, where a plain %g would give 1.23457e+06.
    return value == 0 ? "" : cppFormat(" %s %.10g", name, value);
}

// The counterpart for strings, where empty plays the part of zero. The blank comes first in the
// result, so callers can chain fields with + and a field left out leaves no gap.
std::string field(const char* name, cppText value)
{
    return value.empty() ? "" : cppFormat(" %s ", name).append(value);
}

// For a yes-or-no property: the bare word when it holds, nothing when it doesn't.
std::string word(const char* name, bool present)
{
    return present ? std::string(" ") + name : "";
}

// Width and style are printed even when 0, while the two extensions go through field() and vanish
// at 0.
std::string text(const stroke& pen)
{
    return cppFormat("width %d style %d", pen.width, static_cast<int>(pen.style)) + field("begin", pen.beginExt) +
           field("end", pen.endExt);
}

// A layer that the technology doesn't use has no name to show, so its number stands in:
// "metal1:drawing" for one in use, but "57" for one that isn't.
std::string layerText(const techFile& tech, short layer)
{
    if (!tech.isLayerUsed(layer)) return std::to_string(layer);
    return cppFormat("%s:%s", tech.getLayerName(layer), tech.getLayerPurpose(layer));
}

std::string typeText(lyrType type)
{
    // Indexed by the value of lyrType, so the order must follow that enum: 2 gives "routing".
    static constexpr const char* kNames[] = {"cut",     "masterslice", "routing",   "boundary", "pin",
                                             "overlap", "well",        "diffusion", "poly",     "implant"};
    // As an unsigned number a negative value becomes huge, so the one comparison below catches
    // values beyond either end. Those give an empty string, and the type is left out of the line.
    const auto code = static_cast<size_t>(type);
    return code < std::size(kNames) ? kNames[code] : "";
}

std::string rulesText(const Layer& l)
{
    // A layer shows only the rules that it has, since field() drops zeros. A negative wrong-way
    // width is raised to 0 first, or it would be printed. A direction that is neither horizontal
    // nor vertical adds no word.
    std::string result = field("type", typeText(l.type)) + word("horizontal", l.direction == db_RouteDir::Horizontal) +
                         word("vertical", l.direction == db_RouteDir::Vertical) + field("width", l.width) +
                         field("wrong-way-width", std::max(l.wrongWayWidth, 0)) + field("spacing", l.spacing) +
                         field("diagonal-width", l.diagWidth) + field("diagonal-spacing", l.diagSpacing) +
                         field("area", l.area) + field("hole-area", l.holeArea) + field("pitch", l.pitch) +
                         field("offset", l.offset) + field("height", l.height) + field("thickness", l.thickness) +
                         field("resistance", l.resistance) + field("area-cap", l.areaCap) +
                         field("edge-cap", l.edgeCap);
    if (l.eolSpacing.spacing != 0)
        result +=
            field("end-of-line", text(std::vector{l.eolSpacing.spacing, l.eolSpacing.width, l.eolSpacing.within}));
    // The spacing table comes as three separate lists, two for its axes and one for its values; a
    // list that is empty is left out.
    return result + field("table-lengths", text(l.spacingTable.lengths)) +
           field("table-widths", text(l.spacingTable.widths)) + field("table-spacings", text(l.spacingTable.spacings));
}

void listLayers(const techFile& tech)
{
    // Indexed by the fill type. The empty first entry makes field() leave that fill out.
    static constexpr const char* kFills[] = {"", "solid", "stipple", "cross"};
    for (const short layer : tech.layers()) {
        // Reserved layers are left out unless they have a stream pair, since then they matter to a
        // stream file.
        if (layer >= kFirstReservedLayer && tech.getLayerGDSPair(layer).empty()) continue;
        const Layer& settings = tech.layerTable(layer);
        std::string line = cppFormat("layer %d ", layer) + layerText(tech, layer);
        // A layer may have several stream pairs, and each adds its own "stream" to the line, such
        // as " stream 68/20".
        for (const StreamPair pair : tech.getLayerGDSPair(layer))
            line += cppFormat(" stream %d/%d", pair.layer, pair.datatype);
        // The mask drops what lies above the 24 bits of red, green and blue: 0xffff0000 prints as
        // #ff0000. The mask on the fill type keeps the index within the four names. The last three
        // words show only when a layer is hidden, can't be selected or is not valid, so an
        // ordinary layer ends without them.
        printLine(line + rulesText(settings) + cppFormat(" colour #%06x", settings.color.rgb() & 0xffffff) +
                  field("fill", kFills[static_cast<int>(settings.fillType) & 3]) +
                  field("stipple", settings.stipple.name) + field("line-width", settings.line.width) +
                  word("hidden", !settings.visible) + word("unselectable", !settings.selectable) +
                  word("invalid", !settings.valid));
    }

    // Indexed by the rule part of the key: a rule added to that enum needs its name here, in the
    // same position.
    static constexpr const char* kPairRules[] = {"spacing", "enclosure", "extension", "overlap"};
    for (const auto& [key, value] : tech.pairRules()) {
        // The key holds two layers and the kind of rule, so one pair of layers can have several
        // lines.
        const auto& [first, second, rule] = key;
        printLine(cppFormat("rule %s %s %s %d", kPairRules[static_cast<int>(rule)], layerText(tech, first).c_str(),
                            layerText(tech, second).c_str(), value));
    }
    for (const connectLayer& record : tech.connLayers()) {
        printLine("connection " + layerText(tech, record.layer1) + " " + layerText(tech, record.layer2) + " by " +
                  layerText(tech, record.via));
    }
}

void listViasAndRules(const library& lib)
{
    const techFile& tech = *lib.tech();
    for (const via* definition : lib.vias()) {
        // The layers of a via follow on the same line, as pairs of layer and box.
        std::string line = "via " + definition->name() + word("default", definition->isViaDefault());
        for (const viaLayer& part : definition->layers())
            line += " " + layerText(tech, part.layer) + " " + text(part.box);
        printLine(line);
    }
    for (const nonDefRule* rule : lib.nonDefRules()) {
        std::string line = "routing-rule " + rule->name();
        for (const nonDefRule::LayerRule& part : rule->layers) {
            // A part has no marker of its own: it begins at the layer name, and the fields up to
            // the next layer name belong to it.
            line += " " + layerText(tech, part.layer) + field("width", part.width) +
                    field("diagonal-width", part.diagWidth) + field("spacing", part.spacing) +
                    field("extension", part.extension);
        }
        printLine(line);
    }
    for (const mppRule* rule : lib.mppRules()) {
        std::string line = "path-template " + rule->name();
        for (const mppLayer& part : rule->layers) {
            // These widths and offsets are what a multi-part path in a cell refers to by the
            // template's name.
            line += " " + layerText(tech, part.layer) + field("width", part.width) + field("length", part.length) +
                    field("space", part.space) + field("begin", part.beginExt) + field("end", part.endExt) +
                    field("offset", part.offset);
        }
        printLine(line);
    }
}

// Used both for the library listing and as the heading of a cell's contents. The counts don't go
// through field(), so a count of 0 is printed too.
void printSummary(const cellView& cv)
{
    printLine(cppFormat("cellView %s %s box %s shapes %zu instances %zu nets %zu pins %zu", cv.cellName().c_str(),
                        cv.viewName().c_str(), text(cv.bBox()).c_str(), cv.getNumShapes(), cv.instances().size(),
                        cv.nets().size(), cv.pins().size()));
}

std::string instanceText(const inst& instance)
{
    std::string result = cppFormat("%s of %s %s %s at %s %s", instance.name().c_str(), instance.libName().c_str(),
                                   instance.cellName().c_str(), instance.viewName().c_str(),
                                   text(instance.origin()).c_str(), getOrient(instance.orient()));
    // A magnification of 1 is the normal case and is left out.
    if (instance.mag() != 1) result += cppFormat(" mag %g", instance.mag());
    if (instance.objType() == ObjType::Array) {
        // A step has an x and a y part, so an array whose rows or columns run at an angle can be
        // shown as well.
        result += cppFormat(" rows %d step (%d %d) columns %d step (%d %d)", instance.numRows(), instance.rowXSpacing(),
                            instance.rowYSpacing(), instance.numCols(), instance.colXSpacing(), instance.colYSpacing());
    }
    // An instance without a status in its line is unplaced.
    if (instance.placementStatus() != PlacementStatus::Unplaced)
        result += field("status", instance.getPlacementStatusStr());
    // Marks an instance whose master is not bound; the names printed above are then only what it
    // asks for.
    return result + word("unbound", !instance.masterBound());
}

// The casts are unchecked and rely on objType() matching the class of the object, so a new case
// must cast to the class that reports that type.
std::string geometryText(const figure& object)
{
    // Working space for the points of a polygon; it lives until they have been turned into text.
    std::vector<Point> buffer;
    switch (object.objType()) {
    case ObjType::Polygon: return text(static_cast<const polygon&>(object).points(buffer));
    case ObjType::Line: return text(static_cast<const line&>(object).points());
    case ObjType::Path: {
        const auto& wire = static_cast<const path&>(object);
        return text(wire.points()) + " " + text(wire.getStroke());
    }
    case ObjType::HSeg:
    case ObjType::VSeg: {
        const auto& wire = static_cast<const wireSeg&>(object);
        return text(wire.centreLine()) + " " + text(wire.getStroke());
    }
    case ObjType::Mpp: {
        const auto& wire = static_cast<const mpp&>(object);
        // Has no stroke to print: the template's name stands for the widths, which the library
        // listing gives under "path-template".
        return wire.rule().name() + " " + text(wire.points());
    }
    case ObjType::Label: {
        const auto& note = static_cast<const label&>(object);
        return cppFormat("\"%s\" at %s %s height %g align %d", note.theLabel().c_str(), text(note.origin()).c_str(),
                         getOrient(note.orient()), note.height(), static_cast<int>(note.align()));
    }
    case ObjType::Arc: {
        const auto& curve = static_cast<const arc&>(object);
        return cppFormat("at %s radii %d %d start %g sweep %g", text(curve.centre()).c_str(), curve.xRadius(),
                         curve.yRadius(), curve.startAngle(), curve.sweepAngle());
    }
    case ObjType::ViaInst: {
        const auto& placed = static_cast<const viaInst&>(object);
        return placed.getVia()->name() + " at " + text(placed.origin()) + " " + getOrient(placed.orient());
    }
    // The kinds without a case of their own are described by their bounding box alone.
    default: return text(object.bBox());
    }
}

// The common form for shapes, instances, nets and pins: two blanks and the kind, then the caller's
// description, with the properties below at four blanks. The indent is what ties a property to its
// object, so details that a caller adds must follow at once.
void printObject(const dbObj& object, const std::string& description)
{
    printLine(cppFormat("  %s ", object.objName()) + description + field("net", object.getNetName()) +
              word("special", object.isSpecial()));
    for (const prop& property : object.dbGetPropList())
        printLine("    property " + property.name() + " " + text(property));
}

void listNet(const net& signal)
{
    std::string description = signal.name() + field("use", signal.getUseStr()) + word("global", signal.isGlobal()) +
                              field("capacitance", signal.totalCapacitance());
    // Prints the net's line and its properties first; the connections and nodes below belong to
    // it.
    printObject(signal, description);
    for (const instPin* connection : signal.instPins())
        printLine("    connection " + connection->getInst()->name() + " " + connection->name());
    for (const subNet* node : signal.subNets()) {
        // Gives only the counts at a node; the resistors and capacitors themselves are listed once
        // for the whole cellView by listParasitics().
        printLine(cppFormat("    node %s at %s resistors %zu capacitors %zu", node->name().c_str(),
                            text(node->origin).c_str(), node->resistors.size(), node->capacitors.size()));
    }
}

std::string text(const parasitic& record)
{
    // A parasitic may lack a node at either end; "(open)" holds its place, so the second name
    // can't be taken for the first.
    const auto nodeName = [](const subNet* node) { return node ? node->name() : "(open)"; };
    return record.name + " " + nodeName(record.first) + " " + nodeName(record.second) +
           cppFormat(" value %g at ", record.value) + text(record.origin);
}

void listParasitics(const techFile& tech, const cellParasitics& records)
{
    for (const resistor& r : records.resistors) {
        // The layer is tested against kNoLayer first, as layerText() would print the number of an
        // unused layer instead of leaving it out.
        printLine("  resistor " + text(r) + field("width", r.width) + field("height", r.height) +
                  field("layer", r.layer == kNoLayer ? "" : layerText(tech, r.layer)));
    }
    for (const capacitor& c : records.capacitors) {
        // A negative level means none, and 0 is a real level, so field() would not do here. One
        // level is enough to print both: 2 and -1 give " levels 2 -1".
        const bool hasLevels = c.firstLevel >= 0 || c.secondLevel >= 0;
        printLine("  capacitor " + text(c) +
                  (hasLevels ? cppFormat(" levels %d %d", c.firstLevel, c.secondLevel) : ""));
    }
}

// The order is fixed: summary, properties, shapes by layer, instances, nets, parasitics and pins.
void listContents(cellView& cv)
{
    printSummary(cv);
    for (const prop& property : cv.dbGetPropList()) printLine("  property " + property.name() + " " + text(property));
    for (const lpp* pair : cv.lpps()) {
        // The objects under this layer are skipped here, as the loop over cv.instances() below
        // prints the instances.
        if (pair->layer() == kInstanceLayer) continue;
        const std::string layer = layerText(*cv.tech(), pair->layer()) + " ";
        for (const figure* object : pair->objects()) printObject(*object, layer + geometryText(*object));
    }
    for (const inst* instance : cv.instances()) printObject(*instance, instanceText(*instance));
    for (const net* signal : cv.nets()) listNet(*signal);
    listParasitics(*cv.tech(), cv.parasitics());
    for (const pin* terminal : cv.pins()) {
        printObject(*terminal, terminal->name() + field("direction", terminal->getDirStr()) +
                                   field("use", terminal->getUseStr()) + field("shape", terminal->getShapeStr()));
        // A port is shown by its bounding box, whatever its shape.
        for (const shape* port : terminal->ports())
            printLine("    port " + layerText(*cv.tech(), port->layer()) + " " + text(port->bBox()));
    }
}

// Lists the whole library, or the contents of one cell when --cell is given. It prints through
// printLine() and so doesn't depend on printsListing(), which stays false.
class List : public Step {
    void declare(Options& options) override
    {
        options.optional("--cell", m_cell, "Show this cell's objects, nets, pins and properties instead");
        options.optional("--view", m_view, "With --cell: only this view, not all of them");
    }

    void run(library& lib) override
    {
        // Without --cell the view name is not looked at.
        if (m_cell.empty()) return listLibrary(lib);
        // With no --view this finds some view of the cell, which serves only to reach the cell
        // itself; with one, it is the view to show. An unknown cell or view raises before anything
        // is printed.
        const cellView& named = findCellView(lib, m_cell, m_view);
        for (cellView* cv : named.getCell()->cellViews()) {
            // Compares addresses, so exactly the view found above is listed.
            if (m_view.empty() || cv == &named) listContents(*cv);
        }
    }

    static void listLibrary(const library& lib)
    {
        printLine(cppFormat("library %s units %d per %s metres-per-unit %g", lib.libName().c_str(), lib.dbuPerUU,
                            lib.userUnits == UserUnit::Inch ? "inch" : "micron", lib.metresPerDbu) +
                  field("grid", lib.tech()->manufacturingGrid));
        listLayers(*lib.tech());
        listViasAndRules(lib);
        // Fetched once, so that the summaries and the total below agree.
        const std::vector<cellView*> cellViews = lib.cellViews();
        for (const cellView* cv : cellViews) printSummary(*cv);
        // The number of layers comes from the technology and not from the lines printed, where
        // listLayers() has its own rule for reserved layers.
        printLine(cppFormat("total layers %d vias %zu cellViews %zu", lib.tech()->numUserLayers(), lib.vias().size(),
                            cellViews.size()));
    }

    std::string m_cell;
    std::string m_view;
};

} // namespace

void addListStep(StepKinds& kinds)
{
    kinds.push_back(stepKind<List>("list", "Show the library's units, layers, vias and cellViews, or one cell"));
}

} // namespace app
