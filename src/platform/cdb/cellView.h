#pragma once

#include "platform/cdb/DateTime.h"
#include "platform/cdb/inst.h"
#include "platform/cdb/lpp.h"
#include "platform/cdb/nameTable.h"
#include "platform/cdb/net.h"
#include "platform/cdb/pin.h"
#include "platform/cdb/shape.h"

#include <array>
#include <unordered_map>
#include <unordered_set>

namespace cdb {

class arc;
class cell;
class ellipse;
class HSeg;
class label;
class library;
class line;
class mpp;
class path;
class rectangle;
class techFile;
class viaInst;
class view;
class VSeg;
struct cellParasitics;
struct stroke;

// One view of one cell, and the owner of its shapes, instances, nets and pins.
//
// Boxes and area queries are always right: they are brought up to date on demand, also after a master has changed.
// So even reading a cellView may write to it, and only one thread at a time may use a library.
class cellView final : public dbObj {
public:
    cellView(library* lib, cell* owner, view* kind);
    ~cellView();

    library* lib() const { return m_lib; }
    techFile* tech() const;
    cell* getCell() const { return m_cell; }
    view* getView() const { return m_view; }
    const std::string& libName() const;
    const std::string& cellName() const;
    const std::string& viewName() const;
    ViewType viewType() const;

    // These follow the library's until they are set.
    int dbuPerUU() const;
    void dbuPerUU(int units) { m_dbuPerUU = units; }
    UserUnit userUnits() const;
    void userUnits(UserUnit unit) { m_userUnits = unit; }
    double metresPerDbu() const;

    DateTime createDate() const { return m_createDate; }
    void createDate(DateTime date) { m_createDate = date; }
    DateTime modDate() const { return m_modDate; }
    void modDate(DateTime date) { m_modDate = date; }

    // Set by every change of the figures, cleared by update().
    bool isOutOfDate() const { return OutOfDate::get(m_flags); }
    void setOutOfDate(bool outOfDate) { OutOfDate::set(m_flags, outOfDate); }
    bool isEdited() const { return Edited::get(m_flags); }
    void setEdited(bool edited) { Edited::set(m_flags, edited); }
    bool isLeftOutOfFinishing() const { return LeftOut::get(m_flags); }
    void setLeftOutOfFinishing(bool leftOut) { LeftOut::set(m_flags, leftOut); }
    bool isPCellMaster() const { return PCellMaster::get(m_flags); }
    void setPCellMaster(bool isMaster) { PCellMaster::set(m_flags, isMaster); }
    bool isPCellSubMaster() const { return PCellSubMaster::get(m_flags); }
    void setPCellSubMaster(bool isSubMaster) { PCellSubMaster::set(m_flags, isSubMaster); }
    const std::string& pcellName() const { return m_pcellName; }
    void pcellName(cppText name) { m_pcellName = name; }

    // ---- Shapes. Each call copies what it is given, and answers null for a layer that can hold no shape, too few
    // points, or the default box. Shapes without area are kept. The sign of a width or radius is dropped.

    rectangle* dbCreateRect(const Rect& box, short layer);
    // Needs three points. With `rectIfPossible`, four points that form a box make a rectangle.
    shape* dbCreatePolygon(std::span<const Point> ring, short layer, bool rectIfPossible = false);
    // Cuts a hole, as a keyhole, into the polygon that surrounds it: `hint` if that does, else the newest on the
    // layer. Answers that polygon, which keeps its address and properties, or null.
    shape* dbCreateHole(std::span<const Point> ring, short layer, shape* hint = nullptr);
    // Cuts holes that lie apart inside `target` in one pass, where one by one they would take quadratic time.
    shape* dbCreateHoles(std::span<const std::vector<Point>> holes, shape* target);
    // Needs one point.
    path* dbCreatePath(std::span<const Point> centreLine, short layer, int width,
                       db_PathStyle style = db_PathStyle::Flush, int beginExt = 0, int endExt = 0);
    // Needs two points.
    line* dbCreateLine(std::span<const Point> points, short layer);
    // Null when the ends are not level, or not above one another. `beginExt` belongs to `from`.
    HSeg* dbCreateHSeg(Point from, Point to, short layer, net* onNet, int width, db_PathStyle style, int beginExt = 0,
                       int endExt = 0);
    VSeg* dbCreateVSeg(Point from, Point to, short layer, net* onNet, int width, db_PathStyle style, int beginExt = 0,
                       int endExt = 0);
    label* dbCreateLabel(Point origin, cppText text, orient_t orient, double height, db_TextAlign align, short layer);
    ellipse* dbCreateEllipse(Point centre, int xRadius, int yRadius, short layer, unsigned segments);
    ellipse* dbCreateCircle(Point centre, int radius, short layer, unsigned segments);
    arc* dbCreateArc(Point centre, int xRadius, int yRadius, double start, double sweep, short layer);
    // Null when the library has no such rule or via.
    mpp* dbCreateMPP(cppText ruleName, std::span<const Point> centreLine);
    viaInst* dbCreateViaInst(cppText viaName, Point origin, orient_t orient);

    // ---- Instances. The master is bound at once if the named library holds it and no cycle arises. Without a name
    // an instance gets a generated one; a name that is taken gives null.

    inst* dbCreateInst(cppText libName, cppText cellName, cppText viewName, Point origin, orient_t orient,
                       double magnification = 1.0, cppText name = {});
    inst* dbCreateInst(cellView* master, Point origin, orient_t orient, double magnification = 1.0, cppText name = {});
    // Null also for counts outside 0 to array::kMaxCount.
    array* dbCreateArray(cppText libName, cppText cellName, cppText viewName, Point origin, orient_t orient,
                         double magnification, const array::Grid& grid, cppText name = {});
    inst* dbFindInstByName(cppText name) const { return m_instances.find(name); }
    objectRange<inst, Borrowed> instances() const { return m_instances.objects(); }
    // The distinct bound masters, in the order of their first instances.
    std::vector<cellView*> masters() const;
    // Whether any instance in any library is bound to this cellView.
    bool isPlaced() const { return !m_parents.empty(); }
    // Whether placing `master` here would close a cycle.
    bool wouldRecurse(const cellView* master) const;

    // ---- Nets and pins.

    // Finds or creates.
    net* dbCreateNet(cppText name);
    net* dbFindNetByName(cppText name) const { return m_nets.find(name); }
    objectRange<net> nets() const { return m_nets.objects(); }
    // Nets are numbered from 0 in the order they were made; a number is never given twice.
    size_t netNumbersGiven() const { return m_nets.numbersGiven(); }
    size_t netNumber(const net& member) const { return m_nets.numberOf(member); }
    // Moves the pins, connections and shapes of `source` to `target`, and deletes `source`.
    void mergeNets(net* target, net* source);
    // Finds or creates. An existing pin keeps its direction, and its net if it has one.
    pin* dbCreatePin(cppText name, net* onNet, db_PinDirection direction);
    pin* dbFindPinByName(cppText name) const { return m_pins.find(name); }
    objectRange<pin> pins() const { return m_pins.objects(); }
    // Adds the port, and puts it on the pin's net if it has none. Does nothing when either is null. See
    // pin::addPort for the access point.
    void dbCreatePort(pin* terminal, shape* port, unsigned accessPoint = 0);
    bool isPort(const shape* object) const { return m_portPins.contains(object); }
    cellParasitics& parasitics();

    // ---- Deleting. Every reference that the database holds to the object goes with it.

    // Any figure, net or pin of this cellView; null is ignored.
    void dbDeleteObj(dbObj* object);
    // In one pass, where deleting a large net's shapes one by one would take quadratic time.
    void deleteShapes(std::vector<shape*> shapes);
    void deleteInst(inst* instance);
    // Its connections go; its pins and shapes stay, without a net.
    void deleteNet(net* victim);
    // Its ports stay as plain shapes.
    void deletePin(pin* victim);
    void deleteLpp(short layer);
    // Makes the cellView as new, in place: instances of it stay bound.
    void clear();

    // ---- Layers and boxes.

    // Null when nothing stands on the layer. An lpp keeps its address as long as the cellView lives.
    lpp* getLpp(short layer) const;
    // Those that hold something, by layer number. Instances are on kInstanceLayer.
    std::vector<lpp*> lpps() const;
    figureRange objectsOn(short layer) const;
    // All figures but the instances of cells.
    size_t getNumShapes() const;
    size_t getNumViaInsts() const { return objectsOn(kViaInstLayer).size(); }
    std::vector<figure*> dbGetOverlaps(const Rect& area, short layer) const;

    // The box of all figures; the default Rect when there are none.
    Rect bBox() const;
    // Extends the box, until the next updateBbox().
    void bBox(const Rect& box);
    // The box of kBoundaryLayer, else bBox(), else the origin.
    Rect getBoundary() const;
    // Makes the box that of the figures alone.
    void updateBbox();
    // Ends a batch of changes: works the box out now and clears the out-of-date flag.
    void update();
    static void optimiseTrees(std::span<cellView* const> cellViews);
    // To be called when the box of a figure on the layer has changed.
    void layerChanged(short layer);

private:
    friend class inst;
    friend class library;
    friend class net;
    friend class pin;

    using OutOfDate = BitField<bool, 0>;
    using Edited = BitField<bool, 1>;
    using LeftOut = BitField<bool, 2>;
    using PCellMaster = BitField<bool, 3>;
    using PCellSubMaster = BitField<bool, 4>;
    // Counts the bound instances between two cellViews.
    using UseCounts = std::unordered_map<cellView*, size_t>;

    template <class Shape, class... Arguments>
    Shape* addShape(short layer, Arguments&&... arguments);
    template <class Segment>
    Segment* addSegment(Point from, Point to, short layer, net* onNet, stroke pen);
    // `bind(instance)` gives the new instance its master.
    template <class Instance, class Bind, class... Arguments>
    Instance* addInstance(cppText name, Bind bind, Arguments&&... arguments);
    lpp* findLpp(short layer) const
    {
        lpp* const found = m_foundLpps[static_cast<size_t>(layer) % m_foundLpps.size()];
        return found && found->layer() == layer ? found : searchLpp(layer);
    }
    // For a pair not among those found lately.
    lpp* searchLpp(short layer) const;
    lpp& openLpp(short layer)
    {
        lpp* const existing = findLpp(layer);
        return existing ? *existing : addLpp(layer);
    }
    // For a pair that the cellView lacks.
    lpp& addLpp(short layer);
    void unlinkPort(shape* port);

    void addUse(cellView* master);
    void dropUse(cellView* master);
    void dropAllUses();
    void unbindInstancesOf(const std::unordered_set<const cellView*>& doomed);
    void instanceChanged(const inst* instance);
    void figuresChanged();
    void markBoxStale();
    void refreshBox() const;

    library* m_lib;
    cell* m_cell;
    view* m_view;
    uint16_t m_flags = 0;
    DateTime m_createDate;
    DateTime m_modDate;
    std::optional<int> m_dbuPerUU;
    std::optional<UserUnit> m_userUnits;
    std::string m_pcellName;

    std::vector<std::unique_ptr<lpp>> m_lpps;
    // Pairs found lately, each in the slot of its layer's low bits; a pair lives as long as its cellView.
    mutable std::array<lpp*, 16> m_foundLpps{};
    nameTable<inst, Borrowed> m_instances;
    nameTable<net> m_nets;
    nameTable<pin> m_pins;
    uint64_t m_generatedNames = 0;
    std::unordered_map<const shape*, std::vector<pin*>> m_portPins;
    std::unordered_map<const net*, std::vector<net*>> m_bundles;
    std::unique_ptr<cellParasitics> m_parasitics;

    UseCounts m_masters;
    UseCounts m_parents;
    Rect m_extension;
    mutable Rect m_box;
    // When set, it is set in every cellView above this one too.
    mutable bool m_boxStale = false;
};

} // namespace cdb
