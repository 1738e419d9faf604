/*
 * Reads an OASIS file with one record loop that serves two kinds of pass: one gathers names, the
 * other delivers to the client. run() reads the START record, then tries the strict name tables by
 * way of the END record, and falls back to a dry run over all records. Each pass starts with fresh
 * modal variables and a full object budget, while the names survive into the delivery. If that
 * meets another number of name records than were gathered, or far more objects than the file has
 * bytes, a second parser searches the whole file, unless the dry run already did.
 */
#include "platform/oasis/oaParser.h"

#include "platform/utility/cppSystem.h"

#include <zlib.h>

#include <algorithm>
#include <cinttypes>
#include <numeric>
#include <utility>

using oa::Record;

namespace {

// Beside the making of this many objects for each of its bytes, a dry run over a file costs next to nothing.
constexpr uint64_t kDenseObjectsPerByte = 16;

// `before` is the result so far, so a file can be signed in stretches. The checksum is a plain sum
// of bytes that wraps at 32 bits.
uint32_t signatureOf(oa::Validation scheme, uint32_t before, std::span<const uint8_t> bytes)
{
    if (scheme == oa::Validation::Crc32) return static_cast<uint32_t>(crc32_z(before, bytes.data(), bytes.size()));
    return std::accumulate(bytes.begin(), bytes.end(), before);
}

} // namespace

// When the client sets no limit, 8 GiB of memory allow 2^33 / 64 = 134217728 objects.
oaParser::oaParser(oaRead& client, oaWindow file)
    : m_client(client), m_in(std::move(file)),
      m_objectLimit(client.objectLimit != 0 ? client.objectLimit : cppGetMemoryLimit() / kObjectBytes)
{}

bool oaParser::run()
{
    startRecord();
    if (!gatherStrictTables() && !gatherAllNames()) return false;

    m_client.oaVersion(m_version.c_str());
    m_client.oaUnits(m_unit);
    for (const LayerName& named : m_names.layers) {
        if (m_client.oaIsDone()) return false;
        m_client.oaLayerName(named.name.c_str(), named.layers.low, named.layers.high, named.datatypes.low,
                             named.datatypes.high);
    }
    beginPass(Pass::Deliver);
    if (!parseRecords()) return false;
    // A different count means that the strict tables did not hold just the name records of the
    // file.
    if (m_nameRecordsSeen != m_names.recordCount) searchWholeFile();
    return !m_client.oaIsDone();
}

void oaParser::startRecord()
{
    if (!m_in.startsWith(oa::kMagic)) throw oaFault{"it does not start as an OASIS file"};
    m_in.seek(oa::kMagic.size());
    if (nextRecord() != Record::Start) m_in.fail("no START record");
    m_in.string(m_version);
    m_unit = m_in.real();
    m_offsetsAtEnd = m_in.code(1U, "table offset") == 1;
    if (!m_offsetsAtEnd) tableOffsets();
    m_firstRecord = m_in.position();
}

void oaParser::tableOffsets()
{
    for (TableOffset& table : m_tableOffsets) {
        table.strict = m_in.unsigned64() == 1;
        table.offset = m_in.unsigned64();
    }
}

void oaParser::endRecord()
{
    if (m_in.inCBlock()) m_in.fail("END record inside a CBLOCK");
    if (m_offsetsAtEnd) tableOffsets();
    m_in.string(m_text);
    const oa::Validation scheme = m_in.code(oa::Validation::Checksum32, "validation");
    if (scheme != oa::Validation::None) checkSignature(scheme);
}

void oaParser::checkSignature(oa::Validation scheme)
{
    // The signature covers the bytes up to itself, the scheme included. It is read even when an
    // earlier pass has checked it, because parseRecords compares the position behind it with the
    // file size.
    const uint64_t covered = m_in.position();
    const uint64_t signature = m_in.littleEndian(4);
    if (m_signedSize == covered) return;
    // Writers disagree on whether the magic bytes count, so the signature is made both ways in one reading.
    const auto* magic = reinterpret_cast<const uint8_t*>(oa::kMagic.data());
    uint32_t withMagic = signatureOf(scheme, 0, {magic, oa::kMagic.size()});
    uint32_t withoutMagic = 0;
    m_in.visit(oa::kMagic.size(), covered, [&](std::span<const uint8_t> bytes) {
        withoutMagic = signatureOf(scheme, withoutMagic, bytes);
        if (scheme == oa::Validation::Crc32) withMagic = signatureOf(scheme, withMagic, bytes);
    });
    // A sum can take in the magic bytes afterwards, while a CRC depends on the order and had to
    // start with them.
    if (scheme == oa::Validation::Checksum32) withMagic += withoutMagic;
    if (signature != withMagic && signature != withoutMagic)
        m_in.fail("the validation signature does not match the contents");
    m_signedSize = covered;
}

// False when the file must be searched for its names. A fault is left for that search to meet and report.
bool oaParser::gatherStrictTables()
{
    try {
        beginPass(Pass::GatherNames);
        m_in.seek(m_in.size() - oa::kEndRecordSize);
        if (m_in.byte() != static_cast<uint8_t>(Record::End)) return false;
        // This must come before the test for strictness, since the table offsets may stand in the
        // END record.
        endRecord();
        const auto isStrict = [](const TableOffset& table) { return table.strict; };
        if (!std::all_of(m_tableOffsets.begin(), m_tableOffsets.begin() + oa::kXNames, isStrict)) return false;
        for (int table = 0; table < oa::kXNames; ++table) gatherStrictTable(static_cast<oa::Table>(table));
        return true;
    } catch (const oaFault&) {
        return false;
    }
}

void oaParser::gatherStrictTable(oa::Table table)
{
    // An offset of 0 means that the file has no such table.
    if (m_tableOffsets[table].offset == 0) return;
    m_in.seek(m_tableOffsets[table].offset);
    Record record = nextRecord();
    if (tableOf(record) != table) m_in.fail("no name table");
    for (; tableOf(record) == table || isProperty(record); record = nextRecord()) parseRecord(record);
}

bool oaParser::gatherAllNames()
{
    // Drops what a failed try at the strict tables left behind.
    m_names = {};
    m_names.complete = true;
    beginPass(Pass::GatherNames);
    return parseRecords();
}

// The dry run that a strict file was spared. Names outside its tables do no harm, unless those that are numbered by
// their order were taken for one another.
void oaParser::searchWholeFile()
{
    if (m_names.complete) return;
    // charge() may call this in the middle of a delivery, so a parser with its own window and
    // modal variables does the search, and this one keeps its place.
    oaParser search(m_client, m_in.window().another());
    search.startRecord();
    if (!search.gatherAllNames()) return;
    for (size_t table = 0; table < m_names.tables.size(); ++table) {
        for (const auto& [number, text] : m_names.tables[table].names) {
            if (search.m_names.tables[table].names[number] != text) throw oaFault{"its strict tables give wrong names"};
        }
    }
    if (search.m_names.layers.size() != m_names.layers.size())
        m_client.oaWarn("Layer names outside the strict table of the OASIS file are ignored\n");
    // This also marks the names as complete, so a later call returns at once.
    m_names = std::move(search.m_names);
}

void oaParser::beginPass(Pass pass)
{
    m_pass = pass;
    m_in.seek(m_firstRecord);
    m_modal = {};
    m_recordAhead.reset();
    m_ownerDelivered = true;
    m_nameRecordsSeen = 0;
    m_objectsLeft = m_objectLimit;
}

bool oaParser::parseRecords()
{
    while (!m_client.oaIsDone()) {
        const Record record = nextRecord();
        if (record == Record::End) {
            endRecord();
            reportProgress();
            if (m_pass == Pass::Deliver && m_in.position() != m_in.size())
                m_client.oaWarn("Bytes after the END record of the OASIS file are ignored\n");
            return true;
        }
        parseRecord(record);
        tick();
    }
    return false;
}

// Deals with the records that may stand anywhere, even between an element and its properties.
Record oaParser::nextRecord()
{
    if (m_recordAhead) return *std::exchange(m_recordAhead, std::nullopt);
    for (;;) {
        const uint64_t start = m_in.position();
        const Record record = m_in.code(Record::CBlock, "record");
        // Tested after the read, since it is reading that leaves a CBLOCK. Records inside one keep
        // the offset of the CBLOCK record itself.
        if (!m_in.inCBlock()) m_client.m_recordOffset = start;
        switch (record) {
        case Record::Pad: break;
        case Record::CBlock: m_in.enterCBlock(); break;
        case Record::XYAbsolute:
        case Record::XYRelative: m_modal.xyRelative = record == Record::XYRelative; break;
        default: return record;
        }
    }
}

void oaParser::parseRecord(Record record)
{
    m_record = record;
    if (isProperty(record)) {
        propertyRecord(record);
        return deliverProperty();
    }
    m_ownerDelivered = true;
    switch (record) {
    // fail() does not return, so nothing falls through to the next case.
    case Record::Start: m_in.fail("second START record");
    case Record::CellByNumber:
    case Record::CellByName: return cellRecord(record == Record::CellByNumber);
    case Record::Placement:
    case Record::PlacementMagnified: return placementRecord(record == Record::PlacementMagnified);
    case Record::Text: return textRecord();
    case Record::Rectangle: return rectangleRecord();
    case Record::Polygon: return polygonRecord();
    case Record::Path: return pathRecord();
    case Record::Trapezoid:
    case Record::TrapezoidA:
    case Record::TrapezoidB: return trapezoidRecord(record);
    case Record::CTrapezoid: return ctrapezoidRecord();
    case Record::Circle: return circleRecord();
    case Record::XElement: return xElementRecord();
    case Record::XGeometry: return xGeometryRecord();
    // Name records are what is left here: parseRecords takes END, and nextRecord the records that
    // may stand anywhere.
    default: return nameRecord(record);
    }
}

void oaParser::charge(uint64_t count, uint64_t weight)
{
    uint64_t objects = 0;
    // 1000 copies of weight 4 take 4000 objects from the budget; a product that overflows counts
    // as too many.
    if (__builtin_mul_overflow(count, weight, &objects) || objects > m_objectsLeft)
        m_in.fail("more than the %" PRIu64 " objects that memory can hold", m_objectLimit);
    m_objectsLeft -= objects;
    // A file that is too large in sum is refused now, not when it has filled the memory.
    if (objects > 1 && m_pass == Pass::Deliver && m_objectLimit - m_objectsLeft > kDenseObjectsPerByte * m_in.size())
        searchWholeFile();
}

void oaParser::reportProgress()
{
    m_ticks = 0;
    const uint64_t position = m_pass == Pass::Deliver ? m_in.position() : 0;
    // A step beyond 32 bits is reported in parts: 5000000000 bytes give 4294967295 now and
    // 705032705 the next time. While names are gathered the step is 0.
    const auto bytes = static_cast<unsigned>(std::min<uint64_t>(position - m_reportedPosition, UINT32_MAX));
    m_reportedPosition += bytes;
    m_client.oaProgress(bytes);
}
