#include "netlist/io_CDLOut.h"

#include "netlist/DeviceKind.h"
#include "netlist/spiceNumber.h"
#include "platform/cdb/busbits.h"
#include "platform/host/messages.h"
#include "platform/utility/cppException.h"

using namespace cdb;
using namespace netlist;

namespace {

constexpr char kCallLetter = 'X';

const char* checkedName(const char* fileName)
{
    CPP_CHECK_NULL(fileName);
    return fileName;
}

bool checkBound(const inst& instance, db::MessageCaps& messages)
{
    if (!instance.masterBound()) messages.error("Instance %s is unbound!\n", instance.cellName().c_str());
    return instance.masterBound();
}

char elementLetter(std::string_view kind)
{
    static constexpr std::pair<std::string_view, char> prefixes[] = {
        {"mos", 'M'},  {"dio", 'D'},  {"res", 'R'},  {"cap", 'C'},  {"pcap", 'C'}, {"ind", 'L'},  {"bjt", 'Q'},
        {"fet", 'J'},  {"vsrc", 'V'}, {"isrc", 'I'}, {"nsrc", 'B'}, {"vcvs", 'E'}, {"cccs", 'F'}, {"vccs", 'G'},
        {"ccvs", 'H'}, {"mut", 'K'},  {"ltra", 'O'}, {"vcsw", 'S'}, {"tra", 'T'},  {"ccsw", 'W'}, {"mes", 'Z'}};
    for (const auto& [known, letter] : prefixes) {
        if (known == kind) return letter;
    }
    return kCallLetter;
}

// For an instance that was read from a device line whose model is a subcircuit, the kind of that line; else null. It
// has the device's terminals and parameters, whatever the subcircuit's pins are called, so it can't go out as a call.
const DeviceKind* deviceModelledBySubckt(const inst& instance)
{
    const DeviceKind* device = instance.name().empty() ? nullptr : DeviceKind::ofLetter(instance.name().front());
    if (!device || !instance.owner()->dbFindProp("pinorder") || !instance.getMaster()->dbFindProp("pinorder"))
        return nullptr;
    const auto connections = instance.instPins();
    const bool hasItsTerminals =
        std::equal(connections.begin(), connections.end(), device->terminals.begin(), device->terminals.end(),
                   [](const instPin* connection, const char* terminal) { return connection->name() == terminal; });
    return hasItsTerminals ? device : nullptr;
}

// 1 for a length, 2 for an area, 0 for a plain number; nothing for a property that is not written.
std::optional<int> parameterDimension(std::string_view name, std::string_view kind, bool spiceStyle)
{
    const auto is = [name](const char* known) { return cppEqualsNoCase(name, known); };
    // A call may be that of a transistor or resistor that a subcircuit models.
    const bool hasSize =
        kind == "mos" || kind == "fet" || kind == "res" || kind == "cap" || elementLetter(kind) == kCallLetter;
    if ((hasSize && (is("w") || is("l"))) || is("ps") || is("pd") || (!spiceStyle && (is("perim") || is("pj"))))
        return 1;
    if (is("m")) return 0;
    if (is("as") || is("ad") || (!spiceStyle && is("area"))) return 2;
    return std::nullopt;
}

} // namespace

io_CDLOut::io_CDLOut(const char* fileName, Options options)
    : io_NetlistOutBase(checkedName(fileName), "Unable to open CDL file for write: "), m_options(std::move(options))
{
    setOptions(m_options);
}

bool io_CDLOut::write(const cellView* cv)
{
    CPP_CHECK_NULL(cv);
    if (cv->viewName() == "layout") {
        messages().warn("Cellview %s %s is a layout view - did you forget to run extraction?\n", cv->cellName().c_str(),
                        cv->viewName().c_str());
    }
    m_masters.clear();
    return writeChecked([&] {
        writeHdr(*cv);
        writeSubCktHdr(*cv);
        writeSubCkt(*cv);
    });
}

std::vector<std::string> io_CDLOut::subcktPinOrder(const cellView* cv) const
{
    CPP_CHECK_NULL(cv);
    std::vector<std::string> names;
    for (const pin* terminal : pinsInOrder(*cv)) {
        if (!isGlobal(terminal->name())) names.push_back(terminal->name());
    }
    return names;
}

void io_CDLOut::writeSubCkt(const cellView& cv)
{
    beginSubCktLine(cv);
    const std::unordered_set<const inst*> merged = mergeCapacitors(cv);
    if (!cv.pins().empty()) writePins(cv);
    out() << "\n\n";

    for (const inst* instance : cv.instances()) {
        if (!checkBound(*instance, messages()) || merged.contains(instance)) continue;
        const Master& master = describe(*instance->getMaster());
        if (master.kind == "pin" || (master.kind == "pcap" && isDroppedCapacitor(*instance))) continue;
        if (master.format)
            writeTemplateLines(*instance, master.format);
        else if (const DeviceKind* device = master.letter == kCallLetter ? deviceModelledBySubckt(*instance) : nullptr)
            writeBuiltInLine(*instance, {device->type, device->letter, nullptr, {}, nullptr});
        else if (!instance->instPins().empty())
            writeBuiltInLine(*instance, master);
    }
    writeMergedCapacitors(m_options.spiceStyle ? " " : "C=");
    out() << ".ENDS\n";
}

// Returns the instances that went into the sums.
std::unordered_set<const inst*> io_CDLOut::mergeCapacitors(const cellView& cv)
{
    std::unordered_set<const inst*> merged;
    if (!m_options.mergeParasiticCaps) return merged;
    for (const inst* instance : cv.instances()) {
        if (checkBound(*instance, messages()) && describe(*instance->getMaster()).kind == "pcap" &&
            mergeCapacitor(*instance))
            merged.insert(instance);
    }
    return merged;
}

void io_CDLOut::writePins(const cellView& cv)
{
    const std::vector<std::string_view> chosen = cppSplit(m_options.pinOrder);
    for (const std::string_view name : chosen) {
        if (!cv.dbFindPinByName(name))
            messages().error("Pin %s not a cellView pin name!\n", std::string(name).c_str());
        else if (!isGlobal(name))
            writeWrapped(spell(name));
    }
    if (chosen.empty()) {
        for (const std::string& name : subcktPinOrder(&cv)) writeWrapped(spell(name));
    }

    beginPinInfo();
    for (const pin* terminal : cv.pins()) {
        writePinInfo(terminal->name(), *terminal);
        if (!isGlobal(terminal->name()) && isBusUsedByBits(*terminal))
            messages().warn("Bus pin %s stays one name, and does not meet its bits!\n", terminal->name().c_str());
    }
}

// Templates take a bus apart, and a bit may be a net of its own.
bool io_CDLOut::isBusUsedByBits(const pin& terminal)
{
    const net* bus = terminal.getNet();
    if (!bus || busbits(terminal.name()).count() == 1) return false;
    for (const instPin* connection : bus->instPins()) {
        const cellView* master = connection->getInst()->getMaster();
        if (master && describe(*master).format) return true;
    }
    const std::vector<std::string> bits = bitNames(terminal.name());
    return std::any_of(bits.begin(), bits.end(),
                       [bus](const std::string& bit) { return bus->owner()->dbFindNetByName(bit) != nullptr; });
}

const io_CDLOut::Master& io_CDLOut::describe(const cellView& master)
{
    const auto [entry, isNew] = m_masters.try_emplace(&master);
    if (!isNew) return entry->second;
    const cppText kind = master.dbGetStringProp("type");
    const char letter = elementLetter(kind);
    const char* format = findTemplate(master);
    const bool isCall = letter == kCallLetter && !format;
    const cellView* ordered = isCall ? pinOrderSource(master) : nullptr;
    if (isCall && !ordered && !master.pins().empty()) {
        m_unorderedCalls.warn("No netlist of %s gives its pin order, so its calls take the inputs and inouts first!\n",
                              master.cellName().c_str());
    }
    const cellView& callee = ordered ? *ordered : master;
    entry->second = {kind, letter, format, subcktPinOrder(&callee), &callee};
    return entry->second;
}

void io_CDLOut::writeBuiltInLine(const inst& instance, const Master& master)
{
    out() << master.letter << spell(instance.name());
    m_column = instance.name().size() + 1;
    writeNets(instance, master);
    writeValueAndModel(instance, master.kind);
    writeParameters(instance, master.kind);
    if (m_options.writeCoordinates && !m_options.spiceStyle) {
        writeCoordinate(" $X=", instance.origin().x, *instance.owner());
        writeCoordinate(" $Y=", instance.origin().y, *instance.owner());
    }
    out() << '\n';
}

void io_CDLOut::writeNets(const inst& instance, const Master& master)
{
    const cellView& owner = *instance.owner();
    if (master.letter == kCallLetter) {
        const Connections connections(instance);
        for (const std::string& terminal : master.pinOrder) writeWrapped(netName(connections.netOn(terminal), owner));
        return reportLostConnections(instance, *master.callee);
    }

    // The terminals of transistors and diodes go by name.
    const DeviceKind* device = DeviceKind::ofLetter(master.letter);
    if (!device || device->plainMaster) {
        for (const Terminal& terminal : terminalsInOrder(instance)) out() << ' ' << netName(terminal.signal, owner);
        return;
    }
    const Connections connections(instance);
    for (const char* terminal : device->terminals) {
        const std::span<instPin* const> found = connections.on(terminal);
        for (const instPin* connection : found) out() << ' ' << netName(connection->getNet(), owner);
        if (found.empty() && instance.getMaster()->dbFindPinByName(terminal)) out() << ' ' << netName(nullptr, owner);
    }
}

// A resistor, capacitor or inductor has a value, a model or both, and each that is known is written. A parasitic
// capacitor has only its value, and any other element only its model.
void io_CDLOut::writeValueAndModel(const inst& instance, std::string_view kind)
{
    const std::optional<ValueRule> rule = valueRule(kind);
    const prop* value = rule ? valueOf(instance, rule->property) : nullptr;
    if (kind == "pcap") {
        if (value) writeValue(*value, rule->prefix);
        return;
    }
    const std::string_view model = modelOf(instance);
    // The master of a line that named no model is no model of its own.
    const DeviceKind* device = rule ? DeviceKind::ofType(kind) : nullptr;
    const bool writesModel = !value || rule->asModel || !device || model != device->plainMaster;
    // SPICE takes the value before the model, CDL the model before its parameters.
    if (value && m_options.spiceStyle) writeValue(*value, rule->prefix);
    if (writesModel) writeModelName(model);
    if (value && !m_options.spiceStyle) writeValue(*value, rule->prefix);
}

std::optional<io_CDLOut::ValueRule> io_CDLOut::valueRule(std::string_view kind) const
{
    if (kind == "res") return ValueRule{m_options.resistorValueProp.c_str(), " R=", m_options.resistorAsModel};
    if (kind == "cap" || kind == "pcap")
        return ValueRule{m_options.capacitorValueProp.c_str(), " C=", m_options.capacitorAsModel};
    if (kind == "ind") return ValueRule{DeviceKind::ofType(kind)->valueProp, " L=", false};
    return std::nullopt;
}

// Null when the instance has none, or one that can't be written.
const prop* io_CDLOut::valueOf(const inst& instance, const char* name) const
{
    const dbObj* holder = &instance;
    if (instance.getMaster()->isPCellSubMaster()) holder = instance.getMaster();
    const prop* property = holder->dbGetProp(name);
    if (!property || numericValue(property) || !cppText(property->stringValue()).empty()) return property;
    messages().error("Bad value %s of instance %s ignored.\n", property->name().c_str(), instance.name().c_str());
    return nullptr;
}

void io_CDLOut::writeValue(const prop& property, const char* prefix)
{
    out() << (m_options.spiceStyle ? " " : prefix);
    // A text that is no number names a parameter, and is written as it stands.
    if (const std::optional<double> number = numericValue(&property))
        writeReal(*number);
    else
        out() << property.stringValue();
}

std::string_view io_CDLOut::modelOf(const inst& instance)
{
    const cellView& master = *instance.getMaster();
    if (const char* given = master.dbGetStringProp("modelName")) return given;
    return master.isPCellSubMaster() ? master.pcellName() : instance.cellName();
}

void io_CDLOut::writeModelName(std::string_view model)
{
    if (m_column + model.size() + 1 > kLineWidth) out() << "\n+";
    out() << ' ' << model;
}

// The parameters that a device line names first, in this order, scaled as their dimension says; the others follow
// in the order that the device holds them, as they stand.
void io_CDLOut::writeParameters(const inst& instance, std::string_view kind)
{
    static constexpr const char* kFirst[] = {"w", "l", "ps", "pd", "perim", "pj", "m", "as", "ad", "area"};
    // What describes the master to a netlister, and is no parameter of the device.
    static constexpr const char* kMasterProps[] = {"type", "modelName", "pinorder", "nlAction", "defaultParams"};
    // A PCell's submaster holds the parameters, which the instance may override.
    const cellView* pcell = instance.getMaster()->isPCellSubMaster() ? instance.getMaster() : nullptr;
    std::vector<const prop*> parameters;
    if (pcell) {
        for (const prop& inherited : pcell->dbGetPropList()) {
            const auto isNamed = [&inherited](const char* name) { return inherited.name() == name; };
            if (std::any_of(std::begin(kMasterProps), std::end(kMasterProps), isNamed)) continue;
            const prop* own = instance.dbGetProp(inherited.name());
            parameters.push_back(own ? own : &inherited);
        }
    }
    for (const prop& own : instance.dbGetPropList()) {
        if (!pcell || !pcell->dbFindProp(own.name())) parameters.push_back(&own);
    }

    // The value has its own place on the line, also when the reader kept it under the name the file gave it too.
    const std::optional<ValueRule> rule = valueRule(kind);
    const dbObj& valueHolder = pcell ? static_cast<const dbObj&>(*pcell) : instance;
    const prop* value = rule ? valueHolder.dbGetProp(rule->property) : nullptr;
    std::vector<bool> written(parameters.size());
    for (size_t i = 0; i < parameters.size(); ++i)
        written[i] = value && cppEqualsNoCase(parameters[i]->name(), rule->property);
    for (const char* name : kFirst) {
        for (size_t i = 0; i < parameters.size(); ++i) {
            if (written[i] || !cppEqualsNoCase(parameters[i]->name(), name)) continue;
            const std::optional<int> dimension = parameterDimension(name, kind, m_options.spiceStyle);
            if (!dimension) continue;
            writeParameter(*parameters[i], *dimension);
            written[i] = true;
        }
    }
    for (size_t i = 0; i < parameters.size(); ++i) {
        if (!written[i]) writeParameter(*parameters[i], 0);
    }
}

void io_CDLOut::writeParameter(const prop& property, int dimension)
{
    out() << ' ' << property.name();
    if (property.type() == propType::Bool) return;
    out() << '=';
    if (property.type() == propType::String) {
        out() << property.stringValue();
        return;
    }
    double scaled = *numericValue(&property);
    for (int i = 0; m_options.useMicrons && i < dimension; ++i) scaled *= kMicronsPerMetre;
    writeReal(scaled);
}

void io_CDLOut::writeCoordinate(const char* prefix, int coordinate, const cellView& cv)
{
    out() << prefix;
    if (!m_options.useMicrons) return writeReal(coordinate * cv.metresPerDbu());
    // With its suffix applied, the number is the coordinate in microns.
    writeReal(static_cast<double>(coordinate) / cv.dbuPerUU() * kMicronsPerMetre);
    out() << 'u';
}
