// The operations that the classes of the database answer differently. An object's type code says what it is; each
// operation calls that class's own member, or does what its base does when the class has none.

#include "platform/cdb/dbVisit.h"

namespace cdb {

namespace {

// The class that declares the member function of this signature that a pointer to member points to.
template <class Signature, class Owner>
Owner* ownerOf(Signature Owner::*);

} // namespace

// The sizes that the memory figures of docs/performance.md rest on, as a layer's chunk of 8-byte words holds them.
template <class Figure>
constexpr size_t kRoom = (sizeof(Figure) + 7) / 8 * 8;
static_assert(kRoom<rectangle> == 24 && kRoom<polygon> == 24 && kRoom<line> == 24);
static_assert(kRoom<path> == 32);
static_assert(kRoom<inst> == 48 && kRoom<array> == 72);
static_assert(sizeof(instPin) == 32);

// The member `name` of the object's class, called with the arguments; `fallback` where the class has only the one
// of `Base`, or is no `Base`.
#define CDB_DISPATCH(Base, Result, name, Signature, fallback, ...)                                                     \
    dbVisit(*this, [&](auto& object) -> Result {                                                                       \
        using T = std::remove_cvref_t<decltype(object)>;                                                               \
        if constexpr (std::is_base_of_v<Base, T>) {                                                                    \
            if constexpr (!std::is_same_v<decltype(ownerOf<Signature>(&T::name)), Base*>)                              \
                return object.name(__VA_ARGS__);                                                                       \
        }                                                                                                              \
        return fallback;                                                                                               \
    })

void dbObj::operator delete(dbObj* object, std::destroying_delete_t)
{
    // A figure's room belongs to its layer.
    CPP_ASSERT(!isFigure(object->objType()));
    dbVisit(*object, [object](auto& typed) {
        using T = std::remove_cvref_t<decltype(typed)>;
        // The block is returned by the base's address.
        CPP_ASSERT(static_cast<void*>(&typed) == static_cast<void*>(object));
        typed.~T();
        cppObjectAlloc::operator delete(object, sizeof(T));
    });
}

void dbObj::destroyAt(dbObj* object)
{
    dbVisit(*object, [](auto& typed) {
        using T = std::remove_cvref_t<decltype(typed)>;
        typed.~T();
    });
}

Rect dbObj::bBox() const
{
    return CDB_DISPATCH(dbObj, Rect, bBox, Rect() const, (Rect{0, 0, 0, 0}));
}

void dbObj::bBox(const Rect& box)
{
    CDB_DISPATCH(dbObj, void, bBox, void(const Rect&), void(), box);
}

int dbObj::left() const
{
    return CDB_DISPATCH(dbObj, int, left, int() const, 0);
}

int dbObj::right() const
{
    return CDB_DISPATCH(dbObj, int, right, int() const, 0);
}

int dbObj::bottom() const
{
    return CDB_DISPATCH(dbObj, int, bottom, int() const, 0);
}

int dbObj::top() const
{
    return CDB_DISPATCH(dbObj, int, top, int() const, 0);
}

void dbObj::Move(cellView* owner, Point offset)
{
    CDB_DISPATCH(dbObj, void, Move, void(cellView*, Point), void(), owner, offset);
}

void dbObj::setNet(net* newNet)
{
    CDB_DISPATCH(dbObj, void, setNet, void(net*), void(), newNet);
}

net* dbObj::getNet() const
{
    return CDB_DISPATCH(dbObj, net*, getNet, net * () const, nullptr);
}

void dbObj::setSpecial(bool special)
{
    CDB_DISPATCH(dbObj, void, setSpecial, void(bool), void(), special);
}

bool dbObj::isSpecial() const
{
    return CDB_DISPATCH(dbObj, bool, isSpecial, bool() const, false);
}

unsigned dbObj::nPoints() const
{
    return CDB_DISPATCH(dbObj, unsigned, nPoints, unsigned() const, 0);
}

const Point* dbObj::ptlist() const
{
    return CDB_DISPATCH(dbObj, const Point*, ptlist, const Point*() const, nullptr);
}

void figure::translate(Point offset)
{
    dbVisit(*this, [offset](auto& object) {
        using T = std::remove_cvref_t<decltype(object)>;
        if constexpr (std::is_base_of_v<figure, T>) {
            static_assert(!std::is_same_v<decltype(ownerOf<void(Point)>(&T::translate)), figure*>,
                          "every figure moves what it holds");
            object.translate(offset);
        }
    });
}

net* shape::storedNet() const
{
    return CDB_DISPATCH(shape, net*, storedNet, net * () const, sideNet());
}

void shape::storeNet(net* owner)
{
    CDB_DISPATCH(shape, void, storeNet, void(net*), sideNet(owner), owner);
}

#undef CDB_DISPATCH

} // namespace cdb
