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
class dbObj : public cppObjectAlloc {
public:
    static constexpr int kNoDistance = std::numeric_limits<int>::max();

    dbObj() = default;
    dbObj(const dbObj&) = delete;
    dbObj& operator=(const dbObj&) = delete;
    virtual ~dbObj();

    virtual ObjType objType() const { return ObjType::None; }
    virtual const char* objName() const;
    virtual bool offGrid(int /*grid*/) const { return false; }
    virtual Rect bBox() const { return {0, 0, 0, 0}; }
    virtual void bBox(const Rect&) {}
    virtual std::array<int, 4> qBox() const { return {0, 0, -1, -1}; }
    virtual int left() const { return 0; }
    virtual int right() const { return 0; }
    virtual int bottom() const { return 0; }
    virtual int top() const { return 0; }
    virtual int coord(int) { return 0; }
    virtual void setLeft(int) {}
    virtual void setRight(int) {}
    virtual void setBottom(int) {}
    virtual void setTop(int) {}
    virtual bool getSegAdjPts(const segment&, Point&, Point&) const { return false; }
    virtual bool getVertexAdjPts(const vertex&, Point&, Point&) const { return false; }
    virtual void getSegsInRect(const Rect&, dbObjList<segment>*) const {}
    virtual void getVertsInRect(const Rect&, dbObjList<vertex>*) const {}
    virtual int getNearestEdge(const Point&, segment&, bool, bool) const { return kNoDistance; }
    virtual int getNearestVertex(const Point&, vertex&) const { return kNoDistance; }
    virtual void scale(double, int) {}
    virtual void Move(cellView* /*owner*/, Point /*offset*/) {}
    virtual dbObj* Copy(cellView*, Point, short) { return nullptr; }
    virtual dbObj* Flatten(cellView*, cdb::transform&, bool) { return nullptr; }
    virtual void Stretch(Point, segment*, bool, bool) {}
    virtual void Stretch(Point, vertex*) {}
    virtual void transform(cdb::transform&) {}
    virtual void transform(transform64&) {}
    virtual void setNet(net*) {}
    virtual net* getNet() const { return nullptr; }
    // Null without a net.
    virtual const char* getNetName() const;
    virtual short layer() const { return kNoLayer; }
    virtual void setSpecial(bool) {}
    virtual bool isSpecial() const { return false; }
    virtual void write(QDataStream&) {}
    virtual void dbPrint(FILE*) {}
    virtual unsigned nPoints() const { return 0; }
    // The points stay the object's.
    virtual const Point* ptlist() const { return nullptr; }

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
    // Few objects have properties, and few shapes a net, so these live in tables beside the objects, which spares
    // every other object the room. The tables are shared by all threads and guarded by a lock.
    net* sideNet() const { return (m_header & kNetEntry) != 0 ? findSideNet() : nullptr; }
    void sideNet(net* owner);

    // Twelve bits of the object's first word are its class's own: a figure keeps its layer there.
    static constexpr unsigned kClassBits = 12;
    unsigned classBits() const { return m_header >> kClassShift; }
    void classBits(unsigned bits) { m_header = static_cast<uint16_t>((m_header & kSideEntries) | bits << kClassShift); }

private:
    static constexpr uint16_t kPropsEntry = 1;
    static constexpr uint16_t kNetEntry = 2;
    static constexpr uint16_t kSideEntries = kPropsEntry | kNetEntry;
    static constexpr unsigned kClassShift = 16 - kClassBits;

    net* findSideNet() const;

    uint16_t m_header = 0;
};

} // namespace cdb
