/*
 * Tests the registry that creates cameras by name, finds them again, keeps a separate list of main
 * cameras and passes on size changes. Each test gets a fresh manager from the fixture. The
 * manager's cameras go away with it, which matters when one of them is the active camera.
 */
#include "engine/scene/CameraManager.h"

#include "engine/scene/Camera.h"
#include "engine/scene/CameraMain.h"
#include "tests/engine/system/LogCapture.h"

#include <gtest/gtest.h>

using ZEPH::Camera;
using ZEPH::CameraMain;
using ZEPH::CameraManager;

namespace
{
// The log capture is installed before the manager exists, so messages from its creation are
// captured too.
class CameraManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LogCapture::install();
        manager = ZEPH::Singleton<CameraManager>::create();
    }
    // One test destroys the manager itself, so this call must also work when no instance is left.
    void TearDown() override { ZEPH::Singleton<CameraManager>::destroy(); }

    CameraManager* manager = nullptr;
};

TEST_F(CameraManagerTest, CreateReturnsTheRegisteredCameraWhateverTheArguments)
{
    Camera* a = manager->createCamera("a", 1, false);
    // The name alone decides: the type and yaw arguments of a repeated call are ignored, and the
    // camera keeps those of the first.
    EXPECT_EQ(manager->createCamera("a", 0, true), a);
    EXPECT_TRUE(a->isOrthographic());
    EXPECT_FALSE(a->isFixedYaw());
    EXPECT_EQ(a->getName(), "a");
    EXPECT_EQ(manager->findCamera("a"), a);
    // Names are compared with case.
    EXPECT_EQ(manager->findCamera("A"), nullptr);
    EXPECT_EQ(manager->findCamera("never"), nullptr);
    EXPECT_EQ(manager->getMainCamera(), nullptr);
}

TEST_F(CameraManagerTest, OnlyMainCamerasJoinTheMainList)
{
    manager->createCamera("plain", 0, false);
    EXPECT_TRUE(manager->getMainCameras().empty());
    CameraMain* main = manager->createCameraMain("mainCamera", 0, false);
    ASSERT_EQ(manager->getMainCameras().size(), 1u);
    EXPECT_EQ(manager->getMainCameras()[0], main);
    EXPECT_EQ(manager->getMainCamera(), main);
    EXPECT_EQ(manager->createCameraMain("mainCamera", 1, true), main);
    EXPECT_EQ(manager->getMainCameras().size(), 1u);
}

TEST_F(CameraManagerTest, CreateCameraMainRefusesAPlainCameraName)
{
    manager->createCamera("DepthMapCamera", 1, false);
    // Counted after the plain camera is made, so that earlier messages with this name don't
    // disturb the check for exactly one new line.
    const std::size_t before = LogCapture::countContaining("DepthMapCamera");
    EXPECT_EQ(manager->createCameraMain("DepthMapCamera", 0, false), nullptr);
    EXPECT_EQ(LogCapture::countContaining("DepthMapCamera"), before + 1);
    EXPECT_TRUE(manager->getMainCameras().empty());
}

TEST_F(CameraManagerTest, OnSizeChangesOnlyAutomaticAspectCameras)
{
    Camera* automatic = manager->createCamera("auto", 0, false);
    Camera* fixed = manager->createCamera("fixed", 0, false);
    // Setting a ratio by hand turns the automatic ratio off, and onSize then passes this camera
    // over.
    fixed->setAspectRatio(2.0f);
    manager->onSize(1024, 768);
    EXPECT_EQ(automatic->getWidth(), 1024u);
    EXPECT_EQ(automatic->getHeight(), 768u);
    EXPECT_FLOAT_EQ(automatic->getAspectRatio(), 1024.0f / 768.0f);
    // A new size marks the projection, so a clear flag shows that onSize has also updated the
    // camera.
    EXPECT_FALSE(automatic->isProjectionDirty());
    EXPECT_EQ(fixed->getWidth(), 0u);
    EXPECT_EQ(fixed->getAspectRatio(), 2.0f);
}

TEST_F(CameraManagerTest, DestroyingTheManagerHandsTheCurrentRoleBack)
{
    manager->createCamera("view", 0, false)->setActive();
    ZEPH::Singleton<CameraManager>::destroy();
    EXPECT_EQ(Camera::getActiveCamera(), &Camera::getDefaultCamera());
}
}
