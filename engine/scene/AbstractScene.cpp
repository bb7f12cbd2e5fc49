/*
 * Keeps at most one handler subscribed per event source through a shared helper, and answers
 * lookups in a level table that it only borrows.
 */
#include "engine/scene/AbstractScene.h"

namespace ZEPH
{
AbstractScene::~AbstractScene()
{
    // Released first, so that if this was the last reference, the object goes while the
    // observables still exist. The derived scene is already destroyed by then.
    m_sharedSlot.reset();
    m_sceneEvents1Subscription.reset();
    m_sceneEvents2Subscription.reset();
    m_sceneEvents3Subscription.reset();
    m_cameraEvents2Subscription.reset();
    m_cameraEvents3Subscription.reset();
}

void AbstractScene::setSceneEvents1Handler(SceneHandler handler)
{
    replaceSubscription(m_sceneEvents1, m_sceneEvents1Subscription, std::move(handler));
}

void AbstractScene::setSceneEvents2Handler(SceneHandler handler)
{
    replaceSubscription(m_sceneEvents2, m_sceneEvents2Subscription, std::move(handler));
}

void AbstractScene::setSceneEvents3Handler(SceneHandler handler)
{
    replaceSubscription(m_sceneEvents3, m_sceneEvents3Subscription, std::move(handler));
}

void AbstractScene::setCameraEvents2Handler(CameraHandler handler)
{
    replaceSubscription(m_cameraEvents2, m_cameraEvents2Subscription, std::move(handler));
}

void AbstractScene::setCameraEvents3Handler(CameraHandler handler)
{
    replaceSubscription(m_cameraEvents3, m_cameraEvents3Subscription, std::move(handler));
}

bool AbstractScene::getLevelEntry(std::size_t index, LevelEntry& entry) const
{
    // On false the caller's entry is left untouched. With three entries, index 2 is the last
    // accepted and 3 is refused.
    if (m_pLevelTable == nullptr || index >= m_pLevelTable->size())
        return false;
    entry = (*m_pLevelTable)[index];
    return true;
}
}
