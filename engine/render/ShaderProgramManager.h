#pragma once

#include "engine/memory/StlAllocator.h"
#include "engine/memory/String.h"
#include "engine/render/ShaderDefinitions.h"

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

namespace ZEPH
{
class Shader;
class ShaderProgram;
struct ResourceChangeEvent;

// What the manager reads of the engine around it; every member may be empty.
struct ShaderProgramEnvironment
{
    // The clock of the delayed queue's budget, in milliseconds; without it the whole queue is
    // handled in one call.
    std::function<std::uint32_t()> milliseconds;
    // Told when the skinning probe shader can't be made.
    std::function<void()> hardwareSkinningUnsupported;
    // The game's switch that gives the low actor programs their own lighting.
    std::function<bool()> lightForLowShaderStaticSkinnedMesh;
    // The GL ES major version the engine asks for (2 or 3); every shader made from a file gets it
    // as the macro "ENGINE_GLES_VERSION", so that one source can serve both layouts.
    std::function<std::int32_t()> glesVersion;
};

// The one registry of shader programs and shaders. It owns every program and shader it makes
// through the renderer (also a program made under a key that was taken); shaders are shared by
// key, so a file used by many programs compiles once. Programs come from the definitions file
// "ShaderDefine.json", from file pairs, file pairs with macros and source texts, and compile and
// link lazily: the first time they are bound, or a few a frame through the delayed queue. Macro
// changes and changed shader files invalidate the programs that use them. The back end's
// subclass makes GPU programs current. Main thread only.
class ShaderProgramManager
{
public:
    using MacroSet = std::map<String, bool, std::less<>, SA<std::pair<const String, bool>>>;
    using NameList = std::vector<String, SA<String>>;

    static constexpr const char* DefinitionsFileName = "ShaderDefine.json";
    static constexpr const char* SkinningProbeFile = "tesselator_skin.vs";
    static constexpr std::uint32_t DelayedQueueBudgetMs = 100;
    static constexpr const char* GlesVersionMacro = "ENGINE_GLES_VERSION";

    // Runs the skinning probe, then initialize; a definitions file that is missing or invalid is
    // logged and leaves the manager empty.
    explicit ShaderProgramManager(ShaderProgramEnvironment environment = {});
    virtual ~ShaderProgramManager();
    ShaderProgramManager(const ShaderProgramManager&) = delete;
    ShaderProgramManager& operator=(const ShaderProgramManager&) = delete;

    // The process's manager; null before construction and after destruction.
    static ShaderProgramManager* current() { return s_pCurrent; }

    // False when that GPU program is already current; else makes it current and counts a switch.
    virtual bool useProgram(std::uint32_t gpuProgramId) = 0;

    // Finds the engine's definitions file and loads it, clearing first; throws the engine
    // exception when there is none, unless no file lookup exists yet: then it only clears.
    void initialize();
    // False, and nothing changed, when the file can't be opened; throws the engine exception
    // for text that is not valid JSON (after clearing, when asked to).
    bool loadFromFile(const String& path, bool clearFirst);
    // Creates the programs not yet registered and re-points the others, in the given order.
    void updateShaderProgram(const ShaderDefinitionList& definitions);

    // The program of that name; a miss is reported (with the program definitions attached) and
    // logged, and answers null.
    ShaderProgram* getShaderProgram(const String& name);
    ShaderProgram* findShaderProgram(const String& name) const;
    // Shares or creates the two shaders from files and registers a new program under name (an
    // existing entry under name stays). Throws the engine exception when a shader or the
    // program can't be made.
    ShaderProgram* createShaderProgram(const String& name, const String& vsFile, const String& psFile);
    // A new program over the shaders of the enabled macros, registered under
    // "vs#ps#A#B" unless that key is taken; every call makes a new program.
    ShaderProgram* createShaderProgramWithMacros(const String& vsFile, const String& psFile, const MacroSet& macros);
    // The same from source texts; the shaders are keyed by the MD5 digest of their text.
    ShaderProgram* createShaderProgramFromSource(const String& name, const String& vsText, const String& psText);
    // Scripts' programs: nothing when a program of that name exists, else one from the two source
    // texts. False, with the reason logged, only when it can't be made.
    bool addShaderProgram(const String& name, const String& vsText, const String& psText);
    // Deletes every program, then every shader.
    void clear();

    // Macros: on both shaders of one program, or on every shader (then every shader rebuilds
    // and every program relinks at next use). -1 defines a macro without a value.
    void setProgramMacro(const String& programName, const String& macro, std::int32_t value);
    void removeProgramMacro(const String& programName, const String& macro);
    void setMacroForAll(const String& macro, std::int32_t value);
    void removeMacroForAll(const String& macro);
    void updateAllFileShaders();

    // Hot reload: watches the resource locations and rebuilds the shaders whose files (or
    // recorded headers under "shader/headers") change.
    void startMonitorShader();
    static void onShaderFileChanged(const ResourceChangeEvent& event);
    void reloadShaderFile(const String& fileName, const String& directory, bool compileNow);
    // invalidateLink on every program, once for each slot whose shader has that file name.
    void invalidateProgramsUsing(const String& fileName);

    // The programs to prepare ahead of their first use, handled in the given order.
    void setDelayHandleShaderQueue(const NameList& names);
    // Prepares queued programs until the budget of the clock is spent (checked before each).
    void handleDelayShaderQueue();
    std::size_t getDelayQueueSize() const { return m_delayQueue.size(); }

    std::size_t getProgramCount() const { return m_programs.size(); }
    std::size_t getShaderCount() const { return m_shaders.size(); }
    Shader* findShader(const String& key) const;

    // The macro string of the enabled names: ascending, joined by '#'.
    static String macroString(const MacroSet& macros);
    // "headers/<file>" for a ".glsl" file in a directory under "shader/headers"; empty otherwise.
    static String headerIncludeKey(const String& fileName, const String& directory);

private:
    template <typename V>
    using Table = std::map<String, V, std::less<>, SA<std::pair<const String, V>>>;

    void probeHardwareSkinning();
    // A shader of the renderer from a file, with the engine's GL ES version macro; null when the
    // renderer gives none.
    Shader* createFileShader(std::uint32_t type, const String& fileName);
    Shader* obtainShader(const String& key, std::uint32_t type, const String& fileName, const char* source,
                         const char* failure, const String& failureDetail, const NameList* macros = nullptr);
    ShaderProgram* makeProgram(const String& name, Shader* vertex, Shader* pixel);
    // Enters the program under name unless the name is taken; the manager owns it either way.
    void registerProgram(const String& name, ShaderProgram* program);
    void repointShader(ShaderProgram& program, std::uint32_t slot, const String& fileName);
    void applyLowLightMacro();

    Table<ShaderProgram*> m_programs;
    Table<Shader*> m_shaders;
    std::int32_t m_nNextProgramId = 0;
    // Held in reverse: the next name to handle is the last.
    NameList m_delayQueue;
    // Programs made under a key that was taken: owned, not found by name.
    std::vector<ShaderProgram*, SA<ShaderProgram*>> m_unlisted;
    ShaderProgramEnvironment m_environment;

    static inline ShaderProgramManager* s_pCurrent = nullptr;
};
}
