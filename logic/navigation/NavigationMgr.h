#pragma once

#include "engine/math/Vector3.h"
#include "logic/instance/Instance.h"
#include "logic/instance/InstanceType.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ZEPH
{
class Navigation;
class NavigationGeometry;
}

namespace QUADRON
{
class NavigationShape;

// The node that gives a scene its navigation mesh. On entering a scene it gathers the
// triangles of the scene's navigation shapes, builds a tiled mesh from them, registers the
// moving obstacles and from then on applies obstacle changes every tick of group 0. Parts find
// it as the first node of the scene group "NavigationManager".
class NavigationMgr : public Instance
{
public:
    // What a script is charged for a manager it makes: a new one's navigation and geometry take
    // about 56 KB, as measured.
    static constexpr std::size_t ScriptChargeBytes = std::size_t(56) << 10;

    NavigationMgr();
    ~NavigationMgr() override;

    // Declares the class "NavigationMgr" (after Instance), its properties, script class and
    // creator once.
    static void registerClass();
    QUADRON_INSTANCE_TYPE;
    // The scene group the manager is found by.
    static const ZEPH::String& groupName();
    // The instance as a navigation manager when it is one, else null.
    static NavigationMgr* fromInstance(Instance* instance);
    // agentMaxSlope in degrees for the sine of a map's steepest walkable slope.
    static float agentMaxSlopeFor(float walkableSlopeSin);
    // The shape's vertex in world space.
    static ZEPH::Vector3 placeVertex(const ZEPH::Vector3& vertex, const ZEPH::Vector3& scale,
                                     const ZEPH::Vector3& rotationDegrees, const ZEPH::Vector3& position);

    void notification(std::int32_t code, bool reversed) override;

    // Removes the obstacle obstacleId first when it is not 0, adds a box (half extents grown by
    // the agent radius in x and z, turned by angle radians about the vertical axis) and writes
    // its id; true exactly when the mesh took it.
    virtual bool addObstacle(const ZEPH::Vector3& centre, const ZEPH::Vector3& halfExtents, float angle,
                             std::int32_t& obstacleId);
    // Nothing for id 0 or without a navigation mesh.
    virtual void removeObstacle(std::int32_t obstacleId);
    // The smoothed path appended to points; false without a navigation object.
    bool getSmoothPath(const ZEPH::Vector3& start, const ZEPH::Vector3& end, std::vector<ZEPH::Vector3>& points,
                       float stepSize, float slop);
    bool getStraightPath(const ZEPH::Vector3& start, const ZEPH::Vector3& end, std::vector<ZEPH::Vector3>& points);

    // An agent is at most this many units in each measure: each divides into a count of cells,
    // and the radius widens the border every tile rasterises.
    static constexpr float MaxAgentSize = 32.0f;
    // Take effect at the next entry into a scene. A value that is no number, negative or past
    // MaxAgentSize is logged and the one before kept.
    void setAgentRadius(float value) { setAgentSize(m_fAgentRadius, value, "agentRadius"); }
    float getAgentRadius() const { return m_fAgentRadius; }
    void setAgentMaxClimb(float value) { setAgentSize(m_fAgentMaxClimb, value, "agentMaxClimb"); }
    float getAgentMaxClimb() const { return m_fAgentMaxClimb; }
    void setAgentHeight(float value) { setAgentSize(m_fAgentHeight, value, "agentHeight"); }
    float getAgentHeight() const { return m_fAgentHeight; }

    ZEPH::Navigation* getNavigation() const { return m_pNavigation; }
    const ZEPH::NavigationGeometry& getGeometry() const { return *m_pGeometry; }

private:
    static void setAgentSize(float& field, float value, const char* property);
    void rebuild();
    void gatherGeometry();
    void gatherShape(Instance& node, NavigationShape& shape);

    ZEPH::Navigation* m_pNavigation;
    ZEPH::NavigationGeometry* m_pGeometry;
    float m_fAgentRadius = 0.6f;
    float m_fAgentMaxClimb = 0.9f;
    float m_fAgentHeight = 2.0f;
};
}
