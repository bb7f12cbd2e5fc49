#pragma once

// Effects of quad-drawing layers played on a node of their own, seen by a camera of their own,
// filling the pooled renderables of a manager on headless Mesa.
#include "tests/engine/effect/EffectManagerTest.h"

#include "engine/effect/EffectLayer.h"
#include "engine/effect/EffectSystem.h"
#include "engine/image/ImageCodec.h"
#include "engine/root/Root.h"
#include "engine/scene/Camera.h"
#include "engine/scene/SceneNode.h"
#include "engine/stream/MemoryDataStream.h"
#include "tests/engine/effect/EffectBytes.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace ZEPH
{
class EffectQuadFixture : public EffectManagerTest
{
protected:
    struct LayerSpec
    {
        std::uint32_t type;
        // The kind's own block after the common ones.
        std::string kindBlock;
        std::string texture = "blank.png";
        // Left u, top v, right u, bottom v.
        std::array<float, 4> rect = {0, 0, 1, 1};
        bool uvSwap = false;
        // Where the layer's one key frame puts it.
        Vector3 position = Vector3(0.0f);
    };

    void SetUp() override
    {
        // Layers load their textures from the engine media as the game does.
        ImageCodec::registerCodecs();
        m_pRoot = Singleton<Root>::create();
        EffectManagerTest::SetUp();
        if (m_pRenderer == nullptr)
            return;
        m_pCamera = std::make_unique<Camera>(Camera::Perspective, false);
        m_pCameraCell = m_pCamera.get();
        look(false, {0.0f, 0.0f, 10.0f}, {0.0f, 0.0f, -1.0f}, {0.0f, 1.0f, 0.0f});
    }
    void TearDown() override
    {
        m_effects.clear();
        EffectManagerTest::TearDown();
        m_pCameraCell = nullptr;
        m_pCamera.reset();
        Singleton<Root>::destroy();
        ImageCodec::unregisterCodecs();
    }

    void look(bool orthographic, const Vector3& position, const Vector3& forward, const Vector3& up)
    {
        m_pCamera->setProjectionMode(orthographic ? Camera::Orthographic : Camera::Perspective);
        m_pCamera->setPosition(position);
        m_pCamera->setDirection(forward);
        m_pCamera->setUp(up);
        m_pCamera->update();
    }

    // A whole effect file of these layers, each with one key frame that begins at 0 and never
    // ends, at the newest version.
    static std::string effectFile(const std::vector<LayerSpec>& layers, bool sortInEffect)
    {
        EffectBytes bytes;
        bytes.u32(0x1000A).text("quads").u32(0).vec3(Vector3(Box::EMPTY_MIN)).vec3(Vector3(Box::EMPTY_MAX));
        bytes.u8(sortInEffect ? 1 : 0).u32(static_cast<std::uint32_t>(layers.size()));
        for (const LayerSpec& layer : layers)
        {
            bytes.u32(layer.type).u32(0).u32(1).i32(0).u8(0).text("quad");
            bytes.u32(0).text(layer.texture).floats({layer.rect[0], layer.rect[1], layer.rect[2], layer.rect[3]});
            bytes.u8(0).u8(0).u8(layer.uvSwap ? 1 : 0).f32(0).f32(0).u8(0).u8(0).u8(0);
            bytes.u32(1).vec3(layer.position).f32(0).f32(1).floats({1, 0, 0, 0}).floats({1, 1, 1, 1});
            bytes.i32(0).i32(-1).u32(0).u8(0).u32(0).u32(0);
            bytes.bytes(layer.kindBlock);
        }
        return bytes.u32(0).str();
    }

    // Read, placed on the node, prepared and started; not yet stepped.
    EffectSystem& play(const std::string& file, bool special = false)
    {
        m_effects.push_back(std::make_unique<EffectSystem>("quads", false, special));
        EffectSystem& effect = *m_effects.back();
        std::string copy = file;
        MemoryDataStream stream(copy.data(), copy.size());
        effect.importData(stream);
        effect.setParentSceneNode(&m_node);
        effect.setCurrentCamera(&m_pCameraCell);
        effect.prepare(true);
        effect.start();
        return effect;
    }

    static std::vector<EffectVertexFmt> verticesOf(const EffectRenderable& renderable)
    {
        const auto* first = reinterpret_cast<const EffectVertexFmt*>(renderable.getVertexPool());
        return {first, first + renderable.m_VertexNum};
    }

    // The only renderable handed out this frame.
    const EffectRenderable& onlyRenderable()
    {
        EXPECT_EQ(m_pManager->getFrameMap().size(), 1u);
        return *m_pManager->getFrameMap().begin()->second;
    }

    Root* m_pRoot = nullptr;
    std::unique_ptr<Camera> m_pCamera;
    Camera* m_pCameraCell = nullptr;
    SceneNode m_node;
    std::vector<std::unique_ptr<EffectSystem>> m_effects;
};

}
