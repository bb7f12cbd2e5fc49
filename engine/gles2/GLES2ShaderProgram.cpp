#include "engine/gles2/GLES2ShaderProgram.h"

#include "engine/exception/Exception.h"
#include "engine/gles2/GLES2Dispatch.h"
#include "engine/gles2/GLES2GPUBuffer.h"
#include "engine/gles2/GLES2ObjectLabel.h"
#include "engine/gles2/GLES2RenderInput.h"
#include "engine/gles2/GLES2Shader.h"
#include "engine/gles2/GLES2ShaderProgramManager.h"
#include "engine/log/ErrorReport.h"
#include "engine/log/Log.h"
#include "engine/rendercore/Material.h"
#include "engine/root/Root.h"
#include "engine/thread/WorkerThread.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <utility>

namespace ZEPH
{
namespace
{
constexpr GLsizei kProgramNameBufferSize = 512;
constexpr std::chrono::nanoseconds kLinkCrashReportPause{2000000000};

// What the exit hook reads: a link that has not returned when the process ends.
std::atomic<bool> s_bLinkInProgress{false};
std::mutex s_linkingNameLock;
String s_strLinkingName;
std::once_flag s_linkExitHookOnce;

void reportLinkThatNeverReturned()
{
    if (!s_bLinkInProgress.load())
        return;
    String name;
    {
        std::lock_guard<std::mutex> guard(s_linkingNameLock);
        name = s_strLinkingName;
    }
    const Root* root = Root::Instance();
    const String logPath = root != nullptr ? root->getLogPath() : Log::getConfig().fileName;
    void* probe = std::malloc(256);
    const bool noMemory = probe == nullptr;
    std::free(probe);
    constexpr const char* format =
        "[LinkCrash]%s, nomem:%s, context:%d, get context:%s, get surface:%s, get display:%s, android:%s";
    reportErrorWithFile(logPath.c_str(), format, name.c_str(), noMemory ? "true" : "false", 0, "true", "true", "true",
                        "false");
    ZEPH_LOG_ERROR(format, name.c_str(), noMemory ? "true" : "false", 0, "true", "true", "true", "false");
    // Lets the report leave the process before it ends.
    const auto until = std::chrono::steady_clock::now() + kLinkCrashReportPause;
    while (std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

void registerLinkExitHook()
{
    std::call_once(s_linkExitHookOnce, [] {
        WorkerThread::getDefault();
        std::atexit(&reportLinkThatNeverReturned);
    });
}

GLES2Shader* glShaderOf(Shader* shader) { return static_cast<GLES2Shader*>(shader); }

String uniformRecordName(const char* reported)
{
    String name(reported);
    if (name.find('.') != String::npos)
        return name;
    for (std::size_t at = name.find("[0]"); at != String::npos; at = name.find("[0]", at))
        name.erase(at, 3);
    return name;
}

// For floats whose bits differ: a NaN on either side never counts, and 0 equals -0.
bool uniformFloatsDiffer(const float* cached, const float* incoming, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
    {
        // a != b also holds when either is a NaN; the self-comparisons rule that out.
        const float a = cached[i];
        const float b = incoming[i];
        if (a != b && a == a && b == b)
            return true;
    }
    return false;
}

// The comparison before every upload, as the copy: one float, vector or matrix compares inline,
// the rest through memcmp's call, which took a quarter of a draw's parameter pass.
bool uniformBytesEqual(const void* a, const void* b, std::size_t bytes)
{
    switch (bytes)
    {
    case 4:
        return std::memcmp(a, b, 4) == 0;
    case 16:
        return std::memcmp(a, b, 16) == 0;
    case 64:
        return std::memcmp(a, b, 64) == 0;
    default:
        return std::memcmp(a, b, bytes) == 0;
    }
}

// The copy into the cache at every upload: the sizes of one float, vector and matrix are copied
// inline, the rest through memcpy's call.
void copyUniformBytes(std::uint8_t* to, const void* from, std::size_t bytes)
{
    switch (bytes)
    {
    case 4:
        std::memcpy(to, from, 4);
        break;
    case 16:
        std::memcpy(to, from, 16);
        break;
    case 64:
        std::memcpy(to, from, 64);
        break;
    default:
        std::memcpy(to, from, bytes);
        break;
    }
}

// The GL call of a uniform's type. Inline in the parameters' loop: a call for each of a
// material's uniforms cost a tenth of the full upload's own time.
[[gnu::always_inline]] inline void sendUniformValue(std::uint32_t type, GLint location, GLsizei count,
                                                    const std::uint8_t* value)
{
    const auto* floats = reinterpret_cast<const GLfloat*>(value);
    const auto* ints = reinterpret_cast<const GLint*>(value);
    switch (type)
    {
    case SPT_INT:
        GL::Uniform1iv(location, count, ints);
        break;
    case SPT_FLOAT:
        GL::Uniform1fv(location, count, floats);
        break;
    case SPT_VEC2:
        GL::Uniform2fv(location, count, floats);
        break;
    case SPT_VEC3:
        GL::Uniform3fv(location, count, floats);
        break;
    case SPT_VEC4:
        GL::Uniform4fv(location, count, floats);
        break;
    case SPT_MAT4:
        GL::UniformMatrix4fv(location, count, GL_FALSE, floats);
        break;
    case SPT_TEXTURE:
        GL::Uniform1i(location, ints[0]);
        break;
    default:
        break;
    }
}
}

GLES2ShaderProgram::GLES2ShaderProgram(std::int32_t id, const String& name) : ShaderProgram(id, name)
{
    m_program = GL::CreateProgram();
    if (m_program == 0)
        __ZephThrowException("Create GLES2ShaderProgram failed.", __FILE__, __LINE__);
    m_pSharedMaterial = new Material("ShaderSharedMaterial");
    m_pSharedMaterial->addRef();
    m_pSharedMaterial->setSharedProgram(this);
}

GLES2ShaderProgram::~GLES2ShaderProgram()
{
    if (Material* shared = std::exchange(m_pSharedMaterial, nullptr))
        shared->release();
    GLES2RenderInput::forgetProgram(this);
    detachShader(0);
    detachShader(1);
    GL::DeleteProgram(m_program);
}

bool GLES2ShaderProgram::attachShader(Shader* shader)
{
    if (!ShaderProgram::attachShader(shader))
        return false;
    GL::AttachShader(m_program, glShaderOf(shader)->getGLHandle());
    return true;
}

Shader* GLES2ShaderProgram::detachShader(std::uint32_t slot)
{
    Shader* shader = ShaderProgram::detachShader(slot);
    if (shader != nullptr)
        GL::DetachShader(m_program, glShaderOf(shader)->getGLHandle());
    return shader;
}

bool GLES2ShaderProgram::linkShaders()
{
    if (m_bLinked)
        return true;
    registerLinkExitHook();
    {
        std::lock_guard<std::mutex> guard(s_linkingNameLock);
        s_strLinkingName = m_strName;
    }
    s_bLinkInProgress.store(true);
    GL::LinkProgram(m_program);
    GLint status = GL_TRUE;
    if (!GLES2Dispatch::isGLOff())
        GL::GetProgramiv(m_program, GL_LINK_STATUS, &status);
    if (status != GL_TRUE)
    {
        GLint length = 0;
        GL::GetProgramiv(m_program, GL_INFO_LOG_LENGTH, &length);
        String log(static_cast<std::size_t>(std::max(length, 0)) + 1, '\0');
        GL::GetProgramInfoLog(m_program, length + 1, nullptr, log.data());
        ZEPH_LOG_ERROR("Link Shaders Error: at:%s %s \n %s", shaderFileName(0).c_str(), shaderFileName(1).c_str(),
                       log.c_str());
        s_bLinkInProgress.store(false);
        return false;
    }
    m_bLinked = true;
    updateUniformInfo();
    scanAttributes();
    GLES2RenderInput::forgetProgram(this);
    s_bLinkInProgress.store(false);
    return true;
}

std::uint32_t GLES2ShaderProgram::uniformTypeOf(GLenum glType, std::int32_t& elementSize)
{
    switch (glType)
    {
    case GL_INT:
        elementSize = 4;
        return SPT_INT;
    case GL_FLOAT:
        elementSize = 4;
        return SPT_FLOAT;
    case GL_FLOAT_VEC2:
        elementSize = 8;
        return SPT_VEC2;
    case GL_FLOAT_VEC3:
        elementSize = 12;
        return SPT_VEC3;
    case GL_FLOAT_VEC4:
        elementSize = 16;
        return SPT_VEC4;
    case GL_FLOAT_MAT4:
        elementSize = 64;
        return SPT_MAT4;
    case GL_SAMPLER_2D:
    case GL_SAMPLER_CUBE:
    case GL_SAMPLER_2D_ARRAY:
    case GL_SAMPLER_2D_ARRAY_SHADOW:
        elementSize = 4;
        return SPT_TEXTURE;
    default:
        elementSize = 0;
        return SPT_UNKNOWN;
    }
}

void GLES2ShaderProgram::updateUniformInfo()
{
    GLint active = 0;
    GL::GetProgramiv(m_program, GL_ACTIVE_UNIFORMS, &active);
    const std::size_t count = active > 0 ? static_cast<std::size_t>(active) : 0;
    std::unique_ptr<Uniform[]> records(new Uniform[count]);
    std::vector<Uniform*, SA<Uniform*>> found;
    std::int32_t highest = -1;
    for (std::size_t i = 0; i < count; ++i)
    {
        GLchar name[kProgramNameBufferSize] = {};
        GLint size = 0;
        GLenum type = 0;
        GL::GetActiveUniform(m_program, static_cast<GLuint>(i), kProgramNameBufferSize, nullptr, &size, &type, name);
        Uniform* uniform = &records[i];
        uniform->name = uniformRecordName(name);
        uniform->location = GL::GetUniformLocation(m_program, uniform->name.c_str());
        if (uniform->location < 0)
            continue;
        std::int32_t elementSize = 0;
        uniform->m_type = uniformTypeOf(type, elementSize);
        uniform->m_count = size;
        uniform->byteSize = elementSize * size;
        highest = std::max(highest, uniform->location);
        found.push_back(uniform);
    }

    // The records go; the shared material's next binding collects the new ones.
    m_borrowedRecords.clear();
    m_borrowedSent.clear();
    clearUniformTable();
    adoptUniformRecords(std::move(records), count);
    beginUniformTableRebuild();
    m_bUniformsDirty = true;
    m_uniforms.assign(static_cast<std::size_t>(highest + 1), nullptr);
    if (m_uniforms.size() > UniformTableWarningSize)
        ZEPH_LOG_ERROR("what's wrong with the uniform location!");
    std::fill(m_locations.begin(), m_locations.end(), -1);
    for (Uniform* uniform : found)
    {
        const auto index = static_cast<std::size_t>(getUniformLocation(uniform->name));
        if (index >= m_locations.size())
            m_locations.resize(index + 1, -1);
        m_locations[index] = uniform->location;
        m_uniforms[static_cast<std::size_t>(uniform->location)] = uniform;
    }
    // After the table is whole: of two records at one location the table keeps the later.
    m_recordOfIndex.assign(m_locations.size(), nullptr);
    for (std::size_t index = 0; index < m_locations.size(); ++index)
    {
        if (m_locations[index] >= 0)
            m_recordOfIndex[index] = m_uniforms[static_cast<std::size_t>(m_locations[index])];
    }
    m_nSendableRecords = static_cast<std::size_t>(
        std::count_if(m_uniforms.begin(), m_uniforms.end(),
                      [](const Uniform* uniform) { return uniform != nullptr && uniform->m_type != SPT_UNKNOWN; }));
}

namespace
{
bool isIntegerAttributeType(GLenum type)
{
    switch (type)
    {
    case GL_INT: case GL_INT_VEC2: case GL_INT_VEC3: case GL_INT_VEC4:
    case GL_UNSIGNED_INT: case GL_UNSIGNED_INT_VEC2: case GL_UNSIGNED_INT_VEC3: case GL_UNSIGNED_INT_VEC4:
        return true;
    default:
        return false;
    }
}
}

void GLES2ShaderProgram::scanAttributes()
{
    m_attributes.clear();
    m_nIntegerAttributeMask = 0;
    GLint active = 0;
    GL::GetProgramiv(m_program, GL_ACTIVE_ATTRIBUTES, &active);
    for (GLint i = 0; i < active; ++i)
    {
        GLchar name[kProgramNameBufferSize] = {};
        GLint size = 0;
        GLenum type = 0;
        GL::GetActiveAttrib(m_program, static_cast<GLuint>(i), kProgramNameBufferSize, nullptr, &size, &type, name);
        const GLint location = GL::GetAttribLocation(m_program, name);
        m_attributes[String(name)] = location;
        if (location >= 0 && location < 32 && isIntegerAttributeType(type))
            m_nIntegerAttributeMask |= 1u << location;
    }
}

bool GLES2ShaderProgram::bindSharedMaterial()
{
    if (m_pSharedMaterial == nullptr || m_pSharedMaterial->getShaderParamCount() == 0)
        return false;
    m_pSharedMaterial->bindShaderParamsToProgram(true);
    collectBorrowedRecords();
    return true;
}

void GLES2ShaderProgram::collectBorrowedRecords()
{
    m_borrowedRecords.clear();
    m_borrowedSent.clear();
    for (Uniform* uniform : m_uniforms)
    {
        if (uniform == nullptr || !uniform->borrowed || uniform->value == nullptr || uniform->byteSize <= 0 ||
            uniform->m_type == SPT_UNKNOWN)
            continue;
        const std::size_t at = m_borrowedSent.size();
        m_borrowedRecords.push_back({uniform, at});
        m_borrowedSent.insert(m_borrowedSent.end(), uniform->value, uniform->value + uniform->byteSize);
        // Bound to a program already current, the values would otherwise wait for its next
        // activation; right after one the full upload sends them.
        if (!m_bForceUpload)
            sendUniform(*uniform);
    }
}

void GLES2ShaderProgram::sendChangedBorrowedRecords()
{
    for (const BorrowedRecord& borrowed : m_borrowedRecords)
    {
        Uniform& uniform = *borrowed.record;
        // A material parameter that named the uniform since has given it a value of its own.
        if (!uniform.borrowed)
            continue;
        const auto bytes = static_cast<std::size_t>(uniform.byteSize);
        std::uint8_t* sent = m_borrowedSent.data() + borrowed.sentAt;
        if (uniformBytesEqual(sent, uniform.value, bytes))
            continue;
        const bool floats = uniform.m_type >= SPT_FLOAT && uniform.m_type <= SPT_VEC4;
        const bool changed = !floats || uniformFloatsDiffer(reinterpret_cast<const float*>(sent),
                                                            reinterpret_cast<const float*>(uniform.value),
                                                            bytes / sizeof(float));
        std::memcpy(sent, uniform.value, bytes);
        if (changed)
            sendUniform(uniform);
    }
}

void GLES2ShaderProgram::noteBorrowedRecordsSent()
{
    for (const BorrowedRecord& borrowed : m_borrowedRecords)
        if (borrowed.record->borrowed)
            std::memcpy(m_borrowedSent.data() + borrowed.sentAt, borrowed.record->value,
                        static_cast<std::size_t>(borrowed.record->byteSize));
}

void GLES2ShaderProgram::prepare()
{
    if (m_bPrepareFailed)
        return;
    try
    {
        compileAndLink();
    }
    catch (const Exception& exception)
    {
        reportPrepareFailure(exception.getMessage());
        return;
    }
    // The link failure is already logged, with the linker's text.
    if (!m_bLinked)
        m_bPrepareFailed = true;
}

void GLES2ShaderProgram::reportPrepareFailure(const String& message)
{
    m_bPrepareFailed = true;
    m_bLinked = false;
    reportError("Shader program [%s] can't be prepared: %s", m_strName.c_str(), message.c_str());
    ZEPH_LOG_ERROR("Shader program [%s] can't be prepared: %s", m_strName.c_str(), message.c_str());
}

void GLES2ShaderProgram::compileAndLink()
{
    GLES2Shader* vertex = glShaderOf(m_pShaders[0]);
    GLES2Shader* pixel = glShaderOf(m_pShaders[1]);
    if (vertex != nullptr)
        vertex->compile();
    if (pixel != nullptr)
        pixel->compile();
    if ((vertex != nullptr && vertex->needsRelink()) || (pixel != nullptr && pixel->needsRelink()))
    {
        invalidateLink();
        linkShaders();
        clearShadersChanged();
        return;
    }
    linkShaders();
}

bool GLES2ShaderProgram::active()
{
    prepare();
    if (!m_bLinked)
        return false;
    bool switched = false;
    if (auto* manager = GLES2ShaderProgramManager::Instance())
        switched = manager->useProgram(m_program);
    m_bForceUpload = true;
    return switched;
}

void GLES2ShaderProgram::rebuildShaderSources()
{
    for (Shader* shader : m_pShaders)
    {
        if (shader != nullptr)
            shader->setSource(shader->getFileName(), String(), false);
    }
    invalidateLink();
}

void GLES2ShaderProgram::setMacro(const String& name, std::int32_t value)
{
    for (Shader* shader : m_pShaders)
    {
        if (shader != nullptr)
            shader->setMacro(name, value);
    }
    rebuildShaderSources();
}

void GLES2ShaderProgram::removeMacro(const String& name)
{
    for (Shader* shader : m_pShaders)
    {
        if (shader != nullptr)
            shader->removeMacro(name);
    }
    rebuildShaderSources();
}

void GLES2ShaderProgram::sendUniform(const Uniform& uniform)
{
    sendUniformValue(uniform.m_type, uniform.location, uniform.m_count, uniform.value);
}

void GLES2ShaderProgram::bindUniforms() { uploadRecords(false); }

void GLES2ShaderProgram::uploadRecords(bool skipSentThisPass)
{
    const bool whole = m_bForceUpload;
    if (!whole && !m_borrowedRecords.empty())
        sendChangedBorrowedRecords();
    if (!m_bUniformsDirty && !whole)
        return;
    if (whole && !m_borrowedRecords.empty())
        noteBorrowedRecordsSent();
    if (skipSentThisPass && m_nSentThisPass == m_nSendableRecords)
    {
        m_bForceUpload = false;
        m_bUniformsDirty = false;
        return;
    }
    for (Uniform* uniform : m_uniforms)
    {
        if (uniform == nullptr || (!uniform->dirty && !m_bForceUpload) || uniform->m_type == SPT_UNKNOWN)
            continue;
        if (skipSentThisPass && uniform->uploadPass == m_nUploadPass)
            continue;
        uniform->dirty = false;
        if (uniform->value != nullptr)
            sendUniform(*uniform);
        else
            ZEPH_LOG_WARNING("uniform is not set: %s, %s", m_strName.c_str(), uniform->name.c_str());
    }
    m_bForceUpload = false;
    m_bUniformsDirty = false;
}

void GLES2ShaderProgram::bindUniformsFromParams(const ShaderParams& params)
{
    // Right after active the whole cache goes out anyway: the values are copied without a
    // comparison and sent at once, while their record is at hand; the upload pass then sends
    // the records no parameter named.
    if (m_bForceUpload)
    {
        if (++m_nUploadPass == 0)
            m_nUploadPass = 1;
        m_nSentThisPass = sendParams<true>(params);
        uploadRecords(true);
        return;
    }
    sendParams<false>(params);
    if (!m_borrowedRecords.empty())
        sendChangedBorrowedRecords();
}

template <bool WholeCache> std::size_t GLES2ShaderProgram::sendParams(const ShaderParams& params)
{
    // Nothing below changes the tables or the pass; local copies spare the reloads around the
    // GL calls, which the compiler cannot see through.
    Uniform* const* records = m_recordOfIndex.data();
    const std::size_t recordCount = m_recordOfIndex.size();
    const std::uint32_t pass = m_nUploadPass;
    std::size_t sent = 0;
    for (const ShaderParam& param : params)
    {
        // A negative index becomes huge and fails the bounds check.
        const auto index = static_cast<std::size_t>(param.physicalIndex);
        if (index >= recordCount)
            continue;
        Uniform* uniform = records[index];
        if (uniform == nullptr)
            continue;
        if (uniform->m_type != param.type)
        {
            logUniformTypeError(param.physicalIndex, *uniform, param.count, param.type);
            continue;
        }
        const std::int32_t elements = std::min(param.count, uniform->m_count);
        if (elements < 1 || param.values == nullptr)
            continue;
        // The whole array, the usual case, is the record's own byte size.
        const std::size_t bytes =
            elements == uniform->m_count
                ? static_cast<std::size_t>(uniform->byteSize)
                : static_cast<std::size_t>(elements) * static_cast<std::size_t>(uniform->elementSize());
        // A uniform without a value of its own takes this one: there is nothing to compare with.
        const bool fresh = uniform->value == nullptr || uniform->borrowed;
        std::uint8_t* cached = fresh ? uniform->ownValue() : uniform->value;
        if constexpr (!WholeCache)
        {
            if (!fresh)
            {
                if (uniformBytesEqual(cached, param.values, bytes))
                    continue;
                // Integers, samplers and matrices compare by their bytes; floats as numbers.
                const bool floats = uniform->m_type >= SPT_FLOAT && uniform->m_type <= SPT_VEC4;
                if (floats && !uniformFloatsDiffer(reinterpret_cast<const float*>(cached),
                                                   static_cast<const float*>(param.values), bytes / sizeof(float)))
                    continue;
            }
        }
        copyUniformBytes(cached, param.values, bytes);
        if constexpr (WholeCache)
        {
            uniform->dirty = false;
            if (uniform->uploadPass != pass && uniform->m_type != SPT_UNKNOWN)
                ++sent;
            uniform->uploadPass = pass;
        }
        sendUniformValue(uniform->m_type, uniform->location, uniform->m_count, cached);
    }
    return sent;
}

void GLES2ShaderProgram::clearShadersChanged()
{
    for (Shader* shader : m_pShaders)
    {
        if (shader != nullptr)
            glShaderOf(shader)->clearRelinkFlag();
    }
}

bool GLES2ShaderProgram::bindUniformBlock(GPUBuffer* buffer, const String& blockName, std::uint32_t bindingPoint)
{
    // Straight to the driver: these four run even while GL is switched off.
    GLES2CallTable& gl = GLES2Dispatch::table();
    const GLuint index = gl.GetUniformBlockIndex(m_program, blockName.c_str());
    const GLuint name = buffer != nullptr ? static_cast<GLES2GPUBuffer*>(buffer)->getGLHandle() : 0;
    const GLsizeiptr size = buffer != nullptr ? static_cast<GLsizeiptr>(buffer->getSize()) : 0;
    gl.BindBufferRange(GL_UNIFORM_BUFFER, bindingPoint, name, 0, size);
    gl.UniformBlockBinding(m_program, index, bindingPoint);
    gl.BindBuffer(GL_UNIFORM_BUFFER, 0);
    return true;
}

void GLES2ShaderProgram::setLabel(const String& text) { GLES2ObjectLabel::set(LabelKind, m_program, text); }
}
