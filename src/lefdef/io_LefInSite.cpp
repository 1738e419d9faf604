/*
 * Makes a cellView of view "site" and marks it with a true "site" property, by which the LEF
 * writer knows a site again. The first definition of a name wins; a later one is skipped with a
 * warning.
 */
#include "lefdef/io_LefInSite.h"

void io_LefInSite::parse(const LefDefParser::lefiSite& site)
{
    if (m_reader.lib().dbFindCellViewByName(site.name, "site"))
        return m_reader.messages().warn("%s line %ld: Ignoring duplicate definition of site %s\n",
                                        m_reader.fileName().c_str(), site.line, site.name.c_str());

    cdb::cellView* cv = m_reader.createCellView(site.name, "site");
    cv->dbAddProp("site", true);
    if (!site.siteClass.empty()) cv->dbAddProp("class", site.siteClass);
    io_LefIn::parseSymmetry(*cv, site.symmetry);
    if (site.size) {
        m_reader.ifInRange("The SIZE of site", site.name,
                           [&] { cv->dbCreateRect(m_reader.toBox({}, *site.size), cdb::kBoundaryLayer); });
    }
    m_reader.lib().dbClose(cv);
}
