/*
 * Keeps a program's shader slots, its link state and a CPU-side cache of uniform values. Each name
 * gets a physical index once, and m_locations maps that index to a record of the linked program,
 * so callers needn't know the link's own numbering. setUniform copies into the record and marks it
 * dirty, while bindUniformValue points the record at the caller's memory. Values usually lie in
 * one block that the records point into, so a rebuild must call clearUniformTable before
 * adoptUniformRecords.
 */
#include "engine/render/ShaderProgram.h"

#include "engine/log/Log.h"
#include "engine/memory/EngineMemory.h"
#include "engine/render/Shader.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace ZEPH
{
ShaderProgram::Uniform::~Uniform() { releaseValue(); }

void ShaderProgram::Uniform::releaseValue()
{
    // The room is part of the program's value block and was never a heap allocation of its own, so
    // it must not reach engineFree. value keeps its old address here: the caller has to overwrite
    // it at once or be destroying the record.
    if (!borrowed && value != room)
        engineFree(value);
}

std::uint8_t* ShaderProgram::Uniform::ownValue()
{
    // The room is zeroed again on reuse, as it still holds whatever it had before the value was
    // borrowed. A record without bytes gets no room from adoptUniformRecords, so its one-byte
    // minimum comes from the heap.
    if (value == nullptr || borrowed)
    {
        const std::size_t bytes = byteSize > 0 ? static_cast<std::size_t>(byteSize) : 0;
        value = room != nullptr ? room : static_cast<std::uint8_t*>(engineMalloc(bytes != 0 ? bytes : 1));
        std::memset(value, 0, bytes != 0 ? bytes : 1);
        borrowed = false;
    }
    return value;
}

ShaderProgram::ShaderParam& ShaderProgram::ShaderParam::operator=(const ShaderParam& other)
{
    if (this == &other)
        return *this;
    name = other.name;
    type = other.type;
    physicalIndex = other.physicalIndex;
    count = other.count;
    setValue(other.values, other.size);
    return *this;
}

ShaderProgram::ShaderParam& ShaderProgram::ShaderParam::operator=(ShaderParam&& other) noexcept
{
    if (this == &other)
        return *this;
    // Only a size above zero marks an owned block; a borrowed pointer is simply dropped.
    if (size > 0)
        std::free(const_cast<void*>(values));
    name = std::move(other.name);
    type = other.type;
    physicalIndex = other.physicalIndex;
    count = other.count;
    // The source is left with null and size 0, so its destructor doesn't free the block that now
    // belongs here.
    values = std::exchange(other.values, nullptr);
    size = std::exchange(other.size, 0);
    return *this;
}

void ShaderProgram::ShaderParam::setValue(const void* source, std::int32_t bytes)
{
    // The copy is made before the old block goes: the source may be that block.
    void* copy = nullptr;
    if (bytes > 0)
    {
        copy = std::malloc(static_cast<std::size_t>(bytes));
        if (copy != nullptr && source != nullptr)
            std::memcpy(copy, source, static_cast<std::size_t>(bytes));
        else if (copy != nullptr)
            std::memset(copy, 0, static_cast<std::size_t>(bytes));
    }
    if (size > 0)
        std::free(const_cast<void*>(values));
    // When the allocation fails this stores null with size 0, so the destructor has nothing to
    // free and the source isn't taken for a borrowed value.
    values = bytes > 0 ? copy : source;
    size = copy != nullptr ? bytes : 0;
}

ShaderProgram::ShaderProgram(std::int32_t id, const String& name) : m_nId(id), m_strName(name) {}

ShaderProgram::~ShaderProgram()
{
    if (s_pCurrent == this)
        s_pCurrent = nullptr;
    clearUniformTable();
}

void ShaderProgram::clearUniformTable()
{
    // m_uniforms only points at the records, so it is emptied before they are destroyed. The name
    // table is left alone, which keeps physical indices valid across relinks; findUniformRecord
    // gives null while m_uniforms is empty.
    m_uniforms.clear();
    m_uniformRecords.reset();
    m_uniformValues.clear();
}

void ShaderProgram::adoptUniformRecords(std::unique_ptr<Uniform[]> records, std::size_t count)
{
    // Each value on its own 16 bytes, as a heap block would be.
    constexpr std::size_t kValueAlignment = 16;
    // Rounds up to a multiple of 16: 12 bytes take 16, 64 stay 64, and a zero or negative size
    // takes none.
    const auto roomOf = [](const Uniform& uniform) {
        const std::size_t bytes = uniform.byteSize > 0 ? static_cast<std::size_t>(uniform.byteSize) : 0;
        return (bytes + kValueAlignment - 1) / kValueAlignment * kValueAlignment;
    };
    std::size_t total = 0;
    for (std::size_t i = 0; i < count; ++i)
        total += roomOf(records[i]);
    // The block gets its full size before addresses into it are handed out, because growing it
    // later could move it and leave every room dangling. Values of 4, 12 and 64 bytes make a total
    // of 96, at offsets 0, 16 and 32.
    m_uniformValues.assign(total, 0);
    std::size_t at = 0;
    for (std::size_t i = 0; i < count; ++i)
    {
        const std::size_t room = roomOf(records[i]);
        if (room != 0)
            records[i].room = m_uniformValues.data() + at;
        at += room;
    }
    // Moving the pointer leaves the array where it is, so addresses already taken of its records
    // stay valid.
    m_uniformRecords = std::move(records);
}

bool ShaderProgram::attachShader(Shader* shader)
{
    if (shader == nullptr)
        return false;
    // A shader already in the slot is replaced without being deleted or returned; detachShader is
    // the way to get it back.
    const std::uint32_t slot = shader->getType() == Shader::Pixel ? 1u : 0u;
    m_pShaders[slot] = shader;
    m_bLinked = false;
    return true;
}

Shader* ShaderProgram::detachShader(std::uint32_t slot)
{
    if (slot > 1)
        return nullptr;
    Shader* shader = m_pShaders[slot];
    m_pShaders[slot] = nullptr;
    m_bLinked = false;
    return shader;
}

bool ShaderProgram::bind()
{
    // An unlinked program goes through active() even when it is already current. Success is judged
    // by m_bLinked afterwards, and s_pCurrent is dropped first so that a failure can't leave this
    // program current.
    if (s_pCurrent != this || !m_bLinked)
    {
        if (s_pCurrent == this)
            s_pCurrent = nullptr;
        active();
        if (!m_bLinked)
            return false;
        s_pCurrent = this;
    }
    if (!m_bSharedMaterialBound)
        m_bSharedMaterialBound = bindSharedMaterial();
    return true;
}

String ShaderProgram::shaderFileName(std::uint32_t slot) const
{
    return m_pShaders[slot] != nullptr ? m_pShaders[slot]->getFileName() : String();
}

void ShaderProgram::logUniformTypeError(std::int32_t index, const Uniform& uniform, std::int32_t count,
                                        std::uint32_t type) const
{
    ZEPH_LOG_ERROR("ShaderProgram uniform has error:physicIdx:%d name:%s uniform->m_count:%d count:%d "
                   "uniform->m_type:%d uniformType:%d at:%s %s",
                   index, uniform.name.c_str(), uniform.m_count, count, static_cast<int>(uniform.m_type),
                   static_cast<int>(type), shaderFileName(0).c_str(), shaderFileName(1).c_str());
}

const ShaderProgram::Uniform* ShaderProgram::getUniformAtLocation(std::int32_t location) const
{
    if (location < 0 || static_cast<std::size_t>(location) >= m_uniforms.size())
        return nullptr;
    return m_uniforms[static_cast<std::size_t>(location)];
}

ShaderProgram::Uniform* ShaderProgram::findTypedUniform(std::int32_t index, std::uint32_t type, std::int32_t count)
{
    Uniform* uniform = findUniformRecord(index);
    // A missing record gives null without a log entry; only a type mismatch is reported. The count
    // merely feeds the message, and setUniform limits it itself.
    if (uniform == nullptr || type == uniform->m_type)
        return uniform;
    logUniformTypeError(index, *uniform, count, type);
    return nullptr;
}

void ShaderProgram::setUniform(std::int32_t index, const void* values, std::uint32_t type, std::int32_t count)
{
    Uniform* uniform = findTypedUniform(index, type, count);
    if (uniform == nullptr)
        return;
    // The compare and the copy below need memory of the record's own: writing through a borrowed
    // pointer would change the caller's data.
    std::uint8_t* cached = uniform->ownValue();
    const std::int32_t elements = std::min(count, uniform->m_count);
    if (elements <= 0 || values == nullptr)
        return;
    // Four SPT_VEC4 elements sent to a uniform with m_count 2 are cut to 2, so 2 * 16 = 32 bytes
    // are compared and copied.
    const std::size_t bytes = static_cast<std::size_t>(elements) * static_cast<std::size_t>(uniform->elementSize());
    if (std::memcmp(cached, values, bytes) == 0)
        return;
    std::memcpy(cached, values, bytes);
    uniform->dirty = true;
    m_bUniformsDirty = true;
}

void ShaderProgram::bindUniformValue(std::int32_t index, const void* values, std::uint32_t type, std::int32_t count)
{
    Uniform* uniform = findTypedUniform(index, type, count);
    if (uniform == nullptr)
        return;
    // An own heap value has to go before its pointer is overwritten, or it would leak.
    uniform->releaseValue();
    uniform->value = static_cast<std::uint8_t*>(const_cast<void*>(values));
    uniform->borrowed = true;
}

std::int32_t ShaderProgram::getUniformLocation(const String& name)
{
    const auto found = m_uniformNames.find(name);
    if (found != m_uniformNames.end())
        return found->second;
    // The next index is the list's length: with three names known, a fourth gets 3. The map and
    // the list must grow together for this to hold.
    const auto index = static_cast<std::int32_t>(m_uniformNameList.size());
    m_uniformNames.emplace(name, index);
    m_uniformNameList.push_back(name);
    return index;
}

ShaderProgram::PreparedParams& ShaderProgram::preparedParams(const void* tag)
{
    for (auto& [listTag, prepared] : m_preparedParams)
    {
        if (listTag == tag)
            return prepared;
    }
    // Adding a tag may move the entries, so a reference returned earlier holds only until a call
    // with a new tag.
    return m_preparedParams.emplace_back(tag, PreparedParams()).second;
}

bool ShaderProgram::hasUniform(const String& name)
{
    std::int32_t index = -1;
    return findUniform(name, index);
}

bool ShaderProgram::findUniform(const String& name, std::int32_t& index)
{
    index = getUniformLocation(name);
    // A name given its index just now may lie past the end of m_locations, and then counts as
    // absent.
    return static_cast<std::size_t>(index) < m_locations.size() && m_locations[static_cast<std::size_t>(index)] >= 0;
}

void ShaderProgram::adoptUniformNames(const ShaderProgram& other)
{
    // Names known here keep their index. With A, B here and A, B, C there, C gets index 2 in both;
    // indices agree only where the two lists already start alike.
    for (const String& name : other.m_uniformNameList)
        getUniformLocation(name);
}

void ShaderProgram::setShaderFile(std::uint32_t slot, const String& fileName)
{
    // An empty slot is skipped too, as the file name is stored in the attached shader and not in
    // the program.
    if (slot > 1 || fileName.empty() || m_pShaders[slot] == nullptr)
        return;
    m_pShaders[slot]->setSource(fileName, String(), false);
    invalidateLink();
}

std::int32_t ShaderProgram::getAttribLocation(const String& name) const
{
    const auto found = m_attributes.find(name);
    return found != m_attributes.end() ? found->second : -1;
}
}
