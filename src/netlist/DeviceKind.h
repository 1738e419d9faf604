#pragma once

#include "platform/cdb/cdb.h"

namespace netlist {

inline constexpr const char* kNetlistView = "netlist";

// A kind of element line that the CDL reader turns into a device, and the master that it generates for it.
struct DeviceKind {
    using Polylines = std::vector<std::vector<cdb::Point>>;

    struct Pin {
        const char* name;
        cdb::db_PinDirection direction;
    };

    // What the pin squares of the symbol are to their pins.
    enum class Squares { Loose, Ports, PortsOnNets };

    // Null for a letter of no device.
    static const DeviceKind* ofLetter(char letter);
    // The kind whose masters have this "type"; null for none.
    static const DeviceKind* ofType(cppText type);

    // The position of the token after the nets, which holds the model or the value.
    size_t modelToken() const { return terminals.size() + 1; }
    size_t minTokens() const { return modelToken() + (plainMaster ? 0 : 1); }
    // Creates the master, with the symbol of an N device when its name starts with that letter.
    cdb::cellView* generateMaster(cdb::library& lib, cppText name) const;

    char letter;
    // The master's "type" property, and the word for it in messages.
    const char* type;
    const char* noun;
    // In the order of the line's nets.
    std::vector<const char*> terminals;
    // The master of a line without a model; null where a model is required.
    const char* plainMaster = nullptr;
    // Where a value may stand in place of the model: the property that takes it.
    const char* valueProp = nullptr;

    // Their squares are at the top, bottom, left and right, in this order.
    std::vector<Pin> pins;
    Squares squares;
    // A symbol without lines is a box.
    Polylines lines = {};
    Polylines nArrow = {};
    Polylines pArrow = {};
};

} // namespace netlist
