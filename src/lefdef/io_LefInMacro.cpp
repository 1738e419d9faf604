/*
 * Copies a macro's closing facts onto its cellView as properties, so that a macro without a
 * FOREIGN or SITE gets no such property.
 */
#include "lefdef/io_LefInMacro.h"

void io_LefInMacro::parse(cdb::cellView& cv, const LefDefParser::lefiMacro& macro)
{
    if (!macro.foreignPoints.empty()) parseForeign(cv, macro.foreignPoints);
    if (!macro.siteName.empty()) cv.dbAddProp("site", macro.siteName);
    io_LefIn::parseSymmetry(cv, macro.symmetry);
}

void io_LefInMacro::parseForeign(cdb::cellView& cv, const std::vector<LefDefParser::Point>& points)
{
    // Extra points are reported but do not stop the macro; the first one still counts.
    if (points.size() > 1)
        m_reader.messages().error("More than one FOREIGN for macro %s, ignoring others!\n", cv.cellName().c_str());
    m_reader.ifInRange("The FOREIGN of macro", cv.cellName(), [&] {
        const cdb::Point point = m_reader.toPoint(points.front());
        cv.dbAddProp("FOREIGN_X", point.x);
        cv.dbAddProp("FOREIGN_Y", point.y);
    });
}
