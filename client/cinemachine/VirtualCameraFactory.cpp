/*
 * Turns a script table into a camera mutator ready to install. The table's "type" text is copied
 * out of the Lua stack, compared with the rows of a fixed list, and the matching row's function
 * builds the object, which then reads its own parameters from the same table. Nothing is kept
 * between calls, so two calls with one table give two separate mutators.
 */
#include "client/cinemachine/AutoOrbit.h"
#include "client/cinemachine/FocusRound.h"
#include "client/cinemachine/HardLockToPosition.h"
#include "client/cinemachine/HardLockToTarget.h"
#include "client/cinemachine/HardLookAt.h"
#include "client/cinemachine/HardLookDirection.h"
#include "client/cinemachine/POV.h"
#include "client/cinemachine/RectRestraint.h"
#include "client/cinemachine/SameAsFollowTarget.h"
#include "client/cinemachine/SimpleSmooth.h"
#include "client/cinemachine/ThirdPersonFollow.h"
#include "client/cinemachine/VirtualCamera.h"
#include "client/cinemachine/ZoomIn.h"
#include "engine/log/Log.h"
#include "engine/script/LuaFunctionRef.h"

#include <string>

namespace Cinemachine
{
namespace
{
using Maker = std::shared_ptr<MutatorBase> (*)();

// Each instance has the same signature, so its address fits Maker although the classes differ; the
// returned pointer converts to the base class.
template <typename Kind>
std::shared_ptr<MutatorBase> make()
{
    return std::make_shared<Kind>();
}

struct Kind
{
    const char* type;
    Maker make;
};

// Names match exactly, case and length.
constexpr Kind Kinds[] = {
    {"HardLockToPosition", &make<HardLockToPosition>},
    {"HardLockToTarget", &make<HardLockToTarget>},
    {"ThirdPersonFollow", &make<ThirdPersonFollow>},
    {"FocusRound", &make<FocusRound>},
    {"AutoOrbit", &make<AutoOrbit>},
    {"HardLookAt", &make<HardLookAt>},
    {"HardLookDirection", &make<HardLookDirection>},
    {"SameAsFollowTarget", &make<SameAsFollowTarget>},
    {"POV", &make<POV>},
    {"SimpleSmooth", &make<SimpleSmooth>},
    {"ZoomIn", &make<ZoomIn>},
    {"RectRestraint", &make<RectRestraint>},
};

// The table's "type": false when it is nil; a number as its text, any other value as "".
bool readType(const LUA_REGISTER::LuaFunctionRef& table, std::string& type)
{
    lua_State* L = table.push();
    // Nothing is popped on this path, while each later exit has to take the pushed value off
    // again.
    if (L == nullptr)
        return false;
    if (!lua_istable(L, -1))
    {
        lua_pop(L, 1);
        return false;
    }
    lua_pushstring(L, "type");
    // A raw read: a "type" that only a metatable's __index would supply counts as nil.
    lua_rawget(L, -2);
    const int kind = lua_type(L, -1);
    if (kind == LUA_TSTRING || kind == LUA_TNUMBER)
    {
        std::size_t length = 0;
        const char* text = lua_tolstring(L, -1, &length);
        // Copied before the pop, since Lua guarantees the text only while its value stays on the
        // stack. A number 7 becomes "7", which matches no row and ends in the error log.
        type.assign(text, length);
    }
    // Takes off the field and the table together, leaving the stack as it was before the push.
    lua_pop(L, 2);
    return kind != LUA_TNIL;
}
}

std::shared_ptr<MutatorBase> VirtualCamera::createMutator(const LUA_REGISTER::LuaFunctionRef& table)
{
    std::string type;
    if (!readType(table, type))
        return nullptr;
    for (const Kind& kind : Kinds)
        if (type == kind.type)
        {
            std::shared_ptr<MutatorBase> mutator = kind.make();
            mutator->initFromTable(table);
            return mutator;
        }
    if (::Platform::LogLevelTable::isEnabled(ZEPH::LogLevels::Error))
        ::Platform::AsyncLogger::capture("dev/client/Src/Cinemachine/VirtualCamera", 112,
                                         "Cinemachine::VirtualCamera::createMutator", ZEPH::LogLevels::Error,
                                         "Cinemachine::luaCreateMutator, invalid type: %s", type.c_str());
    return nullptr;
}
}
