#pragma once

#include "engine/debug/Fnv1aHash.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"
#include "engine/memory/AllocatedObject.h"
#include "engine/memory/StlAllocator.h"
#include "engine/memory/String.h"
#include "engine/render/BlendState.h"
#include "engine/render/DepthStencilState.h"
#include "engine/render/RasterizerState.h"
#include "engine/render/SamplerState.h"

#include "rapidjson/document.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <variant>

namespace ZEPH
{
class ShaderProgram;

// The description a ".mtl" material file gives of one material, and the shader program its
// shaders and defines make. Materials apply it and keep it (shared) for their lifetime; after
// creation only the defines and the program change. Main thread only.
//
// File "<name>.mtl": one strict UTF-8 JSON object (a byte-order mark allowed):
//   "Name"          string, required: the material's name (never a macro of its program)
//   "RenderLevel"   integer, 0 when absent
//   "Defines"       object: each member whose value is true names a define (upper-cased)
//   "RenderStates"  object: "Blend", "DepthStencil", "Raster" (descriptor fields, enumerators as
//                   integers, colours as {"r","g","b","a"}), "SampleState" (unit "0".."15" ->
//                   sampler object)
//   "Properties"    object: "Textures" (name -> {"Path" string required, "Unit" 0..15,
//                   "SampleState"}), "Floats", "Integers", "Vectors" (arrays of 2 to 4 numbers),
//                   "Colors" (colour objects); each name -> value
//   "Shaders"       object, required: "Vertex" and "Fragment" shader file names
// The define "BAKE_LIGHT" always follows the root's world switch "enableBakeLight".
class MaterialFile : public AllocatedObject<CategorisedAllocPolicy>
{
public:
    template <typename V>
    using NameMap = std::unordered_map<String, V, Fnv1aHash, std::equal_to<>, SA<std::pair<const String, V>>>;
    using DefineMap = std::map<String, bool, std::less<>, SA<std::pair<const String, bool>>>;
    using VectorValue = std::variant<Vector2, Vector3, Vector4>;

    // Reads "<name>.mtl" through the file resource manager; null (logged) when it can't be opened,
    // is not JSON, lacks a required member, or names a shader file the program manager cannot
    // make (its engine exception ends here).
    static std::unique_ptr<MaterialFile> Create(const String& name);

    // Not an array, or not 2 to 4 elements: logged, and the zero Vector4.
    static VectorValue getVector(const rapidjson::Value& value);
    // "r", "g", "b" 0 and "a" 1 when absent.
    static Color getColor(const rapidjson::Value& value);

    // By texture name, or by unit in decimal for "RenderStates" / "SampleState"; the defaults
    // when none is recorded (hasSamplerState tells).
    const SamplerState::SamplerDesc& getSamplerState(const String& name) const;
    bool hasSamplerState(const String& name) const { return m_samplerStates.count(name) != 0; }
    // 0, recorded from then on, for a texture without a unit.
    std::int32_t getTextureUnit(const String& name);
    // Upper-cases the name; a name that is no macro name is refused (logged).
    void setDefine(const String& name, bool value);
    // The program of the two shader files and the current defines, stored.
    ShaderProgram* refreshShaderProgram();

    const String& getName() const { return m_strName; }
    const String& getVertexShader() const { return m_strVertexShader; }
    const String& getFragmentShader() const { return m_strFragmentShader; }
    std::int32_t getRenderLevel() const { return m_nRenderLevel; }
    const DefineMap& getDefines() const { return m_defines; }
    const NameMap<float>& getFloats() const { return m_floats; }
    const NameMap<std::int32_t>& getIntegers() const { return m_integers; }
    const NameMap<VectorValue>& getVectors() const { return m_vectors; }
    const NameMap<Color>& getColors() const { return m_colors; }
    const NameMap<String>& getTexturePaths() const { return m_texturePaths; }
    const NameMap<std::int32_t>& getTextureUnits() const { return m_textureUnits; }
    const BlendState::BlendDesc& getBlendDesc() const { return m_blend; }
    const DepthStencilState::DepthStencilDesc& getDepthStencilDesc() const { return m_depthStencil; }
    const RasterizerState::RasterizerDesc& getRasterizerDesc() const { return m_rasterizer; }
    ShaderProgram* getShaderProgram() const { return m_pShaderProgram; }

private:
    MaterialFile() = default;

    void parseDefines(const rapidjson::Value& document);
    void parseRenderStates(const rapidjson::Value& document);
    // False for a texture without "Path".
    bool parseProperties(const rapidjson::Value& document);
    // False without "Shaders" / "Vertex" or "Fragment".
    bool parseShaders(const rapidjson::Value& document);
    // False, logged, for a name the shader preprocessor would not take as one macro name.
    bool isMacroName(const String& name, const char* what) const;

    // The name Create was given, for messages.
    String m_strFileName;
    String m_strName;
    String m_strVertexShader;
    String m_strFragmentShader;
    std::int32_t m_nRenderLevel = 0;
    DefineMap m_defines;
    NameMap<float> m_floats;
    NameMap<std::int32_t> m_integers;
    NameMap<VectorValue> m_vectors;
    NameMap<Color> m_colors;
    NameMap<String> m_texturePaths;
    NameMap<SamplerState::SamplerDesc> m_samplerStates;
    NameMap<std::int32_t> m_textureUnits;
    BlendState::BlendDesc m_blend;
    DepthStencilState::DepthStencilDesc m_depthStencil;
    RasterizerState::RasterizerDesc m_rasterizer;
    ShaderProgram* m_pShaderProgram = nullptr;
};
}
