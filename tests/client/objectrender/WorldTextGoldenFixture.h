/*
 * Turns world texts and pictures into pixels and judges them against stored images. SetUp leaves a
 * frame open, so a test adds its content, calls drawFrame for the pixels and passes them to
 * matches. drawFrame closes that frame and opens the next, which lets one test draw several
 * pictures in turn. The camera can be changed between them through camera().
 */
#pragma once

#include "client/objectrender/HeadHpRenderer.h"
#include "client/objectrender/ObjectRenderManager.h"
#include "tests/engine/guifont/GUIFontGLES2Fixture.h"
#include "tests/support/GoldenImageCompare.h"

#include "engine/config/GlobalProperty.h"
#include "engine/guifont/GUIFont.h"
#include "engine/scene/Camera.h"
#include "engine/tess/TessManager.h"
#include "engine/tesspass/FontRenderQueue.h"
#include "engine/tesspass/StandardRenderQueue.h"
#include "engine/tesspass/WidgetRenderQueue.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace ZEPH
{
// Texts and pictures placed in the world, in DejaVu Sans through the FreeType glyph atlas, drawn
// by the tess manager's widget, standard and font passes on the surfaceless frame buffer of
// Screen x Screen pixels, seen by a camera at the origin looking along +z. The pictures drawn
// stay in the drawn folder for a look beside the goldens they are judged against.
class WorldTextGoldenFixture : public GUIFontGLES2Fixture
{
protected:
    static constexpr std::int32_t Screen = 160;

    WorldTextGoldenFixture(std::string goldens, std::string drawn)
        : m_strGoldens(std::move(goldens))
        , m_strDrawn(std::move(drawn))
    {
    }

    // The same constant sizes the camera and the golden comparison, so view, target and picture
    // agree.
    std::int32_t screenSize() const override { return Screen; }

    void SetUp() override
    {
        GUIFontGLES2Fixture::SetUp();
        // Without a renderer the setup ends here, with the font, tess and render manager pointers
        // still null.
        if (m_pRenderer == nullptr)
            return;
        std::ifstream file(std::string(PELORIN_MEDIA_ROOT) + "/Media/GUI/DejaVuSans.ttf", std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        // The length is passed along because font data contains zero bytes, at which a plain C
        // string would end.
        m_pFonts->SetFontFileData("DejaVuSans.ttf", String(bytes.data(), bytes.size()));
        m_pFont = m_pFonts->CreateFreeTypeFont(GUIString("HT24"), 24.0f, GUIString("DejaVuSans.ttf"));
        // The three singletons are made in the order property, tess manager, render manager, and
        // TearDown destroys them in reverse.
        Singleton<GlobalProperty>::replace(true);
        m_pTess = Singleton<TessManager>::create();
        m_pTess->initRenderQueues();
        m_pManager = Singleton<QUADRON::ObjectRenderManager>::replace();
        Camera& camera = *Camera::getActiveCamera();
        camera.setPosition(Vector3(0.0f, 0.0f, 0.0f));
        camera.setDirection(Vector3(0.0f, 0.0f, 1.0f));
        camera.setUp(Vector3(0.0f, 1.0f, 0.0f));
        camera.setFov(0.5f);
        camera.setNearClip(0.1f);
        camera.setFarClip(100.0f);
        camera.setWidth(Screen);
        camera.setHeight(Screen);
        camera.setAspectRatio(1.0f);
        // Runs after the setters, so that what the camera derives from them is current before the
        // first frame begins.
        camera.update();
        m_pManager->beginRender();
    }
    void TearDown() override
    {
        // Called while the render and tess managers still exist; the lines below destroy them.
        QUADRON::HeadHpRenderer::renderHeadHps();
        Singleton<QUADRON::ObjectRenderManager>::destroy();
        Singleton<TessManager>::destroy();
        Singleton<GlobalProperty>::destroy();
        GUIFontGLES2Fixture::TearDown();
    }

    Camera& camera() { return *Camera::getActiveCamera(); }

    // A yellow diamond on orange, side pixels square, as RGBA rows.
    static std::vector<std::uint8_t> diamondPixels(int side)
    {
        std::vector<std::uint8_t> pixels(std::size_t(side) * side * 4);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
            {
                // Doubling the coordinates keeps the centre a whole number for even sides. With
                // side 4 the distances are 3, 1, 1, 3: in the top row x = 1 gives 1 + 3 = 4 and is
                // inside, x = 0 gives 3 + 3 = 6 and is outside.
                const bool inside = std::abs(x * 2 - (side - 1)) + std::abs(y * 2 - (side - 1)) <= side;
                const std::uint8_t pixel[4] = {255, std::uint8_t(inside ? 230 : 110), std::uint8_t(inside ? 40 : 0),
                                               255};
                std::memcpy(&pixels[(std::size_t(y) * side + x) * 4], pixel, 4);
            }
        return pixels;
    }

    // The frame's renderables through the passes that draw them, onto a grey-blue background.
    std::vector<std::uint8_t> drawFrame()
    {
        // The frame is closed before the queues are drawn, so that they hold what the test has
        // added.
        m_pManager->endRender();
        beginTarget(Color(0.25f, 0.35f, 0.5f, 1.0f));
        TessManager::RenderQueues& queues = m_pTess->getRenderQueues();
        queues.widget->render(0, nullptr);
        // The passes run in the order widget, standard, font; slots in the two lists may be null
        // and are passed over.
        for (StandardRenderQueue* queue : queues.standard)
            if (queue != nullptr)
                queue->render(0, nullptr);
        for (FontRenderQueue* queue : queues.font)
            if (queue != nullptr)
                queue->render(0, nullptr);
        std::vector<std::uint8_t> rgb = readTarget();
        // Queues keep their renderables after drawing, so without clearing, this frame's content
        // would appear again in the next picture.
        queues.widget->clearRenderables();
        for (StandardRenderQueue* queue : queues.standard)
            if (queue != nullptr)
                queue->clearRenderables();
        for (FontRenderQueue* queue : queues.font)
            if (queue != nullptr)
                queue->clearRenderables();
        m_pManager->beginRender();
        return rgb;
    }

    ::testing::AssertionResult matches(const std::string& name, const std::vector<std::uint8_t>& rgb)
    {
        // One name serves both files: "sign" is judged against sign.png in the goldens folder,
        // with sign.ppm as its path in the drawn folder.
        return TestSupport::matchesGolden(m_strGoldens + "/" + name + ".png", m_strDrawn + "/" + name + ".ppm", rgb,
                                          Screen, Screen, "3%", 20);
    }

    GUIFont* m_pFont = nullptr;
    // This and the manager below point at singletons that TearDown destroys, so neither may be
    // used after it.
    TessManager* m_pTess = nullptr;
    QUADRON::ObjectRenderManager* m_pManager = nullptr;

private:
    std::string m_strGoldens;
    std::string m_strDrawn;
};
}
