/*
 * Turns database codes into LEF and DEF words and orientation names. Each function passes its code
 * and a word list to one lookup, which uses the code's number as the position, so a list must
 * follow the order of its enum.
 */
#include "platform/cdb/codes.h"

#include <initializer_list>

namespace cdb {

namespace {

// A null entry marks a number without a word. fromKeyword() tries 0 to 15 on the lists, so a
// number past the end has to give null.
template <class Code>
const char* wordAt(Code code, std::initializer_list<const char*> words)
{
    const auto index = static_cast<size_t>(code);
    return index < words.size() ? words.begin()[index] : nullptr;
}

} // namespace

const char* keyword(PlacementStatus status)
{
    return wordAt(status, {nullptr, "UNPLACED", "PLACED", "FIXED", "COVER"});
}

const char* keyword(PlacementSource source)
{
    // None is 1 and has no word, so two nulls come first and Netlist, 2, finds NETLIST.
    return wordAt(source, {nullptr, nullptr, "NETLIST", "DIST", "USER", "TIMING"});
}

const char* keyword(SigType type)
{
    return wordAt(type, {"SIGNAL", "ANALOG", "CLOCK", "GROUND", "POWER", "RESET", "SCAN", "TIEOFF", "TIEHI", "TIELO"});
}

const char* keyword(NetSource source)
{
    return wordAt(source, {"DIST", "NETLIST", "TEST", "TIMING", "USER"});
}

const char* keyword(db_PinDirection direction)
{
    // Unknown is 5, past the last word, and gives null.
    return wordAt(direction, {"INPUT", "OUTPUT", "INOUT", "FEEDTHRU", "OUTPUT TRISTATE"});
}

const char* keyword(PinShape shape)
{
    return wordAt(shape, {nullptr, "ABUTMENT", "RING", "FEEDTHRU"});
}

const char* keyword(WiringType type)
{
    return wordAt(type, {"ROUTED", "FIXED", "COVER"});
}

const char* keyword(WireShape shape)
{
    return wordAt(shape, {nullptr, "RING", "PADRING", "BLOCKRING", "STRIPE", "FOLLOWPIN", "IOWIRE", "COREWIRE",
                          "BLOCKWIRE", "BLOCKAGEWIRE", "FILLWIRE", "DRCFILL"});
}

const char* getOrient(orient_t orient)
{
    return wordAt(orient, {"R0", "R90", "R180", "R270", "MX", "MXR90", "MY", "MYR90"});
}

const char* getDEFOrient(orient_t orient)
{
    return wordAt(orient, {"N", "W", "S", "E", "FS", "FW", "FN", "FE"});
}

} // namespace cdb
