#include "drawing/io_LaffIn.h"

#include "drawing/drawingInput.h"
#include "platform/cdb/techFile.h"
#include "platform/utility/cppScopeExit.h"

#include <array>

namespace {

// Nothing for a code that LAFF doesn't define.
std::optional<cdb::orient_t> orientationOf(int code)
{
    using O = cdb::orient_t;
    constexpr std::array kByCode = {O::R0, O::R90, O::R180, O::R270, O::MY, O::MXR90, O::MX, O::MYR90};
    if (code < 1 || code > std::ssize(kByCode)) return std::nullopt;
    return kByCode[static_cast<size_t>(code - 1)];
}

void finishOpenLibraries()
{
    for (cdb::library* lib : db::m_libs) lib->dbBindInstMasters();
    for (const cdb::library* lib : db::m_libs) cdb::cellView::optimiseTrees(lib->cellViews());
}

} // namespace

void io_LaffIn::read(const char* fileName)
{
    if (const std::unique_ptr<cppStreamReader> file = openDrawing(fileName)) {
        LaffReader records(*file, [this](const std::string& problem) { skipRecord(problem); });
        m_fileName = fileName;
        m_records = &records;
        const cppScopeExit forget([this] { *this = {}; });
        for (LaffTag tag = records.laffRead(); tag != LaffTag::End; tag = records.laffRead()) readRecord(tag);
    }
    finishOpenLibraries();
}

void io_LaffIn::readRecord(LaffTag tag)
{
    switch (tag) {
    case LaffTag::Rectangle: return addShape(m_records->laffReadRectangle(), &io_LaffIn::createRectangle);
    case LaffTag::Poly: return addShape(m_records->laffReadPoly(), &io_LaffIn::createPolygon);
    case LaffTag::Clf: return addShape(m_records->laffReadClf(), &io_LaffIn::createPath);
    case LaffTag::Circle: return addShape(m_records->laffReadCircle(), &io_LaffIn::createCircle);
    case LaffTag::SignalName:
    case LaffTag::PortName: return addShape(m_records->laffReadSignalName(), &io_LaffIn::createLabel);
    case LaffTag::CellName: return openCell(m_records->laffReadCellName());
    case LaffTag::Instance: {
        const std::optional<LaffInstance> record = m_records->laffReadInstance();
        m_lastInst = record && m_cellView ? createInstance(*record) : nullptr;
        return;
    }
    case LaffTag::TextName:
        if (const std::optional<std::string> name = m_records->laffReadTextName()) nameLastInstance(*name);
        return;
    case LaffTag::LibName:
        if (const std::optional<std::string> name = m_records->laffReadLibName()) m_lib = db::createLib(*name);
        return;
    case LaffTag::AttrName: m_records->laffReadAttrName(); return;
    case LaffTag::Name: m_records->laffReadName(); return;
    default: m_warnings.msg("not handling %d tag returned by laffAPI!\n", static_cast<int>(tag));
    }
}

void io_LaffIn::openCell(const std::optional<std::string>& name)
{
    // Whatever goes wrong, the records that follow must not land in the cell before.
    m_cellView = nullptr;
    m_lastInst = nullptr;
    if (!name) return;

    if (!m_lib) m_lib = db::createLib("default");
    if (!m_lib->dbFindCellViewByName(*name, "layout")) m_cellView = m_lib->dbOpenCellView(*name, "layout", 'w');
    if (!m_cellView) db::error("Can't open LAFF cell %s for write\n", name->c_str());
}

template <class Record>
void io_LaffIn::addShape(const std::optional<Record>& record, cdb::shape* (io_LaffIn::*create)(const Record&, short))
{
    if (!record || !m_cellView) return;
    // A library record may have come since the cell's, and a layer number means something only in its own library.
    const short layer = m_cellView->tech()->getLayerNum({static_cast<uint16_t>(record->layer), 0}, true);
    if (layer < 0)
        skipRecord("no layer number is left");
    else if (!(this->*create)(*record, layer))
        skipRecord("too few points");
}

cdb::shape* io_LaffIn::createRectangle(const LaffRectangle& record, short layer)
{
    return m_cellView->dbCreateRect({cdb::Point(record.x1, record.y1), cdb::Point(record.x2, record.y2)}, layer);
}

cdb::shape* io_LaffIn::createPolygon(const LaffChain& record, short layer)
{
    return m_cellView->dbCreatePolygon(pointsOf(record), layer);
}

cdb::shape* io_LaffIn::createPath(const LaffChain& record, short layer)
{
    return m_cellView->dbCreatePath(pointsOf(record), layer, record.width);
}

cdb::shape* io_LaffIn::createCircle(const LaffCircle& record, short layer)
{
    return m_cellView->dbCreateCircle({record.x, record.y}, record.radius, layer, cdb::ellipse::kDefaultSegments);
}

cdb::shape* io_LaffIn::createLabel(const LaffSignalName& record, short layer)
{
    return m_cellView->dbCreateLabel({record.x, record.y}, record.name, cdb::orient_t::R0, record.height / 10.0,
                                     cdb::db_TextAlign::Centre, layer);
}

std::vector<cdb::Point> io_LaffIn::pointsOf(const LaffChain& record)
{
    const std::vector<int>& values = record.coordinates;
    if (values.size() % 2 != 0)
        m_warnings.warn("%s line %ld: an x without a y is dropped\n", m_fileName, m_records->lineNumber());
    std::vector<cdb::Point> points;
    points.reserve(values.size() / 2);
    for (size_t i = 0; i + 1 < values.size(); i += 2) points.emplace_back(values[i], values[i + 1]);
    return points;
}

cdb::inst* io_LaffIn::createInstance(const LaffInstance& record)
{
    const cdb::Point origin(record.x, record.y);
    const std::optional<cdb::orient_t> known = orientationOf(record.orientation);
    if (!known) {
        m_warnings.warn("%s line %ld: the orientation code %d is none of 1 to 8, R0 is taken\n", m_fileName,
                        m_records->lineNumber(), record.orientation);
    }
    const cdb::orient_t orient = known.value_or(cdb::orient_t::R0);
    if (record.columns < 2 && record.rows < 2)
        return m_cellView->dbCreateInst(m_lib->libName(), record.name, "layout", origin, orient);

    const cdb::array::Grid grid{record.rows == 0 ? 1 : record.rows,
                                record.columns == 0 ? 1 : record.columns,
                                {0, record.rowSpacing},
                                {record.columnSpacing, 0}};
    cdb::inst* created = m_cellView->dbCreateArray(m_lib->libName(), record.name, "layout", origin, orient, 1.0, grid);
    if (!created) skipRecord("an array count is out of range");
    return created;
}

void io_LaffIn::nameLastInstance(const std::string& name)
{
    if (m_lastInst && m_lastInst->instName() != name && !m_lastInst->instName(name))
        m_warnings.warn("%s line %ld: instance name %s is taken\n", m_fileName, m_records->lineNumber(), name.c_str());
}

void io_LaffIn::skipRecord(const std::string& problem)
{
    m_errors.error("%s line %ld: %s, record skipped\n", m_fileName, m_records->lineNumber(), problem.c_str());
}
