#include "client/sceneui/bindings/SceneUIClientScriptClass.h"

#include "client/sceneui/SceneUIClient.h"
#include "client/twin/ClientTwin.h"
#include "engine/script/ObjectConversion.h"
#include "engine/script/class_def.h"

#include <CEGUI/Window.h>

#include <array>

namespace QUADRON
{
namespace
{
constexpr const char* LuaName = "SceneUIClient";

// The twin's three script methods, in their order.
const std::array<LUA_REGISTER::AutoRunner::Entry, 3>& methodEntries()
{
    static const std::array<LUA_REGISTER::AutoRunner::Entry, 3> s_entries = {
        ClientTwin::methodEntry<SceneUIClient>(LuaName, "setLayoutWindow", &SceneUIClient::setLayoutWindow),
        ClientTwin::methodEntry<SceneUIClient>(LuaName, "getLayoutWindow", &SceneUIClient::getLayoutWindow),
        ClientTwin::methodEntry<SceneUIClient>(LuaName, "setLayoutFile", &SceneUIClient::setLayoutFile),
    };
    return s_entries;
}
}

void openSceneUIClientScriptClass(lua_State* L)
{
    // The world's instance classes open the table again later, the parent link from the class
    // database; here it is the logic class's own script name.
    LUA_REGISTER::class_def<SceneUIClient>(LuaName, L).parent<SceneUI>("SceneUI");
    for (const LUA_REGISTER::AutoRunner::Entry& entry : methodEntries())
        entry(L);
}

void SceneUIClient::registerClass()
{
    static bool s_registered = false;
    if (s_registered)
        return;
    s_registered = true;
    // Made by the logic class's name: every scene UI on the client is this twin.
    const auto& methods = methodEntries();
    ClientTwin::registerTwin<SceneUIClient, SceneUI>(&SceneUI::registerClass, LuaName, "SceneUI", true,
                                                     {methods[0], methods[1], methods[2]});
}
}
