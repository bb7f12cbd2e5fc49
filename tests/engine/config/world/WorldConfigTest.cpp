/*
 * Checks how WorldConfig reads its switches from JSON, from plain members to the collision matrix.
 * The values are static and shared by the tests, so SetUp calls ReLoad to return to the defaults,
 * and Load then lays a JSON text over whatever is current. Refusals show in return values and in
 * log lines counted before and after a call. Some matrix tests call parseCollisionMatrix directly,
 * with a matrix of their own.
 */
#include "engine/config/WorldConfig.h"

#include "tests/engine/system/LogCapture.h"

#include "rapidjson/document.h"

#include <gtest/gtest.h>

#include <string>

namespace ZEPH
{
class WorldConfigTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LogCapture::install();
        // No file resource manager exists here, so this resets to the defaults.
        EXPECT_FALSE(WorldConfig::ReLoad());
    }

    static const WorldConfig::Values& values() { return WorldConfig::get(); }
};

TEST_F(WorldConfigTest, DefaultsWithoutAFile)
{
    EXPECT_EQ(values().phyHz, 120);
    EXPECT_EQ(values().glesVersion, 2);
    EXPECT_FLOAT_EQ(values().partModelViewDistance, 512.0f);
    EXPECT_TRUE(values().runSolveTouch);
    EXPECT_TRUE(values().openPartInstance);
    EXPECT_EQ(values().gameZip, "");
    EXPECT_EQ(values().collisionMatrix, WorldConfig::allLayersCollide());
    // The log may hold this line from other tests' ReLoad calls as well, so only a lower bound can
    // be checked.
    EXPECT_GE(LogCapture::countContaining("setting.json is not found, WorldConfig use default value"), 1u);
}

TEST_F(WorldConfigTest, MembersAreTakenOnlyWithTheirOwnType)
{
    struct Case
    {
        const char* json;
        bool refused;
    };
    // An integer switch refuses 60.0, and also 4294967295, which is above the signed 32-bit
    // maximum of 2147483647. A float switch does accept an integer such as 300, but no bool.
    const Case cases[] = {
        {R"({"phyHz": 60})", false},
        {R"({"phyHz": 60.0})", true},
        {R"({"phyHz": 4294967295})", true},
        {R"({"phyHz": "60"})", true},
        {R"({"runSolveTouch": false})", false},
        {R"({"runSolveTouch": 0})", true},
        {R"({"partModelViewDistance": 300})", false},
        {R"({"partModelViewDistance": true})", true},
        {R"({"gameZip": "logic.zip"})", false},
        {R"({"gameZip": 7})", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.json);
        WorldConfig::ReLoad();
        const std::size_t before = LogCapture::countContaining("type does not match in WorldConfig");
        // A refused member does not fail the load; it shows only in the log.
        EXPECT_TRUE(WorldConfig::Load(c.json));
        EXPECT_EQ(LogCapture::countContaining("type does not match in WorldConfig"), before + (c.refused ? 1 : 0));
    }

    WorldConfig::ReLoad();
    // Members are judged one by one: 3.5 is refused and glesVersion stays 2, the unknown key is
    // passed over, and the other four are still taken.
    ASSERT_TRUE(WorldConfig::Load(R"({"phyHz": 60, "runSolveTouch": false, "partModelViewDistance": 300,
                                     "gameZip": "logic.zip", "glesVersion": 3.5, "noSuchKey": 1})"));
    EXPECT_EQ(values().phyHz, 60);
    EXPECT_FALSE(values().runSolveTouch);
    EXPECT_FLOAT_EQ(values().partModelViewDistance, 300.0f);
    EXPECT_EQ(values().gameZip, "logic.zip");
    EXPECT_EQ(values().glesVersion, 2);
}

TEST_F(WorldConfigTest, LoadOverlaysWithoutResetting)
{
    ASSERT_TRUE(WorldConfig::Load(R"({"phyHz": 30})"));
    ASSERT_TRUE(WorldConfig::Load(R"({"phyMaxSubTick": 2})"));
    EXPECT_EQ(values().phyHz, 30);
    EXPECT_EQ(values().phyMaxSubTick, 2);
}

TEST_F(WorldConfigTest, InvalidJsonChangesNothing)
{
    ASSERT_TRUE(WorldConfig::Load(R"({"phyHz": 30})"));
    const std::size_t before = LogCapture::countContaining("Failed to parse game setting.json: offset");
    // The text breaks off after the comma. phyHz stands before the error, yet 45 is not applied,
    // so nothing is stored until the whole text has parsed.
    EXPECT_FALSE(WorldConfig::Load(R"({"phyHz": 45,)"));
    EXPECT_EQ(LogCapture::countContaining("Failed to parse game setting.json: offset"), before + 1);
    EXPECT_EQ(values().phyHz, 30);

    // A root that is no object names no switch.
    EXPECT_TRUE(WorldConfig::Load("[1, 2]"));
    EXPECT_EQ(values().phyHz, 30);
}

TEST_F(WorldConfigTest, DeepNestingIsReadWithoutExhaustingTheStack)
{
    // A parser that recursed once per bracket would need 200000 nested calls here. Finding phyHz
    // after the nested value shows that reading goes on correctly behind it.
    const std::size_t depth = 200000;
    const std::string nested = std::string(depth, '[') + std::string(depth, ']');
    EXPECT_TRUE(WorldConfig::Load(("{\"unknown\": " + nested + ", \"phyHz\": 30}").c_str()));
    EXPECT_EQ(values().phyHz, 30);
    EXPECT_FALSE(WorldConfig::Load(std::string(depth, '{').c_str()));
}

TEST_F(WorldConfigTest, CollisionMatrixRows)
{
    constexpr std::uint32_t All = 0xFFFFFFFFu;
    struct Case
    {
        const char* matrix;
        std::uint32_t row0;
        std::uint32_t row1;
        const char* warning; // nullptr: none expected
    };
    // Character k of a row's text is layer k, stored as bit k, and the larger row number decides
    // for a pair. In the first case "01" gives row 1 only bit 1, so the pair (0, 1) is off: row 0
    // loses bit 1 (0xFFFFFFFD) and row 1 loses bit 0 (0xFFFFFFFE). Their bits for layers 2 to 31
    // come from the larger rows and are set. An entry that is refused leaves its row all ones.
    const Case cases[] = {
        // Rows 2 to 31 stay all ones, so after symmetrising only the pair (0, 1) can differ.
        {R"(["1", "01"])", 0xFFFFFFFDu, 0xFFFFFFFEu, nullptr},
        {R"([3, "10x"])", All, All, "Invalid binary number format: invalid bitset char"},
        {R"([0, -1])", 0xFFFFFFFEu, All, nullptr},
        {R"([1.5])", All, All, "Invalid json type for collisoinMatrix"},
        {R"([4294967295])", All, All, "Invalid json type for collisoinMatrix"},
        {R"([""])", 0xFFFFFFFEu, All, nullptr},
        // 40 characters: the last eight, all '0', are past layer 31 and ignored.
        {R"(["1111111111111111111111111111111100000000"])", All, All, nullptr},
        {R"([])", All, All, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.matrix);
        rapidjson::Document document;
        const std::string json = std::string(R"({"collisionMatrix": )") + c.matrix + "}";
        ASSERT_FALSE(document.Parse(json.c_str()).HasParseError());
        const std::size_t before = c.warning ? LogCapture::countContaining(c.warning) : 0;
        // Starting from zeros shows that the parser fills in the rows which the array does not
        // mention.
        WorldConfig::CollisionMatrix matrix{};
        ASSERT_TRUE(parseCollisionMatrix(document, matrix));
        EXPECT_EQ(matrix[0], c.row0);
        EXPECT_EQ(matrix[1], c.row1);
        for (std::size_t i = 2; i < WorldConfig::LayerCount; ++i)
            EXPECT_EQ(matrix[i], All) << "row " << i;
        if (c.warning != nullptr)
        {
            EXPECT_EQ(LogCapture::countContaining(c.warning), before + 1);
        }
    }
}

TEST_F(WorldConfigTest, CollisionMatrixTheLargerRowDecides)
{
    // Row 5 clears layer 3; row 3 would keep it: row 5 wins for the pair.
    ASSERT_TRUE(WorldConfig::Load(R"({"collisionMatrix": [-1, -1, -1, -1, -1, "11101111"]})"));
    // The '0' is character 3, so row 5 loses bit 3 (0x8), and row 3 loses bit 5 (0x20) to match.
    EXPECT_EQ(values().collisionMatrix[5], 0xFFFFFFF7u);
    EXPECT_EQ(values().collisionMatrix[3], 0xFFFFFFDFu);
}

TEST_F(WorldConfigTest, CollisionMatrixMissingOrNotAnArray)
{
    WorldConfig::CollisionMatrix matrix{};
    // The 7 is a marker: finding it again shows that a failed parse leaves the matrix untouched.
    matrix[0] = 7;
    rapidjson::Document missing;
    missing.Parse("{}");
    EXPECT_FALSE(parseCollisionMatrix(missing, matrix));
    EXPECT_EQ(matrix[0], 7u);

    rapidjson::Document notArray;
    notArray.Parse(R"({"collisionMatrix": "1"})");
    const std::size_t before = LogCapture::countContaining("type does not match in WorldConfig: collisionMatrix");
    EXPECT_FALSE(parseCollisionMatrix(notArray, matrix));
    EXPECT_EQ(matrix[0], 7u);
    EXPECT_EQ(LogCapture::countContaining("type does not match in WorldConfig: collisionMatrix"), before + 1);
}

TEST_F(WorldConfigTest, PrintNamesOnlySwitches)
{
    struct Case
    {
        const char* name;
        const char* line; // nullptr: not a switch
    };
    // A bool prints as 1, names are case-sensitive, and collisionMatrix can be loaded but not
    // printed.
    const Case cases[] = {
        {"gameZip", "gameZip = "},
        {"runSolveTouch", "runSolveTouch = 1"},
        {"phyHz", "phyHz = 120"},
        {"debugDrawColliderRange", "debugDrawColliderRange = 100"},
        {"collisionMatrix", nullptr},
        {"PhyHz", nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.line == nullptr)
        {
            EXPECT_FALSE(WorldConfig::Print(c.name));
            continue;
        }
        const std::size_t before = LogCapture::countContaining(c.line);
        EXPECT_TRUE(WorldConfig::Print(c.name));
        EXPECT_EQ(LogCapture::countContaining(c.line), before + 1);
    }
}
}
