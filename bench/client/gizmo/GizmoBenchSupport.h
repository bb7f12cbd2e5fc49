#pragma once

#include "bench/support/GizmoQueueHost.h"
#include "bench/support/SideBySideTiming.h"
#include "engine/gizmo/GizmoTransformBase.h"
#include "engine/scene/Camera.h"

#include <benchmark/benchmark.h>


namespace Bench
{
// Above and to the right of the origin, a vertical field of 60 degrees over 1280 x 720.
inline void setUpGizmoCamera()
{
    ZEPH::Camera& camera = *ZEPH::Camera::getActiveCamera();
    camera.setPosition({3.0f, 4.0f, 10.0f});
    camera.setDirection(ZEPH::Vector3(-3.0f, -4.0f, -10.0f).normalisedCopy());
    camera.setUp(ZEPH::Vector3::UNIT_Y);
    camera.setFov(1.0471976f);
    camera.setWidth(1280);
    camera.setHeight(720);
    camera.update();
}

// Ours renders a frame of the gizmo, the reference queues its frame of prebuilt drawables; each
// starts from an empty queue. 100 frames a batch.
template <typename ReferenceFrame>
void timeGizmoFrames(benchmark::State& state, GizmoQueueHost& host, ZEPH::GizmoTransformBase& ours,
                     ReferenceFrame referenceFrame)
{
    timeSideBySide(
        state, 100,
        [&](int) {
            host.queue.clear();
            ours.render(0.016f);
            benchmark::DoNotOptimize(host.queue.data());
        },
        [&](int) {
            host.queue.clear();
            referenceFrame();
            benchmark::DoNotOptimize(host.queue.data());
        },
        [] {});
}
}
