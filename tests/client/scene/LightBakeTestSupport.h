/*
 * Gives the light bake tests a small working engine: a temporary game folder, root paths, file and
 * texture managers, a scene manager and the bake manager. Textures need no graphics device, and
 * loading one succeeds when its file exists in the game folder. A test therefore controls loading
 * by writing files through the fixture.
 */
#pragma once

#include "client/scene/LightBakeManagerClient.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/resource/ResourceRootPaths.h"
#include "engine/scenerender/SceneManager.h"
#include "engine/texture/Texture.h"
#include "engine/texture/TextureManager.h"
#include "tests/engine/resource/ResourceTestSupport.h"
#include "tests/engine/system/LogCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace LightBakeTest
{
// Textures that load while their file exists in the game folder.
class FileTexture : public ZEPH::Texture
{
public:
    using ZEPH::Texture::Texture;

protected:
    bool prepareImpl() override { return true; }
    bool loadImpl() override
    {
        const ZEPH::ResourceRootPaths* roots = ZEPH::ResourceRootPaths::current();
        return roots != nullptr &&
               std::filesystem::exists(std::string(roots->getGamePath().c_str()) + "/" + getName().c_str());
    }
    // Reports success without creating anything, so textures can be made with no graphics device.
    bool createDevice2D(ZEPH::PixelFormat, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t, ZEPH::Buffer&,
                        bool) override
    {
        return true;
    }
};

class FileTextureManager : public ZEPH::TextureManager
{
public:
    std::int32_t getMaxTextureSize() override { return 0; }

protected:
    ZEPH::Resource* createImpl(const ZEPH::String& name, std::int32_t kind) override
    {
        return new FileTexture(name, kind);
    }
};

// A game folder, the scene manager with its bake file name, the textures and a fresh manager.
class Fixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LogCapture::install();
        scene = ZEPH::Singleton<ZEPH::SceneManager>::create();
        // The file name is set before the bake manager exists, and the default textures are ready
        // by then too. TearDown undoes these steps in reverse.
        scene->setBakeFilename("level.json");
        textures.createDefaultTextures();
        bake = ZEPH::Singleton<QUADRON::LightBakeManagerClient>::create();
    }
    void TearDown() override
    {
        ZEPH::Singleton<QUADRON::LightBakeManagerClient>::destroy();
        textures.releaseDefaultTextures();
        ZEPH::Singleton<ZEPH::SceneManager>::destroy();
    }

    void writeBakeFile(const std::string& name, const std::string& text) const
    {
        tree.write("game/asset/bake/" + name, text);
    }
    // A full path, for checks that look at the disk directly or hand the file to another program.
    std::string gameFile(const std::string& name) const { return tree.path() + "/game/" + name; }

    TempFolder tree;
    // Members are built in the order declared, and these paths come from the folder above, so tree
    // must stay first.
    TestRootPaths roots{tree.str("game"), tree.str("root/"), tree.str("cache")};
    ZEPH::FileResourceManager files{"bakegame"};
    FileTextureManager textures;
    ZEPH::SceneManager* scene = nullptr;
    // The singleton owns the manager; a test that replaces it has to update this pointer.
    QUADRON::LightBakeManagerClient* bake = nullptr;
};
}
