/*
 * Checks what hangs on an actor: body parts, bounding boxes, socket nodes, child actors and plugin
 * effects. Most tests start from DressWorld's synchronous actor, which wears custom_suits.a and
 * hair.hair_01, so a change can be read back straight after the call. Expected positions, turns
 * and boxes are worked out separately with glm, so the engine's own transform code is not measured
 * against itself. Plugin effects pass from the playing map to a list of removed ones, which is
 * emptied by an update or with the actor. Tests undo shared engine settings and destroy their
 * actors before the world goes.
 */
#include "tests/engine/actor/ActorAttachmentTestSupport.h"

#include "engine/actor/ActorDelayedProcess.h"
#include "engine/animation/AnimBlender.h"
#include "engine/animation/Bone.h"
#include "engine/math/Matrix4.h"
#include "engine/math/Ray.h"
#include "engine/scene/SceneNode.h"

#include <gtest/gtest.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>

namespace ZEPH
{
namespace
{
glm::vec3 toGlm(const Vector3& v)
{
    return {v.x, v.y, v.z};
}

// The glm constructor takes w first, so the components are passed by name and not in storage
// order.
glm::quat toGlm(const Quaternion& q)
{
    return glm::quat(q.w, q.x, q.y, q.z);
}

void expectNear(const Vector3& actual, const glm::vec3& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

// The same rotation, either sign.
void expectSameTurn(const Quaternion& actual, const glm::quat& expected)
{
    // For unit quaternions this is the cosine of half the angle between the two turns: equal turns
    // give 1, and a stray quarter turn would give about 0.707.
    EXPECT_NEAR(std::fabs(glm::dot(toGlm(actual), expected)), 1.0f, 1e-4f);
}

// The box around a local box placed by scale, then turn, then move.
Box glmWorldBox(const Box& local, const glm::vec3& scale, const glm::quat& turn, const glm::vec3& position)
{
    Box box;
    // Every corner has to be placed, because after a turn the old minimum and maximum corners are
    // no longer the extremes.
    for (const Vector3& corner : local.getCorners())
    {
        const glm::vec3 world = position + turn * (scale * toGlm(corner));
        box.mergePoint(Vector3(world.x, world.y, world.z));
    }
    return box;
}

Box worldBoxOf(SceneNode& node, const Box& local)
{
    // The world values are derived from the parents, so the node is updated before they are read.
    node.update(false);
    return glmWorldBox(local, toGlm(node.getWorldScaling()), toGlm(node.getWorldOrientation()),
                       toGlm(node.getWorldPosition()));
}

void expectBoxNear(const Box& actual, const Box& expected)
{
    // An ASSERT in a helper leaves only the helper. The calling test goes on, but the limits of an
    // invalid box are not compared.
    ASSERT_TRUE(actual.isValid);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_NEAR(actual.vMin[i], expected.vMin[i], 1e-4f) << "minimum " << i;
        EXPECT_NEAR(actual.vMax[i], expected.vMax[i], 1e-4f) << "maximum " << i;
    }
}

// This turn carries +z to +x, which the hand-worked positions below rely on.
const Quaternion kQuarterTurnY = Quaternion::fromAxisAngle(Vector3(0.0f, 1.0f, 0.0f), 1.5707964f);
}

TEST(ActorAttachments, AttachSlaveOnASynchronousActor)
{
    struct Step
    {
        const char* master;
        const char* slave;
    };
    struct Case
    {
        const char* label;
        // Attached in order on one actor; only the result of the last step is compared.
        std::vector<Step> steps;
        bool result;
        std::vector<std::string> worn;
        // The face holds an eye sub-part.
        bool eye;
    };
    // A name with ':' is accepted only for the face, where "merge_face:eye" fills the eye sub-part
    // and leaves the worn list alone. Suits add up, while a second hair replaces the first.
    const Case cases[] = {
        {"another slave frees the worn one", {{"hair", "hair_02"}}, true, {"custom_suits.a", "hair.hair_02"}, false},
        {"the worn slave again", {{"hair", "hair_02"}, {"hair", "hair_02"}}, true, {"custom_suits.a", "hair.hair_02"}, false},
        {"an unknown slave takes the default one",
         {{"hair", "hair_02"}, {"hair", "bogus"}},
         true,
         {"custom_suits.a", "hair.hair_01"},
         false},
        {"a master without a default", {{"hat", "bogus"}}, false, {"custom_suits.a", "hair.hair_01"}, false},
        {"custom suits are worn together",
         {{"custom_suits", "b"}},
         true,
         {"custom_suits.a", "custom_suits.b", "hair.hair_01"},
         false},
        {"a face part", {{"merge_face:eye", "blue#png"}}, true, {"custom_suits.a", "hair.hair_01"}, true},
        {"another name with ':'", {{"x:y", "blue"}}, false, {"custom_suits.a", "hair.hair_01"}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        DressWorld world;
        ActorObject* actor = world.dressed();
        ASSERT_EQ(wornBodyParts(*actor), (std::vector<std::string>{"custom_suits.a", "hair.hair_01"}));
        bool result = false;
        ActorObject::Body_Part_Info* before = nullptr;
        for (const Step& step : c.steps)
        {
            // Taken before each attach, so after the loop it holds the record worn just before the
            // last step. Other cases may have freed that record, so it is only compared, never
            // followed.
            before = actor->FindBodyPart(step.master);
            result = actor->AttachSlave(step.master, step.slave, 0);
        }
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(wornBodyParts(*actor), c.worn);
        EXPECT_EQ(actor->m_face.getSubPart("eye") != nullptr, c.eye);
        // Picks out the case that attaches the same slave twice. The std::string makes this a
        // comparison of text rather than of two pointers.
        if (c.steps.size() == 2 && c.steps[0].slave == std::string(c.steps[1].slave))
        {
            EXPECT_EQ(actor->FindBodyPart("hair"), before) << "the worn record stays";
        }
        // A synchronous attach is finished when the call returns, so nothing is ever left pending.
        EXPECT_EQ(actor->GetPendingAttachCount(), 0);
        ActorWorld::destroyActor(actor);
    }
}

TEST(ActorAttachments, AnActorNotPreparedQueuesTheAttach)
{
    DressWorld world;
    // Made but not prepared, so there is no template to attach from and the request can only wait.
    ActorObject* actor = ActorWorld::makeActor(false);
    // False here means "not done yet": the request is kept in the delayed list as a
    // SlaveAttachProcess.
    EXPECT_FALSE(actor->AttachSlave("hair", "hair_02", 0));
    ASSERT_EQ(actor->m_delayedProcesses.size(), 1u);
    EXPECT_NE(dynamic_cast<SlaveAttachProcess*>(*actor->m_delayedProcesses.begin()), nullptr);
    Root::Instance()->setSynchronous(true);
    EXPECT_FALSE(actor->AttachSlave("hair", "hair_02", 0));
    EXPECT_EQ(actor->m_delayedProcesses.size(), 1u) << "dropped while the engine loads synchronously";
    // Root is shared by the whole test program, so the switch must not stay on for later tests.
    Root::Instance()->setSynchronous(false);
    ActorWorld::destroyActor(actor);
}

TEST(ActorAttachments, AReplacementKeepsTheScaleAndOffset)
{
    DressWorld world;
    ActorObject* actor = world.dressed();
    // Both values are set while hair_01 is worn; the attach that follows replaces the record that
    // holds them.
    ASSERT_TRUE(actor->ScaleBodyPartByName("hair", Vector3(2.0f, 2.0f, 2.0f)));
    ASSERT_TRUE(actor->OffsetBodyPart("hair", Vector3(0.0f, 1.0f, 0.0f)));
    ASSERT_TRUE(actor->AttachSlave("hair", "hair_02", 0));
    const ActorObject::Body_Part_Info* hair = actor->FindBodyPart("hair");
    ASSERT_NE(hair, nullptr);
    EXPECT_EQ(hair->scale, Vector3(2.0f, 2.0f, 2.0f));
    EXPECT_EQ(hair->offset, Vector3(0.0f, 1.0f, 0.0f));
    // Carrying the numbers over is not enough: the new skin's own node must have them applied as
    // well.
    SceneNode* node = hair->skins[0].entity->getSceneNode();
    EXPECT_EQ(node->getLocalScaling(), Vector3(2.0f, 2.0f, 2.0f));
    EXPECT_EQ(node->getLocalPosition(), Vector3(0.0f, 1.0f, 0.0f));
    ActorWorld::destroyActor(actor);
}

TEST(ActorAttachments, BodyPartsMoveAndScale)
{
    DressWorld world;
    ActorObject* actor = world.dressed();
    ASSERT_TRUE(actor->AttachSlave("hat", "cap", 0));
    ActorObject::Body_Part_Info* hat = actor->FindBodyPart("hat");
    SceneNode* mesh = hat->staticMeshes[0].node;
    SceneNode* effect = hat->effects[0].node;
    ASSERT_NE(effect, nullptr);
    // The template may place the mesh away from zero, so the moves are measured from here.
    const Vector3 start = mesh->getLocalPosition();

    // The same offset twice: the second call replaces the first, so the mesh ends 1 above its
    // start and not 2.
    actor->OffsetBodyPart("hat", Vector3(0.0f, 1.0f, 0.0f));
    actor->OffsetBodyPart("hat", Vector3(0.0f, 1.0f, 0.0f));
    EXPECT_EQ(mesh->getLocalPosition(), start + Vector3(0.0f, 1.0f, 0.0f)) << "an offset is where it is, once";
    EXPECT_EQ(actor->GetBodyPartOffset("hat"), Vector3(0.0f, 1.0f, 0.0f));
    // Two translations of 1 along x add up to 2 and leave the offset's 1 along y in place, which
    // gives (2, 1, 0) from the start.
    actor->TranslateBodyPart(hat, Vector3(1.0f, 0.0f, 0.0f));
    actor->TranslateBodyPart(hat, Vector3(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(mesh->getLocalPosition(), start + Vector3(2.0f, 1.0f, 0.0f)) << "a translation adds up";

    // Both nodes start at 0.5 from the template, so a part scale of 2 brings each of them to 1.
    EXPECT_TRUE(actor->ScaleBodyPartByName("hat", Vector3(2.0f, 2.0f, 2.0f)));
    EXPECT_EQ(effect->getLocalScaling(), Vector3(1.0f, 1.0f, 1.0f));
    EXPECT_EQ(mesh->getLocalScaling(), Vector3(1.0f, 1.0f, 1.0f)) << "the template scale times the part's";
    // The refusal matters for effects, whose scale is multiplied: a repeat that went through would
    // double the node again, and the 3 below would become 6.
    EXPECT_FALSE(actor->ScaleBodyPartByName("hat", Vector3(2.0f, 2.0f, 2.0f))) << "unchanged";
    EXPECT_TRUE(actor->ScaleBodyPartByName("hat", Vector3(3.0f, 3.0f, 3.0f)));
    // The two kinds part here. The effect node multiplies what it has, 1 times 3, while the mesh
    // starts again from the template, 0.5 times 3. An effect's scale therefore depends on the
    // calls before it.
    EXPECT_EQ(effect->getLocalScaling(), Vector3(3.0f, 3.0f, 3.0f)) << "an effect node's scale multiplies";
    EXPECT_EQ(mesh->getLocalScaling(), Vector3(1.5f, 1.5f, 1.5f));
    EXPECT_FALSE(actor->OffsetBodyPart("gloves", Vector3(1.0f, 0.0f, 0.0f)));
    EXPECT_EQ(actor->GetBodyPartOffset("gloves"), Vector3(0.0f, 0.0f, 0.0f));
    ActorWorld::destroyActor(actor);
}

TEST(ActorAttachments, MissingPiecesWarnAndTheRestMoves)
{
    DressWorld world;
    // One skin, one mesh and one effect have no file behind them; the second mesh, a.mesh, is the
    // piece that can still move.
    world.write("gap.actor", R"(<Actor Skeleton="rig.skel"><BodyParts>
      <BodyPart MasterName="body" SlaveName="s" DefaultUse="true"><Skin MeshName="gone.skin"/>
        <StaticMesh><FileName value="gone.mesh"/></StaticMesh><Effect><FileName value="gone.effect"/></Effect>
        <StaticMesh><FileName value="a.mesh"/></StaticMesh></BodyPart></BodyParts></Actor>)");
    ActorObject* actor = ActorWorld::makeActor(true);
    actor->prepare(world.templateOf("gap.actor"), false, false, false, false, true);
    // The counters start after prepare, so messages from the failed loads are not counted with
    // those of the move.
    const LoggedSince skin("ActorObject::TranslateBodyPart -> load skin warring !! MeshName = skin.pTemplateSkin is empty");
    const LoggedSince mesh("ActorObject::TranslateBodyPart -> load mesh warring !! MeshName = mesh.pTemplateMesh is empty");
    const LoggedSince effect("ActorObject::TranslateBodyPart -> load effect warring !! ");
    const LoggedSince empty("ActorObject::ScaleBodyPart -> BodyPart is empty !! ");
    EXPECT_TRUE(actor->OffsetBodyPart("body", Vector3(0.0f, 1.0f, 0.0f)));
    EXPECT_EQ(skin.count(), 1u);
    EXPECT_EQ(mesh.count(), 1u);
    EXPECT_EQ(effect.count(), 1u);
    // The missing mesh keeps place 0, so a.mesh is found at 1, and the move goes on past the gaps
    // to reach it.
    EXPECT_EQ(actor->FindBodyPart("body")->staticMeshes[1].node->getLocalPosition(), Vector3(0.0f, 1.0f, 0.0f));
    EXPECT_FALSE(actor->ScaleBodyPart(nullptr));
    EXPECT_EQ(empty.count(), 1u);
    ActorWorld::destroyActor(actor);
}

TEST(ActorAttachments, UnloadsAndTheReturnToTheDefaults)
{
    DressWorld world;
    ActorObject* actor = world.dressed();
    actor->AttachSlave("custom_suits", "b", 0);
    actor->AttachSlave("hat", "cap", 0);
    // The part before ':' is not the face, so the name matches nothing and the hat is not taken
    // for it.
    actor->UnloadBodyPart("x:hat");
    EXPECT_EQ(actor->m_bodyParts.count("hat"), 1u) << "no body part holds ':'";
    actor->AttachSlave("merge_face:eye", "eye01#png", 0);
    ASSERT_NE(actor->m_face.getSubPart("eye"), nullptr);
    actor->UnloadBodyPart("merge_face:eye");
    EXPECT_EQ(actor->m_face.getSubPart("eye"), nullptr);
    // Suits can be worn together, so the slave name chooses which of them goes; b stays.
    actor->UnloadSlave("custom_suits", "a");
    EXPECT_EQ(wornBodyParts(*actor), (std::vector<std::string>{"custom_suits.b", "hair.hair_01", "hat.cap"}));
    actor->UnloadBodyPart("hat");
    EXPECT_EQ(wornBodyParts(*actor), (std::vector<std::string>{"custom_suits.b", "hair.hair_01"}));
    actor->AttachSlave("hair", "hair_02", 0);
    // Two things are undone at once: the suit b that was added is gone, and the default hair
    // replaces hair_02.
    actor->ResetDefaultBodyParts();
    EXPECT_EQ(wornBodyParts(*actor), (std::vector<std::string>{"custom_suits.a", "hair.hair_01"}));
    // The keys have the form "master.slave" and the lists hold static meshes only. The hair is
    // made of a skin, so it has a key with an empty list.
    const auto meshes = actor->GetBodyMeshMap();
    EXPECT_EQ(meshes.at("custom_suits.a"), (std::vector<String>{"a.mesh"}));
    EXPECT_TRUE(meshes.at("hair.hair_01").empty());
    actor->DeAttachAll();
    EXPECT_TRUE(actor->m_bodyParts.empty());
    // The actor's flat entity list has to shrink with the parts, or it would keep pointers to
    // freed entities.
    EXPECT_TRUE(actor->m_skinnedEntities.empty());
    ActorWorld::destroyActor(actor);
}

TEST(ActorAttachments, ALoadedActorAsksForItsPieces)
{
    DressWorld world;
    ActorObject* actor = world.dressed();
    actor->AttachSlave("hat", "cap", 0);
    const ActorObject::Body_Part_Info* hat = actor->FindBodyPart("hat");
    EXPECT_EQ(actor->FindStaticMeshNodeByMesh("cap.mesh"), hat->staticMeshes[0].node);
    EXPECT_EQ(actor->FindStaticMeshNodeByMesh("nothing.mesh"), nullptr);
    const SkinedEntity* hair = actor->FindBodyPart("hair")->skins[0].entity;
    EXPECT_EQ(actor->FindSkinEntityByMesh("hair1.skin"), hair);
    EXPECT_EQ(actor->FindSkinNodeByMesh("hair1.skin"), hair->getSceneNode());
    // hair2.skin belongs to the template but is not worn; the lookup covers what is worn, not what
    // could be.
    EXPECT_EQ(actor->FindSkinNodeByMesh("hair2.skin"), nullptr);
    EXPECT_TRUE(actor->IsActorPrepared());
    EXPECT_TRUE(actor->CheckSkeletonAndAnimations());
    ActorWorld::destroyActor(actor);
}

TEST(ActorBounds, ARayMeetsTwoMeshesOfOneBodyPart)
{
    DressWorld world;
    ActorObject* actor = world.dressed();
    actor->AttachSlave("hat", "cap", 0);
    actor->AttachSlave("armour", "plate", 0);
    const Box& left = actor->FindBodyPart("armour")->staticMeshes[0].entity->getWorldBoundingBox(false);
    const Box& right = actor->FindBodyPart("armour")->staticMeshes[1].entity->getWorldBoundingBox(false);
    // The ray runs along z, so the two boxes must lie one behind the other with a gap for it to
    // meet both.
    ASSERT_LT(left.vMax.z, right.vMin.z);
    const Vector3 centre = left.getCenter();
    // Starts 10 before the left mesh and passes through its centre towards +z.
    const Ray along(Vector3(centre.x, centre.y, left.vMin.z - 10.0f), Vector3(0.0f, 0.0f, 1.0f));
    struct Case
    {
        const char* a;
        const char* b;
        bool same;
    };
    // The order of the names does not matter, and part of a name is enough: ".mesh" also fits the
    // right-hand mesh. "a.mesh" and "cap" belong to other body parts, so they fail even though
    // they are worn.
    const Case cases[] = {
        {"left", "right", true},
        {"right", "left", true},
        {".mesh", "left", true},
        {"left", "a.mesh", false},
        {"left", "cap", false},
        {"left", "nothing", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.a) + " " + c.b);
        EXPECT_EQ(actor->IsRayTraceMeshInTheSameBodyPart(along, c.a, c.b), c.same);
    }
    // The same ray moved 100 along x misses both meshes, so sharing a body part is not enough
    // without a hit.
    const Ray past(Vector3(centre.x + 100.0f, centre.y, left.vMin.z - 10.0f), Vector3(0.0f, 0.0f, 1.0f));
    EXPECT_FALSE(actor->IsRayTraceMeshInTheSameBodyPart(past, "left", "right"));
    ActorWorld::destroyActor(actor);
}

TEST(ActorBounds, NothingLoadedGivesTheDefaultBoxAroundTheNode)
{
    DressWorld world;
    ActorObject* actor = ActorWorld::makeActor(true);
    actor->GetSceneNode()->setLocalPosition(Vector3(5.0f, 1.0f, 2.0f));
    actor->GetSceneNode()->setLocalScaling(Vector3(2.0f, 2.0f, 2.0f));
    // The default box, 0.6 wide and 1.5 high, is doubled by the node's scale and then moved: x
    // runs from 5 - 0.6 to 5 + 0.6, and y from 1 to 1 + 3.
    expectBoxNear(actor->GetBoundingBox(true, true, true),
                  Box(Vector3(4.4f, 1.0f, 1.4f), Vector3(5.6f, 4.0f, 2.6f)));
    // The local box stays in the actor's own space, untouched by the node's position and scale.
    EXPECT_EQ(actor->GetLocalBox(), Box(Vector3(-0.3f, 0.0f, -0.3f), Vector3(0.3f, 1.5f, 0.3f)));
    ActorWorld::destroyActor(actor);
}

TEST(ActorBounds, TheUnionOfEntitiesAndEffects)
{
    DressWorld world;
    ActorObject* actor = world.dressed();
    actor->AttachSlave("hat", "cap", 0);
    ActorObject::PluginEffectArgs args;
    args.name = "glow";
    args.socket = "root";
    args.effectFile = "1000.effect";
    args.position = Vector3(0.0f, 3.0f, 0.0f);
    ASSERT_EQ(actor->AddPluginEffect(args, 0), 1000.0f);
    SceneNode* root = actor->GetSceneNode();
    // The actor is moved and turned only after everything is attached, so a box kept from before
    // the move would be found out.
    root->setLocalPosition(Vector3(1.0f, 2.0f, 3.0f));
    root->setLocalOrientation(kQuarterTurnY);
    root->update(true);

    // The expected box is gathered apart for meshes, effects and skins, so that each switch of
    // GetBoundingBox can be checked alone as well as together.
    Box meshes;
    for (const auto& [master, part] : actor->m_bodyParts)
        for (const ActorObject::Static_Mesh& mesh : part->staticMeshes)
            meshes.merge(worldBoxOf(*mesh.node, mesh.entity->getMeshBoundingBox()));
    Box effects = worldBoxOf(*actor->FindBodyPart("hat")->effects[0].node, ActorTestEffects::kEffectBox);
    effects.merge(worldBoxOf(*actor->m_pluginEffects.at("glow").node, ActorTestEffects::kEffectBox));
    Box skins;
    for (SkinedEntity* entity : actor->m_skinnedEntities)
        skins.merge(worldBoxOf(*entity->getSceneNode(), entity->getMeshBoundingBox()));

    Box all = meshes;
    all.merge(effects);
    all.merge(skins);
    expectBoxNear(actor->GetBoundingBox(true, true, true), all);
    // One switch at a time shows their order: skins, static meshes, effects.
    expectBoxNear(actor->GetBoundingBox(false, true, false), meshes);
    expectBoxNear(actor->GetBoundingBox(false, false, true), effects);
    expectBoxNear(actor->GetBoundingBox(true, false, false), skins);
    // Choosing no part falls back to the default box even on a dressed actor, and the
    // union before it leaves nothing behind.
    expectBoxNear(actor->GetBoundingBox(false, false, false),
                  worldBoxOf(*root, Box(Vector3(-0.3f, 0.0f, -0.3f), Vector3(0.3f, 1.5f, 0.3f))));
    // The default box was the last answer, so asking for everything again shows that it was not
    // kept in the union.
    expectBoxNear(actor->GetBoundingBox(true, true, true), all);
    std::vector<Box> boxes;
    actor->GetBoundingBoxes(boxes, true, true, true);
    // The hair's skin, the suit's a.mesh and the cap's mesh, the hat's effect and the "glow" one:
    // 1 + 2 + 2.
    EXPECT_EQ(boxes.size(), 5u) << "a skin, two meshes and two effects";
    ActorWorld::destroyActor(actor);
}

// A blender holding one fixed pose for every bone.
class PoseBlender : public AnimBlender
{
public:
    using AnimBlender::AnimBlender;
    // The bone index is ignored, so every bone gets this pose and the expected transform can be
    // written without knowing the skeleton's order.
    const Quaternion* getBoneOrientation(std::int32_t) const override { return &m_orientation; }
    const Vector3* getBonePosition(std::int32_t) const override { return &m_position; }
    const Vector3* getBoneScale(std::int32_t) const override { return &m_scale; }

    // Turn, position and scale all differ from the identity, so leaving any one of them out
    // changes the result.
    Quaternion m_orientation = Quaternion::fromAxisAngle(Vector3(1.0f, 0.0f, 0.0f), 0.5f);
    Vector3 m_position{0.0f, 2.0f, 1.0f};
    Vector3 m_scale{2.0f, 2.0f, 2.0f};
};

TEST(ActorSockets, BoneDummyAndBoxNodes)
{
    DressWorld world;
    ActorObject* actor = world.dressed();
    // The actor holds a raw pointer, so the old blender is deleted before it is overwritten. The
    // new one is in place before the first socket lookup, so that the nodes made there take its
    // pose.
    delete actor->m_pAnimBlender;
    auto* blender = new PoseBlender(actor->GetSkeleton());
    actor->m_pAnimBlender = blender;

    const Bone* hand = actor->GetSkeleton()->getBone("hand");
    SceneNode* handNode = actor->GetSocketSceneNode("hand");
    ASSERT_EQ(handNode, actor->getBoneSceneNode(hand));
    // Asking for one bone makes the nodes of the whole skeleton, not just that of the hand.
    EXPECT_EQ(actor->m_boneNodes.size(), static_cast<std::size_t>(actor->GetSkeleton()->getNumBones()));
    // Bone nodes hang directly under the actor's node and not under each other, so each local
    // transform already holds the bone's full pose.
    EXPECT_EQ(handNode->getParent(), actor->GetSceneNode());
    const glm::quat pose = toGlm(blender->m_orientation);
    // The bone's position is turned by the blender's pose and then moved by it. The blender's
    // scale of 2 is applied to the node's scaling but not to this offset.
    expectNear(handNode->getLocalPosition(), toGlm(blender->m_position) + pose * toGlm(hand->getPosition()));
    expectSameTurn(handNode->getLocalOrientation(), pose * toGlm(hand->getOrientation()));
    expectNear(handNode->getLocalScaling(), toGlm(hand->getScale()) * toGlm(blender->m_scale));

    SceneNode* tip = actor->GetSocketSceneNode("tip");
    EXPECT_EQ(tip->getParent(), handNode) << "a dummy hangs under its parent bone's node";
    EXPECT_EQ(tip->getLocalPosition(), Vector3(0.0f, 0.0f, 0.5f));

    const Box& local = actor->GetLocalBox();
    SceneNode* top = actor->GetSocketSceneNode("Top_Box");
    EXPECT_EQ(top->getParent(), actor->GetSceneNode());
    // Box sockets sit on the y axis of the actor's local box: this one at the top, Center_Box
    // halfway between the lowest and highest y.
    EXPECT_EQ(top->getLocalPosition(), Vector3(0.0f, local.vMax.y, 0.0f));
    EXPECT_EQ(top->getLocalScaling(), Vector3(0.5f, 0.5f, 0.5f)) << "1 / Originalscale";
    EXPECT_EQ(actor->GetSocketSceneNode("Top_Box"), top) << "made once";
    EXPECT_EQ(actor->GetSocketSceneNode("Center_Box")->getLocalPosition(),
              Vector3(0.0f, (local.vMin.y + local.vMax.y) * 0.5f, 0.0f));
    // This name is answered with the actor's own node by both lookups, so a Find that returns that
    // node does not always mean a fallback.
    EXPECT_EQ(actor->GetSocketSceneNode("BuSuiFu"), actor->GetSceneNode());
    EXPECT_EQ(actor->FindSocketSceneNode("BuSuiFu"), actor->GetSceneNode());
    EXPECT_EQ(actor->FindSocketSceneNode("hand"), handNode);
    EXPECT_EQ(actor->FindSocketSceneNode("Top_Box"), top);
    EXPECT_EQ(actor->getBoneSceneNode(nullptr), nullptr);
    ActorWorld::destroyActor(actor);
}

// Only the lookup that must give a node stands for a missing socket with the actor's own one.
TEST(ActorSockets, AMissingSocket)
{
    DressWorld world;
    ActorObject* prepared = world.dressed();
    // Never prepared, so it has no skeleton in which to look for a bone.
    ActorObject* bare = ActorWorld::makeActor(true);
    struct Case
    {
        const char* label;
        ActorObject* actor;
        const char* socket;
    };
    const Case cases[] = {
        {"a bone the skeleton lacks", prepared, "no such bone"},
        {"an empty name", prepared, ""},
        {"a bone of an actor without a skeleton yet", bare, "hand"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        // Find reports a missing socket as null, so its callers have to test the result. Get gives
        // the actor's own node instead, which also hides that the name was wrong.
        EXPECT_EQ(c.actor->FindSocketSceneNode(c.socket), nullptr);
        EXPECT_EQ(c.actor->GetSocketSceneNode(c.socket), c.actor->GetSceneNode());
    }
    ActorWorld::destroyActor(bare);
    ActorWorld::destroyActor(prepared);
}

// The child's root as the attach composes it, in glm: the parent's point is placed on the parent,
// the child's on the child, and the child turned and moved so that the two meet.
struct AttachOracle
{
    glm::vec3 position;
    glm::quat orientation;
    glm::vec3 scale;
};

// Repeats the attach rule with plain glm values. The parent's point is placed first, then the turn
// and scale that bring the child's point onto it are found, and last the child's root is moved
// back by its own point's offset.
AttachOracle attachOracle(const glm::vec3& parentPosition, const glm::quat& parentTurn, const glm::vec3& parentScale,
                          const ActorObject::AttachPointConfig& parentPoint,
                          const ActorObject::AttachPointConfig& childPoint, const glm::vec3& childPosition)
{
    // The parent's scale counts only when the point passes it on. A point scale of 3 on a parent
    // scaled by 2 gives 6, and without propagation it stays 3.
    const glm::vec3 parentPointScale =
        glm::vec3(parentPoint.scale) * (parentPoint.propagateScaling ? parentScale : glm::vec3(1.0f));
    // The offset is scaled by the parent whatever the propagate switch says. With the parent at
    // (1, 2, 3), scaled by 2 and turned a quarter, the offset (0, 0, 1) becomes (2, 0, 0) and the
    // point lies at (3, 2, 3).
    const glm::vec3 pointPosition = parentPosition + parentTurn * (parentScale * toGlm(parentPoint.position));
    glm::quat pointTurn = parentTurn * toGlm(parentPoint.orientation);
    // Matching the actor is tested first, so it wins when both switches are set.
    if (parentPoint.matchActorOrientation)
        pointTurn = parentTurn;
    else if (parentPoint.alignWorldYAxis)
    {
        // Only the heading of the forward axis is kept: the angle is taken from x and z, so any
        // tilt up or down is dropped.
        const glm::vec3 forward = pointTurn * glm::vec3(0.0f, 0.0f, 1.0f);
        pointTurn = glm::angleAxis(std::atan2(forward.x, forward.z), glm::vec3(0.0f, 1.0f, 0.0f));
    }
    // Holds only for a child whose node is neither turned nor scaled, which is how the test below
    // leaves it.
    const glm::vec3 childPointPosition = childPosition + toGlm(childPoint.position);
    const glm::quat childPointTurn =
        childPoint.matchActorOrientation ? glm::quat(1, 0, 0, 0) : toGlm(childPoint.orientation);
    // Solves turn * childPointTurn = pointTurn, so that the two points face the same way. A child
    // point aligned to the world skips this and leaves the child unturned.
    const glm::quat turn = childPoint.alignWorldYAxis ? glm::quat(1, 0, 0, 0) : pointTurn * glm::inverse(childPointTurn);
    // For the propagated case, 6 from the parent over 0.5 on the child's point gives a child
    // scaled by 12. A child point that does not propagate leaves the scale at 1.
    const glm::vec3 ratio =
        childPoint.propagateScaling ? parentPointScale / glm::vec3(childPoint.scale) : glm::vec3(1.0f);
    // The child's old position cancels out, so where it stood before does not matter. For the
    // aligned child point (0, 1, 0) with no turn, the root ends at (3, 2, 3) - (0, 1, 0) = (3, 1,
    // 3).
    return {pointPosition - ratio * (turn * (childPointPosition - childPosition)), turn, ratio};
}

TEST(ActorChildren, UpdateChildTransformMatchesTheOracle)
{
    using Point = ActorObject::AttachPointConfig;
    Point offset;
    offset.position = Vector3(0.0f, 0.0f, 1.0f);
    Point matching = offset;
    // The tilt is there to be ignored: if the match switch had no effect, the child would lean by
    // 0.7.
    matching.orientation = Quaternion::fromAxisAngle(Vector3(1.0f, 0.0f, 0.0f), 0.7f);
    matching.matchActorOrientation = true;
    // Keeps the same tilt but swaps the switch, so only the heading may remain. On the
    // quarter-turned parent that is again the quarter turn.
    Point aligned = matching;
    aligned.matchActorOrientation = false;
    aligned.alignWorldYAxis = true;
    Point scaling = offset;
    scaling.scale = 3.0f;
    scaling.propagateScaling = true;
    Point childScaling;
    childScaling.scale = 0.5f;
    childScaling.propagateScaling = true;
    Point childTurned;
    childTurned.position = Vector3(1.0f, 0.0f, 0.0f);
    childTurned.orientation = Quaternion::fromAxisAngle(Vector3(1.0f, 0.0f, 0.0f), 0.4f);
    Point childAligned;
    childAligned.position = Vector3(0.0f, 1.0f, 0.0f);
    childAligned.alignWorldYAxis = true;
    struct Case
    {
        const char* label;
        Point parentPoint;
        Point childPoint;
    };
    const Case cases[] = {
        {"offset on a turned parent", offset, {}},
        {"parent point matches the actor", matching, {}},
        {"parent point aligned to world Y", aligned, {}},
        {"scale propagated", scaling, childScaling},
        {"child point turned", offset, childTurned},
        {"child point aligned: no turn", offset, childAligned},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        DressWorld world;
        ActorObject* parent = world.dressed();
        ActorObject* child = world.dressed();
        parent->GetSceneNode()->setLocalPosition(Vector3(1.0f, 2.0f, 3.0f));
        parent->GetSceneNode()->setLocalOrientation(kQuarterTurnY);
        parent->GetSceneNode()->setLocalScaling(Vector3(2.0f, 2.0f, 2.0f));
        // Away from the origin on purpose: a result that still held the old position would not
        // match.
        child->GetSceneNode()->setLocalPosition(Vector3(-4.0f, 0.0f, 7.0f));
        ASSERT_TRUE(parent->AttachChild(child, c.parentPoint, c.childPoint));
        EXPECT_EQ(child->m_pParentActor, parent);
        // The oracle gets the numbers set above as literals and reads nothing back from the nodes.
        // They must be changed together.
        const AttachOracle expected = attachOracle(glm::vec3(1, 2, 3), toGlm(kQuarterTurnY), glm::vec3(2.0f),
                                                   c.parentPoint, c.childPoint, glm::vec3(-4, 0, 7));
        SceneNode* node = child->GetSceneNode();
        expectNear(node->getWorldPosition(), expected.position);
        expectSameTurn(node->getWorldOrientation(), expected.orientation);
        expectNear(node->getWorldScaling(), expected.scale);
        // Placing the child again from its new position must give the same place; a rule that
        // added to the current transform would drift on every update.
        child->UpdateChildTransform();
        expectNear(node->getWorldPosition(), expected.position);
        parent->DetachChild(child);
        EXPECT_EQ(child->m_pParentActor, nullptr);
        EXPECT_TRUE(parent->m_childActors.empty());
        ActorWorld::destroyActor(child);
        ActorWorld::destroyActor(parent);
    }
}

TEST(ActorChildren, TheOffsetPointOnATurnedParent)
{
    DressWorld world;
    ActorObject* parent = world.dressed();
    ActorObject* child = world.dressed();
    parent->GetSceneNode()->setLocalPosition(Vector3(1.0f, 2.0f, 3.0f));
    parent->GetSceneNode()->setLocalOrientation(kQuarterTurnY);
    ActorObject::AttachPointConfig point;
    point.name = "back";
    point.position = Vector3(0.0f, 0.0f, 1.0f);
    ASSERT_TRUE(parent->AttachChild(child, point, {}));
    // Worked by hand without a scale: the quarter turn carries (0, 0, 1) to (1, 0, 0), and with
    // the parent at (1, 2, 3) that gives (2, 2, 3).
    expectNear(child->GetSceneNode()->getWorldPosition(), glm::vec3(2.0f, 2.0f, 3.0f));
    expectSameTurn(child->GetSceneNode()->getWorldOrientation(), toGlm(kQuarterTurnY));
    std::vector<ActorObject*> atBack;
    parent->GetChildActorsAtSocket("back", atBack);
    EXPECT_EQ(atBack, std::vector<ActorObject*>{child});
    // The vector still holds the child from the call before, so an empty result shows that the
    // list is replaced and not added to.
    parent->GetChildActorsAtSocket("front", atBack);
    EXPECT_TRUE(atBack.empty());
    parent->DetachChild(child);
    ActorWorld::destroyActor(child);
    ActorWorld::destroyActor(parent);
}

TEST(ActorChildren, NoActorBecomesItsOwnAncestor)
{
    DressWorld world;
    ActorObject* grandparent = world.dressed();
    ActorObject* parent = world.dressed();
    ActorObject* child = world.dressed();
    ActorObject* other = world.dressed();
    // Builds the chain grandparent, parent, child; "other" stays outside it.
    ASSERT_TRUE(grandparent->AttachChild(parent, {}, {}));
    ASSERT_TRUE(parent->AttachChild(child, {}, {}));
    struct Case
    {
        const char* label;
        ActorObject* on;
        ActorObject* child;
    };
    // The first three would close a loop, at once or through the chain, and walking up the parents
    // would then never end. An actor that has a parent must be detached before it can move to
    // another.
    const Case cases[] = {
        {"itself", other, other},
        {"its parent", child, parent},
        {"its parent's ancestor", child, grandparent},
        {"one that has a parent", other, child},
        {"none", other, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        EXPECT_FALSE(c.on->AttachChild(c.child, {}, {}));
        // Every actor used as the new parent has no children of its own, so any entry would come
        // from the refused attach.
        EXPECT_TRUE(c.on->m_childActors.empty());
    }
    // The refusals must also leave the links upwards as they were, the null of the topmost actor
    // included.
    EXPECT_EQ(grandparent->m_pParentActor, nullptr);
    EXPECT_EQ(parent->m_pParentActor, grandparent);
    EXPECT_EQ(other->m_pParentActor, nullptr);
    parent->DetachChild(child);
    grandparent->DetachChild(parent);
    for (ActorObject* actor : {child, parent, grandparent, other})
        ActorWorld::destroyActor(actor);
}

TEST(ActorChildren, ADeletedActorLeavesItsParentAndChildren)
{
    DressWorld world;
    ActorObject* parent = world.dressed();
    ActorObject* middle = world.dressed();
    ActorObject* child = world.dressed();
    ASSERT_TRUE(parent->AttachChild(middle, {}, {}));
    ASSERT_TRUE(middle->AttachChild(child, {}, {}));
    // Destroyed while linked on both sides and without a detach. Both neighbours must drop their
    // pointers to it, as they are used and destroyed afterwards.
    ActorWorld::destroyActor(middle);
    EXPECT_TRUE(parent->m_childActors.empty());
    EXPECT_EQ(child->m_pParentActor, nullptr);
    ActorWorld::destroyActor(child);
    ActorWorld::destroyActor(parent);
}

TEST(ActorChildren, ASynchronousParentPlacesItsRecordedChildOnceItIsPrepared)
{
    DressWorld world;
    // Made with new rather than through makeActor, so it is put on the manager's live list by
    // hand. It is a UI actor, and that trait later shows when the attach has been finished.
    auto* parent = new ActorObject(true, true, 0, false, false);
    ActorManager::Instance()->insertLiveActor(parent);
    ActorObject* child = world.dressed();
    parent->GetSceneNode()->setLocalPosition(Vector3(1.0f, 2.0f, 3.0f));
    ActorObject::AttachPointConfig point;
    point.name = "back";
    point.position = Vector3(0.0f, 0.0f, 1.0f);
    // False does not mean that there is no link: the child already names its parent, and preparing
    // the parent completes the attach.
    EXPECT_FALSE(parent->AttachChild(child, point, {})) << "not attached yet";
    EXPECT_EQ(child->m_pParentActor, parent) << "but recorded";
    // The waiting child is kept apart from the delayed processes, so an empty queue does not show
    // that nothing is waiting.
    EXPECT_TRUE(parent->HasNoDelayedProcesses());
    EXPECT_FALSE(child->m_bUIActor);

    // Preparing finishes the recorded attach: the child takes over the UI flag and is placed at
    // the point, (1, 2, 3) + (0, 0, 1).
    parent->prepare(world.templateOf("dress.actor"), false, false, false, false, true);
    EXPECT_TRUE(child->m_bUIActor) << "the attach is finished";
    expectNear(child->GetSceneNode()->getWorldPosition(), glm::vec3(1.0f, 2.0f, 4.0f));
    parent->DetachChild(child);
    EXPECT_EQ(child->m_pParentActor, nullptr);
    ActorWorld::destroyActor(child);
    ActorWorld::destroyActor(parent);
}

TEST(ActorChildren, AUiParentMakesAUiChild)
{
    DressWorld world;
    auto* parent = new ActorObject(true, true, 0, false, false);
    ActorManager::Instance()->insertLiveActor(parent);
    parent->prepare(world.templateOf("dress.actor"), false, false, false, false, true);
    ActorObject* child = world.dressed();
    ASSERT_TRUE(parent->AttachChild(child, {}, {}));
    EXPECT_TRUE(child->m_bUIActor);
    // Set by hand to a value that only the detach can bring back to 1.
    child->m_fAlpha = 0.4f;
    parent->DetachChild(child);
    EXPECT_EQ(child->m_fAlpha, 1.0f) << "a detached child is opaque again";
    ActorWorld::destroyActor(child);
    ActorWorld::destroyActor(parent);
}

TEST(ActorPluginEffects, TotalTimesAndRemoval)
{
    DressWorld world;
    ActorObject* actor = world.dressed();
    ActorObject::PluginEffectArgs args;
    args.socket = "hand";
    struct Case
    {
        const char* name;
        const char* file;
        std::int32_t loops;
        float timeScale;
        // What AddPluginEffect must return: the total in milliseconds, -1 for an effect without an
        // end, and 0 when nothing could be started.
        float total;
    };
    // The time scale plays an effect faster or slower; the total counts in the effect's own time.
    const Case cases[] = {
        {"three loops", "2000.effect", 3, 1.0f, 6000.0f},
        {"three loops twice as fast", "2000.effect", 3, 2.0f, 6000.0f},
        {"for ever by its loops", "2000.effect", -1, 1.0f, -1.0f},
        {"for ever by its layer", "forever.effect", 3, 1.0f, -1.0f},
        {"no such effect", "gone.effect", 1, 1.0f, 0.0f},
        {"no file", "", 1, 1.0f, 0.0f},
    };
    // The arguments are shared between calls, so the socket set above holds for every row and only
    // the four listed values change.
    const auto add = [&](const Case& c) {
        args.name = c.name;
        args.effectFile = c.file;
        args.loops = c.loops;
        args.timeScale = c.timeScale;
        return actor->AddPluginEffect(args, 0);
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(add(c), c.total);
    }
    // Six rows less the two whose effect could not be loaded; a failed one leaves no record
    // behind.
    EXPECT_EQ(actor->m_pluginEffects.size(), 4u);
    // What a script's charge counts of them: each effect kept, with its system and node.
    EXPECT_GE(actor->ScriptKeptBytes(), 4 * ZEPH::EffectSystem::ScriptChargeBytes);
    // The pair of bounds pins the number of effects charged to four and leaves room for smaller
    // bytes counted with them.
    EXPECT_LT(actor->ScriptKeptBytes(), 5 * ZEPH::EffectSystem::ScriptChargeBytes);
    const ActorObject::Actor_Effect& three = actor->m_pluginEffects.at("three loops");
    EXPECT_EQ(three.socketNode, actor->GetSocketSceneNode("hand"));
    EXPECT_EQ(three.node->getParent(), three.socketNode);
    EXPECT_EQ(three.effect->getState(), EffectSystem::ES_PLAYING);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A second add under a name in use starts nothing new: it returns the first answer, and
        // the map keeps four records.
        EXPECT_EQ(add(c), c.total) << "the one playing answers as when it started";
    }
    EXPECT_EQ(actor->m_pluginEffects.size(), 4u);

    // True lets the effect fade out, so it stays in the map marked as stopping. False takes it out
    // of the map at once and puts it with the removed ones.
    actor->DelPluginEffect("three loops", true);
    ASSERT_EQ(actor->m_pluginEffects.count("three loops"), 1u) << "fading keeps the record";
    EXPECT_TRUE(actor->m_pluginEffects.at("three loops").stopping);
    actor->DelPluginEffect("for ever by its loops", false);
    EXPECT_EQ(actor->m_pluginEffects.count("for ever by its loops"), 0u);
    EXPECT_EQ(actor->m_removedPluginEffects.count("for ever by its loops"), 1u);
    // Three records in the map and one among the removed still make four, so moving a record
    // between the two does not lower the charge.
    EXPECT_GE(actor->ScriptKeptBytes(), 4 * ZEPH::EffectSystem::ScriptChargeBytes) << "one stopping is kept until it ends";
    for (const char* name : {"three loops", "three loops twice as fast", "for ever by its layer"})
        actor->DelPluginEffect(name, false);
    EXPECT_TRUE(actor->m_pluginEffects.empty());
    EXPECT_GE(actor->ScriptKeptBytes(), 4 * ZEPH::EffectSystem::ScriptChargeBytes);
    // Forces the update to animate, so that the removed effects are dealt with; one frame then
    // clears them and the charge falls to 0.
    actor->m_bForceAnimate = true;
    actor->Update(16);
    EXPECT_TRUE(actor->m_removedPluginEffects.empty());
    EXPECT_EQ(actor->ScriptKeptBytes(), 0u) << "nothing counts once every record has gone";
    ActorWorld::destroyActor(actor);
}

TEST(ActorPluginEffects, SocketsOfTheirOwn)
{
    DressWorld world;
    ActorObject* actor = world.dressed();
    actor->GetSceneNode()->setLocalPosition(Vector3(4.0f, 0.0f, 0.0f));
    ActorObject::PluginEffectArgs args;
    args.effectFile = "100.effect";
    args.name = "buff";
    args.socket = "buff_effect";
    actor->AddPluginEffect(args, 0);
    ASSERT_NE(actor->m_pBuffEffectNode, nullptr);
    // This node belongs to the actor and follows it, with the same 0.5 scaling as the Top_Box
    // node.
    EXPECT_EQ(actor->m_pBuffEffectNode->getParent(), actor->GetSceneNode());
    EXPECT_EQ(actor->m_pBuffEffectNode->getLocalScaling(), Vector3(0.5f, 0.5f, 0.5f));
    args.name = "aoe";
    args.socket = "aoe_effect";
    actor->AddPluginEffect(args, 0);
    ASSERT_NE(actor->m_pAoeEffectNode, nullptr);
    // This one hangs under the root shared by all actors and is only placed where the actor
    // stands, so it does not inherit the actor's turn or scale.
    EXPECT_EQ(actor->m_pAoeEffectNode->getParent(), ActorManager::Instance()->getActorRootNode());
    EXPECT_EQ(actor->m_pAoeEffectNode->getWorldPosition(), Vector3(4.0f, 0.0f, 0.0f));
    args.name = "left behind";
    args.socket = "hand";
    // Without following, the effect is hung under the shared root. It takes the hand's place in
    // the world, but its turn comes from the arguments alone.
    args.follow = false;
    args.orientation = kQuarterTurnY;
    actor->AddPluginEffect(args, 0);
    const ActorObject::Actor_Effect& behind = actor->m_pluginEffects.at("left behind");
    EXPECT_EQ(behind.socketNode, ActorManager::Instance()->getActorRootNode());
    expectNear(behind.node->getWorldPosition(), toGlm(actor->GetSocketSceneNode("hand")->getWorldPosition()));
    expectSameTurn(behind.node->getWorldOrientation(), toGlm(kQuarterTurnY));
    ActorWorld::destroyActor(actor);
}

TEST(ActorPluginEffects, MoveToAnotherActor)
{
    DressWorld world;
    ActorObject* first = world.dressed();
    ActorObject* second = world.dressed();
    ActorObject::PluginEffectArgs args;
    args.effectFile = "500.effect";
    args.socket = "hand";
    for (const char* name : {"a", "b"})
    {
        args.name = name;
        first->AddPluginEffect(args, 0);
    }
    // A move stops each effect here and starts one with the same name on the other actor, so for a
    // while both actors hold two.
    first->MovePluginEffects(second);
    EXPECT_TRUE(first->m_pluginEffects.empty());
    EXPECT_EQ(first->m_removedPluginEffects.size(), 2u);
    ASSERT_EQ(second->m_pluginEffects.size(), 2u);
    // The socket is looked up again by name on the new actor; a node kept from the first would die
    // with it.
    EXPECT_EQ(second->m_pluginEffects.at("a").socketNode, second->GetSocketSceneNode("hand"));
    EXPECT_EQ(first->ScriptKeptBytes(), second->ScriptKeptBytes()) << "the stopping ones count until they go";
    // No target is accepted too, here with nothing left to move.
    first->MovePluginEffects(nullptr);
    // The counter is shared and keeps rising, so only the difference across this destroy is
    // meaningful.
    const int destroyedBefore = ActorTestEffects::destroyed;
    ActorWorld::destroyActor(first);
    // Just the two stopping effects of the first actor go; the two playing on the second must not
    // be among them.
    EXPECT_EQ(ActorTestEffects::destroyed - destroyedBefore, 2) << "the stopping ones go with the actor";
    ActorWorld::destroyActor(second);
}
}
