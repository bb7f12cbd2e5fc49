/*
 * Taps buttons and radio buttons and counts the sounds that come out, with the window's sound
 * switch on and off. Set-up writes an effect file and a sound table, loads them and puts a
 * recording engine behind the sound system, so a played click becomes an entry in that engine's
 * effects list. Each check makes a window by type name, gives it the table's sound id, taps it
 * once and counts the entries.
 */
#include "engine/guirender/GUIRenderManager.h"
#include "engine/guiwidget/GUIButton.h"
#include "engine/guiwidget/GUIRadioButton.h"
#include "engine/guiwidget/GUIWidgetTypes.h"
#include "engine/guiwindow/GUIWindowManager.h"
#include "engine/sound/SoundSystem.h"
#include "tests/engine/sound/SoundTestSupport.h"

namespace
{
using namespace ZEPH;

// A sound table with one effect type, a recording sound engine and a window manager.
class GUIButtonSound : public SoundFolders
{
protected:
    void SetUp() override
    {
        // Order matters: the table must be on disk before loadSetting reads it, and the managers
        // must exist before a window is made.
        SoundFolders::SetUp();
        tree.write("root/click.mp3", "effect");
        tree.write("root/config/sound.csv", table({"9999\t0\t0\t0\tclick"}));
        ASSERT_TRUE(SoundSetting::loadSetting());
        m_pSounds = Singleton<SoundSystem>::create();
        m_pEngine = new RecordingSoundEngine(m_calls);
        m_pSounds->setSoundEngine(m_pEngine);
        Singleton<GUIRenderManager>::create(960, 640);
        m_pManager = Singleton<GUIWindowManager>::create();
        registerWidgetTypes();
    }
    void TearDown() override
    {
        Singleton<GUIWindowManager>::destroy();
        Singleton<GUIRenderManager>::destroy();
        Singleton<SoundSystem>::destroy();
        SoundFolders::TearDown();
    }
    // The number of clicks a touch down and up on a fresh window of the type plays.
    std::size_t clicksOf(const char* type, bool soundSwitch)
    {
        // The name joins type and switch, as in "Buttonon", so the test's four windows have
        // different names.
        GUIWindow* window = m_pManager->CreateGUIWindow1(type, (std::string(type) + (soundSwitch ? "on" : "off")).c_str());
        window->SetSoundId(9999);
        window->SetSoundEnable(soundSwitch);
        // Emptied just before the tap, so the count covers this tap alone.
        m_pEngine->effects.clear();
        window->TouchDown(Vector2(1, 1), 1);
        window->TouchUp(Vector2(1, 1), 1);
        return m_pEngine->effects.size();
    }

    std::vector<std::string> m_calls;
    SoundSystem* m_pSounds = nullptr;
    RecordingSoundEngine* m_pEngine = nullptr;
    GUIWindowManager* m_pManager = nullptr;
};

TEST_F(GUIButtonSound, AButtonPlaysItsSoundOnTouchUpOnlyWithTheSoundSwitchOn)
{
    EXPECT_EQ(clicksOf("Button", true), 1u);
    // Read before the next clicksOf call, which empties the list.
    EXPECT_EQ(m_pEngine->effects[0].path, "click.mp3");
    EXPECT_EQ(clicksOf("Button", false), 0u);
    EXPECT_EQ(clicksOf("RadioButton", true), 1u);
    EXPECT_EQ(clicksOf("RadioButton", false), 0u);
}
}
