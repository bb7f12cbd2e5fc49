#include "engine/gles2/GLES2ShaderProgramManager.h"

#include "engine/gles2/GLES2Dispatch.h"
#include "engine/root/Root.h"

namespace ZEPH
{
bool GLES2ShaderProgramManager::useProgram(std::uint32_t gpuProgramId)
{
    if (gpuProgramId == m_nCurrentProgram)
        return false;
    m_nCurrentProgram = gpuProgramId;
    GL::UseProgram(gpuProgramId);
    if (Root* root = Root::Instance())
        root->countProgramSwitch();
    return true;
}
}
