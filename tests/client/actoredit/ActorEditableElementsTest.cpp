// The actor editor's overlays, body parts, static meshes, skins and their properties, driven
// from Lua over an actor whose meshes are real files.
#include "tests/client/actoredit/ActorEditableTestSupport.h"
#include "tests/support/RunPython.h"

#include "client/actoredit/ActorEditable.h"
#include "client/actoredit/FontCNRender.h"
#include "client/actoredit/bindings/ActorEditableScriptClass.h"
#include "client/input/InputSystem.h"
#include "engine/actor/ActorTemplateDataManager.h"
#include "engine/gizmo/GizmoTransformBase2.h"
#include "engine/helpergeometry/QueryObject.h"
#include "engine/helpergeometry/QueryObjectManager.h"
#include "engine/root/Root.h"
#include "engine/scene/SceneNode.h"
#include "engine/script/LuaEngine.h"
#include "engine/script/ProxyPush.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>

namespace
{
using Editor::ActorEditable;

// Two body parts: "body.coat" worn, with a static mesh on the spine and a skin; "arm.spare" not
// worn, with one of each too.
const std::string kElementsActor = R"(<Actor name="elements" Skeleton="figure.skel">
  <BodyParts>
    <BodyPart MasterName="body" SlaveName="coat" DefaultUse="true">
      <StaticMesh><FileName value="button.mesh"/><SocketName value="spine"/></StaticMesh>
      <Skin MeshName="coat.skin"/>
    </BodyPart>
    <BodyPart MasterName="arm" SlaveName="spare">
      <StaticMesh><FileName value="button.mesh"/><SocketName value="pelvis"/></StaticMesh>
      <Skin MeshName="coat.skin"/>
    </BodyPart>
  </BodyParts>
</Actor>)";

class ActorEditableElements : public ActorEditableScriptTest
{
protected:
    void SetUp() override
    {
        ActorEditableScriptTest::SetUp();
        m_world->write("elements.actor", kElementsActor);
        m_world->writeStaticMesh("button.mesh");
        m_world->writeStaticMesh("badge.mesh");
        m_world->writeSkin("coat.skin", 3, {0, 1, 2});
        m_world->writeSkin("sleeve.skin", 3, {0, 1});
    }
    // The editor, as the scripts' global "editor", with the ids of the elements as globals:
    // coat, coatMesh, coatSkin, spare, spareMesh, spareSkin.
    ActorEditable& open(const std::string& name = "elements.actor")
    {
        ActorEditable& editor = openEditor(name);
        for (const auto& [id, part] : editor.getTemplateBodyParts())
        {
            const std::string prefix = part->MasterName == "body" ? "coat" : "spare";
            setGlobal(prefix, id);
            if (!part->StaticMeshes.empty())
                setGlobal(prefix + "Mesh", static_cast<std::uint32_t>(part->StaticMeshes[0]->Id));
            if (!part->Skins.empty())
                setGlobal(prefix + "Skin", static_cast<std::uint32_t>(part->Skins[0]->Id));
        }
        return editor;
    }
    std::size_t actorEntries(const std::string& master) const
    {
        return m_editor->getActor()->m_bodyParts.count(master.c_str());
    }
};

TEST_F(ActorEditableElements, TheFixtureLoadsRealEntities)
{
    ActorEditable& editor = open();
    const ActorEditable::BodyPartInfo* coat = live(id("coat"));
    ASSERT_NE(coat, nullptr);
    ASSERT_EQ(coat->staticMeshes.size(), 1u);
    EXPECT_NE(coat->staticMeshes[0].entity, nullptr);
    ASSERT_EQ(coat->skins.size(), 1u);
    EXPECT_NE(coat->skins[0].entity, nullptr);
    EXPECT_EQ(live(id("spare")), nullptr);
    EXPECT_EQ(editor.getTemplateBodyParts().size(), 2u);
}

TEST_F(ActorEditableElements, TheGridAlwaysHas44VerticesAndItsMiddleLinesCarryTheAxisColours)
{
    ActorEditable& editor = open();
    struct Case
    {
        std::uint32_t vertex;
        float x, z;
        std::uint8_t r, g, b;
    };
    // White lines, the x axis (i = 0 of the first family), the z axis (i = 0 of the second).
    const Case cases[] = {{0, -5, -5, 255, 255, 255}, {10, -5, 0, 255, 69, 78},  {11, 5, 0, 255, 69, 78},
                          {22, -5, -5, 255, 255, 255}, {32, 0, -5, 89, 128, 255}, {33, 0, 5, 89, 128, 255},
                          {43, 5, 5, 255, 255, 255}};
    for (int round = 0; round < 2; ++round)
    {
        const ZEPH::QueryObject* grid = editor.getGridObject();
        ASSERT_NE(grid, nullptr);
        ASSERT_EQ(grid->getVertexCount(), 44u);
        EXPECT_EQ(grid->getName(), "ActorEditGrid");
        for (const Case& c : cases)
        {
            SCOPED_TRACE(::testing::Message() << "round " << round << " vertex " << c.vertex);
            const ZEPH::SimplePrimitiveVertex& v = grid->getVertices()[c.vertex];
            EXPECT_EQ(v.x, c.x);
            EXPECT_EQ(v.y, 0.0f);
            EXPECT_EQ(v.z, c.z);
            EXPECT_EQ(v.colour[0], c.r);
            EXPECT_EQ(v.colour[1], c.g);
            EXPECT_EQ(v.colour[2], c.b);
            EXPECT_EQ(v.colour[3], 0);
        }
        ASSERT_EQ(run(R"(editor:Reload("elements.actor", true))"), "");
    }
}

TEST_F(ActorEditableElements, BoneShapesJoinParentAndChildThroughARingNearTheParent)
{
    ActorEditable& editor = open();
    ASSERT_EQ(run("editor:ShowSkeleton(true); editor:ShowBindPart(true); editor:ShowBindPartName(true)"), "");
    const ZEPH::QueryObject* skeleton = editor.getSkeletonObject();
    ASSERT_NE(skeleton, nullptr);
    EXPECT_EQ(skeleton->getName(), "ActorEditable.SkeletonObject");
    // Three bones in a chain, none a bind part: two shapes of 24 vertices.
    ASSERT_EQ(skeleton->getVertexCount(), 48u);
    EXPECT_TRUE(editor.getBindPartMarkers().empty());
    editor.UpdateBindPartLines();
    EXPECT_EQ(editor.getBindPartLineObject()->getVertexCount(), 0u);
    for (std::uint32_t shape = 0; shape < 2; ++shape)
    {
        const ZEPH::SimplePrimitiveVertex* v = skeleton->getVertices() + shape * 24;
        const ZEPH::Vector3 child(v[0].x, v[0].y, v[0].z), parent(v[3].x, v[3].y, v[3].z);
        const float length = (child - parent).length();
        ASSERT_GT(length, 0.1f);
        const float r = std::max(length, 0.7f) * 0.1f;
        for (std::uint32_t k = 0; k < 4; ++k)
        {
            SCOPED_TRACE(::testing::Message() << "shape " << shape << " ring point " << k);
            const ZEPH::Vector3 ring(v[4 * k + 1].x, v[4 * k + 1].y, v[4 * k + 1].z);
            EXPECT_NEAR((ring - parent).length(), r * length, 1e-5f);
            EXPECT_EQ(v[4 * k + 2].x, v[4 * k + 1].x);
            EXPECT_EQ(v[4 * k].colour[3], 255) << "bone shapes are opaque white";
        }
    }
    // Built once; hidden and shown again, the same object.
    ASSERT_EQ(run("editor:ShowSkeleton(true); editor:ShowSkeleton(false)"), "");
    EXPECT_EQ(editor.getSkeletonObject(), skeleton);
    EXPECT_FALSE(skeleton->isVisible());
    ASSERT_EQ(run("editor:ShowSkeleton(true)"), "");
    EXPECT_EQ(editor.getSkeletonObject(), skeleton);
    EXPECT_TRUE(skeleton->isVisible());
    const ZEPH::FontCNRenderManager& labels = *ZEPH::FontCNRenderManager::Instance();
    ASSERT_EQ(labels.getLabelCount(), 3u);
    EXPECT_EQ(labels.getLabel("spine")->getColour(), ZEPH::Color(1.0f, 1.0f, 1.0f, 1.0f));
    EXPECT_TRUE(labels.getShowNames());
}

TEST_F(ActorEditableElements, ASkeletonOfBindPartsOnlyGivesMarkersAndLinesButNoBoneShapes)
{
    std::vector<AnimationStreamBytes::BoneSpec> bones(3);
    for (std::size_t i = 0; i < bones.size(); ++i)
    {
        bones[i].name = "bind" + std::to_string(i);
        bones[i].parent = std::int32_t(i) - 1;
        bones[i].position[1] = float(i);
    }
    // The dummy tail of the skeleton file covers every bone.
    m_world->writeBytes("binds.skel", AnimationStreamBytes::skeletonBytes(2, bones, 3));
    m_world->write("binds.actor", R"(<Actor name="binds" Skeleton="binds.skel"><BodyParts/></Actor>)");
    ActorEditable& editor = open("binds.actor");
    ASSERT_EQ(run("editor:ShowSkeleton(1); editor:ShowBindPart(true)"), "");
    ASSERT_NE(editor.getSkeletonObject(), nullptr);
    EXPECT_EQ(editor.getSkeletonObject()->getVertexCount(), 0u);
    ASSERT_EQ(editor.getBindPartMarkers().size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
    {
        const ZEPH::QueryObject* marker = editor.getBindPartMarkers()[i];
        EXPECT_EQ(marker->getName(), ("bind" + std::to_string(i)).c_str());
        EXPECT_GT(marker->getVertexCount(), 0u);
        EXPECT_EQ(marker->getSceneNode(), editor.getActor()->getBoneSceneNode(editor.getActor()->GetSkeleton()->getBones()[i]));
    }
    editor.OnActorUpdate(16);
    const ZEPH::QueryObject* lines = editor.getBindPartLineObject();
    ASSERT_NE(lines, nullptr);
    EXPECT_EQ(lines->getName(), "ActorEditable.SkeletonBindPartLineObject");
    EXPECT_EQ(lines->getVertexCount(), 4u) << "a line to each of the two bones with parents";
    EXPECT_EQ(lines->getVertices()[0].colour[1], 255);
    // Hidden, then shown: no new markers.
    const ZEPH::QueryObject* first = editor.getBindPartMarkers()[0];
    ASSERT_EQ(run("editor:ShowBindPart(false); editor:ShowBindPart(true)"), "");
    EXPECT_EQ(editor.getBindPartMarkers()[0], first);
    ASSERT_EQ(run("editor:ShowBindPartName(true)"), "");
    EXPECT_EQ(ZEPH::FontCNRenderManager::Instance()->getLabel("bind1")->getColour(),
              ZEPH::Color(0.10196078f, 1.0f, 0.6627451f, 1.0f));
}

TEST_F(ActorEditableElements, BodyPartsMeshesAndSkinsFollowTheirRules)
{
    ActorEditable& editor = open();
    const std::uint32_t coat = id("coat"), spare = id("spare");
    ZEPH::ActorTemplateData& data = *editor.getActor()->GetTemplateData();
    struct Case
    {
        const char* call;
        const char* expected;
    };
    // In order: each case sees what the earlier ones did.
    const Case cases[] = {
        // Adds with empty names: an empty body part is a key of its own, once; elements need a name.
        {"added = editor:AddBodyPart('', ''); return added > 0", "true"},
        {"editor:AddBodyPart('', '')", "0"},
        {"editor:AddMesh(coat, '')", "0"},
        {"editor:AddSkin(coat, '')", "0"},
        {"editor:AddMesh(0, 'badge.mesh')", "0"},
        // The shortcuts of ChangeMesh: no old name adds, whatever the element id; no new name removes.
        {"badge = editor:ChangeMesh(coat, 4242, 'badge.mesh', ''); return badge > coatMesh", "true"},
        {"editor:ChangeMesh(coat, badge, '', 'badge.mesh') == badge", "true"},
        {"editor:ChangeMesh(spare, spareMesh, 'badge.mesh', 'button.mesh')", "0"},
        // RemoveMesh answers the id of what it removed, else 0.
        {"editor:RemoveMesh(coat, 0)", "0"},
        {"editor:RemoveMesh(99999, coatMesh)", "0"},
        {"editor:RemoveMesh(coat, 99999)", "0"},
        {"editor:RemoveMesh(coat, coatMesh) == coatMesh", "true"},
        {"editor:RemoveMesh(coat, coatMesh)", "0"},
        {"editor:RemoveMesh(spare, spareMesh) == spareMesh", "true"},
        // DefaultUse off keeps the coat loaded; a skin added then has only a placeholder record.
        {"editor:SetBodyPartDefaultUse(coat, false)", "true"},
        {"sleeve = editor:AddSkin(coat, 'sleeve.skin'); return sleeve > 0", "true"},
        {"editor:SetSkinVisible(coat, sleeve, true)", "true"},
        {"editor:SetBodyPartDefaultUse(spare, false)", "true"},
        {"editor:SetBodyPartDefaultUse(9999, true)", "false"},
        // Renames: the same name; another part's key is refused.
        {"editor:SetBodyPartMasterName(coat, 'body')", "true"},
        {"editor:SetBodyPartSlaveName(coat, 'coat')", "true"},
        {"editor:SetBodyPartMasterName(spare, 'body')", "true"},
        {"editor:SetBodyPartSlaveName(spare, 'coat')", "false"},
        {"editor:SetBodyPartMasterName(9999, 'x')", "false"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.call);
        const std::string call = c.call;
        const std::string result = call.rfind("return", 0) == 0 || call.find("; return") != std::string::npos
                                       ? [&] {
                                             std::string out = run("result = (function() " + call + " end)()");
                                             return out.empty() ? eval("result") : "error: " + out;
                                         }()
                                       : eval(call);
        EXPECT_EQ(result, c.expected);
    }
    // The coat stayed loaded and hidden; its placeholder skin record refers to nothing.
    const ActorEditable::BodyPartInfo* coatLive = live(coat);
    ASSERT_NE(coatLive, nullptr);
    ASSERT_EQ(coatLive->skins.size(), 2u);
    ASSERT_NE(coatLive->skins[0].entity, nullptr);
    EXPECT_FALSE(coatLive->skins[0].entity->getSceneNode()->isVisible());
    EXPECT_EQ(coatLive->skins[1].templateSkin, nullptr);
    EXPECT_EQ(coatLive->skins[1].entity, nullptr);
    EXPECT_TRUE(coatLive->staticMeshes.empty());
    // The spare part is not loaded; renamed to body.spare.0, the refused slave name left no trace.
    EXPECT_EQ(live(spare), nullptr);
    EXPECT_EQ(data.BodyParts.count("body.spare.0"), 1u);
    EXPECT_EQ(data.BodyParts.count("arm.spare.0"), 0u);
    EXPECT_EQ(data.BodyParts.at("body.coat.0")->Id, static_cast<std::int32_t>(coat));
    EXPECT_EQ(editor.FindTemplateBodyPart(spare)->SlaveName, "spare");

    // DefaultUse on a part that is not loaded loads it; a master rename moves the actor's entry.
    EXPECT_EQ(eval("editor:SetBodyPartDefaultUse(spare, true)"), "true");
    ASSERT_NE(live(spare), nullptr);
    ASSERT_EQ(live(spare)->skins.size(), 1u);
    EXPECT_NE(live(spare)->skins[0].entity, nullptr);
    EXPECT_EQ(actorEntries("body"), 2u);
    EXPECT_EQ(eval("editor:SetBodyPartMasterName(spare, 'leg')"), "true");
    EXPECT_EQ(actorEntries("body"), 1u);
    EXPECT_EQ(actorEntries("leg"), 1u);

    // The added body part is live at once, owned by the editor: removed, its key goes.
    const std::uint32_t added = id("added");
    ASSERT_NE(live(added), nullptr);
    EXPECT_TRUE(editor.FindTemplateBodyPart(added)->DefaultUse);
    EXPECT_EQ(data.OwnBodyParts.count("..0"), 1u);
    EXPECT_EQ(eval("editor:RemoveBodyPart(added)"), "true");
    EXPECT_EQ(data.BodyParts.count("..0"), 0u);
    EXPECT_EQ(data.OwnBodyParts.count("..0"), 0u);
    // A body part of the file leaves the editor and the actor but stays in the template.
    EXPECT_EQ(eval("editor:RemoveBodyPart(coat)"), "true");
    EXPECT_EQ(eval("editor:RemoveBodyPart(coat)"), "false");
    EXPECT_EQ(live(coat), nullptr);
    EXPECT_EQ(editor.FindTemplateBodyPart(coat), nullptr);
    EXPECT_EQ(actorEntries("body"), 0u);
    EXPECT_EQ(data.BodyParts.count("body.coat.0"), 1u);
}

TEST_F(ActorEditableElements, ReadersWriteValidJsonInTheirOrderWithTheSinglePrecisionValues)
{
    open();
    ASSERT_EQ(run(R"(
        assert(editor:SetMeshPosition(coat, coatMesh, 0.1, -2, 3.5))
        assert(editor:SetMeshRotation(coat, coatMesh, 90, 0, 0))
        assert(editor:SetMeshBindPart(coat, coatMesh, "b_head"))
        assert(editor:SetMeshDiscardAlpha(coat, coatMesh, 0.3))
        assert(editor:SetMeshReflectTexture(coat, coatMesh, "shine.png"))
        assert(editor:SetSkinSpecularCoef(coat, coatSkin, 0.7))
        assert(editor:SetSkinEdgeColor(coat, coatSkin, 0.2, 0.4, 0.6))
        assert(editor:SetSkinUseBloom(coat, coatSkin, 1))
        mesh = editor:GetMeshProperties(coat, coatMesh)
        skin = editor:GetSkinProperties(coat, coatSkin))"),
              "");
    EXPECT_NE(eval("mesh:find('\"rotation\":%[90.0,0.0,0.0%]')"), "nil") << eval("mesh");
    EXPECT_NE(eval("mesh:find('\"specular_coef\":0.15000000596046448')"), "nil") << eval("mesh");
    EXPECT_EQ(eval("mesh:find(' ')"), "nil") << "compact";
    const std::string meshPath = m_world->pathOf("mesh.json"), skinPath = m_world->pathOf("skin.json");
    std::ofstream(meshPath) << eval("mesh");
    std::ofstream(skinPath) << eval("skin");
    const std::string program = R"(
import json, struct, sys
def f32(x):
    return struct.unpack("<f", struct.pack("<f", x))[0]
def strict(text):
    return json.loads(text, parse_constant=lambda c: sys.exit("not JSON: " + c))
mesh = strict(open(sys.argv[1]).read())
skin = strict(open(sys.argv[2]).read())
look = ["alpha", "discard_alpha", "bloom", "brightness_scale", "transparent_nearest_slice", "overlay_color",
        "specular_color", "overlay_color_replace_mode", "specular_coef", "reflect", "reflect_texture",
        "reflect_scale", "reflect_mask_texture", "edge", "edge_color", "original_color"]
assert list(mesh) == ["bind_part", "position", "rotation", "scale"] + look, list(mesh)
assert list(skin) == look, list(skin)
assert mesh["bind_part"] == "b_head"
assert mesh["position"] == [f32(0.1), -2.0, 3.5], mesh["position"]
assert mesh["rotation"] == [90.0, 0.0, 0.0]
assert mesh["discard_alpha"] == f32(0.3) and mesh["specular_coef"] == f32(0.15)
assert mesh["reflect_texture"] == "shine.png" and mesh["reflect"] is False
assert mesh["overlay_color"] == [1.0, 1.0, 1.0, 1.0] and mesh["scale"] == 1.0
assert skin["specular_coef"] == f32(0.7) and skin["bloom"] is True
assert skin["edge_color"] == [f32(0.2), f32(0.4), f32(0.6), 1.0]
print("ok")
)";
    EXPECT_EQ(TestSupport::runPython(program, meshPath + " " + skinPath), "ok\n") << eval("mesh") << "\n" << eval("skin");
}

TEST_F(ActorEditableElements, SettersWriteTheTemplateAndTheLiveElement)
{
    open();
    const std::uint32_t coat = id("coat");
    ZEPH::ActorObject::Static_Mesh& mesh = live(coat)->staticMeshes[0];

    // An element that is not loaded: only the template changes, and the reader shows it.
    EXPECT_EQ(eval("editor:SetMeshScale(spare, spareMesh, 2)"), "true");
    EXPECT_NE(eval("editor:GetMeshProperties(spare, spareMesh):find('\"scale\":2.0', 1, true)"), "nil");
    EXPECT_EQ(eval("editor:SetMeshVisible(spare, spareMesh, false)"), "true");
    EXPECT_EQ(eval("editor:SetSkinVisible(spare, spareSkin, true)"), "true");
    EXPECT_EQ(live(id("spare")), nullptr) << "nothing loaded";
    EXPECT_EQ(eval("editor:GetMeshProperties(coat, 0)"), "{}");
    EXPECT_EQ(eval("editor:SetSkinUseEdge(coat, coatMesh, true)"), "false") << "a mesh id is no skin";

    // The overlay colour's fourth component follows the replace mode for meshes, not for skins.
    struct Case
    {
        const char* calls;
        const char* reader;
        const char* colour;
    };
    const Case cases[] = {
        {"editor:SetMeshOverlayColor(coat, coatMesh, 1, 0, 0)", "GetMeshProperties(coat, coatMesh)", "[1.0,0.0,0.0,0.0]"},
        {"editor:SetMeshUseOverlayColorReplaceMode(coat, coatMesh, true)", "GetMeshProperties(coat, coatMesh)",
         "[1.0,0.0,0.0,1.0]"},
        {"editor:SetMeshOverlayColor(coat, coatMesh, 0, 1, 0)", "GetMeshProperties(coat, coatMesh)", "[0.0,1.0,0.0,1.0]"},
        {"editor:SetSkinOverlayColor(coat, coatSkin, 1, 0, 0)", "GetSkinProperties(coat, coatSkin)", "[1.0,0.0,0.0,0.0]"},
        {"editor:SetSkinUseOverlayColorReplaceMode(coat, coatSkin, true)", "GetSkinProperties(coat, coatSkin)",
         "[1.0,0.0,0.0,0.0]"},
        {"editor:SetSkinOverlayColor(coat, coatSkin, 0, 0, 1)", "GetSkinProperties(coat, coatSkin)", "[0.0,0.0,1.0,1.0]"},
        // Specular and edge colours store 1 as their fourth component.
        {"editor:SetMeshSpecularColor(coat, coatMesh, 0.5, 0.5, 0.5)", "GetMeshProperties(coat, coatMesh)",
         "\"specular_color\":[0.5,0.5,0.5,1.0]"},
        {"editor:SetMeshEdgeColor(coat, coatMesh, 0, 0, 0)", "GetMeshProperties(coat, coatMesh)",
         "\"edge_color\":[0.0,0.0,0.0,1.0]"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.calls);
        EXPECT_EQ(eval(c.calls), "true");
        const std::string text = eval(std::string("editor:") + c.reader);
        EXPECT_NE(text.find(c.colour), std::string::npos) << text;
    }
    EXPECT_EQ(mesh.entity->getOverlayColor(), ZEPH::Vector4(0.0f, 1.0f, 0.0f, 1.0f));
    EXPECT_EQ(mesh.entity->getUseOverlayColorReplaceMode(), 1);
    EXPECT_EQ(mesh.entity->drawValues().specularColor, ZEPH::Vector4(0.5f, 0.5f, 0.5f, 1.0f));

    // The reflect switch waits for a texture.
    EXPECT_EQ(eval("editor:SetMeshUseReflect(coat, coatMesh, true)"), "true");
    EXPECT_EQ(mesh.entity->drawValues().reflect, 0);
    EXPECT_EQ(eval("editor:SetMeshReflectTexture(coat, coatMesh, 'shine.png')"), "true");
    EXPECT_EQ(mesh.entity->drawValues().reflect, 1);

    // The node takes the rotation; the specular strength changes no output.
    EXPECT_EQ(eval("editor:SetMeshRotation(coat, coatMesh, 90, 0, 0)"), "true");
    const ZEPH::Quaternion turned = ActorEditable::EulerToQuaternion(90.0f, 0.0f, 0.0f);
    EXPECT_NEAR(mesh.node->getLocalOrientation().x, turned.x, 1e-6f);
    const std::string before = eval("editor:GetMeshProperties(coat, coatMesh)");
    EXPECT_EQ(eval("editor:SetMeshSpecularStrength(coat, coatMesh, 7)"), "true");
    EXPECT_EQ(eval("editor:GetMeshProperties(coat, coatMesh)"), before);
    EXPECT_EQ(eval("editor:SetMeshVisible(coat, coatMesh, false)"), "true");
    EXPECT_FALSE(mesh.node->isVisible());

    // A skin is hidden by unloading it and shown by loading it again.
    const ZEPH::ActorObject::Skin_Mesh& skin = live(coat)->skins[0];
    EXPECT_EQ(eval("editor:SetSkinVisible(coat, coatSkin, false)"), "true");
    EXPECT_EQ(skin.entity, nullptr);
    EXPECT_EQ(skin.mesh, nullptr);
    EXPECT_EQ(eval("editor:SetSkinVisible(coat, coatSkin, true)"), "true");
    EXPECT_NE(skin.entity, nullptr);
    EXPECT_EQ(eval("editor:SetSkinLocalBrightnessScale(coat, coatSkin, 0.5)"), "true");
    EXPECT_EQ(skin.entity->getLocalBrightnessScale(), 0.5f);
}

TEST_F(ActorEditableElements, ANonFinitePositionReadsBackAsNull)
{
    open();
    EXPECT_EQ(eval("editor:SetMeshPosition(coat, coatMesh, 0/0, 1, 1/0)"), "true");
    const std::string text = eval("editor:GetMeshProperties(coat, coatMesh)");
    EXPECT_NE(text.find("\"position\":[null,1.0,null]"), std::string::npos) << text;
    const std::string path = m_world->pathOf("nan.json");
    std::ofstream(path) << text;
    const std::string program = R"(
import json, sys
d = json.loads(open(sys.argv[1]).read(), parse_constant=lambda c: sys.exit("not JSON: " + c))
assert d["position"] == [None, 1.0, None]
print("ok")
)";
    EXPECT_EQ(TestSupport::runPython(program, path), "ok\n") << text;
}

TEST_F(ActorEditableElements, AGizmoOnARemovedMeshLeavesItsNode)
{
    ActorEditable& editor = open();
    editor.SetGizmoMode(1);
    EXPECT_EQ(eval("editor:HighlightMesh(coat, coatMesh, true)"), "true");
    ZEPH::GizmoTransformBase2* gizmo = ActorEditable::currentGizmo();
    ASSERT_NE(gizmo, nullptr);
    EXPECT_EQ(gizmo->getNode(), live(id("coat"))->staticMeshes[0].node);
    EXPECT_EQ(eval("editor:RemoveMesh(coat, coatMesh) == coatMesh"), "true");
    EXPECT_EQ(gizmo->getNode(), nullptr);
    EXPECT_EQ(editor.getGizmoTarget(), editor.getActor()->getSceneNode());
    // Binding the gizmo again and reloading reads only live nodes (the sanitizer build checks).
    editor.SetGizmoMode(1);
    EXPECT_EQ(ActorEditable::currentGizmo()->getNode(), editor.getActor()->getSceneNode());
    ASSERT_EQ(run(R"(editor:Reload("elements.actor", true))"), "");
    editor.OnActorUpdate(16);

    // A bind-part change makes a new node: the old one is let go the same way.
    ActorEditable& again = open();
    again.SetGizmoMode(1);
    ASSERT_EQ(run("editor:HighlightMesh(coat, coatMesh, true); editor:SetMeshBindPart(coat, coatMesh, 'pelvis')"), "");
    EXPECT_EQ(ActorEditable::currentGizmo()->getNode(), live(id("coat"))->staticMeshes[0].node);
}

TEST_F(ActorEditableElements, ARefreshThatRebuildsTheActorTakesTheGizmoTargetBackToTheActor)
{
    ActorEditable& editor = open();
    ASSERT_EQ(eval("editor:HighlightMesh(coat, coatMesh, true)"), "true");
    ASSERT_EQ(editor.getGizmoTarget(), live(id("coat"))->staticMeshes[0].node);
    // A file that does not read keeps the actor and the element's node.
    m_world->write("elements.actor", "<Actor");
    editor.Refresh();
    EXPECT_EQ(editor.getGizmoTarget(), live(id("coat"))->staticMeshes[0].node);
    // One that reads rebuilds the body parts, and the element's node goes with them.
    m_world->write("elements.actor", kElementsActor);
    editor.Refresh();
    EXPECT_EQ(editor.getGizmoTarget(), editor.getActor()->getSceneNode());
    editor.SetGizmoMode(1);
    EXPECT_EQ(ActorEditable::currentGizmo()->getNode(), editor.getActor()->getSceneNode());
}

TEST_F(ActorEditableElements, OutlinesAreLiveAndComeBackAfterARefreshThatKeepsTheActor)
{
    ActorEditable& editor = open();
    const auto outlined = [this] {
        const ActorEditable::BodyPartInfo* coat = live(id("coat"));
        if (coat == nullptr || coat->staticMeshes.empty() || coat->skins.empty())
            return std::string("not loaded");
        return std::string(coat->staticMeshes[0].entity->isEdgeOn() ? "mesh" : "-") +
               (coat->skins[0].entity->isEdgeOn() ? " skin" : " -");
    };
    ASSERT_EQ(run("editor:HighlightMesh(coat, coatMesh, true); editor:HighlightSkin(coat, coatSkin, true)"), "");
    EXPECT_EQ(outlined(), "mesh skin");
    // A file that no longer reads keeps the template and the actor: the outlines come back.
    m_world->write("elements.actor", "<Actor");
    editor.Refresh();
    EXPECT_EQ(outlined(), "mesh skin");
    // A file that reads again rebuilds the actor from new records, under new ids: nothing to outline.
    m_world->write("elements.actor", kElementsActor);
    editor.Refresh();
    open();
    EXPECT_EQ(outlined(), "- -");
    ASSERT_EQ(run("editor:HighlightMesh(coat, coatMesh, true)"), "");
    EXPECT_EQ(outlined(), "mesh -");
    m_editor->ClearHighlights();
    EXPECT_EQ(outlined(), "- -");
}

TEST_F(ActorEditableElements, AnotherActorOfTheTemplateLetsGoOfTheElementsTheEditorRemoves)
{
    open();
    // Another actor of the same file wears the same template elements.
    ZEPH::ActorObject* other = ZEPH::ActorManager::Instance()->CreateActor("elements.actor", "idle", 0, false, false, true,
                                                                           false, true, true, true, true, false);
    ASSERT_NE(other, nullptr);
    ASSERT_EQ(other->GetTemplateData(), m_editor->getActor()->GetTemplateData());
    const ActorEditable::BodyPartInfo* worn = other->m_bodyParts.find("body")->second;
    ASSERT_EQ(worn->staticMeshes.size(), 1u);
    ASSERT_EQ(worn->skins.size(), 1u);
    const std::uint32_t badge = id("editor:AddMesh(coat, 'badge.mesh')");
    // Removed, and changed to a file that cannot be read, which removes the element too.
    EXPECT_EQ(eval("editor:RemoveSkin(coat, coatSkin)"), std::to_string(id("coatSkin")));
    EXPECT_EQ(eval("editor:ChangeMesh(coat, coatMesh, 'nowhere.mesh', 'button.mesh')"), "0");
    EXPECT_EQ(worn->staticMeshes[0].templateMesh, nullptr);
    EXPECT_NE(worn->staticMeshes[0].entity, nullptr) << "shown until the body part loads again";
    EXPECT_EQ(worn->skins[0].templateSkin, nullptr);
    // What reads the template elements of the other actor's records.
    other->RefreshAlpha(true);
    other->GetBoundingBox(true, true, false);
    for (int i = 0; i < 3; ++i)
    {
        other->BeginFrame();
        other->Update(16);
        other->Render();
    }
    EXPECT_EQ(eval("editor:RemoveMesh(coat, " + std::to_string(badge) + ")"), std::to_string(badge));
    ZEPH::ActorManager::Instance()->DestroyActor(other);
}

TEST_F(ActorEditableElements, AnotherActorWearingAnAddedBodyPartTakesItOffBeforeThePartGoes)
{
    struct Case
    {
        const char* way;
        // Null: the editor goes, with the body parts it added.
        const char* script;
    };
    const Case cases[] = {
        {"removed", "editor:RemoveBodyPart(cape)"},
        {"renamed, then removed", "assert(editor:SetBodyPartMasterName(cape, 'hood')) editor:RemoveBodyPart(cape)"},
        {"the editor's end", nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.way);
        open();
        ASSERT_EQ(run("cape = editor:AddBodyPart('cape', 'red') assert(editor:AddMesh(cape, 'badge.mesh') ~= 0)"), "");
        ZEPH::ActorObject* other = ZEPH::ActorManager::Instance()->CreateActor(
            "elements.actor", "idle", 0, false, false, true, false, true, true, true, true, false);
        ASSERT_NE(other, nullptr);
        // As a GUI actor window's UseBodyPart does to the actor it shows: worn by name.
        ASSERT_TRUE(other->AttachSlave("cape", "red", 0));
        ASSERT_EQ(other->m_bodyParts.count("cape"), 1u);
        ASSERT_NE(other->m_bodyParts.find("cape")->second->staticMeshes.at(0).entity, nullptr);
        if (c.script != nullptr)
            ASSERT_EQ(run(c.script), "");
        else
            m_editor.reset();
        EXPECT_EQ(other->m_bodyParts.count("cape"), 0u);
        // What reads the worn parts' template records: the mesh map, another slave of the master,
        // the frames' static mesh lists.
        EXPECT_EQ(other->GetBodyMeshMap().count("cape.red"), 0u);
        EXPECT_FALSE(other->AttachSlave("cape", "blue", 0));
        for (int i = 0; i < 2; ++i)
        {
            other->BeginFrame();
            other->Update(16);
            other->Render();
        }
        EXPECT_EQ(other->m_bodyParts.count("body"), 1u) << "the file's body parts stay worn";
        ZEPH::ActorManager::Instance()->DestroyActor(other);
    }
}

TEST_F(ActorEditableElements, AnotherEditorsRefreshOfTheFileLeavesTheEditorNothingFreed)
{
    ActorEditable& editor = open();
    ASSERT_EQ(run("assert(editor:AddBodyPart('hat', 'tall') ~= 0) editor:ShowSkeleton(true)"), "");
    ASSERT_NE(editor.getSkeletonObject(), nullptr);
    // A second editor of the same file reads it again: the first editor's actor takes the new
    // template, and its body parts, bone nodes and element nodes go.
    auto second = std::make_unique<ActorEditable>("elements.actor", true);
    LUA_REGISTER::pushPtrProxy(L, second.get());
    lua_setglobal(L, "second");
    ASSERT_EQ(run("second:Refresh()"), "");
    struct Case
    {
        const char* call;
        const char* answer;
    };
    const Case before[] = {
        {"editor:SetMeshScale(coat, coatMesh, 2)", "false"},
        {"editor:SetSkinLocalAlpha(coat, coatSkin, 0.5)", "false"},
        {"editor:SetBodyPartDefaultUse(spare, true)", "false"},
        {"editor:RemoveMesh(coat, coatMesh)", "0"},
    };
    for (const Case& c : before)
        EXPECT_EQ(eval(c.call), c.answer) << c.call;
    // The next frame takes the new body parts, with new ids.
    editor.getActor()->BeginFrame();
    editor.getActor()->Update(16);
    ASSERT_EQ(editor.getTemplateBodyParts().size(), 2u);
    EXPECT_NE(editor.getSkeletonObject(), nullptr);
    for (const auto& [id, part] : editor.getTemplateBodyParts())
        if (part->MasterName == "body")
        {
            setGlobal("coat", id);
            setGlobal("coatMesh", static_cast<std::uint32_t>(part->StaticMeshes.at(0)->Id));
        }
    EXPECT_EQ(eval("editor:SetMeshScale(coat, coatMesh, 2)"), "true");
    second.reset();
    m_editor.reset();
}
}
