/*
 * Checks that releasing a touch on a window plays the effect its sound id selects in the sound
 * table, and that a window given no id plays nothing. The fixture writes the table and the effect
 * file, loads the settings and puts a recording engine into the sound system; the test then reads
 * the played effects from that engine.
 */
#include "engine/guirender/GUIRenderManager.h"
#include "engine/guiwindow/GUIWindow.h"
#include "engine/guiwindow/GUIWindowManager.h"
#include "engine/sound/SoundSystem.h"
#include "tests/engine/sound/SoundTestSupport.h"

namespace
{
using namespace ZEPH;

// A sound table with one effect type, a recording sound engine and a window manager.
class GUIWindowSound : public SoundFolders
{
protected:
    void SetUp() override
    {
        SoundFolders::SetUp();
        tree.write("root/click.mp3", "effect");
        // The row's first column is the id passed to SetSoundId below and its last names the
        // effect, which is played as click.mp3.
        tree.write("root/config/sound.csv", table({"9999\t0\t0\t0\tclick"}));
        ASSERT_TRUE(SoundSetting::loadSetting());
        m_pSounds = Singleton<SoundSystem>::create();
        m_pEngine = new RecordingSoundEngine(m_calls);
        m_pSounds->setSoundEngine(m_pEngine);
        Singleton<GUIRenderManager>::create(960, 640);
        m_pManager = Singleton<GUIWindowManager>::create();
    }
    void TearDown() override
    {
        // Torn down in the reverse of the order of creation.
        Singleton<GUIWindowManager>::destroy();
        Singleton<GUIRenderManager>::destroy();
        Singleton<SoundSystem>::destroy();
        SoundFolders::TearDown();
    }

    std::vector<std::string> m_calls;
    SoundSystem* m_pSounds = nullptr;
    RecordingSoundEngine* m_pEngine = nullptr;
    GUIWindowManager* m_pManager = nullptr;
};

TEST_F(GUIWindowSound, ATouchUpPlaysTheWindowsSoundType)
{
    GUIWindow* silent = m_pManager->CreateGUIWindow1("DefaultWindow", "silent");
    silent->TouchUp(Vector2(1, 1), 1);
    EXPECT_TRUE(m_pEngine->effects.empty());

    GUIWindow* button = m_pManager->CreateGUIWindow1("DefaultWindow", "button");
    button->SetSoundId(9999);
    button->TouchUp(Vector2(1, 1), 1);
    ASSERT_EQ(m_pEngine->effects.size(), 1u);
    EXPECT_EQ(m_pEngine->effects[0].path, "click.mp3");
}
}
