#pragma once

#include "verify/BlindSpots.h"
#include "verify/PolygonReporter.h"
#include "verify/Tiling.h"

namespace verify {
class ShapeGatherer;
}

// Compares the areas that two cellViews cover, layer by layer, by XOR. Each difference can become a marker polygon.
//
// The entries return the number of differences, or -1 when they could not compare; they raise nothing. The number
// depends on the tiles and on whether markers are written, so only 0 against not 0 can be relied on.
// A result of 0 means that everything was seen: where no difference was found but a master is missing, or a shape had
// to be skipped or rounded, errors say what was not compared and the result is -1.
class io_Compare {
public:
    static constexpr short kAllLayers = -1;

    struct CellViewName {
        std::string lib;
        std::string cell;
        std::string view;

        std::string text() const { return lib + ' ' + cell + ' ' + view; }
    };

    struct Options : verify::Tiling {
        // In the first technology. For compareCells any other negative number means the layers of the first cellView.
        short layer = kAllLayers;
        bool hierarchical = true;
        // For compareCells alone: also compare the numbers of shapes.
        bool checkCounts = false;
        // compareCells knows neither threads nor tiles.
        int numThreads = 1;
        // But for compareCells, -1 stands for the layer compared.
        short outLayer = cdb::kMarkerLayer;
        // Which cellView gets the markers, 1 or 2, or 0 for none. Any other number means none to compareCells, and 1
        // to compareCells2.
        int outCellView = 0;
    };

    // Matches layers by number, and takes coordinates as they are.
    int compareCells(const CellViewName& first, const CellViewName& second, const Options& options);
    // Matches layers by name and purpose, and brings the second cellView to the units of the first.
    int compareCells2(const CellViewName& first, const CellViewName& second, const Options& options);
    // The same, with the markers in a cellView of their own, which is created or emptied.
    int compareCells3(const CellViewName& first, const CellViewName& second, const CellViewName& markers,
                      const Options& options);
    // One pair of layers of the cellViews of the last compareCells2 or compareCells3. It may raise an exception.
    int compareLayers(short l1, short l2, const verify::Tiling& tiling);

private:
    class ByNumber;
    using LayerRef = verify::LayerRef;

    int compareNamed(const CellViewName& first, const CellViewName& second, const CellViewName* markers,
                     const Options& options);
    bool openMarkerCellView(const CellViewName& name);
    bool matchUnits();
    int compareAllLayers();
    int compareOneLayer(short number);
    int comparePair(const LayerRef& l1, const LayerRef& l2);
    int xorLayers(const LayerRef& l1, const LayerRef& l2, const verify::Tiling& tiling);
    int withBlindSpots(int differences, cdb::cellView& cv1, cdb::cellView& cv2, bool hierarchical);

    static cdb::library* findLibrary(const CellViewName& name);
    static cdb::cellView* failToOpen(const CellViewName& name);
    static cdb::cellView* openCellView(const CellViewName& name);
    int addShapes(verify::ShapeGatherer& gatherer, geom_EdgeLayer& target);
    int plainXor(const geom_EdgeLayer& a, const geom_EdgeLayer& b, cdb::cellView* outCv, short outLayer,
                 verify::cmpPolygonReporter::Units units) const;
    int geomXor(const geom_Tiles& tiles, short outLayer) const;
    short markerLayer(const LayerRef& l1, const LayerRef& l2) const;
    bool holdsMarkers(const LayerRef& l1, const LayerRef& l2) const;
    void leaveOutMarkerLayer(const LayerRef& l1, const LayerRef& l2);
    verify::cmpPolygonReporter::Units markerUnits() const;
    void finishMarkers() const;

    geom_Boolean m_boolean;
    Options m_options;
    cdb::cellView* m_cv1 = nullptr;
    cdb::cellView* m_cv2 = nullptr;
    cdb::cellView* m_outCv = nullptr;
    // Set when the markers' cellView numbers its layers in its own way.
    bool m_mapMarkerLayers = false;
    bool m_wroteMarkers = false;
    int m_grid = 0;
    double m_dbuRatio = 1.0;
    verify::BlindSpots m_blindSpots;
};
