#pragma once

#include "engine/render/ShaderProgramManager.h"
#include "engine/util/Singleton.h"

#include <cstdint>

namespace ZEPH
{
// The shader program manager of the GL back end: it remembers the current GL program, so that
// glUseProgram goes out only when the program changes.
class GLES2ShaderProgramManager : public ShaderProgramManager, public Singleton<GLES2ShaderProgramManager>
{
public:
    // Reads the engine root's timer, hardware skinning switch and low-actor lighting switch.
    GLES2ShaderProgramManager();

    // Makes the GL program current unless it is; counts the switch on the engine root.
    bool useProgram(std::uint32_t gpuProgramId) override;
    std::uint32_t getCurrentProgram() const { return m_nCurrentProgram; }
    // After GL's current program was changed behind the manager's back.
    void forgetCurrentProgram() { m_nCurrentProgram = 0; }

private:
    std::uint32_t m_nCurrentProgram = 0;
};
}
