// The structure written for a cellView, with its instances, arrays and via instances.

#include "platform/cdb/techFile.h"
#include "platform/utility/cppException.h"
#include "platform/utility/cppNumber.h"
#include "stream/io_GdsOut.h"
#include "stream/streamGeometry.h"

using gds::CellAttribute;
using gds::Record;

namespace {

// The limit in bytes for a name written through writeNameProperty, which cuts what goes beyond it.
constexpr size_t kMaxNameLength = 126;
// The values of COLROW are signed.
constexpr int kMaxArefCount = INT16_MAX;
// Serves twice in writePCellInfo: a single value is cut to one byte less than this, while the
// total for the structure may exceed it and then draws a warning.
constexpr size_t kMaxPCellInfoLength = 512;

// Six significant digits are tried first: 0.5 goes out as "0.5". 1234567 would become
// "1.23457e+06", which reads back as 1234570, so the shortest exact text takes its place.
std::string doubleText(double value)
{
    std::string text = cppFormat("%g", value);
    return cppParseDouble(text) == value ? text : cppShortestText(value);
}

// The attribute number carries the type and the text carries the value. A type without a case of
// its own goes out as its string value.
std::pair<CellAttribute, std::string> encodeProperty(const cdb::prop& property)
{
    switch (property.type()) {
    case cdb::propType::Bool: return {CellAttribute::Bool, property.boolValue() ? "1" : "0"};
    case cdb::propType::Int: return {CellAttribute::Int, std::to_string(property.intValue())};
    case cdb::propType::Double: return {CellAttribute::Double, doubleText(property.doubleValue())};
    default: return {CellAttribute::String, std::string(cppText(property.stringValue()))};
    }
}

// An instance keeps its magnification as a float; a 1.1 that was read goes out as 1.1, not as 1.10000002.
double magnificationOf(const cdb::inst& instance)
{
    if (instance.mag() == 1) return 1;
    char text[32];
    // Without a precision, to_chars gives the shortest text that reads back as the same float, and
    // parsing that text as a double yields the decimal value that was meant. A cast to double
    // would keep the float's binary error. The buffer has room for any float in this form.
    const char* end = std::to_chars(std::begin(text), std::end(text), instance.mag()).ptr;
    return cppParseDouble({text, end}).value_or(instance.mag());
}

} // namespace

void io_GdsOut::writeCellView(const cdb::cellView* cv)
{
    if (isInReferenceLibrary(*cv)) return;
    // Set before the name is claimed, because claimStructureName records m_cellView as the owner.
    // The filters, properties and messages further down read both members too.
    m_cellView = cv;
    m_tech = cv->tech();
    const char* name = m_cellMap.streamName(*cv);
    // Claimed before BgnStr goes out, so a refused structure leaves no record behind.
    if (!claimStructureName(name)) return;
    // Only a warning, as the numbers are written as they are: 2000 units are 1 user unit in a
    // cellView with 2000 dbuPerUU, but read as 2 in a file at 1000.
    if (cv->lib()->dbuPerUU != m_lib->dbuPerUU)
        m_messages.warn("Cell %s of library %s has %d dbuPerUU, but is written unscaled at %d\n",
                        cv->cellName().c_str(), cv->libName().c_str(), cv->lib()->dbuPerUU, m_lib->dbuPerUU);

    writeDates(Record::BgnStr, cv->createDate());
    m_writer->writeText(Record::StrName, name);
    for (const cdb::lpp* pair : cv->lpps()) {
        if (!isWrittenLayer(pair->layer())) continue;
        for (const cdb::figure* object : pair->objects()) {
            writeObject(*object);
            m_progress->advance();
        }
    }
    if (m_options.writePCellInfo) writePCellInfo();
    m_writer->writeEmpty(Record::EndStr);
}

bool io_GdsOut::claimStructureName(const char* name)
{
    // try_emplace leaves an existing entry untouched, so the first cellView keeps the name and the
    // message can tell which one it was.
    const auto [entry, isNew] = m_structures.try_emplace(name, m_cellView);
    if (isNew) return true;
    const auto describe = [](const cdb::cellView* cv) {
        return cppFormat("library %s cell %s view %s", cv->libName().c_str(), cv->cellName().c_str(),
                         cv->viewName().c_str());
    };
    m_messages.error("Structure %s is already written from %s; %s is left out!\n", name,
                     describe(entry->second).c_str(), describe(m_cellView).c_str());
    return false;
}

bool io_GdsOut::isWrittenLayer(short layer) const
{
    // Via instances and multi-part paths are selected part by part.
    return layer == cdb::kViaInstLayer || layer == cdb::kMppLayer ||
           (layer == cdb::kInstanceLayer && m_options.addHierarchy) ||
           isLayerSelected(m_options.layerSel, *m_tech, layer);
}

bool io_GdsOut::passesNetFilter(const cdb::figure& object, const cdb::cellView& owner) const
{
    // The shapes of a via belong to whichever net places it.
    if (!m_options.useNetFilter || m_cellsOfVias.contains(owner.getCell())) return true;
    // With the filter on, an object that has no net is left out.
    return object.getNet() && m_filteredNets.contains(object.getNet()->name());
}

// Looks at the master itself and not further down. A master that holds instances, vias or
// multi-part paths counts as a possible holder, so true is no promise, while false means that the
// reference can be dropped. An unbound master can't be looked into and passes.
bool io_GdsOut::mayHoldSelectedLayer(const cdb::inst& instance) const
{
    if (m_options.layerSel < 0 || !instance.masterBound()) return true;
    const cdb::cellView& master = m_selected.standInFor(*instance.getMaster());
    return master.getLpp(m_options.layerSel) || master.getLpp(cdb::kInstanceLayer) ||
           master.getLpp(cdb::kViaInstLayer) || master.getLpp(cdb::kMppLayer);
}

void io_GdsOut::writeObject(const cdb::figure& object)
{
    // The layer tells the class of the figure, which is what the casts rely on. Instances are not
    // put to the net filter; they are dropped when their master can't hold the selected layer or
    // when they are listed in m_closingCycles.
    if (object.layer() == cdb::kInstanceLayer) {
        const auto& instance = static_cast<const cdb::inst&>(object);
        if (mayHoldSelectedLayer(instance) && !m_closingCycles.contains(&instance)) gdsWriteInst(instance);
    } else if (passesNetFilter(object, *m_cellView)) {
        if (object.layer() == cdb::kViaInstLayer)
            gdsWriteViaInst(static_cast<const cdb::viaInst&>(object));
        else
            gdsWriteShapes(static_cast<const cdb::shape&>(object));
    }
}

// ---- Properties.

void io_GdsOut::writePCellInfo()
{
    const char* cell = m_cellView->cellName().c_str();
    size_t length = 0;
    // Adds up what the properties take: the value after the cut, plus two bytes for each. A name
    // of 100 bytes and a value of 10 come to 102 + 12 = 114.
    const auto write = [&](CellAttribute attribute, std::string_view value) {
        value = value.substr(0, kMaxPCellInfoLength - 1);
        writeProperty(static_cast<int>(attribute), value);
        length += 2 + value.size();
    };
    const auto writeName = [&](CellAttribute attribute, const char* kind) {
        // A name is written whole or not at all. At 511 bytes or less it also passes the cut in
        // write unchanged.
        const bool fits = m_cellView->pcellName().size() < kMaxPCellInfoLength;
        if (fits)
            write(attribute, m_cellView->pcellName());
        else
            m_messages.error("%s name %s > 126 chars! PCell property info will not be written.\n", kind, cell);
        return fits;
    };

    if (m_cellView->isPCellMaster()) writeName(CellAttribute::PCellMaster, "PCell");
    // When the submaster's name doesn't fit, its property list is left out as well, since the
    // values would have no submaster to belong to.
    if (m_cellView->isPCellSubMaster() && writeName(CellAttribute::PCellSubMaster, "PCell submaster")) {
        for (const cdb::prop& property : m_cellView->dbGetPropList()) {
            const auto [attribute, value] = encodeProperty(property);
            // The name goes out directly before its value; the order is what pairs them, as both
            // are separate properties.
            write(CellAttribute::PropName, property.name());
            write(attribute, value);
        }
    }
    // Tested when everything is already written, so the warning takes nothing back.
    if (length > kMaxPCellInfoLength)
        m_messages.warn("PCell property info for %s > 512 chars (%zu), illegal GDS2 written!\n", cell, length);
}

// A text that no record holds is cut, as a reader keeps only its start.
cppText io_GdsOut::fittedText(cppText text, const char* kind) const
{
    if (text.size() <= GdsRecordWriter::kMaxTextLength) [[likely]]
        return text;
    constexpr size_t kQuotedStart = 40;
    m_messages.warn("%s of %zu bytes in cell %s, starting \"%s\", is cut to the %zu bytes that a GDSII record holds\n",
                    kind, text.size(), m_cellView->cellName().c_str(),
                    std::string(text.substr(0, kQuotedStart)).c_str(), GdsRecordWriter::kMaxTextLength);
    return text.substr(0, GdsRecordWriter::kMaxTextLength);
}

void io_GdsOut::writeProperty(int attribute, cppText value)
{
    // In GDSII a property is a pair of records, with the number before the value.
    m_writer->writeInt16(Record::PropAttr, attribute);
    m_writer->writeText(Record::PropValue, fittedText(value, "A property value"));
}

void io_GdsOut::writeNameProperty(int attribute, const char* kind, cppText name)
{
    if (name.size() > kMaxNameLength)
        m_messages.error("Attempt to write %s name %s greater than 126 chars, name will be truncated!\n", kind,
                         std::string(name).c_str());
    // A name of 130 bytes loses its last 4. The cut comes after the message, which shows the full
    // name.
    writeProperty(attribute, name.substr(0, kMaxNameLength));
}

// ---- Instances.

void io_GdsOut::writeTransform(cdb::orient_t orient, double magnification)
{
    // Strans goes out even without a reflection, because Mag and Angle may only follow it. Those
    // two are left out at 1 and 0 degrees, the values a reader assumes without them.
    m_writer->gdsWriteRecord(Record::Strans, gds::Data::Bits, cdb::isMirrored(orient) ? gds::kReflection : uint16_t{0});
    if (magnification != 1) m_writer->writeReal(Record::Mag, magnification);
    if (const int degrees = cdb::orientToDegrees(orient)) m_writer->writeReal(Record::Angle, degrees);
}

// Opens an element that endReference must close. The caller writes ColRow, for an array, and XY in
// between, as GDSII fixes this order.
void io_GdsOut::startReference(Record type, cppText master, cdb::orient_t orient, double magnification)
{
    // Checked ahead of the first record, so that a bad code doesn't leave half an element in the
    // stream.
    if (static_cast<int>(orient) > kLastOrientCode) cppRaiseCheck("Index out of range: ", "instance orient");
    m_writer->writeEmpty(type);
    m_writer->writeText(Record::Sname, master);
    writeTransform(orient, magnification);
}

void io_GdsOut::endReference(cppText instName)
{
    // Properties belong after XY and before EndEl.
    if (m_options.writeInstNames) writeNameProperty(m_options.instNameAttr, "inst", instName);
    m_writer->writeEmpty(Record::EndEl);
}

// Most instances of a stream file go by a generated name, which only becomes a string when it is asked for.
void io_GdsOut::endReference(const cdb::inst& instance)
{
    endReference(m_options.writeInstNames ? cppText(instance.name()) : cppText());
}

void io_GdsOut::gdsWriteInst(const cdb::inst& instance)
{
    // An unbound instance is still written, as a reference needs no more than the master's name.
    if (!instance.masterBound())
        m_messages.warn("Writing unbound inst %s master %s\n", instance.name().c_str(), instance.cellName().c_str());
    if (instance.objType() == cdb::ObjType::Array)
        writeArray(instance);
    else
        writeSref(instance, instance.origin());
}

// The origin is passed apart from the instance, so that flattenArray can write each element from
// the same array. Those elements then share its name.
void io_GdsOut::writeSref(const cdb::inst& instance, cdb::Point origin)
{
    startReference(Record::Sref, m_selected.nameOfMaster(instance, m_cellMap), instance.orient(),
                   magnificationOf(instance));
    m_writer->gdsWriteRecord(Record::XY, gds::Data::Int32, origin);
    endReference(instance);
}

void io_GdsOut::writeArray(const cdb::inst& array)
{
    const auto warn = [this, &array](const char* what) {
        m_messages.warn("%s array %s at (%d %d)\n", what, array.name().c_str(), array.origin().x, array.origin().y);
    };
    if (!isOrthogonalArray(array)) {
        warn(m_options.keepNonOrthoArrays ? "Writing non-ortho" : "Flattening non-ortho");
        // When such arrays are kept, they go on below as AREFs after the warning.
        if (!m_options.keepNonOrthoArrays) return flattenArray(array);
    }
    if (array.numRows() == 0 || array.numCols() == 0) return;

    // An AREF names points one step beyond its last elements.
    const int rows = array.numRows();
    const int columns = array.numCols();
    // The index at which the last block of at most 32767 starts: 40000 gives 39999 / 32767 * 32767
    // = 32767, and 32767 gives 0.
    const auto lastBlock = [](int count) { return (count - 1) / kMaxArefCount * kMaxArefCount; };
    // These points, with the origin, enclose all that the AREFs below will name. The corner at
    // (rows, columns) is not tested because no AREF names it. An array may fail here though its
    // elements fit, as the points lie one step beyond them; flattening then still writes those
    // elements.
    if (!arrayPoint(array, 0, columns) || !arrayPoint(array, rows, 0) || !arrayPoint(array, lastBlock(rows), columns) ||
        !arrayPoint(array, rows, lastBlock(columns))) {
        warn("Flattening oversize");
        return flattenArray(array);
    }
    // An array of 10 rows and 40000 columns becomes two AREFs, for columns 0 to 32766 and 32767 to
    // 39999.
    for (int row = 0; row < rows; row += kMaxArefCount) {
        for (int column = 0; column < columns; column += kMaxArefCount)
            writeAref(array, row, std::min(rows - row, kMaxArefCount), column,
                      std::min(columns - column, kMaxArefCount));
    }
}

void io_GdsOut::writeAref(const cdb::inst& array, int firstRow, int rows, int firstColumn, int columns)
{
    const auto at = [&](int row, int column) {
        return arrayPoint(array, firstRow + row, firstColumn + column).value_or(cdb::Point());
    };
    uint16_t counts[] = {static_cast<uint16_t>(columns), static_cast<uint16_t>(rows)};
    // A reader divides the distance between the points by the count: 5 columns at a pitch of 100
    // put the second point 500 from the first. The third does the same for the rows.
    cdb::Point points[] = {at(0, 0), at(0, columns), at(rows, 0)};
    // GDSII counts columns and rows before the rotation, so at 90 or 270 degrees its columns run
    // along the array's rows. 3 rows and 5 columns then go out as 3 columns and 5 rows. Counts and
    // points must be swapped together, or each distance would be divided by the wrong count.
    if (cdb::orientToDegrees(array.orient()) % 180 != 0) {
        std::swap(counts[0], counts[1]);
        std::swap(points[1], points[2]);
    }
    startReference(Record::Aref, m_selected.nameOfMaster(array, m_cellMap), array.orient(), magnificationOf(array));
    m_writer->gdsWriteRecord(Record::ColRow, gds::Data::Int16, counts, std::size(counts));
    m_writer->gdsWriteRecord(Record::XY, gds::Data::Int32, points, GdsRecordWriter::Chain::Open);
    endReference(array);
}

void io_GdsOut::flattenArray(const cdb::inst& array)
{
    // Rows times columns can exceed 32 bits.
    uint64_t lost = 0;
    for (int row = 0; row < array.numRows(); ++row) {
        for (int column = 0; column < array.numCols(); ++column) {
            // Elements beyond the coordinates are counted and reported once for the array, not one
            // by one.
            if (const std::optional<cdb::Point> origin = arrayPoint(array, row, column))
                writeSref(array, *origin);
            else
                ++lost;
        }
    }
    if (lost != 0)
        m_messages.error("Skipping %s elements of array %s outside the range of coordinates!\n",
                         std::to_string(lost).c_str(), array.name().c_str());
}

void io_GdsOut::gdsWriteViaInst(const cdb::viaInst& instance)
{
    if (m_options.viasAsCells) {
        const cdb::cellView& master = m_selected.standInFor(m_viaCells->cellViewOf(*instance.getVia(), *m_cellView));
        startReference(Record::Sref, m_cellMap.streamName(master), instance.orient(), 1);
        m_writer->gdsWriteRecord(Record::XY, gds::Data::Int32, instance.origin());
        // Via instances get a generated name from a running number, which writeCellView doesn't
        // set back between structures.
        return endReference("I" + std::to_string(++m_viaInstCount));
    }

    const cdb::transform placement = instance.placement();
    // Without via cells the via is dissolved into boxes, and here each part meets the layer
    // selection that isWrittenLayer put off. writeBox is given no layer, so useLayer has to come
    // right before it for the same part.
    for (const cdb::viaLayer& part : instance.getVia()->layers()) {
        if (isLayerSelected(m_options.layerSel, *m_tech, part.layer) && useLayer(part.layer))
            writeBox(nullptr, placement(part.box));
    }
}
