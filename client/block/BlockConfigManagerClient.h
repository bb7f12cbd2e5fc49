#pragma once

#include "client/block/BlockConfigClient.h"
#include "engine/math/Color.h"
#include "engine/memory/String.h"
#include "logic/world/BlockConfigManager.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

struct lua_State;

namespace QUADRON
{
class BlockLightTable;
class ConfigTableReader;

// The client's block configuration table: client records, the rendering keys and quad models,
// blocks that the scripts register on first use through "block_event", the "missing" record and
// the block textures. Records are created, reset and parsed on the main thread only; another
// thread (the tessellation) that asks for an id without a record gets the default record, and
// what the main thread would have done runs there through the main-thread call queue.
class BlockConfigManagerClient : public BlockConfigManager
{
public:
    explicit BlockConfigManagerClient(World* world);
    ~BlockConfigManagerClient() override;

    // A fresh client record, or the held one reset in place (pointers to it stay valid).
    void resetConfig(std::shared_ptr<BlockConfig>& entry) override;
    void parseConfig(BlockConfig& config, const ConfigTableReader& table) override;
    // The array of ids at index 2 (after the world).
    void registerBlockIds(lua_State* L) override;
    void registerBlockIds(const std::vector<std::int32_t>& ids);
    bool checkConfigId(std::int32_t id, bool loadResources) override;
    std::shared_ptr<BlockConfig> getDefaultConfig() override;
    void onConfigCreated(BlockConfig& config) override;
    std::int32_t onConfigFetched(BlockConfig& config) override;

    // The client record of the id, as getConfig answers it.
    BlockConfigClient& getClientConfig(std::int32_t id, bool loadResources)
    {
        return BlockConfigClient::fromConfig(*getConfig(id, loadResources));
    }

    // True when "_quads" was a table whose entries were all complete.
    static bool parseQuads(BlockConfigClient& config, const ConfigTableReader& table);
    static void countSubRenderPasses(BlockConfigClient& config);
    static void calculateQuadNormals(BlockConfigClient::QuadConfig& quad);
    static void assignLightSourceIndices(BlockConfigClient::QuadConfig& quad);
    // The entry of the face's corner light table nearest to the position, or -1.
    static std::int32_t pickNearestCorner(const ZEPH::Vector3& position, std::size_t face);
    // The quad's own "cullIfAdjacentOpaque" is read from the quad table at quadIndex of L.
    static void calculateQuadCullFace(lua_State* L, int quadIndex, BlockConfigClient::QuadConfig& quad);

    // The 1 x 1 bilinear reduction of the image; all components the largest float when it does
    // not open.
    static ZEPH::Color calculateTextureColorInMinimap(const ZEPH::String& imageName);
    // That of the placeholder "debug.png", for blocks without a record and records without their
    // own: computed once a process, at the first call.
    static const ZEPH::Color& placeholderMinimapColor();
    // Drops the computed colour, so that the next call computes it with the image manager of
    // then. For tests, whose cases make image managers of their own; never while records load.
    static void forgetPlaceholderMinimapColor();

    const std::set<std::int32_t>& getLazyBlockIds() const { return m_lazyBlockIds; }

    // The table the chunk light reads; every record made or parsed from then on writes its light
    // properties there.
    void setLightTable(BlockLightTable* table) { m_pLightTable = table; }

private:
    static void readClientKeys(const ConfigTableReader& table, BlockConfigClient& config);
    void publishLight(const BlockConfigClient& config);
    void callBlockEvent(std::int32_t id);
    // Off the main thread: the main thread looks the id up again once, at its next drain.
    void queueLookUp(std::int32_t id, bool loadResources);

    std::set<std::int32_t> m_lazyBlockIds;
    // Ids whose "block_event" runs: a handler that looks its own id up must not ask again.
    std::set<std::int32_t> m_registeringIds;
    // Ids whose look-up waits in the main-thread queue; the only state other threads write.
    std::mutex m_pendingLock;
    std::set<std::int32_t> m_pendingIds;
    // A queued look-up that outlives the manager finds this gone.
    std::shared_ptr<BlockConfigManagerClient*> m_pAlive;
    BlockLightTable* m_pLightTable = nullptr;
};
}
