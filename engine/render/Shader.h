/*
 * Holds what a device back end needs to build one shader stage: a file name, source buffers,
 * integer macros and a set of include names. The base only stores and hands out this state;
 * compiling, taking in source and labelling are pure virtual. Both build flags start true, so a
 * new shader reports that it needs compiling and relinking.
 */
#pragma once

#include "engine/debug/Fnv1aHash.h"
#include "engine/memory/AllocatedObject.h"
#include "engine/memory/StlAllocator.h"
#include "engine/memory/String.h"

#include <cstdint>
#include <map>
#include <unordered_set>

namespace ZEPH
{
// A vertex or pixel shader's source and its build inputs; the device back end compiles it.
class Shader : public AllocatedObject<CategorisedAllocPolicy>
{
public:
    // ShaderProgram::attachShader compares against these values: Pixel goes to slot 1, every other
    // type to slot 0.
    enum Type : std::uint32_t
    {
        Vertex = 0,
        Pixel = 1,
    };
    using MacroMap = std::map<String, std::int32_t, std::less<>, SA<std::pair<const String, std::int32_t>>>;
    using IncludeSet = std::unordered_set<String, Fnv1aHash, std::equal_to<>, SA<String>>;

    Shader(std::uint32_t type, const String& fileName) : m_nType(type), m_strFileName(fileName) {}
    virtual ~Shader();
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

    virtual bool compile() = 0;
    virtual bool tryCompileShader() = 0;
    virtual void setSource(const String& fileName, const String& source, bool reload) = 0;
    virtual void setDebugLabel(const String& text) = 0;
    virtual std::uint32_t getType() const { return m_nType; }

    void setMacro(const String& name, std::int32_t value);
    void removeMacro(const String& name);
    void addInclude(const String& name) { m_includes.insert(name); }
    bool hasInclude(const String& name) const { return m_includes.count(name) != 0; }

    const String& getFileName() const { return m_strFileName; }
    const MacroMap& getMacros() const { return m_macros; }
    bool needsCompile() const { return m_bNeedsCompile; }
    bool needsRelink() const { return m_bNeedsRelink; }

protected:
    std::uint32_t m_nType;
    String m_strFileName;
    // Owned here and released with engineFree in the destructor, so the block must come from the
    // engine's allocator. Copying is deleted because two shaders would free the same block.
    char* m_pPreprocessedSource = nullptr;
    std::uint32_t m_nPreprocessedLength = 0;
    String m_strCreationArgument0;
    String m_strCreationArgument1;
    char* m_pGivenSource = nullptr;
    bool m_bNeedsCompile = true;
    bool m_bNeedsRelink = true;
    MacroMap m_macros;
    IncludeSet m_includes;
};
}
