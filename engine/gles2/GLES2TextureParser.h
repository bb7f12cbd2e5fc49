#pragma once

#include "engine/memory/String.h"

#include <algorithm>
#include <cstdint>

namespace ZEPH
{
// What a texture container says about its texture, and where its levels are.
struct GLES2TextureFileInfo
{
    std::uint32_t kind = 6;
    bool compressed = false;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t depth = 1;
    // Levels the texture gets (one fewer than the file holds for a half-size KTX, whose sides
    // stay the file's here).
    std::uint32_t mipmaps = 1;
    // Levels the file holds.
    std::uint32_t fileLevels = 1;
    std::uint32_t glInternalFormat = 0;
    std::uint32_t bitsPerPixel = 0;
    std::uint32_t blockBytes = 0;
    std::uint32_t blockWidth = 1;
    std::uint32_t blockHeight = 1;
    std::uint32_t blockDepth = 1;
    // Byte offset of the first level in the file.
    std::uint32_t firstLevelOffset = 0;
    std::uint32_t etcaSkip = 0;
};

// Recognises and checks the texture containers the engine ships: PVR version 3, "ETCA", DDS
// with S3TC or ATC blocks, KTX 1.1. Every size, count and level offset is checked against the
// file before anything is uploaded. Runs on any thread; no GL.
class GLES2TextureParser
{
public:
    enum Result
    {
        Container, // a valid container, described in the info
        NotContainer, // anything else: an image for the codecs
        Invalid, // a container that fails the checks (logged)
    };

    // halfSize: the texture skips the first level of a KTX file. maxSide: the device's largest
    // side (0 when unknown). The name is only for the log.
    static Result parse(const std::uint8_t* data, std::uint32_t size, bool halfSize, std::uint32_t maxSide,
                        const String& name, GLES2TextureFileInfo& info);

    // Byte size of level i of a PVR container.
    static std::uint64_t pvrLevelBytes(const GLES2TextureFileInfo& info, std::uint32_t level);
    // Byte size of level i of a DDS container.
    static std::uint64_t ddsLevelBytes(const GLES2TextureFileInfo& info, std::uint32_t level);
};
}
