/*
 * Keeps the block configurations in a vector indexed by block id, filled from script tables by
 * loadBlockConfig or with defaults when getConfig meets an unknown id. Both go through
 * entryGrownTo, which waits for chunk readers, grows the table and resets the record in place, so
 * holders of a record see its new values. Loading over an existing record also has the installed
 * rebuilder renew that block's colliders in each map of the world.
 */
#include "logic/world/BlockConfigManager.h"

#include "engine/log/Log.h"
#include "engine/script/TableVisitor.h"
#include "logic/configtable/ConfigTableReader.h"
#include "logic/world/ChunkEditGate.h"
#include "logic/world/World.h"

#include <lua.hpp>

namespace QUADRON
{
namespace
{
// Made on first use, so a rebuilder can be installed during static initialisation. All managers
// share it.
BlockConfigManager::BlockShapeRebuilder& blockShapeRebuilder()
{
    static BlockConfigManager::BlockShapeRebuilder s_rebuilder;
    return s_rebuilder;
}
}

BlockConfigManager::BlockConfigManager(World* world)
    : m_pWorld(world)
{
    m_configs.reserve(ReservedConfigs);
}

BlockConfigManager::~BlockConfigManager() = default;

void BlockConfigManager::setBlockShapeRebuilder(BlockShapeRebuilder rebuilder)
{
    // An empty function uninstalls the rebuilder, as loadBlockConfig tests it before calling.
    blockShapeRebuilder() = std::move(rebuilder);
}

void BlockConfigManager::resetConfig(std::shared_ptr<BlockConfig>& entry)
{
    if (entry)
        entry->resetToDefaults();
    else
        entry = std::make_shared<BlockConfig>();
}

// Expects a record already reset to its defaults, as entryGrownTo leaves it.
void BlockConfigManager::parseConfig(BlockConfig& config, const ConfigTableReader& table)
{
    table.read("fullName", config.fullName);
    table.read("explosionResistance", config.explosionResistance);
    table.read("miningHardness", config.miningHardness);
    // The collider reader takes a registry reference: only for a table that may name a shape.
    if (table.mayHold("_collider") || table.mayHold("collider") || table.mayHold("_collisionBoxes") ||
        table.mayHold("boundingVolume"))
    {
        // Parsed into a separate record, so a refused collider cannot leave config.collider half
        // changed.
        ColliderConfig parsed;
        const LUA_REGISTER::TableVisitor reference(table.getState(), table.getIndex());
        // A collider the reader refuses (it answers without a shape) keeps the unit cube.
        if (ColliderConfig::ParseFromConfig(reference, parsed) && parsed.hasShape())
        {
            // Moves the shape from the cell's corner to the middle of its floor: an origin of (0,
            // 0, 0) becomes (0.5, 0, 0.5).
            if (parsed.transform)
                parsed.transform->getOrigin() += btVector3(0.5f, 0.0f, 0.5f);
            config.collider = std::move(parsed);
        }
    }
    table.read("flammable", config.flammable);
    table.read("blockObjectOnCollision", config.blockObjectOnCollision);
    table.read("blockCameraOnCollision", config.blockCameraOnCollision);
    table.read("spring", config.spring);
    table.read("bounceHeight", config.bounceHeight);
    table.read("fall", config.fall);
    table.read("canSwim", config.canSwim);
    table.read("needSave", config.needSave);
    table.read("maxSpeed", config.maxSpeed);
    table.read("maxFallSpeed", config.maxFallSpeed);
    table.read("climbSpeed", config.climbSpeed);
    table.read("abutAgainstCollision", config.abutAgainstCollision);
    table.read("climbDirType", config.climbDirType);
    table.read("disBetweenLadder", config.disBetweenLadder);
    table.read("clickPenetrate", config.clickPenetrate);
    table.read("enableEditorBuilding", config.enableEditorBuilding);
    table.read("collidableWithObj", config.collidableWithObj);
    table.read("cullAdjacency", config.cullAdjacency);
    table.read("ignoreSkybox", config.ignoreSkybox);
    table.read("blockGroup", config.blockGroup);
    table.read("noRenderWhenAdjacency", config.noRenderWhenAdjacency);
    config.triggers = Trigger::parseTriggers(table);
}

void BlockConfigManager::registerBlockIds(lua_State* /*L*/) {}

// A hook for getConfig only, where a refusal yields the default configuration. loadBlockConfig
// uses the check of ConfigTableReader instead.
bool BlockConfigManager::checkConfigId(std::int32_t /*id*/, bool /*flag*/)
{
    return true;
}

std::shared_ptr<BlockConfig> BlockConfigManager::getDefaultConfig()
{
    // One record for all managers that keep this method: a change to it would show in each of
    // them.
    static const std::shared_ptr<BlockConfig> s_default = std::make_shared<BlockConfig>();
    return s_default;
}

void BlockConfigManager::onConfigCreated(BlockConfig& /*config*/) {}

std::int32_t BlockConfigManager::onConfigFetched(BlockConfig& /*config*/)
{
    // The callers here ignore this result.
    return -1;
}

// The id must already be checked as in range. The returned reference lasts only until the table
// grows again, so callers copy the shared pointer.
std::shared_ptr<BlockConfig>& BlockConfigManager::entryGrownTo(std::int32_t id)
{
    // The table may move and the record is reset in place.
    ChunkEditGate::waitForReaders();
    const auto index = static_cast<std::size_t>(id);
    if (index >= m_configs.size())
        m_configs.resize(ConfigTableReader::grownSize(id));
    resetConfig(m_configs[index]);
    return m_configs[index];
}

bool BlockConfigManager::loadBlockConfig(lua_State* L, std::int64_t id, int tableIndex, bool registerFlag)
{
    // Checked at 64 bits before narrowing, or 4294967297 would pass as id 1.
    if (!ConfigTableReader::checkConfigId(id, "loadBlockConfig"))
        return false;
    const auto blockId = static_cast<std::int32_t>(id);
    // Must be read before entryGrownTo, which fills the entry. A default record made by getConfig
    // counts as a reload too, since colliders may already use its unit cube.
    const bool reload = static_cast<std::size_t>(blockId) < m_configs.size() && m_configs[blockId] != nullptr;
    std::shared_ptr<BlockConfig> config = entryGrownTo(blockId);
    // The reset has put the id back to 0.
    config->id = blockId;
    {
        // The parse leaves nothing on the stack, so the reader may hold the table's values there
        // while it runs.
        const ConfigTableReader table(L, tableIndex, ConfigTableReader::Walk::HoldValues);
        parseConfig(*config, table);
    }
    if (registerFlag)
        onConfigFetched(*config);
    if (reload && m_pWorld != nullptr && blockShapeRebuilder())
    {
        m_pWorld->forEachMapInstance(
            [&](MapInstance& map) { blockShapeRebuilder()(map, blockId, config->collider); });
    }
    return true;
}

std::shared_ptr<BlockConfig> BlockConfigManager::getConfig(std::int32_t id, bool flag)
{
    if (!checkConfigId(id, flag))
        return getDefaultConfig();
    const auto index = static_cast<std::size_t>(id);
    // The sign is tested first, because a negative id turns into a huge index.
    if (id >= 0 && index < m_configs.size() && m_configs[index] != nullptr)
    {
        if (flag)
            onConfigFetched(*m_configs[index]);
        return m_configs[index];
    }
    // Printed as unsigned, so id -1 appears as 4294967295.
    ZEPH_LOG_ERROR("Cannot find the config of id: %u at getConfig", static_cast<unsigned>(id));
    if (id < 0 || id >= ConfigTableReader::MaxConfigId)
        return getDefaultConfig();
    // The default record stays in the table, so the next request finds it and the error is logged
    // once per id. A mere lookup can thus wait for readers and move the table.
    std::shared_ptr<BlockConfig> config = entryGrownTo(id);
    config->id = id;
    onConfigCreated(*config);
    if (flag)
        onConfigFetched(*config);
    return config;
}
}
