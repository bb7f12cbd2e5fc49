#include "logic/world/bindings/GameSettingsRenderForwarders.h"

#include "engine/render/ShaderProgramManager.h"
#include "engine/root/Root.h"

#include <vector>

namespace QUADRON::RenderForwarders
{
namespace
{
using ZEPH::ShaderProgramManager;

bool loadGameShaders(GameSettings*, ZEPH::String path)
{
    ZEPH::Root* root = ZEPH::Root::Instance();
    return root != nullptr && root->loadGameShaders(path);
}

void setDelayHandleShaderQueue(GameSettings*, std::vector<ZEPH::String> names)
{
    if (ShaderProgramManager* manager = ShaderProgramManager::current())
        manager->setDelayHandleShaderQueue(ShaderProgramManager::NameList(names.begin(), names.end()));
}

// The watch calls back into the program manager, so it starts only while one exists.
void setStartMonitorShader(GameSettings*)
{
    if (ShaderProgramManager* manager = ShaderProgramManager::current())
        manager->startMonitorShader();
}

// A static function of the class: it needs no settings object, so scripts call it with '.' or
// ':' alike.
void updateAllFileShaders()
{
    if (ShaderProgramManager* manager = ShaderProgramManager::current())
        manager->updateAllFileShaders();
}
}

void bindShaderScripts(Bindings& bindings)
{
    bindings.method<&loadGameShaders>("loadGameShaders")
        .method<&setDelayHandleShaderQueue>("setDelayHandleShaderQueue")
        .method<&setStartMonitorShader>("setStartMonitorShader")
        .staticFunction<&updateAllFileShaders>("updateAllFileShaders");
}
}
