// A cell's schematic, and the names, strings and properties that all forms use.

#include "logic/io_EdifOut.h"
#include "platform/cdb/techFile.h"
#include "platform/utility/cppNumber.h"

#include <cmath>

namespace {

// A pin instance supplies only its origin here, so the height and the offset of its displayed name
// are fixed. Both are in the drawing's own units.
constexpr int kPinTextHeight = 10;
constexpr int kPinTextOffset = 10;

// "mantissa exponent", with nine significant digits at most.
std::string exponentForm(double value)
{
    // Zero has no digit other than 0, so trimming the zeros below would leave an empty mantissa.
    // Infinities and NaN print without digits or an exponent. All of these become "0 0".
    if (value == 0 || !std::isfinite(value)) return "0 0";
    // EDIF wants an integer mantissa. For 0.00125 the text is "1.25000000e-03", the digits without
    // the point are "125000000", trimmed to "125", and the exponent is -3 + 1 - 3 = -5, which
    // gives "125 -5".
    const std::string scientific = cppFormat("%.8e", std::abs(value));
    std::string digits = scientific.substr(0, 1) + scientific.substr(2, 8);
    digits.resize(digits.find_last_not_of('0') + 1);
    // Dropping the point multiplies the mantissa by ten for each digit after the first, and the
    // exponent makes up for that: 1500 is 1.5e+03, has the digits "15" and becomes "15 2".
    const int exponent = cppAtoi(scientific.substr(scientific.find('e') + 1)) + 1 - static_cast<int>(digits.size());
    return (value < 0 ? "-" : "") + digits + " " + std::to_string(exponent);
}

// Types other than these three are written through stringValue(), escaped so that a quote in the
// value can't end the EDIF string.
std::string valueForm(const cdb::prop& property)
{
    switch (property.type()) {
    case cdb::propType::Bool: return property.boolValue() ? "(boolean (true))" : "(boolean (false))";
    case cdb::propType::Int: return "(integer " + std::to_string(property.intValue()) + ")";
    case cdb::propType::Double: return "(number (E " + exponentForm(property.doubleValue()) + "))";
    default: return "(string \"" + io_EdifOut::replaceChars(property.stringValue()) + "\")";
    }
}

} // namespace

// Each replaced byte becomes its decimal code between percent signs: a"b turns into a%34%b. The
// percent sign is itself replaced, or plain text such as %34% would read as an escape. Bytes above
// 126 are caught whether char is signed or not, and the cast keeps their codes positive, as in
// %233%.
std::string io_EdifOut::replaceChars(std::string_view text)
{
    std::string escaped;
    for (const char c : text) {
        if (c < ' ' || c > '~' || c == '%' || c == '/' || c == ':' || c == '"')
            escaped += "%" + std::to_string(static_cast<uint8_t>(c)) + "%";
        else
            escaped += c;
    }
    return escaped;
}

// Forms that refer to the name later must ask the same scope for its identifier, as
// writeConnections does for the instances that writeInstance has defined.
std::string io_EdifOut::rename(EdifNames& scope, cppText name)
{
    const std::string& identifier = scope.identifier(name);
    return identifier == name ? identifier : "(rename " + identifier + " \"" + replaceChars(name) + "\")";
}

// The scope starts empty for each object, as property names need to differ only within their
// owner.
void io_EdifOut::writeProperties(const cdb::dbObj* object)
{
    EdifNames names;
    for (const cdb::prop& property : object->dbGetPropList())
        line("(property ", rename(names, property.name()), ' ', valueForm(property), ')');
}

// Either mark is enough: the master's "type" or the instance's own "use". An instance without a
// master is judged by "use" alone.
bool io_EdifOut::isPinInstance(const cdb::inst& instance)
{
    const cdb::cellView* master = instance.getMaster();
    return (master && cppStrcmp(master->dbGetStringProp("type"), "pin") == 0) ||
           cppStrcmp(instance.dbGetStringProp("use"), "pin") == 0;
}

// Without a "pinName" the cell name serves, so two such instances of one cell stand for the same
// port.
std::string io_EdifOut::pinNameOf(const cdb::inst& instance)
{
    const cppText given = instance.dbGetStringProp("pinName");
    return given.empty() ? instance.cellName() : std::string(given);
}

// The plan must be that of the view's own cell, as its port scope names the ports here. A view
// with neither instances nor nets gets no contents form at all.
void io_EdifOut::writeContents(const cdb::cellView* cv, CellPlan& plan)
{
    if (cv->instances().empty() && cv->nets().empty()) return;
    openBracket("(contents");
    openBracket("(page SH1");
    // Both loops and writeConnections share this scope, so that an instanceRef in a net repeats
    // the identifier under which the instance was written.
    EdifNames instances;
    for (const cdb::inst* instance : cv->instances()) {
        if (!isPinInstance(*instance) && !m_closingCycles.contains(instance)) writeInstance(*instance, instances, true);
    }
    // Pin instances get their own loop, as each is wrapped in the portImplementation of a port of
    // this cell.
    for (const cdb::inst* instance : cv->instances()) {
        if (isPinInstance(*instance) && !m_closingCycles.contains(instance))
            writePinInstance(*instance, instances, plan);
    }

    EdifNames nets;
    const Labels wireLabels = labelsByText(cv, cdb::kWireLayer);
    for (const cdb::net* signal : cv->nets()) {
        openNet(*signal, nets, wireLabels);
        writeConnections(*signal, instances, plan);
        writeWires(*signal);
        // Closes the net form that openNet leaves open on both of its paths.
        closeBracket();
    }
    closeBracket(2);
}

// The view reference is "symbol" whichever view was placed, except in an external library, where
// the instance's own view name goes through the cell plan's scope.
void io_EdifOut::writeInstance(const cdb::inst& instance, EdifNames& instances, bool withProperties)
{
    const std::string& libName = instance.libName();
    const cppText view = isExternal(libName)
                             ? cppText(planOf(libName, instance.cellName()).views.identifier(instance.viewName()))
                             : "symbol";
    openBracket("(instance ", rename(instances, instance.name()));
    // Each name comes from the scope that owns it: the cell's from its library, the library's from
    // the file.
    line("(viewRef ", view, " (cellRef ", m_libraryPlans[libName].cells.identifier(instance.cellName()),
         " (libraryRef ", m_libraryNames.identifier(libName), ")))");
    openBracket("(transform");
    line("(orientation ", cdb::getOrient(instance.orient()), ')');
    line("(origin (pt ", instance.origin().x, ' ', instance.origin().y, "))");
    closeBracket();
    if (withProperties) writeProperties(&instance);
    closeBracket();
}

// The port belongs to the cell being written, not to the pin's master. With the origin at (100,
// 200) the connection dot stands there and the name at (110, 210).
void io_EdifOut::writePinInstance(const cdb::inst& instance, EdifNames& instances, CellPlan& plan)
{
    const cdb::Point origin = instance.origin();
    openBracket("(portImplementation");
    openBracket("(name ", plan.ports.identifier(pinNameOf(instance)));
    writePinDisplay(kPinTextHeight, cdb::db_TextAlign::MiddleLeft, cdb::orient_t::R0,
                    cdb::moved(origin, kPinTextOffset, kPinTextOffset));
    closeBracket();
    openBracket("(connectLocation ");
    openBracket("(figure pin");
    line("(dot (pt ", origin.x, ' ', origin.y, "))");
    closeBracket(2);
    writeInstance(instance, instances, false);
    closeBracket();
}

// Opens the net form and writes its name, in which the wire labels of that text stand.
void io_EdifOut::openNet(const cdb::net& signal, EdifNames& nets, const Labels& wireLabels)
{
    const auto labels = wireLabels.find(signal.name());
    if (labels == wireLabels.end()) return openBracket("(net ", rename(nets, signal.name()));

    // With labels the name needs a form of its own to hold the displays. If the identifier differs
    // from the signal name, a rename form encloses it and ends with the original text in quotes.
    const std::string& identifier = nets.identifier(signal.name());
    const bool isRenamed = identifier != signal.name();
    openBracket("(net");
    if (isRenamed) openBracket("(rename");
    openBracket("(name ", identifier);
    for (const cdb::label* text : labels->second) {
        openBracket("(display wire ");
        writeTextPlacement(text->align(), text->orient(), text->origin());
        closeBracket();
    }
    closeBracket();
    if (isRenamed) {
        line('"', replaceChars(signal.name()), '"');
        closeBracket();
    }
}

void io_EdifOut::writeConnections(const cdb::net& signal, EdifNames& instances, CellPlan& plan)
{
    openBracket("(joined ");
    // A port of this cell is named alone. A port of an instance also needs an instanceRef, and its
    // identifier comes from the plan of the instance's cell.
    for (const cdb::pin* terminal : signal.pins()) line("(portRef ", plan.ports.identifier(terminal->name()), ')');
    for (const cdb::instPin* connection : signal.instPins()) {
        const cdb::inst* instance = connection->getInst();
        // writeContents left this instance out, so a reference to it would point at nothing.
        if (m_closingCycles.contains(instance)) continue;
        line("(portRef ", planOf(instance->libName(), instance->cellName()).ports.identifier(connection->name()),
             " (instanceRef ", instances.identifier(instance->name()), "))");
    }
    closeBracket();
}

void io_EdifOut::writeWires(const cdb::net& signal)
{
    // The scope is that of the library being written and is shared by its cells, not made anew for
    // each net.
    EdifNames& groups = m_libraryPlans[m_lib->libName()].figureGroups;
    for (const cdb::shape* wire : signal.shapes()) {
        if (wire->objType() != cdb::ObjType::Line) continue;
        // A layer without a name in the technology falls back to the group "wire".
        const char* layerName = m_lib->tech()->getLayerName(wire->layer());
        openBracket("(figure ", groups.identifier(layerName ? layerName : "wire"));
        writePointList("(path ", static_cast<const cdb::line*>(wire)->points());
        closeBracket();
    }
}
