#include "logic/instance/SceneManager.h"

#include "logic/instance/Instance.h"

namespace QUADRON
{
namespace
{
SceneManager::TickStartHook& tickStartHook()
{
    static SceneManager::TickStartHook s_hook;
    return s_hook;
}
}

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
    instance->setScene(nullptr);
    m_pendingRemovals.push_back(instance);
}

void SceneManager::processRemoveList()
{
    auto pending = std::move(m_pendingRemovals);
    m_pendingRemovals.clear();
    for (Instance* instance : pending)
        delete instance;
}

void SceneManager::tick(std::uint32_t /*elapsedMs*/)
{
    if (const TickStartHook& hook = tickStartHook())
        hook();
}

void SceneManager::lateTick()
{
    // The scenes' late ticks, once the manager keeps scenes, run between two removal passes.
    processRemoveList();
}

void SceneManager::setTickStartHook(TickStartHook hook)
{
    tickStartHook() = std::move(hook);
}
}
