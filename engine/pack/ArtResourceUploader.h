#pragma once

#include "engine/util/StringUtil.h"

namespace ZEPH
{
// Stores the art files of a packed game as objects named after their MD5. Each upload ends in
// ResourceMD5Maker::recordUploaded or ResourceMD5Maker::recordUploadFailed before the call
// returns.
class ArtResourceUploader
{
public:
    virtual ~ArtResourceUploader() = default;

    // fullPaths and md5s run in parallel.
    virtual void processAllArtResource(const StringVector& fullPaths, const StringVector& md5s) = 0;
    virtual void uploadSingleFile(const String& fullPath) = 0;
};
}
