// Reading the file into the model, and binding elements to their masters.

#include "netlist/io_CDLFlatten.h"

#include "netlist/files.h"
#include "netlist/spiceNumber.h"
#include "platform/host/messages.h"

using namespace netlist;

// A row of the table in processElement. The number of terminals fixes where the model or value
// stands: with 4 for a MOS, the nets are tokens 1 to 4 and the model is token 5. An instance has
// 0, as readInstance finds the end of its nets itself.
struct io_CDLFlatten::ElementKind {
    // Also the master of an element that has a value in place of a model.
    std::string_view letter;
    cdlElement::Type type;
    size_t terminals;
    // What a value is written with; empty where there must be a model.
    std::string_view valuePrefix;
};

namespace {

// The case of the prefix does not matter: "r=1k" without "R=" is "1k".
std::string_view withoutPrefix(std::string_view token, std::string_view prefix)
{
    return cppStartsWithNoCase(token, prefix) ? token.substr(prefix.size()) : token;
}

// Tera is no suffix here: "1T" names a model.
bool cdlIsValue(std::string_view token, std::string_view prefix)
{
    // back() needs a token that is not empty, which holds for those that LineReader cuts.
    return cppToLower(token.back()) != 't' && getValue(withoutPrefix(token, prefix));
}

// Element letters that bind lets pass as masters even when no device has that name. Only upper
// case counts.
bool isFixedName(std::string_view name)
{
    return name == "R" || name == "C" || name == "L" || name == "D" || name == "Q";
}

} // namespace

// Works in two passes: the whole file is read into the model first, and masters are bound
// afterwards, so an instance may come before the .SUBCKT that it names. A file that can't be
// opened raises an exception from openFile; the result is not false.
bool io_CDLFlatten::read(const char* fileName, const char* topCell)
{
    m_inFile = openFile<LineReader>("File cannot be open for read: ", fileName, LineReader::EmptyLine::Skipped);
    db::info("Reading hierarchical netlist from %s\n", fileName);
    while (readLine()) processLine();
    m_inFile.reset();
    m_topCell = cppText(topCell);

    db::info("Binding instances...\n");
    bind();
    return true;
}

// The reader skips lines without tokens, so an empty list can only mean the end of the file. The
// tokens point into the reader's text and last until the next call.
bool io_CDLFlatten::readLine()
{
    m_tokens = m_inFile->readLine();
    return !m_tokens.empty();
}

// Sees only lines outside subcircuits, as processSubCkt reads on through the end of its own body.
// The keywords that begin with an asterisk have to be tested before the last branch, which passes
// over other such lines as comments.
void io_CDLFlatten::processLine()
{
    const std::string_view keyword = m_tokens[0];
    if (cppEqualsNoCase(keyword, "*.scale")) {
        processScale();
    } else if (cppEqualsNoCase(keyword, "*.global") || cppEqualsNoCase(keyword, ".global")) {
        for (const std::string_view name : m_tokens.subspan(1)) cdlFindOrAdd(m_globals, name);
    } else if (cppEqualsNoCase(keyword, ".subckt")) {
        processSubCkt();
    } else if (keyword.starts_with('.')) {
        for (const char* withoutEffect : {".PARAM", ".INCLUDE", ".PIN", ".END"}) {
            if (cppEqualsNoCase(keyword, withoutEffect)) return;
        }
        m_messages.warn("Unknown keyword %s at line %d\n", std::string(keyword).c_str(), m_inFile->lineNo());
    } else if (!keyword.starts_with('*')) {
        m_messages.warn("Unknown token %s at line %d (device outside .subckt?)\n", std::string(keyword).c_str(),
                        m_inFile->lineNo());
    }
}

void io_CDLFlatten::processScale()
{
    static constexpr std::pair<const char*, const char*> kUnits[] = {{"micron", "MICRON"}, {"microns", "MICRON"},
                                                                     {"meter", "METER"},   {"meters", "METER"},
                                                                     {"metre", "METER"},   {"metres", "METER"}};
    if (m_tokens.size() < 2) return m_messages.warn("*.SCALE with no units ignored at line %d\n", m_inFile->lineNo());
    for (const auto& [word, scale] : kUnits) {
        // An unknown unit leaves the scale as it was, and a later line with a known one replaces
        // it.
        if (cppEqualsNoCase(m_tokens[1], word)) m_scale = scale;
    }
}

void io_CDLFlatten::processSubCkt()
{
    if (m_tokens.size() < 2) return m_messages.warn("Empty .subckt ignored at line %d\n", m_inFile->lineNo());
    auto created = std::make_unique<cdlSubckt>(m_tokens[1]);
    // The reference outlives the moves below, since they hand over the ownership and leave the
    // object where it is.
    cdlSubckt& subckt = *created;
    db::info("Reading .subckt %s\n", subckt.name().c_str());
    if (m_devices.find(subckt.name())) {
        m_messages.warn("Duplicate .subckt %s ignored at line %d\n", subckt.name().c_str(), m_inFile->lineNo());
        // A duplicate is still read, so that its body is not taken for lines outside a subcircuit.
        // It has to be kept as well: its elements connect to global nets, which then hold pointers
        // to their terminals.
        m_duplicates.push_back(std::move(created));
    } else {
        m_devices.insert(std::move(created));
    }

    // Pins must exist before the body is read, because connect ties nets to pins by name. In
    // ".subckt inv a y w=1u" the pins are a at 0 and y at 1; the parameter ends the list.
    const Tokens pins = beforeFields(m_tokens.subspan(2));
    for (size_t i = 0; i < pins.size(); ++i) subckt.addPin(pins[i])->m_index = i;

    while (readLine()) {
        // The prefix accepts ".ends", with or without a name after it, and also a plain ".end".
        if (cppStartsWithNoCase(m_tokens[0], ".end")) return;
        if (cppEqualsNoCase(m_tokens[0], "*.pininfo"))
            processPinInfo(subckt);
        else
            processElement(subckt);
    }
    // Reached only when the file runs out inside the body; what was read until then stays in the
    // model.
    m_messages.error("Missing .ENDS for subckt %s at line %d\n", subckt.name().c_str(), m_inFile->lineNo());
}

// Takes entries such as "a:I". One without a colon is passed over silently, while one for an
// unknown pin is reported.
void io_CDLFlatten::processPinInfo(cdlSubckt& subckt) const
{
    for (const std::string_view entry : m_tokens.subspan(1)) {
        const std::optional<Pair> parts = splitPair(entry, ':');
        if (!parts) continue;
        if (cdlPin* pin = subckt.findPin(parts->name)) {
            pin->setDirection(parts->value);
        } else {
            m_messages.warn("pin %s not found for subckt %s pininfo list\n", std::string(parts->name).c_str(),
                            subckt.name().c_str());
        }
    }
}

// Makes every check before addElem, so a line that is refused leaves no half-filled element in the
// subcircuit.
void io_CDLFlatten::processElement(cdlSubckt& subckt)
{
    using Type = cdlElement::Type;
    static constexpr ElementKind kKinds[] = {{"M", Type::Mos, 4, ""},        {"X", Type::Instance, 0, ""},
                                             {"R", Type::Resistor, 2, "R="}, {"C", Type::Capacitor, 2, "C="},
                                             {"L", Type::Inductor, 2, "L="}, {"D", Type::Other, 2, "area="},
                                             {"Q", Type::Other, 3, "area="}};

    const std::string name(m_tokens[0]);
    const ElementKind* kind = std::find_if(std::begin(kKinds), std::end(kKinds),
                                           [&](const ElementKind& k) { return k.letter[0] == cppToUpper(name[0]); });
    if (kind == std::end(kKinds)) {
        // Comments and dot keywords inside a body are passed over silently, except for a nested
        // .subckt, which is reported.
        const bool isCommentOrKeyword = name[0] == '*' || name[0] == '$' || name[0] == '.';
        if (!isCommentOrKeyword || cppEqualsNoCase(name, ".subckt"))
            m_messages.warn("Unsupported element %s at line %d\n", name.c_str(), m_inFile->lineNo());
        return;
    }
    // The name, the nets and the model or value must all be there: 6 tokens for a MOS, 4 for a
    // resistor and 2 for an instance.
    if (m_tokens.size() < kind->terminals + 2)
        return m_messages.warn("Malformed element %s ignored at line %d\n", name.c_str(), m_inFile->lineNo());
    if (const cdlElement* first = subckt.findElem(name)) {
        return m_messages.error(
            "Instance %s of cell %s is named twice, at line %d and at line %d; the second is skipped\n", name.c_str(),
            subckt.name().c_str(), first->m_lineNo, m_inFile->lineNo());
    }
    // A resistor, capacitor or inductor has a value or a model there; a diode's model may start with a digit.
    const std::string_view valueOrModel = withoutPrefix(m_tokens[kind->terminals + 1], kind->valuePrefix);
    if (std::string_view("RCL").find(kind->letter[0]) != std::string_view::npos && isBrokenNumber(valueOrModel)) {
        return m_messages.error("%s line %d: %s; the element %s is skipped\n", m_inFile->fileName().c_str(),
                                m_inFile->lineNo(), brokenValueText(valueOrModel).c_str(), name.c_str());
    }

    cdlElement& element = *subckt.addElem(name);
    element.m_lineNo = m_inFile->lineNo();
    element.m_type = kind->type;
    if (kind->type == Type::Instance)
        readInstance(subckt, element);
    else
        readDevice(subckt, element, *kind);
}

// For "R1 a b 1k rmod w=2" the value is 1k and the next token is neither a field nor a value, so
// the device is rmod and the properties are "R=1k" and "w=2". Without rmod the device is "R" and
// the properties are the same.
void io_CDLFlatten::readDevice(cdlSubckt& subckt, cdlElement& element, const ElementKind& kind)
{
    connect(subckt, element, m_tokens.subspan(1, kind.terminals));
    const std::string_view valueOrModel = m_tokens[kind.terminals + 1];
    // A MOS has no prefix, so its token is a model even when it looks like a number.
    const bool isValue = !kind.valuePrefix.empty() && cdlIsValue(valueOrModel, kind.valuePrefix);
    Tokens parameters = m_tokens.subspan(kind.terminals + 2);
    // A resistor, capacitor or inductor may name its model after its value, and the flat line names it first.
    const bool hasValueProperty = std::string_view("RCL").find(kind.letter[0]) != std::string_view::npos;
    const bool isModelAfterValue = isValue && hasValueProperty && !parameters.empty() &&
                                   !hasEqualsSign(parameters[0]) && !cdlIsValue(parameters[0], kind.valuePrefix);
    element.m_deviceName = isModelAfterValue ? parameters[0] : isValue ? kind.letter : valueOrModel;
    // Every model named here becomes a device if there is none yet, so bind finds a master for
    // these elements.
    cdlFindOrAdd(m_devices, element.m_deviceName);
    if (isModelAfterValue) parameters = parameters.subspan(1);

    // The prefix is taken off and put back, so "1k" and "r=1k" both end up as "R=1k".
    if (isValue) element.m_properties.emplace_back(kind.valuePrefix) += withoutPrefix(valueOrModel, kind.valuePrefix);
    element.m_properties.insert(element.m_properties.end(), parameters.begin(), parameters.end());
}

void io_CDLFlatten::readInstance(cdlSubckt& subckt, cdlElement& element) const
{
    const Tokens rest = m_tokens.subspan(1);
    // The nets end at a "/", or else one token before the first name=value field or the end of the
    // line. "X1 a b / inv w=1" and "X1 a b inv w=1" both stop at 2, with nets a and b and master
    // inv. The token after the name, which processElement has made sure of, keeps rest[stop] in
    // range.
    size_t stop = 0;
    while (stop + 1 < rest.size() && rest[stop] != "/" && !hasEqualsSign(rest[stop + 1])) ++stop;
    connect(subckt, element, rest.first(stop));

    const Tokens masterAndParameters = rest.subspan(rest[stop] == "/" ? stop + 1 : stop);
    // A line that ends with its "/" names no master; the empty name is left for bind to report.
    if (masterAndParameters.empty()) return;
    element.m_deviceName = masterAndParameters[0];
    element.m_properties.assign(masterAndParameters.begin() + 1, masterAndParameters.end());
}

void io_CDLFlatten::connect(cdlSubckt& subckt, cdlElement& element, Tokens nets) const
{
    // Nets keep pointers to these entries, so the vector must not reallocate while it is filled.
    element.m_instPins.reserve(nets.size());
    for (const std::string_view name : nets) {
        // A global net wins over a net of the subcircuit. The lookup happens while reading, so a
        // name counts as global only if its .GLOBAL line came earlier in the file.
        cdlNet* net = m_globals.find(name);
        if (!net) net = subckt.addNet(name);
        if (cdlPin* pin = subckt.findPin(name)) {
            pin->m_net = net;
            net->m_pin = pin;
        }
        // The size before the insertion is the terminal's position, counted from 0.
        element.m_instPins.push_back({&element, net, static_cast<int>(element.m_instPins.size())});
        net->m_connections.push_back(&element.m_instPins.back());
    }
}

// Needs the complete device table, so it must run after the last line is read. Duplicate
// subcircuits are not in that table, and their elements stay unbound.
void io_CDLFlatten::bind() const
{
    for (const cdlDevice* device : m_devices.objects()) {
        const cdlSubckt* subckt = cdlAsSubckt(device);
        if (!subckt) continue;
        for (cdlElement* element : subckt->m_elements.objects()) {
            const std::string& master = element->m_deviceName;
            element->m_master = m_devices.find(master);
            if (master.empty())
                m_messages.error("No master for instance %s\n", element->name().c_str());
            else if (!element->m_master && !isFixedName(master))
                m_messages.error("Can't find master %s for instance %s\n", master.c_str(), element->name().c_str());
        }
    }
}
