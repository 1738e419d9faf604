#pragma once

#include "netlist/io_NetlistOutBase.h"
#include "platform/host/messages.h"

struct io_CDLOutOptions : io_NetlistOutOptions {
    // The pins of the .SUBCKT line; when empty, those of subcktPinOrder().
    std::string pinOrder;
    bool writeCoordinates = false;
    // Plain SPICE: values without R= and C=, and no coordinates, perim, pj or area.
    bool spiceStyle = false;
};

// Writes one cellView as a CDL subcircuit, with a line for each instance. It does not descend into their masters.
class io_CDLOut : public io_NetlistOutBase {
public:
    using Options = io_CDLOutOptions;

    // Raises when the file can't be opened.
    explicit io_CDLOut(const char* fileName, Options options = {});

    // Appends a whole netlist to the file. False, with an error, when the file has failed.
    bool write(const cdb::cellView* cv);

    // The names of pinsInOrder(), without the global ones.
    std::vector<std::string> subcktPinOrder(const cdb::cellView* cv) const;

private:
    // What is looked up once for all instances of a master.
    struct Master {
        std::string_view kind;
        char letter;
        const char* format;
        // Of a call: the pins of the subcircuit that it is joined with, and the cellView that gives them.
        std::vector<std::string> pinOrder;
        const cdb::cellView* callee;
    };

    void writeSubCkt(const cdb::cellView& cv);
    std::unordered_set<const cdb::inst*> mergeCapacitors(const cdb::cellView& cv);
    void writePins(const cdb::cellView& cv);
    bool isBusUsedByBits(const cdb::pin& terminal);
    const Master& describe(const cdb::cellView& master);
    void writeBuiltInLine(const cdb::inst& instance, const Master& master);
    void writeNets(const cdb::inst& instance, const Master& master);
    // How an element's value is found and written.
    struct ValueRule {
        const char* property;
        const char* prefix;
        bool asModel;
    };

    void writeValueAndModel(const cdb::inst& instance, std::string_view kind);
    std::optional<ValueRule> valueRule(std::string_view kind) const;
    const cdb::prop* valueOf(const cdb::inst& instance, const char* name) const;
    void writeValue(const cdb::prop& property, const char* prefix);
    static std::string_view modelOf(const cdb::inst& instance);
    void writeModelName(std::string_view model);
    void writeParameters(const cdb::inst& instance, std::string_view kind);
    // A dimension of 1 is a length, 2 an area and 0 a plain number.
    void writeParameter(const cdb::prop& property, int dimension);
    void writeCoordinate(const char* prefix, int coordinate, const cdb::cellView& cv);

    Options m_options;
    std::unordered_map<const cdb::cellView*, Master> m_masters;
    db::MessageCap m_unorderedCalls;
};
