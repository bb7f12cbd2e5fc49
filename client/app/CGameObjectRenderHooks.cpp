/*
 * Hands the lower rendering classes the functions they need to draw carried blocks, item models
 * and block pictures from the world's blocks. installObjectRenderHooks sets them all and calls
 * installItemModelHooks for the item part. The functions look up their singletons when they are
 * called, so they can be installed before a world exists.
 */
#include "client/app/CGameObjectRenderHooks.h"

#include "client/block/BlockConfigClient.h"
#include "client/blockrender/GlobalStudMeshRenderer.h"
#include "client/objectrender/ModelManager.h"
#include "client/objectrender/ObjectRenderManager.h"
#include "client/objectrender/PartModel.h"
#include "client/objectrender/model/ItemBlockModel.h"
#include "client/render/block/ItemBlockTessellator.h"
#include "client/render/block/RenderBlock.h"
#include "client/render/picture/ObjectPicture.h"
#include "client/world/Quadron.h"
#include "client/world/WorldClient.h"
#include "engine/model/ModelEntity.h"
#include "engine/tess/TessManager.h"
#include "logic/world/BlockConfigManager.h"

namespace GameClient
{
void installItemModelHooks()
{
    // A reference to the shared hooks, so the assignments below take effect directly, with no call
    // to hand them over.
    QUADRON::ItemBlockModel::BlockHooks& blocks = QUADRON::ItemBlockModel::blockHooks();
    blocks.tessellate = &QUADRON::ItemBlockTessellator::tessellate;
    blocks.addStudMesh = [](std::int32_t blockId, const ZEPH::Matrix4& matrix, std::int32_t pass) {
        QUADRON::GlobalStudMeshRenderer* studs = QUADRON::GlobalStudMeshRenderer::Instance();
        QUADRON::BlockConfigManager* configs = QUADRON::ModelManager::getBlockConfigs();
        if (studs == nullptr || configs == nullptr)
            return;
        // A block without a configuration adds no studs; the shared pointer keeps the
        // configuration alive during the call.
        if (const std::shared_ptr<QUADRON::BlockConfig> config = configs->getConfig(blockId, false))
            studs->addStudMesh(QUADRON::BlockConfigClient::fromConfig(*config), matrix, pass);
    };
    // An item in the hand sways with the view the world frame stores for it.
    ZEPH::ModelEntity::setItemViewLookup([] {
        const ZEPH::TessManager* tess = ZEPH::TessManager::Instance();
        // Without a tess manager the identity leaves the item without sway.
        return tess != nullptr ? tess->storedMatrices[0] : ZEPH::Matrix4::IDENTITY;
    });
}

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
            // vertices is filled as BlockQuad records, so the caller's buffer must be laid out and
            // sized for them. The map and the quad count are not used here.
            QUADRON::RenderBlock::renderBlockTo(reinterpret_cast<QUADRON::BlockQuad*>(vertices), config, context);
        };
    const auto worldBlocks = []() -> QUADRON::BlockConfigManager* {
        // Asked at each call, so a change of world is followed. The answer is null while there is
        // no game or no world, and users of this source have to expect that.
        const QUADRON::Quadron* game = QUADRON::Quadron::Instance();
        return game != nullptr && game->world != nullptr ? game->world->getBlockConfigManager() : nullptr;
    };
    QUADRON::ModelManager::setBlockConfigSource(worldBlocks);
    QUADRON::PartModel::installModelMakers();
    installItemModelHooks();
    // The block pictures live with the object render manager and read the world's blocks.
    QUADRON::Quadron::applicationHooks().objectRenderManagerLife = [](bool made) {
        // The pictures share the manager's life: true puts a new ObjectPicture in place, false
        // destroys it.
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
    // A texture's arrival is passed on twice, to the block pictures and to the models; either is
    // left out while its singleton does not exist.
    QUADRON::BlockConfigClient::setDownloadHooks(redrawPicture, [](std::int32_t id) {
        if (QUADRON::ModelManager* models = QUADRON::ModelManager::Instance())
            models->onBlockTextureReady(id);
    });
}
}
