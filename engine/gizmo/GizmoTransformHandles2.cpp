/*
 * Draws and picks six handles that point both ways along three axes, for gizmos that supply their
 * own tip and axis rotation. Drawing and picking both go through axisRotation, so the handles are
 * hit where they are seen. pickAxis leaves the grabbed point's offset in m_pickedOffset, which a
 * later startDrag can use. Sizes come from pixelsToWorld at m_position and are worked out anew on
 * each use.
 */
#include "engine/gizmo/GizmoTransformHandles2.h"

#include "engine/gizmo/GizmoTransformBase.h"
#include "engine/gizmo/GizmoTransformRenderable2.h"
#include "engine/math/Matrix4.h"

namespace ZEPH
{
GizmoTransformHandles2::GizmoTransformHandles2(std::int32_t kind, float reach) : GizmoTransformBase2(6), m_fReach(reach)
{
    setKind(kind);
}

bool GizmoTransformHandles2::setUpHandles()
{
    GizmoMeshParts::buildShaft(m_fShaftRadius, m_fShaftStart, m_fShaftEnd, m_shaftPositions, m_shaftNormals,
                               m_shaftQuads);
    GizmoTransformRenderable2* renderable = GizmoTransformRenderable2::create(0);
    if (renderable == nullptr)
        return false;
    addRenderable(renderable);
    return true;
}

Vector3 GizmoTransformHandles2::axisDirection(std::int32_t axis) const
{
    // The axis counts from 0 here, one less than m_nSelectedAxis.
    const Vector3& direction = m_axes[static_cast<std::size_t>(axis)].direction;
    Quaternion rotation;
    return axisRotation(rotation) ? rotation.rotate(direction) : direction;
}

void GizmoTransformHandles2::buildRenderable(float /*deltaSeconds*/, GizmoTransformRenderable2* renderable)
{
    if (renderable == nullptr)
        return;
    float* out = nullptr;
    // When the lock fails only the vertices are skipped; the matrices and colours are still set.
    if (renderable->lockVertices(HandleVertexCount, out))
        writeTip(GizmoMeshParts::writeShaft(out, m_shaftPositions, m_shaftNormals, m_shaftQuads));

    Matrix4 world = Matrix4::IDENTITY;
    Quaternion rotation;
    if (axisRotation(rotation))
        world.fromQuaternion(rotation);
    world.setTranslation(m_position);
    renderable->clearInstanceMatrices();
    for (std::size_t part = 0; part < getPartCount(); ++part)
    {
        Matrix4 turn;
        turn.fromQuaternion(getPartOrientation(part));
        // The part's own turn applies first, then the gizmo's rotation and translation.
        renderable->addInstanceMatrix(turn * world);
        // Parts 3 to 5 are the negative handles and share their axis's colour: part 4 gives axis
        // 1, lit when m_nSelectedAxis is 2.
        const auto axis = static_cast<std::int32_t>(part % 3);
        renderable->setPartColor(part, axisColour(axis, m_nSelectedAxis == axis + 1));
    }
    setProjectionMatrix(renderable);
    setRenderScale(renderable);
    setViewMatrix(renderable);
}

void GizmoTransformHandles2::render(float deltaSeconds)
{
    renderEach(deltaSeconds);
    updateAttachments();
}

bool GizmoTransformHandles2::updateAttachments()
{
    const float scale = pixelsToWorld(m_position, m_fSizePixels);
    for (Attachment* attachment : m_attachments)
    {
        attachment->screenScale = scale;
        attachment->position = m_position;
    }
    return true;
}

void GizmoTransformHandles2::setRenderScale(GizmoTransformRenderable2* renderable)
{
    if (renderable != nullptr)
        renderable->scale = pixelsToWorld(m_position, m_fSizePixels);
}

float GizmoTransformHandles2::lineParameter(const Ray& ray, const Vector3& origin, const Vector3& d)
{
    float rayT = 0.0f, lineT = 0.0f;
    GizmoTransformBase::rayLineParams(ray, {origin, d}, rayT, lineT);
    return lineT;
}

std::int32_t GizmoTransformHandles2::pickAxis(const Ray& ray)
{
    const float tolerance = pixelsToWorld(m_position, m_fPickPixels);
    // A reach of 1.65 with 64 size pixels covers 105.6 screen pixels from the centre.
    const float reach = m_fReach * pixelsToWorld(m_position, m_fSizePixels);
    if (!GizmoTransformBase::rayHitsSphere(ray, Sphere(m_position, reach)))
        return AxisNone;
    for (std::int32_t i = 0; i < 3; ++i)
    {
        const Vector3 d = axisDirection(i);
        // One capsule spans both handles of the axis, so the gap between the two shafts picks it
        // too.
        if (GizmoTransformBase::rayHitsCapsule(ray, {m_position - d * reach, m_position + d * reach, tolerance}))
        {
            m_pickedOffset = d * lineParameter(ray, m_position, d);
            return i + 1;
        }
    }
    return AxisNone;
}

void GizmoTransformHandles2::forgetDragStart()
{
    m_grabOffset = Vector3::INVALID;
    GizmoTransformBase2::forgetDragStart();
}
}
