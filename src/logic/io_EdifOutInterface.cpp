// A cell's ports, and the drawing of its symbol.

#include "logic/EdifForm.h"
#include "logic/io_EdifOut.h"
#include "platform/host/messages.h"
#include "platform/utility/cppNumber.h"

#include <cmath>
#include <numbers>

using cdb::Point;

namespace {

// EDIF has just these three directions. A tristate pin counts as an output, and whatever else
// there is takes INOUT, the least restrictive one.
const char* directionWord(cdb::db_PinDirection direction)
{
    switch (direction) {
    case cdb::db_PinDirection::Input: return "INPUT";
    case cdb::db_PinDirection::Output:
    case cdb::db_PinDirection::Tristate: return "OUTPUT";
    default: return "INOUT";
    }
}

// Halves are cut off, so an odd size leans to the lower left: a box from (0, 0) to (5, 4) has its
// middle at (2, 2).
Point middleOf(const cdb::Rect& box)
{
    return cdb::moved(box.lowerLeft(), box.width() / 2, box.height() / 2);
}

// EDIF has circular arcs only, so the x radius serves for both.
Point pointOnArc(const cdb::arc& curve, double degrees)
{
    // Angles arrive in degrees, while the library functions take radians.
    const double angle = degrees * std::numbers::pi / 180;
    const auto along = [&](int centre, double share) {
        // Adding 0.5 before floor rounds to the nearest integer, with halves going up for negative
        // values too: -2.5 becomes -2. The clamp keeps a far-off point within the range of int.
        return cppClampToInt(std::floor(centre + curve.xRadius() * share + 0.5));
    };
    return {along(curve.centre().x, std::cos(angle)), along(curve.centre().y, std::sin(angle))};
}

} // namespace

std::string_view io_EdifOut::getJustification(cdb::db_TextAlign align)
{
    // As an unsigned value a negative code becomes a huge index, so the one comparison below
    // covers both ends of the table.
    const auto code = static_cast<size_t>(align);
    return code < kEdifJustifications.size() ? kEdifJustifications[code] : "";
}

// Labels with the same text share one list, in the order in which the layer gives them. The keys
// are views, not copies, so the map is only for use while the labels exist.
io_EdifOut::Labels io_EdifOut::labelsByText(const cdb::cellView* cv, short layer)
{
    Labels labels;
    for (const cdb::figure* object : cv->objectsOn(layer)) {
        if (object->objType() != cdb::ObjType::Label) continue;
        const auto* text = static_cast<const cdb::label*>(object);
        labels[text->theLabel()].push_back(text);
    }
    return labels;
}

// The port that a pin shape on the net stands for.
const std::string& io_EdifOut::portNameOf(const cdb::net& pinNet)
{
    // The net's name serves if the cell has a pin of that name or the net has no pin at all.
    // Otherwise the net's first pin decides: a net n1 whose only pin is A gives A.
    const bool isPinName = pinNet.owner()->dbFindPinByName(pinNet.name()) != nullptr;
    return isPinName || pinNet.pins().empty() ? pinNet.name() : pinNet.pins().front()->name();
}

// Without a symbol only the ports are written, taken from the schematic if there is one and from
// the names that forms refer to.
void io_EdifOut::writeInterface(const cdb::cellView* symbol, CellPlan& plan)
{
    openBracket("(interface");
    if (!symbol) {
        writePorts({plan.contents}, plan);
        return closeBracket();
    }

    // Must come before writePorts, which declares the names noted here. The portImplementation
    // forms further down refer to them.
    for (const cdb::figure* object : symbol->objectsOn(cdb::kPinShapeLayer)) {
        if (object->getNet()) plan.usePort(portNameOf(*object->getNet()));
    }
    // The symbol goes first, so its direction wins where both views have a pin of the same name.
    writePorts({symbol, plan.contents}, plan);
    writeProperties(symbol);

    openBracket("(symbol");
    openBracket("(boundingBox");
    writeRectangle(symbol->getBoundary(), "(rectangle");
    closeBracket();
    // Not const, as the lookups by operator[] insert an empty list for a missing text, which then
    // yields no display. The same map serves the instance name and, by net name, the pin labels.
    Labels instanceTexts = labelsByText(symbol, cdb::kInstanceTextLayer);
    writeKeywordDisplays(labelsByText(symbol, cdb::kDeviceTextLayer)["[@cellName]"], "cell", "device");
    writeKeywordDisplays(instanceTexts["[@instName]"], "instance", "instance");
    for (const cdb::figure* object : symbol->objectsOn(cdb::kSymbolLayer)) writeFigure(*object);
    for (const cdb::figure* object : symbol->objectsOn(cdb::kPinShapeLayer)) {
        // A pin shape without a net stands for no port and is left out, just as in the first loop.
        if (object->getNet()) writePinShape(*object, instanceTexts[object->getNet()->name()], plan);
    }
    closeBracket(2);
}

// The pins of the views, of which any may be null, and then every other port that the file refers to.
void io_EdifOut::writePorts(std::initializer_list<const cdb::cellView*> views, CellPlan& plan)
{
    // The first declaration of a name wins, and later ones are dropped whatever their direction.
    std::unordered_set<std::string_view> declared;
    const auto declare = [&](const std::string& name, cdb::db_PinDirection direction) {
        if (declared.insert(name).second)
            line("(port ", rename(plan.ports, name), " (direction ", directionWord(direction), "))");
    };
    for (const cdb::cellView* cv : views) {
        if (!cv) continue;
        for (const cdb::pin* terminal : cv->pins()) declare(terminal->name(), terminal->pinDir());
    }
    // Runs last, so that a name which a pin has already declared keeps the pin's direction. The
    // others have none to take and become INOUT.
    for (const std::string& name : plan.usedPorts) declare(name, cdb::db_PinDirection::InOut);
}

// An alignment without an EDIF word gets no justify form. `ending` closes a form that the caller
// opened without counting it in the indent.
void io_EdifOut::writeTextPlacement(cdb::db_TextAlign align, cdb::orient_t orient, Point origin, const char* ending)
{
    if (!getJustification(align).empty()) line("(justify ", getJustification(align), ')');
    line("(orientation ", cdb::getOrient(orient), ')');
    line("(origin (pt ", origin.x, ' ', origin.y, "))", ending);
}

void io_EdifOut::writeKeywordDisplays(const LabelList& labels, const char* keyword, const char* group)
{
    for (const cdb::label* text : labels) {
        openBracket("(keywordDisplay ", keyword);
        // This display form is opened by line(), which leaves the indent alone. The ")" passed to
        // writeTextPlacement closes it, and closeBracket then ends only the keywordDisplay.
        line("(display (figureGroupOverride ", group, " (textHeight 4))");
        writeTextPlacement(text->align(), text->orient(), text->origin(), ")");
        closeBracket();
    }
}

void io_EdifOut::writePinDisplay(int height, cdb::db_TextAlign align, cdb::orient_t orient, Point origin)
{
    openBracket("(display");
    line("(figureGroupOverride pin (textHeight ", height, "))");
    writeTextPlacement(align, orient, origin);
    closeBracket();
}

void io_EdifOut::writeFigure(const cdb::figure& object)
{
    using enum cdb::ObjType;
    const cdb::ObjType type = object.objType();
    if (type == Label) return;
    // Tested before the figure form is opened, so that an unknown type leaves no empty form
    // behind. It also means that the default case below can only be an arc.
    if (type != Rectangle && type != Polygon && type != Line && type != Ellipse && type != Arc)
        return m_messages.error("Unimplemented shape type %s\n", object.objName());

    openBracket("(figure device");
    std::vector<Point> buffer;
    switch (type) {
    case Rectangle: writeRectangle(object.bBox(), "(rectangle "); break;
    case Polygon: writePointList("(polygon ", static_cast<const cdb::polygon&>(object).points(buffer)); break;
    case Line: writePointList("(path ", static_cast<const cdb::line&>(object).points()); break;
    case Ellipse: writeCircle(object.bBox()); break;
    default: writeArc(static_cast<const cdb::arc&>(object));
    }
    closeBracket();
}

void io_EdifOut::writeRectangle(const cdb::Rect& box, const char* opening)
{
    openBracket(opening);
    writePoint(box.lowerLeft());
    writePoint(box.upperRight());
    closeBracket();
}

void io_EdifOut::writePointList(const char* opening, std::span<const Point> points)
{
    openBracket(opening);
    openBracket("(pointList ");
    for (const Point p : points) writePoint(p);
    closeBracket(2);
}

// EDIF gives a circle by two opposite points, here the middles of the left and right sides. An
// ellipse in the box (0, 0) to (100, 40) thus becomes the circle through (0, 20) and (100, 20),
// with diameter 100.
void io_EdifOut::writeCircle(const cdb::Rect& box)
{
    openBracket("(circle ");
    writePoint({box.left, middleOf(box).y});
    writePoint({box.right, middleOf(box).y});
    closeBracket();
}

void io_EdifOut::writeArc(const cdb::arc& curve)
{
    const double sweep = curve.sweepAngle();
    const Point start = pointOnArc(curve, curve.startAngle());
    // The ends are compared after rounding. With radius 10 and a sweep of 359.9 degrees from 0,
    // both are (10, 0), so a circle is drawn. The limit of 180 keeps a tiny arc, whose ends also
    // round to one point, from turning into a circle.
    const Point end = pointOnArc(curve, curve.startAngle() + sweep);
    // Three points can't tell an arc whose ends meet.
    if (std::abs(sweep) >= 360 || (std::abs(sweep) > 180 && start == end))
        return writeCircle(cdb::Rect(curve.centre(), curve.centre()).grown(curve.xRadius()));

    openBracket("(openshape");
    openBracket("(curve");
    openBracket("(arc ");
    // The middle point at half the sweep tells which way the arc bends. Radius 100 around (0, 0),
    // from 0 through 90 degrees, gives (100, 0), (71, 71) and (0, 100).
    for (const Point p : {start, pointOnArc(curve, curve.startAngle() + sweep / 2), end}) writePoint(p);
    closeBracket(3);
}

// The shape must have a net, which writeInterface checks before the call.
void io_EdifOut::writePinShape(const cdb::figure& object, const LabelList& pinLabels, CellPlan& plan)
{
    const cdb::Rect box = object.bBox();
    openBracket("(portImplementation");
    openBracket("(name ", plan.ports.identifier(portNameOf(*object.getNet())));
    for (const cdb::label* text : pinLabels)
        writePinDisplay(dbRound(text->height()), text->align(), text->orient(), text->origin());
    closeBracket();
    // The shape first, as readers take the first shape for the port.
    openBracket("(figure device");
    writeRectangle(box, "(rectangle ");
    closeBracket();
    openBracket("(connectLocation");
    // Wires connect at the middle of the shape's box, whatever the shape itself looks like.
    line("(figure pin (dot (pt ", middleOf(box).x, ' ', middleOf(box).y, ")))");
    closeBracket(2);
}
