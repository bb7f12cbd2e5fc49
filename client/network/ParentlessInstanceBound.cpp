#include "client/network/ParentlessInstanceBound.h"

#include "engine/log/Log.h"
#include "logic/instance/Instance.h"

#include <unordered_set>

namespace QUADRON
{
namespace
{
// A map's object (the main player among them) stays out of the tree and goes with its world; an
// instance its owner holds (a scene's root) goes with the owner.
Instance* stillWaiting(std::int64_t runtimeId)
{
    Instance* instance = Instance::getByRuntimeId(runtimeId);
    if (instance == nullptr || instance->getRemoved() || instance->getParent() != nullptr ||
        instance->isMapObject() || instance->isHeldByOwner())
        return nullptr;
    return instance;
}
}

std::size_t ParentlessInstanceBound::note(const Instance& instance)
{
    m_runtimeIds.push_back(instance.getRuntimeID());
    // Compacted at twice the limit, so that the walk costs each noted instance a constant share.
    return m_runtimeIds.size() >= 2 * m_nLimit ? compact() : 0;
}

std::size_t ParentlessInstanceBound::compact()
{
    std::vector<std::int64_t> waiting;
    std::unordered_set<std::int64_t> seen;
    for (const std::int64_t runtimeId : m_runtimeIds)
        if (stillWaiting(runtimeId) != nullptr && seen.insert(runtimeId).second)
            waiting.push_back(runtimeId);
    const std::size_t excess = waiting.size() > m_nLimit ? waiting.size() - m_nLimit : 0;
    for (std::size_t i = 0; i < excess; ++i)
        // Looked up again: a destruction reaches scripts and listeners, which may remove others.
        if (Instance* instance = stillWaiting(waiting[i]))
            instance->destroy();
    m_runtimeIds.assign(waiting.begin() + static_cast<std::ptrdiff_t>(excess), waiting.end());
    if (excess != 0)
        ZEPH_LOG_ERROR("the server left %zu instances without a parent: the %zu oldest are dropped, at most %zu wait",
                       waiting.size(), excess, m_nLimit);
    return excess;
}
}
