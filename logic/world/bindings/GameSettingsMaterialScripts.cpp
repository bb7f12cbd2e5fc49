/*
 * Lets scripts add, remove and activate post-process materials by name and set their uniforms. The
 * functions pass their arguments straight to the render stage's material helper and keep no state,
 * and the GameSettings receiver is not used.
 */
#include "engine/renderstage/PostProcessGameMatHelper.h"
#include "logic/world/bindings/GameSettingsRenderForwarders.h"

namespace QUADRON::RenderForwarders
{
namespace
{
using ZEPH::String;
using Materials = ZEPH::PostProcessRenderStage::GameMatHelper;

bool addGameMaterial(GameSettings*, String name, String program, String builtIns, String customs)
{
    return Materials::addMaterial(name, program, builtIns, customs);
}

void removeGameMaterial(GameSettings*, String name) { Materials::removeMaterial(name); }

void activateGameMaterial(GameSettings*, String name, bool activate) { Materials::activateMaterial(name, activate); }

// One body serves four script names. The name a script calls fixes T and so the number of
// components, 1f for a float up to 4f for a Vector4; the type is not worked out from the value
// passed.
template <typename T>
void setGameMaterialParam(GameSettings*, String material, String uniform, T value)
{
    ZEPH::_setParam<T>(material, uniform, value);
}
}

void bindMaterialScripts(Bindings& bindings)
{
    bindings.method<&addGameMaterial>("addGameMaterial")
        .method<&removeGameMaterial>("removeGameMaterial")
        .method<&activateGameMaterial>("activateGameMaterial")
        .method<&setGameMaterialParam<float>>("setGameMaterialParam1f")
        .method<&setGameMaterialParam<ZEPH::Vector2>>("setGameMaterialParam2f")
        .method<&setGameMaterialParam<ZEPH::Vector3>>("setGameMaterialParam3f")
        .method<&setGameMaterialParam<ZEPH::Vector4>>("setGameMaterialParam4f");
}
}
