/*
 * Forwards the editing aids' questions to the Quadron object and reduces its answers to what the
 * EditorWorldLink interface carries. No state is kept between calls, so each answer reflects the
 * client world at that moment.
 */
#include "client/world/QuadronEditorLink.h"

#include "client/entity/EntityClient.h"
#include "client/world/Quadron.h"

namespace QUADRON
{
EditorWorldLink::ScreenHit QuadronEditorLink::rayTestOnScreen(const ZEPH::Vector2& screenPos, float distance,
                                                              const std::vector<ZEPH::String>& excludedScriptNames,
                                                              const std::vector<std::int64_t>& excludedRuntimeIds)
{
    const ScreenRayTestResult result =
        m_quadron.rayTestOnScreen(screenPos, distance, {}, ZEPH::String(), excludedScriptNames, excludedRuntimeIds);
    ScreenHit hit;
    // Entities, instances and terrain have no flag of their own in ScreenHit and show only here,
    // so hitAnything can be true while hitPart and hitBlock are both false.
    hit.hitAnything = result.hitEntity || result.hitBlock || result.hitPart || result.hitInstance || result.hitTerrain;
    hit.hitPart = result.hitPart;
    hit.hitBlock = result.hitBlock;
    hit.partId = result.partId;
    hit.hitPos = result.hitPos;
    return hit;
}

bool QuadronEditorLink::getRayTestPartAutoRotate() const { return m_quadron.rayTestPartAutoRotate; }

std::int64_t QuadronEditorLink::getMainPlayerInstanceId() const
{
    // 0 stands for "no main player", so callers must not treat it as an entity's id.
    return m_quadron.player != nullptr ? m_quadron.player->getInstanceID() : 0;
}

GameSettings* QuadronEditorLink::getGameSettings() const { return m_quadron.gameSettings; }
}
