// The manager's upkeep of existing programs: macros, shader files changed on disk and the
// delayed preparation queue.
#include "engine/render/ShaderProgramManager.h"

#include "engine/monitor/ResourceMonitor.h"
#include "engine/render/Shader.h"
#include "engine/render/ShaderProgram.h"
#include "engine/resource/ResourceGroupManager.h"
#include "engine/resource/ResourceRootPaths.h"
#include "engine/util/PathUtil.h"
#include "engine/util/StringUtil.h"

namespace ZEPH
{
namespace
{
// One listener is registered for each of these; "glsl" also brings in the headers that
// reloadShaderFile treats separately.
constexpr const char* kMonitoredShaderExtensions[] = {"vs", "ps", "fs", "glsl"};
}

// An unknown name is passed over silently, unlike in getShaderProgram, which would report it.
void ShaderProgramManager::setProgramMacro(const String& programName, const String& macro, std::int32_t value)
{
    if (ShaderProgram* program = findShaderProgram(programName))
        program->setMacro(macro, value);
}

void ShaderProgramManager::removeProgramMacro(const String& programName, const String& macro)
{
    if (ShaderProgram* program = findShaderProgram(programName))
        program->removeMacro(macro);
}

// Reaches the shaders that exist now; one made later starts without this macro.
void ShaderProgramManager::setMacroForAll(const String& macro, std::int32_t value)
{
    for (auto& entry : m_shaders)
        entry.second->setMacro(macro, value);
    updateAllFileShaders();
}

void ShaderProgramManager::removeMacroForAll(const String& macro)
{
    for (auto& entry : m_shaders)
        entry.second->removeMacro(macro);
    updateAllFileShaders();
}

void ShaderProgramManager::updateAllFileShaders()
{
    for (auto& entry : m_shaders)
        entry.second->setSource(entry.second->getFileName(), String(), false);
    // Relinking has to cover both collections, since the programs in m_unlisted are owned and
    // usable though no name finds them.
    for (auto& entry : m_programs)
        entry.second->invalidateLink();
    for (ShaderProgram* program : m_unlisted)
        program->invalidateLink();
}

void ShaderProgramManager::startMonitorShader()
{
    ResourceMonitor* monitor = ResourceMonitor::Instance();
    if (monitor == nullptr)
        return;
    const ResourceRootPaths* roots = ResourceRootPaths::current();
    monitor->start(roots != nullptr ? roots->getRootPath() : String(), ResourceGroupManager::Instance());
    // The listener is a static function bound to no manager. It asks for the current one at each
    // event, so an event that comes after the manager's destruction does nothing.
    for (const char* extension : kMonitoredShaderExtensions)
        monitor->addListener(extension, &ShaderProgramManager::onShaderFileChanged);
}

void ShaderProgramManager::onShaderFileChanged(const ResourceChangeEvent& event)
{
    ShaderProgramManager* manager = current();
    if (manager == nullptr)
        return;
    if (event.type == ResourceChangeType::Modified || event.type == ResourceChangeType::Renamed)
        manager->reloadShaderFile(event.fileName, event.folder, true);
}

// The directory "res\shader\headers\sub" with "fog.glsl" gives "headers/sub/fog.glsl", the form
// that reloadShaderFile passes to hasInclude. An empty result tells it to treat the file as a
// shader of its own.
String ShaderProgramManager::headerIncludeKey(const String& fileName, const String& directory)
{
    const String normalised = StringUtil::ReplaceChar(directory, '\\', '/');
    if (PathUtil::GetFileExt(fileName, false) != "glsl" || normalised.find("shader/headers") == String::npos)
        return String();
    String key = normalised.substr(normalised.find("headers"));
    if (!key.empty() && key.back() != '/')
        key += '/';
    return StringUtil::ReplaceChar(key + fileName, '\\', '/');
}

void ShaderProgramManager::reloadShaderFile(const String& fileName, const String& directory, bool compileNow)
{
    const String includeKey = headerIncludeKey(fileName, directory);
    if (includeKey.empty())
    {
        // The loop goes on after a match because one file can stand under several keys, such as
        // "a.vs" and "a.vs#A". Only the file name is compared, not the directory.
        for (auto& entry : m_shaders)
        {
            if (entry.second->getFileName() == fileName)
                entry.second->setSource(fileName, String(), compileNow);
        }
        invalidateProgramsUsing(fileName);
        return;
    }
    for (auto& entry : m_shaders)
    {
        Shader* shader = entry.second;
        if (!shader->hasInclude(includeKey))
            continue;
        // The file name is copied: a failed rebuild may set the shader's name back.
        const String shaderFile = shader->getFileName();
        shader->setSource(shaderFile, String(), compileNow);
        // Goes by file name, so programs over the macro variants of that file are invalidated too.
        invalidateProgramsUsing(shaderFile);
    }
}

void ShaderProgramManager::invalidateProgramsUsing(const String& fileName)
{
    const auto invalidate = [&fileName](ShaderProgram* program) {
        for (std::uint32_t slot = 0; slot < 2; ++slot)
        {
            const Shader* shader = program->getShader(slot);
            if (shader != nullptr && shader->getFileName() == fileName)
                program->invalidateLink();
        }
    };
    for (auto& entry : m_programs)
        invalidate(entry.second);
    for (ShaderProgram* program : m_unlisted)
        invalidate(program);
}

// Replaces whatever was still queued. The names a, b, c are stored as c, b, a, so the next one is
// taken cheaply from the back.
void ShaderProgramManager::setDelayHandleShaderQueue(const NameList& names)
{
    m_delayQueue.assign(names.rbegin(), names.rend());
}

void ShaderProgramManager::handleDelayShaderQueue()
{
    if (m_delayQueue.empty())
        return;
    // Without a clock both readings are 0, so the elapsed time never reaches the budget and the
    // loop runs until the queue is empty.
    const auto now = [this]() -> std::uint32_t { return m_environment.milliseconds ? m_environment.milliseconds() : 0; };
    const std::uint32_t start = now();
    // Each call handles one name at least, however slow the clock says the frame was.
    for (bool first = true; !m_delayQueue.empty(); first = false)
    {
        // With programs that take 60 ms each, the checks see 60 and then 120, so two are handled
        // and the rest wait for the next call. Unsigned subtraction stays right when the clock
        // wraps: from 4294967290 to 20 is 26 ms.
        if (!first && now() - start >= DelayedQueueBudgetMs)
            break;
        // A name with no program is dropped from the queue without a report and is not tried
        // again.
        if (ShaderProgram* program = findShaderProgram(m_delayQueue.back()))
            program->prepare();
        m_delayQueue.pop_back();
    }
}
}
