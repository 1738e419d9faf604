// Blocks and their inserts.

#include "drawing/io_DxfIn.h"
#include "platform/utility/cppNumber.h"

#include <cmath>

namespace {

// The blocks that nearly every file holds: *Model_Space, *Paper_Space0, $PAPER_SPACE and the like.
bool isStandardBlock(std::string_view name)
{
    if (!name.starts_with('*') && !name.starts_with('$')) return false;
    // The count equals the index of the last character that is no digit, since the stem starts at
    // 1: "*Paper_Space0" gives 11, hence "Paper_Space".
    const std::string_view stem = name.substr(1, name.find_last_not_of("0123456789"));
    return cppEqualsNoCase(stem, "Model_Space") || cppEqualsNoCase(stem, "Paper_Space");
}

// A negative x scale is a mirror at the x axis and half a turn.
cdb::orient_t insertOrientation(const DL_InsertData& data, int turns)
{
    // With sx = -1 and sy = 1, (x, y) is mirrored to (x, -y) and half a turn makes it (-x, y);
    // with both negative the mirrors cancel and only the half turn stays.
    return cdb::makeOrient(turns + (data.sx < 0 ? 2 : 0), (data.sx < 0) != (data.sy < 0));
}

} // namespace

void io_DxfIn::addBlock(const DL_BlockData& data)
{
    // This state is set before any return, so that a block passed over leaves m_current null and
    // accept() refuses its entities until endBlock().
    m_inBlock = true;
    // Keeps endRecord() from reporting the same fault again.
    m_record.isJudged = true;
    m_polyline.isPending = false;
    m_current = nullptr;
    // Must precede toPoint() below, which subtracts m_base: a base left from another block would
    // shift this one.
    m_base = {};
    // A repeated standard block is passed over silently; for any other repeated name
    // createCellView() raises.
    if (isStandardBlock(data.name) && m_lib->dbFindCellViewByName(data.name, "layout")) return;

    const std::optional<cdb::Point> base = toPoint(data.bpx, data.bpy);
    const std::string block = "BLOCK " + data.name;
    if (m_record.fault) return skip(block.c_str(), *m_record.fault);
    if (base) {
        m_base = *base;
        m_current = createCellView(data.name);
    }
    if (!m_current) skip(block.c_str(), "it needs a name and a base point in range");
}

void io_DxfIn::endBlock()
{
    if (!std::exchange(m_inBlock, false)) m_errors.error("ENDBLK without BLOCK\n");
    // The constructor creates the top cell first, so it is at the front. Even a stray ENDBLK leads
    // back to it.
    m_current = m_created.front();
    m_base = {};
}

void io_DxfIn::addInsert(const DL_InsertData& data)
{
    const double angle = normalisedDegrees(data.angle);
    const std::optional<int> turns = quarterTurns(angle);
    const std::optional<cdb::Point> origin = toPoint(data.ipx, data.ipy);
    // An angle such as 45 degrees counts as no turn: the insert is still placed, unrotated, after
    // an error.
    const std::optional<cdb::array::Grid> grid = toGrid(data, turns.value_or(0));
    // Only the x scale counts: scales of 2 and 3 give magnification 2, with a warning.
    const double magnification = std::abs(data.sx);
    // Must come before origin and grid are dereferenced, and before m_current is used.
    if (!accept("INSERT", origin && grid && cppFitsInt(magnification))) return;

    const char* block = data.name.c_str();
    if (!turns) m_errors.error("Unsupported orientation %f for instance %s\n", angle, block);
    if (magnification != 1 || std::abs(data.sy) != 1)
        m_warnings.warn("Instance %s with magnification other than 1!\n", block);

    const cdb::orient_t orient = insertOrientation(data, turns.value_or(0));
    if (grid->rows == 1 && grid->columns == 1)
        m_current->dbCreateInst(m_lib->libName(), data.name, "layout", *origin, orient, magnification);
    else
        m_current->dbCreateArray(m_lib->libName(), data.name, "layout", *origin, orient, magnification, *grid);
}

// The spacings turn with the insert, but are neither scaled nor mirrored with it.
std::optional<cdb::array::Grid> io_DxfIn::toGrid(const DL_InsertData& data, int turns) const
{
    // A count of 0 passes, and becomes 1 in the grid.
    if (std::min(data.rows, data.cols) < 0 || std::max(data.rows, data.cols) > cdb::array::kMaxCount)
        return std::nullopt;
    const std::optional<int> rowSpacing = toLength(data.rowSp);
    const std::optional<int> columnSpacing = toLength(data.colSp);
    // A spacing out of range matters only where there is more than one row or column; otherwise 0
    // replaces it.
    if ((!rowSpacing && data.rows > 1) || (!columnSpacing && data.cols > 1)) return std::nullopt;

    const cdb::transform turn(cdb::makeOrient(turns, false), {});
    const std::optional<cdb::Point> rowStep = turn.checked({0, rowSpacing.value_or(0)});
    const std::optional<cdb::Point> columnStep = turn.checked({columnSpacing.value_or(0), 0});
    if (!rowStep || !columnStep) return std::nullopt;
    return cdb::array::Grid{std::max(data.rows, 1), std::max(data.cols, 1), *rowStep, *columnStep};
}
