#pragma once

#include "drawing/DxfGroupCodes.h"
#include "platform/host/messages.h"
#include "platform/utility/cppStreamReader.h"
#include "platform/utility/cppStringMap.h"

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
    // Told of each record that dxflib is shown, after its group 0 and before its other groups: the line of its group 0,
    // and the first fault of the record, a malformed number or damage, if any. The listener skips such a record and
    // says so; the screen says it of the records that it passes over itself.
    class RecordListener {
    public:
        virtual void startRecord(long line, const std::optional<DxfFault>& fault) = 0;

    protected:
        ~RecordListener() = default;
    };

    DxfScreen(cppStreamReader& file, DL_CreationInterface& receiver, RecordListener& listener)
        : m_file(file), m_receiver(receiver), m_listener(listener)
    {}

    // False, after an error message, unless the file is a DXF drawing down to its EOF record.
    bool read();

private:
    struct Group {
        int code = 0;
        std::string value;
        long line = 0;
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
    void judge(const Group& group);
    bool isKnown(std::string_view name) const;
    void countUnknown();
    void reportUnknown() const;
    int countGroups(int code) const;
    void passRecord();
    void startRecord();
    void passOver();
    void passLwPolyline();
    void passHatch();
    void pass(int code, const std::string& value);
    void pass(int code, int value) { pass(code, std::to_string(value)); }

    struct UnknownKind {
        std::string name;
        long firstLine;
        long count;
    };

    cppStreamReader& m_file;
    DL_CreationInterface& m_receiver;
    RecordListener& m_listener;
    long m_lineNumber = 0;
    std::string m_codeLine;
    Group m_next;
    // Why the file is not read to its end, when it isn't.
    std::optional<std::string> m_stop;
    std::string m_recordName;
    long m_recordLine = 0;
    std::vector<Group> m_groups;
    // The first group of the record whose value is not what its code says, or that is damaged.
    std::optional<DxfFault> m_fault;
    // The record names that the file's CLASS records declare.
    cppStringSet m_classes;
    std::vector<UnknownKind> m_unknownKinds;
    long m_unknownCount = 0;
    db::MessageCaps m_problems;

    GroupBuffer m_buffer;
    std::istream m_stream{&m_buffer};
    DL_Dxf m_dxf;
};
