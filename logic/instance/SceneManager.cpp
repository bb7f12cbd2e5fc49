#include "logic/instance/SceneManager.h"

#include "logic/instance/Instance.h"

namespace QUADRON
{
SceneManager::~SceneManager()
{
    processRemoveList();
}

void SceneManager::queueRemoveInstance(Instance* instance)
{
    if (instance->getRemoved())
        return;
    instance->prepareRemove();
    instance->setParent(nullptr);
    m_pendingRemovals.push_back(instance);
}

void SceneManager::processRemoveList()
{
    auto pending = std::move(m_pendingRemovals);
    m_pendingRemovals.clear();
    for (Instance* instance : pending)
        delete instance;
}
}
