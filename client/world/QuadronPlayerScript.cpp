/*
 * Puts a main player into the world, clears the pointers that name entities, and hands a few
 * script requests on to the systems that serve them. createMainPlayer takes the old player out,
 * sets the new one, fills in the platform identity, attaches a control and only then marks the
 * game ready. The player, the view entity and the saved main player are separate pointers that may
 * name the same entity.
 */
#include "client/entity/EntityClient.h"
#include "client/world/Quadron.h"
#include "client/world/WorldClient.h"
#include "engine/debug/SwitchableProfiler.h"
#include "engine/math/Color.h"
#include "engine/resource/ResourceDownloadManager.h"
#include "logic/world/BasePart.h"
#include "client/entity/ControlBase.h"
#include "logic/world/ObjectConfigManagers.h"

#include <lua.hpp>

namespace QUADRON
{
EntityClientMainPlayer* Quadron::createMainPlayer(std::int32_t configId, std::int32_t objectId,
                                                  const ZEPH::String& name)
{
    ZEPH_PROFILE_NAMED("QUADRON::Quadron::createMainPlayer");
    if (world == nullptr)
        return nullptr;
    if (player != nullptr)
    {
        player->setMapID(0);
        world->removeObject(player);
        // The world deletes the removed player at the end of its tick; the view entity and the
        // control are handed the new one below.
        if (savedMainPlayer == player)
            savedMainPlayer = nullptr;
    }
    auto* created = new EntityClientMainPlayer(world->getEntityConfigManager().getConfig(configId), world, objectId, name);
    setMainPlayer(created);
    const ApplicationHooks& hooks = applicationHooks();
    if (hooks.platformUserName)
        created->platformUserName = hooks.platformUserName();
    if (hooks.platformUserId)
        created->platformUserId = hooks.platformUserId();
    created->onHpVpChanged();
    attachPlayerControl(*created);
    if (hooks.playerCreated)
        hooks.playerCreated(*created);
    onGameReady();
    return created;
}

// The three pointers are tested separately because one entity can be held by several of them. A
// pointer left behind would dangle once the entity is deleted.
void Quadron::forgetEntity(const EntityClient& entity)
{
    if (player == &entity)
        player = nullptr;
    if (viewEntity == &entity)
        viewEntity = nullptr;
    if (savedMainPlayer == &entity)
        savedMainPlayer = nullptr;
}

// The first save wins: while an entity is held, later calls change nothing, until forgetEntity or
// createMainPlayer clears the pointer.
void Quadron::saveMainPlayer(EntityClient* entity)
{
    if (savedMainPlayer == nullptr)
        savedMainPlayer = entity;
}

void Quadron::onGameReady()
{
    setPersonView(1);
    gameReady = true;
}

void Quadron::onSetClipboard(const ZEPH::String& text)
{
    if (const auto& clipboard = applicationHooks().setClipboard)
        clipboard(text);
}

void Quadron::setRakssid(std::int64_t id)
{
    BasePart::setLocalOwnerId(id);
    if (player == nullptr)
        return;
    // The colour uses the upper three bytes of the low 32 bits: an id of 0x11223344 gives red
    // 17/255, green 34/255 and blue 51/255, and the last byte is dropped.
    const auto low = static_cast<std::uint32_t>(id);
    const auto channel = [low](int shift) { return static_cast<float>((low >> shift) & 0xFFu) / 255.0f; };
    player->setColliderDebugColor(ZEPH::Color(channel(24), channel(16), channel(8), 1.0f));
}

void Quadron::downloadResources(lua_State* L, int idx)
{
    ZEPH::ResourceDownloadManager* downloads = ZEPH::ResourceDownloadManager::instance();
    if (downloads == nullptr || !lua_istable(L, idx))
        return;
    // A relative index would name another slot as soon as lua_rawgeti pushes a value.
    idx = lua_absindex(L, idx);
    for (lua_Integer i = 1; lua_rawgeti(L, idx, i) != LUA_TNIL; ++i)
    {
        std::size_t length = 0;
        // A value that is no name is passed over; only nil ends the list.
        if (const char* name = lua_isstring(L, -1) ? lua_tolstring(L, -1, &length) : nullptr)
            downloads->queuePrefetch(ZEPH::String(name, length));
        lua_pop(L, 1);
    }
    // The nil that ended the loop is still on the stack.
    lua_pop(L, 1);
}
}
