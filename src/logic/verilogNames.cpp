/*
 * Maps the names of a module's pins, nets and instances to Verilog identifiers and net
 * expressions. The free functions take a name apart and escape it, while the ModuleNames
 * constructor does what needs the whole module: it merges ranges into vectors, settles names with
 * white space, reserves the spellings of vectors and ports, and names the instances last. Those
 * steps build on one another through m_busIndexes, m_respelled and m_reserved, so their order
 * matters. Afterwards port(), net() and instance() just look up these tables, choose a spelling
 * and escape it.
 */
#include "logic/verilogNames.h"

#include "logic/verilogScanner.h"

namespace verilog {

namespace {

constexpr std::string_view kKeywords =
    "always and assign automatic begin buf bufif0 bufif1 case casex casez cell cmos config deassign default defparam "
    "design disable edge else end endcase endconfig endfunction endgenerate endmodule endprimitive endspecify "
    "endtable endtask event for force forever fork function generate genvar highz0 highz1 if ifnone incdir include "
    "initial inout input instance integer join large liblist library localparam macromodule medium module nand "
    "negedge nmos nor noshowcancelled not notif0 notif1 or output parameter pmos posedge primitive pull0 pull1 "
    "pulldown pullup pulsestyle_ondetect pulsestyle_onevent rcmos real realtime reg release repeat rnmos rpmos rtran "
    "rtranif0 rtranif1 scalared showcancelled signed small specify specparam strong0 strong1 supply0 supply1 table "
    "task time tran tranif0 tranif1 tri tri0 tri1 triand trior trireg unsigned use uwire vectored wait wand weak0 "
    "weak1 while wire wor xnor xor "
    // Simulators commonly reserve these as well.
    "bool logic wone wreal";

bool isKeyword(std::string_view name)
{
    static const std::vector<std::string_view> words = cppSplit(kKeywords);
    static const std::unordered_set<std::string_view> keywords(words.begin(), words.end());
    return keywords.contains(name);
}

bool isBracket(char c)
{
    return c == '[' || c == ']';
}

bool hasIndex(cppText name)
{
    const cdb::BusRange range = cdb::busbits(name);
    return range.hasIndex && !range.base.empty();
}

} // namespace

// Brackets count as plain, so "a[3]" needs no escape here, while "3a", "$a" and "wire" do. The
// empty name has to leave first, as name[0] is read further on.
bool needsEscaping(cppText name)
{
    if (name.empty()) return false;
    const auto isPlain = [](char c) { return isVerilogNameChar(c) || isBracket(c); };
    return !std::all_of(name.begin(), name.end(), isPlain) || cppIsDigit(name[0]) || name[0] == '$' || isKeyword(name);
}

// Brackets call for escaping even where needsEscaping() lets them pass: "a[3]" becomes "\a[3] ",
// one name and not a select. The result isn't to be passed in again, since its backslash would be
// escaped in turn.
std::string identifier(cppText name)
{
    if (!needsEscaping(name) && std::none_of(name.begin(), name.end(), isBracket)) return std::string(name);
    return '\\' + withoutWhiteSpace(name) + ' ';
}

bool hasWhiteSpace(std::string_view name)
{
    return std::any_of(name.begin(), name.end(), [](char c) { return cppIsSpace(c); });
}

std::string withoutWhiteSpace(cppText name)
{
    std::string spelt(name);
    if (hasWhiteSpace(name))
        std::replace_if(
            spelt.begin(), spelt.end(), [](char c) { return cppIsSpace(c); }, '_');
    return spelt;
}

// The colon is sought past the base, so that one inside the base, as in "a:b<3>", doesn't turn a
// bit into a bus.
bool isBus(cppText name)
{
    return hasIndex(name) && name.find(':', baseName(name).size()) != std::string_view::npos;
}

bool isBusBit(cppText name)
{
    return hasIndex(name) && !isBus(name);
}

std::string_view baseName(cppText name)
{
    return hasIndex(name) ? cdb::busbits(name).base : name;
}

int busBitNum(cppText name)
{
    return cdb::busbits(name).first;
}

std::string rangeOf(cppText bus)
{
    cdb::BusRange range = cdb::busbits(bus);
    // Counted while the step still holds: the bits 6, 4, 2 and 0 are four, and four bits down from
    // 6 without the step give "[6:3]".
    const int count = range.count();
    range.step = 1;
    return cppFormat("[%d:%d]", range.first, range.bit(count - 1));
}

bool businfo::equals(const cdb::BusRange& range) const
{
    return range.first == first && range.last == last && range.step == 1;
}

ModuleNames::ModuleNames(const cdb::cellView& cv, db::MessageCap& renames) : m_renames(renames)
{
    for (const cdb::pin* terminal : cv.pins()) coverRange(terminal->name());
    for (const cdb::net* signal : cv.nets()) coverRange(signal->name());
    // Waits until the nets have widened the vectors too. With a pin a<3:0> and a net a<7:0> the
    // vector is 7:0, so the pin isn't the whole of it and isPort stays false. The lookup can't
    // miss, as coverRange() entered the base of each bus pin.
    for (const cdb::pin* terminal : cv.pins()) {
        if (!isBus(terminal->name())) continue;
        businfo& bus = m_buses[m_busIndexes.find(baseName(terminal->name()))->second];
        bus.isPort = bus.isPort || bus.equals(cdb::busbits(terminal->name()));
    }
    // Has to follow coverRange(), whose vectors count as taken, and precede reserve(), which is
    // given spellings that plainPort() draws from m_respelled.
    for (const cdb::pin* terminal : cv.pins()) respell(cv, terminal->name());
    for (const cdb::net* signal : cv.nets()) respell(cv, signal->name());

    // No scalar net owns a vector's name, hence the null: a net "a" beside a vector "a" becomes
    // "a_net".
    for (const businfo& bus : m_buses) reserve(cv, bus.name, nullptr);
    for (const cdb::pin* terminal : cv.pins()) reserve(cv, plainPort(terminal->name()), terminal->getNet());
    // A bit outside the vectors is spelled like a scalar, a<3> as "a_3_", and a net whose name
    // really is "a_3_" must not merge with it.
    for (const cdb::net* signal : cv.nets()) {
        if (isBusBit(signal->name()) && !busOf(signal->name())) reserve(cv, plainPort(signal->name()), nullptr);
    }
    nameInstances(cv);
}

// Escaping can't keep white space, so a name that has some may fall together with another. It is the one to give way.
void ModuleNames::respell(const cdb::cellView& cv, const std::string& fullName)
{
    if (!hasWhiteSpace(fullName)) return;
    // Of a bus or a bit, what precedes the range.
    const std::string_view name = baseName(fullName);
    if (m_respelled.contains(name)) return;
    const std::string wanted = withoutWhiteSpace(name);
    const auto isTaken = [&](const std::string& spelling) {
        return cv.dbFindNetByName(spelling) || cv.dbFindPinByName(spelling) || m_busIndexes.contains(spelling) ||
               m_reserved.contains(spelling);
    };
    std::string spelling = cppFreeName(wanted, isTaken);
    if (spelling != wanted) {
        m_renames.warn("Name %s of module %s is written as %s, as %s is taken\n", std::string(name).c_str(),
                       cv.cellName().c_str(), spelling.c_str(), wanted.c_str());
    }
    m_reserved.insert(spelling);
    m_respelled.emplace(name, std::move(spelling));
}

std::string_view ModuleNames::spelling(std::string_view name) const
{
    if (m_respelled.empty()) return name;
    const auto found = m_respelled.find(name);
    return found == m_respelled.end() ? name : std::string_view(found->second);
}

// The first range that is met decides which way the vector runs.
void ModuleNames::coverRange(const std::string& name)
{
    if (!isBus(name)) return;
    const cdb::BusRange range = cdb::busbits(name);
    const auto [entry, isNew] = m_busIndexes.try_emplace(std::string(range.base), m_buses.size());
    if (isNew) m_buses.push_back({entry->first, range.first, range.last});

    businfo& bus = m_buses[entry->second];
    // After a first range <3:0>, a range <4:7> gives low 0 and high 7, and the vector becomes 7:0.
    // A first range with equal ends, such as <3:3>, counts as descending.
    const auto [low, high] = std::minmax({bus.first, bus.last, range.first, range.last});
    const bool ascends = bus.first < bus.last;
    bus.first = ascends ? low : high;
    bus.last = ascends ? high : low;
}

// A net that happens to be named like this spelling would be shorted to what it stands for, and so gives way.
void ModuleNames::reserve(const cdb::cellView& cv, const std::string& spelling, const cdb::net* rightfulOwner)
{
    m_reserved.insert(spelling);
    const cdb::net* namesake = cv.dbFindNetByName(spelling);
    if (!namesake || namesake == rightfulOwner) return;
    // Tries "a_net", then "a_net_net" and so on, until no net, pin or vector has the name.
    std::string name = spelling;
    do name += "_net";
    while (cv.dbFindNetByName(name) || cv.dbFindPinByName(name) || m_busIndexes.contains(name));
    m_reserved.insert(name);
    // Kept already escaped, unlike the spellings in m_renamedInstances, so net() returns it as it
    // is.
    m_renamedNets.emplace(namesake, identifier(name));
}

// In Verilog, instances share their names with the nets and ports; in a layout or schematic they don't.
void ModuleNames::nameInstances(const cdb::cellView& cv)
{
    size_t clashes = 0;
    for (const cdb::inst* placed : cv.instances()) {
        const std::string& name = placed->name();
        // An instance would find itself under its own name, so instances are looked up just for a
        // spelling that differs from it.
        const auto isTaken = [&](const std::string& spelling) {
            return m_reserved.contains(spelling) || cv.dbFindNetByName(spelling) ||
                   (spelling != name && cv.dbFindInstByName(spelling));
        };
        // "x<3>" becomes "x[3]", which instance() escapes later, and an array "x<3:0>" becomes
        // "x".
        const std::string wanted =
            withoutWhiteSpace(baseName(name)) + (isBusBit(name) ? cppFormat("[%d]", busBitNum(name)) : "");
        std::string spelling = wanted;
        while (isTaken(spelling)) spelling = wanted + "_inst" + std::to_string(++clashes);
        if (spelling == name) continue;
        if (spelling != wanted && hasWhiteSpace(name)) {
            m_renames.warn("Instance %s of module %s is written as %s, as %s is taken\n", name.c_str(),
                           cv.cellName().c_str(), spelling.c_str(), wanted.c_str());
        }
        m_renamedInstances.emplace(placed, spelling);
        m_reserved.insert(spelling);
    }
}

std::string ModuleNames::instance(const cdb::inst& placed) const
{
    const auto renamed = m_renamedInstances.find(&placed);
    return identifier(renamed != m_renamedInstances.end() ? renamed->second : placed.name());
}

// A bit may share a vector's name and still lie outside its range: beside a<7:0>, a<9> gives null
// and is spelled as a scalar. For a range of the module the first index is enough to test, as
// coverRange() took in the whole range.
const businfo* ModuleNames::busOf(cppText name) const
{
    const auto found = hasIndex(name) ? m_busIndexes.find(baseName(name)) : m_busIndexes.end();
    if (found == m_busIndexes.end()) return nullptr;
    const businfo& bus = m_buses[found->second];
    return bus.covers(busBitNum(name)) ? &bus : nullptr;
}

// Left unescaped, so that reserve() can compare it with names in the database. A pin a<3> gives
// "a_3_" even where a vector covers it; a<3:0> gives "a" when it is the whole vector and "a_3_0_"
// when the vector is wider.
std::string ModuleNames::plainPort(cppText pinName) const
{
    if (isBusBit(pinName))
        return std::string(spelling(baseName(pinName))) + '_' + std::to_string(busBitNum(pinName)) + '_';
    if (!isBus(pinName)) return std::string(spelling(pinName));
    const businfo* bus = busOf(pinName);
    const cdb::BusRange range = cdb::busbits(pinName);
    const std::string base(spelling(range.base));
    if (!bus || bus->equals(range)) return base;
    // A pin for a part of a vector is a port of its own.
    return base + cppFormat("_%d_%d_", range.first, range.last);
}

std::string ModuleNames::port(cppText pinName) const
{
    return identifier(plainPort(pinName));
}

std::string ModuleNames::net(const cdb::net& signal) const
{
    const std::string& name = signal.name();
    const businfo* bus = busOf(name);
    if (!bus) {
        const auto renamed = m_renamedNets.find(&signal);
        return renamed != m_renamedNets.end() ? renamed->second : port(name);
    }

    // An escaped vector brings its closing blank along, which keeps the bracket that follows out
    // of the name.
    std::string vector = this->vector(*bus);
    const cdb::BusRange range = cdb::busbits(name);
    const auto bit = [&](int position) { return vector + '[' + std::to_string(range.bit(position)) + ']'; };
    if (bus->equals(range)) return vector;
    if (range.count() == 1) return bit(0);
    // A part-select can neither skip bits nor run against its vector.
    if (range.step == 1 && (range.first < range.last) == (bus->first < bus->last)) return vector + rangeOf(name);
    // In a vector a[7:0], the net a<0:3> ends up here, as {a[0], a[1], a[2], a[3]}.
    std::string bits = '{' + bit(0);
    for (int position = 1; position < range.count(); ++position) bits += ", " + bit(position);
    return bits + '}';
}

} // namespace verilog
