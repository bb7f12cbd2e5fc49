#pragma once

#include <cstdint>

namespace ZEPH
{
// The formats FreeImage reads only whole, allocating their pixels before it reads any, and
// which are therefore walked here first. MNG and JNG are walked for their chunks alone.
enum class WalkedFormat
{
    Gif,
    Sgi,
    Dds,
    Iff,
    Xbm,
    Koala,
    PngChunks,
};

// The widest and tallest extent a file of format declares, read from its structure alone (0 x 0
// where it declares none that FreeImage would allocate by). False, with the reason logged, for
// bytes that are no such file, or whose structure runs past the end of the file where FreeImage
// would allocate by what it promises or go on reading past the end (an MNG or JNG without its end
// chunk). A GIF whose blocks break or end early is left for FreeImage to refuse: the frames read
// up to there are what it may allocate for.
bool readDeclaredExtent(WalkedFormat format, const std::uint8_t* bytes, std::uint32_t size, std::uint64_t& width,
                        std::uint64_t& height);
}
