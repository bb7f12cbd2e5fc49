#pragma once

#include "tests/engine/actor/ActorBodyPartTestSupport.h"
#include "tests/engine/actor/ActorEffectTestSupport.h"

// Bones: root, hand (under root, at (0, 1, 0)) and the dummy tip (under hand, at (0, 0, 0.5)).
inline void writeRig(const BodyPartWorld& world)
{
    std::vector<AnimationStreamBytes::BoneSpec> bones(3);
    bones[0].name = "root";
    bones[1].name = "hand";
    bones[1].parent = 0;
    bones[1].position[1] = 1.0f;
    bones[2].name = "tip";
    bones[2].parent = 1;
    bones[2].position[2] = 0.5f;
    world.writeBytes("rig.skel", AnimationStreamBytes::skeletonBytes(3, bones, 1));
}

// Hair of two slaves on a skin each, suits that may be worn together, and, worn by no default, a
// hat on the hand with an effect on it, armour of two meshes one behind the other along z, and a
// coat of three skins (whose files the tests write).
inline constexpr const char* kDress = R"(<Actor name="dress" Skeleton="rig.skel" Originalscale="2 2 2">
  <BodyParts>
    <BodyPart MasterName="hair" SlaveName="hair_01" DefaultUse="true"><Skin MeshName="hair1.skin"/></BodyPart>
    <BodyPart MasterName="hair" SlaveName="hair_02"><Skin MeshName="hair2.skin"/></BodyPart>
    <BodyPart MasterName="custom_suits" SlaveName="a" DefaultUse="true">
      <StaticMesh><FileName value="a.mesh"/></StaticMesh></BodyPart>
    <BodyPart MasterName="custom_suits" SlaveName="b"><StaticMesh><FileName value="b.mesh"/></StaticMesh></BodyPart>
    <BodyPart MasterName="hat" SlaveName="cap">
      <StaticMesh><FileName value="cap.mesh"/><SocketName value="hand"/><scale value="0.5"/></StaticMesh>
      <Effect><FileName value="2000.effect"/><SocketName value="hand"/><scale value="0.5"/></Effect></BodyPart>
    <BodyPart MasterName="armour" SlaveName="plate"><StaticMesh><FileName value="left.mesh"/></StaticMesh>
      <StaticMesh><FileName value="right.mesh"/><Position_Z value="5"/></StaticMesh></BodyPart>
    <BodyPart MasterName="coat" SlaveName="long">
      <Skin MeshName="coat1.skin"/><Skin MeshName="coat2.skin"/><Skin MeshName="coat3.skin"/></BodyPart>
  </BodyParts>
</Actor>)";

class DressWorld : public BodyPartWorld
{
public:
    DressWorld()
    {
        writeRig(*this);
        writeSkin("hair1.skin", 3, {0, 1});
        writeSkin("hair2.skin", 3, {0, 1});
        for (const char* mesh : {"a.mesh", "b.mesh", "cap.mesh", "left.mesh", "right.mesh"})
            writeStaticMesh(mesh);
        write("dress.actor", kDress);
    }
    // A live actor prepared with the dress: a synchronous one wears its defaults at once.
    ZEPH::ActorObject* dressed(bool syncLoad = true)
    {
        ZEPH::ActorObject* actor = makeActor(syncLoad);
        actor->prepare(templateOf("dress.actor"), false, false, false, false, true);
        return actor;
    }
    ActorTestEffects effects;
};
