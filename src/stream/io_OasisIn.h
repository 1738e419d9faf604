#pragma once

#include "platform/cdb/cdb.h"
#include "platform/host/StatusProgress.h"
#include "platform/host/messages.h"
#include "platform/oasis/oaRead.h"
#include "platform/utility/cppNumber.h"
#include "stream/StreamCellMap.h"

#include <QObject>

#include <cmath>
#include <optional>
#include <set>

// Fills a library from an OASIS file: set the options, then call oaReadFile. A record that the database can't hold
// is reported and skipped; what was read before a fault or an abort stays, bound to its masters.
class io_OasisIn : public QObject, public oaRead {
    Q_OBJECT

public:
    io_OasisIn();
    ~io_OasisIn() override;

    // These three must be set.
    cdb::library* library = nullptr;
    cdb::techFile* techFile = nullptr;
    const char* viewName = nullptr;

    bool warnDegenerate = true;
    bool warnUnbound = true;
    bool verboseCells = false;
    // Added to every coordinate, in every cell, before it is scaled.
    cdb::Point coordOffset;
    // In user units. Moves what is read into the cells that the file places nowhere.
    cdb::Point topCellOffset;
    // Results are cut towards zero.
    double scaleFactor = 1.0;
    // Of cell names and labels.
    CaseMode caseMode = CaseMode::Keep;
    ExistingCellMode existingCellMode = ExistingCellMode::Overwrite;
    gdsPathConv pathMode = gdsPathConv::Path;
    const std::list<gdsReadCellMap>* cellMapList = nullptr;
    // Whether LAYERNAME records make or update layers of the technology.
    bool createLayers = false;
    // The S_GDS_PROPERTY attributes that hold these names; negative for none.
    int netNameAttr = -1;
    int devNameAttr = -1;
    int instNameAttr = -1;

    // What the file's last S_TOP_CELL property says.
    std::string topCellName;

    // An angle between quarter turns falls to the one nearer to 0.
    static cdb::orient_t getOrient(double angle, bool flip);

    // Every cap of the reader tells at the end what this file repeated, and counts afresh for the next.
    bool oaReadFile(cppText fileName);

    void oaStart() override;
    void oaProgress(unsigned bytes) override;
    void oaVersion(const char* version) override;
    void oaUnits(double unit) override;
    void oaLayerName(const char* name, unsigned layerA, unsigned layerB, unsigned datatypeA,
                     unsigned datatypeB) override;
    void oaBeginCell(const char* name) override;
    void oaPlaceCell(const char* name, int x, int y, bool flip, double angle, double mag) override;
    void oaPlaceArray(const char* name, int x, int y, unsigned columns, unsigned rows, unsigned columnSpacing,
                      unsigned rowSpacing, bool flip, double angle, double mag) override;
    void oaPlaceArray(const char* name, int x, int y, unsigned columns, unsigned rows, unsigned columnX, unsigned rowY,
                      unsigned rowX, unsigned columnY, bool flip, double angle, double mag) override;
    void oaText(const char* text, unsigned textlayer, unsigned texttype, int x, int y) override;
    void oaRectangle(unsigned layer, unsigned datatype, int x, int y, unsigned w, unsigned h) override;
    void oaPolygon(unsigned layer, unsigned datatype, unsigned n, int* xs, int* ys) override;
    void oaPath(unsigned layer, unsigned datatype, unsigned halfwidth, int startExt, int endExt, unsigned n, int* xs,
                int* ys) override;
    void oaTrapezoid(unsigned layer, unsigned datatype, int x, int y, unsigned w, unsigned h, int deltaA, int deltaB,
                     bool vertical) override;
    void oaCTrapezoid(unsigned layer, unsigned datatype, int x, int y, unsigned w, unsigned h, unsigned type) override;
    void oaCircle(unsigned layer, unsigned datatype, int x, int y, unsigned r) override;
    void oaProperty(const char* name, const oaModalPropList* values, bool isStandard) override;
    void oaInfo(const char* text) override;
    void oaWarn(const char* text) override;
    void oaError(const char* text) override;
    void oaEnd() override;
    void oaNameCut(const char* record, uint64_t offset, const std::string& kept) override;

    Q_SLOT void abort_reading();

private:
    struct Cap : db::MessageCap {
        Cap() : MessageCap(AtCap::Replaced) {}
    };
    struct Placement {
        cppText lib;
        cppText cell;
        cppText view;
        cdb::Point origin;
        cdb::orient_t orient;
        double mag;
    };

    // io_OasisIn.cpp: what all records share, and finishing.
    bool beginRecord();
    short beginShape(unsigned layer, unsigned datatype);
    const std::string& caseConverted(const char* text);
    // These note a result beyond 32 bits, which inRange() then reports.
    template <class Number>
    int narrowed(Number value)
    {
        if (cppFitsInt(value)) return static_cast<int>(value);
        m_outOfRange = true;
        return 0;
    }
    int scaled(int64_t length)
    {
        if (m_unitScale != 1.0) length = static_cast<int64_t>(std::round(static_cast<double>(length) * m_unitScale));
        return scaleFactor == 1.0 ? narrowed(length) : narrowed(static_cast<double>(length) * scaleFactor);
    }
    cdb::Point scaledPoint(int64_t x, int64_t y) { return {scaled(x + coordOffset.x), scaled(y + coordOffset.y)}; }
    int64_t scaledSide(unsigned side);
    bool inRange()
    {
        if (m_outOfRange) reportOutOfRange();
        return !m_outOfRange;
    }
    void reportOutOfRange();
    const char* cellName() const { return m_cellView->cellName().c_str(); }
    void offsetTopCells();
    void offsetTopCell(cdb::cellView& cv, int64_t dx, int64_t dy);

    // io_OasisInCells.cpp.
    bool isDefinedAgain(const cdb::cellView* cv);
    cdb::cellView* openCell(cdb::library& lib, cppText cell, cppText view);
    std::optional<Placement> beginPlacement(const char* kind, const char* name, int x, int y, bool flip, double angle,
                                            double mag);
    void createArrays(const Placement& at, int64_t columns, int64_t rows, cdb::Point columnStep, cdb::Point rowStep);

    // io_OasisInShapes.cpp.
    void takePoints(unsigned n, const int* xs, const int* ys);
    void scalePoints();
    void createPath(short layer, const cdb::stroke& pen);
    void createFromCorners(short layer, int x, int y, std::span<const oa::Delta> corners);
    // Whether it names what was asked for.
    bool gdsProperty(int64_t attribute, const char* text);
    // An S_GDS_PROPERTY is told apart by its attribute number.
    void dropProperty(cppText name, std::optional<int64_t> attribute = std::nullopt);
    void reportDroppedProperties() const;

    StreamCellMap m_cellMap;
    cdb::cellView* m_cellView = nullptr;
    // The owner of the properties that follow.
    cdb::dbObj* m_lastObj = nullptr;
    bool m_skipCell = false;
    // Set by abort_reading(), so that the read ends as a failure.
    bool m_aborted = false;
    bool m_outOfRange = false;
    // The library's database units per the file's: not 1 when the library keeps its own units.
    double m_unitScale = 1.0;

    unsigned m_cacheLayer = 0;
    unsigned m_cacheDatatype = 0;
    short m_cacheLayerNum = cdb::kNoLayer;

    std::map<std::string, cdb::cellView*> m_readCells;
    // Where each cellView that the file fills is defined.
    std::unordered_map<const cdb::cellView*, uint64_t> m_cellOffsets;
    cppStringSet m_placedCells;
    // What a cellView held before the file was appended to it, kept only when top cells are to be moved.
    std::unordered_map<const cdb::cellView*, std::unordered_set<const cdb::figure*>> m_oldObjects;

    std::optional<ReadProgress> m_progress;
    int64_t m_progressValue = 0;

    Cap m_magnificationWarnings;
    Cap m_rotationWarnings;
    Cap m_rectangleWarnings;
    Cap m_polygonWarnings;
    Cap m_pathWarnings;
    Cap m_colinearPathWarnings;
    Cap m_trapezoidWarnings;
    Cap m_ctrapezoidWarnings;
    Cap m_skippedRecords;
    Cap m_layerNameWarnings;
    Cap m_mappingErrors;
    Cap m_cellErrors;
    Cap m_overwriteWarnings;
    Cap m_nameWarnings;

    std::string m_name;
    std::vector<cdb::Point> m_points;

    long m_droppedProperties = 0;
    std::set<std::string, std::less<>> m_droppedNames;
    std::set<int64_t> m_droppedAttributes;
};
