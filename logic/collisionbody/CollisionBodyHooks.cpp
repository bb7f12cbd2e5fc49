/*
 * Fans each contact callback and each dispatch out to both body kinds, since setContactHandlers
 * takes a single function for each event.
 */
#include "logic/collisionbody/CollisionBodyHooks.h"

#include "logic/collisionbody/CollisionObject.h"
#include "logic/collisionbody/Rigidbody.h"
#include "logic/instance/SceneManager.h"
#include "logic/physics/ContactHandlers.h"
#include "logic/world/WorldReleaseHooks.h"

namespace QUADRON
{
namespace
{
// Both kinds are offered every manifold, as a contact can join a CollisionObject to a Rigidbody;
// each kind has its own recorder.
void contactStarted(btPersistentManifold* manifold)
{
    CollisionObject::onContactStarted(manifold);
    Rigidbody::onContactStarted(manifold);
}

void contactEnded(btPersistentManifold* manifold)
{
    CollisionObject::onContactEnded(manifold);
    Rigidbody::onContactEnded(manifold);
}
}

void installCollisionBodyHooks()
{
    static bool s_installed = false;
    if (s_installed)
        return;
    // Later calls return above, so the release hook is added here just once.
    s_installed = true;
    setContactHandlers(&contactStarted, &contactEnded);
    SceneManager::setCollisionDispatchHook([] {
        CollisionObject::dispatchCollisionEvents();
        Rigidbody::dispatchCollisionEvents();
    });
    addWorldReleaseHook(&CollisionObject::releaseRootCollideObject);
}
}
