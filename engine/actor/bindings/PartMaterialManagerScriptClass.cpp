#include "engine/actor/bindings/PartMaterialManagerScriptClass.h"

#include "engine/actor/ActorManager.h"
#include "engine/rendercore/bindings/MaterialScriptRef.h"
#include "engine/script/class_def.h"

namespace ZEPH
{
namespace
{
// Scripts reach the lookup as a class of its own: one empty object, made at the first call and
// kept for the process, which the lookup never reads.
struct PartMaterialManager
{
};

PartMaterialManager* partMaterialManager()
{
    static PartMaterialManager s_manager;
    return &s_manager;
}

// A static that reads no argument, so scripts call it with '.' or on the object with ':'. The
// manager keeps its entry, so the material outlives the reference returned here; the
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
        .staticFunction<&partMaterialManager>("Instance")
        .staticFunction<&partMaterial>("getMaterialByType");
}
}
