#pragma once

#include "netlist/LineReader.h"
#include "netlist/cdlModel.h"
#include "platform/host/messages.h"

class cppStreamWriter;

// Turns a hierarchical CDL netlist into a flat one, from file to file, without the cell database.
class io_CDLFlatten {
public:
    // Raises when the file can't be read; faults in it are only reported. A further file adds to the netlist.
    bool read(const char* fileName, const char* topCell = nullptr);

    // With "|" as the separator, M1 in X2 in X1 becomes M1|X1|X2, and the net mid beside it |X1|X2|mid. Raises when
    // the file can't be opened. False, with an error, when writing fails; also when there is no such subcircuit or
    // one contains itself, and then the file is not touched.
    bool write(const char* fileName, const char* topCell, const char* hierSeparator = "|") const;

    // Dumps to the host's log. A master is repeated in full for each of its instances.
    void printDevice(const cdlDevice* device) const;
    void printHierachy(const char* topCell) const;

    const cdlDevice* findDevice(cppText name) const { return m_devices.find(name); }
    // As given to read().
    const std::string& topCell() const { return m_topCell; }

private:
    using Tokens = netlist::Tokens;
    struct ElementKind;

    bool readLine();
    void processLine();
    void processScale();
    void processSubCkt();
    void processPinInfo(cdlSubckt& subckt) const;
    void processElement(cdlSubckt& subckt);
    void readDevice(cdlSubckt& subckt, cdlElement& element, const ElementKind& kind);
    void readInstance(cdlSubckt& subckt, cdlElement& element) const;
    void connect(cdlSubckt& subckt, cdlElement& element, Tokens nets) const;
    void bind() const;

    const cdlSubckt* findTop(cppText topCell) const;
    void writeSubCircuitHeader(cppStreamWriter& out, const cdlSubckt& top) const;

    std::unique_ptr<netlist::LineReader> m_inFile;
    Tokens m_tokens;
    cdb::nameTable<cdlNet> m_globals;
    // Subcircuits and models share one name space.
    cdb::nameTable<cdlDevice> m_devices;
    // Second definitions take no part, but global nets point at their terminals.
    std::vector<std::unique_ptr<cdlSubckt>> m_duplicates;
    std::string m_topCell;
    const char* m_scale = "METER";
    // For the faults that each line or element may repeat.
    mutable db::MessageCaps m_messages;
};
