// A frame of 1,000 buttons with captions (an image and a one-line text each) updated and drawn
// into the GUI render manager's queue, up to its flush, against the GUI core's plain window
// drawing the same: a window whose DrawSelf draws the same image and caption with the core's
// image and text renderers and nothing else; target at most 1.2 in time. The image is the
// material imageset's white pixel on the one texture made by a headless renderer.
#include "engine/guifont/GUIFontManager.h"
#include "engine/guifont/GUIGlyphAtlas.h"
#include "engine/guiimage/GUIImagesetManager.h"
#include "engine/guiimage/GUIRenderImage.h"
#include "engine/guirender/GUIRenderManager.h"
#include "engine/guitext/GUIRenderText.h"
#include "engine/guiwidget/GUIButton.h"
#include "engine/guiwidget/GUIWidgetTypes.h"
#include "engine/guiwindow/GUIWindow.h"
#include "engine/guiwindow/GUIWindowFactory.h"
#include "engine/guiwindow/GUIWindowManager.h"
#include "engine/texture/Texture.h"

#include "bench/support/DevicePageTexture.h"
#include "bench/support/GUIDrawSetUp.h"
#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
using namespace ZEPH;

constexpr int Columns = 20;
constexpr int Rows = 50;
constexpr float ScreenWidth = 1280.0f;
constexpr float ScreenHeight = 720.0f;
constexpr float CellWidth = ScreenWidth / Columns;
constexpr float CellHeight = ScreenHeight / Rows;
const char* const ImageName = "set:gui_material.json image:white_pixel";

// The reference: the core's window with the core's renderers, drawing one image and a caption.
class PlainCaptionWindow : public GUIWindow
{
public:
    PlainCaptionWindow(const GUIWindowType& type, const GUIString& name)
        : GUIWindow(type, name)
    {
        m_image.SetImageName(ImageName);
        m_text.SetFont(GetFont());
        m_text.SetTextHorzAlign(GUIRenderText::HA_CENTRE);
        m_text.SetTextVertAlign(GUIRenderText::VA_CENTRE);
    }
    void SetCaption(const GUIString& caption) { m_text.SetText(caption); }
    void DrawSelf() override
    {
        const Rect& area = GetUnclippedOuterRect();
        const Rect& clip = GetClippedOuterRect();
        m_image.DrawColoured(this, area, GetDrawColor().getAsARGB(), 0.0f, 0.0f, 0.0f, &clip, 0, 0);
        m_text.DrawGUIText(area, this, false, ColourRect(Color(1, 1, 1, 1)), Vector4(0, 0, 0, 0));
    }

private:
    GUIRenderImage m_image;
    GUIRenderText m_text;
};

const GUIWindowType PlainCaptionType{"BenchPlainCaption"};

// The GUI of the engine with a font and the material imageset, and a grid of windows of the type.
class ButtonGrid
{
public:
    explicit ButtonGrid(bool buttons)
        : m_media(PELORIN_MEDIA_ROOT, "guibuttondraw")
    {
        GLES2Renderer* renderer = m_media.renderer();
        m_pRender = Singleton<GUIRenderManager>::create(std::int32_t(ScreenWidth), std::int32_t(ScreenHeight));
        m_pWhite = Bench::whiteMaterialImageset(renderer);
        Singleton<GUIGlyphAtlas>::create();
        Bench::createBenchFont(std::string(PELORIN_MEDIA_ROOT) + "/Media/GUI");

        registerWidgetTypes();
        GUIWindowFactory& factory = GUIWindowFactory::Instance();
        if (factory.registry().count(PlainCaptionType) == 0)
            factory.registerWindowType(PlainCaptionType, [](const GUIWindowType& type, const GUIString& name) {
                return static_cast<GUIWindow*>(new PlainCaptionWindow(type, name));
            });
        GUIWindowManager* windows = Singleton<GUIWindowManager>::create();
        m_pRoot = windows->CreateGUIWindow(GUIWindowTypes::DefaultWindow, "root");
        m_pRoot->SetArea(UDim(0, 0), UDim(0, 0), UDim(0, ScreenWidth), UDim(0, ScreenHeight));
        for (int index = 0; index < Columns * Rows; ++index)
        {
            const GUIString caption(("B" + std::to_string(index)).c_str());
            GUIWindow* cell = nullptr;
            if (buttons)
            {
                auto* button = static_cast<GUIButton*>(windows->CreateGUIWindow(GUIWindowTypes::Button, "cell"));
                button->SetNormalImage(ImageName);
                cell = button;
            }
            else
                cell = windows->CreateGUIWindow(PlainCaptionType, "cell");
            m_pRoot->AddChildWindow(cell, "", -1);
            cell->SetArea(UDim(0, (index % Columns) * CellWidth), UDim(0, (index / Columns) * CellHeight),
                          UDim(0, CellWidth - 2), UDim(0, CellHeight - 2));
            if (buttons)
                cell->SetProperty("Text", caption);
            else
                static_cast<PlainCaptionWindow*>(cell)->SetCaption(caption);
        }
    }
    ~ButtonGrid()
    {
        m_pRender->GetFrontList().clear();
        Singleton<GUIWindowManager>::destroy();
        Singleton<GUIFontManager>::destroy();
        Singleton<GUIGlyphAtlas>::destroy();
        GUIImagesetManager::Instance()->handleImagesetRelease();
        Singleton<GUIImagesetManager>::destroy();
        Singleton<GUIRenderManager>::destroy();
        if (m_pWhite != nullptr)
            m_pWhite->release();
    }

    std::size_t frame() { return Bench::queuedFrame(*m_pRoot, *m_pRender); }

private:
    Bench::GUIDrawMedia m_media;
    Bench::DevicePageTextureManager m_glyphPages;
    GUIRenderManager* m_pRender = nullptr;
    Texture* m_pWhite = nullptr;
    GUIWindow* m_pRoot = nullptr;
};

void gridFrame(benchmark::State& state, bool buttons)
{
    ButtonGrid grid(buttons);
    std::size_t quads = grid.frame();
    for (auto _ : state)
        quads = grid.frame();
    state.counters["quads"] = double(quads);
    // An image and at least two glyphs a cell.
    if (quads < std::size_t(3 * Columns * Rows))
        state.SkipWithError(("the grid did not queue an image and a caption a cell: " + std::to_string(quads)).c_str());
}

void buttonFrame(benchmark::State& state) { gridFrame(state, true); }
void plainFrame(benchmark::State& state) { gridFrame(state, false); }

BENCHMARK(plainFrame)->Name("ButtonFrame/reference");
BENCHMARK(buttonFrame)->Name("ButtonFrame/ours");
}

int main(int argc, char** argv)
{
    Bench::RatioReporter reporter("1,000 buttons / plain caption windows time", "ours", "reference");
    return Bench::runBenchmarks(argc, argv, reporter);
}
