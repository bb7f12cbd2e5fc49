#include "engine/actor/bindings/PartMaterialManagerScriptClass.h"

#include "engine/actor/ActorManager.h"
#include "engine/rendercore/bindings/MaterialScriptRef.h"
#include "engine/script/class_def.h"

namespace ZEPH
{
namespace
{
// Scripts reach the lookup as a class of its own; nothing of it is ever made.
struct PartMaterialManager
{
};

// The manager keeps its entry, so the material outlives the reference returned here; the
// script's proxy takes its own.
Material* partMaterial()
{
    ActorManager* actors = ActorManager::Instance();
    return actors == nullptr ? nullptr : actors->GetStaticMaterial_Part(true, true).get();
}
}

void openPartMaterialManagerScriptClass(lua_State* L)
{
    LUA_REGISTER::class_def<PartMaterialManager>("PartMaterialManager", L)
        .staticFunction<&partMaterial>("getMaterialByType");
}
}
