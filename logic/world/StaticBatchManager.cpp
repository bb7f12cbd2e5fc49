#include "logic/world/StaticBatchManager.h"

namespace QUADRON
{
ZEPH::String AutoStaticBatch::getBatchName(std::int64_t instanceId) const
{
    const auto found = m_batchNames.find(instanceId);
    return found != m_batchNames.end() ? found->second : ZEPH::String();
}

void AutoStaticBatch::setBatchName(std::int64_t instanceId, const ZEPH::String& name)
{
    if (name.empty())
        m_batchNames.erase(instanceId);
    else
        m_batchNames[instanceId] = name;
}

void StaticBatchManager::addPart(const ZEPH::String& mapName, const ZEPH::String& batchName,
                                 const StaticBatchPartRecord& record)
{
    m_maps[mapName].parts[batchName].push_back(record);
}

bool StaticBatchManager::addMeshPart(const ZEPH::String& mapName, ZEPH::ModelEntity* entity,
                                     const StaticBatchMeshPlacement& placement, const StaticBatchMeshRecord& record)
{
    m_maps[mapName].meshParts.push_back({entity, placement, record});
    return true;
}

const StaticBatchManager::MapBatches* StaticBatchManager::getBatches(const ZEPH::String& mapName) const
{
    const auto found = m_maps.find(mapName);
    return found != m_maps.end() ? &found->second : nullptr;
}
}
