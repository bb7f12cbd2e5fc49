/*
 * Loads sound tables written into a temporary folder tree and checks the settings, file variants
 * and random paths that come out. The settings live in one static table shared by the tests, which
 * the fixture clears before and after each one. A test writes its files first and then calls
 * loadSetting, because settings are looked up from the loaded table. Warnings are checked as an
 * increase in the count of matching log texts, so earlier messages do not disturb them.
 */
#include "engine/sound/SoundSetting.h"
#include "tests/engine/sound/SoundTestSupport.h"

#include <set>

namespace
{
using ZEPH::SoundSetting;
using ZEPH::StringVector;
using SoundSettings = SoundFolders;

const char* const kOpenFailure = "Can not open SoundSetting file sound.csv";

TEST_F(SoundSettings, RowsBecomeSettingsByTheirSoundId)
{
    // The rows cover a negative id, id 0, a name with a space, a short row, a repeated id and
    // cells that are not numbers.
    tree.write("root/config/sound.csv",
               table({"-1\t1\t0\t0\tdropped",
                      "0\t1\t0.5\t2.5\tzero",
                      "5\t0\t0\t0\tui click",
                      "6\t1\t3", // fewer cells than the header: skipped
                      "7\t0\t0\t0\tfirst",
                      "7\t2\t1\t1\tsecond",
                      "8\tno\tx\t\tplain"}));
    ASSERT_TRUE(SoundSetting::loadSetting());

    EXPECT_EQ(SoundSetting::get(-1), nullptr);
    EXPECT_EQ(SoundSetting::get(6), nullptr);
    EXPECT_EQ(SoundSetting::get(9), nullptr);
    const SoundSetting* zero = SoundSetting::get(0);
    ASSERT_NE(zero, nullptr);
    EXPECT_TRUE(zero->IsRepeat);
    EXPECT_FLOAT_EQ(zero->RepeatInterval_min, 0.5f);
    EXPECT_FLOAT_EQ(zero->RepeatInterval_max, 2.5f);
    EXPECT_EQ(zero->SoundFile, "zero");
    ASSERT_NE(SoundSetting::get(5), nullptr);
    // The space inside the cell is removed: "ui click" is stored as "uiclick".
    EXPECT_EQ(SoundSetting::get(5)->SoundFile, "uiclick");
    ASSERT_NE(SoundSetting::get(7), nullptr);
    EXPECT_EQ(SoundSetting::get(7)->SoundFile, "second"); // a later row replaces
    // The later row has 2 in its repeat column, and a nonzero number reads as true.
    EXPECT_TRUE(SoundSetting::get(7)->IsRepeat);
    const SoundSetting* plain = SoundSetting::get(8); // cells that are no numbers read as 0
    ASSERT_NE(plain, nullptr);
    EXPECT_FALSE(plain->IsRepeat);
    EXPECT_EQ(plain->RepeatInterval_min, 0.0f);

    SoundSetting::clearSettings();
    EXPECT_EQ(SoundSetting::get(0), nullptr);
}

TEST_F(SoundSettings, ColumnsAreFoundByNameAndMissingOnesLeaveDefaults)
{
    // The columns are in another order, one is unknown and three are absent, so reading by
    // position would fail here.
    tree.write("root/config/sound.csv", "Other\tSoundFile\tSoundId\r\nx\tswapped\t3\r\n");
    ASSERT_TRUE(SoundSetting::loadSetting());
    const SoundSetting* setting = SoundSetting::get(3);
    ASSERT_NE(setting, nullptr);
    EXPECT_EQ(setting->SoundFile, "swapped");
    EXPECT_FALSE(setting->IsRepeat);
    EXPECT_EQ(setting->RepeatInterval_max, 0.0f);
}

TEST_F(SoundSettings, VariantsAreThePlainFileAndTheNumberedOnesWithoutAGap)
{
    struct Case
    {
        const char* soundFile;
        std::vector<std::string> files;
        StringVector variants;
    } cases[] = {
        {"a", {"root/a1.mp3", "root/a2.mp3"}, {"1", "2"}},
        {"b", {"root/b.mp3", "root/b2.mp3"}, {""}},
        {"c", {"game/c.mp3", "root/c1.mp3", "game/c2.mp3.dat"}, {"", "1", "2"}},
        {"ui/d", {"root/ui/d.mp3"}, {""}},
        {"none", {"root/none3.mp3"}, {}},
        {"listed", {}, {"", "1"}},   // in the game's resource list
        {"pack/e", {}, {""}},        // under a listed folder
    };
    // Lists resources that have no file in the tree. "listed" and "listed1" are named one by one,
    // while "pack" is a folder, for which the plain name alone is assumed.
    files.loadResourcesMD5("listed.mp3=cache1\r\nlisted1.mp3=cache2\r\npack=cache3", true);
    std::vector<std::string> rows;
    for (const Case& c : cases)
    {
        for (const std::string& file : c.files)
            tree.write(file, "sound");
        // The id is taken from the size before the push, so the first case gets 1; the loop below
        // looks it up again as i + 1.
        rows.push_back(std::to_string(rows.size() + 1) + "\t0\t0\t0\t" + c.soundFile);
    }
    tree.write("root/config/sound.csv", table(rows));
    ASSERT_TRUE(SoundSetting::loadSetting());
    for (std::size_t i = 0; i < std::size(cases); ++i)
    {
        SCOPED_TRACE(cases[i].soundFile);
        const SoundSetting* setting = SoundSetting::get(static_cast<std::int32_t>(i + 1));
        ASSERT_NE(setting, nullptr);
        EXPECT_EQ(setting->getVariants(), cases[i].variants);
    }
}

TEST_F(SoundSettings, RandomPathDrawsEveryVariant)
{
    tree.write("root/a1.mp3", "one");
    tree.write("root/a2.mp3", "two");
    tree.write("root/config/sound.csv", table({"1\t0\t0\t0\ta"}));
    ASSERT_TRUE(SoundSetting::loadSetting());
    SoundSetting* setting = SoundSetting::get(1);
    ASSERT_NE(setting, nullptr);
    std::set<std::string> drawn;
    // If both variants are equally likely, 200 draws miss one of them with a chance of about 2 to
    // the power of -199, so the test is stable in practice.
    for (int i = 0; i < 200; ++i)
        drawn.insert(setting->GetRandomPath().c_str());
    EXPECT_EQ(drawn, std::set<std::string>({"a1.mp3", "a2.mp3"}));
}

TEST_F(SoundSettings, SettingWithoutFilesStaysAndWarnsOnEveryPlay)
{
    tree.write("root/config/sound.csv", table({"4\t0\t0\t0\tmissing"}));
    ASSERT_TRUE(SoundSetting::loadSetting());
    SoundSetting* setting = SoundSetting::get(4);
    ASSERT_NE(setting, nullptr);
    // The warning names the path without a number or extension, since no variant was found to
    // complete it.
    const std::string warning = "soundPath " + tree.path() + "/root/missing is not found";
    const std::size_t before = LogCapture::countContaining(warning);
    // The setting itself is still in the table; just the path is empty.
    EXPECT_EQ(setting->GetRandomPath(), "");
    EXPECT_EQ(LogCapture::countContaining(warning), before + 1);
}

TEST_F(SoundSettings, GameFileIsUsedWhenTheEngineFileIsMissingOrHeaderless)
{
    tree.write("game/Media/Setting/sound.csv", table({"2\t0\t0\t0\tfromgame"}));
    ASSERT_TRUE(SoundSetting::loadSetting());
    ASSERT_NE(SoundSetting::get(2), nullptr);
    EXPECT_EQ(SoundSetting::get(2)->SoundFile, "fromgame");

    // A file of blank lines exists but has no header, so the load falls back to the game's file
    // and id 2 is found again.
    tree.write("root/config/sound.csv", "\r\n\r\n");
    ASSERT_TRUE(SoundSetting::loadSetting());
    EXPECT_NE(SoundSetting::get(2), nullptr);

    // Once the engine file has a header it is used instead of the game's file; the two are not
    // merged.
    tree.write("root/config/sound.csv", table({"3\t0\t0\t0\tfromengine"}));
    ASSERT_TRUE(SoundSetting::loadSetting());
    EXPECT_EQ(SoundSetting::get(2), nullptr); // a load starts from an empty table
    EXPECT_NE(SoundSetting::get(3), nullptr);
}

TEST_F(SoundSettings, NeitherFileIsLoggedAndLeavesAnEmptyTable)
{
    // A successful load first fills the table, so the null at the end shows that the failed load
    // emptied it.
    tree.write("root/config/sound.csv", table({"1\t0\t0\t0\ta"}));
    ASSERT_TRUE(SoundSetting::loadSetting());
    std::filesystem::remove(tree.path() + "/root/config/sound.csv");
    const std::size_t before = LogCapture::countContaining(kOpenFailure);
    EXPECT_FALSE(SoundSetting::loadSetting());
    // Two places are tried, but the failure is logged once.
    EXPECT_EQ(LogCapture::countContaining(kOpenFailure), before + 1);
    EXPECT_EQ(SoundSetting::get(1), nullptr);
}
}
