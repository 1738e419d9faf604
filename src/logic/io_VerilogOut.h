#pragma once

#include "logic/verilogNames.h"

class cppStreamWriter;

// Writes a cellView, and the cellViews below it, as a structural Verilog netlist.
class io_VerilogOut {
public:
    // The lists name views, apart by white space. A master in one of the switch views (by default "schematic symbol")
    // becomes a module: the first of those views that its cell has and that is no stop view (by default "symbol").
    // Raises a cppException when the file can't be opened.
    explicit io_VerilogOut(cppText fileName, bool topOnly = false, const char* switchViews = nullptr,
                           const char* stopViews = nullptr);
    ~io_VerilogOut();

    // The top module comes last. Each call adds a whole netlist to the file, and reports a failed write as an error.
    void writeVerilog(const cdb::cellView* cv);

private:
    void buildModuleList(const cdb::cellView* top);
    std::vector<const cdb::cellView*> descendInto(const cdb::cellView* cv) const;
    const cdb::cellView* switchViewOf(const cdb::cellView* master) const;
    void respellModules();
    std::string moduleName(const std::string& cellName) const;
    const verilog::ModuleNames& namesOf(const cdb::cellView* cv);

    void writeHeader();
    void writeModule(const cdb::cellView* cv);
    void writeIOs(const cdb::cellView* cv);
    void writePort(const cdb::pin* terminal, const verilog::ModuleNames& names);
    void writeBus(const verilog::businfo& bus, const cdb::cellView* cv, std::unordered_set<const cdb::pin*>& joined);
    void writeJoins(const cdb::net* signal, const verilog::ModuleNames& names,
                    const std::unordered_set<const cdb::pin*>& joined);
    void writeSupplies(const cdb::cellView* cv);
    const cdb::cellView* moduleOf(const cdb::inst* instance) const;
    void writeInsts(const cdb::cellView* cv);
    static bool isWritten(const cdb::inst& instance);
    void writeConnections(const cdb::inst* instance, const verilog::ModuleNames& names);
    void writeEndModule();
    void writeWord(const std::string& word);

    std::unique_ptr<cppStreamWriter> m_file;
    bool m_topOnly;
    std::vector<std::string> m_switchViews;
    std::vector<std::string> m_stopViews;
    std::vector<const cdb::cellView*> m_modules;
    cppStringMap<const cdb::cellView*> m_modulesByName;
    // Left out, as each would put a module inside itself.
    std::unordered_set<const cdb::inst*> m_closingCycles;
    std::unordered_map<const cdb::cellView*, verilog::ModuleNames> m_names;
    cppStringMap<std::string> m_moduleSpellings;
    db::MessageCap m_renames;
    // For the faults that each cell, instance or pin may repeat.
    mutable db::MessageCaps m_messages;
};
