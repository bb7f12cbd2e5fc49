/*
 * Builds small skeletons, meshes and actor files in a temporary world, prepares an actor from them
 * and checks the records, nodes, log lines and message boxes that result. The material key tests
 * need no world: they parse a mesh from memory and compare the key made from it. The other tests
 * mostly write the files first, prepare next, then read the one worn body part, whose records
 * stand in template order. LoggedSince counters have to exist before the step they watch, because
 * they subtract what was logged up to their construction. No stream thread runs here, so the
 * records are read directly after prepare returns.
 */
#include "tests/engine/actor/ActorBodyPartTestSupport.h"

#include "engine/actor/BodyPartMaterialKeys.h"
#include "engine/scene/SceneNode.h"

#include <gtest/gtest.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <filesystem>

namespace ZEPH
{
namespace
{
// Writes a stream of one sub-mesh and parses it straight from memory, so neither a file nor the
// mesh manager takes part. The skinned flag picks the class, the stream layout and the way it is
// parsed, and these three have to agree. A failed parse marks the test as failed but still returns
// the mesh.
std::unique_ptr<Mesh> parsedMesh(std::uint32_t version, bool skinned)
{
    MeshRecord record;
    record.palette = {0, 1, 2, 3};
    std::unique_ptr<Mesh> mesh =
        skinned ? std::make_unique<SkinnedMesh>("key.skin") : std::make_unique<Mesh>("key.mesh");
    EXPECT_TRUE(mesh->prepareFromStream(meshMemoryStream(meshStream(version, {record}, skinned)), skinned));
    return mesh;
}

// A template of one default body part "body.suit" holding the given elements.
std::string suitActor(const std::string& skeleton, const std::string& content, const std::string& colorParams = "")
{
    // DefaultUse makes a newly prepared actor wear the part without a further call. The strings go
    // into the XML unescaped, so names must not hold quotes or angle brackets. Several elements
    // may be joined in content, and their order there is the index order of the records.
    return "<Actor Skeleton=\"" + skeleton + "\"><BodyParts><BodyPart MasterName=\"body\" SlaveName=\"suit\" " +
           "DefaultUse=\"true\"" + (colorParams.empty() ? "" : " ColorParams=\"" + colorParams + "\"") + ">" +
           content + "</BodyPart></BodyParts></Actor>";
}

// The extra text takes further child elements such as position or scale. A static mesh reads its
// settings from child elements with a value attribute, while the Skin elements in these tests
// carry theirs as attributes.
std::string staticMeshElement(const std::string& file, const std::string& extra = "")
{
    return "<StaticMesh><FileName value=\"" + file + "\"/>" + extra + "</StaticMesh>";
}

const ActorObject::Body_Part_Info& onlyPart(const ActorObject& actor)
{
    // EXPECT is used because ASSERT cannot stand in a function that returns a value. The next line
    // runs even after a failure, so callers need an actor that wears at least one part.
    EXPECT_EQ(actor.m_bodyParts.size(), 1u);
    return *actor.m_bodyParts.begin()->second;
}

// A null mesh becomes the empty string, so one comparison covers both a variant that was found and
// one that was not.
std::string nameOf(const Mesh* mesh)
{
    return mesh != nullptr ? mesh->getName().c_str() : "";
}
}

// The order of precedence is version 4, sky, nearest slice, discard, ordinary. Nearest slice
// counts only with a render mode other than 0, so the row "then discard" passes over its set flag
// at mode 0 and lets the discard value of 0.5 choose AlphaTest.
TEST(BodyPartMaterialKeys, SkinKindsTakeTheFirstFlagThatApplies)
{
    struct Case
    {
        const char* label;
        std::uint32_t version;
        bool sky;
        bool nearestSlice;
        float discard;
        std::int32_t renderMode;
        std::int32_t kind;
    };
    // Rows that set several flags at once fix the order of the checks. The last two fix the
    // discard limit as exclusive: 0.00001 is still Ordinary and 0.00002 is AlphaTest.
    const Case cases[] = {
        {"version 4 whatever else", 4, true, true, 0.5f, 1, SkinMaterialKey::Version4},
        {"sky over nearest slice", 3, true, true, 0.5f, 1, SkinMaterialKey::Sky},
        {"nearest slice when fading", 3, false, true, 0.0f, 1, SkinMaterialKey::NearestSlice},
        {"nearest slice in local transparency", 3, false, true, 0.0f, 2, SkinMaterialKey::NearestSlice},
        {"nearest slice ignored when drawn normally", 3, false, true, 0.0f, 0, SkinMaterialKey::Ordinary},
        {"then discard", 3, false, true, 0.5f, 0, SkinMaterialKey::AlphaTest},
        {"discard at the threshold", 3, false, false, 0.00001f, 0, SkinMaterialKey::Ordinary},
        {"discard above it", 3, false, false, 0.00002f, 0, SkinMaterialKey::AlphaTest},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        ActorTemplateData::Skin skin;
        skin.UseSky = c.sky;
        skin.UseTransparentNearestSlice = c.nearestSlice;
        skin.DiscardAlpha = c.discard;
        const auto mesh = parsedMesh(c.version, true);
        // The braces hold the render mode, the material kind and whether skinning runs on the
        // processor, in that order.
        const SkinMaterialKey key = makeSkinMaterialKey(skin, *mesh, {c.renderMode, 0, false});
        EXPECT_EQ(key.kind, c.kind);
        // Transparency and the version flag are kept beside the kind and do not depend on which
        // kind won: the sky row has render mode 1, so its key is Sky and transparent at once.
        EXPECT_EQ(key.transparent, c.renderMode != 0);
        EXPECT_EQ(key.version4, c.version == 4);
        // Material kind 0 is passed in every row, which is what makes the key high quality; the
        // static test below passes kind 1 and expects the opposite.
        EXPECT_TRUE(key.highQuality);
        EXPECT_FALSE(key.depth);
    }
}

// A static mesh has a shorter order: version 4 first, then ambient occlusion if it brings special
// coordinates, else ordinary. Ambient occlusion without coordinates falls back to Ordinary and
// does not get a kind of its own.
TEST(BodyPartMaterialKeys, StaticKindsIgnoreTheSkinOnlyFlags)
{
    struct Case
    {
        const char* label;
        std::uint32_t version;
        bool ao;
        std::size_t uvs;
        std::int32_t kind;
    };
    const Case cases[] = {
        {"version 4 over ambient occlusion", 4, true, 2, StaticMaterialKey::Version4},
        {"ambient occlusion with special coordinates", 2, true, 2, StaticMaterialKey::AOWithUV},
        {"ambient occlusion without them", 2, true, 0, StaticMaterialKey::Ordinary},
        {"nothing", 2, false, 2, StaticMaterialKey::Ordinary},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        ActorTemplateData::StaticMesh staticMesh;
        staticMesh.UseAO = c.ao;
        // Only the number of entries differs between rows, as resize leaves them at their
        // defaults. Two entries give AOWithUV and none gives Ordinary.
        staticMesh.AO_SpecialUVs.resize(c.uvs);
        // Never asked for by a template static mesh.
        staticMesh.UseSky = true;
        staticMesh.UseTransparentNearestSlice = true;
        staticMesh.DiscardAlpha = 0.5f;
        staticMesh.MtlName = "plate";
        const auto mesh = parsedMesh(c.version, false);
        // Render mode 1 would let a skin take the nearest slice and kind 1 takes high quality
        // away, so these values leave the skin-only flags every chance to show up if they were
        // read.
        const StaticMaterialKey key = makeStaticMaterialKey(staticMesh, *mesh, {1, 1, false});
        EXPECT_EQ(key.kind, c.kind);
        EXPECT_TRUE(key.transparent);
        EXPECT_FALSE(key.highQuality) << "material kind 1 is not opaque";
        // UseSky, UseTransparentNearestSlice and DiscardAlpha were all set above, so a static key
        // that copied one of them would fail here.
        EXPECT_FALSE(key.sky || key.nearestSlice || key.alphaTest || key.depth || key.sceneBatch);
        EXPECT_EQ(key.name, "plate");
    }
}

// Skin and mesh stay the same in both calls and just the last value of the draw state changes, so
// staticMaterial follows from that value alone.
TEST(BodyPartMaterialKeys, ProcessorSkinningAsksForTheStaticEntries)
{
    ActorTemplateData::Skin skin;
    const auto mesh = parsedMesh(3, true);
    EXPECT_TRUE(makeSkinMaterialKey(skin, *mesh, {0, 0, true}).staticMaterial);
    EXPECT_FALSE(makeSkinMaterialKey(skin, *mesh, {0, 0, false}).staticMaterial);
}

// The suffix goes in before the dot, so "hero.mesh" leads to "hero_medium.mesh". A name without a
// dot still gets one after the suffix: "hero" leads to "hero_medium.", which is why files with a
// trailing dot are written below.
TEST(ActorBodyParts, LevelOfDetailVariantsAreLookedForBesideTheMainFile)
{
    for (const bool lod : {true, false})
    {
        SCOPED_TRACE(lod ? "switch on" : "switch off");
        // A new world for each round keeps the meshes loaded with the switch on from being found
        // in the round with it off.
        BodyPartWorld world;
        // This has to come before prepare, since the variants are looked for while the body part
        // loads.
        Root::Instance()->getRenderSettings().setEnableLod(lod);
        world.writeSkeleton("chain.skel", 4);
        for (const char* name : {"hero.mesh", "hero_medium.mesh", "hero_low.mesh", "hero", "hero_medium.", "hero_low."})
            world.writeStaticMesh(name);
        world.writeSkin("coat.skin", 3, {0, 1, 2, 3});
        // There is a low variant of the coat but deliberately no medium one, so that one slot
        // stays empty while the other is filled.
        world.writeSkin("coat_low.skin", 3, {0, 1, 2, 3});
        world.write("lod.actor", suitActor("chain.skel", "<Skin MeshName=\"coat.skin\"/>" + staticMeshElement("hero.mesh") +
                                                             staticMeshElement("hero")));
        // Counted before prepare, so that the equal count at the end shows that looking for the
        // absent coat_medium.skin raised no error box.
        const std::size_t boxes = world.errorBoxes().size();
        ActorObject actor(false, true, 0, false, false);
        actor.prepare(world.templateOf("lod.actor"), false, false, false, false, true);
        const ActorObject::Body_Part_Info& part = onlyPart(actor);
        ASSERT_EQ(part.staticMeshes.size(), 2u);
        const ActorObject::Static_Mesh& dotted = part.staticMeshes[0];
        const ActorObject::Static_Mesh& bare = part.staticMeshes[1];
        EXPECT_EQ(nameOf(dotted.mediumMesh), lod ? "hero_medium.mesh" : "");
        EXPECT_EQ(nameOf(dotted.lowMesh), lod ? "hero_low.mesh" : "");
        EXPECT_EQ(nameOf(bare.mediumMesh), lod ? "hero_medium." : "");
        EXPECT_EQ(nameOf(bare.lowMesh), lod ? "hero_low." : "");
        ASSERT_NE(dotted.entity, nullptr);
        // The entity keeps the medium mesh in slot 1 and the low mesh in slot 2. With the switch
        // off both sides are null, and the comparison still holds.
        EXPECT_EQ(dotted.entity->getMesh(1), dotted.mediumMesh);
        EXPECT_EQ(dotted.entity->getMesh(2), dotted.lowMesh);
        // A missing variant is simply left out.
        ASSERT_EQ(part.skins.size(), 1u);
        EXPECT_EQ(part.skins[0].mediumMesh, nullptr);
        EXPECT_EQ(nameOf(part.skins[0].lowMesh), lod ? "coat_low.skin" : "");
        ASSERT_NE(part.skins[0].entity, nullptr);
        // The low mesh sits in slot 2 although slot 1 is empty: the slot number stands for the
        // level, and the meshes are not moved up to close a gap.
        EXPECT_EQ(part.skins[0].entity->getMesh(2), part.skins[0].lowMesh);
        EXPECT_EQ(world.errorBoxes().size(), boxes);
    }
}

// Forty bones have the indices 0 to 39, so a palette ending in 39 fits and one ending in 40 is one
// too far. The version 2 skin with an empty palette is refused with the same message.
TEST(ActorBodyParts, ASkinNamingABoneBeyondTheSkeletonIsRefusedWithItsLine)
{
    BodyPartWorld world;
    world.writeSkeleton("forty.skel", 40);
    world.writeSkin("fits.skin", 3, {0, 1, 2, 39});
    world.writeSkin("over.skin", 3, {0, 1, 2, 40});
    // This variant is there so that a refusal has a second mesh to give back; it is looked for
    // only because level of detail is switched on below.
    world.writeSkin("over_medium.skin", 3, {0, 1, 2, 40});
    world.writeSkin("old.skin", 2, {});
    Root::Instance()->getRenderSettings().setEnableLod(true);
    world.write("forty.actor", suitActor("forty.skel", "<Skin MeshName=\"fits.skin\"/><Skin MeshName=\"over.skin\"/>"
                                                       "<Skin MeshName=\"old.skin\"/>"));
    // The text leaves out the skin's name, so it counts the refusals of over.skin and old.skin
    // together. The next counter holds the full line and counts one of them. The third expects
    // "nul" in the place of the skeleton name, which is how an actor without a skeleton is logged.
    const LoggedSince refusals("dose not match the Actor's skelenton(forty.skel).");
    const LoggedSince over("Skin(over.skin) dose not match the Actor's skelenton(forty.skel).");
    const LoggedSince bareRefusal("Skin(fits.skin) dose not match the Actor's skelenton(nul).");
    ActorObject actor(false, true, 0, false, false);
    actor.prepare(world.templateOf("forty.actor"), false, false, false, false, true);
    const ActorObject::Body_Part_Info& part = onlyPart(actor);
    ASSERT_EQ(part.skins.size(), 3u);
    ASSERT_NE(part.skins[0].entity, nullptr);
    // An accepted skin entity uses the very skeleton object of its actor, not one of its own, so a
    // pose set on the actor's skeleton reaches it.
    EXPECT_EQ(part.skins[0].entity->getSkeleton(), actor.GetSkeleton());
    // A refused skin keeps its record with entity and mesh set to null, so the indices still match
    // the template elements. Code that walks the skins has to check for null.
    for (std::size_t refused : {1u, 2u})
    {
        EXPECT_EQ(part.skins[refused].entity, nullptr);
        EXPECT_EQ(part.skins[refused].mesh, nullptr);
    }
    EXPECT_EQ(over.count(), 1u);
    EXPECT_EQ(refusals.count(), 2u);
    // One entity for three skin records: refused skins are not entered in this list.
    EXPECT_EQ(actor.m_skinnedEntities.size(), 1u);
    // The refused meshes went back to the manager, their variants too; the node holds the one
    // entity's node only.
    EXPECT_EQ(MeshManager::Instance()->getByName("over.skin"), nullptr);
    EXPECT_EQ(MeshManager::Instance()->getByName("over_medium.skin"), nullptr);
    EXPECT_EQ(actor.GetSceneNode()->getChildren().size(), 1u);

    // Without a skeleton nothing fits.
    ActorObject bare(false, true, 0, false, false);
    // The actor was never prepared and so has no skeleton. LoadSkin is called directly, with a
    // record and a template skin that otherwise hold defaults.
    ActorObject::Skin_Mesh record;
    ActorTemplateData::Skin skin;
    // The test asks the manager for this mesh itself and therefore gives it back itself at the
    // end. The first actor still wears fits.skin at this point.
    auto* mesh = static_cast<SkinnedMesh*>(MeshManager::Instance()->createSkinnedMesh("fits.skin", false, false, false));
    EXPECT_EQ(bare.LoadSkin(record, skin, mesh), nullptr);
    EXPECT_EQ(bareRefusal.count(), 1u);
    EXPECT_EQ(record.entity, nullptr);
    MeshManager::Instance()->releaseResource(mesh, false);
}

// A gap costs just its own element: each present file follows a missing one in the template, so it
// loads only if the loop goes on after the failure.
TEST(ActorBodyParts, AMissingSkinOrStaticMeshIsReportedAndTheRestLoads)
{
    BodyPartWorld world;
    world.writeSkeleton("chain.skel", 4);
    world.writeSkin("coat.skin", 3, {0, 1, 2, 3});
    world.writeStaticMesh("hat.mesh");
    world.write("gaps.actor", suitActor("chain.skel", "<Skin MeshName=\"gone.skin\"/><Skin MeshName=\"coat.skin\"/>" +
                                                          staticMeshElement("gone.mesh") + staticMeshElement("hat.mesh")));
    // The log line and the message box are worded differently, so each is matched by its own exact
    // text.
    const LoggedSince missingSkin("ActorObject::LoadSkin:: SkinedMesh file isn't exits. [gone.skin]");
    const LoggedSince missingMesh("ActorObject::LoadStaticMesh: Mesh file isn't exits. [gone.mesh]");
    ActorObject actor(false, true, 0, false, false);
    actor.prepare(world.templateOf("gaps.actor"), false, false, false, false, true);
    const ActorObject::Body_Part_Info& part = onlyPart(actor);
    EXPECT_EQ(part.skins[0].entity, nullptr);
    EXPECT_NE(part.skins[1].entity, nullptr);
    EXPECT_EQ(part.staticMeshes[0].entity, nullptr);
    EXPECT_EQ(part.staticMeshes[0].mesh, nullptr);
    EXPECT_NE(part.staticMeshes[1].entity, nullptr);
    EXPECT_EQ(missingSkin.count(), 1u);
    EXPECT_EQ(missingMesh.count(), 1u);
    // Compares whole entries, where "Error: " is the title of the box put before its text. A count
    // of 1 also rules out that the same file is reported twice.
    const auto shown = [&](const std::string& text) {
        return std::count(world.messageBoxes.begin(), world.messageBoxes.end(), "Error: " + text);
    };
    EXPECT_EQ(shown("ActorObject::LoadSkin::SkinedMesh file isn't exist. [gone.skin]"), 1);
    EXPECT_EQ(shown("ActorObject::LoadStaticMesh: Mesh file isn't exist. [gone.mesh]"), 1);
}

// A downloaded game's actor file may name any path: one that leads out of the resource folders,
// into another game's folder say, is a missing file like any other, and the rest loads.
TEST(ActorBodyParts, ElementsNamingFilesOutsideTheResourceFoldersAreMissing)
{
    BodyPartWorld world;
    world.writeSkeleton("chain.skel", 4);
    world.writeSkin("coat.skin", 3, {0, 1, 2, 3});
    // The files outside the game folder really exist, so an entity left null below comes from the
    // refusal and not from an absent file.
    world.writeSkin("../othergame/coat.skin", 3, {0, 1, 2, 3});
    world.writeStaticMesh("../othergame/hat.mesh");
    // Normalizing folds the ".." away, so nothing in the text of this path shows a climb. It can
    // be refused only by where it lies.
    const std::string outside = std::filesystem::path(world.pathOf("../othergame/hat.mesh")).lexically_normal().string();
    // Starts with a folder inside the game and then climbs two levels, one more than it went down.
    // A check of the first characters alone would let it pass.
    const std::string climbing = "models/../../othergame/coat.skin";
    world.write("reach.actor", suitActor("chain.skel", "<Skin MeshName=\"" + climbing + "\"/><Skin MeshName=\"coat.skin\"/>" +
                                                           staticMeshElement(outside) +
                                                           staticMeshElement("../othergame/hat.mesh")));
    // Only the fixed start of the line, since the refused path follows it and differs for each
    // element.
    const LoggedSince refused("Refused path outside the resource folders from a resource name: ");
    const LoggedSince missing("ActorObject::LoadStaticMesh: Mesh file isn't exits. [" + outside + "]");
    ActorObject actor(false, true, 0, false, false);
    actor.prepare(world.templateOf("reach.actor"), false, false, false, false, true);
    const ActorObject::Body_Part_Info& part = onlyPart(actor);
    EXPECT_EQ(part.skins[0].entity, nullptr);
    EXPECT_NE(part.skins[1].entity, nullptr);
    for (const ActorObject::Static_Mesh& mesh : part.staticMeshes)
        EXPECT_EQ(mesh.entity, nullptr) << mesh.templateMesh->FileName.c_str();
    // Three elements lead outside, so at least three refusals are due. The exact number is left
    // open because one element may cause more than one lookup.
    EXPECT_GE(refused.count(), 3u);
    EXPECT_EQ(missing.count(), 1u);
}

// The first effect has a socket but no file name and the second a name without a file, so both
// ways to fail are met before the static mesh loads.
TEST(ActorBodyParts, AnEmptyEffectNameIsReportedWhileTheOtherEffectsLoad)
{
    BodyPartWorld world;
    world.writeSkeleton("chain.skel", 4);
    world.writeStaticMesh("hat.mesh");
    world.write("fx.actor", suitActor("chain.skel", "<Effect><SocketName value=\"hand\"/></Effect>"
                                                    "<Effect><FileName value=\"spark.effect\"/></Effect>" +
                                                        staticMeshElement("hat.mesh")));
    const LoggedSince empties("ActorObject::LoadEquipEffect:effect name empty");
    const LoggedSince missing("EquipEffect: Effect file isn't exits. [spark.effect]");
    // Drawing a name here reveals where the running number stands before the actor draws its own.
    const String before = ActorObject::MakeEffectName();
    ActorObject actor(false, true, 0, false, false);
    actor.prepare(world.templateOf("fx.actor"), false, false, false, false, true);
    const ActorObject::Body_Part_Info& part = onlyPart(actor);
    ASSERT_EQ(part.effects.size(), 2u);
    EXPECT_EQ(empties.count(), 1u);
    // The second effect was asked for under the next name; no effect system answers it here.
    EXPECT_EQ(missing.count(), 1u);
    // The boxes appear in template order, and there is one for each failing effect.
    const std::vector<std::string> expectedBoxes{"Error: ActorObject::LoadEquipEffect:effect name empty",
                                                 "Error: Effect file isn't exist. [spark.effect]"};
    EXPECT_EQ(world.errorBoxes(), expectedBoxes);
    EXPECT_NE(part.staticMeshes[0].entity, nullptr);
    // The prefix "ActorEffect" has 11 letters, so the number starts at index 11. If the name drawn
    // before was "ActorEffect7", the second effect took 8 and the next call gives 9, which is
    // first + 2. The effect without a file name used up no number.
    const int first = std::stoi(before.substr(11).c_str());
    EXPECT_EQ(before.substr(0, 11), "ActorEffect");
    EXPECT_EQ(ActorObject::MakeEffectName(), ("ActorEffect" + std::to_string(first + 2)).c_str());
}

// The actor has a single set of color parameters, and each body part overwrites it on loading.
// Part a sets 0.1 to 0.4, part b then sets 0.5 to 0.8, and b's values remain. A part must set them
// before it makes its entities, or they would carry the values of the part before.
TEST(ActorBodyParts, TheBodyPartLoadedLastGivesTheColorParams)
{
    BodyPartWorld world;
    world.writeSkeleton("chain.skel", 4);
    world.writeStaticMesh("hat.mesh");
    world.write("two.actor", R"(<Actor Skeleton="chain.skel"><BodyParts>
  <BodyPart MasterName="a" SlaveName="first" DefaultUse="true" ColorParams="0.1,0.2,0.3,0.4">
    <StaticMesh><FileName value="hat.mesh"/></StaticMesh></BodyPart>
  <BodyPart MasterName="b" SlaveName="second" DefaultUse="true" ColorParams="0.5,0.6,0.7,0.8">
    <StaticMesh><FileName value="hat.mesh"/></StaticMesh></BodyPart>
</BodyParts></Actor>)");
    ActorObject actor(false, true, 0, false, false);
    actor.prepare(world.templateOf("two.actor"), false, false, false, false, true);
    EXPECT_EQ(actor.m_colorParams, Vector4(0.5f, 0.6f, 0.7f, 0.8f));
    // Has to stop the test on failure, because the lookups below use the found entries without
    // checking them.
    ASSERT_EQ(actor.m_bodyParts.size(), 2u);
    // Each entity keeps what the actor held when it was made.
    EXPECT_EQ(actor.m_bodyParts.find("a")->second->staticMeshes[0].entity->getColorParams(),
              Vector4(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_EQ(actor.m_bodyParts.find("b")->second->staticMeshes[0].entity->getColorParams(),
              Vector4(0.5f, 0.6f, 0.7f, 0.8f));
}

// A version 4 mesh has render type 1 in both modes, while older ones change from 0 to 3 once the
// render mode is 1. The sky flag follows the template alone and stays the same in both cases.
TEST(ActorBodyParts, EntitiesTakeTheirRenderTypeMaterialKindSkyFlagAndBrightness)
{
    struct Case
    {
        const char* label;
        std::int32_t renderMode;
        std::int32_t materialKind;
        std::vector<EntityLook> looks;
    };
    // Skins plain, sky and version 4, then static meshes of version 2 and 4; the actor's
    // brightness 0.5 times the template's scale 3.
    const Case cases[] = {
        {"opaque, drawn normally", 0, 0,
         {{"coat.skin", 0, 0, false, 1.5f}, {"sky.skin", 0, 0, true, 1.5f}, {"new.skin", 1, 0, false, 1.5f},
          {"hat.mesh", 0, 0, false, 1.5f}, {"new.mesh", 1, 0, false, 1.5f}}},
        {"kind 1, fading", 1, 1,
         {{"coat.skin", 3, 1, false, 1.5f}, {"sky.skin", 3, 1, true, 1.5f}, {"new.skin", 1, 1, false, 1.5f},
          // Kind 1 leaves a static entity its own.
          {"hat.mesh", 3, 0, false, 1.5f}, {"new.mesh", 1, 0, false, 1.5f}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        BodyPartWorld world;
        world.writeSkeleton("chain.skel", 4);
        world.writeSkin("coat.skin", 3, {0, 1, 2, 3});
        world.writeSkin("sky.skin", 3, {0, 1, 2, 3});
        world.writeSkin("new.skin", 4, {0, 1, 2, 3});
        world.writeStaticMesh("hat.mesh", 2);
        world.writeStaticMesh("new.mesh", 4);
        // The same factor is given to skins as an attribute and to static meshes as a child
        // element, so equal brightness shows that both forms are read.
        const std::string scale = "<LocalBrightnessScale value=\"3\"/>";
        world.write("look.actor",
                    suitActor("chain.skel", "<Skin MeshName=\"coat.skin\" LocalBrightnessScale=\"3\"/>"
                                            "<Skin MeshName=\"sky.skin\" UseSky=\"true\" LocalBrightnessScale=\"3\"/>"
                                            "<Skin MeshName=\"new.skin\" LocalBrightnessScale=\"3\"/>" +
                                                staticMeshElement("hat.mesh", scale) +
                                                staticMeshElement("new.mesh", scale)));
        ActorObject actor(false, true, 0, false, false);
        // These fields are set before prepare because the entities take them over when they are
        // made.
        actor.m_nRenderMode = c.renderMode;
        actor.m_nMaterialKind = c.materialKind;
        actor.m_fBrightness = 0.5f;
        // Passed through to the skins' textures only.
        actor.m_bForceLowRender = c.renderMode != 0;
        actor.prepare(world.templateOf("look.actor"), false, false, false, false, true);
        // Compares the complete list at once: skins first, then static meshes, both in template
        // order. A missing, extra or swapped entity fails as well as a wrong value.
        EXPECT_EQ(entitiesOf(actor), c.looks);
        const ActorObject::Body_Part_Info& part = onlyPart(actor);
        EXPECT_EQ(part.skins[0].entity->getTextureOption(0), actor.m_bForceLowRender);
        EXPECT_EQ(part.skins[0].entity->getTextureOption(1), actor.m_bForceLowRender);
        EXPECT_FALSE(part.staticMeshes[0].entity->getTextureOption(0));
    }
}

// Angles are in degrees: yaw about Y, pitch about X, roll about Z. In the product yaw * pitch *
// roll a vector is rolled first and turned by the yaw last. A yaw of 90 alone takes the Z axis
// onto the X axis.
TEST(ActorBodyParts, AnglesTurnAsYawTimesPitchTimesRoll)
{
    const Vector3 turned = ActorObject::OrientationFromAngles(90.0f, 0.0f, 0.0f) * Vector3(0.0f, 0.0f, 1.0f);
    EXPECT_NEAR(turned.x, 1.0f, 1e-5f);
    EXPECT_NEAR(turned.y, 0.0f, 1e-5f);
    EXPECT_NEAR(turned.z, 0.0f, 1e-5f);

    // Mixed signs and angles beyond 180 are included. The row with pitch 90 is the position in
    // which yaw and roll turn about the same axis, where a detour over extracted angles would lose
    // information.
    const float angles[][3] = {{30, 45, 60}, {-120, 10, 200}, {0, 90, -45}, {270, -30, 15}};
    // Three different lengths and one negative sign, so that swapped axes or a turn in the wrong
    // direction change the result.
    const Vector3 probe(0.3f, -0.7f, 1.1f);
    for (const auto& a : angles)
    {
        SCOPED_TRACE(testing::Message() << a[0] << " " << a[1] << " " << a[2]);
        // The expected turn is put together from three separate axis rotations in glm, independent
        // of the engine's own quaternion code.
        const glm::quat expected = glm::angleAxis(glm::radians(a[0]), glm::vec3(0, 1, 0)) *
                                   glm::angleAxis(glm::radians(a[1]), glm::vec3(1, 0, 0)) *
                                   glm::angleAxis(glm::radians(a[2]), glm::vec3(0, 0, 1));
        const glm::vec3 want = expected * glm::vec3(probe.x, probe.y, probe.z);
        const Vector3 got = ActorObject::OrientationFromAngles(a[0], a[1], a[2]) * probe;
        EXPECT_NEAR(got.x, want.x, 1e-5f);
        EXPECT_NEAR(got.y, want.y, 1e-5f);
        EXPECT_NEAR(got.z, want.z, 1e-5f);
    }
}

// The element names no socket, so its socket node is the actor's own scene node. Position, turn
// and scale go to a node made for this mesh below it, which leaves the actor's node unchanged.
TEST(ActorBodyParts, AStaticMeshHangsUnderItsOwnNodeAtItsPlace)
{
    BodyPartWorld world;
    world.writeSkeleton("chain.skel", 4);
    world.writeStaticMesh("hat.mesh");
    world.write("hat.actor", suitActor("chain.skel", staticMeshElement("hat.mesh", R"(<Position_X value="1"/>
        <Position_Y value="2"/><Position_Z value="3"/><yaw value="90"/><scale value="2"/>)")));
    ActorObject actor(false, true, 0, false, false);
    actor.prepare(world.templateOf("hat.actor"), false, false, false, false, true);
    const ActorObject::Static_Mesh& hat = onlyPart(actor).staticMeshes[0];
    ASSERT_NE(hat.node, nullptr);
    EXPECT_EQ(hat.socketNode, actor.GetSceneNode());
    EXPECT_EQ(hat.node->getParent(), hat.socketNode);
    EXPECT_EQ(hat.entity->getSceneNode(), hat.node);
    EXPECT_EQ(hat.node->getLocalPosition(), Vector3(1.0f, 2.0f, 3.0f));
    // The single scale value applies to all three axes.
    EXPECT_EQ(hat.node->getLocalScaling(), Vector3(2.0f, 2.0f, 2.0f));
    const Vector3 forward = hat.node->getLocalOrientation() * Vector3(0.0f, 0.0f, 1.0f);
    EXPECT_NEAR(forward.x, 1.0f, 1e-5f);
    EXPECT_EQ(hat.mergeIndex, -1);
}

TEST(ActorBodyParts, ReleasedBodyPartsTakeTheirEntitiesNodesAndMeshes)
{
    BodyPartWorld world;
    world.writeSkeleton("chain.skel", 4);
    world.writeSkin("coat.skin", 3, {0, 1, 2, 3});
    world.writeStaticMesh("hat.mesh");
    world.write("coat.actor", suitActor("chain.skel", "<Skin MeshName=\"coat.skin\"/>" + staticMeshElement("hat.mesh")));
    ActorObject actor(false, true, 0, false, false);
    actor.prepare(world.templateOf("coat.actor"), false, false, false, false, true);
    // One node for the skin's entity and one for the static mesh.
    EXPECT_EQ(actor.GetSceneNode()->getChildren().size(), 2u);

    // Deferred: nothing goes until the list is freed.
    actor.m_bodyPartList.push_back(actor.m_bodyParts.begin()->second);
    // The part was put into the list first, so it still has a holder when the map lets go of it.
    actor.m_bodyParts.clear();
    EXPECT_NE(MeshManager::Instance()->getByName("coat.skin"), nullptr);
    // Freeing the list removes the entities and their nodes and gives the meshes back. As nobody
    // else uses them, the manager then no longer finds them by name.
    actor.FreeDeferredBodyParts();
    EXPECT_TRUE(actor.m_bodyPartList.empty());
    EXPECT_TRUE(actor.m_skinnedEntities.empty());
    EXPECT_TRUE(actor.GetSceneNode()->getChildren().empty());
    EXPECT_EQ(MeshManager::Instance()->getByName("coat.skin"), nullptr);
    EXPECT_EQ(MeshManager::Instance()->getByName("hat.mesh"), nullptr);

    // Worn ones go with the preparation.
    actor.prepare(world.templateOf("coat.actor"), false, false, false, false, true);
    EXPECT_EQ(actor.m_skinnedEntities.size(), 1u);
    // Parts that are still worn are released by unprepare itself, without passing through the
    // deferred list. The same actor had been prepared a second time for this, so a release leaves
    // it usable.
    actor.unprepare();
    EXPECT_TRUE(actor.m_bodyParts.empty());
    EXPECT_TRUE(actor.m_skinnedEntities.empty());
    EXPECT_EQ(MeshManager::Instance()->getByName("coat.skin"), nullptr);
}
}
