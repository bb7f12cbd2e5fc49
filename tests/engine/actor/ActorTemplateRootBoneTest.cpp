/*
 * Checks how InitRootBone takes the root bone's name and position from a skeleton. The same
 * template passes through every step, so each result also shows what a call clears or leaves from
 * the one before.
 */
#include "engine/actor/ActorTemplateData.h"
#include "engine/animation/Bone.h"
#include "engine/animation/Skeleton.h"

#include <gtest/gtest.h>

namespace ZEPH
{
TEST(ActorTemplateDataRootBone, TheFirstBoneWithoutParentIsTheRoot)
{
    const Quaternion identity(1.0f, 0.0f, 0.0f, 0.0f);
    const Vector3 one(1.0f, 1.0f, 1.0f);
    ActorTemplateData data;
    data.RootBoneName = "stale";
    data.InitRootBone(nullptr);
    EXPECT_EQ(data.RootBoneName, "");

    Skeleton empty("empty.skeleton", Resource::Automatic);
    // The null call has just emptied the name, so it is set again; otherwise an empty result would
    // prove nothing about a skeleton without bones.
    data.RootBoneName = "stale";
    data.InitRootBone(&empty);
    EXPECT_EQ(data.RootBoneName, "");
    EXPECT_EQ(data.RootBonePosition, Vector3(0.0f, 0.0f, 0.0f));

    Skeleton skeleton("figure.skeleton", Resource::Automatic);
    Bone* pelvis = skeleton.createBone(-1, "b_pelvis", identity, Vector3(0.0f, 1.5f, 0.25f), one, false, false);
    Bone* spine = skeleton.createBone(0, "b_spine", identity, Vector3(0.0f, 2.0f, 0.0f), one, false, false);
    spine->setParent(pelvis);
    data.InitRootBone(&skeleton);
    EXPECT_EQ(data.RootBoneName, "b_pelvis");
    EXPECT_EQ(data.RootBonePosition, Vector3(0.0f, 1.5f, 0.25f));

    // A first bone below another is no root: the name empties and the position stays.
    pelvis->setParent(spine);
    data.InitRootBone(&skeleton);
    EXPECT_EQ(data.RootBoneName, "");
    EXPECT_EQ(data.RootBonePosition, Vector3(0.0f, 1.5f, 0.25f));
}
}
