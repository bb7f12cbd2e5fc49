#pragma once

#include "logic/world/BlockConfig.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

struct lua_State;

namespace QUADRON
{
class ConfigTableReader;
class MapInstance;
class World;

// The table of block configurations by id. The scripts load one table per id; maps and the
// client ask for the configuration of a block id. The client's manager overrides the hooks.
class BlockConfigManager
{
public:
    static constexpr std::size_t ReservedConfigs = 4096;

    // Rebuilds a map's block colliders of one block id after its configuration was reloaded.
    using BlockShapeRebuilder = std::function<void(MapInstance& map, std::int32_t id, const ColliderConfig& collider)>;

    explicit BlockConfigManager(World* world);
    virtual ~BlockConfigManager();
    BlockConfigManager(const BlockConfigManager&) = delete;
    BlockConfigManager& operator=(const BlockConfigManager&) = delete;

    virtual void resetConfig(std::shared_ptr<BlockConfig>& entry);
    virtual void parseConfig(BlockConfig& config, const ConfigTableReader& table);
    // Script "registerBlockIds": the client's manager keeps the ids.
    virtual void registerBlockIds(lua_State* L);
    virtual bool checkConfigId(std::int32_t id, bool flag);
    virtual std::shared_ptr<BlockConfig> getDefaultConfig();
    virtual void onConfigCreated(BlockConfig& config);
    virtual std::int32_t onConfigFetched(BlockConfig& config);

    // (id, table at tableIndex of L, register flag). A reload of an id asks every map of the
    // world to rebuild that block's colliders. False, logged, for a refused id.
    bool loadBlockConfig(lua_State* L, std::int64_t id, int tableIndex, bool registerFlag);
    // An id never loaded is logged and answered with a default configuration kept in the table.
    std::shared_ptr<BlockConfig> getConfig(std::int32_t id, bool flag);

    std::size_t getTableSize() const { return m_configs.size(); }
    // Whether the table holds a record at the id, without making one.
    bool hasRecord(std::int32_t id) const { return hasConfig(id); }
    const BlockConfig& getEmbeddedDefault() const { return m_defaultConfig; }

    // Installed by the map code; while none is, a reload rebuilds nothing.
    static void setBlockShapeRebuilder(BlockShapeRebuilder rebuilder);

protected:
    World* getWorld() const { return m_pWorld; }
    // The id is inside the table and its entry is set.
    bool hasConfig(std::int32_t id) const
    {
        return id >= 0 && static_cast<std::size_t>(id) < m_configs.size() && m_configs[std::size_t(id)] != nullptr;
    }

private:
    std::shared_ptr<BlockConfig>& entryGrownTo(std::int32_t id);

    std::vector<std::shared_ptr<BlockConfig>> m_configs;
    BlockConfig m_defaultConfig;
    World* m_pWorld;
};
}
