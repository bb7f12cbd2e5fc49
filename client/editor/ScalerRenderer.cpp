/*
 * Resizes an axis-aligned box by dragging one of its six faces in whole units. prepare builds the
 * handle mesh and the pick box that pickHandle later tests. touchBegin tries the handles first and
 * the box faces second, and stores the touch point and the box; touchMove works out each new box
 * from that stored state, and touchEnd lets go. Handles and faces share one numbering, so a single
 * index gives the axis, the direction and the bound to move.
 */
#include "client/editor/ScalerRenderer.h"

#include "client/editor/EditChunkLibrary.h"
#include "engine/gizmo/GizmoRenderables.h"
#include "engine/math/Matrix4.h"

#include <algorithm>
#include <cmath>

namespace QUADRON
{
namespace
{
using ZEPH::Vector3;

constexpr int kStemSides = 8;
constexpr float kDegrees45 = 0.7853982f;

// Faces 0..5 are +X, -X, +Y, -Y, +Z, -Z: axis f / 2, outward on the even ones.
int faceAxis(std::int32_t face) { return face / 2; }
bool movesMaximum(std::int32_t face) { return face % 2 == 0; }
// Face 3 gives axis 1 and is odd, so the result is (0, -1, 0).
Vector3 outward(std::int32_t face)
{
    Vector3 axis = Vector3::ZERO;
    axis[faceAxis(face)] = movesMaximum(face) ? 1.0f : -1.0f;
    return axis;
}
// The face whose outward axis a box hit's normal is.
std::int32_t faceOfNormal(const Vector3& normal)
{
    // The component above one half decides the axis: (0, 0, -1) gives 2 * 2 + 1 = 5. A zero normal
    // gives -1.
    for (int axis = 0; axis < 3; ++axis)
        if (std::fabs(normal[axis]) > 0.5f)
            return 2 * axis + (normal[axis] < 0.0f ? 1 : 0);
    return -1;
}
bool emptyOrInverted(const Vector3& minimum, const Vector3& maximum)
{
    // The negated comparisons also count a NaN bound as empty, which a plain >= would let through.
    return !(minimum.x < maximum.x) || !(minimum.y < maximum.y) || !(minimum.z < maximum.z);
}
}

bool ScalerRenderer::prepare()
{
    const float a = m_fCubeHalfSize;
    const float length = m_fStemLength;
    const float rs = m_fStemRadius;
    // The quads below rely on this order: in the index, 4 stands for negative y, 2 for negative x
    // and 1 for negative z, so corner 5 is (a, -a, -a).
    m_cubeCorners = {{{a, a, a}, {a, a, -a}, {-a, a, a}, {-a, a, -a}, {a, -a, a}, {a, -a, -a}, {-a, -a, a}, {-a, -a, -a}}};
    for (std::size_t i = 0; i < m_cubeCorners.size(); ++i)
    {
        m_cornerNormals[i] = m_cubeCorners[i];
        m_cornerNormals[i].normalise();
    }
    // These follow the order of m_cubeFaces, where -Z and +Z come before +Y and -Y, not the
    // numbering of the handles.
    m_faceNormals = {Vector3::UNIT_X, Vector3::NEGATIVE_UNIT_X, Vector3::NEGATIVE_UNIT_Z,
                     Vector3::UNIT_Z, Vector3::UNIT_Y,          Vector3::NEGATIVE_UNIT_Y};
    for (Vector3& normal : m_faceNormals)
        if (normal.length() > 1e-8f)
            normal.normalise();
    m_cubeFaces = {{{0, 1, 5, 4}, {2, 3, 7, 6}, {1, 5, 7, 3}, {0, 4, 6, 2}, {0, 1, 3, 2}, {4, 5, 7, 6}}};
    // All four corners of a quad use that quad's normal, which gives flat faces.
    for (std::int32_t k = 0; k < FaceCount; ++k)
        m_cubeFaceNormalIndices[k] = {k, k, k, k};
    constexpr std::int32_t kStemVertices = 2 * kStemSides;
    for (std::int32_t i = 0; i < kStemSides; ++i)
    {
        const float c = kDegrees45 * static_cast<float>(i);
        const Vector3 around(std::sin(c), 0.0f, std::cos(c));
        // Even vertices form the ring at the cube's underside and odd ones the far end; each pair
        // shares a radial normal. Side 2 is at 90 degrees, so it points along +X.
        m_stemVertices[2 * i] = {rs * around.x, -a, rs * around.z};
        m_stemVertices[2 * i + 1] = {rs * around.x, -a - length, rs * around.z};
        m_stemNormals[2 * i] = m_stemNormals[2 * i + 1] = around;
        // The remainder closes the ring: the last quad, i = 7, is 14, 15, 1, 0.
        m_stemQuads[i] = {(2 * i) % kStemVertices, (2 * i + 1) % kStemVertices, (2 * i + 3) % kStemVertices,
                          (2 * i + 2) % kStemVertices};
    }
    // The box is as wide as the cube along the whole stem; with the default sizes y runs from
    // -0.4925 to 0.0425.
    m_handlePickBox.setExtents({-a, -a - length, -a}, {a, a, a});
    return true;
}

bool ScalerRenderer::pickHandle(std::int32_t handle) const
{
    if (!m_bVisible || handle < 0 || handle >= FaceCount)
        return false;
    // The held handle stays picked when the mouse slips off it during a drag.
    if (handle == m_heldHandle)
        return true;
    ZEPH::Ray ray;
    // Before prepare the pick box is the empty one, whose huge corners would span the world.
    if (!m_handlePickBox.isValid || !EditorWidgetRays::mouseRay(m_settings, true, ray))
        return false;
    // Until the renderable is drawn and has matrices the scale stays 0, which shrinks the box to a
    // point that the empty test below rejects.
    float scale = 0.0f;
    ZEPH::Matrix4 matrix = ZEPH::Matrix4::IDENTITY;
    const ZEPH::GizmoRenderable* renderable = getRenderable();
    if (renderable != nullptr && renderable->drawn != 0 && renderable->instanceMatrices != nullptr &&
        handle < renderable->instanceCount)
    {
        scale = renderable->scale;
        matrix = renderable->instanceMatrices[handle];
    }
    const Vector3 p1 = matrix.transformAffine(m_handlePickBox.vMin * scale);
    const Vector3 p2 = matrix.transformAffine(m_handlePickBox.vMax * scale);
    // Turning can swap the corners, so they are sorted again. Two opposite corners bound the
    // turned box only for turns in quarter steps.
    const Vector3 minimum(std::min(p1.x, p2.x), std::min(p1.y, p2.y), std::min(p1.z, p2.z));
    const Vector3 maximum(std::max(p1.x, p2.x), std::max(p1.y, p2.y), std::max(p1.z, p2.z));
    if (emptyOrInverted(minimum, maximum))
        return false;
    return ray.intersectsBox(ZEPH::Box(minimum, maximum));
}

std::int32_t ScalerRenderer::boxFaceUnderMouse() const
{
    ZEPH::Ray ray;
    if (!EditorWidgetRays::mouseRay(m_settings, false, ray))
        return -1;
    float distance = 0.0f;
    ZEPH::RayHit hit;
    if (!ray.intersectBox(ZEPH::Box(m_boxMin, m_boxMax), distance, hit))
        return -1;
    return faceOfNormal(hit.normal);
}

std::int32_t ScalerRenderer::pickFace() const
{
    if (!m_bVisible)
        return -1;
    if (m_pickedFace != -1)
        return m_pickedFace;
    return boxFaceUnderMouse();
}

bool ScalerRenderer::touchBegin(float x, float y)
{
    m_bDragging = true;
    // Leaving before the start values are written keeps the running drag's reference box intact.
    if (m_pickedFace != -1 || m_heldHandle != -1)
        return false;
    m_touchStart = {x, y};
    m_startMin = m_boxMin;
    m_startMax = m_boxMax;
    // The loop stops at the first hit, so the lowest number wins where handles overlap.
    for (std::int32_t handle = 0; handle < FaceCount && m_heldHandle == -1; ++handle)
        if (pickHandle(handle))
            m_heldHandle = m_pickedFace = handle;
    // boxFaceUnderMouse does not look at visibility itself, so it is tested here.
    if (m_heldHandle == -1 && m_bVisible)
        m_heldHandle = m_pickedFace = boxFaceUnderMouse();
    EditorWidgetRays::callScriptEvent("scaler_event_begin");
    return true;
}

bool ScalerRenderer::touchMove(float x, float y)
{
    if (m_pickedFace < 0)
        return false;
    const int axis = faceAxis(m_pickedFace);
    const Vector3 extent = m_startMax - m_startMin;
    Vector3 point = (m_boxMin + m_boxMax) * 0.5f;
    point[axis] += extent[axis] * 0.5f;
    const Vector3 direction = outward(m_pickedFace);
    float drag = 0.0f;
    // A ray that misses the plane has no point to measure from: the step is skipped rather than
    // measured from the end of the world.
    if (!EditorWidgetRays::dragAlong({x, y}, m_touchStart, point, direction,
                                     axis == 1 ? Vector3::UNIT_X : Vector3::UNIT_Y,
                                     axis == 1 ? &Vector3::UNIT_Z : nullptr, drag))
        return false;
    // Rounding gives whole units: a drag of 2.6 moves the face by 3.
    const float step = std::roundf(std::min(drag, EditorWidgetRays::MaxStep));
    const Vector3 previousMin = m_boxMin;
    const Vector3 previousMax = m_boxMax;
    // The step is added to the start box, so repeated moves do not add up. For face 1 with a start
    // minimum x of 10, step 2 gives 8.
    if (movesMaximum(m_pickedFace))
        m_boxMax = m_startMax + direction * step;
    else
        m_boxMin = m_startMin + direction * step;
    // A step that makes the faces meet or cross is undone and the last box stays: 10 to 13 with
    // step -3 on face 0 would be 10 to 10.
    if (emptyOrInverted(m_boxMin, m_boxMax))
    {
        m_boxMin = previousMin;
        m_boxMax = previousMax;
    }
    if (!(m_boxMin.y >= EditorWidgetRays::MinHeight))
        m_boxMin.y = EditorWidgetRays::MinHeight;
    if (!(m_boxMax.y <= EditorWidgetRays::MaxHeight))
        m_boxMax.y = EditorWidgetRays::MaxHeight;
    EditorWidgetRays::callScriptEvent("scaler_event_move", m_boxMin, m_boxMax);
    return true;
}

bool ScalerRenderer::touchEnd(float, float)
{
    m_bDragging = false;
    // Both are cleared together, since touchBegin refuses while either is set.
    m_pickedFace = m_heldHandle = -1;
    EditorWidgetRays::callScriptEvent("scaler_event_end", m_boxMin, m_boxMax);
    return true;
}

ScalerRenderer& ScalerRenderer::instance()
{
    static ScalerRenderer s_renderer(&EditChunkLibrary::gameSettings);
    return s_renderer;
}
}
