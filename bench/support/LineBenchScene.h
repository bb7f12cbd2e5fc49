#pragma once

#include "bench/support/EngineShaderFolder.h"
#include "bench/support/HeadlessRenderer.h"
#include "engine/rendercore/RenderQueue.h"
#include "engine/scene/Camera.h"
#include "engine/scenerender/SceneManager.h"

namespace Bench
{
// The line benchmarks draw 100,000 segments that lie inside one pixel, so that the CPU side is
// measured, not llvmpipe's fill.
constexpr int kLineSegments = 100000;

inline ZEPH::Vector3 lineSegmentStart(int i) { return ZEPH::Vector3(0.0001f * float(i % 10), 0.0f, -5.0f); }

// The headless renderer, the engine's shaders, a scene manager holding one queue of the given
// name, and the active camera at the origin looking down -z. Made once; null without EGL.
inline ZEPH::RenderQueue* lineBenchQueue(const char* queueName, const char* shaderFolder, const char* benchName)
{
    using namespace ZEPH;
    static RenderQueue* queue = [&]() -> RenderQueue* {
        if (headlessRenderer() == nullptr)
            return nullptr;
        static EngineShaderFolder shaders(shaderFolder, benchName);
        SceneManager* scene = Singleton<SceneManager>::create();
        auto* made = new RenderQueue(queueName);
        scene->getRenderQueues().push_back(made);
        Camera& camera = *Camera::getActiveCamera();
        camera.setPosition(Vector3(0.0f, 0.0f, 0.0f));
        camera.setDirection(Vector3(0.0f, 0.0f, -1.0f));
        camera.setUp(Vector3(0.0f, 1.0f, 0.0f));
        camera.update();
        return made;
    }();
    return queue;
}
}
