#include "drawing/DxfScreen.h"

#include "drawing/DxfGroupCodes.h"
#include "platform/utility/cppNumber.h"
#include "platform/utility/cppScopeExit.h"

#include <dl_creationinterface.h>

#include <clocale>
#include <cstring>
#include <locale>

namespace {

constexpr int kRecordStart = 0;
constexpr int kName = 2;
constexpr int kX = 10;
constexpr int kEndY = 21;
constexpr int kKnot = 40;
constexpr int kBulge = 42;
constexpr int kFlags = 70;
constexpr int kHatchEdgeType = 72;
constexpr int kKnotCount = 72;
constexpr int kControlPointCount = 73;
constexpr int kLeaderVertexCount = 76;
constexpr int kVertexCount = 90;
constexpr int kHatchLoopType = 92;
constexpr int kHatchEdgeCount = 93;
constexpr int kEmbeddedObject = 101;
constexpr int kComment = 999;

constexpr int kPolylineLoop = 2;
constexpr size_t kMaxValueLength = DL_DXF_MAXLINE - 2;
// A name that dxflib doesn't know: it ends the record before it, and starts nothing.
constexpr const char* kUnusedRecord = "UNUSED";

// dxflib keeps the last value of each group of these, and sizes nothing by them.
constexpr std::string_view kPlainRecords[] = {"VERTEX", "LINE",   "INSERT",  "TEXT",     "POLYLINE", "SEQEND",
                                              "ARC",    "CIRCLE", "ELLIPSE", "SOLID",    "MTEXT",    "BLOCK",
                                              "ENDBLK", "LAYER",  "TRACE",   "DIMENSION"};

// Left out are the handle (5), the line type (6, 48), z values (30 to 39), and from 100 on subclass markers, extrusions
// and application data. At a variable's name (9), dxflib would start a record that nobody has screened.
bool isUsed(int code)
{
    return code > 0 && code < 100 && code != 5 && code != 6 && code != 9 && code != 48 && (code < 30 || code > 39);
}

} // namespace

bool DxfScreen::read()
{
    // Setting the C++ locale sets the C locale too, and the two may differ.
    const std::string cLocale = std::setlocale(LC_ALL, nullptr);
    const std::locale cppLocale = std::locale::global(std::locale::classic());
    const cppScopeExit restoreLocales([&] {
        std::locale::global(cppLocale);
        std::setlocale(LC_ALL, cLocale.c_str());
    });

    const char* fileName = m_file.fileName().c_str();
    m_file.skipByteOrderMark();
    if (!readGroup() || m_next.code != kRecordStart || cppTrim(m_next.value) != "SECTION") {
        db::error("%s is not an ASCII DXF file\n", fileName);
        return false;
    }

    // Only in() and a version comment set dxflib's state up.
    std::istringstream start("999\ndxflib " DL_VERSION "\n0\nSECTION");
    m_dxf.in(start, &m_receiver);
    while (readRecord()) passRecord();

    // dxflib hands a record over when the next one starts. A polyline that is cut off must not seem to end.
    pass(kRecordStart, m_recordName == "VERTEX" ? m_recordName : kUnusedRecord);
    if (m_recordName == "EOF") return true;
    if (m_file.atEnd())
        db::error("%s ends before its EOF record\n", fileName);
    else
        db::error("%s line %ld: a group code is expected, the rest of the file is not read\n", fileName, m_lineNumber);
    return false;
}

// Fills m_next, passing over comments. False at the end of the file and at a line that is no group code.
bool DxfScreen::readGroup()
{
    do {
        ++m_lineNumber;
        if (!m_file.readLine(m_codeLine)) return false;
        const std::optional<int> code = cppParseInt(cppTrim(m_codeLine));
        if (!code || !m_file.readLine(m_next.value)) return false;
        ++m_lineNumber;
        m_next.code = *code;
        // dxflib ends a value at a NUL byte.
        m_next.value.resize(strlen(m_next.value.c_str()));
    } while (m_next.code == kComment);
    return true;
}

// Reads the record that m_next starts. False for the EOF record and for one that doesn't end.
bool DxfScreen::readRecord()
{
    m_recordName = cppTrim(m_next.value);
    m_groups.clear();
    m_malformed.reset();
    if (m_recordName == "EOF") return false;

    // An embedded object uses the codes of its owner with other meanings.
    bool embedded = false;
    while (readGroup()) {
        if (m_next.code == kRecordStart) return true;
        // A group code 0 that was damaged into a numeric one joins the next record to this one.
        if (!m_malformed && !dxfIsWellFormed(m_next.code, m_next.value)) {
            m_malformed = m_next;
            m_malformedLine = m_lineNumber;
        }
        embedded = embedded || m_next.code == kEmbeddedObject;
        if (!embedded && isUsed(m_next.code)) m_groups.push_back(m_next);
    }
    return false;
}

int DxfScreen::countGroups(int code) const
{
    return cppClampToInt(std::ranges::count(m_groups, code, &Group::code));
}

void DxfScreen::passRecord()
{
    if (m_recordName == "LWPOLYLINE") {
        if (!passLwPolyline()) return;
    } else if (std::ranges::count(kPlainRecords, m_recordName) != 0) {
        pass(kRecordStart, m_recordName);
        for (const Group& group : m_groups) pass(group.code, group.value);
    } else if (m_recordName == "HATCH") {
        passHatch();
    } else if (m_recordName == "SPLINE") {
        // The points of splines and leaders are only counted.
        pass(kRecordStart, m_recordName);
        pass(kKnotCount, countGroups(kKnot));
        pass(kControlPointCount, countGroups(kX));
    } else if (m_recordName == "LEADER") {
        pass(kRecordStart, m_recordName);
        pass(kLeaderVertexCount, countGroups(kX));
    } else {
        return passOver();
    }
    // The receiver judges what it makes of a damaged record, and may not have been shown the group at fault.
    if (m_malformed) m_receiver.processCodeValuePair(m_malformed->code, m_malformed->value);
}

void DxfScreen::passOver()
{
    pass(kRecordStart, kUnusedRecord);
    if (m_malformed) {
        m_problems.error("%s line %ld: a number is malformed (group %d of a %s record)\n", m_file.fileName().c_str(),
                         m_malformedLine, m_malformed->code, m_recordName.c_str());
    }
}

// False when the polyline is passed over.
bool DxfScreen::passLwPolyline()
{
    const int vertices = countGroups(kX);
    const auto isFalseCount = [&](const Group& group) {
        return group.code == kVertexCount && cppAtoi(group.value) != vertices;
    };
    // A malformed count is the receiver's to report.
    if (!m_malformed && std::ranges::any_of(m_groups, isFalseCount)) {
        m_problems.error("%s line %ld: the LWPOLYLINE before it doesn't have the vertices it declares, skipped\n",
                         m_file.fileName().c_str(), m_lineNumber - 1);
        pass(kRecordStart, kUnusedRecord);
        return false;
    }

    pass(kRecordStart, m_recordName);
    pass(kVertexCount, vertices);
    bool inVertex = false;
    for (const Group& group : m_groups) {
        inVertex = inVertex || group.code == kX;
        if (group.code != kVertexCount && (inVertex || group.code != kBulge)) pass(group.code, group.value);
    }
    return true;
}

// The loops and edges of a hatch are only counted, so each edge is passed as a straight one without a place.
void DxfScreen::passHatch()
{
    const auto passEdge = [this] {
        pass(kHatchEdgeType, 1);
        pass(kEndY, 0);
        pass(kHatchEdgeType, 0);
    };
    pass(kRecordStart, m_recordName);
    // Without a loop of its own, a hatch would come with those of the one before.
    pass(kHatchLoopType, 0);
    pass(kHatchEdgeType, 0);
    bool inEdgeLoop = false;
    for (const Group& group : m_groups) {
        if (group.code == kName || group.code == kFlags) pass(group.code, group.value);
        if (group.code == kHatchEdgeType && inEdgeLoop) passEdge();
        if (group.code != kHatchLoopType) continue;
        pass(kHatchEdgeCount, 0);
        inEdgeLoop = (cppAtoi(group.value) & kPolylineLoop) == 0;
        if (!inEdgeLoop) passEdge();
    }
}

void DxfScreen::pass(int code, const std::string& value)
{
    if (value.size() > kMaxValueLength) {
        m_problems.warn("%s line %ld: a value in the %s before it is cut to %zu characters\n",
                        m_file.fileName().c_str(), m_lineNumber - 1, m_recordName.c_str(), kMaxValueLength);
    }
    // dxflib shows the raw groups only when it reads from a file.
    m_receiver.processCodeValuePair(code, value);
    // Of a blank number, dxflib makes whatever its stack holds.
    const std::string_view text = std::string_view(value).substr(0, kMaxValueLength);
    m_buffer.load(code, code >= kX && cppTrim(text).empty() ? "0" : text);
    m_dxf.readDxfGroups(m_stream, &m_receiver);
}

void DxfScreen::GroupBuffer::load(int code, std::string_view value)
{
    m_text.clear();
    m_text.append(std::to_string(code)).append(1, '\n').append(value).append(1, '\n');
    setg(m_text.data(), m_text.data(), m_text.data() + m_text.size());
}
