#pragma once

#include "engine/guiimage/GUIImage.h"
#include "engine/guiimage/GUIImageset.h"
#include "engine/guiimage/GUIImagesetManager.h"
#include "engine/resource/FileResourceManager.h"
#include "tests/engine/guiimage/HostImageTextures.h"
#include "tests/engine/guiimage/RectExpect.h"
#include "tests/engine/resource/ResourceTestSupport.h"
#include "tests/engine/system/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace ZEPH
{
// Imageset files in a temporary game folder, host textures and the imageset manager.
class GUIImagesetFixture : public ::testing::Test
{
protected:
    GUIImagesetFixture()
    {
        LogCapture::install();
        m_pManager = Singleton<GUIImagesetManager>::create();
    }
    ~GUIImagesetFixture() override { Singleton<GUIImagesetManager>::destroy(); }

    void writeSet(const std::string& name, const std::string& json) const { tree.write("game/" + name, json); }
    // An imageset file of a 256 x 128 texture "ui.png" with these frames (JSON members).
    static std::string setFile(const std::string& frames)
    {
        return R"({"meta":{"image":"ui.png","size":{"w":256,"h":128}},"frames":{)" + frames + "}}";
    }

    TempFolder tree;
    TestRootPaths roots{tree.str("game"), tree.str("root/"), tree.str("cache")};
    FileResourceManager files{"imagesetgame"};
    HostImageTextureManager textures;
    GUIImagesetManager* m_pManager = nullptr;
};
}
