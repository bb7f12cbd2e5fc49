/*
 * Binds the scene window's members straight to Lua: rotation, position, scale and object id each
 * as a setter and getter pair, and the wrapped window as a getter only, so a script cannot
 * exchange it through this class.
 */
#include "client/bindings/SceneWindowScriptClass.h"

#include "client/gui/SceneWindow.h"
#include "engine/script/class_def.h"

#include <CEGUI/Window.h>

namespace GameClient
{
void openSceneWindowScriptClass(lua_State* L)
{
    LUA_REGISTER::class_def<GUI::SceneWindow>("SceneWindow", L)
        .method("getWindow", &GUI::SceneWindow::getWindow)
        .method("setRotation", &GUI::SceneWindow::setRotation)
        .method("getRotation", &GUI::SceneWindow::getRotation)
        .method("setPosition", &GUI::SceneWindow::setPosition)
        .method("getPosition", &GUI::SceneWindow::getPosition)
        .method("setScale", &GUI::SceneWindow::setScale)
        .method("getScale", &GUI::SceneWindow::getScale)
        .method("setObjID", &GUI::SceneWindow::setObjID)
        .method("getObjID", &GUI::SceneWindow::getObjID);
}
}
