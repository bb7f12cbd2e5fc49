/*
 * Builds shader programs from the definitions file, file pairs and source texts, and owns them in
 * one registry. Construction probes for hardware skinning and then runs initialize, which finds
 * the definitions and sends them through loadFromFile to updateShaderProgram, where new names are
 * created and known ones re-pointed. The create methods share one path: obtainShader finds or
 * makes the two shaders by key, makeProgram joins them and registerProgram takes ownership.
 * Failures on that path travel as engine exceptions, while a missed lookup or a failed re-pointing
 * is reported and the work goes on.
 */
#include "engine/render/ShaderProgramManager.h"

#include "engine/checksum/MD5.h"
#include "engine/exception/Exception.h"
#include "engine/log/ErrorReport.h"
#include "engine/log/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/render/ShaderProgram.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/stream/DataStream.h"
#include "engine/util/PathUtil.h"
#include "engine/util/StringUtil.h"

#include <memory>

namespace ZEPH
{
namespace
{
constexpr const char* kEngineDefinitionsFolder = "../engine-core/res/Media/ZephCore/shader/";
constexpr const char* kMediaDefinitionsFolder = "../Media/ZephCore/shader/";
constexpr const char* kLowLightMacro = "LIGHT_LOW_STATIC_SKINNED";
// applyLowLightMacro looks these up by exact name, so the spelling has to match the registered
// one.
constexpr const char* kLowLightPrograms[] = {"StaticMeshForActorLow", "SkinedMeshForActorLow"};

// Only the first shader that can't be made while re-pointing is reported in a process.
bool s_bRepointFailureReported = false;

// A game file, then a plain file (or one of the resource pack), then the path as it stands.
std::unique_ptr<DataStream> openDefinitionsFile(const String& path)
{
    // Without a lookup instance the first two tries are skipped and only the plain read below
    // remains.
    if (const FileResourceManager* files = FileResourceManager::Instance())
    {
        if (std::unique_ptr<DataStream> stream = files->openFileStreamInGame(path))
            return stream;
        if (std::unique_ptr<DataStream> stream = files->openFileStreamInMedia(path))
            return stream;
    }
    String text;
    if (!FileResourceManager::ReadFileAsText(path, text))
        return nullptr;
    return FileResourceManager::createStreamFromText(path, text);
}
}

ShaderProgramManager::ShaderProgramManager(ShaderProgramEnvironment environment)
    : m_environment(std::move(environment))
{
    // Set before anything is made, so that code running during the probe and the load already
    // finds this manager through current().
    s_pCurrent = this;
    probeHardwareSkinning();
    try
    {
        initialize();
    }
    catch (const Exception& exception)
    {
        // The engine runs on without engine programs: programs made from files and texts work.
        ZEPH_LOG_ERROR("%s", exception.getMessage().c_str());
        // The exception may come midway through the definitions; what was made up to then is
        // dropped, so no half-loaded set stays.
        clear();
    }
}

ShaderProgramManager::~ShaderProgramManager()
{
    // A manager built later has taken over s_pCurrent, and destroying this one must not unset it.
    // The pointer goes before clear(), so current() no longer hands out this manager while its
    // programs are being deleted.
    if (s_pCurrent == this)
        s_pCurrent = nullptr;
    clear();
}

// Only the making of the shader is tested. A null from createFileShader, which also happens when
// there is no current renderer, counts as no support.
void ShaderProgramManager::probeHardwareSkinning()
{
    Shader* probe = createFileShader(Shader::Vertex, SkinningProbeFile);
    if (probe != nullptr)
    {
        // Owned like the other shaders from here on, so clear() deletes it, which the initialize
        // step of the constructor already brings about.
        m_shaders.emplace(SkinningProbeFile, probe);
        return;
    }
    if (m_environment.hardwareSkinningUnsupported)
        m_environment.hardwareSkinningUnsupported();
    ZEPH_LOG_DEBUG("This rendor can't support hardawre skinned mesh. [%s]", SkinningProbeFile);
}

// Tries the engine folder, then the place the file lookup gives for that same path, then the media
// folder; the first hit wins. Without a lookup the second step yields an empty string and is
// passed over.
void ShaderProgramManager::initialize()
{
    String path = kEngineDefinitionsFolder;
    path += DefinitionsFileName;
    if (!FileResourceManager::isFileNotEmpty(path))
    {
        const FileResourceManager* files = FileResourceManager::Instance();
        const String located = files != nullptr ? files->GetResourceLocalFullPath(path) : String();
        if (!located.empty())
        {
            path = located;
        }
        else
        {
            path = kMediaDefinitionsFolder;
            path += DefinitionsFileName;
            if (!FileResourceManager::isFileNotEmpty(path))
            {
                // A game's renderer starts after the file lookup that finds its media, so a miss
                // there is a game without its media. One started before any lookup (a tool's, a
                // benchmark's) loads the definitions itself once it has them.
                if (files == nullptr)
                {
                    ZEPH_LOG_DEBUG("ShaderProgramManager::initialize: no file lookup yet, %s not loaded",
                                   DefinitionsFileName);
                    clear(); // as the load would
                    return;
                }
                __ZephThrowException(StringUtil::Format("ShaderProgramManager::initialize: %s file not found",
                                                        DefinitionsFileName),
                                     __FILE__, __LINE__);
            }
        }
    }
    loadFromFile(path, true);
}

bool ShaderProgramManager::loadFromFile(const String& path, bool clearFirst)
{
    if (clearFirst)
        clear();
    std::unique_ptr<DataStream> stream = openDefinitionsFile(path);
    if (!stream)
        return false;
    const String text = stream->readAllAsString();
    stream.reset();
    ShaderDefinitionList definitions;
    // Parsing ends before any program is touched, so with clearFirst false an invalid text leaves
    // the registered programs as they were.
    if (!ShaderDefinitions::parse(text.data(), text.size(), definitions))
        __ZephThrowException("ShaderProgramManager::loadFromFile: The ShaderDefine file content is invalid.", __FILE__,
                             __LINE__);
    updateShaderProgram(definitions);
    return true;
}

// A name listed twice is created by its first entry and re-pointed by its second. An exception
// from createShaderProgram ends the loop, and the programs handled before it stay registered.
void ShaderProgramManager::updateShaderProgram(const ShaderDefinitionList& definitions)
{
    for (const ShaderDefinition& definition : definitions)
    {
        // A miss is normal here, and getShaderProgram would report it as an error.
        if (findShaderProgram(definition.name) == nullptr)
        {
            createShaderProgram(definition.name, definition.vsFile, definition.psFile);
            continue;
        }
        ShaderProgram* program = getShaderProgram(definition.name);
        // The ShaderProgram object itself is kept, so pointers that callers hold to it stay valid
        // across an update.
        repointShader(*program, Shader::Vertex, definition.vsFile);
        repointShader(*program, Shader::Pixel, definition.psFile);
    }
    // Comes last because it finds its programs by name, and on a first load they exist only after
    // the loop.
    applyLowLightMacro();
}

// The new shader is secured before the old one is detached, so a failure leaves the program with
// the shader it had. The replaced shader stays in m_shaders until clear(), as other programs may
// share it.
void ShaderProgramManager::repointShader(ShaderProgram& program, std::uint32_t slot, const String& fileName)
{
    // The key is the bare file name, as in createShaderProgram, so both ways of using a file end
    // at the same shader.
    auto found = m_shaders.find(fileName);
    if (found == m_shaders.end())
    {
        Shader* shader = createFileShader(slot, fileName);
        if (shader == nullptr)
        {
            if (!s_bRepointFailureReported)
            {
                s_bRepointFailureReported = true;
                reportError("Error in create shader file: [%s]", fileName.c_str());
                ZEPH_LOG_ERROR("Error in create shader file: [%s]", fileName.c_str());
            }
            return;
        }
        found = m_shaders.emplace(fileName, shader).first;
    }
    program.detachShader(slot);
    program.attachShader(found->second);
    program.setShaderFile(slot, fileName);
}

void ShaderProgramManager::applyLowLightMacro()
{
    // An empty callback counts as the switch being off.
    if (!m_environment.lightForLowShaderStaticSkinnedMesh || !m_environment.lightForLowShaderStaticSkinnedMesh())
        return;
    for (const char* name : kLowLightPrograms)
    {
        if (ShaderProgram* program = getShaderProgram(name))
            program->setMacro(kLowLightMacro, -1);
    }
}

ShaderProgram* ShaderProgramManager::findShaderProgram(const String& name) const
{
    const auto found = m_programs.find(name);
    return found != m_programs.end() ? found->second : nullptr;
}

Shader* ShaderProgramManager::findShader(const String& key) const
{
    const auto found = m_shaders.find(key);
    return found != m_shaders.end() ? found->second : nullptr;
}

ShaderProgram* ShaderProgramManager::getShaderProgram(const String& name)
{
    if (ShaderProgram* program = findShaderProgram(name))
        return program;
    const FileResourceManager* files = FileResourceManager::Instance();
    const String definitions = files != nullptr ? files->GetResourceLocalFullPath(DefinitionsFileName) : String();
    reportErrorWithFile(definitions.c_str(), "ShaderProgramManager::getShaderPrograme: no found shaderprograme:[%s]",
                        name.c_str());
    ZEPH_LOG_ERROR("ShaderProgramManager::getShaderPrograme: no found shaderprograme:[%s]", name.c_str());
    return nullptr;
}

// Returns the shader stored under key, or makes and stores a new one. On a hit the other arguments
// are ignored, so the key has to reflect the file or text and the macros. A null source means that
// the shader comes from fileName.
Shader* ShaderProgramManager::obtainShader(const String& key, std::uint32_t type, const String& fileName,
                                           const char* source, const char* failure, const String& failureDetail,
                                           const NameList* macros)
{
    if (Shader* shader = findShader(key))
        return shader;
    Shader* shader = nullptr;
    if (source == nullptr)
    {
        shader = createFileShader(type, fileName);
    }
    else if (Renderer* renderer = Renderer::current())
    {
        shader = renderer->createShader(type, fileName, source, false);
    }
    // Thrown before the shader is stored, so a failed attempt leaves no null entry behind and a
    // later call tries again.
    if (shader == nullptr)
        __ZephThrowException(String(failure) + failureDetail, __FILE__, __LINE__);
    if (macros != nullptr)
    {
        for (const String& macro : *macros)
            shader->setMacro(macro, -1);
    }
    m_shaders.emplace(key, shader);
    return shader;
}

Shader* ShaderProgramManager::createFileShader(std::uint32_t type, const String& fileName)
{
    Renderer* renderer = Renderer::current();
    Shader* shader = renderer != nullptr ? renderer->createShader(type, fileName, nullptr, false) : nullptr;
    // Anything from 3 up becomes 3 and anything lower becomes 2, so an answer of 0 gives 2.
    // Without the callback no macro is set.
    if (shader != nullptr && m_environment.glesVersion)
        shader->setMacro(GlesVersionMacro, m_environment.glesVersion() >= 3 ? 3 : 2);
    return shader;
}

ShaderProgram* ShaderProgramManager::makeProgram(const String& name, Shader* vertex, Shader* pixel)
{
    Renderer* renderer = Renderer::current();
    ShaderProgram* program = renderer != nullptr ? renderer->createShaderProgram(m_nNextProgramId, name) : nullptr;
    // A GPU that refuses a program object is treated like one that refuses a shader.
    if (program == nullptr)
        __ZephThrowException("Error in create shader program: " + name, __FILE__, __LINE__);
    // The shaders are already owned by m_shaders; the program only gets them attached, so an
    // exception above loses neither.
    program->attachShader(vertex);
    program->attachShader(pixel);
    // Counted only after success, so a refused program uses up no number. clear() leaves the
    // counter alone, so numbers are not handed out again after a reload.
    ++m_nNextProgramId;
    return program;
}

void ShaderProgramManager::registerProgram(const String& name, ShaderProgram* program)
{
    // emplace keeps an existing entry. After two programs are made as "A", lookups still give the
    // first, and the second goes to m_unlisted so that clear() can delete it.
    if (!m_programs.emplace(name, program).second)
        m_unlisted.push_back(program);
}

ShaderProgram* ShaderProgramManager::createShaderProgram(const String& name, const String& vsFile,
                                                         const String& psFile)
{
    Shader* vertex = obtainShader(vsFile, Shader::Vertex, vsFile, nullptr, "Error in create vs file: ", vsFile);
    Shader* pixel = obtainShader(psFile, Shader::Pixel, psFile, nullptr, "Error in create ps file: ", psFile);
    ShaderProgram* program = makeProgram(name, vertex, pixel);
    registerProgram(name, program);
    return program;
}

// The map is ordered, so equal sets give equal strings whatever the order of insertion. A on, B
// off and C on give "A#C"; with nothing enabled the result is empty.
String ShaderProgramManager::macroString(const MacroSet& macros)
{
    String joined;
    for (const auto& [name, enabled] : macros)
    {
        if (!enabled)
            continue;
        if (!joined.empty())
            joined += '#';
        joined += name;
    }
    return joined;
}

ShaderProgram* ShaderProgramManager::createShaderProgramWithMacros(const String& vsFile, const String& psFile,
                                                                   const MacroSet& macros)
{
    const String joined = macroString(macros);
    NameList enabled;
    for (const auto& [name, on] : macros)
    {
        if (on)
            enabled.push_back(name);
    }
    // For a.vs and a.ps with A and C enabled the shader keys are "a.vs#A#C" and "a.ps#A#C", and
    // the program key is "a.vs#a.ps#A#C". With no macro the shader key is "a.vs#", still distinct
    // from the plain "a.vs" of createShaderProgram.
    Shader* vertex = obtainShader(vsFile + "#" + joined, Shader::Vertex, vsFile, nullptr, "Error in create vs file: ",
                                  vsFile, &enabled);
    Shader* pixel = obtainShader(psFile + "#" + joined, Shader::Pixel, psFile, nullptr, "Error in create ps file: ",
                                 psFile, &enabled);
    const String key = vsFile + "#" + psFile + "#" + joined;
    ShaderProgram* program = makeProgram(key, vertex, pixel);
    registerProgram(key, program);
    return program;
}

ShaderProgram* ShaderProgramManager::createShaderProgramFromSource(const String& name, const String& vsText,
                                                                   const String& psText)
{
    // Equal texts give equal digests and so share one shader. c_str() is not null even for an
    // empty text, so obtainShader takes its source branch.
    Shader* vertex = obtainShader(MD5(vsText).hexdigest(), Shader::Vertex, String(), vsText.c_str(),
                                  "Error in create vs shader: ", vsText);
    Shader* pixel = obtainShader(MD5(psText).hexdigest(), Shader::Pixel, String(), psText.c_str(),
                                 "Error in create ps file: ", psText);
    ShaderProgram* program = makeProgram(name, vertex, pixel);
    registerProgram(name, program);
    return program;
}

// Pointers to programs and shaders handed out earlier are invalid afterwards, also after a load
// that clears first; callers have to look them up again.
void ShaderProgramManager::clear()
{
    for (auto& entry : m_programs)
        delete entry.second;
    m_programs.clear();
    // These are in no name table, so the loop above does not reach them.
    for (ShaderProgram* program : m_unlisted)
        delete program;
    m_unlisted.clear();
    for (auto& entry : m_shaders)
        delete entry.second;
    m_shaders.clear();
}
}
