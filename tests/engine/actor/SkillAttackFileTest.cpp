#include "tests/engine/actor/ActorBodyPartTestSupport.h"
#include "tests/engine/effect/EffectBytes.h"

#include "engine/actor/ActorManager.h"
#include "engine/actor/SkillAttack.h"
#include "engine/actor/SkillAttackManager.h"
#include "engine/stream/MemoryDataStream.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

using namespace ZEPH;

namespace
{
// Every section present, each field a value of its own.
EffectBytes fullFile(std::uint32_t version, const std::string& hitSoundType = "12",
                     const std::string& flySoundType = "x", std::uint32_t keys = 2)
{
    EffectBytes b;
    b.u32(version).u8(1);
    b.text("fly.effect").text("hand").vec3({1, 2, 3}).text("chest").vec3({4, 5, 6});
    b.floats({2.0f, 10.0f, 2.0f}).i32(2).i32(3).u8(0);
    if (version > 0x10000)
        b.f32(1.5f);
    if (version >= 0x10002)
        b.f32(7.0f);
    b.u8(1).text("hit.effect").f32(2.0f).u8(1).text("Bip01 Head").vec3({0, 1, 0}).f32(3.0f).u8(1);
    b.u8(1).text("second.effect").text("Bip01").vec3({0, 0, 1}).f32(4.0f).u8(0);
    b.u8(1).u32(keys).floats({0.1f, 0.2f, 0.3f, 1.0f});
    for (std::uint32_t i = 0; i < keys; ++i)
        b.floats({1.0f, 0.0f, 0.0f, 1.0f});
    for (std::uint32_t i = 0; i < keys; ++i)
        b.f32(100.0f);
    for (std::uint32_t i = 0; i < keys; ++i)
        b.f32(0.5f);
    b.u8(1).text(hitSoundType).f32(0.6f).u8(1).floats({0.2f, 2.0f, 5.0f});
    b.u8(1).text(flySoundType).f32(0.6f).u8(0).floats({0.2f, 2.0f, 5.0f});
    b.u8(1).floats({1.0f, 2.0f, 3.0f});
    b.u8(1).floats({0.1f, 0.2f, 0.3f, 0.4f});
    b.u8(1).i32(6);
    return b;
}

std::unique_ptr<SkillAttack> read(const std::string& bytes, float factor = 1.0f)
{
    auto attack = std::make_unique<SkillAttack>();
    MemoryDataStream stream(const_cast<char*>(bytes.data()), bytes.size());
    attack->readSkillAttack(stream, factor);
    return attack;
}
}

TEST(SkillAttackFile, VersionsAddTheKeepTimeThenTheRiseSpeed)
{
    struct Case
    {
        std::uint32_t version;
        float keepTime;
        float riseSpeed;
    };
    const Case cases[] = {{0x10000, 0.0f, 5.0f}, {0x10001, 1.5f, 5.0f}, {0x10002, 1.5f, 7.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.version);
        SkillAttack attack;
        const std::string bytes = fullFile(c.version).str();
        MemoryDataStream stream(const_cast<char*>(bytes.data()), bytes.size());
        attack.readSkillAttack(stream, 1.0f);
        EXPECT_EQ(stream.tell(), bytes.size()) << "the whole file read";
        EXPECT_FLOAT_EQ(attack.fly.keepTime, c.keepTime);
        EXPECT_FLOAT_EQ(attack.fly.riseSpeed, c.riseSpeed);
        EXPECT_EQ(attack.fly.motionKind, 2);
        EXPECT_EQ(attack.fly.pathMode, 3);
        EXPECT_EQ(attack.hit.socket, "Bip01 Head");
        EXPECT_TRUE(attack.hit.scaleWithTarget && attack.hit.follow && !attack.second.follow);
        EXPECT_EQ(attack.colour.keyCount, 2u);
        EXPECT_FLOAT_EQ(attack.colour.base.b, 0.3f);
        EXPECT_FLOAT_EQ(attack.colour.keys[1].r, 1.0f);
        EXPECT_FLOAT_EQ(attack.colour.keys[2].r, 0.0f) << "keys past the count keep their defaults";
        EXPECT_FLOAT_EQ(attack.colour.factors[1], 0.5f);
        EXPECT_FLOAT_EQ(attack.slowDown.values[3], 0.4f);
        EXPECT_TRUE(attack.replace);
        EXPECT_EQ(attack.replaceId, 6);
    }
}

TEST(SkillAttackFile, ShakeOrderSoundTypesAndTheScaleFactor)
{
    const auto owned = read(fullFile(0x10002).str(), 2.0f);
    const SkillAttack& attack = *owned;
    EXPECT_FLOAT_EQ(attack.shake.first, 1.0f);
    EXPECT_FLOAT_EQ(attack.shake.second, 3.0f);
    EXPECT_FLOAT_EQ(attack.shake.third, 2.0f);
    EXPECT_EQ(attack.hitSound.type, 12);
    EXPECT_EQ(attack.flySound.type, 0);
    EXPECT_TRUE(attack.hitSound.playAlways);
    EXPECT_FALSE(attack.flySound.playAlways);
    EXPECT_FLOAT_EQ(attack.fly.scale, 4.0f);
    EXPECT_FLOAT_EQ(attack.fly.speed, 20.0f);
    EXPECT_FLOAT_EQ(attack.hit.scale, 6.0f);
    EXPECT_FLOAT_EQ(attack.second.scale, 8.0f);
    EXPECT_FLOAT_EQ(attack.hit.referenceAttackScale, 2.0f) << "not a scale the factor multiplies";
    EXPECT_FLOAT_EQ(attack.fly.keepTime, 1.5f);
}

TEST(SkillAttackFile, CopyTakesThePresentSectionsOnly)
{
    const auto owned = read(fullFile(0x10002).str());
    SkillAttack& record = *owned;
    record.hasShake = false;
    record.shake.first = 99.0f;
    SkillAttack copy;
    copy.firstName = "kept?";
    copy.copyFrom(record);
    EXPECT_TRUE(copy.hasFly && copy.hasHit && copy.hasColour && copy.replace);
    EXPECT_EQ(copy.fly.effect, "fly.effect");
    EXPECT_FALSE(copy.hasShake);
    EXPECT_FLOAT_EQ(copy.shake.first, 0.0f) << "an absent section keeps its defaults";
    EXPECT_EQ(copy.firstName, "") << "reset first";
    EXPECT_EQ(copy.woundAction, "hit");
}

TEST(SkillAttackFile, RefusedOrHarmlessFiles)
{
    // Too long a string and too many colour keys end the read; so does any cut of a full file.
    EffectBytes longName;
    longName.u32(0x10002).u8(1).text(std::string(256, 'a'));
    const std::string fiveKeys = fullFile(0x10002, "12", "x", 5).str();
    for (const std::string& bytes : {longName.str(), fiveKeys})
    {
        SkillAttack attack;
        MemoryDataStream stream(const_cast<char*>(bytes.data()), bytes.size());
        EXPECT_ANY_THROW(attack.readSkillAttack(stream, 1.0f));
    }
    EffectBytes longest;
    longest.u32(0x10002).u8(1).text(std::string(255, 'a'));
    EXPECT_ANY_THROW(read(longest.str())) << "255 bytes read, then the file ends";

    const std::string full = fullFile(0x10002).str();
    for (std::size_t size = 0; size < full.size(); ++size)
    {
        SCOPED_TRACE(size);
        SkillAttack attack;
        MemoryDataStream stream(const_cast<char*>(full.data()), size);
        if (size < 4)
        {
            EXPECT_NO_THROW(attack.readSkillAttack(stream, 1.0f));
            EXPECT_FALSE(attack.hasFly);
        }
        else
            EXPECT_ANY_THROW(attack.readSkillAttack(stream, 1.0f));
    }
}

TEST(SkillAttackManager, CachesWhatItReadsAndNothingThatFailed)
{
    ActorWorld world;
    world.write("bolt.attack", fullFile(0x10002).str());
    world.write("tiny.attack", std::string("\x01\x02\x03", 3));
    SkillAttackManager& table = *SkillAttackManager::Instance();
    ActorManager::Instance()->m_fAttackTimeScale = 2.0f;

    std::unique_ptr<SkillAttack> first(table.createSkillAttack("bolt.attack"));
    ASSERT_NE(first, nullptr);
    EXPECT_FLOAT_EQ(first->fly.speed, 20.0f);
    ActorManager::Instance()->m_fAttackTimeScale = 3.0f;
    world.write("bolt.attack", "");
    std::unique_ptr<SkillAttack> again(table.createSkillAttack("bolt.attack"));
    ASSERT_NE(again, nullptr) << "no file read the second time";
    EXPECT_FLOAT_EQ(again->fly.speed, 20.0f) << "the factor applied once, at load";

    std::unique_ptr<SkillAttack> tiny(table.createSkillAttack("tiny.attack"));
    ASSERT_NE(tiny, nullptr);
    EXPECT_FALSE(tiny->hasFly || tiny->hasHit || tiny->hasColour || tiny->replace);
    EXPECT_TRUE(table.hasTemplate("tiny.attack"));

    std::unique_ptr<SkillAttack> blank(table.createSkillAttack(""));
    ASSERT_NE(blank, nullptr);
    EXPECT_FALSE(blank->hasFly);
    EXPECT_FALSE(table.hasTemplate(""));

    const LoggedSince missing("SkillAttack::loadSkillAttack file not found [gone.attack].");
    EXPECT_EQ(table.createSkillAttack("gone.attack"), nullptr);
    EXPECT_FALSE(table.hasTemplate("gone.attack"));
    EXPECT_EQ(missing.count(), 1u);
    EXPECT_EQ(world.messageBoxes.back(), "Error: SkillAttack::loadSkillAttack file not found [gone.attack].");
    world.write("gone.attack", fullFile(0x10000).str());
    std::unique_ptr<SkillAttack> found(table.createSkillAttack("gone.attack"));
    EXPECT_NE(found, nullptr) << "read again once the file is there";

    const LoggedSince damaged("cut.attack can't found.");
    world.write("cut.attack", fullFile(0x10002).str().substr(0, 30));
    EXPECT_EQ(table.createSkillAttack("cut.attack"), nullptr);
    EXPECT_EQ(damaged.count(), 1u);
    EXPECT_EQ(world.messageBoxes.back(), "Error: cut.attack can't found.");
    EXPECT_FALSE(table.hasTemplate("cut.attack"));

    Root::Instance()->getRenderSettings().switches().enableMessageBox = false;
    const std::size_t shown = world.messageBoxes.size();
    EXPECT_EQ(table.createSkillAttack("none.attack"), nullptr);
    EXPECT_EQ(world.messageBoxes.size(), shown) << "no box with the switch off";
}

TEST(SkillAttackFile, OurWriterWritesTheReadersLayout)
{
    ActorWorld world;
    const std::string output = world.pathOf("written.attack");
    const std::string command = std::string("python3 ") + PELORIN_EFFECT_WRITER + " " + PELORIN_SKILL_ATTACK_JSON +
                                " " + output;
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream in(output, std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(written, fullFile(0x10002).str()) << "byte for byte the test's own account";
    std::unique_ptr<SkillAttack> attack(SkillAttackManager::Instance()->createSkillAttack("written.attack"));
    ASSERT_NE(attack, nullptr);
    EXPECT_EQ(attack->hit.socket, "Bip01 Head");
}
