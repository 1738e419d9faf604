#pragma once

#include "platform/cdb/cdb.h"
#include "platform/host/StatusProgress.h"
#include "platform/host/messages.h"
#include "stream/GdsGeometryWriter.h"
#include "stream/StreamCellMap.h"
#include "stream/ViaCells.h"
#include "stream/WrittenViews.h"

#include <set>

namespace cdb {
struct StreamPair;
}

struct GdsWriteOptions {
    // Separated by white space or commas. Of each cell, the first of these views that it has is written, whichever
    // view its instances name. A placed cell that has none of them is an error.
    std::string viewList = "layout";
    // Separated likewise, and sought in the written library, then in the other open ones. Not used with `allCells`.
    std::string topCells;
    bool allCells = true;
    // Writes the masters of instances too, and lets instances through a layer selection.
    bool addHierarchy = true;
    short layerSel = kAllLayers;
    // Names as element properties, and their PROPATTR numbers.
    bool writeInstNames = false;
    bool writeDevNames = false;
    bool writeNetNames = false;
    int netNameAttr = 23;
    int devNameAttr = 7;
    int instNameAttr = 102;
    bool useGzip = false;
    bool verboseCells = false;
    // The grid of the points made for ellipses and arcs, in database units; 0 for none.
    int arcGrid = 0;
    // Via instances become references to structures, not boundaries.
    bool viasAsCells = false;
    // Polygons and paths with more vertices are split. Held within 4 to 8190.
    int maxVertices = 8190;
    // Writes only the shapes and via instances of the nets in `netFilter`, which are separated by blanks.
    bool useNetFilter = false;
    std::string netFilter;
    bool writePCellInfo = false;
    const std::list<gdsWriteCellMap>* cellMapList = nullptr;
    // Horizontal and vertical segments become paths, not boundaries.
    bool segsAsPaths = true;
    // Otherwise such an array is written element by element.
    bool keepNonOrthoArrays = false;
    // The cellViews of these libraries are referred to, but not written.
    std::vector<std::string> refLibs;
};

// Writes cellViews as one GDSII stream file. A file that can't be opened or written is reported as an error.
class io_GdsOut {
public:
    explicit io_GdsOut(const char* fileName);
    ~io_GdsOut();

    // The library gives the file its name, date and units.
    void gdsWrite(cdb::library* library, const GdsWriteOptions& options = {});

private:
    using CellViews = std::vector<const cdb::cellView*>;
    using Points = std::span<const cdb::Point>;
    using StreamPairs = std::vector<cdb::StreamPair>;

    // One more than orient_t names; it is written as a reflection.
    static constexpr int kLastOrientCode = 8;

    // ---- The file and the choice of its structures (io_GdsOut.cpp).
    void storeOptions(const GdsWriteOptions& options);
    void release();
    CellViews chooseStructures();
    bool namesFit(const CellViews& structures) const;
    void writeLibrary(const CellViews& structures);
    void writeHeader();
    void writeDates(gds::Record type, cdb::DateTime created);
    void writeEndLib();
    bool isInReferenceLibrary(const cdb::cellView& cv) const;
    const cdb::cellView* findTopCell(const std::string& name) const;
    void addTopCells();
    void addChildCells();
    void gdsAddChildCells(const cdb::cellView* root);
    CellViews orderStructures();
    void addViaCells(const cdb::cellView& user);
    void startProgress(const CellViews& structures);
    void writeCellData(const CellViews& structures);

    // ---- Structures and instances (io_GdsOutStructures.cpp).
    void writeCellView(const cdb::cellView* cv);
    bool claimStructureName(const char* name);
    bool isWrittenLayer(short layer) const;
    bool passesNetFilter(const cdb::figure& object, const cdb::cellView& owner) const;
    bool mayHoldSelectedLayer(const cdb::inst& instance) const;
    void writeObject(const cdb::figure& object);
    void writePCellInfo();
    cppText fittedText(cppText text, const char* kind) const;
    void writeProperty(int attribute, cppText value);
    void writeNameProperty(int attribute, const char* kind, cppText name);
    void writeTransform(cdb::orient_t orient, double magnification);
    void startReference(gds::Record type, cppText master, cdb::orient_t orient, double magnification);
    void endReference(cppText instName);
    void endReference(const cdb::inst& instance);
    void gdsWriteInst(const cdb::inst& instance);
    void writeSref(const cdb::inst& instance, cdb::Point origin);
    void writeArray(const cdb::inst& array);
    void writeAref(const cdb::inst& array, int firstRow, int rows, int firstColumn, int columns);
    void flattenArray(const cdb::inst& array);
    void gdsWriteViaInst(const cdb::viaInst& instance);

    // ---- Shapes (io_GdsOutShapes.cpp).
    void gdsWriteShapes(const cdb::shape& shape);
    bool isWritableLayer(short layer);
    bool useLayer(short layer);
    bool isFirstReport(short layer);
    void reportUnmappedLayers();
    const char* layerName() const;
    void startElement(gds::Record type, cdb::StreamPair pair);
    void endElement(const cdb::shape* named);
    void gdsWriteNetName(const cdb::shape& shape);
    void gdsWriteDevName(const cdb::shape& shape);
    void writeBox(const cdb::shape* named, const cdb::Rect& box);
    void writeBoundary(const cdb::shape& shape, cdb::StreamPair pair, Points ring);
    void writeRing(const cdb::shape& shape, Points ring);
    void writePolygon(const cdb::shape& shape, Points ring);
    void splitPolygon(const cdb::shape& shape, Points ring);
    void writeChain(const cdb::shape& shape, Points points, const cdb::stroke& pen);
    void splitChain(const cdb::shape& shape, Points points, const cdb::stroke& pen, size_t maxPoints);
    bool hasLength(const char* kind, Points points) const;
    void writeLabel(const cdb::label& label);
    void writePath(const cdb::path& path);
    void writeLine(const cdb::line& line);
    void writeSegment(const cdb::wireSeg& segment);
    void writeEllipse(const cdb::ellipse& ellipse);
    void writeArc(const cdb::arc& arc);
    void writeMpp(const cdb::mpp& path);
    cdb::Point snapped(cdb::Point p) const;

    std::string m_fileName;
    cdb::library* m_lib = nullptr;
    GdsWriteOptions m_options;
    std::vector<std::string> m_viewList;
    size_t m_maxVertices = 0;
    cppStringSet m_filteredNets;
    StreamCellMap m_cellMap;

    std::unique_ptr<GdsGeometryWriter> m_writer;
    std::unique_ptr<WriteProgress> m_progress;
    std::unique_ptr<ViaCells> m_viaCells;

    WrittenViews m_selected;
    std::unordered_set<const cdb::cell*> m_cellsOfVias;
    cppStringMap<const cdb::cellView*> m_structures;
    std::unordered_set<const cdb::inst*> m_closingCycles;
    int64_t m_viaInstCount = 0;

    // What is being written.
    const cdb::cellView* m_cellView = nullptr;
    const cdb::techFile* m_tech = nullptr;
    short m_layer = cdb::kNoLayer;
    const StreamPairs* m_pairs = nullptr;
    std::vector<cdb::Point> m_points;

    std::set<std::pair<const cdb::techFile*, short>> m_reportedLayers;
    // The shapes that each layer without a stream pair held, in the order the layers were met.
    std::map<std::pair<const cdb::techFile*, short>, size_t> m_unmappedIndex;
    std::vector<std::pair<std::pair<const cdb::techFile*, short>, long>> m_unmappedShapes;
    db::MessageCap m_skipWarnings;
    db::MessageCap m_noMapWarnings;
    db::MessageCap m_layerWarnings;
    db::MessageCap m_roundedPolygons;
    // For the other faults that each cell, instance or shape may repeat.
    mutable db::MessageCaps m_messages;
};
