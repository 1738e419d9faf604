#pragma once

#include "netlist/DspfNumbers.h"
#include "netlist/LineReader.h"
#include "platform/cdb/cdb.h"
#include "platform/cdb/parasitics.h"
#include "platform/host/messages.h"

struct io_DSPFInOptions {
    // The names of the only nets to read, separated by blanks. Without it, all are read.
    std::optional<std::string> netFilter;
    bool readCapacitors = true;
    bool readResistors = true;
    bool readDevices = true;
    // Empties an existing layout first, instead of adding to it.
    bool replaceLayoutView = false;
    // Of the layers that resistors are drawn on. Without one they get no layer, and so no shape.
    std::string layerPurpose = "drawing";
};

// Reads a DSPF parasitic netlist into the "layout" view of its subcircuit: nets with their nodes, resistors and
// capacitors, shapes for the resistors that have a geometry, and instances of generated masters for the devices.
// Faults in the file are reported, and the read goes on. The host's events are processed during the read.
class io_DSPFIn {
public:
    using Options = io_DSPFInOptions;

    // Creates the library when it is missing. Reports and raises when the file can't be opened.
    io_DSPFIn(const char* fileName, const char* libName, Options options = {});

    void read();

private:
    using Tokens = netlist::Tokens;
    struct ResistorFields;
    // How a kind of device line is laid out.
    struct DeviceForm;

    // A resistor or capacitor line that names a node not declared so far.
    struct WaitingElement {
        std::string text;
        int lineNo;
        cdb::net* currentNet;
    };

    void openReader(netlist::LineReader::Damage damage = netlist::LineReader::Damage::Reported);
    void readPass(void (io_DSPFIn::*parse)());
    bool isCutOff();
    void readLine();
    std::string token(size_t index) const { return std::string(m_tokens[index]); }
    void parseLine();
    void parseLinePass2();
    void reportBadLine(const char* what) const;
    // Names the field that held no number, if one did.
    void reportBadNumbers(const netlist::DspfNumbers& numbers, const char* what) const;

    void processKeyword();
    void processHeaderKeyword();
    void processGroundNet();
    void processSubckt();
    void switchTo(cdb::cellView* cv);
    void processNet();
    bool selectNet();
    void processPin();
    void processInstPin();
    void processInstPinPass2();
    void processSubNode();
    cdb::subNet* processNode(const char* keyword, size_t xToken, std::string_view name);
    cdb::subNet* declareNode(cdb::net& owner, std::string_view name);
    cdb::net* getNetFromSubnode(std::string_view node) const;

    void processParasitic();
    bool findNodes(cdb::parasitic& record);
    void processWaitingElements();
    void processResistor();
    std::optional<ResistorFields> readResistorFields(netlist::DspfNumbers& numbers) const;
    void processCapacitor(const char* noun);
    void processInst();
    bool isDev(std::string_view name, char kind) const;
    cdb::cellView* deviceMaster(const DeviceForm& form, int length, int width, cdb::Point origin) const;

    std::string m_fileName;
    Options m_options;
    cppStringSet m_netNames;
    cdb::library* m_lib;
    std::unique_ptr<netlist::LineReader> m_reader;
    Tokens m_tokens;
    int m_lineNo = 0;
    // Between a .SUBCKT line and its .ENDS.
    bool m_inSubckt = false;
    std::string m_subcktName;
    bool m_isCutOff = false;

    char m_divider = '/';
    char m_delimiter = ':';
    std::string m_busBit;
    std::string m_groundNet;

    std::vector<cdb::cellView*> m_cellViewsRead;
    cdb::cellView* m_cellView = nullptr;
    int m_dbuPerUU = 1000;
    cdb::net* m_currentNet = nullptr;
    bool m_netSelected = true;
    // The nodes of all nets of the subcircuit, by name.
    cdb::nameTable<cdb::subNet, cdb::Borrowed> m_nodes;
    std::vector<WaitingElement> m_waitingElements;
    db::MessageCap m_lostConnections;
    // For the other faults that each line may repeat.
    mutable db::MessageCaps m_messages;
    bool m_makesMissingNodes = false;
};
