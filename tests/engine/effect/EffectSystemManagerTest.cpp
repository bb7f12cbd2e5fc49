/*
 * Drives the manager that creates effects by name from files, and checks what it hands out,
 * refuses, caches and destroys. Tests write small effect files into a tree, ask for effects by
 * bare file name, and read the outcome from the manager's lookups, the captured log and the
 * recorded message boxes. Names and templates have separate lifetimes: a name stands for one
 * effect, while a template is cached per file and serves several. Layers that count themselves
 * show when an effect is really deleted.
 */
#include "engine/config/GlobalProperty.h"
#include "engine/effect/EffectSystem.h"
#include "engine/effect/EffectSystemManager.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/resource/ResourceDownloadManager.h"
#include "engine/root/Root.h"
#include "tests/engine/effect/EffectBytes.h"
#include "tests/engine/effect/EffectRootFixture.h"
#include "tests/engine/effect/EffectSystemTestKinds.h"
#include "tests/engine/resource/ResourceTestSupport.h"
#include "tests/support/RecordingDownloads.h"
#include "tests/engine/system/LogCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace ZEPH;

namespace
{
// An empty effect whose stored name tells the files apart.
std::string emptyEffect(const std::string& name)
{
    EffectBytes bytes;
    // The order of these calls is the order of the fields in the file, so a change here has to
    // match what the loader reads.
    bytes.u32(0x1000A).text(name).u32(0).vec3(Vector3(Box::EMPTY_MIN)).vec3(Vector3(Box::EMPTY_MAX));
    return bytes.u8(1).u32(0).u32(0).str();
}

// A layer of the tests that owns a nested effect, as a child layer does, and destroys it
// through the manager when it goes.
class NestingLayer : public TimedLayer
{
public:
    // Marked as kept, the nested effect is passed over by destroyAllEffectSystems, which leaves
    // this layer as the one that destroys it.
    explicit NestingLayer(EffectSystem* nested) : m_pNested(nested) { nested->setKeep(true); }
    // Runs while the parent effect is being deleted, so the manager is entered again before its
    // outer call has returned.
    ~NestingLayer() override { EffectSystemManager::Instance()->destroyEffectSystem(m_pNested); }

private:
    EffectSystem* m_pNested;
};

class EffectManager : public EffectRootFixture
{
protected:
    void SetUp() override
    {
        EffectRootFixture::SetUp();
        manager = Singleton<EffectSystemManager>::create();
    }
    void TearDown() override
    {
        // The manager goes before the base fixture takes down what it was created on, the reverse
        // of SetUp.
        Singleton<EffectSystemManager>::destroy();
        // The IsChina test creates this singleton itself; dropping it after each test keeps that
        // flag from reaching the next one.
        Singleton<GlobalProperty>::destroy();
        EffectRootFixture::TearDown();
    }
    void writeEffect(const std::string& name) { tree.write("game/" + name, emptyEffect(name)); }

    EffectSystemManager* manager = nullptr;
};
}

TEST_F(EffectManager, ADuplicateNameIsRefusedAndTheFirstKept)
{
    writeEffect("fire.effect");
    EffectSystem* first = manager->createEffectSystem("hero_fire", "fire.effect", false);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getTemplateName(), "fire.effect");
    EXPECT_EQ(first->getState(), EffectSystem::ES_UNPREPARED);

    // The refused call asks for a UI effect, so isUI() still being false below shows that it left
    // the first effect unchanged.
    EXPECT_EQ(manager->createEffectSystem("hero_fire", "fire.effect", true), nullptr);
    EXPECT_EQ(manager->getEffectSystem("hero_fire"), first);
    EXPECT_FALSE(first->isUI());
    EXPECT_EQ(LogCapture::countContaining("Error: Effect: EffectSystem with name hero_fire already exists."), 1u);
    // Up to here the error went to the log alone; a box needs enableMessageBox, which is set next.
    EXPECT_TRUE(boxes.empty());

    root->getRenderSettings().switches().enableMessageBox = true;
    // A name that is a format is only an argument.
    manager->createEffectSystem("hero_fire", "fire.effect", false);
    EXPECT_EQ(boxes, (std::vector<std::pair<std::string, std::string>>{
                         {"EffectSystem with name hero_fire already exists.", "Error"}}));
    EXPECT_NE(manager->createEffectSystem("%s%n", "fire.effect", false), nullptr);
    EXPECT_EQ(manager->createEffectSystem("%s%n", "fire.effect", false), nullptr);
    EXPECT_EQ(boxes.back().first, "EffectSystem with name %s%n already exists.");
    EXPECT_EQ(manager->getEffectSystem(""), nullptr);
}

TEST_F(EffectManager, OneFileLoadsOnceForTwoInstances)
{
    writeEffect("smoke.effect");
    // A lookup does not load: the file exists, yet nothing is cached until an effect asks for it.
    EXPECT_EQ(manager->getEffectTemplate("smoke.effect"), nullptr);
    EffectSystem* a = manager->createEffectSystem("a", "smoke.effect", false);
    const EffectSystem* cached = manager->getEffectTemplate("smoke.effect");
    ASSERT_NE(cached, nullptr);
    // With the file gone from disk, b can only come from the cached template.
    std::filesystem::remove(tree.str("game/smoke.effect").c_str());
    EffectSystem* b = manager->createEffectSystem("b", "smoke.effect", false);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(manager->getEffectTemplate("smoke.effect"), cached);
    EXPECT_EQ(b->getTemplateName(), "smoke.effect");
    manager->destroyEffectSystem(a);
    EXPECT_EQ(manager->getEffectSystem("a"), nullptr);
    manager->destroyEffectSystem(nullptr);
    // The result tells whether there was a template to destroy, so the second call, on an empty
    // cache, gives false. Effect b outlives its template here.
    EXPECT_TRUE(manager->destroyAllEffectTemplates());
    EXPECT_FALSE(manager->destroyAllEffectTemplates());
}

TEST_F(EffectManager, TheChinaVariantIsUsedOnlyWhenSwitchedOnAndPresent)
{
    Singleton<GlobalProperty>::create(false)->setBoolProperty("IsChina", true);
    writeEffect("fire.effect");
    writeEffect("fire_china.effect");
    writeEffect("ice.effect");
    writeEffect("a.effect.b.effect");
    writeEffect("a_china.effect.b.effect");
    writeEffect("plain.eff");
    struct Case
    {
        const char* file;
        const char* key;
    };
    // The suffix goes before the first ".effect" in the name: a.effect.b.effect becomes
    // a_china.effect.b.effect. ice.effect has no variant on disk and falls back to itself, and
    // plain.eff has no ".effect" to put the suffix before.
    const Case cases[] = {
        {"fire.effect", "fire_china.effect"},
        {"ice.effect", "ice.effect"},
        {"a.effect.b.effect", "a_china.effect.b.effect"},
        {"plain.eff", "plain.eff"},
    };
    int n = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        // The counter gives e0 to e3, since a repeated name would return null.
        EffectSystem* effect = manager->createEffectSystem(String(("e" + std::to_string(n++)).c_str()), c.file, false);
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(effect->getTemplateName(), c.key);
        EXPECT_NE(manager->getEffectTemplate(c.key), nullptr);
    }
    // The property is consulted again at each creation: fire_china.effect is already cached, yet
    // the plain file is now taken.
    GlobalProperty::Instance()->setBoolProperty("IsChina", false);
    EXPECT_EQ(manager->createEffectSystem("off", "fire.effect", false)->getTemplateName(), "fire.effect");
}

TEST_F(EffectManager, AMissingFileIsReportedOnlyWhenNoDownloadStarted)
{
    RecordingDownloads downloads;
    root->getRenderSettings().switches().enableMessageBox = true;
    const std::string missing = "Effect file isn't exist. [gone.effect]";
    // While a download is under way the null result is silent, because the file may still arrive.
    downloads.starts = true;
    EXPECT_EQ(manager->createEffectSystem("x", "gone.effect", false), nullptr);
    EXPECT_EQ(LogCapture::countContaining(missing), 0u);
    EXPECT_TRUE(boxes.empty());
    downloads.starts = false;
    EXPECT_EQ(manager->parseEffectTemplate("gone.effect"), nullptr);
    EXPECT_EQ(LogCapture::countContaining(missing), 1u);
    EXPECT_EQ(boxes, (std::vector<std::pair<std::string, std::string>>{{missing, "Error"}}));
    // Both attempts asked for the file, so the earlier failure was not remembered as final.
    EXPECT_EQ(downloads.asked, (std::vector<std::string>{"gone.effect", "gone.effect"}));
    EXPECT_EQ(manager->getEffectTemplate("gone.effect"), nullptr);
    EXPECT_EQ(manager->getEffectSystem("x"), nullptr);
}

TEST_F(EffectManager, ADamagedFileStillCachesItsTemplate)
{
    // Only the first 20 bytes are kept, so the file opens but ends too early. Unlike a missing
    // file, that still yields an effect, one without layers.
    tree.write("game/broken.effect", emptyEffect("broken").substr(0, 20));
    EffectSystem* effect = manager->createEffectSystem("b", "broken.effect", false);
    ASSERT_NE(effect, nullptr);
    EXPECT_TRUE(effect->getLayers().empty());
    EXPECT_NE(manager->getEffectTemplate("broken.effect"), nullptr);
}

TEST_F(EffectManager, DestroyAllSkipsKeptEffectsAndSurvivesNestedDestroys)
{
    writeEffect("fx.effect");
    EffectSystem* kept = manager->createEffectSystem("kept", "fx.effect", false);
    kept->setKeep(true);
    EffectSystem* nested = manager->createEffectSystem("z_nested", "fx.effect", false);
    // By name, a_parent sorts before z_nested, so a walk in name order deletes the parent, and the
    // nested effect through its layer, before reaching the nested entry.
    EffectSystem* parent = manager->createEffectSystem("a_parent", "fx.effect", false);
    parent->addLayer(new NestingLayer(nested));
    manager->createEffectSystem("plain", "fx.effect", false)->addLayer(new TimedLayer());
    // Two layers have been added by now, the nesting one and the plain one; the effect file brings
    // none, hence the drop of 2 below.
    const int before = TimedLayer::live.load();

    manager->destroyAllEffectSystems();
    EXPECT_EQ(TimedLayer::live.load(), before - 2);
    // A kept effect loses its name in the manager but not its life: the pointer stays valid, and
    // its holder must destroy it, as the last line does.
    EXPECT_EQ(manager->getEffectSystem("kept"), nullptr);
    EXPECT_EQ(kept->getName(), "kept");
    manager->destroyEffectSystem(kept);
}

TEST_F(EffectManager, TheRendererAndDistortionSwitchesStartOff)
{
    EXPECT_FALSE(manager->isRendererReady());
    EXPECT_FALSE(manager->getEnableDistortion());
    root->setEnableDistortion(true);
    EXPECT_TRUE(root->getEnableDistortion());
    // The render side needs a renderer; without one no layer gets a renderable.
    manager->initRenderer();
    EXPECT_FALSE(manager->isRendererReady());
    // Null is an ordinary answer here, so callers have to check for it.
    EXPECT_EQ(manager->getRenderable(nullptr, 0, 0, nullptr, 4, 6, false), nullptr);
}
