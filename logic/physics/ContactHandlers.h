#pragma once

class btPersistentManifold;

namespace QUADRON
{
// What Bullet's contact-started and contact-ended callbacks, installed by every physics world,
// hand each manifold to: the script collision bodies, which sit above the physics world.
using ContactHandler = void (*)(btPersistentManifold* manifold);
void setContactHandlers(ContactHandler started, ContactHandler ended);
}
