/*
 * Compares the binary media files with the JSON descriptions they are written from: each pair is
 * loaded, the engine's objects on one side and the parsed JSON on the other, and their counts and
 * values must agree. One test goes further and recomputes a bone matrix by hand to compare it with
 * what the blender gives for the walk. The last one runs the Python writer itself on small
 * descriptions and checks its exit status and whether it left an output file. The load helpers
 * report a failure with the path and still return their object.
 */
#include "tests/engine/animation/BlenderFixtures.h"
#include "tests/engine/model/MeshStreamFixture.h"
#include "tests/engine/resource/ResourceTestSupport.h"

#include "engine/animation/AnimBlender.h"
#include "engine/model/SubMesh.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cmath>
#include <cstdlib>
#include <fstream>

namespace ZEPH
{
namespace
{
rapidjson::Document description(const std::string& path)
{
    rapidjson::Document document;
    document.Parse(fileBytes(path).c_str());
    EXPECT_FALSE(document.HasParseError()) << path;
    return document;
}

std::unique_ptr<DataStream> fileStream(const std::string& path)
{
    const std::string bytes = fileBytes(path);
    return AnimationStreamBytes::memoryStream(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

std::unique_ptr<Skeleton> loadSkeleton(const std::string& path)
{
    auto skeleton = std::make_unique<Skeleton>(path.c_str(), Resource::Automatic);
    EXPECT_TRUE(skeleton->prepareFromStream(fileStream(path))) << path;
    return skeleton;
}

// Preparing reads the stream and load() follows it, in that order, before a caller looks at the
// animation.
std::unique_ptr<Animation> loadAnimation(const std::string& path)
{
    auto animation = std::make_unique<Animation>(path.c_str(), Resource::Automatic);
    EXPECT_TRUE(animation->prepareFromStream(fileStream(path))) << path;
    animation->load();
    return animation;
}

void expectSkeletonOfDescription(const std::string& written, const std::string& source)
{
    SCOPED_TRACE(written);
    const rapidjson::Document bones = description(source);
    const auto skeleton = loadSkeleton(written);
    const auto& list = bones["bones"];
    // Must stop here on a mismatch, since the loop looks up a bone for every entry of the
    // description.
    ASSERT_EQ(skeleton->getNumBones(), std::int32_t(list.Size()));
    for (rapidjson::SizeType i = 0; i < list.Size(); ++i)
    {
        // A bone's id is its position in the description's list, and parents are given as such
        // ids, with -1 for a root.
        const Bone* bone = skeleton->getBoneById(std::int32_t(i));
        EXPECT_EQ(bone->getName(), list[i]["name"].GetString());
        EXPECT_EQ(bone->getParentId(), list[i]["parent"].GetInt());
        const auto& position = list[i]["position"];
        EXPECT_EQ(bone->getPosition(), Vector3(position[0].GetFloat(), position[1].GetFloat(), position[2].GetFloat()));
    }
}

void expectAnimationOfDescription(const std::string& written, const std::string& source, std::int32_t bones)
{
    SCOPED_TRACE(written);
    const rapidjson::Document animation = description(source);
    const auto loaded = loadAnimation(written);
    const std::uint32_t fps = animation["fps"].GetUint();
    // The length is in milliseconds: 100 ms at 30 fps gives 100 * 30 / 1000 = 3 frames. Rounding
    // keeps a length that is not an exact multiple of the frame time from losing its last frame to
    // truncation.
    const std::uint32_t frames = std::uint32_t(std::lround(animation["length"].GetDouble() * fps / 1000.0));
    EXPECT_EQ(loaded->getFps(), fps);
    EXPECT_EQ(loaded->getFrameCount(), frames);
    EXPECT_EQ(loaded->getLength(), animation["length"].GetUint());
    ASSERT_EQ(loaded->getKeyFrames().size(), frames);
    for (const AABBKeyFrame* frame : loaded->getKeyFrames())
    {
        // A frame holds an entry for each bone of the skeleton, including bones that have no track
        // of their own.
        EXPECT_EQ(frame->getBoneCount(), bones);
        EXPECT_TRUE(frame->getBox().isValid);
    }
}

void expectSkinOfDescription(const std::string& written, const std::string& source)
{
    SCOPED_TRACE(written);
    const rapidjson::Document skin = description(source);
    Mesh mesh("figure.skin");
    ASSERT_TRUE(mesh.prepareFromStream(meshMemoryStream(fileBytes(written)), true));
    EXPECT_EQ(mesh.getVersion(), 3u);
    const auto& subMeshes = skin["sub_meshes"];
    ASSERT_EQ(mesh.getSubMeshCount(), subMeshes.Size());
    for (rapidjson::SizeType i = 0; i < subMeshes.Size(); ++i)
    {
        const SubMesh& subMesh = *mesh.getSubMesh(std::int32_t(i));
        const auto& boxes = subMeshes[i]["boxes"];
        // A box has six faces with four vertices of their own and two triangles each, hence 24 and
        // 12. A sub mesh of two boxes has 48 vertices and 24 triangles.
        EXPECT_EQ(subMesh.getVertexCount(), 24 * boxes.Size());
        EXPECT_EQ(subMesh.getTriangleCount(), 12 * boxes.Size());
        std::vector<std::uint32_t> palette;
        // The palette lists one bone per box in box order, so a bone named by two boxes is
        // expected twice.
        for (const auto& box : boxes.GetArray())
            palette.push_back(box["bone"].GetUint());
        EXPECT_EQ(std::vector<std::uint32_t>(subMesh.m_bonePalette.begin(), subMesh.m_bonePalette.end()), palette);
    }
}

std::string testFolder()
{
    const char* tmp = std::getenv("TEST_TMPDIR");
    return tmp != nullptr ? tmp : "/tmp/";
}

// Returns the script's exit code. std::system gives a wait status, in which exit code 1 appears as
// 256 on Linux, so WEXITSTATUS has to unpack it. The error output is dropped because several
// callers expect a refusal.
int runWriter(const std::string& source, const std::string& output)
{
    const std::string command =
        "python3 '" + std::string(PELORIN_MESH_WRITER) + "' '" + source + "' '" + output + "' 2>/dev/null";
    return WEXITSTATUS(std::system(command.c_str()));
}
}

TEST(MediaActors, EveryWrittenFileLoadsWithTheCountsOfItsDescription)
{
    const std::string sample = PELORIN_SAMPLE_ACTOR_DIR, sampleSources = PELORIN_SAMPLE_ACTOR_SOURCES;
    expectSkeletonOfDescription(sample + "/player.skel", sampleSources + "/player.skel.json");
    expectSkinOfDescription(sample + "/player.skin", sampleSources + "/player.skin.json");
    // Both animations are written for the player's skeleton, which has 7 bones.
    for (const char* animation : {"player_idle", "player_walk"})
        expectAnimationOfDescription(sample + "/" + animation + ".anim", sampleSources + "/" + animation + ".anim.json",
                                     7);
    expectSkeletonOfDescription(std::string(PELORIN_ENGINE_ACTOR_DIR) + "/single_bone.skel",
                                std::string(PELORIN_ENGINE_ACTOR_SOURCES) + "/single_bone.skel.json");
    const std::string bar = PELORIN_TEST_ACTOR_DIR, barSources = PELORIN_TEST_ACTOR_SOURCES;
    expectSkeletonOfDescription(bar + "/bar.skel", barSources + "/bar.skel.json");
    expectSkinOfDescription(bar + "/bar.skin", barSources + "/bar.skin.json");

    // The figure carries the bones the engine's defaults look for.
    const auto figure = loadSkeleton(sample + "/player.skel");
    for (const char* name : {"b_pelvis", "b_spine", "b_head"})
        EXPECT_NE(figure->getBone(name), nullptr) << name;
    EXPECT_EQ(figure->getBoneById(0)->getName(), "b_pelvis");
}

TEST(MediaActors, TheWalkAt250MsGivesTheLegMatrixOfItsDescription)
{
    const std::string sample = PELORIN_SAMPLE_ACTOR_DIR;
    const auto skeleton = loadSkeleton(sample + "/player.skel");
    const auto walk = loadAnimation(sample + "/player_walk.anim");
    AnimBlender blender(skeleton.get());
    AnimState state = BlenderFixtures::playing(walk.get(), true);
    // The state has to be attached before frameMove, which advances it by 250 ms and computes the
    // bone matrices read below.
    blender.setAnimState(&state, 0);
    blender.frameMove(250);

    // The description's left-leg track: frames 7 and 8 (at 233.3 and 266.7 ms) lie between its
    // first two keys, and 250 ms lies halfway between those frames.
    const rapidjson::Document source = description(std::string(PELORIN_SAMPLE_ACTOR_SOURCES) + "/player_walk.anim.json");
    const auto& keys = source["tracks"]["b_leg_l"];
    // The description gives a key as an axis and an angle in degrees, while glm expects radians.
    const auto keyRotation = [&](rapidjson::SizeType index) {
        const auto& axis = keys[index]["axis"];
        return glm::angleAxis(glm::radians(keys[index]["angle"].GetFloat()),
                              glm::vec3(axis[0].GetFloat(), axis[1].GetFloat(), axis[2].GetFloat()));
    };
    const float spanMs = keys[1]["time"].GetFloat() - keys[0]["time"].GetFloat();
    // The fraction is the frame's time divided by the distance between the two keys, which holds
    // for a first key at time 0.
    const glm::quat frame7 = glm::slerp(keyRotation(0), keyRotation(1), (7 * 1000.0f / 30) / spanMs);
    const glm::quat frame8 = glm::slerp(keyRotation(0), keyRotation(1), (8 * 1000.0f / 30) / spanMs);
    // Blending goes through the two stored frames, as in the engine: (250 - 233.3) / 33.3 = 0.5.
    const glm::quat q = glm::slerp(frame7, frame8, 0.5f);
    const Bone* leg = skeleton->getBone("b_leg_l");
    const Vector3& rest = leg->getPosition();
    const glm::vec3 pivot(rest.x, rest.y, rest.z);
    // Turns around the joint instead of the origin. A point x goes to q * x + pivot - q * pivot,
    // so the pivot itself stays where it is; without the translation the leg would swing away from
    // the hip.
    const glm::mat4 expected = glm::translate(glm::mat4(1.0f), pivot - q * pivot) * glm::mat4_cast(q);
    const float* e = glm::value_ptr(expected);
    const Matrix4& actual = *blender.getBoneMatrix(leg->getId());
    // glm stores its matrices column by column, so comparing by index also checks that the
    // engine's bone matrix has that memory layout.
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(actual.m[i], e[i], 1e-4f) << "element " << i;
}

TEST(MediaActors, TheWriterRefusesLongNamesParentsNotBelowTheirIdAndFpsZero)
{
    const std::string folder = testFolder();
    const auto write = [&](const std::string& name, const std::string& text) {
        // The temporary stream closes at the end of this statement, so the file is complete before
        // Python opens it.
        std::ofstream(folder + name) << text;
        return folder + name;
    };
    const std::string bones = R"({"name": "a", "parent": -1, "position": [0, 1, 0]})";
    // The animation cases name this file as their skeleton, so it must exist before the first of
    // them runs.
    write("writer_bones.skel.json", R"({"bones": [)" + bones + "]}");
    struct Case
    {
        const char* label;
        std::string file;
        std::string text;
        int status;
    };
    // The two accepted descriptions show that the refusals come from the changed value and not
    // from the setup. Ids are list positions: bone 0 with parent 0 would be its own parent, and
    // the second bone, id 1, names parent 2, which does not come before it.
    const Case cases[] = {
        {"one bone", "case.skel", R"({"bones": [)" + bones + "]}", 0},
        {"a name of 260 bytes", "case.skel", R"({"bones": [{"name": ")" + std::string(260, 'n') + R"("}]})", 1},
        {"a root naming bone 0", "case.skel", R"({"bones": [{"name": "a", "parent": 0}]})", 1},
        {"a parent above the bone", "case.skel", R"({"bones": [)" + bones + R"(, {"name": "b", "parent": 2}]})", 1},
        {"a dummy before a bone", "case.skel",
         R"({"version": 2, "bones": [{"name": "d", "dummy": true}, {"name": "b", "parent": 0}]})", 1},
        {"an animation", "case.anim", R"({"fps": 30, "length": 100, "skeleton": "writer_bones.skel.json"})", 0},
        {"fps 0", "case.anim", R"({"fps": 0, "length": 100, "skeleton": "writer_bones.skel.json"})", 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        const std::string output = folder + c.file;
        // Cases share output names, so a file left by an accepted case would make a later refusal
        // look as if it had written something.
        std::remove(output.c_str());
        // The source name carries the same kind as the output, .skel.json or .anim.json.
        const std::string source = write(std::string("writer_case") + (c.file == "case.anim" ? ".anim" : ".skel") + ".json", c.text);
        EXPECT_EQ(runWriter(source, output), c.status);
        // A refusal must leave no output behind, not even a partial file.
        EXPECT_EQ(std::ifstream(output).good(), c.status == 0);
    }
}
}
