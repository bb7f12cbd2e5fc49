#pragma once

#include "engine/debug/Fnv1aHash.h"
#include "engine/memory/AllocatedObject.h"
#include "engine/memory/StlAllocator.h"
#include "engine/memory/String.h"

#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace ZEPH
{
class GPUBuffer;
class Material;
class Shader;

// The value kinds of uniforms and shader parameters.
enum ShaderParamType : std::uint32_t
{
    SPT_UNKNOWN = 0,
    SPT_INT = 1,
    SPT_FLOAT = 2,
    SPT_VEC2 = 3,
    SPT_VEC3 = 4,
    SPT_VEC4 = 5,
    SPT_MAT4 = 6,
    // The texture unit a sampler reads.
    SPT_TEXTURE = 7,
};

// The bytes of one element of a value kind; 0 for an unknown kind.
constexpr std::int32_t elementSizeOf(std::uint32_t type)
{
    constexpr std::int32_t sizes[] = {0, 4, 4, 8, 12, 16, 64, 4};
    return type < sizeof(sizes) / sizeof(sizes[0]) ? sizes[type] : 0;
}

// One GPU program: a vertex and a pixel shader under a name, whether it is linked, the cache of
// its uniform values and the locations of its vertex attributes. Callers address uniforms by a
// physical index that the program gives each name once and keeps across relinks, so indices
// resolved once stay valid after a macro change. The device back end links and uploads. Main
// thread only.
class ShaderProgram : public AllocatedObject<CategorisedAllocPolicy>
{
public:
    // One active uniform of the linked program.
    struct Uniform
    {
        Uniform() = default;
        ~Uniform();
        Uniform(const Uniform&) = delete;
        Uniform& operator=(const Uniform&) = delete;

        // The value, made zero-filled when absent or borrowed; the borrowed memory is left alone.
        std::uint8_t* ownValue();
        // Frees an own value that came from the heap; the room and borrowed memory stay.
        void releaseValue();
        // The bytes of one element of the uniform's type (byteSize is this times m_count).
        std::int32_t elementSize() const { return elementSizeOf(m_type); }

        String name = "UnKnown";
        std::uint32_t m_type = SPT_UNKNOWN;
        std::int32_t m_count = -1;
        std::int32_t byteSize = -1;
        std::int32_t location = -1;
        std::uint8_t* value = nullptr;
        bool dirty = true;
        // The value belongs to someone else and is never freed here.
        bool borrowed = false;
        // The full upload pass that last sent the record (0: none).
        std::uint32_t uploadPass = 0;
        // The record's own value in the program's block beside the others' (null: from the heap).
        std::uint8_t* room = nullptr;
    };

    // One shader parameter: a uniform name with its physical index, element count and value.
    // Size 0 borrows the value pointer (the owner's memory, read at every upload); size n > 0
    // owns an n-byte copy on the C heap, copied along with the entry.
    struct ShaderParam
    {
        ShaderParam() = default;
        // A borrowed value, as the cache's callers hand it over.
        ShaderParam(std::uint32_t valueType, std::int32_t index, std::int32_t elements, const void* source)
            : type(valueType), physicalIndex(index), count(elements), values(source)
        {
        }
        // Inline, as a list copied whole (a clone's) is mostly borrowed values.
        ShaderParam(const ShaderParam& other)
            : name(other.name), type(other.type), physicalIndex(other.physicalIndex), count(other.count),
              values(other.size > 0 ? nullptr : other.values)
        {
            if (other.size > 0)
                setValue(other.values, other.size);
        }
        ShaderParam& operator=(const ShaderParam& other);
        // Takes the other's owned value along, so that a growing list moves its entries.
        ShaderParam(ShaderParam&& other) noexcept
            : name(std::move(other.name)), type(other.type), physicalIndex(other.physicalIndex), count(other.count),
              values(std::exchange(other.values, nullptr)), size(std::exchange(other.size, 0))
        {
        }
        ShaderParam& operator=(ShaderParam&& other) noexcept;
        ~ShaderParam()
        {
            if (size > 0)
                std::free(const_cast<void*>(values));
        }

        // Frees an owned copy, then copies size bytes of the source (size > 0) or keeps the
        // pointer (size 0).
        void setValue(const void* source, std::int32_t size);
        // The bytes the value holds: the type's element size times the count.
        std::int32_t valueBytes() const { return elementSizeOf(type) * count; }

        String name;
        std::uint32_t type = SPT_UNKNOWN;
        std::int32_t physicalIndex = 0;
        std::int32_t count = 0;
        const void* values = nullptr;
        std::int32_t size = 0;
    };
    using ShaderParams = std::vector<ShaderParam, SA<ShaderParam>>;

    ShaderProgram(std::int32_t id, const String& name);
    virtual ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    // Stores the shader in the slot of its type and clears linked; false for null.
    virtual bool attachShader(Shader* shader);
    // Takes the shader out of slot 0 or 1 (null when empty) and clears linked.
    virtual Shader* detachShader(std::uint32_t slot);
    // True at once when linked; on success the uniform table and the attributes are rebuilt.
    virtual bool linkShaders() = 0;
    virtual void invalidateLink() = 0;
    // Compiles what changed and links when needed.
    virtual void prepare() = 0;
    // Makes the GPU program current; the next bindUniforms uploads every uniform with a value.
    virtual bool active() = 0;
    virtual void unbind() = 0;
    virtual void setMacro(const String& name, std::int32_t value) = 0;
    virtual void removeMacro(const String& name) = 0;
    // Uploads the dirty uniforms (all of them right after active).
    virtual void bindUniforms() = 0;
    // Uploads the parameters that differ from the cache.
    virtual void bindUniformsFromParams(const ShaderParams& params) = 0;
    virtual void clearShadersChanged() = 0;
    virtual bool bindUniformBlock(GPUBuffer* buffer, const String& blockName, std::uint32_t bindingPoint) = 0;
    virtual void setLabel(const String& text) = 0;

    // Makes this the current program, activating it unless it already is, and binds the shared
    // material's parameters once per link. False when the program could not be compiled or
    // linked: it is not current then, and the draw that needed it must be skipped.
    bool bind();
    // The program bind made current; null before any and after its destruction.
    static ShaderProgram* getCurrent() { return s_pCurrent; }

    // Copies a value into the cache and marks it for upload when it differs. An index without a
    // uniform is ignored; a type mismatch is logged and ignored; at most the uniform's own count
    // of elements is copied.
    void setUniform(std::int32_t index, const void* values, std::uint32_t type, std::int32_t count);
    // Points the cache at the caller's memory, which must outlive every upload from it; same
    // checks as setUniform. The value reaches the GPU at the next full upload.
    void bindUniformValue(std::int32_t index, const void* values, std::uint32_t type, std::int32_t count);
    // The physical index of a name, given on first sight and never changed.
    std::int32_t getUniformLocation(const String& name);
    // Whether the linked program has an active uniform of that name.
    bool hasUniform(const String& name);
    // The same, also giving the name's physical index.
    bool findUniform(const String& name, std::int32_t& index);
    // A list of parameters that a caller appends in the same order time after time (the scene
    // entries of every material set-up), kept under the caller's tag with this program's indices,
    // for the caller to fill on its first pass and copy whole afterwards. A name's index never
    // changes, so the entries stay right for the program's life; the key says what the caller
    // last pointed their values at, so that it re-points them when that changes.
    struct PreparedParams
    {
        std::vector<const void*> key;
        ShaderParams params;
    };
    PreparedParams& preparedParams(const void* tag);
    // Appends the other program's names this table lacks, in the other's order, so that indices
    // resolved against it keep their meaning here.
    void adoptUniformNames(const ShaderProgram& other);
    // Points the slot's shader at a source file again, to be rebuilt at next use; invalidates the
    // link. Nothing for another slot or an empty name.
    void setShaderFile(std::uint32_t slot, const String& fileName);
    // The attribute's location, -1 when the program has none.
    std::int32_t getAttribLocation(const String& name) const;
    // Whether the attribute at the location is declared with an integer type (a GLES 3
    // program's ivec or uvec); integer vertex formats reach such attributes as integers.
    bool isIntegerAttribute(std::int32_t location) const
    {
        return location >= 0 && location < 32 && (m_nIntegerAttributeMask >> location & 1u) != 0;
    }

    std::int32_t getId() const { return m_nId; }
    const String& getName() const { return m_strName; }
    Shader* getShader(std::uint32_t slot) const { return slot < 2 ? m_pShaders[slot] : nullptr; }
    bool isLinked() const { return m_bLinked; }
    // The record the physical index maps to in the linked program; null when there is none.
    // Inline: material parameters go through it on every draw.
    Uniform* findUniformRecord(std::int32_t index) const
    {
        if (index < 0 || static_cast<std::size_t>(index) >= m_locations.size())
            return nullptr;
        const std::int32_t location = m_locations[static_cast<std::size_t>(index)];
        if (location < 0 || static_cast<std::size_t>(location) >= m_uniforms.size())
            return nullptr;
        return m_uniforms[static_cast<std::size_t>(location)];
    }
    const Uniform* getUniformAtLocation(std::int32_t location) const;
    // The program's own material "ShaderSharedMaterial", made by the back end; drawing code that
    // has no material of its own puts parameters there.
    Material* getSharedMaterial() const { return m_pSharedMaterial; }
    // The shared material's parameter list was rebuilt: the next bind takes the new one.
    void rebindSharedMaterial() { m_bSharedMaterialBound = false; }
    std::size_t getUniformNameCount() const { return m_uniformNameList.size(); }
    // The name table in index order.
    const std::vector<String, SA<String>>& getUniformNames() const { return m_uniformNameList; }

protected:
    using UniformTable = std::vector<Uniform*, SA<Uniform*>>;
    using AttributeTable = std::unordered_map<String, std::int32_t, Fnv1aHash, std::equal_to<>,
                                              SA<std::pair<const String, std::int32_t>>>;
    // Looked up by every parameter a material adds: hashed, and with the library's string hash,
    // which reads a name several bytes a step.
    struct UniformNameHash
    {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
    };
    using UniformNameMap = std::unordered_map<String, std::int32_t, UniformNameHash, std::equal_to<>,
                                              SA<std::pair<const String, std::int32_t>>>;

    // The record of the index; null, and a type mismatch logged, when it can't take the value.
    Uniform* findTypedUniform(std::int32_t index, std::uint32_t type, std::int32_t count);
    void logUniformTypeError(std::int32_t index, const Uniform& uniform, std::int32_t count, std::uint32_t type) const;
    void clearUniformTable();
    // Keeps the records of a new table in one block, their values in a second: a full upload
    // walks every record of a draw, and records and values apiece from the heap cost a miss
    // each. Call after clearUniformTable; m_uniforms then names records of the block.
    void adoptUniformRecords(std::unique_ptr<Uniform[]> records, std::size_t count);
    // The records of a rebuilt table: every value is gone, the shared material binds again.
    void beginUniformTableRebuild() { m_bSharedMaterialBound = false; }
    // Binds the shared material's parameters into the cache by reference; false when it has
    // none (bind then tries again next time).
    virtual bool bindSharedMaterial() { return false; }
    // The file name of a slot's shader, empty without one.
    String shaderFileName(std::uint32_t slot) const;

    bool m_bLinked = false;
    bool m_bSharedMaterialBound = false;
    // Some record may be dirty: set with every dirty flag, cleared by a full upload pass.
    bool m_bUniformsDirty = true;
    std::int32_t m_nId;
    String m_strName;
    Shader* m_pShaders[2] = {nullptr, nullptr};
    UniformTable m_uniforms;
    std::unique_ptr<Uniform[]> m_uniformRecords;
    std::vector<std::uint8_t, SA<std::uint8_t>> m_uniformValues;
    AttributeTable m_attributes;
    // Bit l: the attribute at location l has an integer type.
    std::uint32_t m_nIntegerAttributeMask = 0;
    UniformNameMap m_uniformNames;
    std::vector<String, SA<String>> m_uniformNameList;
    std::vector<std::int32_t, SA<std::int32_t>> m_locations;
    // A few lists at most: a linear search finds a tag.
    std::vector<std::pair<const void*, PreparedParams>> m_preparedParams;
    Material* m_pSharedMaterial = nullptr;

private:
    static inline ShaderProgram* s_pCurrent = nullptr;
};
}
