#include "lefdef/io_LefInMacro.h"

void io_LefInMacro::parse(cdb::cellView& cv, const LefDefParser::lefiMacro& macro)
{
    if (macro.foreignPoints.size() > 1)
        db::errorNoPrompt("More than one FOREIGN for macro %s, ignoring others!\n", cv.cellName().c_str());
    if (!macro.foreignPoints.empty()) {
        m_reader.ifInRange("The FOREIGN of macro", cv.cellName(), [&] {
            const cdb::Point point = m_reader.toPoint(macro.foreignPoints.front());
            cv.dbAddProp("FOREIGN_X", point.x);
            cv.dbAddProp("FOREIGN_Y", point.y);
        });
    }
    if (!macro.siteName.empty()) cv.dbAddProp("site", macro.siteName);
    io_LefIn::addSymmetry(cv, macro.symmetry);
}
