#pragma once

#include "logic/physics/BulletMath.h"

#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>

namespace QUADRON
{
// A manifold's first contact as seen by both sides: each observer records the other, with the
// normal and the point on the other's surface.
template <typename Recorder>
void recordContactStarted(const btPersistentManifold* manifold)
{
    if (manifold == nullptr || manifold->getNumContacts() == 0)
        return;
    const btManifoldPoint& point = manifold->getContactPoint(0);
    const btCollisionObject* a = manifold->getBody0();
    const btCollisionObject* b = manifold->getBody1();
    Recorder::recordEnter(a, b, fromBullet(point.m_normalWorldOnB), fromBullet(point.m_positionWorldOnB));
    Recorder::recordEnter(b, a, fromBullet(-point.m_normalWorldOnB), fromBullet(point.m_positionWorldOnA));
}

template <typename Recorder>
void recordContactEnded(const btPersistentManifold* manifold)
{
    if (manifold == nullptr)
        return;
    Recorder::recordExit(manifold->getBody0(), manifold->getBody1());
    Recorder::recordExit(manifold->getBody1(), manifold->getBody0());
}
}
