#pragma once

#include "netlist/LineReader.h"
#include "platform/cdb/cdb.h"
#include "platform/host/messages.h"

#include <unordered_set>

namespace netlist {
struct DeviceKind;
}

// Reads a CDL or SPICE netlist into a library. Each subcircuit becomes a cellView of the view "netlist", in place of
// one that an earlier read left; the masters of devices are generated on first use. Faults in the file are reported,
// and the read goes on.
class io_CDLIn {
public:
    // Creates the library when it is missing. Raises when the file can't be opened.
    io_CDLIn(const char* fileName, const char* libName);

    void read();

private:
    using Tokens = netlist::Tokens;

    // The tokens of an X line.
    struct Call {
        Tokens nets;
        std::string_view subckt;
        Tokens fields;
    };

    // What stands between the nets and the fields of a device line; `tokens` is how many tokens that took.
    struct ValueAndModel {
        std::optional<double> value;
        std::string_view model;
        size_t tokens = 0;
        // A token that starts as a number but is none, and so is neither.
        std::string_view broken;
    };

    // An X line whose subcircuit may be defined further down.
    struct WaitingCall {
        cdb::inst* instance;
        std::string text;
        int lineNo;
    };

    bool readLine();
    int lineNo() const { return m_file->lineNo(); }
    std::string token(size_t index) const { return std::string(m_tokens[index]); }
    void parseLine();
    void processKeyWord();
    void processSubCkt();
    bool openSubCkt(const std::string& name);
    void processBodyLine();
    void processPinInfo();
    void processElement();
    void incrOrigin();
    void resetOrigin() { m_origin = {}; }

    void createDevice(const netlist::DeviceKind& kind);
    void createSUB();
    static ValueAndModel valueAndModel(Tokens afterNets);
    cdb::inst* createInstance(std::string_view master);
    static std::optional<Call> splitCall(Tokens tokens);
    void connectCall(cdb::inst& instance, const Call& call, int lineNo);
    void bindWaitingCalls();

    cdb::library* m_lib;
    std::unique_ptr<netlist::LineReader> m_file;
    Tokens m_tokens;
    cdb::cellView* m_cellView = nullptr;
    cdb::Point m_origin;
    // The subcircuits and device masters of this file, which no later .SUBCKT may replace.
    std::unordered_set<const cdb::cellView*> m_defined;
    std::vector<WaitingCall> m_waitingCalls;
    // The instances of the current subcircuit with the lines that made them, for an element named twice.
    std::vector<std::pair<const cdb::inst*, int>> m_instanceLines;
    db::MessageCap m_ignoredTokens;
    // For the other faults that each line may repeat.
    db::MessageCaps m_messages;
};
