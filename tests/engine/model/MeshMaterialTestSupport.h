#pragma once

#include "engine/model/SkinedEntity.h"
#include "engine/scene/SceneNode.h"
#include "tests/engine/rendercore/MaterialTestSupport.h"

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace ZEPH
{
// The material fixture with a skinned entity on a scene node, owner of the mesh materials under
// test, and the entries those materials append after the base set-up.
class MeshMaterialTest : public MaterialTest
{
protected:
    void SetUp() override
    {
        MaterialTest::SetUp();
        m_pNode = std::make_unique<SceneNode>();
        m_pEntity = std::make_unique<SkinedEntity>(m_pNode.get());
    }
    void TearDown() override
    {
        m_pEntity.reset();
        m_pNode.reset();
        MaterialTest::TearDown();
    }

    // "name:type" of every entry after the base set-up's ("xN" after the type when the count is
    // not 1), sorted; the type is i, f, 2, 3, 4 (vectors), m (matrix) or s (sampler).
    std::vector<std::string> appendedEntries(const Material& material)
    {
        Ref<Material> plain = Material::create("BaseEntries");
        plain->setupShaderParams();
        const std::size_t base = plain->getShaderParamCount();
        std::vector<std::string> names;
        const ShaderProgram::ShaderParams& params = material.getShaderParams();
        for (std::size_t i = 0; i < params.size(); ++i)
        {
            if (i < base)
            {
                EXPECT_EQ(params[i].name, plain->getShaderParams()[i].name) << "base entry " << i;
                continue;
            }
            static const char kTypes[] = "?if234ms";
            std::string text =
                std::string(params[i].name.c_str()) + ":" + kTypes[params[i].type < 8 ? params[i].type : 0];
            if (params[i].count != 1)
                text += "x" + std::to_string(params[i].count);
            names.push_back(text);
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    // The entries of space-separated groups, sorted.
    static std::vector<std::string> entries(std::initializer_list<const char*> groups)
    {
        std::vector<std::string> names;
        for (const char* group : groups)
        {
            std::istringstream words(group);
            for (std::string word; words >> word;)
                names.push_back(word);
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    // The last entry of the name, as the upload decides by it.
    static const ShaderProgram::ShaderParam* entry(const Material& material, const char* name)
    {
        const ShaderProgram::ShaderParam* found = nullptr;
        for (const ShaderProgram::ShaderParam& param : material.getShaderParams())
        {
            if (param.name == name)
                found = &param;
        }
        return found;
    }

    void setNewLighting(std::int32_t glesVersion, bool on)
    {
        settings().glesVersion = glesVersion;
        settings().enableNewLighting = on;
    }

    std::unique_ptr<SceneNode> m_pNode;
    std::unique_ptr<SkinedEntity> m_pEntity;
};

// Groups of entries as the material sets list them.
inline constexpr const char* kUiLights = "fogParam:4x3 viewPos:3 ambient:4 mainLightDir:3 mainLightColor:4 "
                                         "subLightDir:3 subLightColor:4";
inline constexpr const char* kSurfaceMaps = "vBumpInfos:3 vTangentSpaceParams:2 bumpSampler:s specularSampler:s "
                                            "vEmissiveColor:3 vEmissiveInfos:2 vEmissiveSampler:s";
inline constexpr const char* kSpecular = "specularColor:4 specularCoef:f specularStrength:f useReflect:i "
                                         "useOriginalcolor:i useEdge:i edgeColor:4 reflectScale:f "
                                         "useReflectMaskTexture:i isUiActor:i";
inline constexpr const char* kPhysical = "material.roughness:f material.metalness:f material.useBloom:f";
}
