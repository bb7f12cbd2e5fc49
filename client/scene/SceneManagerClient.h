#pragma once

#include "client/scene/EditorWorldLink.h"
#include "engine/math/Box.h"
#include "engine/math/RayHit.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "logic/instance/SceneManager.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace ZEPH
{
struct Ray;
class GizmoLight;
class GizmoTransformBase;
}

namespace QUADRON
{
class BasePart;
class CSGShape;
class MovableNode;
class SceneClient;

// The client's scene manager: one client scene with its voxel terrain per map, the current
// scene that is drawn and picked, the frame's scene rendering with the node kinds' render work
// and the editor gizmos, and the union of CSG shapes written out as a mesh. The scenes are the
// base's; the gizmos and the current scene are owned elsewhere. Main thread only.
class SceneManagerClient : public SceneManager
{
public:
    using Polygon = std::vector<ZEPH::Vector3>;
    using NodeList = std::vector<MovableNode*>;
    using VoxelQualityListener = std::function<void(std::int32_t qualityLevel)>;

    static constexpr const char* CombinedShapeFile = "outputObjByBrush.obj";
    // The mesh batch types that a change of the current scene sets up, in this order.
    static constexpr std::int32_t FirstBatchType = 1;
    static constexpr std::int32_t LastBatchType = 6;

    explicit SceneManagerClient(World* world);
    ~SceneManagerClient() override;

    // A map that already has a scene gets that one: a second scene would leave the first alive
    // with its worker and unreachable. Null, with an error, while the map's scene is being made
    // (a script the making runs asks).
    Scene* createScene(MapInstance* map) override;
    Scene* getOrCreateScene(MapInstance* map) override;
    using SceneManager::releaseScene;
    // The current scene, when released, stops being current.
    void releaseScene(std::int64_t id) override;

    // A new current scene sets up the mesh batch types; the same one again changes nothing.
    void setCurScene(SceneClient* scene);
    SceneClient* getCurScene() const { return m_curScene; }

    // Once a frame: the quality change work, the current scene's shadow and scene, the node
    // kinds' render work, the batch queues and the gizmos. partialTick is the passed fraction of
    // the current logic tick.
    void renderScenes(float frameTime, float partialTick);

    void setGizmo(ZEPH::GizmoTransformBase* gizmo) { m_gizmo = gizmo; }
    ZEPH::GizmoTransformBase* getGizmo() const { return m_gizmo; }
    void setAlignGizmo(ZEPH::GizmoTransformBase* gizmo) { m_alignGizmo = gizmo; }
    ZEPH::GizmoTransformBase* getAlignGizmo() const { return m_alignGizmo; }
    std::int32_t getCurGizmoKind() const { return m_curGizmoKind; }

    // A gizmo already listed is logged and stays listed once.
    void addLightGizmo(ZEPH::GizmoLight* gizmo);
    // Nothing for a gizmo not listed.
    void removeLightGizmo(ZEPH::GizmoLight* gizmo);
    const std::vector<ZEPH::GizmoLight*>& getLightGizmos() const { return m_lightGizmos; }
    // Offers the touch to the light gizmos in order: the instance id of the light of the first
    // that takes it, or -1.
    std::int64_t getTouchLightGizmo(const ZEPH::Vector2& screenPos);

    // The editing mode's screen-point pick: the nodes of the current scene along the camera ray
    // through the window point, nearest first, with hit describing the nearest; empty without
    // a current scene. On the way it collects the editor's selection (none during a move),
    // shows the faces of a gizmo drag and, when the mouse moved, runs the vertex aids.
    NodeList pickScreenPoint(float x, float y, ZEPH::RayHit& hit);

    // The union of the shapes, in the first shape's frame, written to CombinedShapeFile in the
    // working directory; nothing with fewer than two shapes or a union too costly for one
    // CSGMergeBudget (logged). snap is the vertex snap distance.
    void combineCSGShape(const std::vector<CSGShape*>& shapes, float snap);

    // The client world's services for the editing aids; null (the default) leaves moves doing
    // nothing. The link must outlive its installation.
    void setEditorLink(EditorWorldLink* link) { m_pEditorLink = link; }

    // Moving parts. A move runs from startMoveParts to endMoveParts; steps also run outside one,
    // but only inside one do they snap to the grid. Screen positions are in pixels.
    void startMoveParts(const NodeList& parts);
    void endMoveParts();
    // One step at the averaged mouse position, or at the given point; nothing without a
    // current scene. A distance not above 0 takes the screen ray test's default.
    void mouseMoveParts(const NodeList& parts, float distance);
    void rayMoveParts(const NodeList& parts, const ZEPH::Vector2& screenPos, float distance);
    // Snapping is on from an interval of 0.001; answers whether it is.
    bool setMoveInterval(float interval);
    bool isMoving() const { return m_bMoving; }
    // Kept by runtime id: a part destroyed during a move drops out of the list.
    void setCurMoveParts(const NodeList& parts);
    void removeCurMoveParts() { m_curMovePartIds.clear(); }
    NodeList getCurMoveParts() const;
    void clearTouchFaceInfo() { m_touchFaces.clear(); }
    const std::vector<Polygon>& getTouchFaces() const { return m_touchFaces; }
    const std::vector<Polygon>& getPivotMarkers() const { return m_pivotMarkers; }
    const std::vector<ZEPH::Vector3>& getSnapVertices() const { return m_snapVertices; }
    const ZEPH::Vector3& getSnapVertex() const { return m_snapVertex; }

    // The faces where the nodes rest on the other parts around them; an empty list keeps the old
    // faces.
    void updateTouchFaces(const NodeList& nodes);
    // The side of a's oriented box that lies on a side of b's; empty when there is none.
    static Polygon findTouchFace(MovableNode* a, MovableNode* b);
    // The union of the nodes' world boxes, each with its "BasePart" descendants.
    static ZEPH::Box partsBox(const NodeList& nodes);

    // The voxel render manager hears the new level here after a quality change.
    static void setVoxelQualityListener(VoxelQualityListener listener);

private:
    // What the gizmos ask of their holder; every gizmo that goes away is first dropped from the
    // current, align and light gizmo references.
    class GizmoReferences;

    bool currentCameraRay(const ZEPH::Vector2& screenPos, ZEPH::Ray& ray) const;
    ZEPH::Vector2 smoothedMousePos() const;
    ZEPH::Vector2 currentMousePos() const;
    void moveStep(const NodeList& parts, const ZEPH::Vector2& screenPos, float distance);
    ZEPH::Vector3 offsetAlongRay(const NodeList& parts, const ZEPH::Vector2& screenPos, const ZEPH::Vector3& hitPos);
    ZEPH::Vector3 offsetOntoSurface(const NodeList& parts, const ZEPH::Vector2& screenPos);
    // The vertex aids, when the mouse moved since the last pick.
    void updatePivotVertex(const NodeList& selection, const ZEPH::Vector2& mouse);
    void updateVertexSnap(const NodeList& selection, const ZEPH::Vector2& mouse);
    // The gizmo back at the selection's centre after a pivot on a vertex.
    void releasePivotVertex(const NodeList& selection);
    // Where the current camera's ray through the point meets the physics world first.
    bool hitPointUnder(const ZEPH::Vector2& mouse, ZEPH::Vector3& point) const;
    // A small square around the snap vertex, facing the camera.
    Polygon pivotMarker() const;
    // Changes offset's x and z so the moved box lands on the grid of interval g.
    void snapToGrid(const ZEPH::Vector3& h, ZEPH::Vector3& offset, float g, const ZEPH::Vector3& n);

    EditorWorldLink* m_pEditorLink = nullptr;
    SceneClient* m_curScene = nullptr;
    // The maps whose scene createScene is making, innermost last.
    std::vector<MapInstance*> m_mapsBeingScened;
    std::vector<std::int64_t> m_curMovePartIds;
    // A move step's lists of what its rays pass through, kept so that a step allocates none.
    std::vector<std::int64_t> m_pickPassIds;
    std::vector<std::int64_t> m_surfacePassIds;
    ZEPH::Vector3 m_grabOffset = ZEPH::Vector3::INVALID;
    ZEPH::GizmoTransformBase* m_gizmo = nullptr;
    std::vector<ZEPH::GizmoLight*> m_lightGizmos;
    std::int32_t m_lastQualityLevel = -1;
    std::int64_t m_lastRenderSwitchCount = 0;
    ZEPH::GizmoTransformBase* m_alignGizmo = nullptr;
    std::vector<Polygon> m_touchFaces;
    std::vector<Polygon> m_pivotMarkers;
    std::vector<ZEPH::Vector3> m_snapVertices;
    ZEPH::Vector3 m_snapVertex{0.0f, 0.0f, 0.0f};
    bool m_bMoving = false;
    float m_moveInterval = 0.001f;
    ZEPH::Vector2 m_lastMousePos{0.0f, 0.0f};
    ZEPH::Vector2 m_lastSnapXZ{0.0f, 0.0f};
    bool m_bSnapEnabled = true;
    BasePart* m_hitPart = nullptr;
    std::int32_t m_curGizmoKind = 0;
    bool m_bPivotFromVertex = false;
    std::unique_ptr<GizmoReferences> m_pGizmoReferences;
};
}
