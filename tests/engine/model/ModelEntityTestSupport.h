#pragma once

#include "tests/engine/model/MeshStreamFixture.h"
#include "tests/engine/scenerender/ScenePassTestSupport.h"

#include "engine/model/Mesh.h"
#include "engine/model/ModelEntity.h"
#include "engine/model/ModelPassTemplates.h"
#include "engine/model/SubMesh.h"
#include "engine/scene/SceneNode.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace ZEPH
{
// Renderables that count how many of them are alive, to see each deleted exactly once.
struct CountingRenderable : Renderable
{
    CountingRenderable() : Renderable(nullptr) { ++alive; }
    ~CountingRenderable() override { --alive; }
    static inline int alive = 0;
};

// The entity with the lists and flags its tests set directly.
class TestModelEntity : public ModelEntity
{
public:
    using ModelEntity::ModelEntity;
    using ModelEntity::updateMatrices;

    void fillCounting(RenderableList& list, int count)
    {
        for (int i = 0; i < count; ++i)
            list.push_back(new CountingRenderable);
    }
    RenderableList& mainList() { return m_renderables; }
    RenderableList& lodList(int lod) { return lod == 1 ? m_lodRenderables1 : m_lodRenderables2; }
    void setHasUvParam(bool on) { m_bHasUvParam = on; }
    void setUiActor(bool on) { m_nIsUiActor = on ? 1 : 0; }
    void clearMaterialsDirty() { m_bMaterialsDirty = false; }
    void bindShadowTexture(std::int32_t subMesh) override
    {
        ++shadowBindings;
        ModelEntity::bindShadowTexture(subMesh);
    }
    int shadowBindings = 0;
};

// The scene-pass fixture with an entity on a node over a mesh of quads in clip space, its
// template material drawing texture x "multiCalColor", and the pass templates.
class ModelEntityTest : public ScenePassTest
{
protected:
    static constexpr const char* TemplateVertex =
        "#version 300 es\nin vec3 inPosition;\nin vec2 inTexCoord;\nuniform mat4 matWVP;\n"
        "out vec2 uv;\nvoid main() { uv = inTexCoord; gl_Position = vec4(inPosition, 1.0) * matWVP; }\n";
    static constexpr const char* TemplatePixel =
        "#version 300 es\nprecision highp float;\nin vec2 uv;\nuniform sampler2D texSampler;\n"
        "uniform vec4 multiCalColor;\nuniform vec4 naturalColor;\nout vec4 fragColor;\n"
        "void main() { fragColor = vec4(texture(texSampler, uv).rgb * multiCalColor.rgb, naturalColor.a); }\n";

    void SetUp() override
    {
        ScenePassTest::SetUp();
        if (m_pRenderer == nullptr)
            return;
        m_pNode = std::make_unique<SceneNode>();
        m_pTemplate = templateMaterial("ModelEntityTemplate");
        m_passes.xray = templateMaterial("ModelEntityXray");
        m_passes.edge = templateMaterial("ModelEntityEdge");
        m_passes.edgeWithDepth = templateMaterial("ModelEntityEdgeWithDepth");
        m_passes.edgeDepth = templateMaterial("ModelEntityEdgeDepth");
        m_passes.ghost = templateMaterial("ModelEntityGhost");
    }

    void TearDown() override
    {
        m_entities.clear();
        m_meshes.clear();
        m_passes.xray = m_passes.edge = m_passes.edgeWithDepth = m_passes.edgeDepth = m_passes.ghost = nullptr;
        m_pTemplate = nullptr;
        m_pNode.reset();
        ScenePassTest::TearDown();
    }

    // A template over our test program; every entity of the tests clones it.
    Ref<Material> templateMaterial(const char* name, const char* vertex = TemplateVertex,
                                   const char* pixel = TemplatePixel)
    {
        ShaderProgram* program = ShaderProgramManager::current()->createShaderProgramFromSource(name, vertex, pixel);
        // Linked now, so that its uniforms are known while entities build.
        program->prepare();
        Ref<Material> material = Material::create(name);
        material->setShaderProgram(program->getName());
        RasterizerState::RasterizerDesc rasterizer;
        rasterizer.cullMode = RasterizerState::CULL_NONE;
        material->setRasterizerState(rasterizer);
        DepthStencilState::DepthStencilDesc depth;
        depth.depthEnable = false;
        material->setDepthState(depth);
        return material;
    }

    // A loaded mesh of the records (quads over the middle of clip space by default).
    Mesh* mesh(std::uint32_t version = 2, std::vector<MeshRecord> records = {clipQuad()}, const char* name = "quad.mesh")
    {
        m_meshes.push_back(std::make_unique<Mesh>(name));
        Mesh* made = m_meshes.back().get();
        EXPECT_TRUE(made->prepareFromStream(meshMemoryStream(meshStream(version, records), name), false));
        EXPECT_TRUE(made->load());
        return made;
    }

    // One quad over the middle of clip space, for drawing.
    Mesh* clipMesh(float edge = 0.75f)
    {
        m_meshes.push_back(std::make_unique<Mesh>("clipquad.mesh"));
        Mesh* made = m_meshes.back().get();
        EXPECT_TRUE(made->prepareFromStream(meshMemoryStream(clipQuadMeshBytes(edge), "clipquad.mesh"), false));
        EXPECT_TRUE(made->load());
        return made;
    }

    static MeshRecord clipQuad()
    {
        MeshRecord record = quadRecord(true);
        record.name = "quad";
        record.texture = "quad.png";
        return record;
    }

    // An entity of the render type over the mesh, not yet built.
    TestModelEntity& entity(Mesh* main, std::int32_t renderType = 0, Mesh* lod1 = nullptr, Mesh* lod2 = nullptr)
    {
        m_entities.push_back(std::make_unique<TestModelEntity>(m_pNode.get()));
        TestModelEntity& made = *m_entities.back();
        made.setMeshes(main, lod1, lod2);
        made.setRenderType(renderType);
        made.setMaterial(m_pTemplate);
        return made;
    }

    // The same, built as scene owners build it.
    TestModelEntity& built(Mesh* main, std::int32_t renderType = 0)
    {
        TestModelEntity& made = entity(main, renderType);
        made.createRenderable(false, true, 0, -1);
        return made;
    }

    // The target's pixels, bottom row first.
    std::vector<std::vector<std::uint8_t>> targetPixels()
    {
        std::vector<std::vector<std::uint8_t>> pixels;
        for (std::int32_t y = 0; y < Size; ++y)
            for (std::int32_t x = 0; x < Size; ++x)
                pixels.push_back(pixelAt(x, y));
        return pixels;
    }

    static bool hasParamNamed(const Material& material, const std::string& name)
    {
        const std::vector<std::string> names = paramNames(material);
        return std::find(names.begin(), names.end(), name) != names.end();
    }

    static std::vector<std::string> paramNames(const Material& material)
    {
        std::vector<std::string> names;
        for (const ShaderProgram::ShaderParam& param : material.getShaderParams())
            names.emplace_back(param.name.c_str());
        return names;
    }

    std::unique_ptr<SceneNode> m_pNode;
    Ref<Material> m_pTemplate;
    ModelPassTemplates m_passes;
    std::vector<std::unique_ptr<Mesh>> m_meshes;
    // Destroyed before the meshes they draw.
    std::vector<std::unique_ptr<TestModelEntity>> m_entities;
};
}
