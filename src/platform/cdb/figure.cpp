/*
 * Moves a figure, then tells its owner which layer changed.
 */
#include "platform/cdb/figure.h"

#include "platform/cdb/cellView.h"

namespace cdb {

void figure::Move(cellView* owner, Point offset)
{
    translate(offset);
    owner->layerChanged(layer());
}

} // namespace cdb
