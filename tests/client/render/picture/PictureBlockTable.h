#pragma once

#include "client/block/BlockConfigClient.h"
#include "logic/world/BlockConfigManager.h"

#include <lua.hpp>

#include <memory>

namespace QUADRON
{
// A block table of client records that a test or benchmark fills itself, outside any world.
class PictureBlockTable : public BlockConfigManager
{
public:
    PictureBlockTable() : BlockConfigManager(nullptr) {}
    void resetConfig(std::shared_ptr<BlockConfig>& entry) override
    {
        if (!entry)
            entry = std::make_shared<BlockConfigClient>();
    }
    // The record at the id, with its name and texture; one not held yet is loaded first from an
    // empty table, as the scripts load a block's, so that no lookup of a missing id is logged.
    BlockConfigClient& add(std::int32_t id, const char* fullName, ZEPH::Texture* texture)
    {
        if (!hasRecord(id))
        {
            lua_State* L = luaL_newstate();
            lua_newtable(L);
            loadBlockConfig(L, id, -1, false);
            lua_close(L);
        }
        BlockConfigClient& record = BlockConfigClient::fromConfig(*getConfig(id, false));
        record.fullName = fullName;
        record.blockTexture = texture;
        return record;
    }
};
}
