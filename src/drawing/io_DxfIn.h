#pragma once

#include "drawing/DxfScreen.h"
#include "platform/cdb/cdb.h"
#include "platform/host/messages.h"
#include "platform/utility/cppStringMap.h"

#include <dl_creationadapter.h>

#include <bitset>
#include <optional>

// Imports a DXF drawing: its entities go into a new "layout" cellView, and each block into one of its own. Every
// value is taken as microns. The destructor binds the instances and updates the new cellViews.
//
// It is a callback object of dxflib. A host may hand it to DL_Dxf::in() itself, but only read() is safe on a file that
// may be damaged.
class io_DxfIn : public DL_CreationAdapter, private DxfScreen::RecordListener {
public:
    // Finds or creates the library, which takes `dbuPerUU` only while it has no cellViews. Raises a cppException when
    // the cell's "layout" view exists; so does the read, for a block's.
    io_DxfIn(const char* libName, const char* cellName, unsigned dbuPerUU);
    io_DxfIn(const io_DxfIn&) = delete;
    io_DxfIn& operator=(const io_DxfIn&) = delete;
    ~io_DxfIn() override;

    // False, after an error message, when the file can't be opened, is no DXF or is cut off.
    bool read(const char* fileName);
    // The top cellView, then those of the blocks.
    const std::vector<cdb::cellView*>& createdCellViews() const { return m_created; }

    // Joins the lines and arcs of each layer, and adds the rings they form as polygons.
    static void mergeLayers(cdb::cellView* cv);

    void processCodeValuePair(unsigned code, const std::string& value) override;
    void addLayer(const DL_LayerData& data) override;
    void addBlock(const DL_BlockData& data) override;
    void endBlock() override;
    void addInsert(const DL_InsertData& data) override;
    void addLine(const DL_LineData& data) override;
    void addArc(const DL_ArcData& data) override;
    void addCircle(const DL_CircleData& data) override;
    void addEllipse(const DL_EllipseData& data) override;
    void addSolid(const DL_SolidData& data) override;
    void addPolyline(const DL_PolylineData& data) override;
    void addVertex(const DL_VertexData& data) override;
    void endEntity() override;
    void addText(const DL_TextData& data) override;
    void addMText(const DL_MTextData& data) override;
    void addHatch(const DL_HatchData& data) override;

    void addMTextChunk(const std::string&) override { drop("addMTextChunk"); }
    void addHatchLoop(const DL_HatchLoopData&) override { drop("addHatchLoop"); }
    void addHatchEdge(const DL_HatchEdgeData&) override { drop("addHatchEdge"); }
    void addSpline(const DL_SplineData&) override { drop("spline"); }
    void addControlPoint(const DL_ControlPointData&) override { drop("ControlPoint"); }
    void addKnot(const DL_KnotData&) override { drop("Knot"); }
    void addTrace(const DL_TraceData&) override { drop("trace"); }
    void addLeader(const DL_LeaderData&) override { drop("Leader"); }
    void addLeaderVertex(const DL_LeaderVertexData&) override { drop("LeaderVertex"); }
    void addDimAlign(const DL_DimensionData&, const DL_DimAlignedData&) override { log("addDimAlign"); }
    void addDimRadial(const DL_DimensionData&, const DL_DimRadialData&) override { log("addDimRadial"); }
    void addDimDiametric(const DL_DimensionData&, const DL_DimDiametricData&) override { log("addDimDiametric"); }
    void addDimAngular(const DL_DimensionData&, const DL_DimAngular2LData&) override { log("addDimAngular"); }
    void addDimAngular3P(const DL_DimensionData&, const DL_DimAngular3PData&) override { log("addDimAngular3P"); }

private:
    // The widths of a polyline's segment, at its start and at its end, as the file gives them.
    struct Widths {
        std::optional<double> start;
        std::optional<double> end;
    };

    // What the groups of one record say beyond the data that dxflib hands over.
    struct RawRecord {
        std::string type;
        // That of its group 0, when the screen reads the file.
        long line = 0;
        bool hasName = false;
        // dxflib reads a number that is none as 0, or leaves the variable unset.
        std::optional<DxfFault> fault;
        // Whether what was made of the record took that into account.
        bool isJudged = false;
        bool lacksFourthCorner = true;
        int flags = 0;
        // A POLYLINE's default widths, or a VERTEX's own.
        Widths widths;
        std::optional<double> constantWidth;
        // Those of each vertex of an LWPOLYLINE.
        std::vector<Widths> vertexWidths;
        std::optional<double> degrees;
    };

    struct Polyline {
        bool isPending = false;
        long line = 0;
        // The first of its records, or of its vertices, that can't be read.
        std::optional<DxfFault> fault;
        bool isClosed = false;
        bool isRepresentable = true;
        // Every bulge is 1: each segment is a half circle.
        bool isAllHalfCircles = true;
        // For the vertices that give none.
        double defaultStartWidth = 0;
        double defaultEndWidth = 0;
        // Its own; by the end, dxflib holds those of the last vertex.
        DL_Attributes attributes;
        std::vector<cdb::Point> points;
        // Those of the segment that starts at each point, in database units; negative for a value out of range.
        std::vector<std::pair<int, int>> widths;
    };

    static constexpr const char* kBeyondUnits = "a value is out of range in database units";

    void drop(const char* what) { m_drops.of(what).msg("%s not supported, dropped\n", what); }
    static void log(const char* what) { db::msgNoPrompt("%s\n", what); }
    static double normalisedDegrees(double degrees);
    // Nothing unless the normalised angle is a multiple of 90 degrees.
    static std::optional<int> quarterTurns(double degrees);

    void startRecord(long line, const std::optional<DxfFault>& fault) override;
    void endRecord(const std::string& nextType);
    cdb::cellView* createCellView(const std::string& name);
    short layerFor(const std::string& name, int colour);
    void giveStreamPair(short layer);
    short entityLayer() { return layerFor(attributes.getLayer(), attributes.getColor()); }
    short withHatchFill(short layer);
    std::optional<int> toLength(double value, int base = 0) const;
    std::optional<cdb::Point> toPoint(double x, double y) const;
    // Whether to create an entity: false in a block that is passed over, and, with an error, for unusable numbers.
    bool accept(const char* entity, bool isRepresentable);
    void checkCreated(const char* entity, const cdb::dbObj* created);
    void skip(const char* entity, const DxfFault& fault);
    void skip(const char* entity, const char* reason) { skip(entity, DxfFault{m_record.line, reason}); }

    void addTiltedEllipse(const DL_EllipseData& data, cdb::Point centre, double sweep, bool isWhole);
    const cdb::shape* createPolylineShape(short layer);
    const cdb::shape* createTaperedPolyline(short layer);
    void addLabel(std::optional<cdb::Point> origin, const std::string& text, double degrees, double height,
                  cdb::db_TextAlign align);
    std::optional<cdb::array::Grid> toGrid(const DL_InsertData& data, int turns) const;

    // Set while read() runs.
    std::string m_fileName;
    bool m_isScreened = false;
    // The layer table's entries, and their lines.
    cppStringMap<long> m_layerEntries;
    cdb::library* m_lib = nullptr;
    std::vector<cdb::cellView*> m_created;
    // Where entities go; null in a block that is passed over.
    cdb::cellView* m_current = nullptr;
    bool m_inBlock = false;
    cdb::Point m_base;
    bool m_hatchSolid = false;
    Polyline m_polyline;
    // dxflib hands a record over after it has shown the first group of the next.
    RawRecord m_record;
    RawRecord m_nextRecord;
    db::MessageCaps m_errors;
    db::MessageCaps m_warnings;
    db::MessageCaps m_drops;
};
