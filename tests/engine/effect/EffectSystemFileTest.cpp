/*
 * Checks the effect file format from both sides. Files are built byte by byte with EffectBytes or
 * by the external writer tool, read through importData, compared through getters and property
 * text, then exported at the file's own version and compared byte for byte. The helpers mirror the
 * layout: header, layer count, layer records with common blocks, key frames and a kind block, then
 * the link count and links. Fields join the layout at fixed versions, so the helpers and expected
 * values branch on the version number. Refused input must leave no layers behind. One fixture
 * swaps in a test layer for type 2; the derived one keeps the built-in kinds.
 */
#include "engine/effect/EffectController.h"
#include "engine/effect/EffectLayer.h"
#include "engine/effect/EffectSystem.h"
#include "engine/effect/EffectSystemManager.h"
#include "engine/stream/MemoryDataStream.h"
#include "tests/engine/effect/EffectBytes.h"
#include "tests/engine/effect/EffectSystemTestKinds.h"
#include "tests/engine/system/LogCapture.h"
#include "tests/support/StaleTempFolders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

using namespace ZEPH;

namespace
{
// The three messages name the effect "fx", so each test must construct its EffectSystem with that
// name for the log counts to match. The same pointers also serve as identities in the first test's
// table.
constexpr const char* kLengthMessage = "Error effect file: fx, length:";
constexpr const char* kVersionMessage = "Error effect file: fx, version:";
constexpr const char* kDamagedMessage = "Error effect file: fx, cannot importData because the effect resource";

// Header through the sort flag; the box is valid when given corners.
EffectBytes header(std::uint32_t version, const std::string& name = "", bool box = false)
{
    EffectBytes bytes;
    bytes.u32(version).text(name);
    // The six corner floats are stored whatever the flag says, so the header length does not
    // depend on the box. With the flag at 0 they must be the empty-box corners, or a valid file
    // would not be written back byte for byte.
    if (box)
        bytes.u32(1).vec3({-1.0f, -2.0f, -3.0f}).vec3({1.0f, 2.0f, 3.0f});
    else
        bytes.u32(0).vec3(Vector3(Box::EMPTY_MIN)).vec3(Vector3(Box::EMPTY_MAX));
    // The sort byte exists from 0x10006 on, and here it is always 0. Older files lack it and are
    // expected to read as sorted, so the same header yields true at 0x10005 and false at 0x1000A.
    if (version >= 0x10006)
        bytes.u8(0);
    return bytes;
}

// The smallest layer record the common blocks allow: no texture, no distortion, no key frame.
EffectBytes& plainLayer(EffectBytes& bytes, std::uint32_t type, std::uint32_t version)
{
    // The record stops after a key frame count of 0 and has no kind block. It therefore suits the
    // test layer registered for type 2, not the built-in billboard, which expects its own fields
    // next. The caller appends what follows, such as the link count, to the returned reference.
    bytes.u32(type).u32(2).u32(3).i32(40).u8(1).text("glow");
    bytes.u32(1).text("").floats({0.0f, 0.0f, 1.0f, 1.0f}).u8(0).u8(0).u8(0).f32(0.0f).f32(0.0f).u8(0);
    if (version >= 0x10002)
        bytes.u8(0);
    // Each of these two gates adds one byte, so a layer at 0x1000A is two bytes longer than the
    // same layer at 0x10000.
    if (version >= 0x10005)
        bytes.u8(0);
    return bytes.u32(0);
}

struct ImportResult
{
    std::size_t layers;
    std::size_t links;
    std::string log;
};

// The writer tool's file for the description; empty when the tool fails.
std::string writtenByTool(const std::string& json)
{
    const std::filesystem::path folder = TestSupport::makeTempFolder("effect-writer-");
    const std::string description = (folder / "description.json").string();
    const std::string output = (folder / "written.effect").string();
    // The temporary stream closes at the end of this statement, so the description is fully on
    // disk before the tool is started.
    std::ofstream(description) << json;
    const std::string command = "python3 '" + std::string(PELORIN_EFFECT_WRITER) + "' '" + description + "' '" + output + "'";
    std::string content;
    // A tool that exits with a nonzero code leaves the content empty. Callers either assert that
    // it is not empty or fail on the layer count, as an empty file reads to no layers.
    if (std::system(command.c_str()) == 0)
    {
        std::ifstream in(output, std::ios::binary);
        std::stringstream read;
        read << in.rdbuf();
        content = read.str();
    }
    std::error_code ignored;
    // The error_code overload keeps a failed cleanup from throwing and hiding the result. The
    // input stream has already gone out of scope here, so the file is closed before its folder is
    // removed.
    std::filesystem::remove_all(folder, ignored);
    return content;
}

// Counts are compared as differences because the captured log may already hold the same message
// from an earlier case or test. Take the earlier count before the read under test.
std::size_t countNew(const char* part, std::size_t before) { return LogCapture::countContaining(part) - before; }

// Registers TimedLayer for type 2 so that records from plainLayer, which carry no kind block, can
// be read. The maker is global state, so TearDown clears it; otherwise later tests that expect the
// built-in type 2 layer would get the test one.
class EffectSystemFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LogCapture::install();
        EffectSystemManager::setLayerMaker(2, &TimedLayer::make);
    }
    void TearDown() override { EffectSystemManager::setLayerMaker(2, nullptr); }

    static void read(EffectSystem& effect, const std::string& bytes)
    {
        // The stream takes a writable pointer, so it works on a private copy, which must outlive
        // the import call. An empty string is fine as well and gives a stream of size 0.
        std::string copy = bytes;
        MemoryDataStream stream(copy.data(), copy.size());
        effect.importData(stream);
    }
    static std::string write(const EffectSystem& effect, std::uint32_t version)
    {
        // The output must fit into 4096 bytes. The stream starts at 0, so tell() after the export
        // is the number of bytes written, and the resize cuts off the unused zeros.
        std::string out(4096, '\0');
        MemoryDataStream stream(out.data(), out.size());
        effect.exportData(stream, version);
        out.resize(stream.tell());
        return out;
    }
};
}

TEST_F(EffectSystemFile, FilesReadAsTheirTableSaysAndValidOnesWriteBackByteForByte)
{
    // One row is one file with its expected outcome. The sortFlag column is checked just for rows
    // without a message, and writesBack is meant for valid files whose every byte survives a round
    // trip.
    struct Case
    {
        const char* what;
        std::string bytes;
        const char* message; // null: read without a message
        std::size_t layers;
        std::size_t links;
        bool sortFlag;
        bool writesBack;
    };
    EffectBytes withLayer = header(0x1000A, "one", true).u32(1);
    plainLayer(withLayer, 2, 0x1000A).u32(2).u32(0).u32(0);
    EffectBytes oldLayer = header(0x10000).u32(1);
    plainLayer(oldLayer, 2, 0x10000).u32(0);
    // The 7-byte row passes its length because the literal contains zero bytes that would
    // otherwise end the string. Versions 0xFFFF and 0x1000B lie one step outside the accepted
    // range. A count of three links reads without a message but keeps none, so it cannot be
    // written back. The two large counts probe the size arithmetic: 0x3FFFFFFE links of 4 bytes
    // make 0xFFFFFFF8, which still fits 32 bits, while 1 << 30 links make 0x100000000, which would
    // wrap to 0.
    const Case cases[] = {
        {"7 bytes", std::string("\x0A\x00\x01\x00\x00\x00\x00", 7), kLengthMessage, 0, 0, false, false},
        {"8 bytes", header(0x1000A).str().substr(0, 8), kDamagedMessage, 0, 0, false, false},
        {"version 0xFFFF", header(0xFFFF).u32(0).u32(0).str(), kVersionMessage, 0, 0, false, false},
        {"version 0x1000B", header(0x1000B).u32(0).u32(0).str(), kVersionMessage, 0, 0, false, false},
        {"empty 0x10000", header(0x10000).u32(0).u32(0).str(), nullptr, 0, 0, true, true},
        {"empty 0x10005", header(0x10005).u32(0).u32(0).str(), nullptr, 0, 0, true, true},
        {"empty 0x1000A", header(0x1000A).u32(0).u32(0).str(), nullptr, 0, 0, false, true},
        {"one layer, one link pair", withLayer.str(), nullptr, 1, 2, false, true},
        {"one layer at 0x10000", oldLayer.str(), nullptr, 1, 0, true, true},
        {"three links", header(0x1000A).u32(0).u32(3).u32(1).u32(2).str(), nullptr, 0, 0, false, false},
        {"huge link count", header(0x1000A).u32(0).u32(0x3FFFFFFE).u32(1).u32(2).str(), kDamagedMessage, 0, 0,
         false, false},
        {"link count at the limit", header(0x1000A).u32(0).u32(1u << 30).str(), kDamagedMessage, 0, 0, false, false},
        {"unknown layer code", header(0x1000A).u32(1).u32(99).u32(0).u32(0).str(), kDamagedMessage, 0, 0, false,
         false},
    };
    // Pins the empty file's layout: 4 bytes of version, 4 for the empty name's length, 4 for the
    // box flag, 24 for the corners, 1 for sorting and 4 each for the layer and link counts, 45 in
    // all. At 0x10005 the sort byte is missing, which gives 44. The indexes 6 and 5 are positions
    // in the table, so rows added above them shift these checks.
    EXPECT_EQ(cases[6].bytes.size(), 45u);
    EXPECT_EQ(cases[5].bytes.size(), 44u);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::size_t before[3] = {LogCapture::countContaining(kLengthMessage),
                                       LogCapture::countContaining(kVersionMessage),
                                       LogCapture::countContaining(kDamagedMessage)};
        EffectSystem effect("fx", false, false);
        read(effect, c.bytes);
        EXPECT_EQ(effect.getLayers().size(), c.layers);
        EXPECT_EQ(effect.getLinks().size(), c.links);
        const std::size_t after[3] = {countNew(kLengthMessage, before[0]), countNew(kVersionMessage, before[1]),
                                      countNew(kDamagedMessage, before[2])};
        const char* messages[3] = {kLengthMessage, kVersionMessage, kDamagedMessage};
        // Compares pointers, not text, which works because the rows use the same constants as this
        // array. A row with a null message matches none of them, so all three counts must be 0;
        // any other row must log its own message exactly once and neither of the others.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(after[i], c.message == messages[i] ? 1u : 0u) << messages[i];
        if (c.message == nullptr)
        {
            EXPECT_EQ(effect.isSortInEffect(), c.sortFlag);
        }
        if (c.writesBack)
        {
            // The file's first four bytes are its version. Exporting at that version, not at the
            // newest one, is what makes a byte comparison possible.
            std::uint32_t version = 0;
            std::memcpy(&version, c.bytes.data(), 4);
            EXPECT_EQ(write(effect, version), c.bytes);
        }
    }
}

TEST_F(EffectSystemFile, ALongNameKeeps127BytesAndTheHeaderReadsOnInStep)
{
    // The stored name is 200 bytes, of which 127 are kept. The reader must still step over the
    // other 73; if it did not, the box flag and corners would be taken from the name's tail, which
    // the box checks below would show.
    const std::string name(200, 'n');
    EffectSystem effect("fx", false, false);
    read(effect, header(0x1000A, name, true).u32(0).u32(0).str());
    EXPECT_EQ(effect.getTemplateName(), String(127, 'n'));
    EXPECT_TRUE(effect.getBoundingBox().isValid);
    EXPECT_EQ(effect.getBoundingBox().vMin, Vector3(-1.0f, -2.0f, -3.0f));
    EXPECT_EQ(effect.getBoundingBox().vMax, Vector3(1.0f, 2.0f, 3.0f));
}

TEST_F(EffectSystemFile, EveryPrefixOfAValidFileIsRefusedCleanly)
{
    EffectBytes bytes = header(0x1000A, "pre", true).u32(1);
    plainLayer(bytes, 2, 0x1000A).u32(2).u32(0).u32(0);
    const std::string file = bytes.str();
    // Stops one byte short of the full size, because the whole file is valid. The last cuts fall
    // inside the links, after the layer is complete, and must still leave the effect without
    // layers.
    for (std::size_t size = 0; size < file.size(); ++size)
    {
        SCOPED_TRACE(size);
        EffectSystem effect("fx", false, false);
        read(effect, file.substr(0, size));
        EXPECT_TRUE(effect.getLayers().empty());
        EXPECT_TRUE(effect.getLinks().empty());
    }
    // By now every effect of the loop has been destroyed, so a layer created before a cut and
    // never released would show up here.
    EXPECT_EQ(TimedLayer::live.load(), 0);
}

// The writer tool's files, one per version, read back to the values of their description.
TEST_F(EffectSystemFile, TheEffectWriterToolsFilesReadBackToTheirValues)
{
    for (std::uint32_t version = 0x10000; version <= 0x1000A; ++version)
    {
        SCOPED_TRACE(version);
        std::ostringstream json;
        // The description asks for no sorting at every version, but below 0x10006 the file has no
        // place for it and the effect must come back sorted. The link values must return unchanged
        // even though the file has no layers.
        json << "{\"version\": " << version
             << ", \"name\": \"written\", \"box\": [[-1, -2, -3], [4, 5, 6]],"
                " \"sort_in_effect\": false, \"layers\": [], \"links\": [0, 0, 1, 0]}";
        const std::string written = writtenByTool(json.str());
        ASSERT_FALSE(written.empty());
        EffectSystem effect("fx", false, false);
        read(effect, written);
        EXPECT_EQ(effect.getTemplateName(), "written");
        EXPECT_EQ(effect.getBoundingBox().vMax, Vector3(4.0f, 5.0f, 6.0f));
        EXPECT_EQ(effect.isSortInEffect(), version < 0x10006);
        EXPECT_EQ(effect.getLinks(), (EffectSystem::LinkList{0, 0, 1, 0}));
        EXPECT_EQ(write(effect, version), written);
    }
}

namespace
{
// One layer of a built-in kind: empty names, the texture "shadow.png", one key frame that never
// ends, then the kind's block.
std::string kindFile(std::uint32_t version, std::uint32_t type, const std::string& block)
{
    // The single layer's common fields follow the same version gates as plainLayer. The final
    // u32(0) after the block is the link count, so a kind that reads too many or too few bytes
    // puts the rest of the file out of step.
    EffectBytes bytes = header(version).u32(1);
    bytes.u32(type).u32(0).u32(1).i32(0).u8(0).text("");
    bytes.u32(0).text("shadow.png").floats({0.0f, 0.0f, 1.0f, 1.0f}).u8(0).u8(0).u8(0).f32(0.0f).f32(0.0f).u8(0);
    if (version >= 0x10002)
        bytes.u8(0);
    if (version >= 0x10005)
        bytes.u8(0);
    bytes.u32(1).floats({0, 0, 0}).f32(0).f32(1).floats({0.70710677f, -0.70710677f, 0, 0}).floats({1, 1, 1, 1});
    bytes.i32(0).i32(-1).u32(0).u8(0).u32(0).u32(0);
    return bytes.bytes(block).u32(0).str();
}

// Overrides both hooks without calling the base versions, so type 2 stays the built-in billboard
// and its kind block is really read. Only the log capture is needed, and there is no maker to
// clear afterwards.
class EffectSystemFileKinds : public EffectSystemFile
{
protected:
    void SetUp() override { LogCapture::install(); }
    void TearDown() override {}
};
}

TEST_F(EffectSystemFileKinds, EachKindReadsAtEachVersionGateAndWritesBackByteForByte)
{
    // The blocks grow from shared parts: the 2D billboard is the 3D one's four floats plus a float
    // and a byte. The sprite block here is its 0x10000 form; from 0x10001 on the table appends the
    // switch byte.
    const std::string billBoard = EffectBytes().floats({2.0f, 1.0f, 0.25f, 0.75f}).str();
    const std::string billBoard2D = billBoard + EffectBytes().f32(0.5f).u8(1).str();
    const std::string sprite = EffectBytes().i32(2).i32(3).floats({1.5f, 0.5f}).i32(40).str();
    // The skin's name precedes the skeleton's.
    const std::string skinNames =
        EffectBytes().u8(1).text("arm.skin").text("arm.skel").text("arm.anim").text("").text("b_arm").str();
    struct Case
    {
        const char* what;
        std::string bytes;
        std::int32_t type;
        const char* property;
        const char* value;
    };
    // Gated fields are tested on both sides of their version: the sprite's switch at 0x10001, the
    // model and skin switch at 0x10004 and their brightness at 0x10008. One property per row shows
    // that the block was read in step, and the write-back covers the other fields. The child's
    // name has exactly 127 characters, the longest that survives uncut, so that row can still be
    // written back.
    const Case cases[] = {
        {"3D billboard, the shadow's 207 bytes", kindFile(0x1000A, 2, billBoard), 2, "layer_bb_centreheight", "0.75"},
        {"3D billboard at 0x10000", kindFile(0x10000, 2, billBoard), 2, "layer_bb_width", "2"},
        {"2D billboard at 0x10000", kindFile(0x10000, 1, billBoard2D), 1, "layer_bb_perpendicular", "true"},
        {"2D billboard at 0x1000A", kindFile(0x1000A, 1, billBoard2D), 1, "layer_bb_offsetviewport", "0.5"},
        {"sprite at 0x10000, without the switch", kindFile(0x10000, 17, sprite), 17, "layer_sa_speed", "40"},
        {"sprite at 0x10001, with the switch", kindFile(0x10001, 17, sprite + EffectBytes().u8(1).str()), 17,
         "layer_sa_toward_camera", "true"},
        {"sprite at 0x1000A", kindFile(0x1000A, 17, sprite + EffectBytes().u8(0).str()), 17, "layer_sa_vseg", "3"},
        {"child, its name read whole and 127 characters kept",
         kindFile(0x10000, 18, EffectBytes().text(std::string(127, 'c')).u8(0).f32(0.5f).str()), 18, "layer_ce_speed",
         "0.5"},
        {"model at 0x10003, without the switch and the brightness",
         kindFile(0x10003, 11, EffectBytes().u8(1).text("quad.mesh").str()), 11, "layer_smd_transparent", "true"},
        {"model at 0x10004, with the switch", kindFile(0x10004, 11, EffectBytes().u8(0).text("quad.mesh").u8(1).str()),
         11, "layer_smd_is_follow_quality", "true"},
        {"model at 0x10008, with the brightness",
         kindFile(0x10008, 11, EffectBytes().u8(0).text("quad.mesh").u8(0).f32(0.5f).str()), 11,
         "layer_smd_brightness_enhance", "0.5"},
        {"skin at 0x10003, without the switch and the brightness", kindFile(0x10003, 16, skinNames), 16,
         "layer_dmd_skeleton", "arm.skel"},
        {"skin at 0x10004, with the switch", kindFile(0x10004, 16, skinNames + EffectBytes().u8(1).str()), 16,
         "layer_dmd_is_follow_quality", "true"},
        {"skin at 0x10008, with the brightness",
         kindFile(0x10008, 16, skinNames + EffectBytes().u8(0).f32(0.5f).str()), 16, "layer_dmd_brightness_enhance",
         "0.5"},
        {"child at 0x1000A", kindFile(0x1000A, 18, EffectBytes().text("fire.effect").u8(0).f32(2.0f).str()), 18,
         "layer_ce_name", "fire.effect"},
    };
    // The sum is 41 bytes through the layer count, 69 of common layer fields, 77 for the key frame
    // and its count, 16 for the billboard block and 4 for the link count.
    EXPECT_EQ(cases[0].bytes.size(), 207u);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EffectSystem effect("fx", false, false);
        read(effect, c.bytes);
        ASSERT_EQ(effect.getLayers().size(), 1u);
        EXPECT_EQ(effect.getLayers()[0]->getType(), c.type);
        String value;
        ASSERT_TRUE(effect.getLayers()[0]->getPropertyValue(c.property, value));
        EXPECT_EQ(value, c.value);
        std::uint32_t version = 0;
        std::memcpy(&version, c.bytes.data(), 4);
        EXPECT_EQ(write(effect, version), c.bytes);

        // Every cut-short copy is refused whole, the kind's block included.
        for (std::size_t size = 0; size < c.bytes.size(); ++size)
        {
            // A fresh effect for each size keeps one read from affecting the next. The last sizes
            // cut into the link count after a complete layer, so that layer has to be dropped
            // again too.
            EffectSystem cut("fx", false, false);
            read(cut, c.bytes.substr(0, size));
            ASSERT_TRUE(cut.getLayers().empty()) << size;
        }
    }
}

// The writer tool writes each kind's block at each version as the engine reads and writes it.
TEST_F(EffectSystemFileKinds, TheEffectWriterToolWritesEachKindsBlock)
{
    // Covers the version before the sprite's switch, the one that introduces it, and the newest.
    // At 0x10000 the tool must leave toward_camera out although the description sets it, so it
    // reads back as false.
    for (std::uint32_t version : {0x10000u, 0x10001u, 0x1000Au})
    {
        SCOPED_TRACE(version);
        std::ostringstream json;
        json << "{\"version\": " << version << ", \"name\": \"kinds\", \"layers\": ["
             << "{\"type\": 1, \"key_frames\": [{}], \"kind\": {\"width\": 3, \"perpendicular\": true}},"
             << "{\"type\": 2, \"kind\": {\"centre_height\": 0.25}},"
             << "{\"type\": 17, \"kind\": {\"useg\": 8, \"toward_camera\": true}}]}";
        const std::string written = writtenByTool(json.str());
        EffectSystem effect("fx", false, false);
        read(effect, written);
        ASSERT_EQ(effect.getLayers().size(), 3u);
        String value;
        // The same string is reused for each lookup. Neighbouring expected values differ, so a
        // lookup that left it unchanged would fail the next check.
        effect.getLayers()[0]->getPropertyValue("layer_bb_perpendicular", value);
        EXPECT_EQ(value, "true");
        effect.getLayers()[1]->getPropertyValue("layer_bb_centreheight", value);
        EXPECT_EQ(value, "0.25");
        effect.getLayers()[2]->getPropertyValue("layer_sa_toward_camera", value);
        EXPECT_EQ(value, version >= 0x10001 ? "true" : "false");
        EXPECT_EQ(write(effect, version), written);
    }
}

// A model name of 200 bytes keeps 127 characters and the fields after it read in step.
TEST_F(EffectSystemFileKinds, ALongModelNameKeeps127CharactersAndTheBlockReadsOnInStep)
{
    // The 73 bytes beyond the kept 127 must be skipped. Otherwise the switch and the brightness
    // would be read from the leftover letters and not give true and 0.25. There is no write-back
    // check, as the shortened name yields a shorter file.
    const std::string name(200, 'm');
    EffectSystem effect("fx", false, false);
    read(effect, kindFile(0x10008, 11, EffectBytes().u8(1).text(name).u8(1).f32(0.25f).str()));
    ASSERT_EQ(effect.getLayers().size(), 1u);
    String value;
    effect.getLayers()[0]->getPropertyValue("layer_smd_name", value);
    EXPECT_EQ(std::string(value.c_str()), name.substr(0, 127));
    effect.getLayers()[0]->getPropertyValue("layer_smd_is_follow_quality", value);
    EXPECT_EQ(value, "true");
    effect.getLayers()[0]->getPropertyValue("layer_smd_brightness_enhance", value);
    EXPECT_EQ(value, "0.25");
}

// The writer tool writes the child layer's block as the engine reads and writes it.
TEST_F(EffectSystemFileKinds, TheEffectWriterToolWritesTheChildBlock)
{
    // Version 65536 is 0x10000. The second layer has no kind object, so it shows the defaults the
    // tool fills in: looping, at speed 1.
    const std::string written = writtenByTool(
        "{\"version\": 65536, \"layers\": [{\"type\": 18, \"kind\": {\"name\": \"fire.effect\", \"loop\": false, "
        "\"speed\": 0.5}}, {\"type\": 18}]}");
    EffectSystem effect("fx", false, false);
    read(effect, written);
    ASSERT_EQ(effect.getLayers().size(), 2u);
    const auto value = [&effect](std::size_t layer, const char* name) {
        String text;
        effect.getLayers()[layer]->getPropertyValue(name, text);
        return std::string(text.c_str());
    };
    EXPECT_EQ(value(0, "layer_ce_name"), "fire.effect");
    EXPECT_EQ(value(0, "layer_ce_loop"), "false");
    EXPECT_EQ(value(0, "layer_ce_speed"), "0.5");
    EXPECT_EQ(value(1, "layer_ce_loop"), "true");
    EXPECT_EQ(value(1, "layer_ce_speed"), "1");
    EXPECT_EQ(write(effect, 0x10000), written);
}

// The writer tool writes the model and skin layers' blocks at each version gate.
TEST_F(EffectSystemFileKinds, TheEffectWriterToolWritesTheModelAndSkinBlocks)
{
    // The three versions stand before both gates, between them and after both. At 0x10004 the
    // switch is therefore kept while the brightness falls back to 0, though the description sets
    // both each time.
    for (std::uint32_t version : {0x10003u, 0x10004u, 0x10008u})
    {
        SCOPED_TRACE(version);
        const std::string written = writtenByTool(
            "{\"version\": " + std::to_string(version) +
            ", \"layers\": [{\"type\": 11, \"kind\": {\"transparent\": true, \"name\": \"quad.mesh\", "
            "\"follow_quality\": true, \"brightness_enhance\": 0.5}}, {\"type\": 16, \"kind\": {\"skin\": \"arm.skin\", "
            "\"skeleton\": \"arm.skel\", \"attach_bone\": \"b_arm\", \"follow_quality\": true, "
            "\"brightness_enhance\": 0.5}}]}");
        EffectSystem effect("fx", false, false);
        read(effect, written);
        ASSERT_EQ(effect.getLayers().size(), 2u);
        String value;
        // Both kinds name these two properties alike apart from the prefix, so one loop checks the
        // model at index 0 and the skin at index 1.
        for (const auto& [layer, prefix] : {std::pair{0, "layer_smd_"}, std::pair{1, "layer_dmd_"}})
        {
            effect.getLayers()[layer]->getPropertyValue(String(prefix) + "is_follow_quality", value);
            EXPECT_EQ(value, version >= 0x10004 ? "true" : "false");
            effect.getLayers()[layer]->getPropertyValue(String(prefix) + "brightness_enhance", value);
            EXPECT_EQ(value, version >= 0x10008 ? "0.5" : "0");
        }
        effect.getLayers()[1]->getPropertyValue("layer_dmd_skeleton", value);
        EXPECT_EQ(value, "arm.skel");
        EXPECT_EQ(write(effect, version), written);
    }
}

// The particle kinds: the controller set as a key frame, the 104-byte particle block and, for
// cube, sphere and cylinder, the 12-byte area; from raw bytes and from the writer tool.
TEST_F(EffectSystemFileKinds, EachParticleKindReadsItsBlocksAndWritesBackByteForByte)
{
    EffectBytes particle;
    // These two lines lay out the controller set exactly like a key frame record, 73 bytes. Its
    // size is noted so that the assert below can measure the particle block alone and catch a
    // field missing from the test data.
    particle.floats({0, 0, 0}).f32(0).f32(1).floats({1, 0, 0, 0}).floats({1, 1, 1, 1});
    particle.i32(0).i32(-1).u32(0).u8(0).u32(0).u32(0);
    const std::size_t setSize = particle.str().size();
    particle.i32(3).u8(1).u8(0).u8(1).u8(0).i32(25).floats({15, 1, 2, 0.5f}).i32(300).i32(700);
    particle.floats({0.1f, 0.2f, 0.3f, 0.4f}).floats({1, 1, 1, 1}).floats({0.5f, 2, -10, 10}).u8(0).u8(1);
    particle.floats({2, 3}).u8(1).u8(0).floats({0.25f, 0.75f});
    ASSERT_EQ(particle.str().size() - setSize, 104u);
    const std::string area = EffectBytes().floats({2, 1, 0.5f}).str();
    const std::string bytes = kindFile(0x1000A, 8, particle.str() + area);
    EffectSystem effect("fx", false, false);
    read(effect, bytes);
    ASSERT_EQ(effect.getLayers().size(), 1u);
    // Formats the expected text with the engine's own function, so the test does not depend on how
    // floats are printed. The string needs a name because the table below keeps its c_str()
    // pointer.
    const String areaText = StringUtil::ToStringVec3(Vector3(2, 1, 0.5f));
    const std::pair<const char*, const char*> values[] = {
        {"layer_pt_quota", "3"},          {"layer_pt_3dtrans", "true"},         {"layer_pt_emitterrate", "25"},
        {"layer_pt_maxleavetime", "700"}, {"layer_pt_fallowparent", "false"},   {"layer_pt_centerheight", "0.75"},
        {"layer_pt_noscalewidth", "true"}, {"layer_sp_area", areaText.c_str()},
    };
    for (const auto& [name, expected] : values)
    {
        String value;
        ASSERT_TRUE(effect.getLayers()[0]->getPropertyValue(name, value)) << name;
        EXPECT_EQ(value, expected) << name;
    }
    EXPECT_EQ(write(effect, 0x1000A), bytes);
    // The last 120 bytes are the particle block (104), the area (12) and the link count (4). The
    // first cut is 116 bytes before the end, four bytes into the particle block, and the cuts go
    // on to one byte short of the file.
    for (std::size_t size = bytes.size() - area.size() - 104; size < bytes.size(); ++size)
    {
        EffectSystem cut("fx", false, false);
        read(cut, bytes.substr(0, size));
        ASSERT_TRUE(cut.getLayers().empty()) << size;
    }

    // Version 65546 is 0x1000A. Types 6 to 10 are listed in order, so layer i must have type 6 +
    // i. Kinds that leave fields out, down to the empty object of type 8, rely on the tool's
    // defaults agreeing with what the engine reads and writes.
    const std::string written = writtenByTool(
        "{\"version\": 65546, \"name\": \"sparks\", \"layers\": ["
        "{\"type\": 6, \"kind\": {\"quota\": 4, \"controller_set\": {\"controllers\": [{\"type\": 12}]}}},"
        "{\"type\": 7, \"kind\": {\"area\": [1, 2, 3]}}, {\"type\": 8, \"kind\": {}},"
        "{\"type\": 9, \"kind\": {\"emitterinsurface\": true}},"
        "{\"type\": 10, \"kind\": {\"controller_set\": {\"spline\": [[0, 0, 0], [1, 1, 1]]}}}]}");
    EffectSystem tool("fx", false, false);
    read(tool, written);
    ASSERT_EQ(tool.getLayers().size(), 5u);
    for (std::int32_t i = 0; i < 5; ++i)
        EXPECT_EQ(tool.getLayers()[i]->getType(), 6 + i);
    String value;
    tool.getLayers()[1]->getPropertyValue("layer_cp_area", value);
    EXPECT_EQ(value, StringUtil::ToStringVec3(Vector3(1, 2, 3)));
    EXPECT_EQ(write(tool, 0x1000A), written);
}

// The writer tool writes every controller record, with its attribute list from 0x1000A on, as
// the engine reads and writes it.
TEST_F(EffectSystemFileKinds, TheEffectWriterToolWritesEveryControllerRecord)
{
    // In the order the engine keeps them, so the write-back can match byte for byte.
    const char* controllers =
        "{\"type\": 5, \"center\": [0, -1, 0], \"speed\": 1}, {\"type\": 3, \"axisdir\": [0, 2, 0], \"speed\": 90},"
        "{\"type\": 4, \"axispos\": [1, 0, 0], \"speed\": -45}, {\"type\": 2, \"speed\": 90, \"addspeed\": 10},"
        "{\"type\": 9, \"basecolor\": [1, 0.5, 0.25, 1]}, {\"type\": 6, \"r\": 256, \"begin\": 50, \"end\": 300},"
        "{\"type\": 10, \"setNum\": 2, \"time2\": 0}, {\"type\": 8, \"swing\": 0.5},"
        "{\"type\": 7, \"minscale\": 5, \"maxscale\": 2}, {\"type\": 11, \"targetscale1\": 3},"
        "{\"type\": 1, \"speed\": 2, \"addspeedcube\": 0.25}, {\"type\": 12, \"forcespace\": 2, \"force\": [0, -9.8, 0]},"
        "{\"type\": 13, \"tilesX\": 4, \"startFrame\": 3}, {\"type\": 14, \"Segment\": 6, \"Height\": 0.5}";
    // Attributes arrive in steps: addspeedcube from 0x10009, the start frame and the segment count
    // from 0x1000A. Testing 0x10008 as well shows the values used when none of them is stored.
    for (std::uint32_t version : {0x10008u, 0x10009u, 0x1000Au})
    {
        SCOPED_TRACE(version);
        std::ostringstream json;
        json << "{\"version\": " << version << ", \"name\": \"controllers\", \"layers\": ["
             << "{\"type\": 1, \"key_frames\": [{\"controllers\": [" << controllers << "]}]}]}";
        const std::string written = writtenByTool(json.str());
        ASSERT_FALSE(written.empty());
        EffectSystem effect("fx", false, false);
        read(effect, written);
        ASSERT_EQ(effect.getLayers().size(), 1u);
        const auto& list = effect.getLayers()[0]->getKeyFrames()[0]->getControllers();
        ASSERT_EQ(list.size(), 14u);
        // The index is the position in the description's list, not the controller type: index 10
        // is the type 1 record and index 13 the type 14 record.
        const auto valueOf = [&list](std::size_t index, const char* name) {
            String value;
            list[index]->getPropertyValue(name, value);
            return std::string(value.c_str());
        };
        EXPECT_EQ(valueOf(5, "controller_endtime"), "300");
        EXPECT_EQ(valueOf(10, "controller_ts_addspeedcube"), version >= 0x10009 ? "0.25" : "0");
        EXPECT_EQ(valueOf(11, "controller_f_force"), "0 -9.8 0");
        EXPECT_EQ(valueOf(12, "controller_uva_startframe"), version >= 0x1000A ? "3" : "0");
        // The fallback here is 12, not 0: a file older than 0x1000A cannot store the 6 from the
        // description, so the controller keeps its default.
        EXPECT_EQ(valueOf(13, "controller_rc_segment"), version >= 0x1000A ? "6" : "12");
        EXPECT_EQ(write(effect, version), written);
    }
}
