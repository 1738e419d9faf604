#pragma once

#include "foundation/cppObjectAlloc.h"
#include "platform/cdb/codes.h"
#include "platform/cdb/geometry.h"
#include "platform/cdb/prop.h"

#include <array>
#include <cstdio>
#include <limits>
#include <list>
#include <memory>
#include <new>

class QDataStream;
template <class T>
class dbObjList;

namespace cdb {

class cellView;
class net;
struct transform;
// Types of the editor's interactive operations, which no reader or writer calls.
class segment;
class vertex;
struct transform64;

// The base of everything that a cellView holds, and of the cellView. An object keeps its address while it lives.
//
// The classes have no table of virtual operations, which would cost every shape a word: an object's class is the
// type code in its header, and the operations below that the classes answer differently look at it and call the
// class's own. Deleting through a base pointer, and destroyAt(), destroy the object as what it is.
class dbObj : public cppObjectAlloc {
public:
    static constexpr int kNoDistance = std::numeric_limits<int>::max();

    dbObj(const dbObj&) = delete;
    dbObj& operator=(const dbObj&) = delete;
    ~dbObj();

    // Returns the block of an object whose constructor threw.
    using cppObjectAlloc::operator delete;
    static void operator delete(dbObj* object, std::destroying_delete_t);
    // Destroys an object that was made in place.
    static void destroyAt(dbObj* object);

    ObjType objType() const { return static_cast<ObjType>(Type::get(m_header)); }
    const char* objName() const;
    bool offGrid(int /*grid*/) const { return false; }
    Rect bBox() const;
    void bBox(const Rect&);
    std::array<int, 4> qBox() const { return {0, 0, -1, -1}; }
    int left() const;
    int right() const;
    int bottom() const;
    int top() const;
    int coord(int) { return 0; }
    void setLeft(int) {}
    void setRight(int) {}
    void setBottom(int) {}
    void setTop(int) {}
    bool getSegAdjPts(const segment&, Point&, Point&) const { return false; }
    bool getVertexAdjPts(const vertex&, Point&, Point&) const { return false; }
    void getSegsInRect(const Rect&, dbObjList<segment>*) const {}
    void getVertsInRect(const Rect&, dbObjList<vertex>*) const {}
    int getNearestEdge(const Point&, segment&, bool, bool) const { return kNoDistance; }
    int getNearestVertex(const Point&, vertex&) const { return kNoDistance; }
    void scale(double, int) {}
    void Move(cellView* owner, Point offset);
    dbObj* Copy(cellView*, Point, short) { return nullptr; }
    dbObj* Flatten(cellView*, cdb::transform&, bool) { return nullptr; }
    void Stretch(Point, segment*, bool, bool) {}
    void Stretch(Point, vertex*) {}
    void transform(cdb::transform&) {}
    void transform(transform64&) {}
    void setNet(net*);
    net* getNet() const;
    // Null without a net.
    const char* getNetName() const;
    short layer() const { return isFigure(objType()) ? static_cast<short>(Layer::get(m_header)) : kNoLayer; }
    void setSpecial(bool);
    bool isSpecial() const;
    void write(QDataStream&) {}
    void dbPrint(FILE*) {}
    unsigned nPoints() const;
    // The points stay the object's.
    const Point* ptlist() const;

    // Adds a property at the end of the list, or gives the one of that name a new value and type in its place.
    prop* dbAddProp(cppText name, prop::Value value);
    prop* dbGetProp(cppText name) const;
    bool dbFindProp(cppText name) const { return dbGetProp(name) != nullptr; }
    // Null, false or 0 for a property that is absent or of another type.
    const char* dbGetStringProp(cppText name) const;
    bool dbGetBoolProp(cppText name) const;
    int dbGetIntProp(cppText name) const;
    double dbGetFloatProp(cppText name) const;
    void dbSetPropVisible(cppText name, bool visible);
    void dbDeleteProps();
    void dbCopyProps(const dbObj& source);
    bool hasProps() const { return (m_header & kPropsEntry) != 0; }
    const std::list<prop>& dbGetPropList() const;

protected:
    dbObj() = default;

    // The instances and shapes.
    static constexpr bool isFigure(ObjType type) { return type >= ObjType::Inst && type < ObjType::CellView; }

    explicit dbObj(ObjType type) { Type::set(m_header, static_cast<unsigned>(type)); }

    // Few objects have properties, and few shapes a net, so these live in tables beside the objects, which spares
    // every other object the room. The tables are shared by all threads and guarded by a lock.
    net* sideNet() const { return (m_header & kNetEntry) != 0 ? findSideNet() : nullptr; }
    void sideNet(net* owner);
    // Whether the object's class keeps something of it in a side table of its own, which the class's destructor
    // clears.
    bool hasClassEntry() const { return (m_header & kClassEntry) != 0; }
    void classEntry(bool has) { m_header = has ? m_header | kClassEntry : m_header & ~kClassEntry; }

    // A figure keeps its layer in the header, and the eleven bits above it are its class's own flags.
    using Layer = BitField<unsigned, 9, 12>;
    static_assert(Layer::get(~uint32_t{0}) >= kLayerCount - 1);
    static constexpr int kFlagBits = 21;
    template <class Field>
    typename Field::Value flag() const
    {
        static_assert(Field::kMask >> kFlagBits << kFlagBits == Field::kMask);
        return Field::get(m_header);
    }
    template <class Field>
    void flag(typename Field::Value value)
    {
        static_assert(Field::kMask >> kFlagBits << kFlagBits == Field::kMask);
        Field::set(m_header, value);
    }
    void layerBits(unsigned layer) { Layer::set(m_header, layer); }

private:
    static constexpr uint32_t kPropsEntry = 1;
    static constexpr uint32_t kNetEntry = 2;
    static constexpr uint32_t kSideEntries = kPropsEntry | kNetEntry;
    static constexpr uint32_t kClassEntry = 4;
    using Type = BitField<unsigned, 3, 6>;

    net* findSideNet() const;

    uint32_t m_header = 0;
};

} // namespace cdb
