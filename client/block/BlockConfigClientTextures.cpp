/*
 * Turns a block's texture names into what it is drawn from, by one of two routes that loadAtlas
 * picks from the render settings. The array route gives each name a layer in one texture array, so
 * all of the block's images must share a size class. The atlas route reduces the names to distinct
 * ones and finds or fills one atlas holding them all; a missing file that can be downloaded
 * postpones this until onDownloaded calls loadAtlas again. Both routes leave early when their
 * result is already set, and otherwise run on the main thread only.
 */
#include "client/block/BlockConfigClient.h"

#include "client/textureatlas/MemTextureAtlas.h"
#include "client/textureatlas/TextureArrayRegister.h"
#include "client/textureatlas/TextureAtlas.h"
#include "client/textureatlas/TextureAtlasRegister.h"
#include "engine/image/Image.h"
#include "engine/imagecache/ImageManager.h"
#include "engine/log/Log.h"
#include "engine/root/Root.h"
#include "logic/asynccall/MainThreadId.h"
#include "logic/world/ChunkEditGate.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <utility>

namespace QUADRON
{
namespace
{
std::unique_ptr<ZEPH::Image> openBlockTexture(const ZEPH::String& name)
{
    // The caller owns the image; null means there is no image manager or the image did not open.
    const ZEPH::ImageManager* images = ZEPH::ImageManager::Instance();
    return std::unique_ptr<ZEPH::Image>(images != nullptr ? images->openImage(name) : nullptr);
}

// A placeholder for a texture that is missing or too big, made the size of the block's other
// layers (resolution, the class found so far, or -1), or of the smallest array class when its
// own size has none (the engine's "debug.png" is 16 x 16): the block keeps a layer.
std::unique_ptr<ZEPH::Image> openArrayPlaceholder(const char* name, std::int32_t resolution)
{
    std::unique_ptr<ZEPH::Image> image = openBlockTexture(name);
    if (!image)
        return image;
    // A negative own index means no class has the image's size. With resolution -1 the wanted
    // class is then 0 and the image is resized to Classes[0]; with resolution 2 it is resized to
    // Classes[2] unless it already has that size.
    const std::int32_t own = TextureArrayRegister::getResolutionIndex(image->getWidth(), image->getHeight());
    const std::int32_t wanted = resolution >= 0 ? resolution : std::max(own, 0);
    const auto& size = TextureArrayRegister::Classes[std::size_t(wanted)];
    if (own != wanted && !image->resize(size.width, size.height, ZEPH::FILTER_NEAREST))
        image.reset();
    // Null after a failed resize too, which leaves the caller's slot without a layer.
    return image;
}

bool hasExtension(const ZEPH::String& name) { return name.find('.') != ZEPH::String::npos; }

// A load is reached while the frame's objects draw, with the section builds running, and the
// builds read the block's texture fields: it writes them only once the builds are done.
bool refusedOffMainThreadElseWaitForBuilds()
{
    if (isMainThread())
    {
        ChunkEditGate::waitForReaders();
        return false;
    }
    ZEPH_LOG_ERROR("loadAtlas error: MainThreadId:%d CurrentThreadId:%d", static_cast<int>(getMainThreadId()),
                   static_cast<int>(getCurrentThreadId()));
    return true;
}
}

// Order and duplicates are kept on purpose: loadTextureArrays writes the layer found for
// names[slot] back to quads[slot] or faceTextureLayers[slot].
std::vector<ZEPH::String> BlockConfigClient::textureList() const
{
    std::vector<ZEPH::String> names;
    if (!quads.empty())
    {
        for (const QuadConfig& quad : quads)
            names.push_back(quad.texture);
        return names;
    }
    return std::vector<ZEPH::String>(faceTextures.begin(), faceTextures.end());
}

// Only square images outside the UV passes are limited, and the limit itself is already too big:
// with a limit of 512, 511 x 511 passes and 512 x 512 does not. The 64-bit casts keep the unsigned
// sizes and signed limits from being compared as unsigned.
bool BlockConfigClient::isTooBig(std::uint32_t width, std::uint32_t height) const
{
    return width == height && !isUvRenderPass(renderPass) &&
           (std::int64_t(height) >= maxImageHeight || std::int64_t(width) >= maxImageWidth);
}

std::int32_t BlockConfigClient::loadAtlas()
{
    // Without a root the array route is taken.
    const ZEPH::Root* root = ZEPH::Root::Instance();
    const bool atlasMode = root != nullptr && root->getRenderSettings().world().glesVersion == 2;
    return atlasMode ? loadTextureAtlas() : loadTextureArrays();
}

std::int32_t BlockConfigClient::loadTextureArrays()
{
    // Checked before the thread test, so a call with nothing to do neither logs an error nor waits
    // for the builds. blockTexture is set only at the very end, so a load that failed midway can
    // be tried again.
    if (id == 0 || blockTexture != nullptr || !renderable)
        return 0;
    if (refusedOffMainThreadElseWaitForBuilds())
        return -1;
    TextureArrayRegister* arrays = TextureArrayRegister::Instance();
    if (arrays == nullptr)
        return -1;
    const std::vector<ZEPH::String> names = textureList();
    std::int32_t resolution = -1;
    std::int32_t added = 0;
    for (std::size_t slot = 0; slot < names.size(); ++slot)
    {
        const ZEPH::String& name = names[slot];
        // A face without a texture of its own names a placeholder, which each class can hold:
        // the block's own class is the one to look in.
        const bool placeholder = !hasExtension(name) || name == "debug.png" || name == "empty.png";
        std::int32_t index = arrays->findResolutionIndex(name);
        // The general lookup may find the placeholder in another class. If the block is in class 2
        // and "debug.png" was found in class 0, keeping 0 would end the load as a wrong
        // resolution; -1 makes a copy for class 2 instead.
        if (placeholder && resolution >= 0)
            index = arrays->getLayer(resolution, name) > 0 ? resolution : -1;
        // Stays in the slot when not even a placeholder could be opened.
        std::uint16_t layer = TextureArrayRegister::Failed;
        if (index >= 0)
            layer = std::uint16_t(arrays->getLayer(index, name));
        else
        {
            std::unique_ptr<ZEPH::Image> image;
            if (placeholder)
                image = openArrayPlaceholder(hasExtension(name) ? name.c_str() : "debug.png", resolution);
            else
            {
                image = openBlockTexture(name);
                if (!image)
                {
                    ZEPH_LOG_ERROR(" load [block id:%d %s] texture fail %s", id, fullName.c_str(), name.c_str());
                    image = openArrayPlaceholder("debug.png", resolution);
                }
                else if (isTooBig(image->getWidth(), image->getHeight()))
                {
                    ZEPH_LOG_WARNING("Block Image Too Big, Block id: %d, image %s, width: %d, height: %d", id,
                                     name.c_str(), int(image->getWidth()), int(image->getHeight()));
                    image = openArrayPlaceholder("empty.png", resolution);
                }
            }
            index = image ? TextureArrayRegister::getResolutionIndex(image->getWidth(), image->getHeight()) : -1;
            // Stored under the block's own name, so that a later file of that name is not
            // mistaken for the placeholder.
            if (image)
                layer = arrays->addImage(index, name, *image);
            if (layer != TextureArrayRegister::Failed)
                ++added;
        }
        if (quads.empty())
            faceTextureLayers[slot] = layer;
        else
            quads[slot].textureLayer = layer;
        // The first slot with a valid index sets the class for the rest. A later slot of another
        // class, or one left at -1 without an image, ends the load with blockTexture still null,
        // though the layers of earlier slots are already written.
        if (resolution == -1)
            resolution = index;
        else if (index != resolution)
        {
            ZEPH_LOG_ERROR("BlockConfig: Wrong resolution :%d", id);
            return -1;
        }
    }
    blockTexture = arrays->getTextureArray(resolution);
    // Only newly stored images count: six faces of which two were new give 4, and a block whose
    // names were all held gives 0.
    return added * 2;
}

std::int32_t BlockConfigClient::loadTextureAtlas()
{
    // onDownloaded must clear waitingForDownload before it calls loadAtlas, or this test would
    // turn the retry away.
    if (textureAtlas != nullptr || waitingForDownload)
        return -1;
    if (refusedOffMainThreadElseWaitForBuilds())
        return -1;
    const std::vector<ZEPH::String> names = textureList();
    const bool fromQuads = !quads.empty();
    std::vector<ZEPH::String> distinct;
    std::set<ZEPH::String> missing;
    for (const ZEPH::String& name : names)
    {
        ZEPH::String working = name;
        if (!hasExtension(name))
        {
            if (fromQuads)
                ZEPH_LOG_DEBUG("1 load [block id:%d %s] texture fail %s", id, fullName.c_str(), name.c_str());
            else
                ZEPH_LOG_ERROR("3 load [block id:%d %s] texture fail %s", id, fullName.c_str(), name.c_str());
            working = "debug.png";
        }
        else if (const std::unique_ptr<ZEPH::Image> image = openBlockTexture(name))
        {
            if (isTooBig(image->getWidth(), image->getHeight()))
            {
                ZEPH_LOG_WARNING("Block Image Too Big, Block id: %d, image %s, width: %d, height: %d", id,
                                 name.c_str(), int(image->getWidth()), int(image->getHeight()));
                working = "empty.png";
            }
        }
        else
        {
            // A set, so a file used by several quads is requested once.
            missing.insert(name);
            working = "debug.png";
        }
        // Searched linearly to keep the order of first use, since selectAtlas treats the front
        // name specially.
        if (std::find(distinct.begin(), distinct.end(), working) == distinct.end())
            distinct.push_back(working);
    }
    for (const ZEPH::String& name : missing)
    {
        // A download that does not start is not waited for; "debug.png" already stands in for that
        // name in the distinct list.
        if (!download(name))
            continue;
        downloadingTextures.push_back(name);
        waitingForDownload = true;
    }
    // The distinct list is dropped here and built afresh on the retry, when the downloaded files
    // can be opened under their own names.
    if (waitingForDownload)
        return 0;
    textureAtlas = selectAtlas(distinct);
    return std::int32_t(distinct.size());
}

TextureAtlas* BlockConfigClient::selectAtlas(const std::vector<ZEPH::String>& names)
{
    TextureAtlasRegister* atlases = TextureAtlasRegister::Instance();
    if (atlases == nullptr || names.empty())
        return nullptr;
    const ZEPH::String& first = names.front();
    const std::unique_ptr<ZEPH::Image> image = openBlockTexture(first);
    // The first name alone decides this case. An atlas made from a single file holds no other
    // texture, so all quads are pointed at that file.
    if ((image && image->getWidth() != image->getHeight()) || isUvRenderPass(renderPass))
    {
        for (QuadConfig& quad : quads)
            quad.texture = first;
        atlases->addSingleFileTextureAtlas(first, first, false);
        return atlases->getTextureAtlas<TextureAtlas>(first, false);
    }

    std::map<ZEPH::String, std::size_t> held;
    for (const ZEPH::String& name : names)
    {
        TextureAtlas* atlas = nullptr;
        std::int32_t index = -1;
        // Each name adds to at most one atlas, so only an atlas holding every name can reach
        // names.size(). With three names split 2 and 1, neither atlas qualifies and the shared one
        // below is used.
        if (atlases->findSprite(name, atlas, index) != nullptr && atlas != nullptr)
            ++held[atlas->getName()];
    }
    std::vector<std::pair<ZEPH::String, std::size_t>> ranked(held.begin(), held.end());
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& left, const auto& right) { return left.second > right.second; });
    for (const auto& [atlasName, count] : ranked)
    {
        if (count != names.size())
            continue;
        if (TextureAtlas* atlas = atlases->getTextureAtlas<TextureAtlas>(atlasName, false))
            return atlas;
    }

    // All names are passed on, even those another atlas holds, because the block keeps a single
    // atlas pointer.
    MemTextureAtlas* atlas = atlases->getTextureAtlas("Block", 64, 64, std::int32_t(names.size()));
    atlases->addMemTextureAtlas(atlas->getName(), ZEPH::StringVector(names.begin(), names.end()), false);
    return atlas;
}
}
