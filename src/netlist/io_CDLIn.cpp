// Lines, keywords and the frame of a subcircuit.

#include "netlist/io_CDLIn.h"

#include "netlist/DeviceKind.h"
#include "netlist/files.h"
#include "platform/host/messages.h"

using namespace cdb;
using namespace netlist;

namespace {

// The grid on which instances are placed, column by column, in user units.
constexpr int64_t kPitch = 5;
// The limit is tested before stepping, so a column takes y = 0, 5, ... 50, which is eleven places,
// before x moves on by 5.
constexpr int64_t kColumnHeight = 50;

// Empty for any other letter; processPinInfo then reports it, and the pin stays InOut as
// openSubCkt made it.
std::optional<db_PinDirection> pinDirection(std::string_view letter)
{
    if (cppEqualsNoCase(letter, "I")) return db_PinDirection::Input;
    if (cppEqualsNoCase(letter, "O")) return db_PinDirection::Output;
    // Both ways, power and ground.
    for (const char* inOut : {"B", "P", "G"}) {
        if (cppEqualsNoCase(letter, inOut)) return db_PinDirection::InOut;
    }
    return std::nullopt;
}

} // namespace

io_CDLIn::io_CDLIn(const char* fileName, const char* libName)
{
    CPP_CHECK_NULL(fileName);
    CPP_CHECK_NULL(libName);
    m_lib = db::createLib(libName);
    m_file = openFile<LineReader>("Unable to open CDL file for read: ", fileName);
}

void io_CDLIn::read()
{
    // An exception ends the reading but not the work: the calls collected up to then are still
    // bound below.
    try {
        while (readLine()) parseLine();
    } catch (...) {
        db::reportException();
    }
    // Has to wait for the end of the file, because a call may come before the .SUBCKT that it
    // names.
    bindWaitingCalls();
}

bool io_CDLIn::readLine()
{
    // No tokens stands for the end of the input in each loop that calls this, so code behind a
    // successful readLine() may use m_tokens[0] unchecked.
    m_tokens = m_file->readLine();
    return !m_tokens.empty();
}

void io_CDLIn::parseLine()
{
    if (m_tokens[0].starts_with('.'))
        processKeyWord();
    else if (!m_tokens[0].starts_with('*'))
        m_messages.error("Unknown token %s at line %d (device outside .subckt?)\n", token(0).c_str(), lineNo());
}

void io_CDLIn::processKeyWord()
{
    // .ENDS isn't among these words, as processSubCkt consumes the one that closes a body. A stray
    // one out here gets the warning.
    if (cppEqualsNoCase(m_tokens[0], ".SUBCKT")) return processSubCkt();
    for (const char* withoutEffect : {".PARAM", ".GLOBAL", ".INCLUDE", ".PIN", ".END"}) {
        if (cppEqualsNoCase(m_tokens[0], withoutEffect)) return;
    }
    m_messages.warn("Unknown keyword %s at line %d\n", token(0).c_str(), lineNo());
}

void io_CDLIn::processSubCkt()
{
    // A copy, since the loop below replaces m_tokens and the name is still needed for the message
    // about a missing .ENDS.
    const std::string name = m_tokens.size() > 1 ? token(1) : "";
    const bool readsBody = openSubCkt(name);
    // The first .ENDS closes the body, whatever follows it on the line. A body that isn't wanted
    // is read to its end all the same, or its elements would reach parseLine() as devices outside
    // a subcircuit.
    while (readLine() && !cppEqualsNoCase(m_tokens[0], ".ENDS")) {
        if (readsBody) processBodyLine();
    }
    if (m_tokens.empty()) m_messages.error("Missing .ENDS for subckt %s at line %d\n", name.c_str(), lineNo());
    // Null for a nameless subcircuit and for a second definition. One that merely lacks its .ENDS
    // is finished with what was read.
    if (!m_cellView) return;
    m_cellView->updateBbox();
    m_cellView->createDate(db_DateTime());
    m_cellView->update();
}

// False for a second definition, whose body is passed over. Without a name there is no cellView, and each element of
// the body is reported as lost.
bool io_CDLIn::openSubCkt(const std::string& name)
{
    // Cleared ahead of both early returns, so that nothing from this body can land in the previous
    // subcircuit.
    m_cellView = nullptr;
    m_instanceLines.clear();
    resetOrigin();
    if (name.empty()) {
        m_messages.error("Missing .SUBCKT name at line %d\n", lineNo());
        return true;
    }
    // A cellView from an earlier read isn't in m_defined and so gets replaced. The master of a
    // device line is, and a .SUBCKT of that name counts as a duplicate.
    if (m_defined.contains(m_lib->dbFindCellViewByName(name, kNetlistView))) {
        m_messages.warn("Duplicate .subckt %s ignored at line %d\n", name.c_str(), lineNo());
        return false;
    }

    m_cellView = m_lib->dbOpenCellView(name, kNetlistView, 'w');
    m_defined.insert(m_cellView);
    std::string pinOrder;
    for (const std::string_view pinName : beforeFields(m_tokens.subspan(2))) {
        pinOrder.append(pinName).append(" ");
        m_cellView->dbCreatePin(pinName, m_cellView->dbCreateNet(pinName), db_PinDirection::InOut);
    }
    // connectCall matches nets to pins by this order: ".SUBCKT inv in out" gives "in out ". It is
    // added even without pins, because a master that lacks it is taken for a device model.
    m_cellView->dbAddProp("pinorder", std::move(pinOrder));
    return true;
}

void io_CDLIn::processBodyLine()
{
    if (!m_tokens[0].starts_with('*')) {
        processElement();
        // The place moves on even when the line made no instance, which leaves a gap in the grid.
        if (m_cellView) incrOrigin();
    } else if (cppEqualsNoCase(m_tokens[0], "*.PININFO")) {
        if (m_cellView) processPinInfo();
    } else if (m_tokens[0].starts_with("*.") && !cppEqualsNoCase(m_tokens[0], "*.EQN")) {
        // An equation only describes the circuit. Other such lines, like *.CONNECT, may change it.
        m_messages.error("Unsupported token %s at line %d\n", token(0).c_str(), lineNo());
    }
}

void io_CDLIn::processPinInfo()
{
    for (const std::string_view entry : m_tokens.subspan(1)) {
        // For "A:I", the pin A becomes an input. A faulty entry is reported by itself, and the
        // rest of the line still counts.
        const std::optional<Pair> parts = splitPair(entry, ':');
        pin* terminal = parts ? m_cellView->dbFindPinByName(parts->name) : nullptr;
        if (!parts)
            m_messages.error("Bad PININFO %s at line %d\n", std::string(entry).c_str(), lineNo());
        else if (!terminal)
            m_messages.error("Pin %s not found at line %d\n", std::string(parts->name).c_str(), lineNo());
        else if (const std::optional<db_PinDirection> direction = pinDirection(parts->value))
            terminal->pinDir(*direction);
        else
            m_messages.error("Unknown pin direction %s at line %d\n", std::string(parts->value).c_str(), lineNo());
    }
}

void io_CDLIn::processElement()
{
    const DeviceKind* device = DeviceKind::ofLetter(m_tokens[0].front());
    const bool isCall = cppToUpper(m_tokens[0].front()) == 'X';
    // createDevice indexes the nets and the token behind them without a check of its own, so
    // minTokens() must cover them. A call needs only its name and a subcircuit.
    if (m_tokens.size() < (device ? device->minTokens() : isCall ? 2 : 3))
        m_messages.error("Too few fields for element %s at line %d\n", token(0).c_str(), lineNo());
    else if (device)
        createDevice(*device);
    else if (isCall)
        createSUB();
    else
        m_messages.error("Unsupported element %s at line %d\n", token(0).c_str(), lineNo());
}

void io_CDLIn::incrOrigin()
{
    const int64_t unit = m_cellView->dbuPerUU();
    if (m_origin.y >= kColumnHeight * unit)
        m_origin = moved({m_origin.x, 0}, kPitch * unit, 0);
    else
        m_origin = moved(m_origin, 0, kPitch * unit);
}
