#include "client/block/BlockConfigClient.h"

#include "engine/resource/FileResourceManager.h"
#include "engine/texture/TextureManager.h"
#include "logic/asynccall/MainThreadId.h"

#include <algorithm>
#include <utility>

namespace QUADRON
{
namespace
{
struct BlockDownloadHooks
{
    BlockConfigClient::BlockHook redrawPicture;
    BlockConfigClient::BlockHook rebuildItemModel;
};

BlockDownloadHooks& blockDownloadHooks()
{
    static BlockDownloadHooks hooks;
    return hooks;
}
}

BlockRenderConfig::BlockRenderConfig()
{
    limitImagesToDevice();
}

void BlockRenderConfig::limitImagesToDevice()
{
    maxImageWidth = maxImageHeight = DefaultMaxImageSide;
    // The texture manager asks the driver, which only the main thread may do; a record made
    // elsewhere keeps the usual limit.
    ZEPH::TextureManager* textures = isMainThread() ? ZEPH::TextureManager::Instance() : nullptr;
    const std::int32_t deviceMax = textures != nullptr ? textures->getMaxTextureSize() : 0;
    if (deviceMax > 0)
    {
        maxImageWidth = std::min(maxImageWidth, deviceMax);
        maxImageHeight = std::min(maxImageHeight, deviceMax);
    }
}

BlockConfigClient::BlockConfigClient() = default;

BlockConfigClient::~BlockConfigClient() = default;

void BlockConfigClient::resetFields()
{
    // Assigned from one default record, so that texts, lists and the collider keep their storage;
    // the image limits are the device's of this thread, as a record made here would have.
    static const BlockRenderConfig s_defaults;
    static_cast<BlockRenderConfig&>(*this) = s_defaults;
    limitImagesToDevice();
}

void BlockConfigClient::setDownloadHooks(BlockHook redrawPicture, BlockHook rebuildItemModel)
{
    blockDownloadHooks() = BlockDownloadHooks{std::move(redrawPicture), std::move(rebuildItemModel)};
}

void BlockConfigClient::onDownloaded(bool success)
{
    if (!success)
        return;
    const ZEPH::FileResourceManager* files = ZEPH::FileResourceManager::Instance();
    while (!downloadingTextures.empty())
    {
        if (files == nullptr || !files->isFileExist(downloadingTextures.back()))
            return;
        downloadingTextures.pop_back();
    }
    waitingForDownload = false;
    loadAtlas();
    const BlockDownloadHooks& hooks = blockDownloadHooks();
    if (hooks.redrawPicture)
        hooks.redrawPicture(id);
    if (hooks.rebuildItemModel)
        hooks.rebuildItemModel(id);
}
}
