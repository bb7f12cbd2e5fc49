// The script handles of model entities: slots of a handle table, and the handle of each entity
// a script has seen. Main thread only, as entities are.
#include "engine/model/ModelEntity.h"
#include "engine/script/ScriptHandled.h"

#include <unordered_map>

namespace ZEPH
{
namespace
{
struct EntityHandles
{
    LUA_REGISTER::ScriptHandleTable table;
    std::unordered_map<const ModelEntity*, std::uint32_t> byEntity;
};

// Never destroyed: entities that singletons delete at exit still free their slots.
EntityHandles& entityHandles()
{
    static EntityHandles* handles = new EntityHandles;
    return *handles;
}
}

void ModelEntity::forgetScriptHandle() const
{
    EntityHandles& handles = entityHandles();
    // Most entities never reach a script: no search for them while none has.
    if (handles.byEntity.empty())
        return;
    const auto found = handles.byEntity.find(this);
    if (found == handles.byEntity.end())
        return;
    handles.table.release(found->second);
    handles.byEntity.erase(found);
}
}

std::uint32_t LUA_REGISTER::RestrictedHandleTraits<ZEPH::ModelEntity>::handleOf(const ZEPH::ModelEntity& entity)
{
    ZEPH::EntityHandles& handles = ZEPH::entityHandles();
    if (const auto found = handles.byEntity.find(&entity); found != handles.byEntity.end())
        return found->second;
    // InvalidScriptHandle, logged, once every slot is taken: that entity's proxy never resolves.
    const std::uint32_t handle = handles.table.acquire(const_cast<ZEPH::ModelEntity*>(&entity));
    if (handle != InvalidScriptHandle)
        handles.byEntity.emplace(&entity, handle);
    return handle;
}

ZEPH::ModelEntity* LUA_REGISTER::RestrictedHandleTraits<ZEPH::ModelEntity>::resolve(std::uint32_t handle)
{
    return static_cast<ZEPH::ModelEntity*>(ZEPH::entityHandles().table.resolve(handle));
}
