// The move gizmo's frame against queuing the same drawables with their vertices built once,
// both in the same iteration: a six-axis gizmo with its three plane squares, the arrows and
// squares rebuilt and queued every frame, the reference choosing the same facing halves and
// setting the same part matrices, colours and camera values on drawables filled once and
// queuing them. No GL context: the CPU work of a
// frame. Target: at most 1.5.
#include "bench/client/gizmo/GizmoBenchSupport.h"
#include "client/gizmo/GizmoTransformMove.h"
#include "engine/gizmo/GizmoTransformRenderable.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
using namespace ZEPH;

GizmoTransformMove* planeGizmo()
{
    GizmoTransformMove::Parameters parameters;
    parameters.planeHandles = true;
    parameters.showFacingAxesOnly = true;
    return GizmoTransformMove::createWithParameter(parameters);
}

Matrix4 rotation(const Quaternion& q)
{
    Matrix4 m;
    m.fromQuaternion(q);
    return m;
}

void MoveGizmoFrameVersusPrebuiltVertices(benchmark::State& state)
{
    Bench::setUpGizmoCamera();
    Bench::GizmoQueueHost host;
    std::unique_ptr<GizmoTransformMove> ours(planeGizmo());
    // The reference's drawables: another gizmo's, filled by one frame and never rebuilt.
    std::unique_ptr<GizmoTransformMove> built(planeGizmo());
    built->render(0.0f);
    const Camera& camera = *Camera::getActiveCamera();
    const Vector3 position = built->getPosition();
    const Quaternion orientation = built->getRotation();
    const Vector3 axes[3] = {Vector3::UNIT_X, Vector3::UNIT_Y, Vector3::UNIT_Z};
    Bench::timeGizmoFrames(state, host, *ours, [&] {
        // The halves facing the camera are chosen every frame on both sides.
        bool away[3];
        const Vector3 toCamera = camera.getPosition() - position;
        for (std::size_t i = 0; i < 3; ++i)
            away[i] = toCamera.dot(orientation.rotate(axes[i])) < 0.0f;
        Matrix4 translation;
        translation.makeTranslation(position);
        const Matrix4 frame = rotation(orientation) * translation;
        const float scale = GizmoTransformBase::pixelsToWorld(position, 128.0f);
        for (GizmoTransformRenderable* renderable : built->getRenderables())
        {
            const bool square = renderable->kind == GizmoTransformMove::PlaneKind;
            renderable->clearInstanceMatrices();
            for (std::size_t i = 0; i < 6; ++i)
            {
                renderable->addInstanceMatrix(square ? frame : rotation(built->getAxisOrientation(i)) * frame);
                renderable->setPartColor(i, GizmoTransformBase::getColour(i % 3));
                if (!square && i < 3)
                {
                    renderable->setPartVisible(i, !away[i]);
                    renderable->setPartVisible(i + 3, away[i]);
                }
            }
            renderable->matProj = camera.getProjectionMatrix();
            renderable->scale = scale;
            renderable->matView = camera.getViewMatrix();
            host.queueGizmoRenderable(renderable);
        }
    });
}
BENCHMARK(MoveGizmoFrameVersusPrebuiltVertices)->Unit(benchmark::kMicrosecond);
}
