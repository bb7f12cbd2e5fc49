#pragma once

// The GUI library's system over the client's renderer (GUIRendererTest) with the client's image
// source installed and the nine-grid type registered; "gameres" and the default imageset group
// "_imagesets_" are folders of the test's. The atlas redirection reads the test's editor switch
// and loading layout instead of the engine root's and the GUI manager's.

#include "client/gui/ImageManagerClient.h"
#include "client/gui/NineGridImage.h"
#include "tests/client/gui/GUIRendererTestSupport.h"

#include <CEGUI/ImageManager.h>

#include <filesystem>
#include <memory>
#include <string>

namespace GUI
{
class ImageTestClient : public ImageManagerClient
{
public:
    using ImageManagerClient::ImageManagerClient;

    bool editor = false;
    ZEPH::String layout;

protected:
    bool runsAsEditor() const override { return editor; }
    const ZEPH::String& loadingLayoutPath() const override { return layout; }
};

class GUIImageTest : public GUIRendererTest
{
protected:
    void SetUp() override
    {
        GUIRendererTest::SetUp();
        if (m_pRenderer == nullptr)
            return;
        std::filesystem::create_directories(m_files.path() + "/gameres");
        std::filesystem::create_directories(m_files.path() + "/imagesets");
        m_provider->setResourceGroupDirectory("gameres", m_files.str("gameres/").c_str());
        m_provider->setResourceGroupDirectory("_imagesets_", m_files.str("imagesets/").c_str());
        CEGUI::ImageManager::setImagesetDefaultResourceGroup("_imagesets_");
        images().addImageType<NineGridImage>(NineGridImage::TypeName);
        m_client = std::make_unique<ImageTestClient>(images());
    }

    void TearDown() override
    {
        m_client.reset();
        GUIRendererTest::TearDown();
    }

    static CEGUI::ImageManager& images() { return CEGUI::ImageManager::getSingleton(); }
    ImageTestClient& client() { return *m_client; }

    // An opaque PNG of the size at the path below the test's folder.
    void png(const std::string& relative, int width, int height) { pngAt(m_files.path() + "/" + relative, width, height); }
    void pngAt(const std::string& path, int width, int height)
    {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        const std::string command = "convert -size " + std::to_string(width) + "x" + std::to_string(height) +
                                    " xc:'rgb(200,40,10)' 'PNG32:" + path + "' >/dev/null 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
    }
    void write(const std::string& relative, const std::string& text) { m_files.write(relative, text); }

    std::unique_ptr<ImageTestClient> m_client;
};
}
