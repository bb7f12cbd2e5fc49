// The script handles of model entities, kept beside them. Main thread only, as entities are.
#include "engine/model/ModelEntity.h"
#include "engine/script/SideHandleTable.h"

namespace ZEPH
{
namespace
{
// Never destroyed: entities that singletons delete at exit still free their slots.
LUA_REGISTER::SideHandleTable& entityHandles()
{
    static auto* handles = new LUA_REGISTER::SideHandleTable;
    return *handles;
}
}

void ModelEntity::forgetScriptHandle() const
{
    entityHandles().forget(this);
}
}

std::uint32_t LUA_REGISTER::RestrictedHandleTraits<ZEPH::ModelEntity>::handleOf(const ZEPH::ModelEntity& entity)
{
    return ZEPH::entityHandles().handleOf(&entity);
}

ZEPH::ModelEntity* LUA_REGISTER::RestrictedHandleTraits<ZEPH::ModelEntity>::resolve(std::uint32_t handle)
{
    return static_cast<ZEPH::ModelEntity*>(ZEPH::entityHandles().resolve(handle));
}
