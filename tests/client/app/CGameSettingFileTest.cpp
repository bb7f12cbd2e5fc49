/*
 * Feeds setting.json texts to loadGameSetting and checks where each value ends up: in the two
 * user-interface arguments, in the root's client settings or in the render settings. A case writes
 * the file, calls PreInit, then loads; the root read afterwards belongs to that PreInit. Where
 * cases must not influence each other, destroyPreInitEngine ends each one so that the next gets a
 * new engine. Device memory comes from another source, the client information of the recording
 * shell.
 */
#include "tests/client/app/CGameFixture.h"

#include "engine/model/MeshMaterialParams.h"
#include "engine/root/Root.h"

#include <functional>

using GameClient::StartParameter;

// Only a JSON true counts: 1 and "true" switch off even where the default was on. A missing key or
// an unreadable file leaves the caller's default, and a leading UTF-8 byte order mark is skipped.
// In the marked row the pool key is absent, so it keeps its default of false.
TEST_F(CGameFixture, OnlyTheJsonValueTrueSwitchesTheNewUserInterfaceOn)
{
    struct Case
    {
        const char* file;
        bool defaultUI;
        bool useNewUI;
        bool useNewUIPool;
    } cases[] = {
        {"{\"useNewUI\": true, \"useNewUIPool\": true}", false, true, true},
        {"{\"useNewUI\": 1, \"useNewUIPool\": \"true\"}", true, false, false},
        {"{}", true, true, true},
        {"\xEF\xBB\xBF{\"useNewUI\": true}", false, true, false},
        {"not json", true, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        write("games/g1/setting.json", c.file);
        game->PreInit(startParameter());
        // These are inputs as well as results: they carry the default in, and the load overwrites
        // it only when the file decides otherwise.
        bool useNewUI = c.defaultUI;
        bool useNewUIPool = c.defaultUI;
        game->loadGameSetting(startParameter(), useNewUI, useNewUIPool);
        EXPECT_EQ(useNewUI, c.useNewUI);
        EXPECT_EQ(useNewUIPool, c.useNewUIPool);
        EXPECT_EQ(ZEPH::Root::Instance()->isNewUI(), c.useNewUI);
        destroyPreInitEngine();
    }
}

// The file says true throughout. Only one combination turns the switch off: editor type 1 on the
// mobile editor with isEditor false. Changing any one of the three brings the file's value back.
TEST_F(CGameFixture, TheEditorOverridesTheNewUserInterfaceSwitch)
{
    struct Case
    {
        std::uint32_t editorType;
        bool isMobileEditor;
        bool isEditor;
        bool useNewUI;
    } cases[] = {
        {2, false, false, true}, {1, false, false, true}, {1, true, true, true}, {1, true, false, false},
        {0, true, false, true},
    };
    write("games/g1/setting.json", "{\"useNewUI\": true}");
    // One PreInit serves all the rows, since only the start parameter differs between them.
    game->PreInit(startParameter());
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.editorType) + (c.isMobileEditor ? " mobile" : "") + (c.isEditor ? " editor" : ""));
        StartParameter start = startParameter();
        start.editorType = c.editorType;
        start.isMobileEditor = c.isMobileEditor;
        start.isEditor = c.isEditor;
        // Starts as false, so a true result can only have come from the load.
        bool useNewUI = false;
        bool useNewUIPool = false;
        game->loadGameSetting(start, useNewUI, useNewUIPool);
        EXPECT_EQ(useNewUI, c.useNewUI);
    }
}

// The text needs a number, with leading space and a plus sign allowed. A bare JSON number, a word
// or a value beyond 32 bits gives 0 megabytes, and 0 lies below the limit, so unknown memory
// counts as low end.
TEST_F(CGameFixture, TheDeviceMemoryComesFromAMegabyteTextAndDecidesTheLowEndFlag)
{
    struct Case
    {
        const char* clientInfo;
        std::int32_t memory;
        bool lowEnd;
    } cases[] = {
        {"{\"ram_memory\": \"2048 MB\"}", 2048, true},
        {"{\"ram_memory\": \"4096 MB\"}", 4096, false},
        {"{\"ram_memory\": 2048}", 0, true},
        {"{\"ram_memory\": \"lots\"}", 0, true},
        {"{\"ram_memory\": \" +512 MB\"}", 512, true},
        // Beyond 32 bits: refused, not wrapped.
        {"{\"ram_memory\": \"99999999999 MB\"}", 0, true},
        {"not json", 0, true},
    };
    // Written once for all rows. Against a limit of 3000, 2048 MB is low end and 4096 MB is not.
    write("games/g1/setting.json", "{\"lowEndDeviceMemoryLimit\": 3000}");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.clientInfo);
        game->PreInit(startParameter());
        // Set after PreInit and before the load, which is the call that must pick it up.
        shell.clientInfo = c.clientInfo;
        bool useNewUI = false;
        bool useNewUIPool = false;
        game->loadGameSetting(startParameter(), useNewUI, useNewUIPool);
        EXPECT_EQ(ZEPH::Root::Instance()->getRenderSettings().world().memoryMegabytes, c.memory);
        EXPECT_EQ(ZEPH::Root::Instance()->getRenderSettings().world().lowEndDevice, c.lowEnd);
        destroyPreInitEngine();
    }
}

TEST_F(CGameFixture, TheEngineSwitchesOfTheSettingFileReachTheRoot)
{
    write("games/g1/setting.json",
          "{\"maxTextureSize\": 1024, \"deferredRendering\": true, \"glesVersion\": 3, \"glesMinorVersion\": 1,"
          " \"meshPartBatch\": true, \"screenSpaceCullStartDis_High\": 20.5, \"GMCanDownSample\": true,"
          " \"actorMergeRender\": false, \"openPartInstance\": false}");
    game->PreInit(startParameter());
    bool useNewUI = false;
    bool useNewUIPool = false;
    game->loadGameSetting(startParameter(), useNewUI, useNewUIPool);

    ZEPH::Root* root = ZEPH::Root::Instance();
    const ZEPH::ClientRootSettings& settings = root->getClientSettings();
    EXPECT_EQ(root->getRenderSettings().world().maxTextureSize, 1024);
    EXPECT_TRUE(root->getRenderSettings().getDeferredRendering());
    EXPECT_EQ(settings.glesVersion, 3);
    EXPECT_EQ(settings.glesMinorVersion, 1);
    EXPECT_TRUE(root->getRenderSettings().world().meshPartBatch);
    EXPECT_FLOAT_EQ(settings.screenSpaceCullStartDisHigh, 20.5f);
    // The current cull values follow the quality level; the part-model distance takes its default.
    ZEPH::RenderSettings& render = root->getRenderSettings();
    EXPECT_FLOAT_EQ(render.getPartModelViewDistance(), 512.0f);
    EXPECT_FLOAT_EQ(render.getScreenSpaceCullStartDis(), 12.0f);
    // Level 1 takes the High distance from the file, 20.5, and level 0 returns to 12, which the
    // file does not touch. Changing the level is followed by onQualityChanged, which brings the
    // current distance up to date.
    render.setCurQualityLevel(1);
    render.onQualityChanged();
    EXPECT_FLOAT_EQ(render.getScreenSpaceCullStartDis(), 20.5f);
    render.setCurQualityLevel(0);
    render.onQualityChanged();
    EXPECT_FLOAT_EQ(render.getScreenSpaceCullStartDis(), 12.0f);
    EXPECT_TRUE(root->getRenderSettings().world().gmCanDownSample);
    EXPECT_TRUE(settings.gmDownSampleConfigured);
    // Both keys are false in the file, so this checks that an explicit false is carried over as
    // well as a true.
    EXPECT_FALSE(root->getRenderSettings().world().actorMergeRender);
    EXPECT_FALSE(root->getRenderSettings().world().openPartInstance);
}

// An absent version and a refused one end differently: "{}" gives 2, while 7 and -1 leave 3.
// Treating a bad value as missing would break the last two rows.
TEST_F(CGameFixture, TheGlesVersionOfTheSettingFileIsTheOneTheRendererUses)
{
    struct Case
    {
        const char* file;
        std::int32_t glesVersion;
    } cases[] = {
        {"{\"glesVersion\": 2}", 2},
        {"{\"glesVersion\": 3}", 3},
        // Absent: the world configuration's default.
        {"{}", 2},
        // Neither 2 nor 3: refused, the root's own value kept.
        {"{\"glesVersion\": 7}", 3},
        {"{\"glesVersion\": -1}", 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        write("games/g1/setting.json", c.file);
        game->PreInit(startParameter());
        bool useNewUI = false;
        bool useNewUIPool = false;
        game->loadGameSetting(startParameter(), useNewUI, useNewUIPool);
        ZEPH::Root* root = ZEPH::Root::Instance();
        // The version is held twice, in the render settings and in the client settings, and the
        // two copies must agree after the load.
        EXPECT_EQ(root->getRenderSettings().world().glesVersion, c.glesVersion);
        EXPECT_EQ(root->getClientSettings().glesVersion, c.glesVersion);
        destroyPreInitEngine();
    }
}

// Each switch lands where its engine reader looks: the render settings' copy (the new-lighting
// test of the mesh materials is called itself) or, for the new user interface, the root's switch.
TEST_F(CGameFixture, EachEngineSwitchOfTheSettingFileReachesItsReader)
{
    using Reader = std::function<std::int32_t(const ZEPH::Root&)>;
    // The return type is written out because a lambda would otherwise deduce a plain value and
    // copy the whole settings object at each read.
    const auto world = [](const ZEPH::Root& root) -> const ZEPH::WorldRenderSettings& {
        return root.getRenderSettings().world();
    };
    // Holds the value expected with the key in the file and the one expected without it. Switches
    // and sizes share one integer type, so true and false appear as 1 and 0.
    struct Case
    {
        const char* file;
        Reader reader;
        std::int32_t given;
        std::int32_t absent;
    } cases[] = {
        {"{\"glesVersion\": 3, \"enableNewLighting\": true}", [](const ZEPH::Root&) { return ZEPH::meshNewLightingOn(); },
         1, 0},
        {"{\"enableNewLighting\": true}", [&](const ZEPH::Root& r) { return world(r).enableNewLighting; }, 1, 0},
        {"{\"meshPartBatch\": true}", [&](const ZEPH::Root& r) { return world(r).meshPartBatch; }, 1, 0},
        {"{\"mergeCmpNormal\": true}", [&](const ZEPH::Root& r) { return world(r).mergeCmpNormal; }, 1, 0},
        {"{\"maxTextureSize\": 512}", [&](const ZEPH::Root& r) { return world(r).maxTextureSize; }, 512, 2048},
        {"{\"useHalfImageSize\": true}", [&](const ZEPH::Root& r) { return world(r).useHalfImageSize; }, 1, 0},
        {"{\"lowEndDeviceHalfImageSizeThreshold\": 1024}",
         [&](const ZEPH::Root& r) { return world(r).lowEndDeviceHalfImageSizeThreshold; }, 1024, 2048},
        // The shell reports 2048 MB; the default limit is 128.
        {"{\"lowEndDeviceMemoryLimit\": 4096}", [&](const ZEPH::Root& r) { return world(r).lowEndDevice; }, 1, 0},
        {"{\"useNewUI\": true}", [](const ZEPH::Root& r) { return r.isNewUI(); }, 1, 0},
    };
    // Kept fixed so that only the limit decides the low-end row: 2048 is below 4096 and gives 1,
    // but not below 128 and gives 0.
    shell.clientInfo = "{\"ram_memory\": \"2048 MB\"}";
    for (const Case& c : cases)
    {
        // The second run, with "{}", shows that the first result came from the file and not from a
        // default that happens to match. Each run has its own engine, so nothing is left over from
        // the one before.
        for (const bool given : {true, false})
        {
            SCOPED_TRACE(given ? c.file : "{}");
            write("games/g1/setting.json", given ? c.file : "{}");
            game->PreInit(startParameter());
            bool useNewUI = false;
            bool useNewUIPool = false;
            game->loadGameSetting(startParameter(), useNewUI, useNewUIPool);
            const ZEPH::Root& root = *ZEPH::Root::Instance();
            EXPECT_EQ(c.reader(root), given ? c.given : c.absent);
            destroyPreInitEngine();
        }
    }
}
