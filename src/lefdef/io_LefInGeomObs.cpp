/*
 * Finds or creates the layer that obstructions go on, its colour made opaque.
 */
#include "lefdef/io_LefInGeomObs.h"

#include "lefdef/io_LefInLayer.h"

short io_LefInGeomObs::openLayer(const std::string& name)
{
    return io_LefInLayer::openPair(m_reader, name, "boundary", QColor(m_reader.tech().getColour(name).rgb()), "brick");
}
