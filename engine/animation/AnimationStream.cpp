// The animation stream. Integers u32 little-endian, reals f32 IEEE single, packed:
//
//   u32 version       1 or 2
//   u32 fps           frames per second; 0 is refused
//   u32 F             frames
//   u32 B             bones per frame
//   F frame records:
//     B bone entries, in bone-id order:
//       f32 x 3 position
//       f32 x 4 orientation   w, x, y, z
//       f32 x 3 scale         version 2 only; (1, 1, 1) in version 1
//     f32 x 3 box minimum
//     f32 x 3 box maximum
//
// The length is F / fps seconds, in milliseconds as a u32: a stream whose length does not fit
// is refused. Frame i is given the time i / fps in whole seconds. Every read must deliver all
// its bytes, and F frames of B entries must fit into what is left before any key frame is made.
#include "engine/animation/AnimStreamReader.h"
#include "engine/animation/Animation.h"
#include "engine/animation/LoadErrorNotice.h"
#include "engine/stream/DataStream.h"

namespace ZEPH
{
namespace
{
constexpr std::uint64_t kAnimationShortest = 16;
constexpr std::uint64_t kBoneEntryBytes = 28;
constexpr std::uint64_t kBoneScaleEntryBytes = 12;
constexpr std::uint64_t kFrameBoxBytes = 24;
// The first length in milliseconds past a u32.
constexpr float kLengthPastLongest = 4294967296.0f;
}

bool Animation::parseAnimStream()
{
    if (m_pStream == nullptr)
        return false;
    if (m_pStream->size() < kAnimationShortest)
    {
        noticeLoadError("Error anim file: %s, length: %u", getName().c_str(), unsigned(m_pStream->size()));
        return false;
    }
    removeAllKeyFrames();
    AnimStreamReader reader(*m_pStream);
    const auto version = reader.i32();
    if (version != 1 && version != 2)
    {
        noticeLoadError("Error anim file: %s, version: %d", getName().c_str(), version);
        return false;
    }
    const std::uint32_t fps = reader.u32();
    const std::uint32_t frameCount = reader.u32();
    const std::uint32_t boneCount = reader.u32();
    // The key-frame times divide by it.
    if (fps == 0)
        throw std::runtime_error("an animation of 0 frames per second");
    const std::uint64_t entryBytes = kBoneEntryBytes + (version == 2 ? kBoneScaleEntryBytes : 0);
    reader.requireRecords(frameCount, std::uint64_t(boneCount) * entryBytes + kFrameBoxBytes);
    // Reckoned in single precision as it always was, so that every length that fits stays as
    // it was.
    const float length = float(frameCount) / float(fps) * 1000.0f;
    if (!(length < kLengthPastLongest))
    {
        noticeLoadError("Error anim file: %s, %u frames at %u fps last longer than 4294967295 ms",
                        getName().c_str(), unsigned(frameCount), unsigned(fps));
        return false;
    }

    m_nFrameCount = frameCount;
    m_nLength = static_cast<std::uint32_t>(length);
    m_nFps = fps;
    m_bEmpty = false;
    for (std::uint64_t i = 0; i < frameCount; ++i)
    {
        const auto seconds = static_cast<std::int32_t>((i * 1000) / (std::uint64_t(fps) * 1000));
        AABBKeyFrame* frame = addKeyFrame(seconds);
        frame->init(static_cast<std::int32_t>(boneCount));
        Quaternion* orientations = frame->getOrientations();
        Vector3* positions = frame->getPositions();
        Vector3* scales = frame->getScales();
        for (std::uint32_t bone = 0; bone < boneCount; ++bone)
        {
            positions[bone] = reader.vector3();
            orientations[bone] = reader.quaternion();
            if (version == 2)
                scales[bone] = reader.vector3();
        }
        const Vector3 minimum = reader.vector3();
        const Vector3 maximum = reader.vector3();
        frame->setBox(Box(minimum, maximum));
    }
    updateStatSize();
    return true;
}
}
