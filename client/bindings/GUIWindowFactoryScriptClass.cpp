#include "client/bindings/GUIWindowFactoryScriptClass.h"

#include "client/bindings/GUIServiceScriptClasses.h"
#include "client/bindings/GUIWindowScriptClass.h"

#include "engine/gui/GUIStringScript.h"
#include "engine/guiwindow/GUIWindow.h"
#include "engine/guiwindow/GUIWindowFactory.h"
#include "engine/script/LuaCallable.h"
#include "engine/script/LuaEngine.h"
#include "engine/script/ObjectConversion.h"
#include "engine/script/ProxyPush.h"
#include "engine/script/class_def.h"

#include <lua.hpp>

#include <vector>

namespace GameClient
{
namespace
{
using LUA_REGISTER::CallDetail::FunctionCall;
using ZEPH::GUIString;
using ZEPH::GUIWindow;
using ZEPH::GUIWindowFactory;
using ZEPH::GUIWindowType;

// A window type that reaches the Lua creator as a value it owns.
struct OwnedWindowType
{
    GUIWindowType type;
};
}
}

template <>
struct LUA_REGISTER::LuaValue<GameClient::OwnedWindowType>
{
    static void push(lua_State* L, const GameClient::OwnedWindowType& value) { pushValProxy(L, value.type); }
};

namespace GameClient
{
namespace
{
// The factory's creator for a type registered by a script: the Lua function, called with the
// type and the name; its result is the window its handle denotes. A failing function (reported
// as a script exception) or a result that is no live window gives null.
struct LuaWindowCreator
{
    LUA_REGISTER::LuaCallable<GUIWindow*(OwnedWindowType, GUIString)> function;

    GUIWindow* operator()(const GUIWindowType& type, const GUIString& name) const
    {
        // The factory's own copy of the name, which outlives any value the script keeps.
        const auto& creators = GUIWindowFactory::Instance().registry();
        const auto found = creators.find(type);
        return function(OwnedWindowType{found != creators.end() ? found->first : type}, name);
    }
};

// The registry key that marks a state whose creators are removed at its close.
const char CreatorCleanupKey = 0;

void removeCreatorsOf(lua_State* state)
{
    GUIWindowFactory& factory = GUIWindowFactory::Instance();
    std::vector<GUIWindowType> types;
    for (const auto& [type, creator] : factory.registry())
    {
        const auto* lua = creator.target<LuaWindowCreator>();
        if (lua != nullptr && lua->function.getState() == state)
            types.push_back(type);
    }
    for (const GUIWindowType& type : types)
        factory.unregisterWindowType(type);
}

// Once a state: its close removes its creators. A state without an engine is never told; its
// creators then give null once it has closed.
void removeCreatorsAtClose(lua_State* L)
{
    LUA_REGISTER::LuaEngine* engine = LUA_REGISTER::LuaEngine::fromState(L);
    if (engine == nullptr)
        return;
    const bool told = lua_rawgetp(L, LUA_REGISTRYINDEX, &CreatorCleanupKey) != LUA_TNIL;
    lua_pop(L, 1);
    if (told)
        return;
    lua_State* state = LUA_REGISTER::LuaEngine::mainThreadOf(L);
    lua_pushboolean(L, 1);
    lua_rawsetp(L, LUA_REGISTRYINDEX, &CreatorCleanupKey);
    engine->addCloseCallback([state](lua_State*) { removeCreatorsOf(state); });
}

GUIWindowFactory* factoryInstance() { return &GUIWindowFactory::Instance(); }

// (self, type, name) -> window or nil: a type without a creator is the factory's error.
int createWindowOfType(lua_State* L)
{
    LUA_REGISTER::readSelf<GUIWindowFactory>(L);
    const GUIWindowType type = readGUIWindowType(L, 2);
    const GUIString name = LUA_REGISTER::LuaValue<GUIString>::read(L, 3);
    LUA_REGISTER::ObjectConversion<GUIWindow>::push(L, GUIWindowFactory::Instance().create(type, name));
    return 1;
}

// (self, type, function): a type that has a creator is refused with the factory's error.
int registerLuaWindowCreator(lua_State* L)
{
    LUA_REGISTER::readSelf<GUIWindowFactory>(L);
    const GUIWindowType type = readGUIWindowType(L, 2);
    luaL_checktype(L, 3, LUA_TFUNCTION);
    GUIWindowFactory::Instance().registerWindowType(type, LuaWindowCreator{{L, 3}});
    removeCreatorsAtClose(L);
    return 0;
}

// The factory throws; scripts hear its text as a Lua error.
template <lua_CFunction Body>
int factoryCall(lua_State* L)
{
    return LUA_REGISTER::CallDetail::guardNativeExceptions(L, [L] { return Body(L); });
}
}

void openGUIWindowFactoryScriptClass(lua_State* L)
{
    LUA_REGISTER::class_def<GUIWindowFactory>("GUIWindowFactory", L)
        .staticFunction<&factoryInstance>("Instance")
        .function("create", &factoryCall<&createWindowOfType>)
        .function("registerWindowType", &factoryCall<&registerLuaWindowCreator>)
        .method("registry", &GUIWindowFactory::registry);
    linkObjectAllocParent(L, "GUIWindowFactory");
}
}
