// The controller record of an effect file: version gates, the named attributes, damaged
// records and copies. Fixtures are built field by field; cut-short records are their prefixes.
#include "engine/effect/EffectDataReader.h"
#include "engine/effect/EffectParticleRenderer_Column.h"
#include "engine/effect/EffectSystemManager.h"
#include "engine/effect/EffectTranslation.h"
#include "engine/effect/EffectUVAni.h"
#include "engine/stream/MemoryDataStream.h"
#include "tests/engine/effect/EffectBytes.h"
#include "tests/engine/system/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

using namespace ZEPH;

namespace
{
// The type code is passed in because the record does not contain it. The caller owns the
// controller, and if importData throws it is freed here and consumedAll is left as it was.
std::unique_ptr<EffectController> readController(std::uint32_t type, const std::string& bytes, std::uint32_t version,
                                                 bool* consumedAll = nullptr)
{
    std::string data = bytes;
    MemoryDataStream stream(data.data(), data.size());
    std::unique_ptr<EffectController> controller(EffectSystemManager::createController(type));
    controller->importData(stream, version);
    if (consumedAll != nullptr)
        *consumedAll = stream.tell() == data.size();
    return controller;
}

std::string writeController(const EffectController& controller, std::uint32_t version)
{
    // Records written here must fit in 512 bytes; the one from uvRecord takes 85.
    std::string out(512, '\0');
    MemoryDataStream stream(out.data(), out.size());
    controller.exportData(stream, version);
    out.resize(stream.tell());
    return out;
}

// The layout before 0x1000A, with no attribute count after the two times. The higher terms belong
// to 0x10009 and later.
EffectBytes translationRecord(bool higherTerms)
{
    EffectBytes bytes;
    bytes.i32(10).i32(-1).floats({0, 1, 0}).f32(2).f32(4);
    if (higherTerms)
        bytes.f32(0.5f).f32(0.25f);
    return bytes;
}

// The type sets the width of the value: one byte for type 1, eight for type 5, written as a low
// word and a zero high word, and four for the others used here.
EffectBytes& attribute(EffectBytes& bytes, const std::string& name, std::uint32_t type, std::uint32_t value)
{
    bytes.text(name).u32(type);
    if (type == 1)
        return bytes.u8(static_cast<std::uint8_t>(value));
    bytes.u32(value);
    return type == 5 ? bytes.u32(0) : bytes;
}

// The writer's order: names byte-wise.
EffectBytes uvRecord()
{
    EffectBytes bytes;
    // Begin time, end time and attribute count; the count must match the number of attribute calls
    // below.
    bytes.i32(0).i32(-1).u32(4);
    attribute(bytes, "fps", 3, 12);
    attribute(bytes, "startFrame", 3, 2);
    attribute(bytes, "tilesX", 3, 4);
    attribute(bytes, "tilesY", 3, 3);
    return bytes;
}
}

// Three layouts meet here: 0x10008 lacks the two late fields, which then stay 0; 0x10009 has them;
// the attribute list comes with 0x1000A. That is why the texture animation read at 0x10009 is just
// its two times and keeps its default rate of 24.
TEST(EffectControllerFile, TranslationFieldsFollowTheVersion)
{
    bool all = false;
    auto old = readController(1, translationRecord(false).str(), 0x10008, &all);
    EXPECT_TRUE(all);
    auto& oldTranslation = static_cast<EffectTranslation&>(*old);
    EXPECT_EQ(oldTranslation.m_speed, 2.0f);
    EXPECT_EQ(oldTranslation.m_addSpeed, 4.0f);
    EXPECT_EQ(oldTranslation.m_addSpeedSquare, 0.0f);
    EXPECT_EQ(oldTranslation.m_addSpeedCube, 0.0f);
    EXPECT_EQ(writeController(*old, 0x10008), translationRecord(false).str());

    // 0x10009: the two late fields, no attribute list.
    auto newer = readController(1, translationRecord(true).str(), 0x10009, &all);
    EXPECT_TRUE(all);
    EXPECT_EQ(static_cast<EffectTranslation&>(*newer).m_addSpeedCube, 0.25f);
    EXPECT_EQ(writeController(*newer, 0x10009), translationRecord(true).str());
    EXPECT_EQ(newer->getBeginTime(), 10);

    auto uv = readController(13, EffectBytes().i32(5).i32(600).str(), 0x10009, &all);
    EXPECT_TRUE(all);
    EXPECT_EQ(uv->getEndTime(), 600);
    EXPECT_EQ(static_cast<EffectUVAni&>(*uv).m_fps, 24u);
}

TEST(EffectControllerFile, TheTwelveKindsWriteAnEmptyAttributeList)
{
    for (std::uint32_t code = 1; code <= 12; ++code)
    {
        SCOPED_TRACE(code);
        std::unique_ptr<EffectController> kind(EffectSystemManager::createController(code));
        const std::string bytes = writeController(*kind, 0x1000A);
        ASSERT_GE(bytes.size(), 12u);
        // The first twelve bytes are begin time 0, end time -1 and an attribute count of 0. The
        // kind's own fields, if it has some, come after them and are covered by the round trip
        // below.
        EXPECT_EQ(bytes.substr(0, 12), EffectBytes().i32(0).i32(-1).u32(0).str());
        bool all = false;
        auto again = readController(code, bytes, 0x1000A, &all);
        EXPECT_TRUE(all);
        EXPECT_EQ(writeController(*again, 0x1000A), bytes);
    }
}

TEST(EffectControllerFile, NamedAttributesAreRestoredAndWrittenInNameOrder)
{
    bool all = false;
    auto controller = readController(13, uvRecord().str(), 0x1000A, &all);
    EXPECT_TRUE(all);
    const auto& uv = static_cast<const EffectUVAni&>(*controller);
    EXPECT_EQ(uv.m_fps, 12u);
    EXPECT_EQ(uv.m_startFrame, 2u);
    EXPECT_EQ(uv.m_tilesX, 4u);
    EXPECT_EQ(uv.m_tilesY, 3u);
    EXPECT_EQ(writeController(uv, 0x1000A), uvRecord().str());

    EffectParticleRenderer_Column column;
    column.m_segment = 5;
    column.m_height = 0.5f;
    EffectBytes expected;
    // Capitals sort by byte value too, so Height comes before both radii and Segment last. Type 4
    // carries a float and type 3 an unsigned number; the radii are the untouched defaults of 2.
    expected.i32(0).i32(-1).u32(4).text("Height").u32(4).f32(0.5f).text("RadiusBottom").u32(4).f32(2);
    expected.text("RadiusTop").u32(4).f32(2).text("Segment").u32(3).u32(5);
    EXPECT_EQ(writeController(column, 0x1000A), expected.str());
}

// Of the five attributes, "glow" is unknown, while "fps" and "tilesY" are known names with the
// wrong type. All three must be passed over by the width of their stored type, or the two good
// ones after them would be misread.
TEST(EffectControllerFile, UnknownAndMismatchedAttributesAreSkippedInStep)
{
    EffectBytes bytes;
    bytes.i32(0).i32(-1).u32(5);
    attribute(bytes, "glow", 5, 7);
    attribute(bytes, "fps", 4, 0x41200000);
    attribute(bytes, "tilesY", 1, 9);
    bytes.text(std::string("tilesX\0pad", 10)).u32(3).u32(6);
    attribute(bytes, "startFrame", 3, 1);
    LogCapture::install();
    // The log may already hold such lines from earlier tests, so the counts are taken before the
    // read and only the difference is compared.
    const std::size_t newer = LogCapture::countContaining("the '.effect' is newer than the runtime");
    const std::size_t mismatched =
        LogCapture::countContaining("LOG_PROCESS_ERROR(false) at line ");
    bool all = false;
    auto controller = readController(13, bytes.str(), 0x1000A, &all);
    EXPECT_EQ(LogCapture::countContaining("the '.effect' is newer than the runtime") - newer, 1u);
    EXPECT_EQ(LogCapture::countContaining("LOG_PROCESS_ERROR(false) at line ") - mismatched, 2u);
    EXPECT_GE(LogCapture::countContaining("in ZEPH::EffectController::importData"), 2u);
    EXPECT_TRUE(all);
    const auto& uv = static_cast<const EffectUVAni&>(*controller);
    EXPECT_EQ(uv.m_fps, 24u);
    EXPECT_EQ(uv.m_tilesY, 1u);
    EXPECT_EQ(uv.m_tilesX, 6u) << "a name ends at its zero byte";
    EXPECT_EQ(uv.m_startFrame, 1u);

    // The kind's own fields after an unknown attribute are read where they are.
    EffectBytes translation;
    translation.i32(0).i32(-1).u32(1);
    // Type 2 takes four bytes. Skipping any other number would shift the fields that follow, and
    // m_addSpeed would no longer be 4.
    attribute(translation, "future", 2, 1);
    translation.floats({1, 0, 0}).f32(2).f32(4).f32(0).f32(0);
    auto read = readController(1, translation.str(), 0x1000A, &all);
    EXPECT_TRUE(all);
    EXPECT_EQ(static_cast<EffectTranslation&>(*read).m_addSpeed, 4.0f);
}

TEST(EffectControllerFile, DamagedAndCutShortRecordsAreRefused)
{
    EffectBytes oversized;
    // The name claims almost 4 GB with three bytes left. The length has to be checked against what
    // remains before it is used.
    oversized.i32(0).i32(-1).u32(1).u32(0xFFFFFFF0u).bytes("fps");
    EXPECT_THROW(readController(13, oversized.str(), 0x1000A), EffectDataDamaged);
    // These lie outside the types 1 to 5, and 0x80000000 is negative if taken as signed. Without a
    // known width the value cannot be skipped, so the record is refused.
    for (std::uint32_t type : {0u, 6u, 0x80000000u})
    {
        SCOPED_TRACE(type);
        EffectBytes invalid;
        // Two words follow the type, enough for the widest value, so the refusal comes from the
        // type and not from the data running out.
        invalid.i32(0).i32(-1).u32(1).text("fps").u32(type).u32(1).u32(1);
        EXPECT_THROW(readController(13, invalid.str(), 0x1000A), EffectDataDamaged);
    }

    struct Case
    {
        std::uint32_t type;
        std::string bytes;
    };
    EffectBytes translation = translationRecord(true);
    // The second record turns the older layout into that of 0x1000A: substr(8) drops the two
    // times, and a new head with times and an empty attribute list takes their place.
    const Case cases[] = {
        {13, uvRecord().str()},
        {1, EffectBytes().i32(0).i32(-1).u32(0).bytes(translation.str().substr(8)).str()},
    };
    for (const Case& c : cases)
    {
        for (std::size_t length = 0; length < c.bytes.size(); ++length)
        {
            SCOPED_TRACE(testing::Message() << c.type << " cut at " << length);
            // Accepts any standard exception, so the test does not settle which type a given cut
            // raises.
            EXPECT_THROW(readController(c.type, c.bytes.substr(0, length), 0x1000A), std::exception);
        }
        // The whole record must load, which shows that the cut alone caused the throws above.
        EXPECT_NO_THROW(readController(c.type, c.bytes, 0x1000A));
    }
}

// Copies are compared through their written records, so a field lost in copying shows up as
// differing bytes. The caller owns what cloneController returns.
TEST(EffectControllerFile, CopiesTakeTheTimesAndTheAttributesByName)
{
    auto source = readController(13, uvRecord().str(), 0x1000A);
    std::unique_ptr<EffectController> copy(EffectSystemManager::cloneController(source.get()));
    EXPECT_EQ(writeController(*copy, 0x1000A), uvRecord().str());

    EffectParticleRenderer_Column column;
    column.setPropertyValue("controller_begintime", "40");
    column.setPropertyValue("controller_rc_segment", "7");
    column.setPropertyValue("controller_rc_radiustop", "0.5");
    std::unique_ptr<EffectController> columnCopy(EffectSystemManager::cloneController(&column));
    const auto& copied = static_cast<const EffectParticleRenderer_Column&>(*columnCopy);
    EXPECT_EQ(copied.getBeginTime(), 40);
    EXPECT_EQ(copied.m_segment, 7u);
    EXPECT_EQ(copied.m_radiusTop, 0.5f);
    // Never set on the source, so the copy must show the default.
    EXPECT_EQ(copied.m_radiusBottom, 2.0f);

    // A translation keeps its speeds outside the attribute list, so this checks that a copy takes
    // a kind's own fields as well.
    auto translation = readController(1, translationRecord(true).str(), 0x10009);
    std::unique_ptr<EffectController> translationCopy(EffectSystemManager::cloneController(translation.get()));
    EXPECT_EQ(writeController(*translationCopy, 0x10009), translationRecord(true).str());
}
