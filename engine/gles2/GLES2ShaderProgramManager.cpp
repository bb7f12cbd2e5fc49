/*
 * Connects the shared shader program manager to the engine root and to GL. The constructor hands
 * the base class a set of callbacks, and useProgram sends glUseProgram only for a program other
 * than the remembered one. The callbacks that need the root look it up when called and fall back
 * to a plain default without one.
 */
#include "engine/gles2/GLES2ShaderProgramManager.h"

#include "engine/gles2/GLES2Dispatch.h"
#include "engine/gles2/GLES2TextureFormat.h"
#include "engine/root/Root.h"

namespace ZEPH
{
namespace
{
ShaderProgramEnvironment rootEnvironment()
{
    ShaderProgramEnvironment environment;
    environment.milliseconds = [] {
        const Root* root = Root::Instance();
        return root != nullptr ? root->getTimerMilliseconds() : 0u;
    };
    environment.hardwareSkinningUnsupported = [] {
        if (Root* root = Root::Instance())
            root->setHardwareSkinning(false);
    };
    environment.lightForLowShaderStaticSkinnedMesh = [] {
        const Root* root = Root::Instance();
        return root != nullptr && root->getRenderSettings().world().lightForLowShaderStaticSkinnedMesh;
    };
    environment.glesVersion = [] { return GLES2TextureFormat::glesVersion(); };
    return environment;
}
}

GLES2ShaderProgramManager::GLES2ShaderProgramManager() : ShaderProgramManager(rootEnvironment()) {}

bool GLES2ShaderProgramManager::useProgram(std::uint32_t gpuProgramId)
{
    // Asking for program 7 twice in a row gives true, then false, and the second request is not
    // counted.
    if (gpuProgramId == m_nCurrentProgram)
        return false;
    m_nCurrentProgram = gpuProgramId;
    GL::UseProgram(gpuProgramId);
    if (Root* root = Root::Instance())
        root->countProgramSwitch();
    return true;
}
}
