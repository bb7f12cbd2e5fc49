#pragma once

#include "bench/support/MediaResources.h"
#include "engine/imagecache/ImageManager.h"

#include <string>

namespace Bench
{
// What a game's root has made before its blocks load: the media tree's resources and the image
// cache, from which each block without a record takes the minimap colour of "debug.png".
struct GameMedia
{
    GameMedia(const std::string& mediaRoot, const std::string& benchName) : resources(mediaRoot, benchName)
    {
        if (ZEPH::ImageManager::Instance() == nullptr)
            ZEPH::Singleton<ZEPH::ImageManager>::create();
    }

    MediaResources resources;
};
}
