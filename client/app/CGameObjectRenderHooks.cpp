#include "client/app/CGameObjectRenderHooks.h"

#include "client/block/BlockConfigClient.h"
#include "client/objectrender/ModelManager.h"
#include "client/objectrender/ObjectRenderManager.h"
#include "client/objectrender/PartModel.h"
#include "client/render/block/RenderBlock.h"
#include "client/render/picture/ObjectPicture.h"
#include "client/world/Quadron.h"
#include "client/world/WorldClient.h"

namespace GameClient
{
void installObjectRenderHooks()
{
    // A carried block is drawn whole, in full light, wherever it hangs.
    QUADRON::ObjectRenderManager::blockTessellator() =
        [](const QUADRON::BlockConfigClient& config, QUADRON::MapInstance&, const ZEPH::Vector3& position,
           std::uint8_t* vertices, std::int32_t /*quadCount*/) {
            QUADRON::RenderBlock context(config);
            context.position[0] = position.x;
            context.position[1] = position.y;
            context.position[2] = position.z;
            QUADRON::RenderBlock::renderBlockTo(reinterpret_cast<QUADRON::BlockQuad*>(vertices), config, context);
        };
    const auto worldBlocks = []() -> QUADRON::BlockConfigManager* {
        const QUADRON::Quadron* game = QUADRON::Quadron::Instance();
        return game != nullptr && game->world != nullptr ? game->world->getBlockConfigManager() : nullptr;
    };
    QUADRON::ModelManager::setBlockConfigSource(worldBlocks);
    QUADRON::PartModel::installModelMakers();
    // The block pictures live with the object render manager and read the world's blocks.
    QUADRON::Quadron::applicationHooks().objectRenderManagerLife = [](bool made) {
        if (made)
            ZEPH::Singleton<QUADRON::ObjectPicture>::replace();
        else
            ZEPH::Singleton<QUADRON::ObjectPicture>::destroy();
    };
    QUADRON::ObjectPicture::setBlockConfigSource(worldBlocks);
    // A block whose textures arrived is drawn again; the name is not needed.
    const auto redrawPicture = [](std::int32_t id) {
        if (QUADRON::ObjectPicture* pictures = QUADRON::ObjectPicture::Instance())
            pictures->buildBlockPicture(id, true);
    };
    QUADRON::BlockConfigClient::setDownloadHooks(redrawPicture, [](std::int32_t id) {
        if (QUADRON::ModelManager* models = QUADRON::ModelManager::Instance())
            models->onBlockTextureReady(id);
    });
}
}
