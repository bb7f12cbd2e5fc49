/*
 * Loads configurations from Lua tables into arrays indexed by configuration id. Each load goes
 * through a reader over the Lua table; the missile and drop item loads prepare the slot here,
 * while entity and buff loads hand their manager to the configuration's own parse.
 */
#include "logic/world/ObjectConfigManagers.h"

#include "logic/configtable/ConfigTableReader.h"

namespace QUADRON
{
// Returns null for a refused id, before the array is touched.
template <typename Config>
std::shared_ptr<Config> ObjectConfigTable<Config>::resetEntry(std::int64_t id, const char* loader)
{
    if (!ConfigTableReader::checkConfigId(id, loader))
        return nullptr;
    const auto index = static_cast<std::size_t>(id);
    // The grown size must exceed the id, since the slot is indexed right after.
    if (index >= configs.size())
        configs.resize(ConfigTableReader::grownSize(static_cast<std::int32_t>(id)));
    resetConfig(configs[index]);
    return configs[index];
}

// The template's member is defined in this source file, so each configuration type needs its
// instantiation here to link elsewhere.
template class ObjectConfigTable<EntityConfig>;
template class ObjectConfigTable<BuffConfig>;
template class ObjectConfigTable<MissileConfig>;
template class ObjectConfigTable<DropItemConfig>;

bool EntityConfigManager::loadEntityConfig(lua_State* L, std::int64_t id, int tableIndex)
{
    return EntityConfig::parse(*this, id, ConfigTableReader(L, tableIndex));
}

void BuffConfigManager::resetConfig(std::shared_ptr<BuffConfig>& entry)
{
    if (!entry)
    {
        entry = std::make_shared<BuffConfig>();
        return;
    }
    // The object is reused, so holders of the pointer see the reloaded values; clearing drops the
    // entries of the earlier load.
    entry->intEntries.clear();
    entry->floatEntries.clear();
}

bool BuffConfigManager::loadBuffConfig(lua_State* L, std::int64_t id, int tableIndex)
{
    return BuffConfig::parse(*this, id, ConfigTableReader(L, tableIndex));
}

bool MissileConfigManager::parse(lua_State* L, std::int64_t id, int tableIndex)
{
    const ConfigTableReader table(L, tableIndex);
    std::shared_ptr<MissileConfig> config = resetEntry(id, "loadMissileConfig");
    // A refused id fails the load before any key is read.
    if (!config)
        return false;
    config->readKeys(table);
    return true;
}

bool DropItemConfigManager::parse(lua_State* L, std::int64_t id, int tableIndex)
{
    const ConfigTableReader table(L, tableIndex);
    std::shared_ptr<DropItemConfig> config = resetEntry(id, "loadDropItemConfig");
    if (!config)
        return false;
    config->readKeys(table);
    return true;
}
}
