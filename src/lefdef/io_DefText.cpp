/*
 * Formats the small pieces of DEF text and converts lengths from database units to DEF units as
 * they are written. The point functions share closePoint, which adds the optional extension and
 * the bracket. The units have to be settled before the first length, or one file would mix two
 * scales.
 */
#include "lefdef/io_DefText.h"

#include "lefdef/io_LefDefOutput.h"
#include "platform/cdb/techFile.h"
#include "platform/host/messages.h"

// The lower limit of 1 keeps the later division from dividing by zero. Without DEF units in the
// library both numbers are equal, and scaled() passes lengths through.
io_DefText::io_DefText(const cdb::cellView& design, const char* fileName)
    : m_file(io_openOutput(fileName, "DEF out file")), m_tech(*design.tech()),
      m_dbuPerUU(std::max(design.dbuPerUU(), 1)),
      m_defUnits(design.lib()->defUnits > 0 ? design.lib()->defUnits : m_dbuPerUU)
{}

int64_t io_DefText::rescaled(int64_t length)
{
    // Multiplying first keeps the precision. At 2000 database units and 1000 DEF units, 1234 gives
    // 617 exactly; 1235 gives 617.5, is cut to 617 and warns, once for each writer.
    const int64_t product = length * m_defUnits;
    if (!isExact(length) && !std::exchange(m_hasCutLength, true))
        db::warnNoPrompt("Lengths finer than the DEF UNITS of %d are cut short\n", m_defUnits);
    return product / m_dbuPerUU;
}

const char* io_DefText::layerName(short layer) const
{
    return m_tech.getLayerName(layer);
}

void io_DefText::point(cdb::Point p, std::optional<int> extension)
{
    *m_file << " ( " << scaled(p.x) << ' ' << scaled(p.y);
    closePoint(extension);
}

void io_DefText::nextPoint(cdb::Point before, cdb::Point p, std::optional<int> extension)
{
    // The unscaled values are compared, and `before` has to be the point written last, because "*"
    // repeats its coordinate.
    if (p.x == before.x)
        *m_file << " ( * ";
    else
        *m_file << " ( " << scaled(p.x) << ' ';
    if (p.y == before.y)
        *m_file << '*';
    else
        *m_file << scaled(p.y);
    closePoint(extension);
}

void io_DefText::closePoint(std::optional<int> extension)
{
    if (extension) *m_file << ' ' << scaled(*extension);
    *m_file << " )";
}

void io_DefText::box(const cdb::Rect& rect)
{
    point(rect.lowerLeft());
    point(rect.upperRight());
}

void io_DefText::outline(const cdb::figure& shape)
{
    if (shape.objType() != cdb::ObjType::Polygon) return box(shape.bBox());
    for (const cdb::Point p : static_cast<const cdb::polygon&>(shape).points(m_buffer)) point(p);
}

void io_DefText::via(const cdb::viaInst& instance)
{
    *m_file << ' ' << instance.getVia()->defName();
    if (instance.orient() != cdb::orient_t::R0) *m_file << ' ' << cdb::getDEFOrient(instance.orient());
}

void io_DefText::use(cdb::SigType type)
{
    // DEF has no word for tying high or low.
    *m_file << " + USE " << cdb::keyword(std::min(type, cdb::SigType::TieOff));
}
