// The objects of one cellView as entities.

#include "drawing/io_DxfOut.h"
#include "platform/cdb/techFile.h"
#include "platform/utility/cppNumber.h"

#include <dl_dxf.h>

#include <numbers>

namespace {

constexpr int kColourByLayer = 256;
constexpr int kWidthByLayer = -1;
constexpr double kFullTurn = 2 * std::numbers::pi;

// DXF scales first and turns then.
struct InsertOrientation {
    int degrees;
    int xScale;
    int yScale;
};

InsertOrientation insertOrientation(cdb::orient_t orient)
{
    constexpr InsertOrientation kByCode[] = {{0, 1, 1},  {90, 1, 1},  {180, 1, 1}, {270, 1, 1},
                                             {0, 1, -1}, {90, 1, -1}, {0, -1, 1},  {90, -1, 1}};
    const auto code = static_cast<size_t>(orient);
    return kByCode[code < std::size(kByCode) ? code : 0];
}

// The elements of an INSERT, along its own turned axes.
struct InsertGrid {
    int columns = 1;
    int rows = 1;
    double columnSpacing = 0;
    double rowSpacing = 0;
};

// Nothing when the instance's steps don't lie along those axes.
std::optional<InsertGrid> insertGrid(const cdb::inst& instance, int degrees)
{
    const cdb::transform turnBack(cdb::makeOrient(-degrees / 90, false), {});
    const int columns = instance.numCols();
    const int rows = instance.numRows();
    const cdb::PointF columnStep = turnBack.exact({instance.colXSpacing(), instance.colYSpacing()});
    const cdb::PointF rowStep = turnBack.exact({instance.rowXSpacing(), instance.rowYSpacing()});
    if ((columns == 1 || columnStep.y == 0) && (rows == 1 || rowStep.x == 0))
        return InsertGrid{columns, rows, columnStep.x, rowStep.y};
    if ((columns == 1 || columnStep.x == 0) && (rows == 1 || rowStep.y == 0))
        return InsertGrid{rows, columns, rowStep.x, columnStep.y};
    return std::nullopt;
}

} // namespace

class io_DxfOut::EntityWriter {
public:
    EntityWriter(const io_DxfOut& owner, DL_Dxf& dxf, const cdb::cellView& cv)
        : m_owner(owner), m_dxf(dxf), m_out(*owner.m_writer), m_tech(*cv.tech()), m_dbu(cv.dbuPerUU())
    {}

    void writeLayer(const cdb::lpp& pair)
    {
        if (!m_owner.m_options.allLayers && !m_tech.layerTable(pair.layer()).visible) return;
        useLayer(pair.layer());
        for (const cdb::figure* object : pair.objects()) writeObject(*object);
    }

private:
    enum Ends { Open = 0, Closed = 1 };

    void useLayer(short layer)
    {
        const char* name = layer == cdb::kInstanceLayer ? nullptr : m_tech.getLayerName(layer);
        m_attributes = {name ? legalName(name) : "0", kColourByLayer, kWidthByLayer, "BYLAYER", 1.0};
    }

    void writeObject(const cdb::figure& object)
    {
        using Type = cdb::ObjType;
        switch (object.objType()) {
        case Type::Inst:
        case Type::Array: return writeInstance(static_cast<const cdb::inst&>(object));
        case Type::Rectangle: return writeRectangle(object);
        case Type::Polygon:
            writePolyline(static_cast<const cdb::polygon&>(object).points(m_points), Closed);
            return writeNetName(object);
        case Type::Label: return writeLabel(static_cast<const cdb::label&>(object));
        case Type::Path: return writePath(static_cast<const cdb::path&>(object));
        case Type::Line: return writePolyline(static_cast<const cdb::line&>(object).points(), Open);
        case Type::HSeg:
        case Type::VSeg:
            static_cast<const cdb::wireSeg&>(object).createPolygon(m_points);
            return writePolyline(m_points, Closed);
        case Type::Ellipse: return writeEllipse(static_cast<const cdb::ellipse&>(object));
        case Type::Arc: return writeArc(static_cast<const cdb::arc&>(object));
        case Type::Mpp: return writeMpp(static_cast<const cdb::mpp&>(object));
        default: return;
        }
    }

    void writeInstance(const cdb::inst& instance)
    {
        if (instance.numRows() == 0 || instance.numCols() == 0) return;
        const std::string& block = m_owner.blockName(instance);
        const InsertOrientation orientation = insertOrientation(instance.orient());
        const double scale = instance.mag();
        const auto insert = [&](const cdb::transform& at, const InsertGrid& grid) {
            m_dxf.writeInsert(m_out,
                              DL_InsertData(block, at.tx / m_dbu, at.ty / m_dbu, 0.0, orientation.xScale * scale,
                                            orientation.yScale * scale, 1.0, orientation.degrees, grid.columns,
                                            grid.rows, grid.columnSpacing / m_dbu, grid.rowSpacing / m_dbu),
                              m_attributes);
        };
        if (const std::optional<InsertGrid> grid = insertGrid(instance, orientation.degrees))
            return insert(instance.placement(), *grid);
        for (int row = 0; row < instance.numRows(); ++row) {
            for (int column = 0; column < instance.numCols(); ++column) insert(instance.placement(row, column), {});
        }
    }

    void writeRectangle(const cdb::figure& rectangle)
    {
        const cdb::Rect box = rectangle.bBox();
        const cdb::Point corners[] = {box.lowerLeft(), {box.right, box.bottom}, box.upperRight(), {box.left, box.top}};
        writePolyline(corners, Closed);
        writeNetName(rectangle);
    }

    void writePath(const cdb::path& path)
    {
        if (path.width() == 0) return writePolyline(path.points(), Open);
        path.createPolygon(m_points);
        writePolyline(m_points, Closed);
    }

    void writeMpp(const cdb::mpp& path)
    {
        const int grid = cppClampToInt(m_dbu * m_tech.manufacturingGrid);
        for (const cdb::mpp::Part& part : path.createPolygons(grid, grid)) {
            useLayer(part.layer);
            writePolyline(part.points, Closed);
        }
    }

    void writePolyline(std::span<const cdb::Point> points, Ends ends)
    {
        if (points.empty()) return;
        m_dxf.writePolyline(m_out, DL_PolylineData(static_cast<int>(points.size()), 0, 0, ends), m_attributes);
        for (const cdb::Point p : points) m_dxf.writeVertex(m_out, DL_VertexData(p.x / m_dbu, p.y / m_dbu));
        m_dxf.writePolylineEnd(m_out);
    }

    void writeEllipse(const cdb::ellipse& ellipse)
    {
        const double x = ellipse.centre().x / m_dbu;
        const double y = ellipse.centre().y / m_dbu;
        const double rx = ellipse.xRadius();
        const double ry = ellipse.yRadius();
        if (rx == ry)
            m_dxf.writeCircle(m_out, DL_CircleData(x, y, 0, rx / m_dbu), m_attributes);
        else if (rx > ry)
            m_dxf.writeEllipse(m_out, DL_EllipseData(x, y, 0, rx / m_dbu, 0, 0, ry / rx, 0, kFullTurn), m_attributes);
        else
            m_dxf.writeEllipse(m_out, DL_EllipseData(x, y, 0, 0, ry / m_dbu, 0, rx / ry, 0, kFullTurn), m_attributes);
    }

    // An ARC has one radius, and always runs counter-clockwise.
    void writeArc(const cdb::arc& arc)
    {
        if (arc.xRadius() != arc.yRadius()) {
            arc.createPolygon(m_points);
            return writePolyline(m_points, Open);
        }
        const double end = arc.startAngle() + arc.sweepAngle();
        m_dxf.writeArc(m_out,
                       DL_ArcData(arc.centre().x / m_dbu, arc.centre().y / m_dbu, 0, arc.xRadius() / m_dbu,
                                  std::min(arc.startAngle(), end), std::max(arc.startAngle(), end)),
                       m_attributes);
    }

    void writeLabel(const cdb::label& label)
    {
        if (!m_owner.m_options.writeLabels) return;
        writeText(label.origin(), label.theLabel(), label.height(), label.align(),
                  cdb::orientToDegrees(label.orient()));
    }

    void writeNetName(const cdb::figure& object)
    {
        if (!m_owner.m_options.writeNetNames || !object.getNet()) return;
        const cdb::Rect box = object.bBox();
        writeText(cdb::moved(box.lowerLeft(), box.width() / 2, box.height() / 2), object.getNet()->name(),
                  m_owner.m_options.textHeight, cdb::db_TextAlign::Centre, 0);
    }

    void writeText(cdb::Point at, const std::string& text, double height, cdb::db_TextAlign align, int degrees)
    {
        // Top, middle and baseline.
        constexpr int kVertical[] = {3, 2, 0};
        const int code =
            static_cast<int>(align > cdb::db_TextAlign::BottomRight ? cdb::db_TextAlign::BottomLeft : align);
        const double x = at.x / m_dbu;
        const double y = at.y / m_dbu;
        m_dxf.writeText(m_out,
                        DL_TextData(x, y, 0, x, y, 0, height, 1.0, 0, code / 3, kVertical[code % 3], text, "courier",
                                    degrees / 360.0 * kFullTurn),
                        m_attributes);
    }

    const io_DxfOut& m_owner;
    DL_Dxf& m_dxf;
    DL_WriterA& m_out;
    const cdb::techFile& m_tech;
    double m_dbu;
    DL_Attributes m_attributes;
    std::vector<cdb::Point> m_points;
};

void io_DxfOut::writeEntities(DL_Dxf& dxf, const cdb::cellView* cv, bool withSection)
{
    if (withSection) m_writer->sectionEntities();
    EntityWriter entities(*this, dxf, *cv);
    for (const cdb::lpp* pair : cv->lpps()) entities.writeLayer(*pair);
    if (withSection) m_writer->sectionEnd();
}
