/*
 * Frees a shader's two source buffers through the engine allocator and keeps its macro map up to
 * date.
 */
#include "engine/render/Shader.h"

#include "engine/memory/EngineMemory.h"

namespace ZEPH
{
Shader::~Shader()
{
    engineFree(m_pPreprocessedSource);
    engineFree(m_pGivenSource);
}

void Shader::setMacro(const String& name, std::int32_t value) { m_macros[name] = value; }

void Shader::removeMacro(const String& name) { m_macros.erase(name); }
}
