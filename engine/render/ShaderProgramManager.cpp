#include "engine/render/ShaderProgramManager.h"

#include "engine/checksum/MD5.h"
#include "engine/exception/Exception.h"
#include "engine/log/ErrorReport.h"
#include "engine/log/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/render/ShaderProgram.h"
#include "engine/resource/FileResourceManager.h"

namespace ZEPH
{
namespace
{
constexpr const char* kShaderDefinitionsFile = "ShaderDefine.json";
}

ShaderProgramManager::ShaderProgramManager() { s_pCurrent = this; }

ShaderProgramManager::~ShaderProgramManager()
{
    if (s_pCurrent == this)
        s_pCurrent = nullptr;
    clear();
}

ShaderProgram* ShaderProgramManager::findShaderProgram(const String& name) const
{
    const auto found = m_programs.find(name);
    return found != m_programs.end() ? found->second : nullptr;
}

ShaderProgram* ShaderProgramManager::getShaderProgram(const String& name)
{
    if (ShaderProgram* program = findShaderProgram(name))
        return program;
    const FileResourceManager* files = FileResourceManager::Instance();
    const String definitions = files != nullptr ? files->getFullPath(kShaderDefinitionsFile) : String();
    reportErrorWithFile(definitions.c_str(), "ShaderProgramManager::getShaderPrograme: no found shaderprograme:[%s]",
                        name.c_str());
    ZEPH_LOG_ERROR("ShaderProgramManager::getShaderPrograme: no found shaderprograme:[%s]", name.c_str());
    return nullptr;
}

Shader* ShaderProgramManager::obtainShader(const String& key, std::uint32_t type, const String& fileName,
                                           const char* source, const char* failure, const String& failureDetail)
{
    const auto found = m_shaders.find(key);
    if (found != m_shaders.end())
        return found->second;
    Renderer* renderer = Renderer::current();
    Shader* shader = renderer != nullptr ? renderer->createShader(type, fileName, source, false) : nullptr;
    if (shader == nullptr)
        __ZephThrowException(String(failure) + failureDetail, __FILE__, __LINE__);
    m_shaders.emplace(key, shader);
    return shader;
}

ShaderProgram* ShaderProgramManager::registerProgram(const String& name, Shader* vertex, Shader* pixel)
{
    Renderer* renderer = Renderer::current();
    ShaderProgram* program = renderer != nullptr ? renderer->createShaderProgram(m_nNextProgramId, name) : nullptr;
    if (program == nullptr)
        __ZephThrowException("Error in create shader program: " + name, __FILE__, __LINE__);
    program->attachShader(vertex);
    program->attachShader(pixel);
    if (!m_programs.emplace(name, program).second)
    {
        // The table keeps the program registered first; this one has no owner.
        delete program;
        program = findShaderProgram(name);
    }
    ++m_nNextProgramId;
    return program;
}

ShaderProgram* ShaderProgramManager::createShaderProgram(const String& name, const String& vsFile,
                                                         const String& psFile)
{
    Shader* vertex = obtainShader(vsFile, 0, vsFile, nullptr, "Error in create vs file: ", vsFile);
    Shader* pixel = obtainShader(psFile, 1, psFile, nullptr, "Error in create ps file: ", psFile);
    return registerProgram(name, vertex, pixel);
}

ShaderProgram* ShaderProgramManager::createShaderProgramFromSource(const String& name, const String& vsText,
                                                                   const String& psText)
{
    Shader* vertex = obtainShader(MD5(vsText).hexdigest(), 0, String(), vsText.c_str(), "Error in create vs shader: ",
                                  vsText);
    Shader* pixel = obtainShader(MD5(psText).hexdigest(), 1, String(), psText.c_str(), "Error in create ps file: ",
                                 psText);
    return registerProgram(name, vertex, pixel);
}

void ShaderProgramManager::clear()
{
    for (auto& entry : m_programs)
        delete entry.second;
    m_programs.clear();
    for (auto& entry : m_shaders)
        delete entry.second;
    m_shaders.clear();
}
}
