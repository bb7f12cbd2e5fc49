#pragma once

#include "engine/memory/StlAllocator.h"
#include "engine/memory/String.h"

#include <cstdint>
#include <map>

namespace ZEPH
{
class Shader;
class ShaderProgram;

// The one registry of shader programs and shaders. It owns every program and shader it makes
// through the renderer; shaders are shared by key, so a file used by many programs compiles
// once. Programs compile and link lazily, the first time they are bound. The back end's subclass
// makes GPU programs current. Main thread only.
class ShaderProgramManager
{
public:
    ShaderProgramManager();
    virtual ~ShaderProgramManager();
    ShaderProgramManager(const ShaderProgramManager&) = delete;
    ShaderProgramManager& operator=(const ShaderProgramManager&) = delete;

    // The process's manager; null before construction and after destruction.
    static ShaderProgramManager* current() { return s_pCurrent; }

    // False when that GPU program is already current; else makes it current and counts a switch.
    virtual bool useProgram(std::uint32_t gpuProgramId) = 0;

    // The program of that name; a miss is reported (with the program definitions attached) and
    // logged, and answers null.
    ShaderProgram* getShaderProgram(const String& name);
    ShaderProgram* findShaderProgram(const String& name) const;
    // Shares or creates the two shaders from files and registers a new program under name (an
    // existing entry under name stays). Throws the engine exception when a shader can't be made.
    ShaderProgram* createShaderProgram(const String& name, const String& vsFile, const String& psFile);
    // The same from source texts; the shaders are keyed by the MD5 digest of their text.
    ShaderProgram* createShaderProgramFromSource(const String& name, const String& vsText, const String& psText);
    // Deletes every program, then every shader.
    void clear();

    std::size_t getProgramCount() const { return m_programs.size(); }
    std::size_t getShaderCount() const { return m_shaders.size(); }

private:
    template <typename V>
    using Table = std::map<String, V, std::less<>, SA<std::pair<const String, V>>>;

    Shader* obtainShader(const String& key, std::uint32_t type, const String& fileName, const char* source,
                         const char* failure, const String& failureDetail);
    ShaderProgram* registerProgram(const String& name, Shader* vertex, Shader* pixel);

    Table<ShaderProgram*> m_programs;
    Table<Shader*> m_shaders;
    std::int32_t m_nNextProgramId = 0;

    static inline ShaderProgramManager* s_pCurrent = nullptr;
};
}
