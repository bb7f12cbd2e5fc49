#include "client/app/CGameObjectRenderHooks.h"

#include "client/block/BlockConfigClient.h"
#include "client/objectrender/ModelManager.h"
#include "client/objectrender/ObjectRenderManager.h"
#include "client/objectrender/PartModel.h"
#include "client/render/block/RenderBlock.h"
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
    QUADRON::ModelManager::setBlockConfigSource([]() -> QUADRON::BlockConfigManager* {
        const QUADRON::Quadron* game = QUADRON::Quadron::Instance();
        return game != nullptr && game->world != nullptr ? game->world->getBlockConfigManager() : nullptr;
    });
    QUADRON::PartModel::installModelMakers();
    QUADRON::BlockConfigClient::setDownloadHooks(nullptr, [](std::int32_t id) {
        if (QUADRON::ModelManager* models = QUADRON::ModelManager::Instance())
            models->onBlockTextureReady(id);
    });
}
}
