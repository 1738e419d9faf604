// Device lines and subcircuit calls.

#include "netlist/DeviceKind.h"
#include "netlist/io_CDLIn.h"
#include "netlist/spiceNumber.h"
#include "platform/host/messages.h"

using namespace cdb;
using namespace netlist;

namespace {

// Keeps a value that reads as a number as a number and anything else as text, so m=4 is stored as
// 4 and w=wp as "wp". A field without a name is reported and dropped.
void addParameter(db::MessageCaps& messages, inst& instance, const Pair& field, int lineNo)
{
    if (field.name.empty())
        messages.error("Bad parameter =%s at line %d\n", std::string(field.value).c_str(), lineNo);
    else if (const std::optional<double> number = getValue(field.value))
        instance.dbAddProp(field.name, *number);
    else
        instance.dbAddProp(field.name, std::string(field.value));
}

void connect(inst& instance, std::string_view netName, cppText terminal)
{
    // The net belongs in the instance's owner and not in m_cellView: when waiting calls are bound,
    // m_cellView no longer tells which subcircuit a call stands in.
    instance.dbCreateInstPin(instance.owner()->dbCreateNet(netName), terminal);
}

// The line number is passed in, because a waiting call is reported long after the reader has left
// its line.
void reportRecursion(db::MessageCaps& messages, const inst& instance, int lineNo)
{
    messages.error("Subckt %s contains itself through instance %s at line %d\n", instance.cellName().c_str(),
                   instance.name().c_str(), lineNo);
}

} // namespace

// Places an instance named by the current line's first token at the current origin. Null means
// that the fault has been reported already, and callers just return.
inst* io_CDLIn::createInstance(std::string_view master)
{
    inst* instance =
        m_cellView->dbCreateInst(m_lib->libName(), master, kNetlistView, m_origin, orient_t::R0, 1.0, m_tokens[0]);
    if (instance) {
        m_instanceLines.emplace_back(instance, lineNo());
        return instance;
    }
    // Only failure gets here. If an instance of that name came from a line of this same
    // subcircuit, the message can give both lines; otherwise it is a general one.
    const inst* first = m_cellView->dbFindInstByName(m_tokens[0]);
    const auto made = std::find_if(m_instanceLines.begin(), m_instanceLines.end(),
                                   [first](const auto& entry) { return entry.first == first; });
    if (first && made != m_instanceLines.end()) {
        m_messages.error("Instance %s of cell %s is named twice, at line %d and at line %d; the second is skipped\n",
                         token(0).c_str(), m_cellView->cellName().c_str(), made->second, lineNo());
    } else {
        m_messages.error("Can't create instance %s at line %d\n", token(0).c_str(), lineNo());
    }
    return nullptr;
}

void io_CDLIn::createDevice(const DeviceKind& kind)
{
    if (!m_cellView) return m_messages.error("No current cellView for %s at line %d\n", kind.noun, lineNo());

    const Tokens afterNets = m_tokens.subspan(kind.modelToken());
    // A kind without a plain master must name its model right behind the nets, and that takes one
    // token. A kind with a plain master and a value may have value and model in either order, or
    // neither. For the rest no token is taken, and all that follows the nets is treated as fields.
    const ValueAndModel given = !kind.plainMaster ? ValueAndModel{{}, afterNets[0], 1, {}}
                                : kind.valueProp  ? valueAndModel(afterNets)
                                                  : ValueAndModel();
    // Checked before a master or an instance is made, so a skipped element leaves nothing behind.
    if (!given.broken.empty()) {
        return m_messages.error("%s line %d: %s; the element %s is skipped\n", m_file->fileName().c_str(), lineNo(),
                                brokenValueText(given.broken).c_str(), token(0).c_str());
    }
    const std::string_view masterName = given.model.empty() ? kind.plainMaster : given.model;

    const cellView* master = m_lib->dbFindCellViewByName(masterName, kNetlistView);
    // The master has to exist before the instance is made. Recording it also keeps a later .SUBCKT
    // of the same name from replacing it under the instances that use it.
    m_defined.insert(master ? master : kind.generateMaster(*m_lib, masterName));
    inst* instance = createInstance(masterName);
    if (!instance) return;
    // Only reported: the instance stays, and its nets and parameters are still added.
    if (!instance->masterBound()) reportRecursion(m_messages, *instance, lineNo());

    // Token 0 is the element's name, so terminal i takes token i + 1: in "R1 a b 100" the nets are
    // tokens 1 and 2.
    for (size_t i = 0; i < kind.terminals.size(); ++i) connect(*instance, m_tokens[i + 1], kind.terminals[i]);
    if (given.value) instance->dbAddProp(kind.valueProp, *given.value);
    for (const std::string_view text : afterNets.subspan(given.tokens)) {
        const std::optional<Pair> field = splitPair(text, '=');
        if (!field || field->hasMoreParts) {
            // Such a token may be a second value, an area or even a node, which must not be lost in silence.
            m_ignoredTokens.warn("Token %s of element %s ignored at line %d\n", std::string(text).c_str(),
                                 token(0).c_str(), lineNo());
            continue;
        }
        addParameter(m_messages, *instance, *field, lineNo());
        // CDL spells the value R= or C=, and the writers look for it under the lower-case name.
        if (kind.valueProp && cppEqualsNoCase(field->name, kind.valueProp))
            addParameter(m_messages, *instance, {kind.valueProp, field->value, false}, lineNo());
    }
}

// A value, a model or both, in either order, may stand before the fields of a resistor, capacitor or inductor: a number
// is the value, and a name, also in the form $[name], the model.
io_CDLIn::ValueAndModel io_CDLIn::valueAndModel(Tokens afterNets)
{
    ValueAndModel given;
    // given.tokens grows only for a token that was accepted, so the caller goes on right behind
    // the last one used. "100 rp w=2" gives value 100, model rp and 2 tokens. With "100 200" the
    // second number breaks the loop at 1 token, and createDevice then warns about the 200.
    for (; given.tokens < std::min<size_t>(afterNets.size(), 2); ++given.tokens) {
        std::string_view text = afterNets[given.tokens];
        if (hasEqualsSign(text)) break;
        const std::optional<double> number = getValue(text);
        // Must come before the test for a model, or a mistyped number would pass for a model's
        // name.
        if (!number && isBrokenNumber(text)) {
            given.broken = text;
            break;
        }
        // "$[rp]" has 5 characters, of which the 2 from position 2 on are kept. The length test
        // leaves an empty "$[]" as it is.
        if (text.size() > 3 && text.starts_with("$[") && text.ends_with(']')) text = text.substr(2, text.size() - 3);
        if (number && !given.value)
            given.value = number;
        else if (!number && given.model.empty())
            given.model = text;
        else
            break;
    }
    return given;
}

// Nothing when the line names no subcircuit.
std::optional<io_CDLIn::Call> io_CDLIn::splitCall(Tokens tokens)
{
    const Tokens rest = tokens.subspan(1);
    // Only a token that is exactly "/" separates. Without one, slash equals rest.size() and both
    // tests below fail.
    const size_t slash = std::find(rest.begin(), rest.end(), "/") - rest.begin();
    if (slash + 1 == rest.size()) return std::nullopt;
    // "X1 a b / inv m=2" gives the nets a and b, the subcircuit inv and the field m=2.
    if (slash < rest.size()) return Call{rest.first(slash), rest[slash + 1], rest.subspan(slash + 2)};

    // Without a slash, the last name before the fields is the subcircuit: "X1 a b inv m=2" splits
    // as above, while "X1 m=2" has no name at all.
    const size_t names = beforeFields(rest).size();
    if (names == 0) return std::nullopt;
    return Call{rest.first(names - 1), rest[names - 1], rest.subspan(names)};
}

void io_CDLIn::createSUB()
{
    const std::optional<Call> call = splitCall(m_tokens);
    if (!call && m_tokens.back() == "/")
        return m_messages.error("Missing subckt name after '/' at line %d\n", lineNo());
    if (!call) return m_messages.error("Too few fields for element %s at line %d\n", token(0).c_str(), lineNo());
    if (!m_cellView) return m_messages.error("No current cellView for instance at line %d\n", lineNo());

    inst* instance = createInstance(call->subckt);
    if (!instance) return;
    // A master from an earlier read waits too: this file may yet replace it, with other pins.
    if (m_defined.contains(instance->getMaster()))
        connectCall(*instance, *call, lineNo());
    else
        m_waitingCalls.push_back({instance, m_file->text(), lineNo()});
}

// Connects nets to pins by position. The instance must have its master by now: createSUB calls
// this for a master known from this file, bindWaitingCalls after setMaster() has succeeded.
void io_CDLIn::connectCall(inst& instance, const Call& call, int lineNo)
{
    cellView& master = *instance.getMaster();
    std::vector<std::string_view> pins = cppSplit(master.dbGetStringProp("pinorder"));
    // A model of a device line takes the nets in the order of that line, as the flattener has them.
    const DeviceKind* device =
        master.dbFindProp("pinorder") ? nullptr : DeviceKind::ofType(master.dbGetStringProp("type"));
    if (device) pins.assign(device->terminals.begin(), device->terminals.end());
    // A mismatch is reported, yet the pairs that exist are still connected: with 3 nets and 2
    // pins, the third net is left out.
    if (pins.size() != call.nets.size()) {
        m_messages.error("Instance %s has %d nets but subckt %s has %d pins at line %d\n", instance.name().c_str(),
                         static_cast<int>(call.nets.size()), master.cellName().c_str(), static_cast<int>(pins.size()),
                         lineNo);
    }
    for (size_t i = 0; i < std::min(pins.size(), call.nets.size()); ++i) connect(instance, call.nets[i], pins[i]);

    // A master that has a type keeps it, so a generated device isn't turned into a subcircuit by
    // being called from an X line.
    if (!master.dbFindProp("type")) master.dbAddProp("type", "sub");
    // Tokens without an equals sign are passed over here without the warning that createDevice
    // gives.
    for (const std::string_view text : call.fields) {
        if (const std::optional<Pair> field = splitPair(text, '=')) addParameter(m_messages, instance, *field, lineNo);
    }
}

void io_CDLIn::bindWaitingCalls()
{
    // The list is moved out, which leaves the member empty. The local copy owns the text that the
    // tokens below point into, so it must outlive them.
    const std::vector<WaitingCall> calls = std::exchange(m_waitingCalls, {});
    std::vector<std::string_view> tokens;
    for (const WaitingCall& call : calls) {
        inst& instance = *call.instance;
        // Looked up again by name, since the file may have defined or replaced the cell after the
        // call was read. When there is none, or it can't be set, the instance stays without
        // connections.
        cellView* master = m_lib->dbFindCellViewByName(instance.cellName(), kNetlistView);
        if (!master) {
            m_messages.error("Can't find master %s for instance %s\n", instance.cellName().c_str(),
                             instance.name().c_str());
        } else if (!instance.setMaster(master)) {
            reportRecursion(m_messages, instance, call.lineNo);
        } else {
            cppSplit(call.text, tokens);
            // Dereferenced without a check, because createSUB lets a line wait only after
            // splitCall has accepted it.
            connectCall(instance, *splitCall(tokens), call.lineNo);
        }
    }
    // processSubCkt updated these owners before their waiting calls had any connections, so they
    // are updated once more.
    for (const WaitingCall& call : calls) call.instance->owner()->update();
}
