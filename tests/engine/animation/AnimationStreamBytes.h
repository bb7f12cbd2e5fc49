/*
 * Builds the little-endian byte streams that the tests hand to the skeleton and animation parsers.
 * A Bytes object collects fields in the order they are appended; skeletonBytes and animationBytes
 * walk plain spec structs through it and return the finished vector, and memoryStream turns such a
 * vector, or a prefix of it, into a stream for prepareFromStream. Version, dummy tail and bone
 * count go out as the caller gives them, so a test can also make a stream that contradicts itself.
 * The two literal fixtures at the end fix the layout without using the builders.
 */
#pragma once

// Skeleton and animation streams built byte by byte in their field order, for the tests.
#include "engine/stream/MemoryDataStream.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace AnimationStreamBytes
{
class Bytes
{
public:
    Bytes& u32(std::uint32_t value)
    {
        // Shifting the value, rather than copying its memory, puts the low byte first on any host:
        // 0x01020304 becomes 04 03 02 01.
        for (int i = 0; i < 4; ++i)
            m_data.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
        return *this;
    }
    Bytes& f32(float value)
    {
        std::uint32_t bits;
        // Copies the bit pattern without an aliasing cast; 1.0f is 0x3f800000 and goes out as 00
        // 00 80 3f.
        std::memcpy(&bits, &value, sizeof(bits));
        return u32(bits);
    }
    Bytes& floats(std::initializer_list<float> values)
    {
        for (float value : values)
            f32(value);
        return *this;
    }
    // Writes neither a length nor a terminator, so the caller puts the length in front. Zero bytes
    // inside the text are kept.
    Bytes& raw(const std::string& text)
    {
        m_data.insert(m_data.end(), text.begin(), text.end());
        return *this;
    }
    // Refers to the member, so it must not outlive the Bytes object; the builders below return a
    // copy.
    const std::vector<std::uint8_t>& data() const { return m_data; }

private:
    std::vector<std::uint8_t> m_data;
};

struct BoneSpec
{
    std::string name;
    // -1 stands for no parent and goes into the stream as ff ff ff ff.
    std::int32_t parent = -1;
    float position[3] = {0, 0, 0};
    // In the order w, x, y, z, so the default is no rotation.
    float orientation[4] = {1, 0, 0, 0};
    float scale[3] = {1, 1, 1};
};

// A record takes 36 bytes plus the name: 4 for the name length, 4 for the parent, 12 for the
// position and 16 for the orientation. "pelvis" therefore takes 42; version 3 adds 12 for the
// scale.
inline void appendBone(Bytes& out, const BoneSpec& bone, std::uint32_t version)
{
    out.u32(static_cast<std::uint32_t>(bone.name.size())).raw(bone.name).u32(static_cast<std::uint32_t>(bone.parent));
    out.floats({bone.position[0], bone.position[1], bone.position[2]});
    out.floats({bone.orientation[0], bone.orientation[1], bone.orientation[2], bone.orientation[3]});
    // In any other version the scale of the spec is dropped without notice.
    if (version == 3)
        out.floats({bone.scale[0], bone.scale[1], bone.scale[2]});
}

// dummyTail says how many bones at the end of first are dummies. It is not checked against
// first.size(), which lets a test claim two dummies among one bone.
inline std::vector<std::uint8_t> skeletonBytes(std::uint32_t version, const std::vector<BoneSpec>& first,
                                               std::uint32_t dummyTail, const std::vector<BoneSpec>& second = {})
{
    Bytes out;
    out.u32(version).u32(static_cast<std::uint32_t>(first.size()));
    // Version 1 has no such field, so there dummyTail has no effect.
    if (version >= 2)
        out.u32(dummyTail);
    for (const BoneSpec& bone : first)
        appendBone(out, bone, version);
    // Written even when it is 0: a stream without a second section still ends with these four
    // bytes.
    out.u32(static_cast<std::uint32_t>(second.size()));
    for (const BoneSpec& bone : second)
        appendBone(out, bone, version);
    return out.data();
}

// One bone's entry of a key frame.
struct BoneKey
{
    float position[3] = {0, 0, 0};
    float orientation[4] = {1, 0, 0, 0};
    float scale[3] = {1, 1, 1};
};

struct FrameSpec
{
    // Needs boneCount entries for a well-formed stream; animationBytes writes what is here and
    // does not compare.
    std::vector<BoneKey> bones;
    float boxMin[3] = {0, 0, 0};
    float boxMax[3] = {0, 0, 0};
};

inline std::vector<std::uint8_t> animationBytes(std::uint32_t version, std::uint32_t fps,
                                                const std::vector<FrameSpec>& frames, std::uint32_t boneCount)
{
    Bytes out;
    out.u32(version).u32(fps).u32(static_cast<std::uint32_t>(frames.size())).u32(boneCount);
    for (const FrameSpec& frame : frames)
    {
        for (const BoneKey& key : frame.bones)
        {
            out.floats({key.position[0], key.position[1], key.position[2]});
            out.floats({key.orientation[0], key.orientation[1], key.orientation[2], key.orientation[3]});
            // Animations carry scales in version 2, skeletons in version 3, so the two version
            // numbers are not interchangeable.
            if (version == 2)
                out.floats({key.scale[0], key.scale[1], key.scale[2]});
        }
        out.floats({frame.boxMin[0], frame.boxMin[1], frame.boxMin[2]});
        out.floats({frame.boxMax[0], frame.boxMax[1], frame.boxMax[2]});
    }
    return out.data();
}

// A stream that owns a copy of the first length bytes.
inline std::unique_ptr<ZEPH::DataStream> memoryStream(const std::vector<std::uint8_t>& bytes, std::size_t length)
{
    // An empty vector may give a null data(), which must not reach memcpy.
    if (length == 0)
        return std::make_unique<ZEPH::MemoryDataStream>(nullptr, 0);
    auto stream = std::make_unique<ZEPH::MemoryDataStream>(length, true);
    // length must not exceed bytes.size(). The copy goes straight into the buffer, so it does not
    // move the read position of the stream.
    std::memcpy(stream->currentData(), bytes.data(), length);
    return stream;
}

inline std::unique_ptr<ZEPH::DataStream> memoryStream(const std::vector<std::uint8_t>& bytes)
{
    return memoryStream(bytes, bytes.size());
}

// The smallest fixtures, as literal bytes. A version-1 skeleton of three bones:
// "pelvis" (root) at (0, 1, 0), "spine" (parent 0) at (0, 1.5, 0), "b_head" (parent 1) at
// (0, 2, 0), all unrotated; no second section. 137 bytes.
inline const std::vector<std::uint8_t> kThreeBoneSkeleton = {
    0x01, 0x00, 0x00, 0x00, // version 1
    0x03, 0x00, 0x00, 0x00, // N1 = 3
    0x06, 0x00, 0x00, 0x00, 'p', 'e', 'l', 'v', 'i', 's', // name
    0xff, 0xff, 0xff, 0xff, // parent -1
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x3f, 0x00, 0x00, 0x00, 0x00, // position 0, 1, 0
    0x00, 0x00, 0x80, 0x3f, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, // 1, 0, 0, 0
    0x05, 0x00, 0x00, 0x00, 's', 'p', 'i', 'n', 'e', // name
    0x00, 0x00, 0x00, 0x00, // parent 0
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xc0, 0x3f, 0x00, 0x00, 0x00, 0x00, // position 0, 1.5, 0
    0x00, 0x00, 0x80, 0x3f, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, // 1, 0, 0, 0
    0x06, 0x00, 0x00, 0x00, 'b', '_', 'h', 'e', 'a', 'd', // name
    0x01, 0x00, 0x00, 0x00, // parent 1
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00, 0x00, // position 0, 2, 0
    0x00, 0x00, 0x80, 0x3f, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, // 1, 0, 0, 0
    0x00, 0x00, 0x00, 0x00, // N2 = 0
};

// A version-1 animation at 30 fps of two frames and two bones: every entry at rest except bone 1
// of frame 1, at (1, 1, 0) turned 90 degrees about z; both boxes (-1, 0, -1) to (1, 2, 1).
// 176 bytes.
inline const std::vector<std::uint8_t> kTwoFrameAnimation = {
    0x01, 0x00, 0x00, 0x00, // version 1
    0x1e, 0x00, 0x00, 0x00, // fps 30
    0x02, 0x00, 0x00, 0x00, // F = 2
    0x02, 0x00, 0x00, 0x00, // B = 2
    // frame 0, bone 0: position 0, 0, 0; orientation 1, 0, 0, 0
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x80, 0x3f, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    // frame 0, bone 1: the same
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x80, 0x3f, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    // box -1, 0, -1 to 1, 2, 1
    0x00, 0x00, 0x80, 0xbf, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0xbf,
    0x00, 0x00, 0x80, 0x3f, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x80, 0x3f,
    // frame 1, bone 0: at rest
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x80, 0x3f, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    // frame 1, bone 1: position 1, 1, 0; orientation 0.7071068, 0, 0, 0.7071068
    0x00, 0x00, 0x80, 0x3f, 0x00, 0x00, 0x80, 0x3f, 0x00, 0x00, 0x00, 0x00,
    0xf3, 0x04, 0x35, 0x3f, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xf3, 0x04, 0x35, 0x3f,
    // box
    0x00, 0x00, 0x80, 0xbf, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0xbf,
    0x00, 0x00, 0x80, 0x3f, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x80, 0x3f,
};
}
