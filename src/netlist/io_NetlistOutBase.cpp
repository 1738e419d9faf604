/*
 * Writes the pieces of a SPICE-style netlist to one file: headers, pin lines, lines expanded from
 * templates and sums of parasitic capacitors. setOptions has to come first, since the globals,
 * template properties and bus characters kept there steer the later output; the writing itself
 * runs inside writeChecked, which closes the file. Names keep the database's < and > for lookups
 * and are spelt only on their way out. m_column carries the width of the current line from the
 * calls that begin it to those that add names. Capacitors gather in mergeCapacitor until
 * writeMergedCapacitors writes and clears them.
 */
#include "netlist/io_NetlistOutBase.h"

#include "netlist/DeviceKind.h"
#include "netlist/files.h"
#include "netlist/spiceNumber.h"
#include "platform/cdb/busbits.h"
#include "platform/host/messages.h"
#include "platform/host/nlpFormat.h"

#include <QDateTime>
#include <QLocale>

#include <unordered_set>

using namespace cdb;

namespace {

constexpr const char* kStarLine = "*******************************************************************************\n";

// Orders connections by terminal name. The two overloads of key let one comparator serve the sort,
// which compares two connections, and equal_range, which compares a name with a connection in
// either order.
struct ByTerminal {
    static std::string_view key(std::string_view name) { return name; }
    static std::string_view key(const instPin* connection) { return connection->name(); }
    bool operator()(const auto& a, const auto& b) const { return key(a) < key(b); }
};

std::string bitName(std::string_view base, int index)
{
    return std::string(base) + '<' + std::to_string(index) + '>';
}

// What has been passed is taken off the front of `text`, so inserted text is not searched again.
// `from` must not be empty: it would be found at 0 for ever, with nothing taken off.
std::string replaceAll(std::string_view text, std::string_view from, std::string_view to)
{
    std::string result;
    for (size_t found = text.find(from); found != std::string_view::npos; found = text.find(from)) {
        result.append(text.substr(0, found)).append(to);
        text.remove_prefix(found + from.size());
    }
    return result.append(text);
}

} // namespace

io_NetlistOutBase::Connections::Connections(const inst& instance) : m_byName(instance.instPins().toVector())
{
    // Stable, so that connections to one terminal keep the order they were made in, on which
    // netOn's choice of the first net rests.
    std::stable_sort(m_byName.begin(), m_byName.end(), ByTerminal());
}

// A binary search, which relies on the sorting done by the constructor. The span points into
// m_byName, so it must not outlive this object; for an unknown terminal it is empty.
std::span<instPin* const> io_NetlistOutBase::Connections::on(std::string_view terminal) const
{
    const auto [begin, end] = std::equal_range(m_byName.begin(), m_byName.end(), terminal, ByTerminal());
    return {begin, end};
}

const net* io_NetlistOutBase::Connections::netOn(std::string_view terminal) const
{
    // A connection may have no net, so the search goes on to the next one on the same terminal.
    for (const instPin* connection : on(terminal)) {
        if (connection->getNet()) return connection->getNet();
    }
    return nullptr;
}

io_NetlistOutBase::io_NetlistOutBase(cppText fileName, const char* complaint)
    : m_file(netlist::openFile<cppStreamWriter>(complaint, fileName))
{}

io_NetlistOutBase::~io_NetlistOutBase()
{
    // An exception that left the destructor would end the program, so a failing close is only
    // reported.
    try {
        m_file->close();
    } catch (...) {
        db::reportException();
    }
}

void io_NetlistOutBase::setOptions(const io_NetlistOutOptions& options)
{
    m_common = options;
    m_globalNames.clear();
    m_globalSet.clear();
    for (const std::string_view name : cppSplit(options.globalNets)) addGlobal(name);
    if (options.formatProps) {
        const std::vector<std::string_view> names = cppSplit(*options.formatProps);
        m_formatProps.assign(names.begin(), names.end());
    }
    // It goes last, as findTemplate takes the first property it finds. A list that names it
    // already keeps it in its own place.
    if (std::count(m_formatProps.begin(), m_formatProps.end(), "NLPDeviceFormat") == 0)
        m_formatProps.emplace_back("NLPDeviceFormat");
}

void io_NetlistOutBase::addGlobal(std::string_view name)
{
    // Lines may name a bus whole or bit by bit.
    std::vector<std::string> names = bitNames(name);
    // "d<1:0>" gives "d<1:0>", "d<1>" and "d<0>". A name that is no bus comes twice here, and the
    // set keeps the second off m_globalNames, which holds the order for the .GLOBAL line.
    names.emplace(names.begin(), name);
    for (std::string& global : names) {
        if (m_globalSet.emplace(global).second) m_globalNames.push_back(std::move(global));
    }
}

bool io_NetlistOutBase::writeChecked(const std::function<void()>& writeNetlist)
{
    // Numbering starts again, so the names of open terminals don't depend on a netlist written
    // before.
    m_unconnectedCount = 0;
    try {
        writeNetlist();
        // Closing belongs inside the try: text may fail to reach the file only now, and true must
        // not be returned before that has worked.
        m_file->close();
        return true;
    } catch (...) {
        db::reportException();
        m_file->discard();
        return false;
    }
}

void io_NetlistOutBase::writeHdr(const cellView& top)
{
    // The C locale keeps the month's name in English whatever the user's settings.
    const QString now = QLocale::c().toString(QDateTime::currentDateTime(), u"dd.MMM.yyyy hh:mm:ss");
    out() << kStarLine << "* CDL netlist\n*\n";
    out() << "* Library : " << top.libName() << '\n';
    out() << "* Top Cell Name: " << top.cellName() << '\n';
    out() << "* View Name: " << top.viewName() << '\n';
    out() << "* Netlist created: " << now.toStdString() << '\n';
    out() << kStarLine << "\n*.SCALE " << (m_common.useMicrons ? "MICRONS" : "METER") << '\n';
    if (!m_globalNames.empty()) {
        out() << ".GLOBAL ";
        for (const std::string& name : m_globalNames) out() << spell(name) << ' ';
        out() << '\n';
    }
    out() << '\n';
}

void io_NetlistOutBase::writeSubCktHdr(const cellView& cv)
{
    out() << kStarLine;
    out() << "* Library Name: " << cv.libName() << '\n';
    out() << "* Cell Name:    " << cv.cellName() << '\n';
    out() << "* View Name:    " << cv.viewName() << '\n';
    out() << kStarLine << '\n';
}

void io_NetlistOutBase::beginSubCktLine(const cellView& cv)
{
    const std::string start = ".SUBCKT " + cv.cellName();
    out() << start;
    // writeWrapped counts on from here: ".SUBCKT inv" leaves the column at 11.
    m_column = start.size();
}

// The name goes out as given, so a caller has to spell it first. The count includes the blank: at
// column 75, a name of four characters would reach 80, past kLineWidth, so it goes after a "+" and
// the column becomes 6. A name is not split, however long.
void io_NetlistOutBase::writeWrapped(std::string_view name)
{
    m_column += name.size() + 1;
    if (m_column > kLineWidth) {
        out() << "\n+";
        m_column = name.size() + 2;
    }
    out() << ' ' << name;
}

void io_NetlistOutBase::beginPinInfo()
{
    out() << "\n*.PININFO";
    m_column = 0;
}

// Takes the name unspelt, as isGlobal compares it in that form, and spells it itself.
void io_NetlistOutBase::writePinInfo(std::string_view name, const pin& terminal)
{
    if (isGlobal(name)) return;
    // The 3 stands for the blank, the colon and the letter of the direction. Spelling swaps single
    // characters, so the length of the unspelt name holds.
    m_column += name.size() + 3;
    if (m_column > kLineWidth) {
        // The list is a comment to SPICE, so a further line repeats the label instead of starting
        // with "+".
        beginPinInfo();
        m_column = name.size() + 4;
    }
    const db_PinDirection direction = terminal.pinDir();
    // A direction other than Input and Output is written as B.
    out() << ' ' << spell(name)
          << (direction == db_PinDirection::Input    ? ":I"
              : direction == db_PinDirection::Output ? ":O"
                                                     : ":B");
}

// to_chars writes a decimal point in any locale and no trailing zeros, so 1e-15 comes out as
// "1e-15". Twelve digits with sign, point and exponent take at most 19 characters, so the array
// can't be too short.
void io_NetlistOutBase::writeReal(double value)
{
    constexpr int kDigits = 12;
    std::array<char, 32> text;
    const char* end = std::to_chars(text.begin(), text.end(), value, std::chars_format::general, kDigits).ptr;
    out().write(text.data(), end - text.data());
}

// The order of the tests is the order of precedence. A view without a cell can only answer for
// itself, and the lambda accepts null because the cell may have no netlist view.
const cellView* io_NetlistOutBase::pinOrderSource(const cellView& cv)
{
    const auto hasOrder = [](const cellView* view) { return view && view->dbFindProp("pinorder"); };
    const cell* owner = cv.getCell();
    if (!owner) return hasOrder(&cv) ? &cv : nullptr;
    if (const cellView* netlist = owner->dbFindCellViewByView(netlist::kNetlistView); hasOrder(netlist)) return netlist;
    if (hasOrder(&cv)) return &cv;
    const std::vector<cellView*> views = owner->cellViews();
    const auto found = std::find_if(views.begin(), views.end(), hasOrder);
    return found == views.end() ? nullptr : *found;
}

// With the pinorder "A Y" and the pins Y and Z (outputs), then B and A (inputs), the result is A,
// Y, B, Z.
std::vector<const pin*> io_NetlistOutBase::pinsInOrder(const cellView& cv)
{
    std::vector<const pin*> pins;
    std::unordered_set<const pin*> ordered;
    if (const cellView* source = pinOrderSource(cv)) {
        // A name given twice stands for two nets of a call, as it does in the subcircuit.
        for (const std::string_view name : cppSplit(source->dbGetStringProp("pinorder"))) {
            // Names for which this view has no pin are skipped. A repeated pin is added again,
            // since insert then returns the entry that is already there.
            if (const pin* terminal = cv.dbFindPinByName(name)) pins.push_back(*ordered.insert(terminal).first);
        }
    }
    // Marks the end of the given order, which the partition below must leave alone. It is an index
    // because push_back may move the elements and make an iterator invalid.
    const auto rest = static_cast<ptrdiff_t>(pins.size());
    for (const pin* terminal : cv.pins()) {
        if (!ordered.contains(terminal)) pins.push_back(terminal);
    }
    std::stable_partition(pins.begin() + rest, pins.end(), [](const pin* terminal) {
        return terminal->pinDir() == db_PinDirection::Input || terminal->pinDir() == db_PinDirection::InOut;
    });
    return pins;
}

void io_NetlistOutBase::changeBusDelims(char* name) const
{
    for (; name && *name; ++name) {
        if (*name == '<') *name = m_common.busOpenChar;
        if (*name == '>') *name = m_common.busCloseChar;
    }
}

// The copy can be changed in its own buffer, as its length stays the same and it ends in the null
// at which changeBusDelims stops. With other bus characters set, the result no longer serves for
// lookups in the database.
std::string io_NetlistOutBase::spell(std::string_view name) const
{
    std::string spelt(name);
    changeBusDelims(spelt.data());
    return spelt;
}

std::vector<std::string> io_NetlistOutBase::bitNames(std::string_view name)
{
    const BusRange range = busbits(name);
    // A single bit such as "d<3>", or no bus at all, keeps its name as written.
    if (range.first == range.last) return {std::string(name)};
    std::vector<std::string> names(range.count());
    for (int i = 0; i < range.count(); ++i) names[i] = bitName(range.base, range.bit(i));
    return names;
}

std::string io_NetlistOutBase::elementName(const inst& instance, int element) const
{
    const BusRange range = busbits(instance.name());
    return spell(range.count() == 1 ? instance.name() : bitName(range.base, range.bit(element)));
}

// The counter moves on with each name tried, so two open terminals don't share a net, even in
// different cells of one netlist.
std::string io_NetlistOutBase::netName(const net* signal, const cellView& owner)
{
    if (signal) return spell(signal->name());
    std::string name;
    // A netlist that was written and read back has real nets of such names.
    do name = "unconnected_" + std::to_string(m_unconnectedCount++);
    while (owner.dbFindNetByName(name));
    return name;
}

// A net of one bit goes to each bit of the terminal. One as wide as the terminal gives every
// element the same bits. One as wide as all elements together is shared out: "d<7:0>" on a
// terminal of width 4 and two elements gives element 1 the positions from 4, which are d<3> to
// d<0>.
std::vector<std::string> io_NetlistOutBase::netNames(const net* signal, const inst& instance, Slice slice)
{
    const std::span<net* const> members = signal ? signal->memberNets() : std::span<net* const>();
    const BusRange range = signal ? busbits(signal->name()) : BusRange();
    // Where a net has several member nets, they decide over the range in its name.
    const int64_t bits = members.size() > 1 ? std::ssize(members) : range.count();
    // In 64 bits, as each factor comes from a bus range and can reach 65536, and their product
    // would overflow an int.
    const int64_t allWidths = int64_t{slice.width} * slice.elements;
    if (bits != 1 && bits != slice.width && bits != allWidths) {
        m_messages.warn("Net %s does not fit the width of its terminal on instance %s!\n", signal->name().c_str(),
                        instance.name().c_str());
        return {spell(signal->name())};
    }

    std::vector<std::string> names;
    const int first = bits == allWidths ? slice.element * slice.width : 0;
    for (int position = first; position < first + slice.width; ++position) {
        // netName is called anew for each bit, so the bits of an open terminal are not joined to
        // one another.
        if (bits == 1)
            names.push_back(netName(signal, *instance.owner()));
        else
            names.push_back(
                spell(members.size() > 1 ? members[position]->name() : bitName(range.base, range.bit(position))));
    }
    return names;
}

// The instance must have a master. If its pins are A, B and C and the connections were made to C,
// then A, the open pin B goes in at its own position 1, giving C, B, A.
std::vector<io_NetlistOutBase::Terminal> io_NetlistOutBase::terminalsInOrder(const inst& instance)
{
    const cellView& master = *instance.getMaster();
    std::vector<Terminal> terminals;
    for (const instPin* connection : instance.instPins())
        terminals.push_back({connection->name(), connection->getNet()});

    // Among terminals that go by other names than the master's pins, there is no telling which pin is open.
    const auto isPin = [&](const Terminal& terminal) { return master.dbFindPinByName(terminal.name) != nullptr; };
    const size_t pinCount = master.pins().size();
    if (terminals.size() >= pinCount || !std::all_of(terminals.begin(), terminals.end(), isPin)) return terminals;

    const Connections connections(instance);
    ptrdiff_t position = 0;
    for (const pin* open : master.pins()) {
        // The size test keeps the list from growing past the number of pins where a terminal is
        // connected more than once.
        if (terminals.size() < pinCount && connections.on(open->name()).empty())
            terminals.insert(terminals.begin() + std::min(position, std::ssize(terminals)), {open->name(), nullptr});
        ++position;
    }
    return terminals;
}

void io_NetlistOutBase::reportLostConnections(const inst& call, const cellView& callee)
{
    for (const instPin* connection : call.instPins()) {
        // A terminal named like a global needs no pin on the callee, as the global net is reached
        // by its name.
        if (!connection->getNet() || callee.dbFindPinByName(connection->name()) || isGlobal(connection->name()))
            continue;
        m_lostConnections.warn("Net %s is left off instance %s, as %s has no pin %s!\n",
                               connection->getNet()->name().c_str(), call.name().c_str(), callee.cellName().c_str(),
                               connection->name().c_str());
    }
}

const char* io_NetlistOutBase::findTemplate(const cellView& cv) const
{
    for (const std::string& name : m_formatProps) {
        if (const char* format = cv.dbGetStringProp(name)) return format;
    }
    return nullptr;
}

void io_NetlistOutBase::writeTemplateLines(const inst& instance, const char* format)
{
    const Connections connections(instance);
    for (int element = 0; element < instance.numBits(); ++element) {
        std::string text = expandTemplate(instance, format, connections, element);
        // One blank at the end brings all trailing white space off; a text with another ending
        // stays as it is. If there is nothing but white space, npos + 1 is 0 and the whole text
        // goes.
        if (text.ends_with(' ')) text.erase(text.find_last_not_of(kWhiteSpace) + 1);
        out() << text << '\n';
    }
}

std::string io_NetlistOutBase::expandTemplate(const inst& instance, const char* format, const Connections& connections,
                                              int element)
{
    const BusRange range = busbits(instance.name());
    // Answers the parser for one terminal. Nothing is returned if there is no net and either the
    // template has a default or neither instance nor master knows the terminal. Otherwise there is
    // a name for each bit, with blanks between, so an open terminal without a default gets
    // unconnected nets.
    const auto netOn = [&](std::string_view terminal, bool hasDefault) -> std::optional<std::string> {
        const net* signal = connections.netOn(terminal);
        const auto exists = [&] {
            return !connections.on(terminal).empty() || instance.getMaster()->dbFindPinByName(terminal);
        };
        if (!signal && (hasDefault || !exists())) return std::nullopt;
        std::string text;
        for (const std::string& name : netNames(signal, instance, {busbits(terminal).count(), element, range.count()}))
            text.append(text.empty() ? "" : " ").append(name);
        return text;
    };
    std::string text = parseNLPFormatString(&instance, format, {elementName(instance, element), netOn});
    if (range.count() == 1) return text;

    // The instance's range also stands for the element's bit wherever else it appears, as in a property.
    const std::string rangeText = range.step == 1 ? cppFormat("<%d:%d>", range.first, range.last)
                                                  : cppFormat("<%d:%d:%d>", range.first, range.last, range.step);
    return replaceAll(text, spell(rangeText), spell(bitName("", range.bit(element))));
}

// A text goes through getValue, so "1.5p" counts as 1.5e-12. A null property, another type or an
// unreadable text gives nothing, which callers can tell from a value of 0.
std::optional<double> io_NetlistOutBase::numericValue(const prop* property)
{
    if (!property) return std::nullopt;
    switch (property->type()) {
    case propType::Double: return property->doubleValue();
    case propType::Int: return property->intValue();
    case propType::String: return netlist::getValue(property->stringValue());
    default: return std::nullopt;
    }
}

bool io_NetlistOutBase::mergeCapacitor(const inst& capacitor)
{
    const prop* property = capacitor.dbGetProp(m_common.capacitorValueProp);
    const std::optional<double> value = numericValue(property);
    // A missing property passes and counts as 0 below; only one that is there but can't be read
    // keeps the capacitor apart.
    if (property && !value) {
        m_messages.warn("Capacitor %s is not merged, as its value is not a number!\n", capacitor.name().c_str());
        return false;
    }

    const std::vector<instPin*> connections = capacitor.instPins().toVector();
    // Without two different nets there is no pair to add to. True then still means that the
    // capacitor gets no line of its own, so it drops out of the netlist.
    if (connections.size() < 2) return true;
    const cppText first = connections[0]->getNetName();
    const cppText second = connections[1]->getNetName();
    if (first.empty() || second.empty() || first == second) return true;

    // The smaller name goes first, so a capacitor from b to a adds to the same "a b" as one from a
    // to b.
    std::string nets = std::string(std::min(first, second)).append(" ").append(std::max(first, second));
    // The index is the place that a new entry is about to take, so the push_back must follow
    // directly. The map has its own copy of the key, which leaves `nets` free to be moved.
    const auto [entry, isNew] = m_mergedIndexes.try_emplace(nets, m_mergedCapacitors.size());
    if (isNew) m_mergedCapacitors.push_back({std::move(nets), 0});
    m_mergedCapacitors[entry->second].sum += value.value_or(0);
    return true;
}

// A value equal to the threshold is kept, and so is a capacitor whose value is missing or no
// number.
bool io_NetlistOutBase::isDroppedCapacitor(const inst& capacitor) const
{
    const std::optional<double> value = numericValue(capacitor.dbGetProp(m_common.capacitorValueProp));
    return m_common.dropSmallCaps && value && *value < m_common.capacitanceThreshold;
}

void io_NetlistOutBase::writeMergedCapacitors(const char* valuePrefix)
{
    // Indexes and sums are cleared together and before any output, so the next call starts empty
    // even if the writing throws.
    m_mergedIndexes = {};
    const std::vector<MergedCapacitor> merged = std::exchange(m_mergedCapacitors, {});
    for (size_t index = 0; index < merged.size(); ++index) {
        // A sum equal to the threshold is dropped here, so with a threshold of 0 a sum of 0 goes.
        // Skipped entries still use up their index, so the names may run CP0, CP2.
        if (m_common.dropSmallCaps && merged[index].sum <= m_common.capacitanceThreshold) continue;
        out() << "CP" << index << ' ' << spell(merged[index].nets) << ' ' << valuePrefix;
        writeReal(merged[index].sum);
        out() << '\n';
    }
}
