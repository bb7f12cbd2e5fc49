/*
 * Keeps the client's block records and brings look-ups from other threads to the main thread.
 * checkConfigId decides the path: on the main thread an id registered as lazy makes the scripts
 * run "block_event", while any other thread leaves a queued look-up behind and gets false. A new
 * record starts with placeholder texture names and minimap colour, and its light levels are
 * written to the light table at once. The lazy and registering sets have no lock and belong to the
 * main thread; the pending ids and the placeholder colour are shared and locked.
 */
#include "client/block/BlockConfigManagerClient.h"

#include "client/audio/MainThreadCalls.h"
#include "client/chunk/BlockLightTable.h"
#include "client/textureatlas/TextureAtlas.h"
#include "client/textureatlas/TextureAtlasRegister.h"
#include "engine/image/Image.h"
#include "engine/imagecache/ImageManager.h"
#include "engine/log/Log.h"
#include "engine/root/Root.h"
#include "engine/script/ContainerTables.h"
#include "engine/script/LuaEngine.h"
#include "logic/asynccall/MainThreadId.h"
#include "logic/configtable/ConfigTableReader.h"
#include "logic/world/World.h"

#include <lua.hpp>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>

namespace QUADRON
{
namespace
{
// The colour is written under the lock while known is false. Once known is true, readers use the
// colour without the lock.
struct PlaceholderColor
{
    std::mutex lock;
    std::atomic<bool> known{false};
    ZEPH::Color color;
};

PlaceholderColor& placeholderColor()
{
    // Built at the first call; the language lets one thread build it while others that arrive
    // meanwhile wait.
    static PlaceholderColor s_placeholder;
    return s_placeholder;
}

// False as well while no Root exists, so records made then get no atlas.
bool isAtlasMode()
{
    const ZEPH::Root* root = ZEPH::Root::Instance();
    return root != nullptr && root->getRenderSettings().world().glesVersion == 2;
}
}

BlockConfigManagerClient::BlockConfigManagerClient(World* world)
    : BlockConfigManager(world)
    , m_pAlive(std::make_shared<BlockConfigManagerClient*>(this))
{
}

BlockConfigManagerClient::~BlockConfigManagerClient() = default;

void BlockConfigManagerClient::resetConfig(std::shared_ptr<BlockConfig>& entry)
{
    if (entry)
        BlockConfigClient::fromConfig(*entry).resetFields();
    else
        entry = std::make_shared<BlockConfigClient>();
}

// Anything but a table at index 2 registers nothing, and entries that are no valid id are skipped
// without ending the list.
void BlockConfigManagerClient::registerBlockIds(lua_State* L)
{
    std::vector<std::int32_t> ids;
    if (lua_istable(L, 2))
    {
        const lua_Integer count = LUA_REGISTER::readRawArrayLength(L, 2, "a list of block ids");
        for (lua_Integer i = 1; i <= count; ++i)
        {
            lua_rawgeti(L, 2, i);
            int isNumber = 0;
            const lua_Integer id = lua_tointegerx(L, -1, &isNumber);
            // The range is tested before the cast to 32 bits: 4294967301 would otherwise wrap to
            // id 5.
            if (isNumber != 0 && id >= 0 && id < ConfigTableReader::MaxConfigId)
                ids.push_back(static_cast<std::int32_t>(id));
            lua_pop(L, 1);
        }
    }
    registerBlockIds(ids);
}

void BlockConfigManagerClient::registerBlockIds(const std::vector<std::int32_t>& ids)
{
    m_lazyBlockIds.insert(ids.begin(), ids.end());
}

bool BlockConfigManagerClient::checkConfigId(std::int32_t id, bool loadResources)
{
    if (hasConfig(id))
        return true;
    if (!isMainThread())
    {
        // Neither the lazy set nor the table may be touched here: the main thread reads and
        // grows them meanwhile. The default record answers this time.
        queueLookUp(id, loadResources);
        return false;
    }
    // The insertion fails while the event for this id is running, so a handler that looks up its
    // own id falls through to true and does not recurse. The id is taken out afterwards; if the
    // handler made no record, the next look-up runs the event again.
    if (m_lazyBlockIds.count(id) != 0 && m_registeringIds.insert(id).second)
    {
        callBlockEvent(id);
        m_registeringIds.erase(id);
    }
    return true;
}

// Does nothing without a world, a script engine or a Lua state.
void BlockConfigManagerClient::callBlockEvent(std::int32_t id)
{
    World* world = getWorld();
    LUA_REGISTER::LuaEngine* scripts = world != nullptr ? world->getScriptEngine() : nullptr;
    if (scripts != nullptr && scripts->getState() != nullptr)
        scripts->callFunction("block_event", ZEPH::String("registerBlock"), id);
}

void BlockConfigManagerClient::queueLookUp(std::int32_t id, bool loadResources)
{
    {
        // Many look-ups of one id make a single queued call. The lock is released before queueing
        // because the queued function takes the same mutex, which is not recursive.
        const std::lock_guard<std::mutex> guard(m_pendingLock);
        if (!m_pendingIds.insert(id).second)
            return;
    }
    // The call captures a weak reference and not this, since the manager may be destroyed before
    // the queue is drained.
    const std::weak_ptr<BlockConfigManagerClient*> alive = m_pAlive;
    const bool queued = GameClient::MainThreadCalls::runOnMainThread([alive, id, loadResources] {
        const std::shared_ptr<BlockConfigManagerClient*> manager = alive.lock();
        if (!manager)
            return;
        {
            // The id leaves the set before the look-up, so a request that arrives during getConfig
            // can queue another one.
            const std::lock_guard<std::mutex> guard((*manager)->m_pendingLock);
            (*manager)->m_pendingIds.erase(id);
        }
        (*manager)->getConfig(id, loadResources);
    });
    // If the id stayed in the set, later requests for it would return early and it would never be
    // queued again.
    if (!queued)
    {
        const std::lock_guard<std::mutex> guard(m_pendingLock);
        m_pendingIds.erase(id);
    }
}

// One record for the whole process, shared by all managers: a change to it shows wherever it is
// held.
std::shared_ptr<BlockConfig> BlockConfigManagerClient::getDefaultConfig()
{
    static const std::shared_ptr<BlockConfig> s_default = std::make_shared<BlockConfigClient>();
    return s_default;
}

// Gives the record visible placeholders until a table is parsed into it. The atlas is attached in
// OpenGL ES 2 mode alone, and only if the atlas register exists.
void BlockConfigManagerClient::onConfigCreated(BlockConfig& config)
{
    BlockConfigClient& client = BlockConfigClient::fromConfig(config);
    client.colorInMinimap = placeholderMinimapColor();
    client.faceTextures.fill("debug.png");
    publishLight(client);
    if (!isAtlasMode())
        return;
    if (TextureAtlasRegister* atlases = TextureAtlasRegister::Instance())
        client.textureAtlas = atlases->getTextureAtlas<TextureAtlas>("DefaultBlocks", false);
}

void BlockConfigManagerClient::publishLight(const BlockConfigClient& config)
{
    // A negative id would turn into a huge index in the cast below; -1 becomes 4294967295.
    if (m_pLightTable == nullptr || config.id < 0)
        return;
    // Levels are held to 0 to 15 before they are narrowed to a byte: 20 becomes 15 and -3 becomes
    // 0.
    const auto level = [](std::int32_t value) { return static_cast<std::uint8_t>(std::clamp(value, 0, 15)); };
    BlockLightProperties properties;
    // Index 0 is the S channel, 1 to 3 are R, G and B. Emission has no S value in the record, so
    // it starts at index 1.
    properties.opacity[0] = level(config.lightOpacityS);
    properties.opacity[1] = level(config.lightOpacityR);
    properties.opacity[2] = level(config.lightOpacityG);
    properties.opacity[3] = level(config.lightOpacityB);
    properties.emitted[1] = level(config.lightEmittedR);
    properties.emitted[2] = level(config.lightEmittedG);
    properties.emitted[3] = level(config.lightEmittedB);
    properties.opaqueFullCube = config.isOpaqueFullCube;
    properties.emitLightInMaxLightMode = config.emitLightInMaxLightMode;
    m_pLightTable->set(static_cast<std::uint32_t>(config.id), properties);
}

std::int32_t BlockConfigManagerClient::onConfigFetched(BlockConfig& config)
{
    return BlockConfigClient::fromConfig(config).loadAtlas();
}

const ZEPH::Color& BlockConfigManagerClient::placeholderMinimapColor()
{
    // The first record may be made on any thread.
    PlaceholderColor& placeholder = placeholderColor();
    // The acquire pairs with the release below: a thread that sees known as true also sees the
    // finished colour.
    if (!placeholder.known.load(std::memory_order_acquire))
    {
        const std::lock_guard<std::mutex> guard(placeholder.lock);
        // Tested again because another thread may have computed the colour while this one waited.
        // The mutex already gives the ordering, so a relaxed load is enough.
        if (!placeholder.known.load(std::memory_order_relaxed))
        {
            placeholder.color = calculateTextureColorInMinimap("debug.png");
            // Set after a failed load too, so the image is not opened again at each call.
            placeholder.known.store(true, std::memory_order_release);
        }
    }
    return placeholder.color;
}

void BlockConfigManagerClient::forgetPlaceholderMinimapColor()
{
    PlaceholderColor& placeholder = placeholderColor();
    const std::lock_guard<std::mutex> guard(placeholder.lock);
    placeholder.known.store(false, std::memory_order_release);
}

// Shrinks the image to one pixel and reads that pixel. A missing image manager, an image that does
// not open and a failed resize are all logged and answered alike.
ZEPH::Color BlockConfigManagerClient::calculateTextureColorInMinimap(const ZEPH::String& imageName)
{
    const ZEPH::ImageManager* images = ZEPH::ImageManager::Instance();
    const std::unique_ptr<ZEPH::Image> image(images != nullptr ? images->openImage(imageName) : nullptr);
    if (!image || !image->resize(1, 1, ZEPH::FILTER_BILINEAR))
    {
        ZEPH_LOG_ERROR("BlockConfigManagerClient::calculateTextureColorInMinimap open image failed,image name: %s",
                       imageName.c_str());
        constexpr float invalid = BlockConfigClient::NotGiven;
        return ZEPH::Color(invalid, invalid, invalid, invalid);
    }
    return image->getColorAt(0, 0, 0);
}
}
