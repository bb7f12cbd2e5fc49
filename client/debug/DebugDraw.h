#pragma once

#include "client/blockrender/LifecycleJournal.h"
#include "client/debug/DebugDrawSideBatch.h"
#include "engine/helpergeometry/SimpleGeometryRenderer.h"
#include "engine/math/Vector3.h"
#include "engine/render/RenderInput.h"
#include "engine/util/Singleton.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <vector>

struct lua_State;

namespace ZEPH
{
class Box;
struct Color;
class SceneNode;
}

namespace QUADRON
{
class MapInstance;
class MovableNode;
class Object;
class TileMap2d;

// The client's debug overlay: coloured lines, boxes, circles, spheres and triangles on three
// engine batches of the queue "DebugDraw", filled boxes and thick outlines on two translucent
// query objects, and once a frame the physics view, the overlays its switches choose and the
// scripts' own drawing. Colours are 0xRRGGBBAA. Every drawing call does nothing while the master
// switch is off. Main thread only.
class DebugDraw : public ZEPH::Singleton<DebugDraw>
{
public:
    // One byte each, in the order of the script's accessors.
    enum Switch
    {
        DrawCollider,
        DrawColliderAABB,
        DrawContactPoint,
        DrawText,
        DrawNormal,
        DrawSelectedColliderAABB,
        DrawAura,
        DrawRegion,
        DrawPartAABB,
        DrawSelectedPartAABB,
        DrawTouchPartFaceEffect,
        DrawPivotVertex,
        DrawSnapVertex,
        DrawBlockRenderBox,
        Enabled,
        SwitchCount
    };
    using Polygon = std::vector<ZEPH::Vector3>;
    using BoxVisitor = std::function<void(const ZEPH::Box& box, const ZEPH::Color& colour)>;

    // What the frame step reads of the world above it; each is optional and answers nothing
    // without a world.
    struct WorldHooks
    {
        // The map shown: its physics world, objects and regions.
        std::function<MapInstance*()> currentMap;
        // The shown map's block render boxes.
        std::function<void(const BoxVisitor& visit)> blockRenderBoxes;
        // The nodes on the whole screen of the current client scene, their and the root's scene
        // UI boxes refreshed; false without a current scene.
        std::function<bool(std::vector<MovableNode*>& nodes)> nodesOnScreen;
        // The scene manager's touch faces, pivot markers and snap vertices.
        std::function<const std::vector<Polygon>*()> touchFaces;
        std::function<const std::vector<Polygon>*()> pivotMarkers;
        std::function<const std::vector<ZEPH::Vector3>*()> snapVertices;
        // Calls the scripts' global function of the name without arguments.
        std::function<void(const char* name)> callScript;
    };

    static constexpr const char* QueueName = "DebugDraw";
    static constexpr const char* ScriptRenderFunction = "debug_draw_lua_render";
    static constexpr std::uint32_t SphereColour = 0xFFFF00FF;
    static constexpr std::uint32_t RegionColour = 0xFF0000FF;
    static constexpr std::uint32_t ActiveObjectColour = 0x1AFFA9FF;
    static constexpr std::uint32_t EditorAidColour = 0xFFFFFFFF;
    static constexpr std::uint32_t SnapVertexColour = 0x6495EDFF;
    static constexpr std::uint32_t PathCellColour = 0x00FF00FF;

    DebugDraw();
    ~DebugDraw();
    DebugDraw(const DebugDraw&) = delete;
    DebugDraw& operator=(const DebugDraw&) = delete;

    static WorldHooks& worldHooks();

    void setSwitch(Switch which, bool on) { m_switches[which] = on; }
    bool getSwitch(Switch which) const { return m_switches[which]; }
    bool isEnabled() const { return m_switches[Enabled]; }

    // Script methods.
    void drawLine(const ZEPH::Vector3& from, const ZEPH::Vector3& to, std::uint32_t colour);
    void drawAABB(const ZEPH::Vector3& minimum, const ZEPH::Vector3& maximum, std::uint32_t colour);
    void drawTriangle(const ZEPH::Vector3& a, const ZEPH::Vector3& b, const ZEPH::Vector3& c, std::uint32_t colour);
    void drawCircle(const ZEPH::Vector3& centre, float radius, const ZEPH::Vector3& normal, std::uint32_t colour);
    void drawSphere(const ZEPH::Vector3& centre, float radius, std::uint32_t colour, bool depthTest);
    void setLineWidth(float width);
    // Circles on the free cells within the radius of the point; nothing for a null map or a
    // point outside it.
    void drawPathMap(const TileMap2d* map, const ZEPH::Vector3& point, float radius);
    void setActiveObject(MovableNode* node);
    void clearActiveObject();
    // Null when none is set or it is gone.
    MovableNode* getActiveObject() const;
    // The collider table at index of the script's stack, placed by the position and rotation
    // after it, drawn by the shown map's physics world; nothing without a shown map.
    void drawShape(lua_State* L, int index);

    // The client's own operations.
    void drawBox(const ZEPH::Box& box, std::uint32_t colour);
    void drawBoxOnTop(const ZEPH::Box& box, std::uint32_t colour);
    void drawBoxWithDepthMode(const ZEPH::Box& box, std::uint32_t colour, bool depthTest);
    void drawBoxCornersOnTop(const ZEPH::Vector3 (&corners)[8], std::uint32_t colour);
    void drawSolidBox(const ZEPH::Box& box, std::uint32_t colour);
    void drawSideQuads(const ZEPH::Vector3 (&points)[8], std::uint32_t colour, bool depthTest);
    void drawSideBox(const ZEPH::Box& box, std::uint32_t colour, bool depthTest);
    // A closed outline of at least three points as square prisms of the half thickness.
    void drawSideOutline(const Polygon& points, float halfThickness, std::uint32_t colour, bool depthTest);
    static void draw3dText(const ZEPH::Vector3& position, const char* text);

    // The frame step, once a frame from the world renderer.
    void render();
    // Forgets the collected geometry and the active object.
    void clear();

    ZEPH::SimpleGeometryRenderer& getLines() { return m_lines; }
    ZEPH::SimpleGeometryRenderer& getLinesOnTop() { return m_linesOnTop; }
    ZEPH::SimpleGeometryRenderer& getSolids() { return m_solids; }
    DebugDrawSideBatch& getSideBatch(bool depthTest) { return depthTest ? m_side : m_sideWithoutDepth; }
    const std::set<Object*>& getDrawnObjects() const { return m_drawnObjects; }
    ZEPH::SceneNode* getSceneNode() const;

private:
    ZEPH::SimpleGeometryRenderer& linesFor(bool depthTest) { return depthTest ? m_lines : m_linesOnTop; }
    void releaseBatches();
    void drawPhysics();
    void drawSpheres(MapInstance& map);
    void drawRegions(MapInstance& map);
    void drawSelectedColliders(MapInstance& map);
    void drawBlockRenderBoxes();
    void drawPartBoxes();
    void drawEditorAids();
    void submitBatches();

    LifecycleNote m_note{"DebugDraw"};
    std::array<bool, SwitchCount> m_switches = {};
    ZEPH::SimpleGeometryRenderer m_lines{QueueName, 0, ZEPH::RenderInput::LineList};
    ZEPH::SimpleGeometryRenderer m_linesOnTop{QueueName, ZEPH::SimpleGeometryRenderer::NoDepthTest,
                                              ZEPH::RenderInput::LineList};
    ZEPH::SimpleGeometryRenderer m_solids{QueueName, 0, ZEPH::RenderInput::TriangleList};
    std::array<ZEPH::SimpleGeometryRenderer*, 3> m_renderers{&m_lines, &m_linesOnTop, &m_solids};
    std::set<Object*> m_drawnObjects;
    // By runtime id, so a node deleted meanwhile is never reached.
    std::int64_t m_nActiveObjectId = 0;
    ZEPH::SceneNode* m_pSceneNode = nullptr;
    std::weak_ptr<const ZEPH::SceneNode> m_sceneNodeLifetime;
    DebugDrawSideBatch m_side{"DebugDrawSide", true};
    DebugDrawSideBatch m_sideWithoutDepth{"DebugDrawSideWithoutDept", false};
};
}
