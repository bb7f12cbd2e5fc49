/*
 * Loads actor templates shipped with the engine and the sample through the template manager and
 * checks what they hold and which files they name. Each test opens a manager scope, which gives it
 * a folder to write into, and loadedMedia copies a template there before asking for it. The
 * skeleton, skin and animation files are only looked for on disk, as JSON descriptions in the
 * source folders, so a name in a template that has no description fails here.
 */
#include "tests/engine/actor/ActorTemplateTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>

namespace ZEPH
{
namespace
{
// The media file, copied into the test's game folder and loaded from there.
const ActorTemplateData* loadedMedia(ActorTemplateManagerScope& scope, const std::string& folder, const char* file)
{
    scope.write(file, fileBytes(folder + "/" + file));
    // A missing template and one whose loading has not finished both come back as null, so the
    // callers' ASSERT_NE stops the test before a field is read.
    ActorTemplateData* data = scope.manager().GetActorTemplateData(file, true);
    return data != nullptr && data->IsLoaded.load() ? data : nullptr;
}
}

TEST(MediaActorTemplates, TheEngineFallbacksHoldTheOneBoneSkeletonAndTheMarker)
{
    ActorTemplateManagerScope scope;
    const ActorTemplateData* empty = loadedMedia(scope, PELORIN_ENGINE_ACTOR_DIR, "empty.actor");
    ASSERT_NE(empty, nullptr);
    // The skeleton is the one the build writes from the engine media's description.
    const std::filesystem::path engineSources(PELORIN_ENGINE_ACTOR_DIR);
    // The suffix is added after the full name, so a skeleton called player.skel is looked for as
    // player.skel.json.
    EXPECT_TRUE(std::filesystem::exists(engineSources / (std::string(empty->Skeleton.c_str()) + ".json")));
    EXPECT_TRUE(empty->BodyParts.empty());
    EXPECT_TRUE(empty->Skills.empty());
    EXPECT_TRUE(empty->Anims.empty());

    const ActorTemplateData* error = loadedMedia(scope, PELORIN_ENGINE_ACTOR_DIR, "Error_actor_Bone_error.actor");
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->Skeleton, empty->Skeleton);
    // An exact key list rather than a lookup: an extra body part fails too, and begin() below then
    // has an element to point at.
    ASSERT_EQ(keysOf(error->BodyParts), std::vector<std::string>{"body.error_marker.0"});
    const auto& marker = *error->BodyParts.begin()->second;
    EXPECT_TRUE(marker.DefaultUse);
    ASSERT_EQ(marker.Skins.size(), 1u);
    // The marker's skin is written from the engine media's mesh descriptions.
    const std::filesystem::path description =
        std::filesystem::path(PELORIN_ENGINE_MESH_SOURCES) / marker.Skins[0]->MeshName.c_str();
    EXPECT_TRUE(std::filesystem::exists(description.string() + ".json"));
}

TEST(MediaActorTemplates, TheSamplePlayerHasItsFigureAndTheSkillsTheSamplePlays)
{
    ActorTemplateManagerScope scope;
    const ActorTemplateData* player = loadedMedia(scope, PELORIN_SAMPLE_ACTOR_DIR, "player.actor");
    ASSERT_NE(player, nullptr);
    // The figure's files are those the build writes from the descriptions beside the template.
    const std::filesystem::path sources(PELORIN_SAMPLE_ACTOR_DIR);
    EXPECT_EQ(player->Skeleton, "player.skel");
    EXPECT_TRUE(std::filesystem::exists(sources / "player.skel.json"));
    EXPECT_TRUE(std::filesystem::exists(sources / "player.skin.json"));
    for (const String& anim : player->Anims)
        EXPECT_TRUE(std::filesystem::exists(sources / (std::string(anim.c_str()) + ".json"))) << anim.c_str();
    EXPECT_EQ(player->Anims, (ActorTemplateData::AnimList{"player_idle.anim", "player_walk.anim"}));
    ASSERT_EQ(keysOf(player->BodyParts), std::vector<std::string>{"body.player.0"});
    const auto& body = *player->BodyParts.begin()->second;
    EXPECT_TRUE(body.DefaultUse);
    ASSERT_EQ(body.Skins.size(), 1u);
    EXPECT_EQ(body.Skins[0]->MeshName, "player.skin");
    // The skills the client's entity asks for by name as it stands, runs, jumps and falls.
    struct Case
    {
        const char* skill;
        const char* anim;
    };
    const Case cases[] = {{"idle", "player_idle.anim"}, {"walk", "player_walk.anim"}, {"run", "player_walk.anim"},
                          {"jump2", "player_idle.anim"}, {"jump3", "player_idle.anim"},
                          {"jump_fall", "player_idle.anim"}};
    // The equal size, together with the six distinct names each found once below, means that no
    // further skill is in the template.
    ASSERT_EQ(player->Skills.size(), std::size(cases));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.skill);
        // The assertion guards the next line, since at() throws for a name that is absent.
        ASSERT_EQ(player->Skills.count(c.skill), 1u);
        const auto& animations = player->Skills.at(c.skill)->Animations;
        ASSERT_EQ(animations.size(), 1u);
        const auto& animation = animations.begin()->second;
        EXPECT_EQ(animation.Name, c.anim);
        EXPECT_EQ(animation.Times, 0) << "endless";
        EXPECT_EQ(animation.FadeTime, 200);
    }
}
}
