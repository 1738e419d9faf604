// The reader's life, and what all entities share: raw groups, layers, units and errors.

#include "drawing/io_DxfIn.h"

#include "drawing/DxfGroupCodes.h"
#include "drawing/DxfScreen.h"
#include "drawing/drawingInput.h"
#include "platform/cdb/techFile.h"
#include "platform/host/MasterBinder.h"
#include "platform/utility/cppException.h"
#include "platform/utility/cppNumber.h"
#include "platform/utility/cppScopeExit.h"

#include <cmath>

namespace {

enum GroupCode : unsigned {
    kRecordStart = 0,
    kName = 2,
    kFirstX = 10,
    kFourthX = 13,
    kStartWidth = 40,
    kEndWidth = 41,
    kConstantWidth = 43,
    kAngle = 50,
    kFlags = 70,
};

// A drawing's "wire" or "pin" is a mask layer. The database's layers of these names are not, and the stream writers
// pass over them.
constexpr short kPlainlyNamedReservedLayers[] = {cdb::kPinFigureLayer, cdb::kSymbolLayer, cdb::kWireLayer,
                                                 cdb::kInstanceLayer};

// The stream pair of a layer that the writer named by it, as "L8D0"; nothing for any other name.
std::optional<cdb::StreamPair> streamPairNamed(std::string_view name)
{
    const size_t datatypeAt = name.find('D');
    if (!name.starts_with('L') || datatypeAt == std::string_view::npos) return std::nullopt;
    const cppNumberRead<uint16_t> layer = cppReadNumber<uint16_t>(name.substr(1, datatypeAt - 1));
    const cppNumberRead<uint16_t> datatype = cppReadNumber<uint16_t>(name.substr(datatypeAt + 1));
    // Only as the writer spells it, without a sign or a leading zero.
    if (!layer || !datatype || cppFormat("L%dD%d", layer.value, datatype.value) != name) return std::nullopt;
    return cdb::StreamPair{layer.value, datatype.value};
}

// A layer that is switched off has a negative colour number.
QColor colourOf(int number)
{
    const double* fractions = dxfColors[std::min<int64_t>(std::abs(int64_t{number}), 255)];
    const auto component = [&](int i) { return static_cast<int>(fractions[i] * 255); };
    return {component(0), component(1), component(2)};
}

} // namespace

io_DxfIn::io_DxfIn(const char* libName, const char* cellName, unsigned dbuPerUU)
{
    CPP_CHECK_NULL(libName);
    CPP_CHECK_NULL(cellName);
    CPP_CHECK_RANGE(dbuPerUU > 0 && cppFitsInt(int64_t{dbuPerUU}));
    m_lib = db::createLib(libName);
    // The option gives the units of a new library; one that holds something keeps its own.
    const bool takesUnits = !m_lib->holdsLengths();
    m_current = createCellView(cellName);
    if (!m_current) cppRaise(cppFormat("Can't create %s layout!\n", cellName));
    if (takesUnits) {
        m_lib->dbuPerUU = static_cast<int>(dbuPerUU);
        m_lib->metresPerDbu = 1 / (1e6 * dbuPerUU);
        m_lib->userUnits = cdb::UserUnit::Micron;
    }
}

io_DxfIn::~io_DxfIn()
{
    try {
        MasterBinder::Options options;
        options.searchOtherLibs = false;
        options.reportUnbound = [](const cdb::inst& instance, db::MessageCap& cap) {
            cap.error("Inst master %s is unbound!\n", instance.cellName().c_str());
        };
        options.reportRecursion = [](const cdb::inst& instance, const cdb::cellView& master, db::MessageCap& cap) {
            if (&master == instance.owner()) return MasterBinder::reportRecursivePlacement(instance, cap);
            cap.error("Recursive placement involving cell %s!\n", master.cellName().c_str());
        };
        MasterBinder binder(*m_lib, std::move(options));
        for (cdb::cellView* cv : m_created) binder.updateCellBBox(cv);
        cdb::cellView::optimiseTrees(m_created);
    } catch (...) {
        db::reportException();
    }
}

bool io_DxfIn::read(const char* fileName)
{
    const std::unique_ptr<cppStreamReader> file = openDrawing(fileName);
    if (!file) return false;
    m_fileName = fileName;
    m_isScreened = true;
    const cppScopeExit forget([this] {
        m_fileName.clear();
        m_isScreened = false;
        m_layerEntries.clear();
    });
    return DxfScreen(*file, *this, *this).read();
}

// Null for an empty name.
cdb::cellView* io_DxfIn::createCellView(const std::string& name)
{
    if (m_lib->dbFindCellViewByName(name, "layout")) cppRaiseCheck("Cell already exists: ", name);
    cdb::cellView* cv = m_lib->dbOpenCellView(name, "layout", 'w');
    if (!cv) return nullptr;
    cv->createDate(db_DateTime());
    cv->modDate(cv->createDate());
    cv->setOutOfDate(true);
    return m_created.emplace_back(cv);
}

void io_DxfIn::processCodeValuePair(unsigned code, const std::string& value)
{
    if (code == kRecordStart) return endRecord(value);
    RawRecord& record = m_nextRecord;
    if (code == kName) record.hasName = !value.empty();
    if (code == kFourthX) record.lacksFourthCorner = false;
    // An LWPOLYLINE gives the widths of each vertex after its x.
    if (code == kFirstX) record.vertexWidths.emplace_back();
    // The screen has judged every number, and told of the first fault of the record with its line.
    const bool isReadHere =
        code == kFlags || code == kAngle || code == kConstantWidth || code == kStartWidth || code == kEndWidth;
    if ((m_isScreened && !isReadHere) || dxfValueKind(static_cast<int>(code)) == DxfValueKind::Text) return;
    const cppNumberRead<double> read = dxfReadNumber(static_cast<int>(code), value);
    if (!read) {
        if (!record.fault) record.fault = DxfFault{0, dxfNumberProblem(static_cast<int>(code), value)};
        return;
    }
    const std::optional<double> number = read.value;
    if (code == kFlags) record.flags = static_cast<int>(*number);
    if (code == kAngle && !record.degrees) record.degrees = number;
    if (code == kConstantWidth) record.constantWidth = number;
    for (Widths* widths : {&record.widths, record.vertexWidths.empty() ? nullptr : &record.vertexWidths.back()}) {
        if (widths && code == kStartWidth) widths->start = number;
        if (widths && code == kEndWidth) widths->end = number;
    }
}

void io_DxfIn::startRecord(long line, const std::optional<DxfFault>& fault)
{
    m_nextRecord.line = line;
    m_nextRecord.fault = fault;
}

void io_DxfIn::endRecord(const std::string& nextType)
{
    // The record before has had all its calls. One that no entity judged, such as a layer, a SEQEND or a dropped
    // entity, may still have swallowed what came after it.
    if (m_record.fault && !m_record.isJudged) skip(m_record.type.c_str(), *m_record.fault);

    // The two records take turns, so that the vertices of a long polyline are not allocated anew each time.
    std::swap(m_record, m_nextRecord);
    std::vector<Widths> vertexWidths = std::move(m_nextRecord.vertexWidths);
    vertexWidths.clear();
    m_nextRecord = {};
    m_nextRecord.type = nextType;
    m_nextRecord.vertexWidths = std::move(vertexWidths);

    // dxflib passes over these without a word, which would leave the block's contents in the top cell.
    if (m_record.hasName) return;
    if (m_record.type == "BLOCK") addBlock(DL_BlockData("", 0, 0, 0, 0));
    if (m_record.type == "INSERT" && m_current) skip("INSERT", "it names no block");
}

void io_DxfIn::addLayer(const DL_LayerData& data)
{
    // Its entities make the layer, with their colour.
    if (m_record.fault) return;
    const auto [first, isNew] = m_layerEntries.try_emplace(data.name, m_record.line);
    if (!isNew) {
        const std::string where =
            m_record.line > 0 ? cppFormat("%s line %ld: ", m_fileName.c_str(), m_record.line) : "";
        return m_warnings.warn("%sLayer %s is defined twice, at line %ld and at line %ld; the first is kept\n",
                               where.c_str(), data.name.c_str(), first->second, m_record.line);
    }
    if (layerFor(data.name, attributes.getColor()) < 0) m_errors.error("Can't create layer %s\n", data.name.c_str());
}

// Negative when the technology is full.
short io_DxfIn::layerFor(const std::string& name, int colour)
{
    cdb::techFile& tech = *m_lib->tech();
    const cppText layerName = name.empty() ? cppText("0") : cppText(name);
    short layer = tech.getLayerNum(layerName, "drawing");
    if (std::ranges::count(kPlainlyNamedReservedLayers, layer) != 0) return layerFor(name + '_', colour);
    if (layer < 0) {
        // A layer that the writer named by its stream pair goes back to that pair.
        const std::optional<cdb::StreamPair> pair = streamPairNamed(layerName);
        const short numLayers = tech.numUserLayers();
        layer = pair ? tech.getLayerNum(*pair, true) : tech.createLayer(layerName, "drawing");
        if (layer < 0 || tech.numUserLayers() == numLayers) return layer;
        tech.color(layer, colourOf(colour));
        tech.setFillType(layer, cdb::lyrFillType::Solid);
        tech.setStipple(layer, "solid");
    }
    if (tech.getLayerGdsLayer(layer) < 0) giveStreamPair(layer);
    return layer;
}

void io_DxfIn::giveStreamPair(short layer)
{
    cdb::techFile& tech = *m_lib->tech();
    const cdb::StreamPair pair{static_cast<uint16_t>(layer), 0};
    if (const short other = tech.getLayerNum(pair, false); other >= 0) {
        m_warnings.warn("Layer %s gets the stream pair %d/0, which layer %s has too: a stream file will mix them\n",
                        tech.getLayerName(layer), layer, tech.getLayerName(other));
    }
    tech.addLayerGDSPair(layer, pair);
}

// Gives the layer the fill of the last hatch, and returns it.
short io_DxfIn::withHatchFill(short layer)
{
    m_lib->tech()->setFillType(layer, m_hatchSolid ? cdb::lyrFillType::Solid : cdb::lyrFillType::Outline);
    return layer;
}

std::optional<int> io_DxfIn::toLength(double value, int base) const
{
    const double units = std::round(m_lib->dbuPerUU * value) - base;
    return cppFitsInt(units) ? std::optional(static_cast<int>(units)) : std::nullopt;
}

std::optional<cdb::Point> io_DxfIn::toPoint(double x, double y) const
{
    const std::optional<int> dbuX = toLength(x, m_base.x);
    const std::optional<int> dbuY = toLength(y, m_base.y);
    return dbuX && dbuY ? std::optional(cdb::Point(*dbuX, *dbuY)) : std::nullopt;
}

double io_DxfIn::normalisedDegrees(double degrees)
{
    const double remainder = std::fmod(degrees, 360.0);
    return remainder < 0 ? remainder + 360 : remainder;
}

std::optional<int> io_DxfIn::quarterTurns(double degrees)
{
    constexpr double kTolerance = 0.0001;
    for (int turns = 0; turns <= 4; ++turns) {
        if (std::abs(degrees - 90 * turns) < kTolerance) return turns % 4;
    }
    return std::nullopt;
}

bool io_DxfIn::accept(const char* entity, bool isRepresentable)
{
    m_record.isJudged = true;
    if (!m_current) return false;
    if (m_record.fault)
        skip(entity, *m_record.fault);
    else if (!isRepresentable)
        skip(entity, kBeyondUnits);
    return isRepresentable && !m_record.fault;
}

void io_DxfIn::checkCreated(const char* entity, const cdb::dbObj* created)
{
    if (!created) skip(entity, "it has too few points, or no layer that can hold it");
}

void io_DxfIn::skip(const char* entity, const DxfFault& fault)
{
    const std::string what =
        m_current ? cppFormat("%s in cell %s", entity, m_current->cellName().c_str()) : std::string(entity);
    m_errors.of("skipped").error("%s", dxfSkipText(m_fileName, fault, what).c_str());
}
