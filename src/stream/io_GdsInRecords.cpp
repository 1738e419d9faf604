// The records of a GDSII file, decoded into the reader's fields and traced in the dump file.

#include "platform/host/fileUnits.h"
#include "platform/utility/cppNumber.h"
#include "stream/io_GdsIn.h"

#include <cmath>
#include <iterator>

namespace {

// Counted in bytes. gdsReadString cuts longer text to this length without a message.
constexpr size_t kMaxStringLength = 1023;
// The limit is on m_points as a whole, so the points of several XY records in a row add up to it.
constexpr size_t kMaxElementPoints = 32768;
// How far a computed value may lie from the whole number, or the quarter turn, that it stands for.
constexpr double kTolerance = 1e-6;

// Walks the points of an XY record, so that the point buffer makes room for them all at once. Each pass reads the
// same points, which is what a forward iterator promises.
class StoredPoints {
public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = cdb::Point;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = cdb::Point;

    // std::forward_iterator asks for a default constructor, so the static_assert below fails
    // without this one.
    StoredPoints() = default;
    explicit StoredPoints(const char* field) : m_field(field) {}

    // The record holds raw bytes and no Point to refer to, so each call decodes x, then y four
    // bytes on, and returns them by value.
    cdb::Point operator*() const { return {gds::decodeWord<int32_t>(m_field), gds::decodeWord<int32_t>(m_field + 4)}; }
    StoredPoints& operator++()
    {
        // Nothing here knows where the record ends. The end iterator must lie a whole number of
        // points past the start, or the walk steps over it and never compares equal.
        m_field += gds::kPointSize;
        return *this;
    }
    StoredPoints operator++(int)
    {
        const StoredPoints before = *this;
        ++*this;
        return before;
    }
    bool operator==(const StoredPoints&) const = default;

private:
    const char* m_field = nullptr;
};
static_assert(std::forward_iterator<StoredPoints>);

// Of the year, only the last two digits are kept: some writers count from 1900, and so give 123 for 2023.
cdb::DateTime takeDate(GdsRecord& record)
{
    const gds::Date date = record.takeDate();
    // The cast keeps the low eight bits, so a damaged month of 300 comes out as 44 and is not
    // reported.
    const auto byte = [](uint16_t value) { return static_cast<uint8_t>(value); };
    return {byte(date.year % 100), byte(date.month),  byte(date.day),
            byte(date.hour),       byte(date.minute), byte(date.second)};
}

void dumpDate(cppStreamWriter& dump, const char* title, cdb::DateTime date)
{
    dump.print("%s: %d/%d/%d %d:%d:%d \n", title, date.day, date.month, date.year, date.hour, date.minute, date.second);
}

} // namespace

void io_GdsIn::showProgress()
{
    m_byteCount = 0;
    m_progress->update(m_reader->position());
}

// Call this before the decoder takes anything, as it compares the length still left in the record.
// It only reports, and only in check mode: decoding goes on whatever the length.
void io_GdsIn::checkLength(int expected, const char* decoder) const
{
    if (m_options.checkMode && m_record.remaining() != expected)
        m_messages.error("Record length %d != %d in %s\n", m_record.remaining(), expected, decoder);
}

void io_GdsIn::gdsIgnoreRecord()
{
    if (!m_dump) return;
    m_dump->print("Unknown record type: %d, length: %d for cell: %s\nData (hex): \n", static_cast<int>(m_record.type()),
                  m_record.remaining(), m_cellName.c_str());
    // Counts the bytes so that each sixteenth one ends its row of the hex listing.
    int count = 0;
    for (const char byte : m_record.data())
        m_dump->print("%2x  %s", static_cast<uint8_t>(byte), ++count % 16 == 0 ? "\n" : "");
    *m_dump << "End of Data.\n";
}

// Reading on past a lost end or start would join two polygons or two cells, or drop a cell's contents. Any other
// record out of place tells of one lost, and so of data changed; a number that no revision uses is passed over.
void io_GdsIn::ignoreUnlessMisplaced(const char* missing, gds::Place tolerated)
{
    const gds::Place place = gds::placeOf(m_record.type());
    // Tested before the tolerated place, so no caller can have a frame record passed over.
    if (place == gds::Place::Frame)
        gdsFatal(
            cppFormat("Missing %s record in or after cell %s (corrupt file)", missing, m_cellName.c_str()).c_str());
    // The record is reported first and still goes to the dump afterwards, so the listing shows the
    // bytes that the error speaks of.
    if (place != tolerated && place != gds::Place::Unused) reportDamage();
    gdsIgnoreRecord();
}

// One error for a run of records out of place, which is what an element that lost its start leaves.
void io_GdsIn::reportDamage()
{
    if (!m_isAstray) {
        const std::string name = gds::recordName(m_record.type());
        // The cell is named only while one is being read or skipped.
        if (m_cellView || m_skipStruct)
            m_damageErrors.error("%s record out of place at byte %lld in cell %s\n", name.c_str(),
                                 static_cast<long long>(recordOffset()), m_cellName.c_str());
        else
            m_damageErrors.error("%s record out of place at byte %lld\n", name.c_str(),
                                 static_cast<long long>(recordOffset()));
    }
    // ENDEL closes the run. A stray LAYER, XY and ENDEL give one error, at the LAYER, and the next
    // stray record after them is reported again.
    m_isAstray = m_record.type() != gds::Record::EndEl;
}

// Sums up in one warning what gdsReadPropValue gathered: the count of values that found no use,
// and the attribute numbers they came under.
void io_GdsIn::reportDroppedProperties() const
{
    std::vector<std::string> numbers;
    for (const uint16_t attribute : m_droppedAttributes) numbers.push_back(std::to_string(attribute));
    warnDroppedProperties(m_droppedProperties, numbers, "attribute number");
}

// Replaces what text held. The cuts come first, at a NUL and then at the length limit, and the
// case is converted last, on the bytes that remain.
void io_GdsIn::gdsReadString(std::string& text)
{
    std::string_view stored = m_record.takeText();
    // Other readers end a string at its first NUL, and so does this one, but not in silence: what follows is lost.
    if (const size_t nul = stored.find('\0'); nul != std::string_view::npos) [[unlikely]] {
        stored = stored.substr(0, nul);
        m_messages.warn("%s record at byte %lld holds a NUL byte, and keeps only the %zu bytes before it: \"%s\"\n",
                        gds::recordName(m_record.type()).c_str(), static_cast<long long>(recordOffset()), stored.size(),
                        std::string(stored.substr(0, kMaxStringLength)).c_str());
    }
    text.assign(stored.substr(0, kMaxStringLength));
    convertCase(text, m_options.caseMode);
}

// ---- The library and its structures.

io_GdsIn::Dates io_GdsIn::readDates(const char* title)
{
    // Braces evaluate their items from left to right, so the first date in the record is the
    // creation and the second the modification. Arguments in the parentheses of a function call
    // would have no such fixed order.
    const Dates dates{takeDate(m_record), takeDate(m_record)};
    if (m_dump) {
        *m_dump << title << '\n';
        dumpDate(*m_dump, "Created", dates.created);
        dumpDate(*m_dump, "Modified", dates.modified);
    }
    return dates;
}

void io_GdsIn::gdsReadHeader()
{
    checkLength(2);
    // The version serves the dump alone. No decoding here depends on it.
    if (m_dump) *m_dump << "GDS file version : " << m_record.takeUInt16() << '\n';
}

void io_GdsIn::gdsBeginLib()
{
    // Two dates of six two-byte words each make the 24 bytes.
    checkLength(24);
    const Dates dates = readDates("Begin Library Definition");
    m_lib->createDate = dates.created;
    m_lib->modDate = dates.modified;
}

void io_GdsIn::gdsLibName()
{
    gdsReadString(m_strBuf);
    if (m_dump) *m_dump << "Library name : " << m_strBuf << '\n';
    // A library that already has a name keeps it, unless the options ask for the name in the file.
    if (m_lib->libName().empty() || m_options.renameLib) m_lib->libName(m_strBuf);
}

// The record gives the size of a database unit twice, in user units and in metres. With 0.001 and
// 1e-9, dbu becomes 1000 and the user unit is a micron. Later coordinates depend on the
// m_unitScale settled here.
void io_GdsIn::gdsUnits()
{
    constexpr double kMicron = 1e-6;
    checkLength(16);
    const double userUnits = m_record.takeReal();
    const double metres = m_record.takeReal();

    // A zero or negative value gives 0, which falls outside the range below and so leads to the
    // second way of finding dbu.
    int dbu = userUnits > 0 ? dbRound(static_cast<double>(1.0L / userUnits)) : 0;
    if (dbu < 100 || dbu > 10000) {
        db::warnNoPrompt("Bad user units - setting to 1000\n");
        // The user unit is given up, and dbu becomes the number of database units in a micron:
        // 1e-9 metres gives 1000, 5e-9 gives 200. A result that does not fit turns into 0 and is
        // fatal below.
        dbu = metres > 0 ? dbRoundIfFits(kMicron / metres).value_or(0) : 0;
    }
    // From here on both values are positive, which the division by dbu needs.
    if (dbu <= 0 || metres <= 0) gdsFatal("Invalid GDS units (corrupt UNITS record)");

    if (m_dump) m_dump->print("dbuPerUU : %d\tdb units : %g\n", dbu, metres);
    // metres * dbu is the user unit in metres, and may differ from a micron by less than a
    // ten-thousandth of one.
    if (std::abs(metres * dbu - kMicron) < 1e-10)
        db::infoNoPrompt("GDS User units are microns\n");
    else
        db::warnNoPrompt("GDS User units are %g metres, but other formats will take them for microns\n", metres * dbu);
    db::infoNoPrompt("GDS Database unit is %g metres\n", metres);
    db::infoNoPrompt("GDS Database units per user unit are %d\n", dbu);

    // The library takes over the file's units only if the options ask for it and adoptFileUnits
    // agrees. Otherwise the coordinates are scaled to the library: 1000 units in the file and 2000
    // in the library give a factor of 2, while 2000 and 1000 give 0.5, where odd coordinates must
    // be rounded.
    if (!m_options.useGdsUnits || !db::adoptFileUnits(*m_lib, dbu, metres)) {
        if (dbu > m_lib->dbuPerUU)
            db::errorNoPrompt("GDS units %d greater than library units %d, rounding errors may occur!\n", dbu,
                              m_lib->dbuPerUU);
        m_unitScale = static_cast<double>(m_lib->dbuPerUU) / dbu;
        db::warnNoPrompt("Library dbuPerUU is %d, scale factor set to %f\n", m_lib->dbuPerUU, m_unitScale);
    }
    // One file unit becomes m_unitScale library units, so at a factor of 2 a file unit of 1e-9
    // metres makes a library unit of 5e-10.
    m_lib->metresPerDbu = metres / m_unitScale;
}

void io_GdsIn::gdsEndLib()
{
    if (m_dump) *m_dump << "End Library Definition\n";
    m_stop = true;
    // showProgress uses m_progress without a test, so it must not be called after this.
    m_progress.reset();
    // Only the checksum at the very end of gzip data tells that what came before is sound.
    while (m_compressed && !m_reader->atEnd()) m_reader->skipBuffered(m_reader->buffered().size());
}

void io_GdsIn::gdsBeginStr()
{
    checkLength(24);
    // BGNSTR comes before the record with the cell's name, so the dates wait in m_structDates
    // until there is a cell to take them.
    m_structDates = readDates("Begin Cell Definition");
    // A run of misplaced records does not carry over into a new cell, whose first one is reported
    // again.
    m_isAstray = false;
}

// ---- Elements.

// An element holds one of each of these; a second one starts the records of another element whose ENDEL and start
// were lost. The element is built from what came before, and the rest up to ENDEL is out of place.
constexpr uint64_t kRecordsOfOne = [] {
    // Bit n stands for record type n, as in readElementRecords, so LAYER, which is type 13, sets
    // bit 13. Only types below 64 can be listed.
    uint64_t records = 0;
    for (const gds::Record type : {gds::Record::Layer, gds::Record::DataType, gds::Record::TextType,
                                   gds::Record::BoxType, gds::Record::Sname, gds::Record::String, gds::Record::ColRow})
        records |= uint64_t{1} << static_cast<int>(type);
    return records;
}();

// Hands the current record to its reader, which leaves the result in m_element or m_points. The
// default catches a type that the caller's mask lets through but that has no reader.
void io_GdsIn::decodeElementRecord()
{
    switch (m_record.type()) {
    case gds::Record::Layer: return gdsReadLayer();
    case gds::Record::DataType: return gdsReadDataType();
    case gds::Record::Width: return gdsReadPathWidth();
    case gds::Record::XY: return gdsReadXY();
    case gds::Record::Sname: return gdsReadSname();
    case gds::Record::ColRow: return gdsReadColRow();
    case gds::Record::TextType: return gdsReadTextType();
    case gds::Record::Presentation: return gdsReadPresentation();
    case gds::Record::String: return gdsReadTextString();
    case gds::Record::Strans: return gdsReadStrans();
    case gds::Record::Mag: return gdsReadMag();
    case gds::Record::Angle: return gdsReadAngle();
    case gds::Record::PathType: return gdsReadPathType();
    case gds::Record::PropAttr: return gdsReadPropAttr();
    case gds::Record::PropValue: return gdsReadPropValue();
    case gds::Record::BoxType: return gdsReadBoxType();
    case gds::Record::BgnExtn: return gdsReadBegExt();
    case gds::Record::EndExtn: return gdsReadEndExt();
    default: return gdsIgnoreRecord();
    }
}

// decodedRecords has a bit for each record type that the element at hand uses; other records go to
// ignoreUnlessMisplaced. The closing ENDEL is consumed here. If it is lost, the next frame record
// ends the reading as fatal.
void io_GdsIn::readElementRecords(uint64_t decodedRecords)
{
    uint64_t seen = 0;
    while (gdsReadRecord() != gds::Record::EndEl) {
        const auto number = static_cast<unsigned>(m_record.type());
        // Shifting by 64 or more is undefined, so higher types get no bit and are never decoded.
        const uint64_t bit = number < 64 ? uint64_t{1} << number : 0;
        // Must come before the bit is added to seen, or every first record would count as a
        // repeat. For LAYER, XY, LAYER the second LAYER clears the mask, so neither it nor
        // anything up to ENDEL changes the element.
        if ((bit & seen & kRecordsOfOne) != 0) decodedRecords = 0;
        seen |= bit;
        if ((bit & decodedRecords) != 0)
            decodeElementRecord();
        else
            ignoreUnlessMisplaced("ENDEL", gds::Place::Unused);
    }
}

void io_GdsIn::readStreamNumber(std::optional<uint16_t>& number, const char* label)
{
    // A record too short for a number leaves the field as it was, so a missing number stays
    // distinct from 0.
    if (m_record.remaining() >= 2) number = m_record.takeUInt16();
    if (m_dump) [[unlikely]]
        dumpStreamNumber(number, label);
}

// Printed as signed: 65535 shows as -1, and so does a number that is not set.
void io_GdsIn::dumpStreamNumber(std::optional<uint16_t> number, const char* label)
{
    *m_dump << "\t\t" << label << " : " << static_cast<int16_t>(number.value_or(UINT16_MAX)) << '\n';
}

void io_GdsIn::gdsReadLayer()
{
    if (m_options.checkMode && m_record.remaining() != 2) m_messages.warn("record length != 2 in gdsReadLayer\n");
    readStreamNumber(m_element.layer, "Layer");
}

void io_GdsIn::gdsReadDataType()
{
    if (m_options.checkMode && m_record.remaining() != 2) m_messages.warn("record length != 2 in gdsReadDataType\n");
    readStreamNumber(m_element.datatype, "DataType");
}

void io_GdsIn::gdsReadTextType()
{
    checkLength(2);
    readStreamNumber(m_element.textType, "Text Type");
}

void io_GdsIn::gdsReadBoxType()
{
    checkLength(2);
    readStreamNumber(m_element.boxType, "Box Type");
}

// The result is a whole number but may exceed the int range, so it stays a double until the caller
// clamps it. Halves round away from zero: 3 at a scale of 0.5 gives 2.
double io_GdsIn::applyUnitScale(int value) const
{
    return m_unitScale == 1.0 ? value : std::round(value * m_unitScale);
}

// Applies the scale factor from the options, and tells in exact whether the result lost anything
// by rounding or by clamping to int.
io_GdsIn::Scaled io_GdsIn::applyScaleFactor(double value) const
{
    if (m_options.scaleFactor == 1.0) return {cppClampToInt(value), cppFitsInt(value)};

    const double product = value * m_options.scaleFactor;
    // Floating-point error may leave a whole product at 2.9999999, which truncation would turn
    // into 2. Within the tolerance it is rounded to 3 instead.
    const bool isWhole = std::abs(product - std::round(product)) <= kTolerance;
    const double scaled = isWhole ? std::round(product) : std::trunc(product);
    // Dividing back shows the loss: 25 at a factor of 0.1 gives 2.5, cut to 2, which leads back to
    // 20 and not 25, so the result is not exact.
    const bool isReversible = isWhole || std::trunc(scaled / m_options.scaleFactor) == value;
    return {cppClampToInt(scaled), isReversible && cppFitsInt(scaled)};
}

int io_GdsIn::scaleLength(int length, const char* what) const
{
    const Scaled scaled = applyScaleFactor(applyUnitScale(length));
    // A length that had to be rounded is still used, whereas scalePoint treats the same loss in a
    // coordinate as fatal.
    if (!scaled.exact) m_messages.warn("Rounding occuring while scaling path %s\n", what);
    return scaled.value;
}

void io_GdsIn::gdsReadPathWidth()
{
    checkLength(4);
    const int stored = m_record.takeInt32();
    m_element.width = scaleLength(stored, "width");
    if (m_element.width < 0) {
        m_messages.warn("Negative path width %d for %s on layer %d\n", cppClampToInt(applyUnitScale(stored)),
                        m_element.kind == ElementKind::Path ? "PATH" : "TEXT", m_element.layer.value_or(UINT16_MAX));
        // Negated in 64 bits, as the lowest int has no positive counterpart: -2147483648 becomes
        // 2147483648, which is then clamped to 2147483647.
        m_element.width = cppClampToInt(-int64_t{m_element.width});
    }
    if (m_dump) *m_dump << "\t\tPath Width : " << m_element.width << '\n';
}

void io_GdsIn::gdsReadBegExt()
{
    checkLength(4);
    // Unlike a width, an extension keeps its negative sign.
    m_element.beginExt = scaleLength(m_record.takeInt32(), "begExt");
    if (m_dump) *m_dump << "\t\tBegin Extension : " << m_element.beginExt << '\n';
}

void io_GdsIn::gdsReadEndExt()
{
    checkLength(4);
    m_element.endExt = scaleLength(m_record.takeInt32(), "endExt");
    if (m_dump) *m_dump << "\t\tEnd Extension : " << m_element.endExt << '\n';
}

void io_GdsIn::gdsReadPathType()
{
    checkLength(2);
    m_element.pathType = m_record.takeUInt16();
    if (m_dump) *m_dump << "\t\tPathType : " << m_element.pathType << '\n';
}

void io_GdsIn::gdsReadXY()
{
    // New points go behind those already there, so an outline may be spread over several XY
    // records.
    const size_t first = m_points.size();
    // The division drops a last incomplete point: 20 bytes give two points of eight bytes.
    size_t total = first + m_record.remaining() / gds::kPointSize;
    if (total > kMaxElementPoints) {
        m_messages.error("readGds : too many XY points (%zu) in element, extra points ignored\n", total);
        // m_points must not already hold more than the limit, or total - first below would wrap
        // around.
        total = kMaxElementPoints;
    }
    if (total >= m_bufSize) checkBufSize(total);

    const char* const fields = m_record.data().data();
    m_points.insert(m_points.end(), StoredPoints(fields), StoredPoints(fields + (total - first) * gds::kPointSize));

    // With nothing to scale, shift or trace, the stored points are final. The dump is part of the
    // test because scalePoint also writes the trace.
    if (m_unitScale == 1.0 && m_options.scaleFactor == 1.0 && m_xOffsetDbu == 0 && m_yOffsetDbu == 0 && !m_dump) return;
    // Starts at first, so that points from an earlier XY record are not scaled twice.
    for (size_t i = first; i < total; ++i) m_points[i] = scalePoint(m_points[i]);
}

// The order matters: the offset is in library units, so it is added after the unit scale, and the
// scale factor then applies to it too. A stored 100 with a unit scale of 2, an offset of 50 and a
// factor of 3 gives (200 + 50) * 3 = 750, while the dump shows 250.
cdb::Point io_GdsIn::scalePoint(cdb::Point stored)
{
    const double x = applyUnitScale(stored.x) + m_xOffsetDbu;
    const double y = applyUnitScale(stored.y) + m_yOffsetDbu;
    const Scaled scaledX = applyScaleFactor(x);
    const Scaled scaledY = applyScaleFactor(y);
    if (!scaledX.exact) gdsFatal("Rounding occuring while scaling X data.");
    if (!scaledY.exact) gdsFatal("Rounding occuring while scaling Y data.");
    if (m_dump) *m_dump << "\t\t\t(" << cppClampToInt(x) << " , " << cppClampToInt(y) << ")\n";
    return {scaledX.value, scaledY.value};
}

void io_GdsIn::gdsReadSname()
{
    gdsReadString(m_strBuf);
    // The other string readers reuse m_strBuf, so the element holds on to the name through
    // keepText.
    m_element.sname = keepText(m_strBuf);
    if (m_debug) db::msgNoPrompt("Process struct %s\n", m_strBuf.c_str());
    if (m_dump) *m_dump << "\t\tStructure Name : " << m_strBuf << '\n';
}

void io_GdsIn::gdsReadTextString()
{
    gdsReadString(m_strBuf);
    m_element.text = keepText(m_strBuf);
    if (m_dump) *m_dump << "\t\tText : " << m_strBuf << '\n';
}

void io_GdsIn::gdsReadColRow()
{
    checkLength(4);
    // Columns come first in the record, and separate statements keep the two reads in that order.
    m_element.numCols = m_record.takeUInt16();
    m_element.numRows = m_record.takeUInt16();
    if (m_dump) *m_dump << "\t\tColumns : " << m_element.numCols << " Rows : " << m_element.numRows << '\n';
}

void io_GdsIn::gdsReadPresentation()
{
    checkLength(2);
    const unsigned value = m_record.takeUInt16();
    if (m_dump) *m_dump << "\t\tPresentation : " << value << '\n';

    // Bits 0 and 1 hold the horizontal position and bits 2 and 3 the vertical one. Each runs from
    // 0 to 2, and 3 has no meaning.
    const unsigned horizontal = value & 3;
    const unsigned vertical = value >> 2 & 3;
    const bool isValid = horizontal != 3 && vertical != 3;
    if (!isValid) m_messages.warn("Invalid text presentation 0x%x, using top left\n", value);
    // The values of db_TextAlign must follow this order, with the vertical position changing
    // fastest. A presentation of 9 has horizontal 1 and vertical 2, and so gives 5.
    m_element.alignment = static_cast<cdb::db_TextAlign>(isValid ? 3 * horizontal + vertical : 0);
}

void io_GdsIn::gdsReadStrans()
{
    checkLength(2);
    const unsigned value = m_record.takeUInt16();
    // Of the flags, only the reflection reaches the element.
    m_element.reflected = (value & gds::kReflection) != 0;
    if (!m_dump) return;

    *m_dump << "\t\tstrans : " << value << '\n';
    if ((value & (gds::kAbsoluteMag | gds::kAbsoluteAngle)) != 0) {
        m_dump->print("\t\tabsMag : %u absAngle : %u\n", value & gds::kAbsoluteMag, value & gds::kAbsoluteAngle);
        m_messages.warn("absMag / absAngle found, not supported\n");
    }
}

void io_GdsIn::gdsReadMag()
{
    checkLength(8);
    m_element.magnification = m_record.takeReal();
    if (m_dump) m_dump->print("\t\tMagnification : %g\n", m_element.magnification);
}

void io_GdsIn::gdsReadAngle()
{
    checkLength(8);
    const double angle = m_record.takeReal();
    if (m_dump) m_dump->print("\t\tAngle : %g\n", angle);

    // fmod keeps the sign, so 450 gives 90 and one turn, and -90 gives -1. As 359.9999999 rounds
    // to 4, quarterTurns lies between -4 and 4, and is not reduced to 0 to 3.
    const double reduced = std::fmod(angle, 360);
    const int nearestTurn = dbRound(reduced / 90);
    if (std::abs(reduced - 90 * nearestTurn) <= kTolerance) {
        m_element.quarterTurns = nearestTurn;
        return;
    }

    // An angle off the quarter turns still gets one if its whole degrees match: 90.5 counts as 90
    // and gives one turn. At 45 quarterTurns stays as it was. The warning comes in both cases.
    const int wholeDegrees = cppClampToInt(angle);
    if (std::abs(angle) < 361 && wholeDegrees % 90 == 0) m_element.quarterTurns = wholeDegrees / 90;
    if (m_element.kind == ElementKind::Text)
        m_messages.warn("Unsupported rotation %3.3f for text %s\n", angle, textOf(m_element.text));
    else
        m_messages.warn("Unsupported rotation %3.3f for inst %s\n", angle, textOf(m_element.sname));
}

void io_GdsIn::gdsReadPropAttr()
{
    checkLength(2);
    // The number waits here for the PROPVALUE record that follows it, and stays in force until
    // another one replaces it.
    m_element.propAttr = m_record.takeUInt16();
    if (m_dump) *m_dump << "\t\tAttribute Number : " << m_element.propAttr << '\n';
}

void io_GdsIn::gdsReadPropValue()
{
    gdsReadString(m_strBuf);
    if (m_dump) *m_dump << "\t\tProperty Value : " << m_strBuf << '\n';

    // One between elements goes to the cell, or names the next element.
    const ElementKind kind = m_element.kind;
    // Tells whether a net or device name is of use here. Outside an element the kind is None,
    // which passes both as a shape and as a placement, since the next element may be either.
    const bool isShape = kind == ElementKind::None ||
                         (kind != ElementKind::Sref && kind != ElementKind::Aref && kind != ElementKind::Node);
    const bool isPlacement = kind == ElementKind::None || kind == ElementKind::Sref || kind == ElementKind::Aref;
    bool isUsed = false;
    // The three tests are separate because the options may give the same attribute number to more
    // than one name. The text is kept for any kind of element, and isUsed only tells whether this
    // kind counts it as used.
    if (m_element.propAttr == m_options.netNameAttr) {
        m_element.netName = keepText(m_strBuf);
        isUsed = isShape;
    }
    if (m_element.propAttr == m_options.devNameAttr) {
        m_element.devName = keepText(m_strBuf);
        isUsed = isUsed || isShape;
    }
    if (m_element.propAttr == m_options.instNameAttr) {
        m_element.instName = keepText(m_strBuf);
        isUsed = isUsed || isPlacement;
    }
    // setCellProperty stands first so that it runs even when the value already served as a name.
    // The other way round, || would skip it.
    if (m_options.cellProps && m_cellView && !m_skipStruct) isUsed = setCellProperty(m_strBuf) || isUsed;
    // Properties in a skipped cell are not counted as dropped.
    if (isUsed || m_skipStruct) return;
    ++m_droppedProperties;
    m_droppedAttributes.insert(m_element.propAttr);
}
