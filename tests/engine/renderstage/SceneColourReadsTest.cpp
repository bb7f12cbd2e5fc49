#include "engine/renderstage/SceneColourReads.h"

#include "engine/root/RenderSettings.h"

#include <gtest/gtest.h>

#include <functional>

namespace ZEPH
{
// Every setting and every queued piece of work that reads the scene colour back keeps the
// frame in its own target; a frame with none of them may draw into the window.
TEST(SceneColourReads, AnyReaderOfTheSceneColourKeepsItsOwnTarget)
{
    struct Case
    {
        const char* name;
        std::function<void(RenderSettings&, SceneColourReads&)> set;
        bool reads;
    } cases[] = {
        {"nothing", [](RenderSettings&, SceneColourReads&) {}, false},
        {"edges drawn but none queued",
         [](RenderSettings& s, SceneColourReads&) { s.switches().enableRenderEdge = true; }, false},
        {"anti-aliasing", [](RenderSettings& s, SceneColourReads&) { s.switches().enableAntiAliasing = true; }, true},
        {"bloom", [](RenderSettings& s, SceneColourReads&) { s.switches().enableBloom = true; }, true},
        {"diffusion", [](RenderSettings& s, SceneColourReads&) { s.switches().enableDiffusion = true; }, true},
        {"motion blur", [](RenderSettings& s, SceneColourReads&) { s.switches().enableMotionBlur = true; }, true},
        {"radial blur", [](RenderSettings& s, SceneColourReads&) { s.switches().enableRadialBlur = true; }, true},
        {"glitch", [](RenderSettings& s, SceneColourReads&) { s.switches().enableGlitch = true; }, true},
        {"colour lookup", [](RenderSettings& s, SceneColourReads&) { s.switches().lutTextureName = "lut.png"; }, true},
        {"torch", [](RenderSettings& s, SceneColourReads&) { s.switches().patternTorchStrength = 0.5f; }, true},
        {"speed lines", [](RenderSettings& s, SceneColourReads&) { s.switches().patternSpeedLine[0] = 0.5f; }, true},
        {"cover", [](RenderSettings& s, SceneColourReads&) { s.switches().topBottomCoverHeight = 0.1f; }, true},
        {"filter", [](RenderSettings& s, SceneColourReads&) { s.switches().enableFilterAdditional = true; }, true},
        {"UI blend", [](RenderSettings& s, SceneColourReads&) { s.switches().enableUIRenderStageBlend = true; }, true},
        {"deferred", [](RenderSettings&, SceneColourReads& f) { f.deferred = true; }, true},
        {"screenshot", [](RenderSettings&, SceneColourReads& f) { f.screenShot = true; }, true},
        {"distortion", [](RenderSettings&, SceneColourReads& f) { f.distortionEffects = true; }, true},
        {"water", [](RenderSettings&, SceneColourReads& f) { f.water = true; }, true},
        {"first person", [](RenderSettings&, SceneColourReads& f) { f.firstPerson = true; }, true},
        {"edges queued", [](RenderSettings&, SceneColourReads& f) { f.edges = true; }, true},
        {"block bloom", [](RenderSettings&, SceneColourReads& f) { f.blockBloom = true; }, true},
        {"script materials", [](RenderSettings&, SceneColourReads& f) { f.scriptMaterials = true; }, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        RenderSettings settings;
        SceneColourReads frame;
        c.set(settings, frame);
        EXPECT_EQ(readsSceneColour(settings, frame), c.reads);
    }
}
}
