#include "client/sceneui/bindings/SceneUIClientScriptClass.h"

#include "client/sceneui/SceneUIClient.h"
#include "client/twin/ClientTwin.h"
#include "engine/script/ObjectConversion.h"
#include "engine/script/class_def.h"
#include "logic/instance/InstanceTextsCharge.h"

#include <CEGUI/Window.h>

namespace QUADRON
{
namespace
{
constexpr const char* LuaName = "SceneUIClient";

// The three methods, as the logic class binds its own: a receiver that is no scene UI client
// raises the instance conversion's error before any of them runs.
void bindMethods(LUA_REGISTER::class_def<SceneUIClient>& table)
{
    table.method("setLayoutWindow", &SceneUIClient::setLayoutWindow)
        .method("getLayoutWindow", &SceneUIClient::getLayoutWindow)
        .function("setLayoutFile", chargingInstanceTexts<SceneUIClient, &SceneUIClient::setLayoutFile>);
}

// After the twin's class entry, which links the parent's script name from the class database.
void openMethods(lua_State* L)
{
    LUA_REGISTER::class_def<SceneUIClient> table(LuaName, L);
    bindMethods(table);
}
}

void openSceneUIClientScriptClass(lua_State* L)
{
    // The world's instance classes open the table again later; here the parent is the logic
    // class's own script name.
    LUA_REGISTER::class_def<SceneUIClient> table(LuaName, L);
    table.parent<SceneUI>("SceneUI");
    bindMethods(table);
}

void SceneUIClient::registerClass()
{
    static bool s_registered = false;
    if (s_registered)
        return;
    s_registered = true;
    // Made by the logic class's name: every scene UI on the client is this twin.
    ClientTwin::registerTwin<SceneUIClient, SceneUI>(&SceneUI::registerClass, LuaName, "SceneUI", true,
                                                     {&openMethods});
}
}
