#pragma once

// Seeing a database object as what it is.

#include "platform/cdb/cdb.h"
#include "platform/cdb/instPin.h"
#include "platform/cdb/net.h"
#include "platform/cdb/pin.h"

#include <type_traits>
#include <typeinfo>

namespace cdb {

namespace detail {

template <class T, class Object>
using LikeObject = std::conditional_t<std::is_const_v<Object>, const T, T>;

template <class T, class Object>
LikeObject<T, Object>& as(Object& object)
{
    // Through the base, so that a visit of a shape may name every class.
    return static_cast<LikeObject<T, Object>&>(static_cast<LikeObject<dbObj, Object>&>(object));
}

} // namespace detail

// Calls `action` with the object as an object of its class, const when the object is.
template <class Object, class Action>
requires std::is_base_of_v<dbObj, std::remove_const_t<Object>>
decltype(auto) dbVisit(Object& object, Action&& action)
{
    using detail::as;
    switch (object.objType()) {
    case ObjType::None: break;
    case ObjType::Inst: return action(as<inst>(object));
    case ObjType::Rectangle: return action(as<rectangle>(object));
    case ObjType::Label: return action(as<label>(object));
    case ObjType::Array: return action(as<array>(object));
    case ObjType::Path: return action(as<path>(object));
    case ObjType::Polygon: return action(as<polygon>(object));
    case ObjType::ViaInst: return action(as<viaInst>(object));
    case ObjType::Line: return action(as<line>(object));
    case ObjType::HSeg: return action(as<HSeg>(object));
    case ObjType::VSeg: return action(as<VSeg>(object));
    case ObjType::Ellipse: return action(as<ellipse>(object));
    case ObjType::Arc: return action(as<arc>(object));
    case ObjType::Mpp: return action(as<mpp>(object));
    case ObjType::CellView: return action(as<cellView>(object));
    case ObjType::Net: return action(as<net>(object));
    case ObjType::Pin: return action(as<pin>(object));
    case ObjType::InstPin: return action(as<instPin>(object));
    }
    return action(as<dbObj>(object));
}

// The object as a T, or null when it is none or of another class. Const when T or the object is.
template <class T, class Object>
requires std::is_base_of_v<dbObj, std::remove_const_t<Object>>
auto* dbCast(Object* object)
{
    using Result =
        detail::LikeObject<std::remove_const_t<T>, std::conditional_t<std::is_const_v<T>, const Object, Object>>;
    if (!object) return static_cast<Result*>(nullptr);
    return dbVisit(*object, [](auto& typed) -> Result* {
        if constexpr (std::is_base_of_v<std::remove_const_t<T>, std::remove_cvref_t<decltype(typed)>>)
            return &typed;
        else
            return nullptr;
    });
}

// The object as a T; std::bad_cast when it is of another class.
template <class T, class Object>
requires std::is_base_of_v<dbObj, std::remove_const_t<Object>>
auto& dbCast(Object& object)
{
    auto* const cast = dbCast<T>(&object);
    if (!cast) throw std::bad_cast();
    return *cast;
}

} // namespace cdb
