#pragma once

#include "netlist/io_NetlistOutBase.h"

// Here useMicrons only changes the *.SCALE line, and resistorAsModel, resistorValueProp and capacitorAsModel do
// nothing: values are the templates' business. Parasitic capacitors are never merged in the top.
struct io_HNLOutOptions : io_NetlistOutOptions {
    // The views in which a master's cell is descended into, and those that make it a leaf, each in order of preference.
    std::string switchViews = "schematic symbol";
    std::string stopViews = "symbol";
    // Ends the netlist with .END.
    bool writeEnd = false;
    // Puts the top into a .SUBCKT block too, if it has pins.
    bool topAsSubckt = false;
};

// Writes a cellView and the hierarchy below it: a block for each cellView reached, then the top. Instances are written
// through their masters' templates (see platform/host/nlpFormat.h).
class io_HNLOut : public io_NetlistOutBase {
public:
    using Options = io_HNLOutOptions;

    // Raises when the file can't be opened.
    explicit io_HNLOut(const char* fileName);

    // Appends a whole netlist to the file. False, with an error, when the file has failed.
    bool write(const cdb::cellView* top, const Options& options = {});

private:
    // What is looked up once for all instances of a master.
    struct Master {
        // The cellView that is written as its block; null for a leaf.
        const cdb::cellView* body = nullptr;
        bool lacksSwitchView = false;
        bool hasStopView = false;
        const char* format = nullptr;
    };

    // A pin on a .SUBCKT line, with the names it takes there.
    struct Port {
        const cdb::pin* terminal;
        std::vector<std::string> bits;
        // For each bit, whether it is left off the line as a global net.
        std::vector<bool> omitted;
    };

    void buildSubCktList();
    const cdb::cellView* descendInto(const cdb::inst& instance);
    const Master& describe(const cdb::cellView& master);
    void findBody(const cdb::cellView& master, Master& result) const;
    bool isStopView(std::string_view view) const;
    const cdb::cellView* findStopView(const cdb::cellView& cv) const;

    static std::vector<std::string> memberNames(const cdb::pin& terminal);
    const std::vector<Port>& portsOf(const cdb::cellView& cv);
    std::vector<std::string> templatePinNames(const cdb::cellView& cv) const;

    void writeSubCkt(const cdb::cellView& cv);
    void writeSubCktPreamble(const cdb::cellView& cv);
    void writeDefaultParams(const cdb::cellView& cv);
    void writeElement(const cdb::inst& instance);
    // Without a callee, the terminals go in the order in which they were connected.
    void writePlainLine(const cdb::inst& instance, const cdb::cellView* callee, int element);
    void writeSubCktPostamble();

    const cdb::cellView* m_top = nullptr;
    Options m_options;
    std::vector<std::string_view> m_switchViews;
    std::vector<std::string_view> m_stopViews;
    // Each before those that are reached through it.
    std::vector<const cdb::cellView*> m_subckts;
    std::unordered_map<const cdb::cellView*, Master> m_masters;
    std::unordered_map<const cdb::cellView*, std::vector<Port>> m_ports;
    // Of the messages that each instance may give.
    db::MessageCaps m_messages;
};
