/*
 * Turns the figures of a cellView into text that a test can compare, a line each. The public
 * describe walks the lpps and their objects and puts the layer's name before what the inner
 * describe returns, which tries one figure type after another and falls back to line or polygon.
 * Coordinates go through pointsText, where each point brings its own leading blank and so can be
 * appended directly.
 */
#include "describe.h"

#include "platform/cdb/dbVisit.h"
#include "platform/cdb/techFile.h"

namespace test {

namespace {

std::string pointsText(std::span<const cdb::Point> points)
{
    std::string text;
    for (const cdb::Point p : points) text += cppFormat(" %d,%d", p.x, p.y);
    return text;
}

std::string at(cdb::Point p)
{
    return pointsText({&p, 1});
}

std::string describe(const cdb::figure* object)
{
    // A figure without a point list gives an empty span, so its count is not asked for; the path,
    // line and polygon texts end with these points.
    const std::string points = pointsText({object->ptlist(), object->ptlist() ? object->nPoints() : 0});
    if (const auto* i = cdb::dbCast<const cdb::inst>(object)) {
        std::string text = i->cellName() + at(i->origin()) + cppFormat(" %s x%g", getOrient(i->orient()), i->mag());
        // An array passes the cast to inst too, so its columns and rows are added here and not in
        // a branch of their own.
        if (i->objType() == cdb::ObjType::Array) {
            text += cppFormat(" columns %d by %d,%d rows %d by %d,%d", i->numCols(), i->colXSpacing(), i->colYSpacing(),
                              i->numRows(), i->rowXSpacing(), i->rowYSpacing());
        }
        return text + (i->masterBound() ? "" : " unbound");
    }
    if (const auto* p = cdb::dbCast<const cdb::path>(object))
        return cppFormat("path w%d style %d ext %d", p->width(), static_cast<int>(p->style()), p->endExt()) + points;
    if (const auto* e = cdb::dbCast<const cdb::ellipse>(object))
        return "ellipse" + at(e->centre()) + cppFormat(" r%d,%d", e->xRadius(), e->yRadius());
    if (const auto* a = cdb::dbCast<const cdb::arc>(object)) {
        // Equal radii are printed once: r50 for a round arc, r50,30 for an elliptical one.
        const std::string radii = a->yRadius() == a->xRadius() ? cppFormat("%d", a->xRadius())
                                                               : cppFormat("%d,%d", a->xRadius(), a->yRadius());
        return "arc" + at(a->centre()) + cppFormat(" r%s %g+%g", radii.c_str(), a->startAngle(), a->sweepAngle());
    }
    if (const auto* l = cdb::dbCast<const cdb::label>(object)) {
        return "'" + l->theLabel() + "'" + at(l->origin()) +
               cppFormat(" %s h%g align %d", getOrient(l->orient()), l->height(), static_cast<int>(l->align()));
    }
    if (const auto* r = cdb::dbCast<const cdb::rectangle>(object))
        return "rectangle" + at({r->left(), r->bottom()}) + at({r->right(), r->top()});
    return (object->objType() == cdb::ObjType::Line ? "line" : "polygon") + points;
}

} // namespace

std::string describe(const cdb::cellView* cv)
{
    if (!cv) return "no such cellView";
    std::string text;
    for (const cdb::lpp* pair : cv->lpps()) {
        const std::string kind =
            pair->layer() == cdb::kInstanceLayer ? "instance" : cv->tech()->getLayerName(pair->layer());
        for (const cdb::figure* object : pair->objects()) text += kind + " " + describe(object) + "\n";
    }
    return text;
}

} // namespace test
