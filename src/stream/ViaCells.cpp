/*
 * Finds or makes the layout that stands for a placed via, and remembers it per definition so that
 * each is resolved once. A view that was there already is preferred to a generated one. The
 * destructor deletes just the generated views, by the names of their definitions, so the vias must
 * outlive this object.
 */
#include "stream/ViaCells.h"

#include "platform/utility/cppException.h"

ViaCells::~ViaCells()
{
    for (const auto& [cv, definition] : m_generated) cv->lib()->dbDeleteCellView(definition->name(), kViewName);
}

cdb::cellView& ViaCells::cellViewOf(const cdb::via& definition, const cdb::cellView& user)
{
    cdb::cellView*& cv = m_byVia[&definition];
    if (!cv) cv = findOrGenerate(definition, *user.lib());
    return *cv;
}

cdb::cellView* ViaCells::findOrGenerate(const cdb::via& definition, cdb::library& home)
{
    cdb::cellView* existing = m_written.dbFindCellViewByName(definition.name(), kViewName);
    // A generated view found here may stem from another library's via of the same name with other
    // boxes, so the name alone doesn't settle it.
    if (existing && !m_generated.contains(existing)) return existing;
    if (cdb::cellView* atHome = home.dbFindCellViewByName(definition.name(), kViewName)) return atHome;

    // Libraries with one technology often repeat each other's vias.
    for (const auto& [cv, source] : m_generated) {
        if (cv->tech() == home.tech() && source->name() == definition.name() && source->layers() == definition.layers())
            return cv;
    }

    cdb::cellView* viaCellView = home.dbOpenCellView(definition.name(), kViewName, 'w');
    CPP_CHECK_NULL(viaCellView);
    m_generated.emplace(viaCellView, &definition);
    for (const cdb::viaLayer& part : definition.layers()) viaCellView->dbCreateRect(part.box, part.layer);
    viaCellView->update();
    viaCellView->setEdited(false);
    return viaCellView;
}
