#pragma once

#include "engine/math/Matrix3.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Ray.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ZEPH
{
class GizmoTransformRenderable2;
class SceneNode;

// The common base of the actor editor's move, rotate and scale gizmos. Apart from the scene's
// gizmos (GizmoTransformBase, whose ray tests the kinds call): no script handles or events, it
// reports drags through three callables the actor editor installs, and it is fed by the actor
// editor's input handler. Handle sizes are in units of the world length of sizePixels screen
// pixels at the gizmo, so it keeps its size on screen. Main thread only.
class GizmoTransformBase2
{
public:
    enum Kind : std::int32_t
    {
        KindNone = 0,
        KindMove = 1,
        KindRotate = 2,
        KindScale = 3,
    };
    // selectedAxis: 0 none, then X, Y, Z.
    static constexpr std::int32_t AxisNone = 0;

    struct AxisRecord
    {
        std::int32_t index;
        Vector3 direction;
    };
    // A rotation and a translation: the node's world frame taken when a rotate drag starts.
    struct Frame
    {
        Matrix3 rotation = Matrix3::IDENTITY;
        Vector3 translation{0.0f, 0.0f, 0.0f};
    };

    // What a gizmo writes its screen scale (the rotate gizmo: none) and position into each frame.
    struct Attachment
    {
        float screenScale = 0.0f;
        Vector3 position{0.0f, 0.0f, 0.0f};
    };
    // Where render queues the frame's renderables. The layer that draws them sets it, as the
    // render queues sit above the gizmos; without one nothing is queued.
    using RenderQueue = std::function<void(GizmoTransformRenderable2*)>;

    using ChangedCallback = std::function<void(const std::string& property, Vector3* value)>;
    using EventCallback = std::function<void()>;

    // count part orientations, none for 0: for 6 the rotations that turn a handle modelled along
    // +Z onto +X, +Y, +Z, -X, -Y, -Z; any other count the first three, the rest the identity.
    explicit GizmoTransformBase2(std::size_t partCount);
    // Virtual: the actor editor holds its gizmo through the base and deletes it there. The
    // renderables go with the gizmo, since a new gizmo is made at every reload and mode change.
    virtual ~GizmoTransformBase2();
    GizmoTransformBase2(const GizmoTransformBase2&) = delete;
    GizmoTransformBase2& operator=(const GizmoTransformBase2&) = delete;

    // The touch protocol of every kind over the kind's pickAxis, startDrag and dragStep. Points
    // are client pixels. touchBegin answers whether the touch began on a handle.
    virtual bool touchBegin(const Vector2& point);
    virtual void touchMove(const Vector2& point);
    virtual void touchEnded(const Vector2& point);
    // One renderable's vertices, instance matrices and colours for this frame.
    virtual void buildRenderable(float deltaSeconds, GizmoTransformRenderable2* renderable) = 0;
    // Builds and queues all the gizmo's renderables.
    virtual void render(float deltaSeconds) = 0;
    virtual bool updateAttachments() = 0;
    // The active camera's matrices, copied as they are; the base's scale is 1.
    virtual void setProjectionMatrix(GizmoTransformRenderable2* renderable);
    virtual void setRenderScale(GizmoTransformRenderable2* renderable);
    virtual void setViewMatrix(GizmoTransformRenderable2* renderable);
    // The node's world orientation while the gizmo follows the node, else the identity.
    virtual void resetOrientation();

    // The world length that the pixels span at the point, with the active camera; 0 without one.
    static float pixelsToWorld(const Vector3& point, float pixels);
    // The active camera, brought up to date, and its ray through the point.
    static Ray pickingRay(const Vector2& point);
    // The colour of a handle of the axis (0 X, 1 Y, 2 Z), the highlight when it is selected.
    static Vector3 axisColour(std::int32_t axis, bool selected);

    static void setRenderQueue(RenderQueue queue);

    std::int32_t getKind() const { return m_nKind; }
    void setPosition(const Vector3& position) { m_position = position; }
    const Vector3& getPosition() const { return m_position; }
    void setOrientation(const Quaternion& orientation) { m_orientation = orientation; }
    const Quaternion& getOrientation() const { return m_orientation; }
    void setNode(SceneNode* node) { m_pNode = node; }
    SceneNode* getNode() const { return m_pNode; }
    void setUseNodeOrientation(bool use) { m_bUseNodeOrientation = use; }
    bool getUseNodeOrientation() const { return m_bUseNodeOrientation; }
    void setUniformScale(bool uniform) { m_bUniformScale = uniform; }
    bool getUniformScale() const { return m_bUniformScale; }
    bool isActive() const { return m_bActive; }
    bool isDragging() const { return m_bDragging; }
    std::int32_t getSelectedAxis() const { return m_nSelectedAxis; }
    std::size_t getPartCount() const { return m_nPartCount; }
    const Quaternion& getPartOrientation(std::size_t part) const { return m_partOrientations[part]; }
    const std::vector<GizmoTransformRenderable2*>& getRenderables() const { return m_renderables; }
    float getSizePixels() const { return m_fSizePixels; }
    float getPickPixels() const { return m_fPickPixels; }

    void setOnChanged(ChangedCallback callback) { m_onChanged = std::move(callback); }
    void setOnBegin(EventCallback callback) { m_onBegin = std::move(callback); }
    void setOnEnded(EventCallback callback) { m_onEnded = std::move(callback); }

protected:
    // The handle the ray picks: AxisNone or 1 to 3.
    virtual std::int32_t pickAxis(const Ray& ray) = 0;
    // Records what a drag on the selected axis needs; false when nothing could be recorded.
    virtual bool startDrag(const Ray& ray) = 0;
    // The dragged property and its new value for the ray; false to report nothing.
    virtual bool dragStep(const Ray& ray, std::string& property, Vector3& value) = 0;
    // Forgets what startDrag recorded.
    virtual void forgetDragStart() { m_bDragStarted = false; }
    bool hasDragStart() const { return m_bDragStarted; }
    bool hasOnChanged() const { return static_cast<bool>(m_onChanged); }
    void setKind(std::int32_t kind) { m_nKind = kind; }
    // beginVertices, buildRenderable, endVertices and the render queue, for every renderable.
    void renderEach(float deltaSeconds);
    // Owned from here on; deleted with the gizmo.
    void addRenderable(GizmoTransformRenderable2* renderable);

    Vector3 m_position{0.0f, 0.0f, 0.0f};
    Quaternion m_orientation;
    Frame m_dragStartTransform;
    SceneNode* m_pNode = nullptr;
    bool m_bUseNodeOrientation = false;
    bool m_bUniformScale = false;
    float m_fShaftRadius = 0.021f;
    float m_fShaftStart = 0.5f;
    float m_fShaftEnd = 1.5f;
    float m_fConeRadius = 0.08f;
    float m_fConeLength = 0.15f;
    float m_fSizePixels = 64.0f;
    float m_fPickPixels = 5.0f;
    std::array<AxisRecord, 3> m_axes{{{0, {1.0f, 0.0f, 0.0f}}, {1, {0.0f, 1.0f, 0.0f}}, {2, {0.0f, 0.0f, 1.0f}}}};
    std::int32_t m_nSelectedAxis = AxisNone;
    std::vector<GizmoTransformRenderable2*> m_renderables;

private:
    std::int32_t m_nKind = KindNone;
    std::size_t m_nPartCount;
    std::unique_ptr<Quaternion[]> m_partOrientations;
    bool m_bActive = false;
    bool m_bDragging = false;
    bool m_bDragStarted = false;
    ChangedCallback m_onChanged;
    EventCallback m_onBegin;
    EventCallback m_onEnded;
};
}
