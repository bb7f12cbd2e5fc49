/*
 * Drives a touch gizmo through a few hooks: pickAxis chooses the handle, startDrag records where
 * the drag begins, and dragStep turns each later ray into a named property and its value. The
 * outcome leaves through the begin, changed and ended callbacks. Camera matrices, picking rays and
 * pixel sizes come from the static functions of GizmoTransformBase, and finished drawables go to
 * one queue function shared by all instances.
 */
#include "engine/gizmo/GizmoTransformBase2.h"

#include "engine/gizmo/GizmoTransformBase.h"
#include "engine/gizmo/GizmoTransformRenderable2.h"
#include "engine/scene/SceneNode.h"

namespace ZEPH
{
namespace
{
// Fixed here: scripts retint only the scene gizmos' shared colours.
constexpr std::array<Vector3, 3> kAxisColours{
    {{1.0f, 0.271f, 0.306f}, {0.231f, 0.839f, 0.596f}, {0.349f, 0.502f, 1.0f}}};
constexpr Vector3 kSelectedColour{1.0f, 0.847f, 0.086f};

GizmoTransformBase2::RenderQueue& renderQueue()
{
    static GizmoTransformBase2::RenderQueue s_queue;
    return s_queue;
}
}

void GizmoTransformBase2::setRenderQueue(RenderQueue queue) { renderQueue() = std::move(queue); }

// The pointers are used unchecked because addRenderable turns null away. While no queue function
// is set, the drawables are rebuilt but handed to nobody.
void GizmoTransformBase2::renderEach(float deltaSeconds)
{
    for (GizmoTransformRenderable2* renderable : m_renderables)
    {
        renderable->beginVertices();
        buildRenderable(deltaSeconds, renderable);
        renderable->endVertices();
        if (renderQueue())
            renderQueue()(renderable);
    }
}

// With 6 parts all orientations are set, otherwise the first three at most; the others stay
// default-constructed. A count of 0 allocates no array.
GizmoTransformBase2::GizmoTransformBase2(std::size_t partCount) : m_nPartCount(partCount)
{
    if (partCount != 0)
    {
        m_partOrientations.reset(new Quaternion[partCount]);
        GizmoTransformBase::makeAxisOrientations(m_partOrientations.get(), partCount);
    }
}

GizmoTransformBase2::~GizmoTransformBase2()
{
    for (GizmoTransformRenderable2* renderable : m_renderables)
        delete renderable;
}

bool GizmoTransformBase2::touchBegin(const Vector2& point)
{
    m_bActive = true;
    const Ray ray = pickingRay(point);
    m_nSelectedAxis = pickAxis(ray);
    m_bDragging = m_nSelectedAxis != AxisNone;
    if (m_bDragging)
    {
        // A failed start still counts as a drag: touchMove then reports nothing, yet touchEnded
        // still calls m_onEnded, so begin and end stay paired.
        m_bDragStarted = startDrag(ray);
        if (m_onBegin)
            m_onBegin();
    }
    return m_bDragging;
}

void GizmoTransformBase2::touchMove(const Vector2& point)
{
    const Ray ray = pickingRay(point);
    // Without a drag a move only updates the selected handle; it never starts a drag.
    if (!m_bDragging)
    {
        m_nSelectedAxis = pickAxis(ray);
        return;
    }
    if (m_nSelectedAxis == AxisNone || !m_bDragStarted)
        return;
    std::string property;
    Vector3 value(0.0f, 0.0f, 0.0f);
    // The value is a local, so the handler may use the pointer only during the call.
    if (dragStep(ray, property, value) && m_onChanged)
        m_onChanged(property, &value);
}

void GizmoTransformBase2::touchEnded(const Vector2& /*point*/)
{
    // Makes a repeated end harmless: m_onEnded runs once per touch.
    if (!m_bActive)
        return;
    // Called before the state is cleared, so the handler still finds the selected axis and the
    // drag flag set.
    if (m_bDragging && m_onEnded)
        m_onEnded();
    m_nSelectedAxis = AxisNone;
    forgetDragStart();
    m_bDragStarted = false;
    m_bActive = false;
    m_bDragging = false;
}

void GizmoTransformBase2::setProjectionMatrix(GizmoTransformRenderable2* renderable)
{
    if (renderable != nullptr)
        GizmoTransformBase::copyCameraProjection(*renderable);
}

void GizmoTransformBase2::setRenderScale(GizmoTransformRenderable2* renderable)
{
    if (renderable != nullptr)
        renderable->scale = 1.0f;
}

void GizmoTransformBase2::setViewMatrix(GizmoTransformRenderable2* renderable)
{
    if (renderable != nullptr)
        GizmoTransformBase::copyCameraView(*renderable);
}

void GizmoTransformBase2::resetOrientation()
{
    m_orientation = m_bUseNodeOrientation && m_pNode != nullptr ? m_pNode->getWorldOrientation() : Quaternion::IDENTITY;
}

float GizmoTransformBase2::pixelsToWorld(const Vector3& point, float pixels)
{
    return GizmoTransformBase::pixelsToWorld(point, pixels);
}

Ray GizmoTransformBase2::pickingRay(const Vector2& point) { return GizmoTransformBase::cameraRay(point); }

// Selection wins over the range check, so even an axis outside 0 to 2 gets the selected colour;
// unselected, it is white.
Vector3 GizmoTransformBase2::axisColour(std::int32_t axis, bool selected)
{
    if (selected || axis < 0 || axis >= static_cast<std::int32_t>(kAxisColours.size()))
        return selected ? kSelectedColour : Vector3(1.0f, 1.0f, 1.0f);
    return kAxisColours[static_cast<std::size_t>(axis)];
}

void GizmoTransformBase2::addRenderable(GizmoTransformRenderable2* renderable)
{
    if (renderable != nullptr)
        m_renderables.push_back(renderable);
}
}
