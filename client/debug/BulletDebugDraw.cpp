/*
 * Receives Bullet's debug drawing calls, converts vectors and colours to the engine's types and
 * passes lines on to the debug overlay. What Bullet is asked to draw follows from the overlay's
 * switches, read afresh on each query, so no mode is stored here. A line gets through only when
 * the overlay exists, is enabled, and one end lies near a shared centre, which has to be moved
 * along with the viewer through setDebugCentre.
 */
#include "client/debug/BulletDebugDraw.h"

#include "client/debug/DebugDraw.h"
#include "engine/config/WorldConfig.h"
#include "engine/log/Log.h"
#include "engine/math/Color.h"

namespace QUADRON
{
namespace
{
// Until the first setDebugCentre call the visible range lies around the world's origin.
ZEPH::Vector3 g_debugCentre(0.0f, 0.0f, 0.0f);

ZEPH::Vector3 toVector(const btVector3& v) { return ZEPH::Vector3(v.x(), v.y(), v.z()); }

std::uint32_t packedColour(const btVector3& colour)
{
    // Bullet's colours have no alpha, so lines are made opaque: (1, 0, 0) packs to 0xFF0000FF.
    return ZEPH::Color(colour.x(), colour.y(), colour.z(), 1.0f).getAsRGBA();
}

DebugDraw* enabledDebugDraw()
{
    DebugDraw* debug = DebugDraw::Instance();
    return debug != nullptr && debug->isEnabled() ? debug : nullptr;
}
}

BulletDebugDraw& BulletDebugDraw::instance()
{
    static BulletDebugDraw drawer;
    return drawer;
}

btIDebugDraw::DefaultColors BulletDebugDraw::getDefaultColors() const
{
    DefaultColors colours;
    // Only the box colour is replaced, by magenta; the other entries keep Bullet's own defaults.
    colours.m_aabb = btVector3(1.0f, 0.0f, 1.0f);
    return colours;
}

// Ignored, so getDefaultColors answers the same whatever is set.
void BulletDebugDraw::setDefaultColors(const DefaultColors& /*colours*/) {}

void BulletDebugDraw::drawLine(const btVector3& from, const btVector3& to, const btVector3& colour)
{
    DebugDraw* debug = enabledDebugDraw();
    if (debug == nullptr)
        return;
    const ZEPH::Vector3 a = toVector(from);
    const ZEPH::Vector3 b = toVector(to);
    // One end in range is enough, and the line is then drawn whole, not cut: with a range of 10,
    // ends 8 and 30 away give the full line.
    if (isPointVisible(a) || isPointVisible(b))
        debug->getLines().drawLine(a, b, packedColour(colour));
}

void BulletDebugDraw::drawContactPoint(const btVector3& point, const btVector3& normal, btScalar distance,
                                       int /*lifeTime*/, const btVector3& colour)
{
    // A negative distance, Bullet's sign for penetration, draws the line against the normal. Going
    // through drawLine applies the same enabled and range tests.
    drawLine(point, point + normal * distance, colour);
}

void BulletDebugDraw::reportErrorWarning(const char* text)
{
    if (::Platform::LogLevelTable::isEnabled(ZEPH::LogLevels::Error))
        ::Platform::AsyncLogger::capture(__FILE__, __LINE__, "QUADRON::BulletDebugDraw::reportErrorWarning",
                                         ZEPH::LogLevels::Error, "%s", text != nullptr ? text : "");
}

void BulletDebugDraw::draw3dText(const btVector3& location, const char* text)
{
    DebugDraw::draw3dText(toVector(location), text);
}

// Ignored, because getDebugMode derives the mode from the overlay's switches.
void BulletDebugDraw::setDebugMode(int /*mode*/) {}

int BulletDebugDraw::getDebugMode() const
{
    const DebugDraw* debug = DebugDraw::Instance();
    if (debug == nullptr)
        return DBG_NoDebug;
    // Each switch adds its own bit, so they combine freely: collider and box switches together
    // give 1 | 2 = 3. The master switch is not asked here; drawLine tests it.
    int mode = DBG_NoDebug;
    if (debug->getSwitch(DebugDraw::DrawCollider))
        mode |= DBG_DrawWireframe;
    if (debug->getSwitch(DebugDraw::DrawColliderAABB))
        mode |= DBG_DrawAabb;
    if (debug->getSwitch(DebugDraw::DrawContactPoint))
        mode |= DBG_DrawContactPoints;
    if (debug->getSwitch(DebugDraw::DrawText))
        mode |= DBG_DrawText;
    if (debug->getSwitch(DebugDraw::DrawNormal))
        mode |= DBG_DrawNormals;
    return mode;
}

bool BulletDebugDraw::isPointVisible(const ZEPH::Vector3& point)
{
    const float range = ZEPH::WorldConfig::get().debugDrawColliderRange;
    // Compares squares to spare the root. The comparison is strict, so a point exactly at the
    // range is out, and a range of 0 hides everything.
    return point.squaredDistance(g_debugCentre) < range * range;
}

void BulletDebugDraw::setDebugCentre(const ZEPH::Vector3& centre) { g_debugCentre = centre; }

const ZEPH::Vector3& BulletDebugDraw::getDebugCentre() { return g_debugCentre; }
}
