/*
 * Registers a small class with Lua through a static runner object that receives the registration
 * function, so nothing in this code calls that function directly. The registration binds one name
 * of each kind that a names file can list, plus a second static.
 */
#include "NamesFixtureScriptClass.h"

#include "engine/script/AutoRunner.h"
#include "engine/script/class_def.h"

#include <lua.hpp>

namespace EntryTest
{
namespace
{
// draw(): a raw function that reads its own arguments.
int drawNamesFixture(lua_State* L)
{
    // The count is taken before the push, so draw(1, 2) returns 2 and draw() returns 0.
    lua_pushinteger(L, lua_gettop(L));
    return 1;
}

LUA_REGISTER::AutoRunner s_namesFixture(&openNamesFixtureScriptClass);
}

NamesFixture* NamesFixture::Instance()
{
    // Built on the first call and kept until program exit, so the returned pointer must not be
    // deleted.
    static NamesFixture s_instance(1.0f, false);
    return &s_instance;
}

void openNamesFixtureScriptClass(lua_State* L)
{
    // Instance is bound twice, once as a runtime argument and once as a template argument, so both
    // ways of binding a static are covered.
    LUA_REGISTER::class_def<NamesFixture>("NamesFixture", L)
        .parent<NamesFixtureBase>("NamesFixtureBase")
        .constructor<float, bool>()
        .method("show", &NamesFixture::show)
        .method("isVisible", &NamesFixture::isVisible)
        .staticFunction("Instance", &NamesFixture::Instance)
        .variable("alpha", &NamesFixture::m_fAlpha)
        .function("draw", &drawNamesFixture)
        .staticFunction<&NamesFixture::Instance>("TheInstance");
}
}
