/*
 * Holds one fixed table of element kinds and draws a symbol master from an entry. The lookups by
 * letter and by type walk the same table and return pointers into it, so a caller keeps a pointer,
 * never a copy, and may keep it for the rest of the run. generateMaster then works from that entry
 * alone: the polylines give the body, the master's name picks the arrow, and the pins are placed
 * on fixed squares by their position in the list.
 */
#include "netlist/DeviceKind.h"

namespace netlist {

namespace {

using namespace cdb;
using Squares = DeviceKind::Squares;

constexpr db_PinDirection kIn = db_PinDirection::Input;
constexpr db_PinDirection kInOut = db_PinDirection::InOut;

// Symbols are in database units, whatever the library's units are.
constexpr Rect kBodyBox(-1000, -1500, 1000, 1500);
// Centred where the edges of kBodyBox cross the axes: (0, 1500), (0, -1500), (-1000, 0) and (1000,
// 0). Leads in the polylines end on these points, so moving a square means moving the leads too.
constexpr Rect kPinSquares[] = {
    {-100, 1400, 100, 1600}, {-100, -1600, 100, -1400}, {-1100, -100, -900, 100}, {900, -100, 1100, 100}};

// The order of pins is that of the squares, not of the terminals. Q takes its nets as C, B, E but
// lists its pins as C, E, B, which puts E at the bottom and B on the left.
std::vector<DeviceKind> makeKinds()
{
    // clang-format off
    return {
        {.letter = 'M', .type = "mos", .noun = "MOS", .terminals = {"D", "G", "S", "B"},
         .pins = {{"D", kInOut}, {"G", kIn}, {"S", kInOut}, {"B", kIn}}, .squares = Squares::PortsOnNets,
         .lines = {{{0, 1500}, {0, 600}, {-400, 600}, {-400, -600}, {0, -600}, {0, -1500}},
                   {{-600, 600}, {-600, -600}},
                   {{-1000, 0}, {-600, 0}},
                   {{-400, 0}, {1000, 0}}},
         .nArrow = {{{-200, 200}, {0, 0}}, {{-200, -200}, {0, 0}}},
         .pArrow = {{{-400, 0}, {-200, 200}}, {{-400, 0}, {-200, -200}}}},

        {.letter = 'J', .type = "fet", .noun = "FET", .terminals = {"D", "G", "S"},
         .pins = {{"D", kInOut}, {"G", kIn}, {"S", kInOut}, {"B", kIn}}, .squares = Squares::Loose},

        {.letter = 'Q', .type = "bjt", .noun = "bjt", .terminals = {"C", "B", "E"},
         .pins = {{"C", kInOut}, {"E", kInOut}, {"B", kIn}}, .squares = Squares::PortsOnNets,
         .lines = {{{0, 1500}, {0, 600}, {-400, 0}, {0, -600}, {0, -1500}},
                   {{-1000, 0}, {-400, 0}},
                   {{-400, -400}, {-400, 400}}},
         .nArrow = {{{-400, -300}, {-200, -300}, {-400, -100}}},
         .pArrow = {{{-200, -500}, {-200, -300}, {0, -300}}}},

        {.letter = 'D', .type = "dio", .noun = "diode", .terminals = {"A", "C"},
         .pins = {{"A", kInOut}, {"C", kInOut}}, .squares = Squares::PortsOnNets,
         .lines = {{{0, 1500}, {0, 200}},
                   {{0, -1500}, {0, -200}},
                   {{-200, 200}, {200, 200}},
                   {{-200, -200}, {200, -200}, {0, 200}, {-200, -200}}}},

        {.letter = 'R', .type = "res", .noun = "resistor", .terminals = {"PLUS", "MINUS"},
         .plainMaster = "resistor", .valueProp = "r",
         .pins = {{"PLUS", kInOut}, {"MINUS", kInOut}}, .squares = Squares::Ports,
         .lines = {{{0, -1500}, {0, -1100}, {-200, -900}, {200, -700}, {-200, -500}, {200, -300}, {-200, -100},
                    {200, 100}, {-200, 300}, {200, 500}, {-200, 700}, {200, 900}, {0, 1100}, {0, 1500}}}},

        {.letter = 'C', .type = "cap", .noun = "capacitor", .terminals = {"PLUS", "MINUS"},
         .plainMaster = "capacitor", .valueProp = "c",
         .pins = {{"PLUS", kInOut}, {"MINUS", kInOut}}, .squares = Squares::Ports,
         .lines = {{{0, -1500}, {0, -200}, {-400, -200}, {400, -200}},
                   {{-400, 200}, {400, 200}, {0, 200}, {0, 1500}}}},

        {.letter = 'L', .type = "ind", .noun = "inductor", .terminals = {"X", "Y"}, .plainMaster = "inductor",
         .valueProp = "l",
         .pins = {{"X", kInOut}, {"Y", kInOut}}, .squares = Squares::Loose},
    };
    // clang-format on
}

const std::vector<DeviceKind>& allKinds()
{
    // Built at the first lookup and not changed afterwards, which keeps the pointers handed out
    // valid.
    static const std::vector<DeviceKind> kinds = makeKinds();
    return kinds;
}

} // namespace

const DeviceKind* DeviceKind::ofLetter(char letter)
{
    for (const DeviceKind& kind : allKinds()) {
        // The table's letters are upper case, so only the argument is folded: 'm' and 'M' both
        // find the MOS entry.
        if (kind.letter == cppToUpper(letter)) return &kind;
    }
    return nullptr;
}

const DeviceKind* DeviceKind::ofType(cppText type)
{
    for (const DeviceKind& kind : allKinds()) {
        if (type == kind.type) return &kind;
    }
    return nullptr;
}

cellView* DeviceKind::generateMaster(library& lib, cppText name) const
{
    cellView* master = lib.dbOpenCellView(name, kNetlistView, 'w');
    master->getView()->viewType(ViewType::Symbol);

    for (const auto& points : lines) master->dbCreateLine(points, kSymbolLayer);
    // Any name that does not start with n or N gets the other arrow. For a MOS, "nch" draws a head
    // with its tip at (0, 0), and "pch" one with its tip at (-400, 0). Kinds without arrows have
    // both lists empty and draw nothing here.
    for (const auto& points : cppStartsWithNoCase(name, "n") ? nArrow : pArrow)
        master->dbCreateLine(points, kSymbolLayer);
    if (lines.empty()) master->dbCreateRect(kBodyBox, kSymbolLayer);

    for (size_t i = 0; i < pins.size(); ++i) {
        pin* terminal = master->dbCreatePin(pins[i].name, master->dbCreateNet(pins[i].name), pins[i].direction);
        // The pin's index picks the square, so a kind may have at most four pins.
        shape* square = master->dbCreateRect(kPinSquares[i], kPinShapeLayer);
        // The two tests build on each other: Ports only makes the square a port of its pin,
        // PortsOnNets also puts it on the pin's net, and Loose leaves it a mere shape.
        if (squares != Squares::Loose) terminal->addPort(square);
        if (squares == Squares::PortsOnNets) square->setNet(terminal->getNet());
    }
    master->update();
    // This is the property value by which ofType finds the kind again.
    master->dbAddProp("type", type);
    return master;
}

} // namespace netlist
