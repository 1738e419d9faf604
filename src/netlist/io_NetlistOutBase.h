#pragma once

#include "platform/cdb/cdb.h"
#include "platform/host/messages.h"
#include "platform/utility/cppStreamWriter.h"

#include <functional>

// What both netlist writers take. Lists are separated by white space.
struct io_NetlistOutOptions {
    // They go on the .GLOBAL line and stay off the pin lists.
    std::string globalNets;
    bool useMicrons = false;
    // Whether the model name is written in place of the value, and the property that holds the value.
    bool resistorAsModel = false;
    std::string resistorValueProp = "r";
    bool capacitorAsModel = false;
    std::string capacitorValueProp = "c";
    // For parasitic capacitors, which are the instances of the kind "pcap".
    double capacitanceThreshold = 0;
    bool dropSmallCaps = false;
    bool mergeParasiticCaps = false;
    // The properties of a master that are tried for its template, before NLPDeviceFormat. When not given, those of
    // the writer's previous netlist stay.
    std::optional<std::string> formatProps;
    // Written for the < and > of bus bits.
    char busOpenChar = '<';
    char busCloseChar = '>';
};

// What io_CDLOut and io_HNLOut share: the file, its headers, pin lines, templates and parasitic capacitors.
class io_NetlistOutBase {
public:
    // Replaces < and > by the bus characters, in place; null is ignored.
    void changeBusDelims(char* name) const;

protected:
    // For the faults that each cell, instance or pin may repeat.
    db::MessageCaps& messages() const { return m_messages; }
    // The terminals of one instance, to be searched by name.
    class Connections {
    public:
        explicit Connections(const cdb::inst& instance);

        // In the order they were made.
        std::span<cdb::instPin* const> on(std::string_view terminal) const;
        // The first net on the terminal, or null.
        const cdb::net* netOn(std::string_view terminal) const;

    private:
        std::vector<cdb::instPin*> m_byName;
    };

    // Which of a net's bits a terminal takes, for one element of an arrayed instance.
    struct Slice {
        int width = 1;
        int element = 0;
        int elements = 1;
    };

    struct Terminal {
        std::string_view name;
        const cdb::net* signal;
    };

    // Raises `complaint` and the name when the file can't be opened.
    io_NetlistOutBase(cppText fileName, const char* complaint);
    ~io_NetlistOutBase();

    void setOptions(const io_NetlistOutOptions& options);
    void addGlobal(std::string_view name);
    bool isGlobal(std::string_view name) const { return m_globalSet.contains(name); }
    // Runs the writing of one netlist and flushes it. False, with an error, when the file has failed.
    bool writeChecked(const std::function<void()>& writeNetlist);

    void writeHdr(const cdb::cellView& top);
    void writeSubCktHdr(const cdb::cellView& cv);
    void beginSubCktLine(const cdb::cellView& cv);
    // A blank and the name, on a continuation line when this one is full.
    void writeWrapped(std::string_view name);
    void beginPinInfo();
    void writePinInfo(std::string_view name, const cdb::pin& terminal);
    void writeReal(double value);

    // The cellView whose "pinorder" a subcircuit's pins follow, wherever it is called or defined: that of its cell's
    // netlist, else its own or that of any other view of its cell. Null when none has one.
    static const cdb::cellView* pinOrderSource(const cdb::cellView& cv);
    // The pins in that order, then those that it leaves out, inputs and inouts first.
    static std::vector<const cdb::pin*> pinsInOrder(const cdb::cellView& cv);
    // A name with this netlist's bus characters. Every name of a net, pin or instance goes through here.
    std::string spell(std::string_view name) const;
    // "d<3>" to "d<0>" for "d<3:0>", still to be spelt; for any name but a bus, itself.
    static std::vector<std::string> bitNames(std::string_view name);
    // The instance's name, or that of one element of an arrayed instance.
    std::string elementName(const cdb::inst& instance, int element) const;
    // For null, a new name that joins the terminal to nothing else in `owner`.
    std::string netName(const cdb::net* signal, const cdb::cellView& owner);
    // One name for each bit of the slice. Of a net whose bits don't fit, there is a warning and its one name.
    std::vector<std::string> netNames(const cdb::net* signal, const cdb::inst& instance, Slice slice);
    // In the order they were connected, with one without a net for each of the master's pins that is left open.
    static std::vector<Terminal> terminalsInOrder(const cdb::inst& instance);
    // Warns of the connections for which a call in the order of the callee's pins has no place; every instance of a
    // cell may have them, so the warning is capped.
    void reportLostConnections(const cdb::inst& call, const cdb::cellView& callee);

    // Null when the cellView has none.
    const char* findTemplate(const cdb::cellView& cv) const;
    // One line, or one for each element of an arrayed instance.
    void writeTemplateLines(const cdb::inst& instance, const char* format);

    // A number, or a text that reads as one.
    static std::optional<double> numericValue(const cdb::prop* property);
    // Adds a parasitic capacitor to the sum for its pair of nets. False for one that has to keep its own line.
    bool mergeCapacitor(const cdb::inst& capacitor);
    bool isDroppedCapacitor(const cdb::inst& capacitor) const;
    // Writes the sums, each after `valuePrefix`, and forgets them.
    void writeMergedCapacitors(const char* valuePrefix);

    cppStreamWriter& out() { return *m_file; }

    // Of the line being written, for the wrapping rule.
    size_t m_column = 0;
    static constexpr size_t kLineWidth = 79;

private:
    struct MergedCapacitor {
        // Both names, with a blank between.
        std::string nets;
        double sum;
    };

    std::string expandTemplate(const cdb::inst& instance, const char* format, const Connections& connections,
                               int element);

    std::unique_ptr<cppStreamWriter> m_file;
    io_NetlistOutOptions m_common;
    std::vector<std::string> m_globalNames;
    cppStringSet m_globalSet;
    std::vector<std::string> m_formatProps;
    size_t m_unconnectedCount = 0;
    std::vector<MergedCapacitor> m_mergedCapacitors;
    db::MessageCap m_lostConnections;
    mutable db::MessageCaps m_messages;
    cppStringMap<size_t> m_mergedIndexes;
};
