/*
 * Fills a buff's property lists from a config table and tells the caller whether at least one
 * property was read.
 */
#include "logic/configtable/ConfigTableReader.h"
#include "logic/world/ObjectConfigManagers.h"
#include "logic/world/ObjectConfigs.h"

namespace QUADRON
{
bool BuffConfig::parse(BuffConfigManager& manager, std::int64_t id, const ConfigTableReader& table)
{
    std::shared_ptr<BuffConfig> buff = manager.resetEntry(id, "loadBuffConfig");
    if (!buff)
        return false;
    const auto& keys = EntityProp::keys();
    for (std::size_t position = 0; position < keys.size(); ++position)
    {
        const EntityProp::Key& key = keys[position];
        // The entry stores the key's index in EntityProp::keys(), not its name: an integer key at
        // index 3 read as 5 becomes {3, 5} in intEntries. A 0 that reads successfully is stored
        // too.
        const auto place = static_cast<std::int32_t>(position);
        if (key.isFloat)
        {
            float value = 0.0f;
            if (table.read(key.name, value))
                buff->floatEntries.push_back({place, value});
        }
        else
        {
            std::int32_t value = 0;
            if (table.read(key.name, value))
                buff->intEntries.push_back({place, value});
        }
    }
    if (!buff->intEntries.empty() || !buff->floatEntries.empty())
        return true;
    // A buff that changes nothing is no buff: applying the id says so.
    manager.configs[static_cast<std::size_t>(id)].reset();
    return false;
}
}
