/*
 * Registers a plain grouping instance, derived directly from Instance, and lets the scene know
 * when a folder enters it.
 */
#include "logic/nodes/Folder.h"

#include "engine/script/LuaClassName.h"
#include "engine/script/class_def.h"
#include "logic/instance/InstanceClassRegistration.h"
#include "logic/instance/Scene.h"

namespace QUADRON
{
void Folder::registerClass()
{
    INSTANCE_BINDER::registerInstanceClassOnce<Folder, Instance>("Folder", true, [](lua_State* L) {
        LUA_REGISTER::setLuaClassName(typeid(Folder), "Folder");
        const ZEPH::String parent = ClassDB::getScriptName(Instance::staticTypeName().str());
        LUA_REGISTER::class_def<Folder>("Folder", L).parent<Instance>(parent.c_str());
    });
}

QUADRON_DEFINE_INSTANCE_TYPE(Folder, Instance, "Folder")

void Folder::notification(std::int32_t code, bool reversed)
{
    if (!reversed)
        Instance::notification(code, false);
    // Forwards, Instance handles the code before the scene is told; reversed, the scene is told
    // first. Without a scene the step is skipped.
    if (code == 1 && getScene() != nullptr)
        getScene()->onNodeEnter(this);
    if (reversed)
        Instance::notification(code, true);
}
}
