#pragma once

#include "platform/host/messages.h"
#include "platform/utility/cppStreamReader.h"

#include <dl_dxf.h>

#include <istream>
#include <optional>
#include <string>
#include <vector>

// Stands between a DXF file and dxflib, which trusts its input: it allocates by the counts that a file declares,
// writes outside its arrays when groups come in the wrong order, loops for ever on a long line, takes any file for
// a drawing, and reads numbers by the global locale.
//
// The screen reads the file record by record (a record runs from one group 0 to the next) and lets dxflib see only
// the records and groups that an import uses, with counts that are true.
class DxfScreen {
public:
    DxfScreen(cppStreamReader& file, DL_CreationInterface& receiver) : m_file(file), m_receiver(receiver) {}

    // False, after an error message, unless the file is a DXF drawing down to its EOF record.
    bool read();

private:
    struct Group {
        int code = 0;
        std::string value;
    };

    // The text of one group, for dxflib's stream.
    class GroupBuffer : public std::streambuf {
    public:
        void load(int code, std::string_view value);

    private:
        std::string m_text;
    };

    bool readGroup();
    bool readRecord();
    int countGroups(int code) const;
    void passRecord();
    void passOver();
    bool passLwPolyline();
    void passHatch();
    void pass(int code, const std::string& value);
    void pass(int code, int value) { pass(code, std::to_string(value)); }

    cppStreamReader& m_file;
    DL_CreationInterface& m_receiver;
    long m_lineNumber = 0;
    std::string m_codeLine;
    Group m_next;
    std::string m_recordName;
    std::vector<Group> m_groups;
    // The first group of the record whose value is not what its code says, and its line.
    std::optional<Group> m_malformed;
    long m_malformedLine = 0;
    db::MessageCaps m_problems;

    GroupBuffer m_buffer;
    std::istream m_stream{&m_buffer};
    DL_Dxf m_dxf;
};
