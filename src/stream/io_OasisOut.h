#pragma once

#include "platform/cdb/Layer.h"
#include "platform/cdb/cdb.h"
#include "platform/host/StatusProgress.h"
#include "platform/host/messages.h"
#include "platform/oasis/oaModal.h"
#include "platform/oasis/oaWrite.h"
#include "stream/OasisNameTable.h"
#include "stream/StreamCellMap.h"
#include "stream/WrittenViews.h"

class ViaCells;

// Writes cellViews of one library as an OASIS file. Set the library and the options, then call oaOpen, setViews,
// setCells and write, in this order. An object writes one file.
class io_OasisOut : public oaWrite {
public:
    enum RepetitionKind { kRectangles, kPolygons, kPaths, kLabels, kInstances, kHSegs, kVSegs, kEllipses, kKindCount };

    io_OasisOut();
    ~io_OasisOut();

    cdb::library* library = nullptr;
    // Compresses the contents of each cell, and each name table.
    bool cblock = false;
    // Only in strict mode, where the names follow the cells.
    bool writeCellOffsets = false;
    bool writeBoundingBoxes = false;
    bool writeLayerTable = false;
    // kAllLayers, kVisibleLayers or the one layer to write.
    short layerFilter = kAllLayers;
    bool allCells = true;
    // Adds the masters below the listed cells, and lets instances through the layer filter.
    bool addHierarchy = true;
    bool verboseCells = false;
    // Otherwise a via instance is written as its rectangles.
    bool viasAsCells = true;
    // Otherwise a segment is written as a rectangle.
    bool segsAsPaths = true;
    // Names are numbered by their order alone.
    bool implicitRefs = false;
    // Otherwise such an array is written element by element.
    bool keepNonOrthoArrays = true;
    // The kinds whose equal objects share one record with a repetition.
    std::array<bool, kKindCount> repetitionKinds{false, false, false, false, false, false, false, true};
    const std::list<gdsWriteCellMap>* cellRenameList = nullptr;
    // Of a cell's views, the one that comes first here is written, whichever view its instances name.
    std::vector<std::string> viewList;
    std::vector<std::string> cellList;

    // Both lists are separated by white space or commas.
    void setViews(const char* list);
    void setCells(bool all, const char* list);
    // Adds the masters below the listed cells to cellList.
    void addCellNames();

    // Writes and closes the file. What can't be written is reported and skipped; a failure of the file itself raises
    // a cppException.
    void write();

    // Null when the cell is not written.
    cdb::cellView* findCellViewToWrite(cppText cellName) const;
    bool writeLayer(const cdb::lpp* pair) const;

protected:
    // Each writes one object, once for each stream pair of its layer.
    void writeRectangle(const cdb::rectangle* rect);
    // Raises a cppException unless the rectangle is a square.
    void writeSquare(const cdb::rectangle* rect);
    void writePolygon(const cdb::polygon* polygon);
    void writePath(const cdb::path* path);
    void writeSegment(const cdb::wireSeg* segment);
    void writeEllipse(const cdb::ellipse* ellipse);
    void writeText(const cdb::label* label);
    void writeMPP(const cdb::mpp* mpp);
    void writeInst(const cdb::inst* instance);
    void writeViaInst(const cdb::viaInst* via);

private:
    // A cell of the file; its index in m_cells is its reference number.
    struct Cell {
        // A referenced cell is named, but its contents are not in the file.
        enum class Kind { Selected, Via, Referenced };

        std::string name;
        Kind kind;
        // Null for a referenced cell.
        const cdb::cellView* cv;
        uint64_t offset = 0;
    };
    // How a record stands for an object: moved by `shift`, and with a repetition to follow.
    struct Copies {
        oa::Delta shift;
        bool repeated;

        cdb::Point operator()(cdb::Point p) const { return cdb::moved(p, shift.x, shift.y); }
    };
    // Objects that differ in their position alone.
    template <class Object>
    struct Group {
        const Object* first;
        // The members' reference points.
        std::vector<cdb::Point> points;
        // From the first member to the one that leads once the points are sorted.
        oa::Delta toLeader;
    };
    template <class Object>
    using Objects = std::vector<const Object*>;
    struct Collections;
    using NumberedRecord = void (oaWrite::*)(cppText, unsigned);
    using ImplicitRecord = void (oaWrite::*)(cppText);

    // io_OasisOut.cpp: the choice of cells, and the file's layout.
    void indexCellList();
    bool isListedView(const cdb::cellView& cv) const;
    void addCells(const cdb::cellView& cv);
    void collectExtraCells(ViaCells& viaCells);
    unsigned addCell(cppText name, Cell::Kind kind, const cdb::cellView* cv);
    unsigned addExtraCell(cppText name);
    void startProgress();
    void writeCells();

    // io_OasisOutNames.cpp.
    void buildCellNameHashTable();
    void buildTextStringHashTable();
    void buildPropNameHashTable();
    void buildLayerNameHashTable();
    void writeNameTables();
    void beginTable(oa::Table table);
    void endTable();
    void writeNames(oa::Table table, const OasisNameTable& names, NumberedRecord numbered, ImplicitRecord implicit);
    void writePropNames();
    void writeTextStrings();
    void writeCellNames();
    void writeBoundingBox(const Cell& cell);
    void writeBoundingBoxesAvailable();
    void writeLayerNames();

    // io_OasisOutShapes.cpp. A record() writes an object on one stream pair, or says why not and returns false.
    void writeCellData(const cdb::cellView& cv);
    bool collectOrWrite(const cdb::figure* object, Collections& collected);
    const char* layerName(short layer) const;
    const char* purposeName(short layer) const;
    // Counts the `shapes` that are lost when the layer has none.
    const std::vector<cdb::StreamPair>& streamPairs(short layer, size_t shapes = 1);
    void reportUnmappedLayers();
    template <class Shape>
    void writeOnEachPair(const Shape& shape, Copies copies = {})
    {
        for (const cdb::StreamPair pair : streamPairs(shape.layer())) {
            if (!record(shape, pair, copies)) return;
        }
    }
    void reportOutOfRange(cdb::Point at) const;
    bool isWritable(const cdb::path& path) const;
    bool isWritable(const cdb::ellipse& ellipse) const;
    bool hasVertices(size_t count, short layer) const;
    bool record(const cdb::rectangle& rect, cdb::StreamPair pair, Copies copies);
    bool record(const cdb::polygon& polygon, cdb::StreamPair pair, Copies copies);
    bool record(const cdb::path& path, cdb::StreamPair pair, Copies copies);
    bool record(const cdb::wireSeg& segment, cdb::StreamPair pair, Copies copies);
    bool record(const cdb::ellipse& ellipse, cdb::StreamPair pair, Copies copies);
    bool record(const cdb::label& label, cdb::StreamPair pair, Copies copies);
    void rectangleRecord(const cdb::Rect& box, cdb::StreamPair pair, Copies copies);
    bool polygonRecord(std::span<const cdb::Point> ring, cdb::StreamPair pair, Copies copies);
    bool pathRecord(std::span<const cdb::Point> centreLine, const cdb::stroke& pen, cdb::StreamPair pair, Copies copies,
                    bool alwaysExtensions);
    bool takePoints(std::span<const cdb::Point> points, Copies copies, bool isRing);

    // io_OasisOutPlacements.cpp.
    bool isWritable(const cdb::inst& instance) const;
    void placementRecord(unsigned ref, cdb::Point origin, cdb::orient_t orient, double mag, bool repeated);
    // `kind` says why, in the warning.
    void writeFlattened(const cdb::inst& array, unsigned ref, const char* kind);
    void writeArray(const cdb::inst& array, unsigned ref);

    // io_OasisOutRepetitions.cpp.
    void writeRepRects(short layer, const Objects<cdb::rectangle>& objects);
    void writeRepPolys(short layer, const Objects<cdb::polygon>& objects);
    void writeRepPaths(short layer, const Objects<cdb::path>& objects);
    void writeRepTexts(short layer, const Objects<cdb::label>& objects);
    void writeRepSegments(short layer, const Objects<cdb::wireSeg>& objects);
    void writeRepEllipses(short layer, const Objects<cdb::ellipse>& objects);
    void writeRepInsts(const Objects<cdb::inst>& objects);
    template <class Index, class Object, class Describe>
    static std::vector<Group<Object>> groupsOf(const Objects<Object>& objects, Describe describe);
    template <class Object>
    static std::vector<Group<Object>> withinReach(std::vector<Group<Object>> groups);
    template <class Object>
    static std::vector<Group<Object>> withoutCoincidences(std::vector<Group<Object>> groups);
    template <class Shape>
    void writeGroups(short layer, std::vector<Group<Shape>> groups);
    void writeRepetition(const std::vector<cdb::Point>& sortedPoints);

    cppStringSet m_listedCells;
    StreamCellMap m_renames;
    WrittenViews m_written;
    std::unordered_set<const cdb::inst*> m_closingCycles;
    // The shapes that each layer without a stream pair held, in the order the layers were met.
    std::unordered_map<short, size_t> m_unmappedIndex;
    std::vector<std::pair<short, size_t>> m_unmappedShapes;
    // For the faults that each cell, placement or shape may repeat.
    mutable db::MessageCaps m_messages;
    std::vector<Cell> m_cells;
    std::unordered_map<const cdb::via*, unsigned> m_viaRefs;
    OasisNameTable m_cellNameTable;
    OasisNameTable m_textStringTable;
    OasisNameTable m_propNameTable;
    OasisNameTable m_layerNameTable;

    const cdb::cellView* m_currentCellView = nullptr;
    // What a reader's modal variables will hold.
    oaModals m_modal;
    std::unique_ptr<WriteProgress> m_progress;

    std::vector<cdb::Point> m_ring;
    std::vector<int> m_pointX;
    std::vector<int> m_pointY;
    std::vector<int64_t> m_repX;
    std::vector<int64_t> m_repY;
};

// Orders bound instances by the address of their masters, downwards, and unbound ones last.
bool sortInstsByMaster(cdb::inst* a, cdb::inst* b);
