#pragma once

// How the database's names are spelled in Verilog. The database marks buses with angle brackets, as "a<7:0>" and
// "a<3>"; square brackets are part of a name like any other character.

#include "platform/cdb/busbits.h"
#include "platform/cdb/cellView.h"
#include "platform/host/messages.h"
#include "platform/utility/cppStringMap.h"

namespace verilog {

// True for a keyword, and for a name that is neither an identifier nor one with a select.
bool needsEscaping(cppText name);
// The name as one identifier. An escaped one ends in the blank that closes it, so white space in the name becomes '_'.
std::string identifier(cppText name);
bool hasWhiteSpace(std::string_view name);
// The name with its white space turned into '_'.
std::string withoutWhiteSpace(cppText name);

// Whether the name ends in a range, or in one index.
bool isBus(cppText name);
bool isBusBit(cppText name);
// What precedes the range or index; the whole of any other name.
std::string_view baseName(cppText name);
int busBitNum(cppText name);
// "[7:0]" for "a<7:0>". A range with a step keeps its number of bits.
std::string rangeOf(cppText bus);

// A vector that a module declares; it covers all ranges that the module's nets and pins have of that name.
struct businfo {
    std::string name;
    int first;
    int last;
    // Whether a pin has just this range, which makes the vector a port.
    bool isPort = false;

    bool covers(int bit) const { return std::min(first, last) <= bit && bit <= std::max(first, last); }
    bool equals(const cdb::BusRange& range) const;
};

// The spelling of one module's ports, nets and instances, which differs from their names where two would fall
// together.
class ModuleNames {
public:
    // Names that white space would make equal to others are reported to `renames`.
    ModuleNames(const cdb::cellView& cv, db::MessageCap& renames);

    const std::vector<businfo>& buses() const { return m_buses; }
    // The vector that holds the bits of this name; null when there is none.
    const businfo* busOf(cppText name) const;

    // The identifier of the port for a pin: "a" for a whole vector, "a_3_" for a bit.
    std::string port(cppText pinName) const;
    // The expression for a net: an identifier, a select of its vector, or a concatenation of selects.
    std::string net(const cdb::net& signal) const;
    // The identifier of an instance, without the range of an array.
    std::string instance(const cdb::inst& placed) const;
    // The identifier of a vector.
    std::string vector(const businfo& bus) const { return identifier(spelling(bus.name)); }

private:
    // A name of a net, a pin or a vector, or what precedes a bus's range, before it is escaped.
    std::string_view spelling(std::string_view name) const;
    void respell(const cdb::cellView& cv, const std::string& fullName);
    void coverRange(const std::string& name);
    void reserve(const cdb::cellView& cv, const std::string& spelling, const cdb::net* rightfulOwner);
    void nameInstances(const cdb::cellView& cv);
    std::string plainPort(cppText pinName) const;

    std::vector<businfo> m_buses;
    cppStringMap<size_t> m_busIndexes;
    // The spellings that are given out, beyond the names that nets and instances keep.
    cppStringSet m_reserved;
    std::unordered_map<const cdb::net*, std::string> m_renamedNets;
    std::unordered_map<const cdb::inst*, std::string> m_renamedInstances;
    // Of the names with white space.
    cppStringMap<std::string> m_respelled;
    db::MessageCap& m_renames;
};

} // namespace verilog
