#pragma once

#include "bench/support/HeadlessRenderer.h"
#include "bench/support/MediaResources.h"
#include "engine/effect/EffectKeyFrame.h"
#include "engine/effect/EffectLayer.h"
#include "engine/effect/EffectSystem.h"
#include "engine/effect/EffectSystemManager.h"
#include "engine/scene/Camera.h"
#include "engine/scene/SceneNode.h"
#include "engine/stream/MemoryDataStream.h"

#include <memory>
#include <string>
#include <vector>

namespace Bench
{
inline ZEPH::Vector3 effectLayerPlace(int index)
{
    return {float(index % 37) - 18.0f, float(index % 11), -float(index % 23)};
}
inline float effectLayerTurn(int index) { return float(index % 5) * 10.0f; }

// A file of one effect of layers of one kind, spread out and turned a little; shape sets up each
// new layer before its key frame.
template <typename Shape>
std::string effectFile(std::uint32_t type, int layers, Shape shape)
{
    using namespace ZEPH;
    EffectSystem source("source", false, false);
    for (int i = 0; i < layers; ++i)
    {
        EffectLayer* layer = EffectSystemManager::createLayer(type);
        shape(layer);
        auto* keyFrame = new EffectKeyFrame();
        keyFrame->m_vPosition = effectLayerPlace(i);
        keyFrame->m_fSelfRotation = effectLayerTurn(i);
        keyFrame->m_nDuration = -1;
        layer->addKeyFrame(keyFrame);
        source.addLayer(layer);
    }
    std::string bytes(1 << 22, '\0');
    MemoryDataStream stream(bytes.data(), bytes.size());
    source.exportData(stream, 0x1000A);
    bytes.resize(stream.tell());
    return bytes;
}

// The effect system manager with its renderer on a headless renderer; false without one.
inline bool effectRendererReady()
{
    using namespace ZEPH;
    if (headlessRenderer() == nullptr)
        return false;
    if (EffectSystemManager::Instance() == nullptr)
        Singleton<EffectSystemManager>::create()->initRenderer();
    return true;
}

// The media tree a game reads, with the game folder beside it; made at the first call.
inline MediaResources& effectBenchMedia(const char* mediaRoot)
{
    static MediaResources media(mediaRoot, "effect-bench");
    return media;
}

// The same over the media tree, set up before the renderer: the layers' textures and the
// engine's programs.
inline bool effectRendererReadyOverMedia(const char* mediaRoot)
{
    MediaResources& media = effectBenchMedia(mediaRoot);
    return headlessRenderer() != nullptr && media.loadEnginePrograms() && effectRendererReady();
}

// Effects under one placed node, seen by one camera, each started and one step in.
struct EffectBenchWorld
{
    std::unique_ptr<ZEPH::Camera> camera;
    ZEPH::Camera* cameraCell = nullptr;
    ZEPH::SceneNode node;
    std::vector<std::unique_ptr<ZEPH::EffectSystem>> effects;

    EffectBenchWorld()
    {
        camera = std::make_unique<ZEPH::Camera>(ZEPH::Camera::Perspective, false);
        camera->setPosition({0.0f, 5.0f, 30.0f});
        camera->setDirection({0.0f, -0.2f, -1.0f});
        camera->update();
        cameraCell = camera.get();
        node.setLocalPosition({1.0f, 0.0f, 2.0f});
        node.update(true);
    }

    void addEffects(std::string file, int count)
    {
        for (int e = 0; e < count; ++e)
        {
            effects.push_back(std::make_unique<ZEPH::EffectSystem>("bench", false, false));
            ZEPH::EffectSystem& effect = *effects.back();
            ZEPH::MemoryDataStream stream(file.data(), file.size());
            effect.importData(stream);
            effect.setParentSceneNode(&node);
            effect.setCurrentCamera(&cameraCell);
            effect.prepare(true);
            effect.start();
            effect.update(1);
        }
    }
};
}
