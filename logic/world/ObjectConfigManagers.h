#pragma once

#include "logic/world/ObjectConfigs.h"

#include <cstdint>
#include <memory>
#include <vector>

struct lua_State;

namespace QUADRON
{
// A table of configurations by id, as the scripts define them at run time. A load resets the
// id's entry to the kind's defaults in place (holders of the entry see the reset) and then
// reads the script table, so keys a table leaves out take their defaults.
template <typename Config>
class ObjectConfigTable
{
public:
    ObjectConfigTable() = default;
    virtual ~ObjectConfigTable() = default;
    ObjectConfigTable(const ObjectConfigTable&) = delete;
    ObjectConfigTable& operator=(const ObjectConfigTable&) = delete;

    virtual void resetConfig(std::shared_ptr<Config>& entry)
    {
        if (entry)
            *entry = Config();
        else
            entry = std::make_shared<Config>();
    }

    // Null for an id never loaded.
    std::shared_ptr<Config> getConfig(std::int32_t id) const
    {
        if (id < 0 || static_cast<std::size_t>(id) >= configs.size())
            return nullptr;
        return configs[static_cast<std::size_t>(id)];
    }

    std::vector<std::shared_ptr<Config>> configs;

    // The id's entry, the table grown to 2 * id + 2 when it is short, reset; null (logged) for an
    // id out of range.
    std::shared_ptr<Config> resetEntry(std::int64_t id, const char* loader);
};

class EntityConfigManager : public ObjectConfigTable<EntityConfig>
{
public:
    // (id, table at tableIndex of L). False, logged, for a refused id.
    bool loadEntityConfig(lua_State* L, std::int64_t id, int tableIndex);
};

class BuffConfigManager : public ObjectConfigTable<BuffConfig>
{
public:
    // Entities read a buff when it is applied: a reload empties the same object's lists.
    void resetConfig(std::shared_ptr<BuffConfig>& entry) override;
    // (id, table at tableIndex of L): BuffConfig::parse.
    bool loadBuffConfig(lua_State* L, std::int64_t id, int tableIndex);
};

class MissileConfigManager : public ObjectConfigTable<MissileConfig>
{
public:
    // The world's "loadMissileConfig": (id, table at tableIndex of L) reset in place and read.
    // False, logged, for a refused id.
    bool parse(lua_State* L, std::int64_t id, int tableIndex);
};

class DropItemConfigManager : public ObjectConfigTable<DropItemConfig>
{
public:
    // The world's "loadDropItemConfig": (id, table at tableIndex of L) reset in place and read.
    // False, logged, for a refused id.
    bool parse(lua_State* L, std::int64_t id, int tableIndex);
};
}
