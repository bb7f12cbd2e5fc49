#pragma once

#include "engine/math/Matrix4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Ray.h"
#include "engine/math/Sphere.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/script/LuaEngine.h"
#include "engine/script/ObjectConversion.h"

#include <array>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

namespace ZEPH
{
class Camera;
class GizmoHost;
class GizmoTransformRenderable;
struct GizmoTransformShape;

// The common base of the editor's gizmos: the gizmo's place and frame in the world, its handle
// axes, its drawables and touch state, the sizes kept constant on screen, the ray tests with
// which a touch picks a handle and the script events that report drags. A gizmo never changes
// the edited objects: scripts receive the events and apply them. Main thread only.
class GizmoTransformBase
{
public:
    enum Kind : std::int32_t
    {
        KindBase = 0, // also the align and light gizmos
        KindMove = 1,
        KindRotate = 2,
        KindScale = 3,
        KindAlign = 4,
    };

    // Axis colours X, Y, Z, then the highlight, shared by every gizmo.
    static constexpr std::size_t ColourCount = 4;
    static constexpr std::size_t HighlightColour = 3;

    struct Capsule
    {
        Vector3 start;
        Vector3 end;
        float radius = 0.0f;
    };
    struct Circle
    {
        Vector3 centre;
        Vector3 normal;
        float radius = 0.0f;
    };
    struct Line
    {
        Vector3 origin;
        Vector3 direction;
    };
    // The points p with normal . p = d.
    struct PickPlane
    {
        Vector3 normal;
        float d = 0.0f;
    };
    struct AxisRecord
    {
        std::int32_t index;
        Vector3 direction;
    };

    // axisCount is 0, 3 or 6; any other count is taken as 0 (no axis handles).
    explicit GizmoTransformBase(std::uint64_t axisCount = 0);
    // Deletes the drawables with the gizmo and tells the hosts it goes; a gizmo that goes in the
    // middle of a drag ends the game's drag flag first.
    virtual ~GizmoTransformBase();
    GizmoTransformBase(const GizmoTransformBase&) = delete;
    GizmoTransformBase& operator=(const GizmoTransformBase&) = delete;

    // Deletes the gizmo while it is a host's current gizmo; otherwise nothing.
    virtual void destroy();
    // A touch at a window point in pixels, origin top left; true when it picked a handle.
    virtual bool touchBegin(const Vector2& screen) = 0;
    // The same touch moved, lifted or cancelled; a gizmo that no touch picked ignores them.
    virtual void touchMove(const Vector2& /*screen*/) {}
    virtual void touchEnded(const Vector2& /*screen*/) {}
    virtual void touchCancel(const Vector2& /*screen*/) {}
    // Fills one drawable for this frame.
    virtual void updateRenderable(float /*frameTime*/, GizmoTransformRenderable& /*renderable*/) {}
    // Rebuilds and queues the gizmo's drawables for this frame.
    virtual void render(float frameTime) = 0;
    virtual bool updatePickBoxes() { return true; }
    virtual void setProjectionMatrix(GizmoTransformRenderable& renderable);
    virtual void updateScale(GizmoTransformRenderable& renderable);
    virtual void setViewMatrix(GizmoTransformRenderable& renderable);
    virtual void setShowAxis(std::int32_t axis) { m_shownAxis = axis; }

    std::int32_t getType() const { return m_type; }
    std::int32_t getId() const { return m_id; }
    // A hidden gizmo is neither drawn nor touched.
    void setVisible(bool visible) { m_bVisible = visible; }
    bool isVisible() const { return m_bVisible; }

    // Where the gizmo stands, and the offset from there (its pivot) to the selection's centre.
    void setPosition(const Vector3& position) { m_position = position; }
    const Vector3& getPosition() const { return m_position; }
    void setOffset(const Vector3& offset) { m_offset = offset; }
    const Vector3& getOffset() const { return m_offset; }
    // The rotation of a node's world matrix (row vectors): its 3x3 part orthonormalised, negated
    // when mirrored. The position stays.
    void setNode(const Matrix4& world);
    // Degrees about x, y and z, turned about y, then x, then z.
    void setRotationXYZ(const Vector3& degrees) { m_orientation = Quaternion::fromEulerAngles(degrees); }
    Vector3 getRotationXYZ() const { return m_orientation.toEulerAngles(); }
    void setRotation(const Quaternion& rotation) { m_orientation = rotation; }
    const Quaternion& getRotation() const { return m_orientation; }
    // Set while a touch that began on a handle lasts.
    void setDragging(bool dragging) { m_bDragging = dragging; }
    bool isDragging() const { return m_bDragging; }
    // Set while the pivot stands on a vertex chosen by the editor.
    void setPivotFromVertex(bool onVertex) { m_bPivotFromVertex = onVertex; }
    bool isPivotFromVertex() const { return m_bPivotFromVertex; }

    std::uint64_t getAxisCount() const { return m_axisCount; }
    // The handles' size and pick width on screen, in pixels.
    float getSizePx() const { return m_sizePx; }
    float getPickWidthPx() const { return m_pickWidthPx; }
    const Quaternion& getAxisOrientation(std::size_t axis) const { return m_axisOrientations[axis]; }
    const std::vector<GizmoTransformRenderable*>& getRenderables() const { return m_renderables; }
    std::int32_t getSelectedAxis() const { return m_selectedAxis; }
    bool isTouching() const { return m_bTouching; }
    bool isHit() const { return m_bHit; }
    void setShowFacingAxesOnly(bool on) { m_bShowFacingAxesOnly = on; }

    // The shared colours. An index outside the table is refused with an error line.
    static void setHighLightColor(const Vector3& colour) { s_colours[HighlightColour] = colour; }
    static bool setAxisColor(std::int64_t index, const Vector3& colour);
    static const Vector3& getColour(std::size_t index) { return s_colours[index]; }

    // The gizmos alive now: a script's handle is checked against them before use.
    static bool isLive(const GizmoTransformBase* gizmo);
    static std::size_t liveCount();
    // Deletes every gizmo still alive, at the game's end while the renderer of their drawables
    // lives: a gizmo that is no host's current one is deleted by nothing else.
    static void destroyAll();
    // The handle scripts hold the gizmo by: never 0, never that of another live gizmo, and not
    // given again soon after the gizmo goes, so a stale handle finds nothing.
    std::uint32_t getScriptHandle() const { return m_nScriptHandle; }
    // The live gizmo of the handle, else null.
    static GizmoTransformBase* fromScriptHandle(std::uint32_t handle);
    // Hosts in the order added; a host removes itself before it goes.
    static void addHost(GizmoHost* host);
    static void removeHost(GizmoHost* host);

    // The world length that covers the pixels at the distance of the point, with the active
    // camera.
    static float pixelsToWorld(const Vector3& point, float pixels);
    static float pixelsToWorld(const Camera& camera, const Vector3& point, float pixels);
    // Window pixels of a world point, z = 0.
    static Vector3 worldToScreen(const Vector3& point);
    static Vector3 worldToScreen(const Camera& camera, const Vector3& point);
    static bool rayHitsSphere(const Ray& ray, const Sphere& sphere);
    static bool rayHitsCapsule(const Ray& ray, const Capsule& capsule);
    static bool rayHitsCapsule(const Ray& ray, const Capsule& capsule, float& rayT);
    // The segment's point nearest the ray; the ray's parameter through rayT.
    static Vector3 closestPointOnSegment(const Ray& ray, const Vector3& start, const Vector3& end, float& rayT);
    static float rayCircleDistance(const Ray& ray, const Circle& circle, Vector3& closest);
    static void rayLineParams(const Ray& ray, const Line& line, float& rayT, float& lineT);
    static bool rayPlaneDistance(const Ray& ray, const PickPlane& plane, float& t);
    static Matrix4 lookAtMatrix(const Vector3& eye, const Vector3& target, const Vector3& up);
    // The active camera's ray through a window point, the camera updated first.
    static Ray cameraRay(const Vector2& screen);
    // The active camera's projection and view matrices into a drawable; nothing without a camera.
    static void copyCameraProjection(GizmoTransformShape& shape);
    static void copyCameraView(GizmoTransformShape& shape);
    // The rotations that turn a handle modelled along +Z onto +X, +Y, +Z, -X, -Y, -Z: all six for
    // a count of 6, else the first three at most; the parts not set keep their value.
    static void makeAxisOrientations(Quaternion* out, std::size_t count);

protected:
    // The default render loop: each drawable rebuilt between beginVertices and endVertices,
    // then queued with the first host.
    void renderRenderables(float frameTime);
    // R(m_orientation) * T(m_position): the gizmo's frame, row vectors.
    Matrix4 gizmoFrame() const;
    // The common steps of updateRenderable: the part matrices over the frame and the colours
    // (selected is the highlighted 1-based handle), the facing halves when asked, then the camera
    // matrices and scale. facesAway[i] answers for axis i < 3.
    void updateAxisParts(GizmoTransformRenderable& renderable, std::int32_t selected, const bool* facesAway,
                         const Matrix4& frame);
    void setCameraMatrices(GizmoTransformRenderable& renderable);
    // Calls the global function of the hosts' script state; false when there is none or the
    // call failed (which the call logs). The handler may destroy the gizmo: a touch step sends
    // its event last and touches nothing of the gizmo after it.
    template <typename... Args>
    static bool callScriptEvent(const char* name, const Args&... args)
    {
        LUA_REGISTER::LuaEngine* engine = scriptEngine();
        return engine != nullptr && engine->getState() != nullptr && engine->callFunction(name, args...);
    }
    static LUA_REGISTER::LuaEngine* scriptEngine();
    // The game's drag flag, and this gizmo's.
    void setDragFlag(bool dragging);

    Vector3 m_position{0.0f, 0.0f, 0.0f};
    Quaternion m_orientation;
    Vector3 m_offset{0.0f, 0.0f, 0.0f};
    std::int32_t m_type = KindBase;
    std::int32_t m_id = 0;
    float m_sizePx = 128.0f;
    float m_pickWidthPx = 10.0f;
    float m_pickLengthFactor = 1.5f;
    float m_pickWidthFactor = 3.0f;
    std::uint64_t m_axisCount;
    std::array<AxisRecord, 3> m_axes{{{0, {1.0f, 0.0f, 0.0f}}, {1, {0.0f, 1.0f, 0.0f}}, {2, {0.0f, 0.0f, 1.0f}}}};
    std::unique_ptr<Quaternion[]> m_axisOrientations;
    std::vector<GizmoTransformRenderable*> m_renderables;
    bool m_bTouching = false;
    bool m_bHit = false;
    bool m_bVisible = true;
    bool m_bShowFacingAxesOnly = true;
    std::int32_t m_selectedAxis = 0;
    std::int32_t m_shownAxis = 0;

private:
    // The axis orientations as matrices, made once.
    std::unique_ptr<Matrix4[]> m_axisMatrices;
    bool m_bDragging = false;
    bool m_bPivotFromVertex = false;
    std::uint32_t m_nScriptHandle = 0;

    static std::array<Vector3, ColourCount> s_colours;
};
}

template <>
struct LUA_REGISTER::RestrictedHandleTraits<ZEPH::GizmoTransformBase>
{
    static std::uint32_t handleOf(const ZEPH::GizmoTransformBase& gizmo) { return gizmo.getScriptHandle(); }
    static ZEPH::GizmoTransformBase* resolve(std::uint32_t handle)
    {
        return ZEPH::GizmoTransformBase::fromScriptHandle(handle);
    }
};

// Every gizmo kind reaches scripts as a handle of the base, with the class table of its own
// kind: "destroy" deletes the gizmo while scripts still hold it, and a later call then raises
// "access object by invalid handle. stack index %d" instead of reaching freed memory, also once
// another gizmo took that memory.
template <typename T>
    requires std::is_base_of_v<ZEPH::GizmoTransformBase, T>
struct LUA_REGISTER::ObjectConversion<T, void>
{
    // A live gizmo of another kind than T is refused with "type does not match. stack index %d".
    static T* read(lua_State* L, int idx)
    {
        return ofKind(L, idx, toRestrictedHandle<ZEPH::GizmoTransformBase>(L, idx));
    }

    static T* tryRead(lua_State* L, int idx)
    {
        auto* proxy = RestrictedHandleProxy<ZEPH::GizmoTransformBase>::from(ProxyImpl::fromStack(L, idx));
        ZEPH::GizmoTransformBase* gizmo = proxy != nullptr ? ZEPH::GizmoTransformBase::fromScriptHandle(proxy->handle()) : nullptr;
        return dynamic_cast<T*>(gizmo);
    }

    // Nil for null; a gizmo whose kind has no class table takes that of T.
    static void push(lua_State* L, T* gizmo)
    {
        if (gizmo == nullptr)
        {
            lua_pushnil(L);
            return;
        }
        ProxyImpl::create<RestrictedHandleProxy<ZEPH::GizmoTransformBase>>(L, gizmo);
        ProxyImpl::attachClassTable(L, ProxyImpl::dynamicClassName<ZEPH::GizmoTransformBase>(gizmo),
                                    ClassInfo::of<T>().className());
    }

private:
    static T* ofKind(lua_State* L, int idx, ZEPH::GizmoTransformBase* gizmo)
    {
        if constexpr (std::is_same_v<T, ZEPH::GizmoTransformBase>)
            return gizmo;
        else
        {
            T* kind = dynamic_cast<T*>(gizmo);
            if (kind == nullptr)
                ProxyImpl::raiseTypeMismatch(L, idx);
            return kind;
        }
    }
};
