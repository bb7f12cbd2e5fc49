/*
 * Builds a scene's navigation mesh and answers path and obstacle requests on it. Entering a scene
 * releases the old mesh, gathers triangles from shapes and terrain into m_pGeometry, derives the
 * settings, builds the mesh and has the moving shapes add their obstacles again; ticks then keep
 * the navigation updated. Leaving the scene stops the ticks, but the navigation and geometry
 * objects live until the destructor. Path and obstacle calls are passed on to m_pNavigation.
 */
#include "logic/navigation/NavigationMgr.h"
#include "logic/navigation/NavigationTerrainSource.h"

#include "engine/log/Log.h"
#include "engine/navigation/Navigation.h"
#include "engine/navigation/NavigationGeometry.h"
#include "logic/instance/Scene.h"
#include "logic/instance/SceneMapLink.h"
#include "logic/navigation/NavigationShape.h"

#include <cmath>

namespace QUADRON
{
namespace
{
constexpr float kDegreesPerRadian = 57.29577f;
constexpr float kRadiansPerDegree = 0.017453292f;
// The sine of 47.8 degrees, a map's walkable slope when it sets none.
constexpr float kDefaultWalkableSlopeSin = 0.741181f;
constexpr std::int32_t kEnteredScene = 1;
constexpr std::int32_t kLeavingScene = 2;
constexpr std::int32_t kTickGroup = 0;

// The map's own value needs both a linked function and a map in the scene; if either is absent the
// default applies.
float sceneWalkableSlopeSin(const Scene& scene)
{
    const SceneMapLink& link = Scene::getMapLink();
    if (link.walkableSlopeSin == nullptr || scene.getMap() == nullptr)
        return kDefaultWalkableSlopeSin;
    return link.walkableSlopeSin(scene.getMap());
}
}

// A cast across to an interface that Instance itself does not derive from, so it needs the
// run-time check; a null instance gives null.
NavigationShape* NavigationShape::fromInstance(Instance* instance) { return dynamic_cast<NavigationShape*>(instance); }

NavigationMgr::NavigationMgr() : m_pNavigation(new ZEPH::Navigation()), m_pGeometry(new ZEPH::NavigationGeometry()) {}

// rebuild hands the geometry's pointer to the navigation, so the navigation is destroyed first.
NavigationMgr::~NavigationMgr()
{
    delete m_pNavigation;
    delete m_pGeometry;
}

QUADRON_DEFINE_INSTANCE_TYPE(NavigationMgr, Instance, "NavigationMgr")

const ZEPH::String& NavigationMgr::groupName()
{
    // Built at the first call, so it does not depend on the order in which other files' statics
    // are initialised.
    static const ZEPH::String s_name("NavigationManager");
    return s_name;
}

NavigationMgr* NavigationMgr::fromInstance(Instance* instance)
{
    if (instance == nullptr || !instance->isKindOf(staticTypeName()))
        return nullptr;
    return static_cast<NavigationMgr*>(instance);
}

// The same as the arccosine of 1 - walkableSlopeSin: 0 gives 0 degrees and 1 gives 90. The default
// 0.741181 leaves 0.258819, whose arcsine is 15 degrees, so the result is 75.
float NavigationMgr::agentMaxSlopeFor(float walkableSlopeSin)
{
    return 90.0f - std::asin(1.0f - walkableSlopeSin) * kDegreesPerRadian;
}

// Scales, turns about Z, then X, then Y, and moves last; another order gives other positions.
// Vertex (1, 0, 0) with scale 2, 90 degrees about Z and position (5, 0, 0) becomes (2, 0, 0), then
// (0, 2, 0), then (5, 2, 0).
ZEPH::Vector3 NavigationMgr::placeVertex(const ZEPH::Vector3& vertex, const ZEPH::Vector3& scale,
                                         const ZEPH::Vector3& rotationDegrees, const ZEPH::Vector3& position)
{
    float x = vertex.x * scale.x;
    float y = vertex.y * scale.y;
    float z = vertex.z * scale.z;
    const float rz = rotationDegrees.z * kRadiansPerDegree;
    const float rx = rotationDegrees.x * kRadiansPerDegree;
    const float ry = rotationDegrees.y * kRadiansPerDegree;
    // Both new coordinates need both old ones, so the first result waits here until the second is
    // computed.
    float turned = x * std::cos(rz) - y * std::sin(rz);
    y = x * std::sin(rz) + y * std::cos(rz);
    x = turned;
    turned = y * std::cos(rx) - z * std::sin(rx);
    z = y * std::sin(rx) + z * std::cos(rx);
    y = turned;
    turned = x * std::cos(ry) + z * std::sin(ry);
    z = -x * std::sin(ry) + z * std::cos(ry);
    x = turned;
    return ZEPH::Vector3(x + position.x, y + position.y, z + position.z);
}

void NavigationMgr::setAgentSize(float& field, float value, const char* property)
{
    // Written to be false for a NaN as well.
    if (!(value >= 0.0f && value <= MaxAgentSize))
    {
        ZEPH_LOG_ERROR("NavigationMgr: %s %g is not from 0 to %g; it stays %g", property, value, MaxAgentSize, field);
        return;
    }
    field = value;
}

void NavigationMgr::notification(std::int32_t code, bool reversed)
{
    Instance::notification(code, reversed);
    if (code == kEnteredScene)
    {
        addToGroup(groupName(), false);
        rebuild();
        // Ticks start only after rebuild, so the first update finds the new mesh.
        enableTick(kTickGroup);
    }
    else if (code == kLeavingScene)
    {
        disableTick(kTickGroup);
        removeFromGroup(groupName());
    }
    else if (code == CanTick::TickNotificationBase + kTickGroup && m_pNavigation != nullptr)
        m_pNavigation->update();
}

void NavigationMgr::rebuild()
{
    if (m_pNavigation == nullptr)
        m_pNavigation = new ZEPH::Navigation();
    // Nothing of an earlier build outlives this one, so the shapes' old obstacle references
    // can all be forgotten below, even when this build fails.
    m_pNavigation->releaseMesh();
    gatherGeometry();
    m_pNavigation->setGeometry(m_pGeometry);
    ZEPH::NavigationSettings settings;
    settings.agentHeight = m_fAgentHeight;
    settings.agentRadius = m_fAgentRadius;
    settings.agentMaxClimb = m_fAgentMaxClimb;
    settings.agentMaxSlope = agentMaxSlopeFor(sceneWalkableSlopeSin(*getScene()));
    m_pNavigation->setSettings(settings);
    m_pNavigation->buildObtaclesMesh();
    // Has to follow the build, since the shapes add their boxes to the mesh just made. Nodes of
    // the group that are no NavigationShape are passed over.
    for (Instance* node : getScene()->getNodesInGroup("NavigationActiveObj"))
        if (NavigationShape* shape = NavigationShape::fromInstance(node))
            shape->reRegisterNavigationObstacle();
}

void NavigationMgr::gatherGeometry()
{
    // A second entry starts from nothing: appending again would count the scene twice.
    m_pGeometry->release();
    for (Instance* node : getScene()->getNodesInGroup("NavigationObj"))
        if (NavigationShape* shape = NavigationShape::fromInstance(node))
            gatherShape(*node, *shape);
    // A scene without terrain gives null here and is skipped; the result of the fill is not
    // needed, as a terrain without triangles adds nothing.
    if (NavigationTerrainSource* terrain = NavigationTerrainSource::fromInstance(getScene()->getTerrain(false)))
        terrain->fillNavigationGeometry(m_pGeometry);
}

void NavigationMgr::gatherShape(Instance& node, NavigationShape& shape)
{
    const NavigationShape::Placement placement = shape.getNavigationPlacement();
    // Declared outside the mesh loop, so a shape logs at most one message per gathering, however
    // many of its triangles are skipped.
    bool reported = false;
    for (const NavigationShape::Mesh& mesh : shape.getNavigationMeshes())
    {
        const std::size_t corners = mesh.indices != nullptr ? mesh.indexCount : mesh.vertexCount;
        // Corners left over after the last whole triangle are ignored: 7 corners give the
        // triangles at 0 and 3. Adding 2 to t, rather than taking it from corners, keeps an empty
        // mesh from wrapping the unsigned count.
        for (std::size_t t = 0; t + 2 < corners; t += 3)
        {
            std::size_t picked[3];
            bool inside = true;
            for (int k = 0; k < 3; ++k)
            {
                // Widened to a signed 64-bit value so that a negative index is caught before the
                // unsigned comparison.
                const std::int64_t index = mesh.indices != nullptr ? mesh.indices[t + k] : std::int64_t(t + k);
                inside = inside && index >= 0 && static_cast<std::size_t>(index) < mesh.vertexCount;
                picked[k] = static_cast<std::size_t>(index);
            }
            if (!inside)
            {
                if (!reported)
                    ZEPH_LOG_ERROR("NavigationMgr skips triangles of \"%s\" whose indices pass its %zu vertices",
                                   node.getName().c_str(), mesh.vertexCount);
                reported = true;
                continue;
            }
            // Triangles share no vertices: each adds three of its own, and the count before adding
            // is the index of the first.
            const std::int32_t first = m_pGeometry->getVertexCount();
            for (int k = 0; k < 3; ++k)
                m_pGeometry->addVertex(
                    placeVertex(mesh.vertices[picked[k]], placement.scale, placement.rotation, placement.position));
            // The last two corners are swapped, which reverses the winding: with first at 9 the
            // triangle is 9, 11, 10.
            m_pGeometry->addTriangle(first, first + 2, first + 1);
        }
    }
}

bool NavigationMgr::addObstacle(const ZEPH::Vector3& centre, const ZEPH::Vector3& halfExtents, float angle,
                                std::int32_t& obstacleId)
{
    if (m_pNavigation == nullptr)
        return false;
    // obstacleId is both input and output: the caller's old obstacle is taken out before the new
    // box goes in, so a moved shape does not leave its former box behind.
    if (obstacleId != 0)
        m_pNavigation->removeObstacle(static_cast<dtObstacleRef>(obstacleId));
    dtObstacleRef reference = 0;
    const dtStatus status = m_pNavigation->addObstacle(centre, halfExtents, angle, reference);
    // The cast keeps the bits and casting back restores the reference. An id may therefore be
    // negative, which is why the tests compare with 0 and not for being positive.
    obstacleId = static_cast<std::int32_t>(reference);
    return status == DT_SUCCESS;
}

void NavigationMgr::removeObstacle(std::int32_t obstacleId)
{
    if (m_pNavigation != nullptr && obstacleId != 0)
        m_pNavigation->removeObstacle(static_cast<dtObstacleRef>(obstacleId));
}

bool NavigationMgr::getSmoothPath(const ZEPH::Vector3& start, const ZEPH::Vector3& end,
                                  std::vector<ZEPH::Vector3>& points, float stepSize, float slop)
{
    if (m_pNavigation == nullptr)
        return false;
    const ZEPH::Vector3* found = nullptr;
    int count = 0;
    m_pNavigation->findSmoothPath(start, end, found, count, stepSize, slop);
    // The points are copied behind those the caller already has; a search that finds none adds
    // nothing, and the result is still true.
    points.insert(points.end(), found, found + count);
    return true;
}

bool NavigationMgr::getStraightPath(const ZEPH::Vector3& start, const ZEPH::Vector3& end,
                                    std::vector<ZEPH::Vector3>& points)
{
    if (m_pNavigation == nullptr)
        return false;
    const ZEPH::Vector3* found = nullptr;
    int count = 0;
    m_pNavigation->findStraightPath(start, end, found, count);
    points.insert(points.end(), found, found + count);
    return true;
}
}
