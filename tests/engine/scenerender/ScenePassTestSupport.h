/*
 * Gives scene pass tests a renderer, a scene manager with queues they name themselves, and
 * solid-colour quads whose pixels can be read back. A test first calls useQueues, since a quad is
 * built for a queue looked up by name, then opens the target, adds quads and runs a pass. The
 * fixture owns the buffers, inputs, renderables and material references until TearDown, and hands
 * tests plain pointers. TearDown releases them in an order that follows who refers to whom.
 */
#pragma once

#include "tests/engine/gles2/GLES2RenderTargetTestSupport.h"
#include "tests/support/CurrentTestCamera.h"

#include "engine/render/GPUBuffer.h"
#include "engine/render/RenderInput.h"
#include "engine/render/ShaderProgramManager.h"
#include "engine/rendercore/Material.h"
#include "engine/rendercore/RenderQueue.h"
#include "engine/rendercore/Renderable.h"
#include "engine/root/Root.h"
#include "engine/scene/Camera.h"
#include "engine/scene/CameraManager.h"
#include "engine/scenerender/SceneManager.h"
#include "engine/stream/Buffer.h"

#include <cstring>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace ZEPH
{
// The definition file over the names, in order.
inline std::string renderQueueDefine(std::initializer_list<const char*> names)
{
    // The names A and B give a RenderQueue array of {"name": "A"}, {"name": "B"}; an empty list
    // gives an empty array. Names go in unescaped, so they must not hold quotes or backslashes.
    std::ostringstream text;
    text << "{\"RenderQueueGroup\": {\"RenderQueue\": [";
    const char* separator = "";
    for (const char* name : names)
    {
        text << separator << "{\"name\": \"" << name << "\"}";
        separator = ", ";
    }
    text << "]}}";
    return text.str();
}

// A renderer, an engine root for the switches, a scene manager over the test's queue list, and
// a Size x Size RGBA8 target with depth to draw into; quads of one colour each.
class ScenePassTest : public GLES2RenderTargetTest
{
protected:
    static constexpr std::uint32_t TargetId = 90;
    static constexpr std::int32_t Size = 16;

    void SetUp() override
    {
        // Before the test's resource roots, which the root would replace as the current ones.
        m_pRoot = Singleton<Root>::create();
        // When the base leaves no renderer, set-up stops here and m_pScene stays null, which
        // TearDown allows for.
        GLES2RenderTargetTest::SetUp();
        if (m_pRenderer == nullptr)
            return;
        m_pScene = Singleton<SceneManager>::create();
    }

    void TearDown() override
    {
        // The current material is forgotten before the references to the materials are released
        // further down.
        Material::clearCurrent();
        // Renderables leave their queues as they are destroyed, so they must go while the scene
        // manager still has those queues.
        m_renderables.clear();
        if (m_pScene != nullptr)
            m_pScene->shutdown();
        Singleton<SceneManager>::destroy();
        Singleton<CameraManager>::destroy();
        // Pairs with the addRef in colourMaterial; the materials are not deleted directly.
        for (Material* material : m_materials)
            material->release();
        m_materials.clear();
        // The inputs were given raw pointers to the buffers, so they go first.
        m_inputs.clear();
        m_buffers.clear();
        GLES2RenderTargetTest::TearDown();
        Singleton<Root>::destroy();
    }

    void useQueues(std::initializer_list<const char*> names)
    {
        writeGameFile("RenderQueueDefine.json", renderQueueDefine(names));
        m_pScene->initRenderQueueGroup();
        // A fatal assertion here ends only this helper; the calling test runs on.
        ASSERT_EQ(m_pScene->getRenderQueues().size(), names.size());
    }

    RenderTarget* beginTarget(std::uint32_t size = Size, const Color& clear = Color(0.0f, 0.0f, 0.0f, 0.0f))
    {
        // A target of the same width is used again, which lets a test draw two frames into one
        // target. Comparing the width is enough because the targets made here are square.
        RenderTarget* made = targets().findRenderTarget(TargetId);
        if (made == nullptr || made->getWidth() != size)
            made = targets().createRenderTarget(TargetId, RTCF_Fixed, float(size), float(size), 1, PF_RGBA8_UNORM,
                                                PF_UNKNOWN, PF_UNKNOWN, PF_UNKNOWN, true, false, false, false,
                                                false);
        targets().beginRenderTarget(TargetId, true, clear, true, 1.0f, false, 0);
        return made;
    }

    // A material drawing one colour; depth testing as given, no blending.
    Material* colourMaterial(const Color& colour, bool depthTest = true)
    {
        // The count of materials made so far keeps the names distinct within a test:
        // ScenePassColour0, ScenePassColour1 and so on.
        const std::string name = "ScenePassColour" + std::to_string(m_materials.size());
        std::ostringstream pixel;
        // The stream prints 1.0f as 1, which is still valid because a GLSL vec4 constructor
        // converts integers.
        pixel << "#version 300 es\nprecision highp float;\nout vec4 fragColor;\nvoid main() { fragColor = vec4("
              << colour.r << ", " << colour.g << ", " << colour.b << ", " << colour.a << "); }\n";
        static const char* vertex = "#version 300 es\nin vec3 inPosition;\n"
                                    "void main() { gl_Position = vec4(inPosition, 1.0); }\n";
        ShaderProgram* program =
            ShaderProgramManager::current()->createShaderProgramFromSource(name.c_str(), vertex, pixel.str().c_str());
        auto* material = new Material(name.c_str());
        material->addRef();
        m_materials.push_back(material);
        material->setShaderProgram(program->getName());
        DepthStencilState::DepthStencilDesc depth;
        depth.depthEnable = depthTest;
        material->setDepthState(depth);
        RasterizerState::RasterizerDesc rasterizer;
        // Without culling, the winding of a quad's triangles has no effect on whether it shows.
        rasterizer.cullMode = RasterizerState::CULL_NONE;
        material->setRasterizerState(rasterizer);
        return material;
    }

    // A renderable of the queue over the clip-space rectangle at depth z, not yet queued.
    Renderable* quad(const char* queue, Material* material, float left, float bottom, float right, float top,
                     float z = 0.0f)
    {
        // Two triangles, six vertices of three floats. The vertex shader passes them on with w at
        // 1, so under the default depth range z becomes depth (z + 1) / 2: z 0 is depth 0.5 and z
        // 0.5 is depth 0.75.
        const float corners[] = {left, bottom, z, right, bottom, z, right, top, z,
                                 left, bottom, z, right, top,    z, left,  top, z};
        Buffer bytes(sizeof(corners));
        std::memcpy(bytes.getData(), corners, sizeof(corners));
        m_buffers.emplace_back(m_pRenderer->createBuffer(GPUBuffer::Vertex, 4, bytes));
        // The input is created against the material's program, so the material needs its program
        // before it comes here.
        m_inputs.emplace_back(m_pRenderer->createRenderInput({{0, PF_RGB32_FLOAT}}, material->getShaderProgram()));
        // The stride is 12 bytes, three floats of 4.
        m_inputs.back()->setVertexBuffer(m_buffers.back().get(), 12);
        m_renderables.push_back(std::make_unique<Renderable>(m_pScene->getRenderQueue(queue)));
        Renderable* renderable = m_renderables.back().get();
        renderable->renderInput = m_inputs.back().get();
        renderable->setMaterial(material);
        return renderable;
    }

    // Depth testing is off by default here, unlike in colourMaterial, so each such quad covers
    // what was drawn before it and the final colour tells which came last.
    Renderable* fullScreen(const char* queue, const Color& colour, float z = 0.0f, bool depthTest = false)
    {
        Renderable* renderable = quad(queue, colourMaterial(colour, depthTest), -1.0f, -1.0f, 1.0f, 1.0f, z);
        renderable->addToRenderQueue();
        return renderable;
    }

    // Current for the case, which aims it; the next case starts from the camera current before.
    TestSupport::CurrentTestCamera m_camera;
    Root* m_pRoot = nullptr;
    SceneManager* m_pScene = nullptr;
    std::vector<std::unique_ptr<GPUBuffer>> m_buffers;
    std::vector<std::unique_ptr<RenderInput>> m_inputs;
    std::vector<std::unique_ptr<Renderable>> m_renderables;
    std::vector<Material*> m_materials;
};
}
