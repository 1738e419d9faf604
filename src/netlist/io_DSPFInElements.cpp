// Resistors, capacitors and devices.

#include "netlist/io_DSPFIn.h"
#include "platform/cdb/techFile.h"
#include "platform/host/messages.h"
#include "platform/utility/cppScopeExit.h"

#include <cmath>

using namespace cdb;
using namespace netlist;

namespace {

// A resistor wider or longer than this, in database units, is not drawn.
constexpr int kMaxBarSize = 100000;

// Both ends are excluded, so a centre level with a node does not count as between, and nothing
// lies between two equal coordinates: 5 is between 10 and 0, but 10 is not.
bool isBetween(int value, int a, int b)
{
    return std::min(a, b) < value && value < std::max(a, b);
}

// The sum is made in 64 bits, as two large coordinates would overflow an int. The division drops
// the fraction towards zero, so -3 and 0 give -1.
int midpoint(int a, int b)
{
    return static_cast<int>((int64_t{a} + b) / 2);
}

// The box with its sides moved out, checked like the numbers that it came from.
Rect widened(const Rect& box, double dx, double dy, DspfNumbers& numbers)
{
    // The offsets are doubles, so each side is worked out as a double and reaches toInt()
    // unwrapped even when it lies outside the range of an int. The caller has to ask numbers
    // afterwards whether all of them fitted.
    return Rect(numbers.toInt(box.left - dx), numbers.toInt(box.bottom - dy), numbers.toInt(box.right + dx),
                numbers.toInt(box.top + dy))
        .normalised();
}

// From one node to the other, along the axis on which the centre lies between them.
Rect bar(Point from, Point to, Point centre, int width, DspfNumbers& numbers)
{
    const bool alongX = isBetween(centre.x, from.x, to.x);
    const bool alongY = isBetween(centre.y, from.y, to.y);
    const Rect span(from, to);
    const int half = width / 2;
    // The centre decides only when it lies between the nodes on exactly one axis. Otherwise the
    // longer side of the span does, and a tie runs along y. Nodes at (0, 0) and (1000, 0) with the
    // centre at (500, 0) and a width of 200 give a bar along x from (0, -100) to (1000, 100).
    if (alongX != alongY ? alongX : span.width() > span.height())
        return widened({span.left, centre.y, span.right, centre.y}, 0, half, numbers);
    return widened({centre.x, span.bottom, centre.x, span.top}, half, 0, numbers);
}

} // namespace

// What follows the value on a resistor line. Lengths are in database units, the area in square microns.
struct io_DSPFIn::ResistorFields {
    // Both extents must differ from zero, so a line with only $LLX and $URX has no corners: bottom
    // and top are both still 0.
    bool hasCorners() const { return corners.left != corners.right && corners.bottom != corners.top; }
    // Tells a resistor that states no size from one whose bar was refused, since shape() returns
    // nothing for both. A length alone does not count.
    bool hasGeometry() const { return hasCorners() || width != 0 || area != 0; }

    // Nothing without a geometry, and for a bar that is too large.
    std::optional<Rect> shape(Point from, Point to, DspfNumbers& numbers) const
    {
        // Corners win over all other fields, and the size limit below is not applied to them.
        if (hasCorners()) return corners.normalised();
        // Each axis falls back to the middle of the two nodes on its own, so a line may give just
        // one of $X and $Y.
        const Point centre(x.value_or(midpoint(from.x, to.x)), y.value_or(midpoint(from.y, to.y)));
        // An area without a full width and length is drawn as a square around the centre. An area
        // of 4 has a side of 2 microns, which at 1000 units per micron is 2000, so each side moves
        // out by 1000.
        if (area != 0 && (width == 0 || length == 0)) {
            const int half = numbers.fromMicrons(std::sqrt(area)) / 2;
            return widened({centre, centre}, half, half, numbers);
        }
        // The length serves only for this limit and for the choice above; the bar itself reaches
        // from node to node. A size of exactly kMaxBarSize is still drawn.
        if (width == 0 || width > kMaxBarSize || length > kMaxBarSize) return std::nullopt;
        return bar(from, to, centre, width, numbers);
    }

    int length = 0;
    int width = 0;
    // Optional, because a centre at 0 is valid and must differ from a missing one. For the
    // lengths, the area and the corners, 0 stands for missing.
    std::optional<int> x;
    std::optional<int> y;
    double area = 0;
    Rect corners{0, 0, 0, 0};
    short layer = kNoLayer;
};

// Positions count from the instance name at token 0, so the terminals start at token 1. The model
// token lies beyond the last terminal, and a line long enough to hold it therefore holds all
// terminals too.
struct io_DSPFIn::DeviceForm {
    char kind;
    size_t terminals;
    size_t modelToken;
    // Whether a terminal's pin name follows the last delimiter in it, or the first.
    bool afterLastDelimiter;
};

// Runs for lines as they are read and again for those that waited, so it relies only on m_tokens,
// m_lineNo and m_currentNet.
void io_DSPFIn::processParasitic()
{
    const bool isResistor = m_tokens[0].starts_with('R');
    const char* noun = isResistor ? "resistor" : m_tokens[0].starts_with("CC") ? "coupling capacitor" : "capacitor";
    // The name, two nodes and the value are the least a line can have. The methods called below
    // read tokens 1 to 3 and use m_cellView without a test of their own.
    if (m_tokens.size() < 4)
        m_messages.warn("Ignoring short %s at line %d\n", noun, m_lineNo);
    else if (!m_cellView)
        reportBadLine(noun);
    else if (isResistor)
        processResistor();
    else
        processCapacitor(noun);
}

// False when the line has to wait, as a later net may declare one of its nodes.
bool io_DSPFIn::findNodes(parasitic& record)
{
    // A missing node gives null in the normal read. While the waiting lines are processed it is
    // created instead, in the net that its name leads to.
    const auto find = [this](std::string_view name) {
        subNet* node = m_nodes.find(name);
        return node || !m_makesMissingNodes ? node : declareNode(*getNetFromSubnode(name), name);
    };
    // Both nodes are looked up before either is tested, so that a waiting line gets both of its
    // missing nodes created.
    record.first = find(m_tokens[1]);
    record.second = find(m_tokens[2]);
    if (record.first && record.second) return true;
    // The text is stored as a string of its own because the tokens are only views. The current net
    // is stored because it will have changed by the time the line is taken up again.
    m_waitingElements.push_back({m_reader->text(), m_lineNo, m_currentNet});
    return false;
}

void io_DSPFIn::processWaitingElements()
{
    m_makesMissingNodes = true;
    // The waiting lines overwrite the tokens and the line number of the line being handled. They
    // are put back on every way out, exceptions included.
    const cppScopeExit restore([this, tokens = m_tokens, lineNo = m_lineNo] {
        m_makesMissingNodes = false;
        m_tokens = tokens;
        m_lineNo = lineNo;
    });
    std::vector<std::string_view> tokens;
    // The list is moved out first, so the loop does not run over the member that findNodes()
    // appends to.
    for (const WaitingElement& element : std::exchange(m_waitingElements, {})) {
        cppSplit(element.text, tokens);
        // Set again after each split, since the vector may have moved its storage. The views point
        // into element.text, which lives until the loop ends.
        m_tokens = tokens;
        m_lineNo = element.lineNo;
        m_currentNet = element.currentNet;
        processParasitic();
    }
}

// Nothing when a field is unusable.
std::optional<io_DSPFIn::ResistorFields> io_DSPFIn::readResistorFields(DspfNumbers& numbers) const
{
    ResistorFields fields;
    for (const std::string_view text : m_tokens.subspan(4)) {
        const size_t equals = text.find('=');
        // A field without an equals sign is a layer behind one leading character: $metal1 means
        // the layer metal1, while $W=0.2 is the field $W with the value 0.2. Other names are
        // ignored, and a repeated field overwrites the earlier one.
        const bool isBareLayer = equals == std::string_view::npos;
        const std::string_view name = isBareLayer ? "$LAYER" : text.substr(0, equals);
        const std::string_view value = text.substr(isBareLayer ? 1 : equals + 1);
        if (name == "$L") fields.length = numbers.coordinate("length $L", value);
        if (name == "$W") fields.width = numbers.coordinate("width $W", value);
        if (name == "$X") fields.x = numbers.coordinate("centre $X", value);
        if (name == "$Y") fields.y = numbers.coordinate("centre $Y", value);
        if (name == "$A") fields.area = numbers.plain("area $A", value);
        if (name == "$LLX") fields.corners.left = numbers.coordinate("corner $LLX", value);
        if (name == "$LLY") fields.corners.bottom = numbers.coordinate("corner $LLY", value);
        if (name == "$URX") fields.corners.right = numbers.coordinate("corner $URX", value);
        if (name == "$URY") fields.corners.top = numbers.coordinate("corner $URY", value);
        if (name == "$LAYER") {
            // A lone $ or an empty $LAYER= makes the whole line unusable, although no number is at
            // fault.
            if (value.empty()) return std::nullopt;
            if (!m_options.layerPurpose.empty())
                fields.layer = m_lib->tech()->createLayer(value, m_options.layerPurpose);
        }
    }
    // A negative area has no square root to draw from. Bad numbers are not looked at here; the
    // caller finds them in numbers.
    return fields.area < 0 ? std::nullopt : std::optional(fields);
}

void io_DSPFIn::processResistor()
{
    resistor record;
    // Comes before any number is read, so a line that has to wait is reported, and its layer
    // created, only when it is taken up again.
    if (!findNodes(record)) return;
    DspfNumbers numbers(m_dbuPerUU);
    record.value = numbers.toFloat(numbers.scaled("value", m_tokens[3]));
    const std::optional<ResistorFields> fields = readResistorFields(numbers);
    if (!fields || !numbers.fault().empty()) return reportBadNumbers(numbers, "resistor");

    record.name = m_tokens[0];
    record.origin = {fields->x.value_or(0), fields->y.value_or(0)};
    record.layer = fields->layer;
    const std::optional<Rect> box = fields->shape(record.first->origin, record.second->origin, numbers);
    const bool isDrawn = box && record.layer != kNoLayer && m_currentNet;
    if (isDrawn) {
        // A drawn resistor is recorded by its box, not by $X and $Y. The box from (0, -100) to
        // (1000, 100) gives the origin (0, -100), a width of 1000 and a height of 200.
        record.origin = box->lowerLeft();
        record.width = numbers.toInt(static_cast<double>(box->width()));
        record.height = numbers.toInt(static_cast<double>(box->height()));
    }
    // Asked again because the shape and its extents were converted after the first check. Nothing
    // has been added to the cellView yet, so a line refused here leaves no record.
    if (!numbers.allFit()) return reportBadNumbers(numbers, "resistor");

    // The record stays also when its shape is reported as bad.
    m_cellView->parasitics().add(std::move(record));
    // A box that could not be drawn, for want of a layer or a current net, is reported, and so is
    // a line without a geometry. A bar left out for its size has a geometry but no box, and passes
    // silently.
    if (shape* body = isDrawn ? m_cellView->dbCreateRect(*box, fields->layer) : nullptr)
        body->setNet(m_currentNet);
    else if (box || !fields->hasGeometry())
        reportBadLine("resistor");
}

// Cname node node value $X=x $Y=y $lvl1=level $lvl2=level, where the fields go by position, not by name.
void io_DSPFIn::processCapacitor(const char* noun)
{
    // The lengths of $X= and $lvl1= and their partners. Only this many characters are skipped;
    // what they say is not compared.
    constexpr size_t kNameLengths[] = {3, 3, 6, 6};
    std::array<std::string_view, std::size(kNameLengths)> values;
    // A single field after the value is ignored, so x and y come together or not at all. Six
    // tokens give 2 fields, eight give 4, and further ones are not read.
    const size_t count = m_tokens.size() < 6 ? 0 : std::min(m_tokens.size() - 4, values.size());
    for (size_t i = 0; i < count; ++i) {
        // substr() would throw for a start beyond the end of the token. A token of just the name
        // passes and leaves an empty value.
        if (m_tokens[4 + i].size() < kNameLengths[i])
            return m_messages.warn("Ignoring short %s at line %d\n", noun, m_lineNo);
        values[i] = m_tokens[4 + i].substr(kNameLengths[i]);
    }

    DspfNumbers numbers(m_dbuPerUU);
    capacitor record;
    record.value = numbers.toFloat(numbers.scaled("value", m_tokens[3]));
    if (count > 1) {
        record.origin = {numbers.coordinate("x coordinate", values[0]), numbers.coordinate("y coordinate", values[1])};
    }
    if (count > 2) record.firstLevel = numbers.level("first level", values[2]);
    if (count > 3) record.secondLevel = numbers.level("second level", values[3]);
    // Unlike for a resistor, the numbers are checked before the nodes, so a bad line is reported
    // at once and never waits.
    if (!numbers.allFit()) return reportBadNumbers(numbers, noun);
    if (!findNodes(record)) return;
    record.name = m_tokens[0];
    m_cellView->parasitics().add(std::move(record));
}

// M1, XM1 and X1/X2/M3 are all of the kind M.
bool io_DSPFIn::isDev(std::string_view name, char kind) const
{
    const size_t divider = name.rfind(m_divider);
    // The letter may be first or second in the name, whatever stands before it. When it is
    // missing, find() gives npos, which is far above 1.
    return name.find(kind) <= 1 || (divider != std::string_view::npos && name.substr(divider + 1).starts_with(kind));
}

void io_DSPFIn::processInst()
{
    static constexpr DeviceForm kForms[] = {{'M', 4, 5, true}, {'R', 3, 4, false}, {'D', 2, 4, false}};
    // The first form that fits wins, so the order of the table matters: RM1 has an M in second
    // place and is taken as M, not R.
    const DeviceForm* form = std::find_if(std::begin(kForms), std::end(kForms),
                                          [this](const DeviceForm& f) { return isDev(m_tokens[0], f.kind); });
    const bool isKnown = form != std::end(kForms);
    // An M line needs six tokens to reach its model, the others five. A longer line of an unknown
    // kind is dropped below without a message.
    if (m_tokens.size() < 5 || (isKnown && m_tokens.size() <= form->modelToken))
        return m_messages.warn("Ignoring short device %s at line %d\n", token(0).c_str(), m_lineNo);
    if (!isKnown) return;

    DspfNumbers numbers(m_dbuPerUU);
    int length = 0;
    int width = 0;
    Point origin;
    for (const std::string_view text : m_tokens.subspan(5)) {
        // L and W are in metres, unlike $X and $Y: L=1e-7 is 0.1 micron, or 100 units at 1000 per
        // micron.
        if (text.starts_with("L=")) length = numbers.fromMetres(numbers.scaled("length L", text.substr(2)));
        if (text.starts_with("W=")) width = numbers.fromMetres(numbers.scaled("width W", text.substr(2)));
        if (text.starts_with("$X=")) origin.x = numbers.coordinate("x coordinate $X", text.substr(3));
        if (text.starts_with("$Y=")) origin.y = numbers.coordinate("y coordinate $Y", text.substr(3));
    }
    if (!m_cellView || !numbers.allFit()) return reportBadNumbers(numbers, "device");
    // Tested before deviceMaster() is called, so that an ignored duplicate does not leave a new
    // master in the library.
    if (m_cellView->dbFindInstByName(m_tokens[0]))
        return m_messages.error("Duplicate element %s ignored at line %d\n", token(0).c_str(), m_lineNo);
    m_cellView->dbCreateInst(deviceMaster(*form, length, width, origin), origin, orient_t::R0, 1.0, m_tokens[0]);
}

cellView* io_DSPFIn::deviceMaster(const DeviceForm& form, int length, int width, Point origin) const
{
    // Centred on the origin of the master, with the width along x and the length along y. Halves
    // are whole units, so a width of 5 reaches from -2 to 2.
    const Rect box(Point(-(width / 2), -(length / 2)), Point(width / 2, length / 2));
    std::string name;
    // A master of another size has the same number by chance only.
    for (uint32_t number = cppXorHashString(cppFormat("L%dW%dX%dY%d", length, width, origin.x, origin.y));; ++number) {
        // Counts up from the hash until a name is free or holds a box of this size: if nch$17 has
        // another size, nch$18 is tried. The position is hashed too, so equal devices at different
        // places normally start from different numbers.
        name = token(form.modelToken) + "$" + std::to_string(number);
        cellView* existing = m_lib->dbFindCellViewByName(name, "layout");
        if (!existing) break;
        const lpp* deviceBox = existing->getLpp(kDeviceBoxLayer);
        // A layout without a device box is passed over like one of another size, and is never
        // overwritten.
        if (deviceBox && deviceBox->bBox() == box) return existing;
    }

    cellView* master = m_lib->dbOpenCellView(name, "layout", 'w');
    master->dbCreateRect(box, kDeviceBoxLayer);
    for (std::string_view pinName : m_tokens.subspan(1, form.terminals)) {
        // With : as the delimiter, X1:M3:D gives the pin D after the last one but M3:D after the
        // first. A terminal without a delimiter keeps its whole name.
        const size_t delimiter = form.afterLastDelimiter ? pinName.rfind(m_delimiter) : pinName.find(m_delimiter);
        if (delimiter != std::string_view::npos) pinName.remove_prefix(delimiter + 1);
        master->dbCreatePin(pinName, master->dbCreateNet(pinName), db_PinDirection::InOut);
    }
    master->update();
    return master;
}
