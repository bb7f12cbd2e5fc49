/*
 * Holds the single manager record, creates primitives, and turns each frame's requests into
 * uploads and queue entries. Arrows, torques and spheres get their geometry once, in create;
 * cylinders, ropes and springs get theirs from the build methods. One of those must have succeeded
 * before renderOriented, which skips a primitive without a vertex buffer. The root drives the
 * record's lifetime through the two hooks installed at the end.
 */
#include "engine/primitive/PrimitiveRenderableManager.h"

#include "engine/log/Log.h"
#include "engine/math/Matrix4.h"
#include "engine/math/Quaternion.h"
#include "engine/primitive/PrimitiveGeometry.h"
#include "engine/primitive/PrimitiveRenderable.h"
#include "engine/root/Root.h"
#include "engine/scene/Camera.h"
#include "engine/scenerender/SceneManager.h"

#include <memory>
#include <new>

namespace ZEPH
{
namespace
{
std::unique_ptr<PrimitiveRenderableManager>& primitiveManagerRecord()
{
    static std::unique_ptr<PrimitiveRenderableManager> record;
    return record;
}

// A vector no longer than 1e-8 comes back unchanged, so a zero direction is never divided by its
// length.
Vector3 primitiveUnitOrSame(const Vector3& v)
{
    return v.length() > 1e-8f ? v.normalisedCopy() : v;
}
}

PrimitiveRenderableManager* PrimitiveRenderableManager::Instance()
{
    return primitiveManagerRecord().get();
}

void PrimitiveRenderableManager::reset()
{
    // The new record is made before the old one is destroyed. Pointers from earlier Instance calls
    // are invalid afterwards, and the catenary starts afresh.
    primitiveManagerRecord() = std::make_unique<PrimitiveRenderableManager>();
}

void PrimitiveRenderableManager::release()
{
    primitiveManagerRecord().reset();
}

PrimitiveRenderable* PrimitiveRenderableManager::create(std::int32_t kind)
{
    PrimitiveRenderable* primitive = nullptr;
    try
    {
        primitive = new PrimitiveRenderable();
    }
    catch (const std::bad_alloc&)
    {
        // The null returned here can be passed on: the build methods, setScale and renderOriented
        // all ignore it.
        ZEPH_LOG_ERROR("No memory for a primitive of kind %d.", kind);
        return nullptr;
    }
    primitive->init(kind);
    const bool arrow = kind == PrimitiveRenderable::Arrow || kind == PrimitiveRenderable::Torque;
    SceneManager* scene = SceneManager::Instance();
    // Without a scene manager the queue is set to null.
    primitive->setQueue(scene != nullptr ? scene->getRenderQueue(arrow ? "Edge" : "Scene") : nullptr);
    if (arrow)
    {
        primitive->objectColor = {1.0f, 1.0f, 1.0f};
        PrimitiveGeometry arrow(false);
        buildArrow(arrow);
        // The arc is appended to the same arrays, so a torque is one mesh and the arrow has to be
        // built first.
        if (kind == PrimitiveRenderable::Torque)
            appendTorqueArc(arrow);
        primitive->upload(arrow, false);
    }
    else if (kind == PrimitiveRenderable::Sphere)
    {
        PrimitiveGeometry sphere(false);
        buildSphere(sphere);
        primitive->upload(sphere, false);
    }
    return primitive;
}

void PrimitiveRenderableManager::buildCylinder(PrimitiveRenderable* primitive, float radius, float length)
{
    if (primitive == nullptr)
        return;
    PrimitiveGeometry cylinder(true);
    // The qualifier picks the free function; the bare name would find this member instead.
    ZEPH::buildCylinder(cylinder, radius, length);
    primitive->upload(cylinder, true);
}

void PrimitiveRenderableManager::buildRope(PrimitiveRenderable* primitive, float thickness, float length,
                                           const Vector3& span)
{
    if (primitive == nullptr)
        return;
    PrimitiveGeometry rope(true);
    ZEPH::buildRope(rope, catenary, thickness, length, span);
    primitive->upload(rope, true);
}

void PrimitiveRenderableManager::buildSpring(PrimitiveRenderable* primitive, float coilRadius, float wireRadius,
                                             float turns, float length)
{
    if (primitive == nullptr)
        return;
    PrimitiveGeometry spring(true);
    // At 36 segments a turn, 107 turns make 3852 segments and 17 * 3852 + 53 = 65537 vertices, one
    // more than 16-bit indices can address; 3851 segments need 65520 and fit.
    if (!ZEPH::buildSpring(spring, coilRadius, wireRadius, turns, length))
    {
        // Dropping the buffers keeps the last accepted coil from being drawn in place of the
        // refused one. The notice is taken once because springs are rebuilt every frame.
        primitive->releaseBuffers();
        if (primitive->takeSpringRefusalNotice())
            ZEPH_LOG_WARNING("A spring of %g turns makes %d segments; drawn only for 1 to 3851.", turns,
                             springSegments(turns));
        return;
    }
    primitive->upload(spring, false);
}

void PrimitiveRenderableManager::setScale(PrimitiveRenderable* primitive, float scale)
{
    if (primitive != nullptr)
        primitive->scale = scale;
}

void PrimitiveRenderableManager::renderOriented(PrimitiveRenderable* primitive, const Vector3& position,
                                                const Vector3& direction)
{
    if (primitive == nullptr || primitive->getVertexBuffer() == nullptr)
        return;
    // For a rope, a direction of (3, 4, 0) becomes (0.6, 0.8, 0), loses its height and is
    // normalised again to (1, 0, 0).
    Vector3 towards = primitiveUnitOrSame(direction);
    // A rope hangs: it turns about the vertical only.
    if (primitive->getKind() == PrimitiveRenderable::Rope)
        towards = primitiveUnitOrSame(Vector3(towards.x, 0.0f, towards.z));
    Matrix4 rotation;
    rotation.fromQuaternion(Vector3(0.0f, 0.0f, 1.0f).getRotationTo(towards));
    Matrix4 translation;
    translation.makeTranslation(position);
    // The primitive turns about its own origin first and is then moved to the position.
    primitive->updateShaderParams(rotation * translation);

    const Root* root = Root::Instance();
    // With camera render groups enabled, the active camera's group takes the place of the render
    // queue; if no camera is active, nothing is queued.
    if (root != nullptr && root->isEnableCameraRenderGroup())
    {
        if (Camera* camera = Camera::getActiveCamera())
            camera->addToRenderGroup(&primitive->getPartRenderer(), "Default");
        return;
    }
    primitive->addToRenderQueue();
}

void installPrimitiveRenderables(Root& root)
{
    // Installing makes no record: Instance stays null until the root runs the first hook.
    root.setPrimitiveHooks([] { PrimitiveRenderableManager::reset(); }, [] { PrimitiveRenderableManager::release(); });
}
}
