#pragma once

// The GUI library's system over the client's renderer, provider, parser and codec, on a
// surfaceless Mesa context with the engine GUI's render manager and render-target slots, the
// image cache in a temporary folder and the GUI manager's main-target flag.

#include "client/gui/DynamicResourceProvider.h"
#include "client/gui/FreeImageImageCodec.h"
#include "client/gui/GUILogger.h"
#include "client/gui/GUIManager.h"
#include "client/gui/GUIRenderer.h"
#include "client/gui/GUITexture.h"
#include "client/gui/RapidXMLParser.h"
#include "tests/client/gui/CommandOutput.h"
#include "tests/client/gui/GUIGeometryTestSupport.h"
#include "tests/engine/guirender/GUIRenderTestSupport.h"
#include "tests/engine/resource/ResourceTestSupport.h"

#include "engine/guirender/GUIRenderTargetManager.h"
#include "engine/http/HttpPromise.h"
#include "engine/imagecache/ImageManager.h"
#include "engine/stream/Buffer.h"
#include "engine/texture/Texture.h"
#include "engine/thread/WorkerThread.h"

#include <CEGUI/Exceptions.h>
#include <CEGUI/System.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace GUI
{
class GUIRendererTest : public ZEPH::GUIRenderTest
{
protected:
    std::int32_t screenSize() const override { return 256; }

    void SetUp() override
    {
        // The image cache under a folder of the test's, made before the media roots become
        // current so that downloads never land in the media tree.
        std::filesystem::create_directories(m_cacheRoot.path() + "/root");
        {
            auto roots = std::make_unique<TestRootPaths>(m_cacheRoot.str("game"), m_cacheRoot.str("root/"),
                                                         m_cacheRoot.str("cache"));
            ZEPH::Singleton<ZEPH::ImageManager>::create();
            m_cacheRoots = std::move(roots);
        }
        GUIRenderTest::SetUp();
        if (m_pRenderer == nullptr)
            return;
        CEGUI::Exception::setStdErrEnabled(false);
        ZEPH::Singleton<ZEPH::GUIRenderTargetManager>::create();
        ZEPH::Singleton<GUIManager>::create(true, false);
        m_logger = GUILogger::setUp([] { return false; });
        m_guiRenderer = std::make_unique<GUIRenderer>(CEGUI::Sizef(800.0f, 600.0f));
        m_provider = new CEGUI::DynamicResourceProvider();
        m_parser = createRapidXMLParser();
        m_codec = createFreeImageImageCodec();
        CEGUI::System::create(*m_guiRenderer, m_provider, m_parser, m_codec);
        std::filesystem::create_directories(m_files.path() + "/textures");
        m_provider->setResourceGroupDirectory("tests", m_files.str("textures/").c_str());
        m_provider->setResourceGroupDirectory(GUITexture::DefaultImageGroup, m_files.str("textures/").c_str());
    }

    void TearDown() override
    {
        if (CEGUI::System::getSingletonPtr() != nullptr)
            CEGUI::System::destroy();
        delete m_codec;
        delete m_parser;
        delete m_provider;
        m_guiRenderer.reset();
        m_logger.reset();
        GUITexture::setRedrawRequest({});
        ZEPH::Singleton<GUIManager>::destroy();
        ZEPH::Singleton<ZEPH::GUIRenderTargetManager>::destroy();
        GUIRenderTest::TearDown();
        ZEPH::WorkerThread::destroyDefault();
        ZEPH::HttpPromise::tickAll();
        ZEPH::Singleton<ZEPH::ImageManager>::destroy();
        m_cacheRoots.reset();
    }

    GUIRenderer& renderer() { return *m_guiRenderer; }

    // A file of the "tests" group ("_textures_" too) made by ImageMagick; its path.
    std::string picture(const std::string& name, const std::string& arguments)
    {
        const std::string path = m_files.path() + "/textures/" + name;
        EXPECT_EQ(std::system(("convert " + arguments + " '" + path + "' >/dev/null 2>&1").c_str()), 0) << arguments;
        return path;
    }
    void writeFile(const std::string& name, const std::string& bytes) { m_files.write("textures/" + name, bytes); }

    // The texture's pixels as the driver holds them: RGBA, rows as uploaded (the top first).
    static std::string pixels(const GUITexture& texture)
    {
        ZEPH::Buffer out;
        if (texture.getTexture() == nullptr || !texture.getTexture()->readBackPixels(out))
            return std::string();
        return std::string(reinterpret_cast<const char*>(out.getData()), out.getSize());
    }

    // What the command printed on its standard output.
    static std::string output(const std::string& command) { return GUITest::commandOutput(command); }

    std::size_t loggedContaining(const std::string& part)
    {
        const std::vector<std::string> texts = loggedTexts();
        return std::size_t(std::count_if(texts.begin(), texts.end(),
                                         [&part](const std::string& text) { return text.find(part) != std::string::npos; }));
    }

    // Runs the image cache's callbacks until done says so (or about ten seconds have passed).
    bool tickUntil(const std::function<bool()>& done)
    {
        for (int i = 0; i < 2000 && !done(); ++i)
        {
            ZEPH::HttpPromise::tickAll();
            ZEPH::ImageManager::Instance()->processCallbacks();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return done();
    }

    TempFolder m_cacheRoot;
    TempFolder m_files;
    std::unique_ptr<TestRootPaths> m_cacheRoots;
    std::unique_ptr<GUILogger> m_logger;
    std::unique_ptr<GUIRenderer> m_guiRenderer;
    CEGUI::DynamicResourceProvider* m_provider = nullptr;
    CEGUI::XMLParser* m_parser = nullptr;
    CEGUI::ImageCodec* m_codec = nullptr;
};
}
