/*
 * Turns a shader file, or a text given directly, into a compiled GL shader, and can try a new file
 * while holding on to the last text. setSource records what to build, create() produces the final
 * text, and compile() or tryCompileShader() passes it to GL; the first throws on failure, the
 * second restores the earlier text and answers false. m_bRebuild says that the text must be built
 * again, m_bNeedsCompile that GL must compile it. Each compile also raises m_bNeedsRelink. A file
 * that cannot be opened leads to a detailed report on archives, groups and folders.
 */
#include "engine/gles2/GLES2Shader.h"

#include "engine/exception/Exception.h"
#include "engine/gles2/GLES2Dispatch.h"
#include "engine/gles2/GLES2ObjectLabel.h"
#include "engine/gles2/GLES2ShaderSourceBuilder.h"
#include "engine/log/ErrorReport.h"
#include "engine/log/Log.h"
#include "engine/memory/EngineMemory.h"
#include "engine/resource/Archive.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/resource/ResourceGroupManager.h"
#include "engine/resource/ResourceRootPaths.h"
#include "engine/stream/DataStream.h"
#include "engine/util/PathUtil.h"
#include "engine/util/StringUtil.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace ZEPH
{
namespace
{
// The text need not be terminated; the copy always is. It comes from engineMalloc, so it must be
// released with engineFree.
char* copyShaderText(const char* text, std::size_t length)
{
    auto* copy = static_cast<char*>(engineMalloc(length + 1));
    std::memcpy(copy, text, length);
    copy[length] = '\0';
    return copy;
}

// The archives of all resource groups, each once, in the order the groups list them: every
// archive the archive manager holds was loaded for a group location.
std::vector<Archive*> shaderReportArchives(ResourceGroupManager& groups)
{
    std::vector<Archive*> archives;
    for (const String& name : groups.getResourceGroups())
    {
        ResourceGroupManager::ResourceGroup* group = groups.getResourceGroup(name);
        if (group == nullptr)
            continue;
        for (Archive* archive : group->archives)
        {
            // A linear search instead of a set keeps the order in which the groups list the
            // archives.
            if (std::find(archives.begin(), archives.end(), archive) == archives.end())
                archives.push_back(archive);
        }
    }
    return archives;
}
}

// setSource with reload false only records the file and text, so it can run before the GL object
// exists. Both throws happen while m_name is 0, so no GL shader is left behind although the
// destructor does not run.
GLES2Shader::GLES2Shader(std::uint32_t type, const String& fileName, const String& source, bool reload)
    : Shader(type, fileName)
{
    setSource(fileName, source, false);
    if (type == Vertex || type == Pixel)
        m_name = GL::CreateShader(type == Vertex ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER);
    if (type > Pixel)
        __ZephThrowException(
            StringUtil::Format("Unknown shader type %d, create Shader [%s] failed.", static_cast<int>(type),
                               fileName.c_str()),
            __FILE__, __LINE__);
    if (m_name == 0)
        __ZephThrowException(StringUtil::Format(type == Vertex ? "Create vertex Shader [%s] failed."
                                                               : "Create pixel Shader [%s] failed.",
                                                fileName.c_str()),
                             __FILE__, __LINE__);
    // The reload asked for at construction can only run once the GL object exists.
    if (reload && !fileName.empty() && source.empty())
        m_bNeedsCompile = !tryCompileShader();
}

GLES2Shader::~GLES2Shader()
{
    if (m_name != 0)
        GL::DeleteShader(m_name);
}

void GLES2Shader::setBuiltSource(const String& text)
{
    engineFree(m_pPreprocessedSource);
    m_pPreprocessedSource = copyShaderText(text.data(), text.size());
    // The stored length includes the terminating zero: a text of 5 characters gives 6.
    m_nPreprocessedLength = static_cast<std::uint32_t>(text.size() + 1);
}

void GLES2Shader::create()
{
    // A directly given text takes precedence over the file name, and the file is not opened.
    if (m_pGivenSource != nullptr)
    {
        setBuiltSource(m_pGivenSource);
        return;
    }
    if (m_strFileName.empty())
        __ZephThrowException("GLES2Shader::create: Create Shader failed. filename is empty!", __FILE__, __LINE__);
    const FileResourceManager* files = FileResourceManager::Instance();
    std::unique_ptr<DataStream> stream = files != nullptr ? files->openResource(m_strFileName) : nullptr;
    if (!stream)
    {
        // Written before the throw, so the diagnostic also appears on a failed reload, where
        // tryCompileShader swallows the exception.
        reportErrorDetail(m_strFileName);
        __ZephThrowException(StringUtil::Format("Shader file isn't exist. [%s]", m_strFileName.c_str()), __FILE__,
                             __LINE__);
    }
    const String text = stream->readAllAsString();
    stream.reset();
    setBuiltSource(GLES2ShaderSourceBuilder(*this).build(text));
}

// Passes no lengths, so GL reads up to the terminating zero that copyShaderText puts there. The
// relink flag is raised before the outcome is known, after a failed compile as well.
void GLES2Shader::compileCurrentSource()
{
    const GLchar* text = m_pPreprocessedSource != nullptr ? m_pPreprocessedSource : "";
    GL::ShaderSource(m_name, 1, &text, nullptr);
    GL::CompileShader(m_name);
    m_bNeedsRelink = true;
}

bool GLES2Shader::compiledSuccessfully() const
{
    // With GL off there is no status to ask for, and the compile counts as done.
    if (GLES2Dispatch::isGLOff())
        return true;
    GLint status = GL_FALSE;
    GL::GetShaderiv(m_name, GL_COMPILE_STATUS, &status);
    return status == GL_TRUE;
}

String GLES2Shader::compileErrorText() const
{
    GLint length = 0;
    GL::GetShaderiv(m_name, GL_INFO_LOG_LENGTH, &length);
    // GL's length already includes the terminator; the extra byte leaves a valid buffer when the
    // length is 0. A log of "abc" reports 4, gets 5 bytes and is cut back to 3 characters.
    String log(static_cast<std::size_t>(std::max(length, 0)) + 1, '\0');
    GL::GetShaderInfoLog(m_name, length + 1, nullptr, log.data());
    log.resize(std::strlen(log.c_str()));
    if (m_strFileName.empty())
        return StringUtil::Format("Compile Shader Error: \n%s", log.c_str());
    return StringUtil::Format("Compile Shader [%s] Error: \n%s", m_strFileName.c_str(), log.c_str());
}

// Does nothing when no compile is due. m_bRebuild is cleared only after create() has returned, so
// a missing file is looked for again on the next call. After a compiler error the next call
// compiles the same text without reading the file again.
bool GLES2Shader::compile()
{
    if (!m_bNeedsCompile)
        return true;
    if (m_bRebuild)
    {
        create();
        m_bRebuild = false;
    }
    compileCurrentSource();
    if (!compiledSuccessfully())
        __ZephThrowException(compileErrorText(), __FILE__, __LINE__);
    m_bNeedsCompile = false;
    return true;
}

// Leaves m_bNeedsCompile to its callers, which set it from the result.
bool GLES2Shader::tryCompileShader()
{
    // A copy is needed because create() frees the current text as soon as the new one is built.
    char* previous = m_pPreprocessedSource != nullptr ? copyShaderText(m_pPreprocessedSource, std::strlen(m_pPreprocessedSource))
                                                      : nullptr;
    bool built = true;
    try
    {
        create();
    }
    catch (const Exception&)
    {
        // A reload whose file or include went missing keeps the working source.
        built = false;
    }
    bool compiled = false;
    if (built)
    {
        compileCurrentSource();
        compiled = compiledSuccessfully();
        if (compiled)
        {
            ZEPH_LOG_DEBUG("Try Compile Shader[ %s ] Successful", m_strFileName.c_str());
            engineFree(previous);
            return true;
        }
        ZEPH_LOG_ERROR("%s", compileErrorText().c_str());
    }
    // Without an earlier text, as on a first build, there is nothing to go back to and m_bRebuild
    // keeps its value.
    if (previous != nullptr)
    {
        engineFree(m_pPreprocessedSource);
        m_pPreprocessedSource = previous;
        m_nPreprocessedLength = static_cast<std::uint32_t>(std::strlen(previous) + 1);
        // Makes the next compile() use the restored text instead of building from the file again.
        m_bRebuild = false;
    }
    return false;
}

// A reload without a file name, or with a direct source, is ignored and changes nothing.
void GLES2Shader::setSource(const String& fileName, const String& source, bool reload)
{
    if (!reload)
    {
        m_strFileName = fileName;
        if (!source.empty())
        {
            engineFree(m_pGivenSource);
            m_pGivenSource = copyShaderText(source.data(), source.size());
        }
        m_bNeedsCompile = true;
        m_bRebuild = true;
        m_includes.clear();
        return;
    }
    if (fileName.empty() || !source.empty())
        return;
    const String previousFile = m_strFileName;
    m_strFileName = fileName;
    m_includes.clear();
    if (tryCompileShader())
    {
        m_bNeedsCompile = false;
        return;
    }
    m_strFileName = previousFile;
    m_includes.clear();
    // The GL object may still hold the failed attempt, so the next compile() has to put the
    // restored text through GL again.
    m_bNeedsCompile = true;
}

void GLES2Shader::setDebugLabel(const String& text) { GLES2ObjectLabel::set(LabelKind, m_name, text); }

// Builds one line of fields in a fixed order. Separators are written even when a field has nothing
// to show, as without a resource group manager, so the later fields keep their places.
void GLES2Shader::reportErrorDetail(const String& fileName)
{
    String text = "1|" + fileName + "|";
    ResourceGroupManager* groups = ResourceGroupManager::Instance();
    std::vector<Archive*> archives;
    if (groups != nullptr)
        archives = shaderReportArchives(*groups);
    std::vector<Archive*> shaderArchives;
    for (Archive* archive : archives)
    {
        if (archive->getName().find("shader") == String::npos)
            continue;
        shaderArchives.push_back(archive);
        text += archive->getName() + ",";
    }
    // The number after the colon counts all archives found, not just the ones listed before it,
    // whose names contain "shader".
    text += StringUtil::Format(":%u|", static_cast<unsigned>(archives.size()));

    String holding;
    String withShaderArchive;
    if (groups != nullptr)
    {
        const StringVector names = groups->getResourceGroups();
        for (const String& name : names)
            text += name + ",";
        for (const String& name : names)
        {
            ResourceGroupManager::ResourceGroup* group = groups->getResourceGroup(name);
            if (group == nullptr)
                continue;
            const bool hasShaderArchive = std::any_of(group->archives.begin(), group->archives.end(), [&](Archive* a) {
                return std::find(shaderArchives.begin(), shaderArchives.end(), a) != shaderArchives.end();
            });
            if (hasShaderArchive)
                withShaderArchive += name + ",";
            // Only the first group that has the file is named; once it is found, later groups are
            // not searched.
            if (holding.empty() && groups->resourceExistsInGroup(group, fileName))
                holding = name;
        }
    }
    text += "|" + withShaderArchive + "|" + holding + "|" + PathUtil::GetCurrentDir() + "|";

    const ResourceRootPaths* roots = ResourceRootPaths::current();
    const String root = roots != nullptr ? roots->getRootPath() : String();
    const String shaderFolder = root + "/Media/ZephCore/shader/";
    text += root + ",";
    // Five digits follow the path from the root down to the file, and the first 0 shows where it
    // breaks off: 11100 means that ZephCore exists but its shader folder does not.
    text += PathUtil::IsDirExist(root) ? '1' : '0';
    text += PathUtil::IsDirExist(root + "/Media") ? '1' : '0';
    text += PathUtil::IsDirExist(root + "/Media/ZephCore") ? '1' : '0';
    text += PathUtil::IsDirExist(root + "/Media/ZephCore/shader") ? '1' : '0';
    text += PathUtil::IsFileExist(shaderFolder + fileName) ? '1' : '0';
    text += "|";
    if (PathUtil::IsDirExist(shaderFolder))
    {
        StringVector entries;
        PathUtil::EnumFilesInDir(entries, shaderFolder, true, false, false, true, false);
        for (const String& entry : entries)
            text += entry + ",";
    }
    text += "|";
    // File and group names may contain percent signs, so the text is passed as an argument and not
    // as the format.
    reportError("%s", text.c_str());
    ZEPH_LOG_ERROR("%s", text.c_str());
}
}
