/*
 * Lets Lua scripts create the editor's actor object and drive it through its own member functions.
 * One call to the opener does all the work on the given Lua state: it records the script name for
 * the C++ type, then declares the constructor and the methods in a single chain. No helper stands
 * between script and object, so each bound name leads straight to the C++ member of the same name.
 */
#include "client/bindings/ActorEditableScriptClass.h"

#include "client/actoredit/ActorEditable.h"
#include "engine/script/LuaClassName.h"
#include "engine/script/class_def.h"

namespace Editor
{
void openActorEditableScriptClass(lua_State* L)
{
    // Keyed by the C++ type, while class_def below takes the name as text: keep both strings
    // equal.
    LUA_REGISTER::setLuaClassName(typeid(ActorEditable), "ActorEditable");
    // Member pointers carry no default arguments, and an overloaded member would need a cast to be
    // named here.
    LUA_REGISTER::class_def<ActorEditable>("ActorEditable", L)
        .constructor<const ZEPH::String&, bool>()
        .method("Reload", &ActorEditable::Reload)
        .method("Refresh", &ActorEditable::Refresh)
        .method("ClearTemplateData", &ActorEditable::ClearTemplateData)
        .method("SetVisible", &ActorEditable::SetVisible)
        .method("CheckResource", &ActorEditable::CheckResource)
        .method("GetBoneList", &ActorEditable::GetBoneList)
        .method("ShowSkeleton", &ActorEditable::ShowSkeleton)
        .method("ShowBindPart", &ActorEditable::ShowBindPart)
        .method("ShowBindPartName", &ActorEditable::ShowBindPartName)
        .method("GetBoundingRadius", &ActorEditable::GetBoundingRadius)
        .method("SetPosition", &ActorEditable::SetPosition)
        .method("GetPosition", &ActorEditable::GetPosition)
        .method("SetRotation", &ActorEditable::SetRotation)
        .method("GetPitch", &ActorEditable::GetPitch)
        .method("GetYaw", &ActorEditable::GetYaw)
        .method("GetRoll", &ActorEditable::GetRoll)
        .method("SetScale", &ActorEditable::SetScale)
        .method("GetScale", &ActorEditable::GetScale)
        .method("SetAlpha", &ActorEditable::SetAlpha)
        .method("GetAlpha", &ActorEditable::GetAlpha)
        .method("GetIDs", &ActorEditable::GetIDs)
        .method("SetOriginalScale", &ActorEditable::SetOriginalScale)
        .method("HighlightMesh", &ActorEditable::HighlightMesh)
        .method("HighlightSkin", &ActorEditable::HighlightSkin)
        .method("ClearHighlights", &ActorEditable::ClearHighlights);
}
}
