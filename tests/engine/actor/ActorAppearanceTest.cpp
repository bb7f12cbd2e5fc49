/*
 * Checks how alpha, light, colour, outline and texture changes made on an actor reach the entities
 * of its worn body parts. Each test builds its own SuitWorld, changes an actor through its methods
 * and reads the result back from the skins, the hat and the cuff. Some changes show at once;
 * others are recorded until CheckMaterialRefresh applies them, or advance only as
 * UpdateColorChange is given time. Entities can be rebuilt on the way, so they are looked up again
 * after a change. Every test destroys its actors while its world still exists.
 */
#include "tests/engine/actor/ActorEntitiesTestSupport.h"

#include <gtest/gtest.h>

#include <limits>

namespace ZEPH
{
namespace
{
const Vector4 White(1.0f, 1.0f, 1.0f, 1.0f);

void expectColor(const Vector4& actual, const Color& expected)
{
    EXPECT_NEAR(actual.x, expected.r, 1e-5f);
    EXPECT_NEAR(actual.y, expected.g, 1e-5f);
    EXPECT_NEAR(actual.z, expected.b, 1e-5f);
    EXPECT_NEAR(actual.w, expected.a, 1e-5f);
}

// Steps are whole 20 ms frames, so the time run is rounded up: 500 gives 25 updates, while 50
// would give three and run 60 ms.
void runColorChange(ActorObject& actor, std::int32_t milliseconds)
{
    for (std::int32_t elapsed = 0; elapsed < milliseconds; elapsed += 20)
        actor.UpdateColorChange(20);
}
}

TEST(ActorAppearance, AlphaMultipliesTheTemplateAlphaAndReachesTheChildren)
{
    SuitWorld world;
    ActorObject* actor = world.suited("faded.actor");
    ActorObject* child = world.suited();
    ASSERT_TRUE(actor->AttachChild(child, {}, {}));
    actor->SetAlpha(0.5f, {});
    // The template brings a factor of its own: 0.5 set here times 0.5 from the template gives
    // 0.25.
    EXPECT_FLOAT_EQ(actor->m_alphaColor.a, 0.25f);
    EXPECT_EQ(actor->m_nRenderMode, 1);
    const std::vector<SkinedEntity*> skins = suitSkins(*actor);
    EXPECT_FLOAT_EQ(skins[0]->getAlphaColor().w, 0.25f);
    EXPECT_FLOAT_EQ(skins[1]->getAlphaColor().w, 0.3f * 0.25f) << "times the skin's LocalAlpha";
    EXPECT_FLOAT_EQ(hatOf(*actor)->getAlphaColor().w, 0.25f);
    EXPECT_FLOAT_EQ(child->m_fAlpha, 0.25f) << "the parent's effective alpha, not its user alpha";
    EXPECT_EQ(child->m_nRenderMode, 1);
    actor->DetachChild(child);
    ActorWorld::destroyActor(child);
    ActorWorld::destroyActor(actor);
}

TEST(ActorAppearance, TheVoxelLightReachesEveryEntityAndThoseBuiltLater)
{
    SuitWorld world;
    ActorObject* actor = world.suited();
    // Red at 1.1 and alpha at 2.0 lie above one on purpose: a clamp on the way to the entities
    // would fail the comparison.
    const Color light(1.1f, 0.1f, 0.1f, 2.0f);
    const Color blockLight(1.0f, 0.0f, 0.0f, 1.0f);
    actor->SetVoxelLight(light, blockLight);
    const auto expectLit = [&](const char* when) {
        SCOPED_TRACE(when);
        // Looked up on every call, because the second call follows a rebuild and pointers kept
        // from the first could name entities that are gone.
        std::vector<ModelEntity*> entities = {hatOf(*actor), cuffOf(*actor)};
        for (SkinedEntity* skin : suitSkins(*actor))
            entities.push_back(skin);
        for (ModelEntity* entity : entities)
        {
            expectColor(entity->drawValues().voxelLightColor, light);
            expectColor(entity->drawValues().blockLightColor, blockLight);
        }
    };
    expectLit("set");
    // No light is set again after this, so the new entities can only get it from what the actor
    // kept.
    actor->CreateActorFadeEntity();
    expectLit("rebuilt faded");
    ActorWorld::destroyActor(actor);
}

TEST(ActorAppearance, FullAlphaWithASeeThroughSkinKeepsLocalTransparency)
{
    SuitWorld world;
    ActorObject* actor = world.suited();
    // Fading first makes the return to 1 a real change, which has to leave mode 1 again.
    actor->SetAlpha(0.5f, {});
    actor->SetAlpha(1.0f, {});
    // One skin has a LocalAlpha of 0.3, so the actor ends in mode 2 and that skin still draws
    // see-through at 0.3 times 1.
    EXPECT_EQ(actor->m_nRenderMode, 2);
    const std::vector<SkinedEntity*> skins = suitSkins(*actor);
    EXPECT_EQ(skins[1]->getRenderType(), 3);
    EXPECT_FLOAT_EQ(skins[1]->getAlphaColor().w, 0.3f);
    ActorWorld::destroyActor(actor);
}

TEST(ActorAppearance, AnExcludedBodyPartKeepsItsAlphaWhileTheSkinsChange)
{
    SuitWorld world;
    // At quality 1 the material kind, once its first check has left the low one an actor starts
    // with, stays opaque: only the alpha changes the entities.
    Root::Instance()->getRenderSettings().setCurQualityLevel(1);
    ActorObject* actor = world.suited();
    EXPECT_TRUE(actor->CheckMaterialRefresh());
    // The names in the list are body part masters: the cuff belongs to "arm" and is skipped. The
    // alpha shows on the entities after the check that follows.
    actor->SetActorAlpha(0.5f, {"arm"});
    actor->CheckMaterialRefresh();
    EXPECT_EQ(actor->m_nRenderMode, 1);
    EXPECT_FLOAT_EQ(suitSkins(*actor)[0]->getAlphaColor().w, 0.5f);
    EXPECT_FLOAT_EQ(hatOf(*actor)->getAlphaColor().w, 0.5f);
    EXPECT_EQ(cuffOf(*actor)->getRenderType(), 0) << "left out of the fade";
    EXPECT_FLOAT_EQ(cuffOf(*actor)->getAlphaColor().w, 1.0f);
    // The pending alpha stays in force: the next check applies it again, rebuilding nothing.
    ModelEntity* hat = hatOf(*actor);
    // False means that nothing was rebuilt, which the unchanged hat pointer confirms.
    EXPECT_FALSE(actor->CheckMaterialRefresh());
    EXPECT_EQ(hatOf(*actor), hat);
    ActorWorld::destroyActor(actor);
}

TEST(ActorAppearance, ColourChangesRunTheirPhasesInFrameSteps)
{
    SuitWorld world;
    ActorObject* actor = world.suited();
    SkinedEntity* coat = suitSkins(*actor)[0];

    // Shown at once, back to white over 500 ms.
    const Color red(1.0f, 0.0f, 0.0f, 1.0f);
    actor->SetNaturalColorTimed(red, false, 0, false);
    expectColor(coat->getNaturalColor(), red);
    runColorChange(*actor, 500);
    expectColor(coat->getNaturalColor(), Color(1.0f, 1.0f, 1.0f, 1.0f));
    // One more frame lets the finished phase be marked idle, which the timers show as -1000.
    runColorChange(*actor, 20);
    EXPECT_EQ(actor->m_nColorChangeOutTime, -1000);

    // Three phases of 0.2 s, each ten steps of 20 ms: blend from white to the target, hold it,
    // then blend back to white.
    ActorTemplateData::ColorChange change;
    change.SmoothTime = 0.2f;
    change.DurationTime = 0.2f;
    change.ResumeTime = 0.2f;
    change.R = 0.2f;
    change.G = 0.4f;
    change.B = 0.6f;
    change.Cascade = false;
    actor->SetColorChange(change);
    const Color target(0.2f, 0.4f, 0.6f, 1.0f);
    runColorChange(*actor, 200);
    expectColor(coat->getNaturalColor(), target);
    runColorChange(*actor, 200);
    expectColor(coat->getNaturalColor(), target);
    runColorChange(*actor, 200);
    expectColor(coat->getNaturalColor(), Color(1.0f, 1.0f, 1.0f, 1.0f));
    runColorChange(*actor, 20);
    EXPECT_EQ(actor->m_nColorChangeInTime, -1000);
    EXPECT_EQ(actor->m_nColorChangeHoldTime, -1000);
    EXPECT_EQ(actor->m_nColorChangeOutTime, -1000);

    // A downloaded skill's phases past the int range of milliseconds last as long as it holds.
    change.SmoothTime = 1e30f;
    // Infinity and 1e30 seconds have no int32 value in milliseconds, and converting such a float
    // directly is undefined in C++, so the timers must stop at the largest int32.
    change.DurationTime = std::numeric_limits<float>::infinity();
    change.ResumeTime = 1e30f;
    actor->SetColorChange(change);
    EXPECT_EQ(actor->m_nColorChangeInTime, std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(actor->m_nColorChangeHoldTime, std::numeric_limits<std::int32_t>::max());
    runColorChange(*actor, 20);
    // The capped timer counts down like any other, from 2147483647 to 2147483627 after one step.
    EXPECT_EQ(actor->m_nColorChangeInTime, std::numeric_limits<std::int32_t>::max() - 20);
    ActorWorld::destroyActor(actor);
}

TEST(ActorAppearance, PureColourModeAddsAnEntryOnlyBelowFullAlpha)
{
    SuitWorld world;
    ActorObject* actor = world.suited();
    // Full alpha with no entry yet has nothing to record, so no refresh is asked for either.
    actor->SetTransparentPureColorMode("body.suit", "hat.mesh", 1.0f);
    EXPECT_TRUE(actor->m_meshInfos.empty());
    EXPECT_FALSE(actor->m_bForceMaterialRefresh);
    actor->SetTransparentPureColorMode("body.suit", "hat.mesh", 0.4f);
    ASSERT_EQ(actor->m_meshInfos.size(), 1u);
    EXPECT_TRUE(actor->m_meshInfos[0].pureColor);
    EXPECT_TRUE(actor->m_bForceMaterialRefresh);
    // The check consumes the refresh flag and brings the recorded entry to the hat.
    actor->CheckMaterialRefresh();
    EXPECT_FALSE(actor->m_bForceMaterialRefresh);
    EXPECT_TRUE(actor->HasLocalTransparency());
    EXPECT_FLOAT_EQ(actor->StaticMeshAlphaFactor(hatOf(*actor)), 0.4f);
    EXPECT_EQ(hatOf(*actor)->getUseOverlayColorReplaceMode(), 1);
    // The overlay replaces the colour at full strength; the 0.4 is carried by the mesh's alpha
    // factor instead.
    EXPECT_FLOAT_EQ(hatOf(*actor)->getOverlayColor().w, 1.0f);
    ActorWorld::destroyActor(actor);
}

TEST(ActorAppearance, XRayMissesTheMergedEntityWhileTheEdgeReachesIt)
{
    SuitWorld world;
    ActorObject* actor = world.suited();
    auto* merged = new CountingSkinEntity();
    actor->m_pMergedSkinEntity = merged;
    actor->SetXRay(true, Color(0.0f, 1.0f, 0.0f, 1.0f));
    actor->SetEdge(true, Color(1.0f, 0.0f, 0.0f, 1.0f));
    // Comparing the whole call list proves both halves: the edge arrived once, and the X-ray call
    // made before it left no trace.
    EXPECT_EQ(merged->calls, std::vector<std::string>{"edge"});
    EXPECT_TRUE(suitSkins(*actor)[0]->isXrayOn());
    EXPECT_TRUE(hatOf(*actor)->isEdgeOn());
    ActorWorld::destroyActor(actor);
}

TEST(ActorAppearance, ReplaceableTexturesAndOverlaysFindTheirBodyPart)
{
    SuitWorld world;
    ActorObject* actor = world.suited();
    actor->ChangeMeshTexture("body.suit", "hat", "");
    EXPECT_TRUE(actor->m_replaceableTextures.empty()) << "an empty name with no entry adds nothing";
    actor->ChangeMeshTexture("body.suit", "hat", "gold.png");
    ASSERT_EQ(actor->m_replaceableTextures.size(), 1u);
    EXPECT_EQ(actor->m_replaceableTextures[0].textureName, "gold.png");
    actor->SetOverlayColor("arm.sleeve", Color(0.0f, 0.0f, 1.0f, 1.0f));
    expectColor(cuffOf(*actor)->getOverlayColor(), Color(0.0f, 0.0f, 1.0f, 1.0f));
    // The hat belongs to "body.suit", so an overlay for "arm.sleeve" must not touch it.
    EXPECT_NE(hatOf(*actor)->getOverlayColor(), Vector4(0.0f, 0.0f, 1.0f, 1.0f));
    ActorWorld::destroyActor(actor);
}
}
