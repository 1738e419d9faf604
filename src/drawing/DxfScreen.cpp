#include "drawing/DxfScreen.h"

#include "platform/utility/cppNumber.h"
#include "platform/utility/cppScopeExit.h"

#include <dl_creationinterface.h>

#include <clocale>
#include <locale>

namespace {

constexpr int kRecordStart = 0;
constexpr int kClassName = 1;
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

// The records of the format that an import passes over: sections, tables and their entries, entities and objects.
// Others are named at the end of a read, as a damaged name such as "LINEX" would otherwise vanish; a file declares
// those of its own classes in its CLASS records.
// clang-format off
constexpr std::string_view kKnownRecords[] = {
    "3DFACE", "3DSOLID", "ACAD_PROXY_ENTITY", "ACAD_PROXY_OBJECT", "ACAD_TABLE", "ACDBDICTIONARYWDFLT",
    "ACDBPLACEHOLDER", "APPID", "ARC", "ARC_DIMENSION", "ATTDEF", "ATTRIB", "BLOCK", "BLOCK_RECORD", "BODY",
    "CELLSTYLEMAP", "CIRCLE", "CLASS", "DATATABLE", "DGNDEFINITION", "DGNUNDERLAY", "DICTIONARY", "DICTIONARYVAR",
    "DIMASSOC", "DIMENSION", "DIMSTYLE", "DWFDEFINITION", "DWFUNDERLAY", "ELLIPSE", "ENDBLK", "ENDSEC", "ENDTAB", "EOF",
    "EXTRUDEDSURFACE", "FIELD", "FIELDLIST", "GEODATA", "GROUP", "HATCH", "HELIX", "IDBUFFER", "IMAGE", "IMAGEDEF",
    "IMAGEDEF_REACTOR", "INSERT", "LAYER", "LAYER_FILTER", "LAYER_INDEX", "LAYOUT", "LEADER", "LIGHT", "LIGHTLIST",
    "LINE", "LOFTEDSURFACE", "LTYPE", "LWPOLYLINE", "MATERIAL", "MESH", "MLEADERSTYLE", "MLINE", "MLINESTYLE", "MTEXT",
    "MULTILEADER", "NURBSURFACE", "OBJECT_PTR", "OLE2FRAME", "OLEFRAME", "PDFDEFINITION", "PDFUNDERLAY", "PLANESURFACE",
    "PLOTSETTINGS", "POINT", "POLYLINE", "RASTERVARIABLES", "RAY", "REGION", "RENDERENVIRONMENT", "RENDERGLOBAL",
    "REVOLVEDSURFACE", "SCALE", "SECTION", "SECTIONMANAGER", "SECTIONSETTINGS", "SEQEND", "SHAPE", "SOLID",
    "SORTENTSTABLE", "SPATIAL_FILTER", "SPATIAL_INDEX", "SPLINE", "STYLE", "SUN", "SUNSTUDY", "SURFACE", "SWEPTSURFACE",
    "TABLE", "TABLEGEOMETRY", "TABLESTYLE", "TEXT", "TOLERANCE", "TRACE", "UCS", "UNDERLAYDEFINITION", "VBA_PROJECT",
    "VERTEX", "VIEW", "VIEWPORT", "VISUALSTYLE", "VPORT", "WIPEOUT", "WIPEOUTVARIABLES", "XLINE", "XRECORD"};
// clang-format on
static_assert(std::ranges::is_sorted(kKnownRecords));
// Of the unknown kinds, those named at the end.
constexpr size_t kMaxUnknownKinds = 10;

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
    reportUnknown();
    if (m_recordName == "EOF") return true;
    if (!m_stop && m_file.atEnd())
        db::error("%s ends before its EOF record\n", fileName);
    else
        db::error("%s line %ld: %s, the rest of the file is not read\n", fileName, m_lineNumber,
                  m_stop.value_or("a group code is expected").c_str());
    return false;
}

// Fills m_next, passing over comments. False at the end of the file and at a line that is no group code.
bool DxfScreen::readGroup()
{
    do {
        ++m_lineNumber;
        if (!m_file.readLine(m_codeLine)) return false;
        const cppNumberRead<int> code = cppReadNumber<int>(cppTrim(m_codeLine));
        if (!code) {
            const size_t damage = cppFindDamage(m_codeLine);
            m_stop = damage != std::string::npos
                         ? cppDamageText(m_codeLine, damage)
                         : cppNumberFaultText<int>("group code", cppTrim(m_codeLine), code.fault);
            return false;
        }
        if (!m_file.readLine(m_next.value)) return false;
        ++m_lineNumber;
        m_next.code = code.value;
        m_next.line = m_lineNumber;
        if (m_next.code != kComment) return true;
        if (const size_t damage = cppFindDamage(m_next.value); damage != std::string::npos) {
            m_problems.error("%s line %ld: %s\n", m_file.fileName().c_str(), m_lineNumber,
                             cppDamageText(m_next.value, damage).c_str());
        }
    } while (true);
}

// Notes the first fault of the record: damage, or a number that is none. dxflib would end a value at a NUL byte,
// and read a malformed number as 0 or not at all.
void DxfScreen::judge(const Group& group)
{
    if (m_fault) return;
    if (const size_t damage = cppFindDamage(group.value); damage != std::string::npos)
        m_fault = DxfFault{group.line, cppDamageText(group.value, damage)};
    else if (dxfValueKind(group.code) != DxfValueKind::Text && !dxfReadNumber(group.code, group.value))
        m_fault = DxfFault{group.line, dxfNumberProblem(group.code, group.value)};
}

bool DxfScreen::isKnown(std::string_view name) const
{
    return std::ranges::binary_search(kKnownRecords, name) || m_classes.contains(name);
}

void DxfScreen::countUnknown()
{
    ++m_unknownCount;
    const auto kind = std::ranges::find(m_unknownKinds, m_recordName, &UnknownKind::name);
    if (kind != m_unknownKinds.end())
        ++kind->count;
    else if (m_unknownKinds.size() < kMaxUnknownKinds)
        m_unknownKinds.push_back({m_recordName, m_recordLine, 1});
}

// In one line, as a drawing of some other program may hold many records of a kind of its own.
void DxfScreen::reportUnknown() const
{
    if (m_unknownCount == 0) return;
    std::string kinds;
    long listed = 0;
    for (const UnknownKind& kind : m_unknownKinds) {
        if (!kinds.empty()) kinds += ", ";
        kinds += cppFormat(kind.count == 1 ? "'%s' (at line %ld)" : "'%s' (%ld, the first at line %ld)",
                           cppEscapeControls(kind.name).c_str(), kind.count == 1 ? kind.firstLine : kind.count,
                           kind.firstLine);
        listed += kind.count;
    }
    if (listed < m_unknownCount) kinds += cppFormat(" and %ld of other kinds", m_unknownCount - listed);
    if (m_unknownCount == 1)
        db::warn("%s: 1 record of an unknown kind skipped: %s\n", m_file.fileName().c_str(), kinds.c_str());
    else
        db::warn("%s: %ld records of unknown kinds skipped: %s\n", m_file.fileName().c_str(), m_unknownCount,
                 kinds.c_str());
}

// Reads the record that m_next starts. False for the EOF record and for one that doesn't end.
bool DxfScreen::readRecord()
{
    m_recordName = cppTrim(m_next.value);
    m_recordLine = m_next.line;
    m_groups.clear();
    m_fault.reset();
    if (m_recordName == "EOF") return false;
    judge(m_next);

    // An embedded object uses the codes of its owner with other meanings.
    bool embedded = false;
    while (readGroup()) {
        if (m_next.code == kRecordStart) return true;
        // A group code 0 that was damaged into a numeric one joins the next record to this one.
        judge(m_next);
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
        passLwPolyline();
    } else if (std::ranges::count(kPlainRecords, m_recordName) != 0) {
        startRecord();
        for (const Group& group : m_groups) pass(group.code, group.value);
    } else if (m_recordName == "HATCH") {
        passHatch();
    } else if (m_recordName == "SPLINE") {
        // The points of splines and leaders are only counted.
        startRecord();
        pass(kKnotCount, countGroups(kKnot));
        pass(kControlPointCount, countGroups(kX));
    } else if (m_recordName == "LEADER") {
        startRecord();
        pass(kLeaderVertexCount, countGroups(kX));
    } else {
        passOver();
    }
}

// The receiver judges what it makes of a damaged record.
void DxfScreen::startRecord()
{
    pass(kRecordStart, m_recordName);
    m_listener.startRecord(m_recordLine, m_fault);
}

void DxfScreen::passOver()
{
    pass(kRecordStart, kUnusedRecord);
    if (m_fault) {
        m_problems.error("%s", dxfSkipText(m_file.fileName(), *m_fault, cppEscapeControls(m_recordName)).c_str());
    } else if (m_recordName == "CLASS") {
        const auto name = std::ranges::find(m_groups, kClassName, &Group::code);
        if (name != m_groups.end()) m_classes.emplace(cppTrim(name->value));
    } else if (!isKnown(m_recordName)) {
        countUnknown();
    }
}

void DxfScreen::passLwPolyline()
{
    const int vertices = countGroups(kX);
    const auto isFalseCount = [&](const Group& group) {
        return group.code == kVertexCount && dxfReadNumber(group.code, group.value).value != vertices;
    };
    // A malformed count is the receiver's to report.
    if (!m_fault && std::ranges::any_of(m_groups, isFalseCount)) {
        const DxfFault falseCount{m_recordLine, "it doesn't have the vertices it declares"};
        m_problems.error("%s", dxfSkipText(m_file.fileName(), falseCount, m_recordName).c_str());
        return pass(kRecordStart, kUnusedRecord);
    }

    startRecord();
    pass(kVertexCount, vertices);
    bool inVertex = false;
    for (const Group& group : m_groups) {
        inVertex = inVertex || group.code == kX;
        if (group.code != kVertexCount && (inVertex || group.code != kBulge)) pass(group.code, group.value);
    }
}

// The loops and edges of a hatch are only counted, so each edge is passed as a straight one without a place.
void DxfScreen::passHatch()
{
    const auto passEdge = [this] {
        pass(kHatchEdgeType, 1);
        pass(kEndY, 0);
        pass(kHatchEdgeType, 0);
    };
    startRecord();
    // Without a loop of its own, a hatch would come with those of the one before.
    pass(kHatchLoopType, 0);
    pass(kHatchEdgeType, 0);
    bool inEdgeLoop = false;
    for (const Group& group : m_groups) {
        if (group.code == kName || group.code == kFlags) pass(group.code, group.value);
        if (group.code == kHatchEdgeType && inEdgeLoop) passEdge();
        if (group.code != kHatchLoopType) continue;
        pass(kHatchEdgeCount, 0);
        inEdgeLoop = (static_cast<int>(dxfReadNumber(group.code, group.value).value) & kPolylineLoop) == 0;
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
