#pragma once

#include "client/block/BlockConfigClient.h"
#include "logic/world/BlockConfigManager.h"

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
    // The record at the id, made when there is none, with its name and texture.
    BlockConfigClient& add(std::int32_t id, const char* fullName, ZEPH::Texture* texture)
    {
        BlockConfigClient& record = BlockConfigClient::fromConfig(*getConfig(id, false));
        record.fullName = fullName;
        record.blockTexture = texture;
        return record;
    }
};
}
