// The blocks of an effect file as the element readers and writers see them: each fixture is
// built field by field in the file's order; cut-short blocks are its prefixes.
#include "engine/effect/EffectDataReader.h"
#include "engine/effect/EffectKeyFrame.h"
#include "engine/effect/EffectMaterial.h"
#include "engine/exception/Exception.h"
#include "engine/math/SimpleSpline.h"
#include "engine/stream/MemoryDataStream.h"
#include "tests/engine/effect/EffectBytes.h"
#include "tests/engine/effect/EffectTestKinds.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace ZEPH;

namespace
{
// The readers keep at most 127 bytes of a name, so this one survives a round trip whole; one byte
// more and the written block would differ from its fixture.
const std::string kLongestKeptName(127, 'n');

// Later versions append to the block: from 0x10002 one byte follows the distortion part, from
// 0x10005 two. The distortion fields are there only behind a flag byte of 1.
EffectBytes materialBlock(std::uint32_t version, bool distortion)
{
    EffectBytes bytes;
    bytes.u32(1).text(kLongestKeptName).floats({0.25f, 0.0f, 0.75f, 1.0f}).u8(1).u8(0).u8(1).f32(0.5f).f32(-2.0f);
    bytes.u8(distortion ? 1 : 0);
    if (distortion)
        bytes.text("ripple.jpg").floats({0, 0, 2, 2}).floats({0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f}).u8(1);
    if (version >= 0x10002)
        bytes.u8(1);
    if (version >= 0x10005)
        bytes.u8(0);
    return bytes;
}

// Only the controller count is written, so a caller passing more than 0 must append the controller
// data itself.
EffectBytes keyFrameBlock(std::uint32_t pointCount, std::uint32_t controllerCount = 0)
{
    EffectBytes bytes;
    bytes.vec3({1, 2, 3}).f32(45.0f).f32(2.0f).floats({0.5f, 0.5f, 0.5f, 0.5f}).floats({1, 0.5f, 0.25f, 1});
    bytes.i32(300).i32(1500).u32(EffectKeyFrame::IM_SPLINE).u8(1).u32(pointCount);
    for (std::uint32_t i = 0; i < pointCount; ++i)
        bytes.vec3({float(i), float(i * i), 0});
    bytes.u32(controllerCount);
    return bytes;
}

// The version affects the material alone. One key frame has a path of three points and the other
// none, so a miscounted path puts the second out of step.
EffectBytes layerBlock(std::uint32_t version, const std::string& name = "layer one")
{
    EffectBytes bytes;
    bytes.u32(2).u32(3).i32(250).u8(1).text(name);
    bytes.bytes(materialBlock(version, true).str());
    bytes.u32(2).bytes(keyFrameBlock(3).str()).bytes(keyFrameBlock(0).str());
    return bytes;
}

// A read-only stream over a copy of the bytes.
struct BytesStream
{
    // Members are initialised in declaration order, so data must stay declared before stream,
    // which is given the address of the copy.
    explicit BytesStream(const std::string& bytes) : data(bytes), stream(data.data(), data.size()) {}
    std::string data;
    MemoryDataStream stream;
};

std::string written(const std::function<void(DataStream&)>& write, std::size_t capacity)
{
    // The 64 spare bytes let a writer that puts out too much show up as a longer result instead of
    // running out of room.
    std::string out(capacity + 64, '\0');
    MemoryDataStream stream(out.data(), out.size());
    write(stream);
    out.resize(stream.tell());
    return out;
}

struct BlockCase
{
    std::string name;
    std::string bytes;
    // Reads the block into a new element, then writes it back with the same version.
    std::function<std::string(DataStream&)> readAndWrite;
};

// Fifteen cases: two materials and a layer for each of four versions, then three key frames. Names
// show the version in decimal, 0x1000A as 65546. The lambdas copy version because they run after
// the loop has ended.
std::vector<BlockCase> blockCases()
{
    std::vector<BlockCase> cases;
    for (std::uint32_t version : {0x10000u, 0x10002u, 0x10005u, 0x1000Au})
    {
        for (bool distortion : {false, true})
        {
            cases.push_back({"material " + std::to_string(version) + (distortion ? " with distortion" : ""),
                             materialBlock(version, distortion).str(), [version](DataStream& in) {
                                 EffectMaterial material;
                                 material.importData(in, version, 1);
                                 return written([&](DataStream& out) { material.exportData(out, version); }, in.size());
                             }});
        }
        cases.push_back({"layer " + std::to_string(version), layerBlock(version).str(), [version](DataStream& in) {
                             RecordingLayer layer;
                             layer.importData(in, version);
                             return written([&](DataStream& out) { layer.exportData(out, version); }, in.size());
                         }});
    }
    for (std::uint32_t points : {0u, 1u, 5u})
    {
        cases.push_back({"key frame with " + std::to_string(points) + " points", keyFrameBlock(points).str(),
                         [](DataStream& in) {
                             EffectKeyFrame keyFrame;
                             keyFrame.importData(in, 0x1000A);
                             return written([&](DataStream& out) { keyFrame.exportData(out, 0x1000A); }, in.size());
                         }});
    }
    return cases;
}
}

TEST(EffectBlocks, EveryBlockReadAndWrittenBackGivesTheSameBytes)
{
    for (const BlockCase& c : blockCases())
    {
        SCOPED_TRACE(c.name);
        BytesStream in(c.bytes);
        EXPECT_EQ(c.readAndWrite(in.stream), c.bytes);
        // Catches a reader that leaves the tail of the block unread.
        EXPECT_EQ(in.stream.tell(), c.bytes.size());
    }
}

// The version and the flags decide which fields must follow, never the bytes that are left, so a
// block cut anywhere, even to nothing, has to throw while it is being read.
TEST(EffectBlocks, EveryPrefixOfABlockThrowsTheDataEnd)
{
    for (const BlockCase& c : blockCases())
    {
        SCOPED_TRACE(c.name);
        for (std::size_t length = 0; length < c.bytes.size(); ++length)
        {
            BytesStream in(c.bytes.substr(0, length));
            EXPECT_THROW(c.readAndWrite(in.stream), EffectDataEnd) << "prefix of " << length << " bytes";
        }
    }
}

// The stored count is 200, so the reader must pass over the 73 bytes it drops. If it stopped after
// 127, the material's blend mode would be read from four 'b' bytes, 0x62626262, instead of 1.
TEST(EffectBlocks, ALongNameKeepsItsFirst127BytesAndTheNextFieldReadsInStep)
{
    const std::string name = std::string(127, 'a') + std::string(73, 'b');
    BytesStream in(layerBlock(0x1000A, name).str());
    RecordingLayer layer;
    layer.importData(in.stream, 0x1000A);
    EXPECT_EQ(layer.getName(), String(127, 'a'));
    ASSERT_NE(layer.getMaterial(), nullptr);
    EXPECT_EQ(layer.getMaterial()->getBlendMode(), 1u);
    EXPECT_EQ(layer.getMaterial()->getTextureName(), kLongestKeptName.c_str());
    EXPECT_EQ(layer.getKeyFrames().size(), 2u);
    EXPECT_EQ(in.stream.tell(), in.data.size());
}

TEST(EffectBlocks, ATextEndsAtItsFirstZeroByte)
{
    // The length of 10 is given because a plain literal would stop at the zero. The reader returns
    // five characters but must consume all ten for the 7 to be read next.
    BytesStream in(EffectBytes().text(std::string("spark\0tail", 10)).u32(7).str());
    EffectDataReader reader(in.stream);
    EXPECT_EQ(reader.readText(), "spark");
    EXPECT_EQ(reader.readUInt32(), 7u);
}

TEST(EffectBlocks, KeyFramesReadTheirFieldsAndPathInFileOrder)
{
    BytesStream in(keyFrameBlock(3).str());
    EffectKeyFrame keyFrame;
    keyFrame.importData(in.stream, 0x1000A);
    EXPECT_EQ(keyFrame.m_vPosition, Vector3(1, 2, 3));
    EXPECT_EQ(keyFrame.m_fSelfRotation, 45.0f);
    EXPECT_EQ(keyFrame.m_fScale, 2.0f);
    EXPECT_EQ(keyFrame.m_colour.g, 0.5f);
    EXPECT_EQ(keyFrame.m_nBeginTime, 300);
    EXPECT_EQ(keyFrame.m_nDuration, 1500);
    EXPECT_EQ(keyFrame.m_nMode, EffectKeyFrame::IM_SPLINE);
    EXPECT_TRUE(keyFrame.m_bTurnAlongPath);
    ASSERT_NE(keyFrame.getSpline(), nullptr);
    // The fixture puts point i at (i, i * i, 0). The tangent at point 1 is half the step from
    // point 0 to point 2, so (2, 4, 0) gives (1, 2, 0).
    EXPECT_EQ(keyFrame.getSpline()->getPoint(2), Vector3(2, 4, 0));
    // Tangents are there for the whole path.
    EXPECT_EQ(keyFrame.getSpline()->getTangent(1), Vector3(1, 2, 0));
}

TEST(EffectBlocks, AControllerCodeWithoutAKindRaisesTheEngineException)
{
    // One controller is announced and the data ends right after its code, 15, so the code has to
    // be refused before any of a record is read.
    BytesStream in(keyFrameBlock(0, 1).u32(15).str());
    EffectKeyFrame keyFrame;
    try
    {
        keyFrame.importData(in.stream, 0x1000A);
        FAIL() << "no exception";
    }
    catch (const Exception& error)
    {
        // The text is compared letter for letter; rewording it in the engine breaks this test.
        EXPECT_EQ(error.getMessage(), "Error: no supperted controller type!");
    }
    EXPECT_TRUE(keyFrame.getControllers().empty());
}
