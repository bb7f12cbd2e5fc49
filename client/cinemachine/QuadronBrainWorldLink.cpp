/*
 * Passes the brain's viewer updates and events on to the Quadron object and answers its questions
 * about the world, settings and map. It stores nothing: each method fetches the object again, so
 * the link itself never holds an outdated pointer. Without the object, the setters and events do
 * nothing and the getters return false or null.
 */
#include "client/cinemachine/QuadronBrainWorldLink.h"

#include "client/world/MapInstanceClient.h"
#include "client/world/Quadron.h"

namespace Cinemachine
{
void QuadronBrainWorldLink::setViewerPosition(const ZEPH::Vector3& position)
{
    if (QUADRON::Quadron* quadron = QUADRON::Quadron::Instance())
        quadron->setViewerPosNow(position);
}

void QuadronBrainWorldLink::setViewerLookAt(const ZEPH::Vector3& point)
{
    if (QUADRON::Quadron* quadron = QUADRON::Quadron::Instance())
        quadron->setViewerLookAt(point);
}

bool QuadronBrainWorldLink::hasWorld() const
{
    const QUADRON::Quadron* quadron = QUADRON::Quadron::Instance();
    // An object that has no world yet counts as no world.
    return quadron != nullptr && quadron->world != nullptr;
}

void QuadronBrainWorldLink::clientEvent(const char* name, float value)
{
    if (QUADRON::Quadron* quadron = QUADRON::Quadron::Instance())
        quadron->emitNumberEvent(name, value);
}

QUADRON::GameSettings* QuadronBrainWorldLink::gameSettings() const
{
    const QUADRON::Quadron* quadron = QUADRON::Quadron::Instance();
    // This is the object's own pointer, so callers fetch it again for each use, as POV does each
    // frame.
    return quadron != nullptr ? quadron->gameSettings : nullptr;
}

QUADRON::MapInstance* QuadronBrainWorldLink::currentMap() const
{
    const QUADRON::Quadron* quadron = QUADRON::Quadron::Instance();
    return quadron != nullptr ? quadron->curMap : nullptr;
}
}
