#pragma once

#include "engine/math/Vector3.h"

#include <LinearMath/btIDebugDraw.h>

namespace QUADRON
{
// The physics view: Bullet's drawing onto the debug drawing's depth-tested lines. One a process,
// drawing nothing while the debug drawing is missing or switched off. Main thread only.
class BulletDebugDraw : public btIDebugDraw
{
public:
    static BulletDebugDraw& instance();

    DefaultColors getDefaultColors() const override;
    void setDefaultColors(const DefaultColors& colours) override;
    void drawLine(const btVector3& from, const btVector3& to, const btVector3& colour) override;
    void drawContactPoint(const btVector3& point, const btVector3& normal, btScalar distance, int lifeTime,
                          const btVector3& colour) override;
    void reportErrorWarning(const char* text) override;
    void draw3dText(const btVector3& location, const char* text) override;
    void setDebugMode(int mode) override;
    // The Bullet modes of the debug drawing's first five switches.
    int getDebugMode() const override;
    void clearLines() override {}
    void flushLines() override {}

    // Within the world configuration's "debugDrawColliderRange" of the debug centre. Debian's
    // Bullet has no point filter of its own, so lines with neither end visible are dropped here.
    static bool isPointVisible(const ZEPH::Vector3& point);
    // Where the physics view is centred: the main player's position while debug drawing is on.
    static void setDebugCentre(const ZEPH::Vector3& centre);
    static const ZEPH::Vector3& getDebugCentre();

protected:
    // A drawer for another world reuses the contact, warning and text drawing.
    BulletDebugDraw() = default;
};
}
