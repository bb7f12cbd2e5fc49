/*
 * Checks that the mesh manager shares one mesh per name, counts its users and gives each creation
 * the kind it asked for. Plain and skinned meshes come out of the same manager, so a dynamic_cast
 * to SkinnedMesh is used to tell them apart.
 */
#include "engine/model/Mesh.h"
#include "engine/model/MeshManager.h"
#include "engine/model/SkinnedMesh.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace ZEPH
{
TEST(MeshManager, ANameIsSharedAndItsFlagsAreWrittenByEveryCreate)
{
    MeshManager manager;
    Mesh* first = manager.createMesh("a.mesh", true, true, true);
    // Set by hand on the shared mesh. The second create resets it along with the flags it passes,
    // even for the holder of the first pointer.
    first->setSecondDefaultTexture(true);
    Mesh* again = manager.createMesh("a.mesh", false, true, false);
    EXPECT_EQ(first, again);
    EXPECT_EQ(again->getRefCount(), 2);
    EXPECT_FALSE(again->isEditableLayout());
    EXPECT_FALSE(again->isHalfFloat());
    EXPECT_FALSE(again->isSecondDefaultTexture());
    EXPECT_EQ(dynamic_cast<SkinnedMesh*>(first), nullptr);
    // Two creates gave two references, so the name disappears only after the second release.
    manager.releaseResource(again, false);
    manager.releaseResource(first, false);
    EXPECT_EQ(manager.getByName("a.mesh"), nullptr);
}

TEST(MeshManager, TheKindOfTheLastCreateStaysForAPlainRetrieve)
{
    MeshManager manager;
    Mesh* skinned = manager.createSkinnedMesh("h.skin", false, false, false);
    EXPECT_NE(dynamic_cast<SkinnedMesh*>(skinned), nullptr);
    // This call names no kind and gets a skinned mesh, because the create before it was for one.
    Resource* plain = manager.createOrRetrieve("next.skin", 0);
    EXPECT_NE(dynamic_cast<SkinnedMesh*>(plain), nullptr);
    EXPECT_EQ(dynamic_cast<SkinnedMesh*>(manager.createMesh("s.mesh", false, false, false)), nullptr);
}

TEST(MeshManager, CreationsOnTwoThreadsGetTheKindEachAskedFor)
{
    MeshManager manager;
    constexpr int count = 300;
    // Sized in advance, so neither vector reallocates while the threads run, and each thread
    // writes to its own.
    std::vector<Mesh*> plain(count), skinned(count);
    std::thread other([&] {
        for (int i = 0; i < count; ++i)
            skinned[i] = manager.createSkinnedMesh(("k" + std::to_string(i) + ".skin").c_str(), false, false, false);
    });
    for (int i = 0; i < count; ++i)
        plain[i] = manager.createMesh(("s" + std::to_string(i) + ".mesh").c_str(), false, false, false);
    // The join makes the other thread's writes visible before the results are read.
    other.join();
    for (int i = 0; i < count; ++i)
    {
        EXPECT_EQ(dynamic_cast<SkinnedMesh*>(plain[i]), nullptr);
        EXPECT_NE(dynamic_cast<SkinnedMesh*>(skinned[i]), nullptr);
    }
}
}
