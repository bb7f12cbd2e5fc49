#pragma once

#include "engine/memory/String.h"
#include "engine/script/CallArgument.h"
#include "engine/script/ChargingCall.h"
#include "engine/script/LuaValue.h"
#include "engine/script/NativeCharge.h"
#include "engine/script/ObjectConversion.h"
#include "logic/instance/Instance.h"
#include "logic/instance/KeptTextTable.h"

#include <lua.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

// The setters through which scripts keep texts on an instance of a class below Instance (an
// entity's display name, its action, part and mesh names): bound with the instance's text charge
// around them, so that what they keep counts against the script's memory limit as the instance's
// name does. Past the limit the call raises Lua's "not enough memory" before the instance keeps
// anything. The class counts what it keeps in its Instance::setterTextBytes.
namespace QUADRON
{
// What a text the instance keeps takes in it, an entry of its table included.
inline std::size_t keptTextBytes(std::size_t length)
{
    return sizeof(std::pair<const ZEPH::String, ZEPH::String>) + length;
}

// What a converted argument of a setter may add to what the instance keeps: a text, the texts of a
// list, or for a value of another kind nothing, unless that kind says otherwise here.
template <typename V>
struct ScriptTextBytes
{
    static constexpr bool Counts = false;
    static std::size_t of(const V&) { return 0; }
};
template <typename Traits, typename Allocator>
struct ScriptTextBytes<std::basic_string<char, Traits, Allocator>>
{
    static constexpr bool Counts = true;
    static std::size_t of(const std::basic_string<char, Traits, Allocator>& text) { return keptTextBytes(text.size()); }
};
template <>
struct ScriptTextBytes<std::vector<ZEPH::String>>
{
    static constexpr bool Counts = true;
    static std::size_t of(const std::vector<ZEPH::String>& texts)
    {
        std::size_t bytes = 0;
        for (const ZEPH::String& text : texts)
            bytes += keptTextBytes(text.size());
        return bytes;
    }
};

// The two steps of an instance's text charge around a script's call that gives it texts of given
// bytes; both raise "not enough memory" past the state's limit.
inline void reserveInstanceTexts(lua_State* L, Instance& instance, std::size_t given)
{
    if (!instance.reserveScriptTexts(L, given))
        LUA_REGISTER::NativeCharge::raiseNotEnoughMemory(L);
}
inline void settleInstanceTexts(lua_State* L, Instance& instance, std::size_t given)
{
    if (!instance.settleScriptTexts(L, given))
        LUA_REGISTER::NativeCharge::raiseNotEnoughMemory(L);
}

// How a setter of instances of T, found by ReadSelf, is charged (LUA_REGISTER::ChargingMember); a
// call that deleted the instance settles nothing.
template <typename T, T* (*ReadSelf)(lua_State*)>
struct InstanceTexts
{
    template <typename C>
    struct Charge
    {
        struct Watch
        {
            std::int64_t runtimeId;
            const Instance* instance;
            bool kept() const { return Instance::getByRuntimeId(runtimeId) == instance; }
        };

        static T* readSelf(lua_State* L) { return ReadSelf(L); }
        template <typename P>
        static std::size_t given(LUA_REGISTER::CallArgument<P>& argument)
        {
            // By value, get() would give the text away before the call.
            static_assert(std::is_reference_v<P> || !ScriptTextBytes<P>::Counts,
                          "a text parameter is taken by const reference");
            return ScriptTextBytes<std::remove_cvref_t<P>>::of(argument.get());
        }
        static void reserve(lua_State* L, Instance& self, std::size_t given) { reserveInstanceTexts(L, self, given); }
        static Watch watch(const Instance* self) { return Watch{self->getRuntimeID(), self}; }
        static void settle(lua_State* L, Instance& self, std::size_t given) { settleInstanceTexts(L, self, given); }
    };
};

// A setter of T's instances that keeps the texts it is given, bound with their charge.
template <typename T, auto Method, T* (*ReadSelf)(lua_State*) = &LUA_REGISTER::readSelf<T>>
constexpr lua_CFunction chargingInstanceTexts =
    &LUA_REGISTER::ChargingMember<InstanceTexts<T, ReadSelf>::template Charge, Method>::call;

// The writer of a text data member of T a script sets as a class variable, with its charge: the
// value first, then self, as a bound variable converts.
template <typename T, auto Member>
void setChargedTextMember(lua_State* L)
{
    ZEPH::String text = LUA_REGISTER::LuaValue<ZEPH::String>::read(L, 3);
    T* self = LUA_REGISTER::readSelf<T>(L);
    const std::size_t given = keptTextBytes(text.size());
    reserveInstanceTexts(L, *self, given);
    self->*Member = std::move(text);
    settleInstanceTexts(L, *self, given);
}
}
