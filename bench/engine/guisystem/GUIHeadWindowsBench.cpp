// Head windows redrawn into their targets against the same trees drawn once: 50 flagged head
// windows of 128 x 32 pixels, each a bar and three marks with backgrounds, drawn by the entity
// GUI render into their own targets, against the same 50 trees laid out side by side under one
// scene window of 1280 x 160 drawn once into its target, in the same iteration on a Mesa
// surfaceless context (llvmpipe), each side closed by glFinish; target at most 1.3 in time: the
// cost of the target switches.
#include "engine/guiimage/GUIImageset.h"
#include "engine/guiimage/GUIImagesetManager.h"
#include "engine/guisystem/GUISystemOperations.h"
#include "engine/guiwindow/GUIWindow.h"
#include "engine/guiwindow/GUIWindowManager.h"
#include "engine/image/PixelFormat.h"
#include "engine/rendercore/RenderTargetManager.h"
#include "engine/stream/Buffer.h"
#include "engine/texture/Texture.h"

#include "bench/support/GUISystemEngine.h"
#include "bench/support/SideBySideTiming.h"

#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>

#include <cstring>

namespace
{
using namespace ZEPH;
constexpr int WindowCount = 50;
constexpr int GridColumns = 10;
constexpr float WindowWidth = 128.0f;
constexpr float WindowHeight = 32.0f;

// A head window's tree: a bar over its width and three marks on it.
void fillTree(GUIWindowManager& windows, GUIWindow* root, int index)
{
    GUIWindow* bar = windows.CreateGUIWindow1("DefaultWindow", "bar");
    root->AddChildWindow(bar, "", -1);
    bar->SetArea(UDim(0, 2), UDim(0, 2), UDim(1, -4), UDim(1, -4));
    bar->SetBackgroundColor(Color(0.2f, 0.2f, float(index % 5) / 4.0f, 1.0f));
    for (int mark = 0; mark < 3; ++mark)
    {
        GUIWindow* child = windows.CreateGUIWindow1("DefaultWindow", "mark");
        bar->AddChildWindow(child, "", -1);
        child->SetArea(UDim(0, 4 + 40.0f * mark), UDim(0, 4), UDim(0, 32), UDim(1, -8));
        child->SetBackgroundColor(Color(1.0f, float(mark) / 2.0f, 0.0f, 1.0f));
    }
}

// The GUI system started as a game's is, with the tess manager (GUISystemEngine), on the headless
// renderer; its material imageset drawn from a white texture, the 50 head windows and the
// combined scene window.
class HeadWindowScene
{
public:
    HeadWindowScene()
    {
        m_pRenderer = m_engine.renderer();
        m_pSystem = m_engine.system();
        if (m_pSystem == nullptr)
            return;
        m_pSystem->setAdateSize(false);
        m_pSystem->Initialize(1280, 720);

        const std::uint8_t white[16] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
        Buffer bytes(sizeof white);
        std::memcpy(bytes.getData(), white, sizeof white);
        m_pWhite = m_pRenderer->createTexture2D(PF_RGBA8_UNORM, 6, 2, 2, 1, bytes);
        m_pWhite->addRef();
        m_pMaterial = m_pSystem->GetImagesetManager()->createImageset("gui_material.json", false);
        m_pMaterial->load();
        m_pMaterial->ReplaceTexture(m_pWhite);

        GUIWindowManager& windows = *m_pSystem->GetWindowManager();
        GUIWindow* combined = windows.CreateGUIWindow1("DefaultWindow", "combined");
        m_bReady = m_pSystem->CreateSceneWindow("combined", combined, GridColumns * WindowWidth / 64.0f,
                                                WindowCount / GridColumns * WindowHeight / 64.0f, Vector3::ZERO,
                                                Vector3::ZERO, -1);
        combined->SetArea(UDim(0, 0), UDim(0, 0), UDim(1, 0), UDim(1, 0));
        for (int i = 0; i < WindowCount; ++i)
        {
            GUIWindow* head = windows.CreateGUIWindow1("DefaultWindow", "head");
            m_bReady = m_bReady && m_pSystem->CreateHeadWindow(i, head, WindowWidth / 100.0f, WindowHeight / 100.0f,
                                                               Vector3::ZERO);
            head->SetArea(UDim(0, 0), UDim(0, 0), UDim(1, 0), UDim(1, 0));
            fillTree(windows, head, i);
            GUIWindow* cell = windows.CreateGUIWindow1("DefaultWindow", "cell");
            combined->AddChildWindow(cell, "", -1);
            cell->SetArea(UDim(0, float(i % GridColumns) * WindowWidth), UDim(0, float(i / GridColumns) * WindowHeight),
                          UDim(0, WindowWidth), UDim(0, WindowHeight));
            fillTree(windows, cell, i);
        }
        m_bReady = m_bReady && m_pSystem->GetHeadWindows().at(0).textureWidth == std::uint32_t(WindowWidth);
        m_pSystem->UpdateGUI();
    }
    ~HeadWindowScene()
    {
        // The imageset holds no reference: it lets go of the texture before the texture goes.
        if (m_pWhite != nullptr)
        {
            m_pMaterial->ReplaceTexture(nullptr);
            m_pWhite->release();
        }
    }

    // Null without an EGL context.
    GLES2Renderer* renderer() const { return m_pRenderer; }
    bool ready() const { return m_bReady; }
    void drawHeadWindows()
    {
        for (auto& [id, record] : m_pSystem->GetHeadWindows())
            record.bNeedRedraw = true;
        m_pSystem->RenderEntityGUI();
    }
    // The red channel at a mark of the first tree, in the head window's and in the combined target.
    bool drewMarks(GLES2Renderer& renderer)
    {
        const auto redAt = [&renderer](std::int32_t id, std::int32_t y) {
            RenderTargetManager& targets = *renderer.getRenderTargetManager();
            const std::uint32_t previous = targets.getCurrentTarget();
            targets.beginRenderTarget(std::uint32_t(id), false, Color(0, 0, 0, 0), false, 1.0f, false, 0);
            std::uint8_t pixel[4] = {};
            glReadPixels(20, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
            targets.beginRenderTarget(previous, false, Color(0, 0, 0, 0), false, 1.0f, false, 0);
            return pixel[0];
        };
        // Rows from the bottom: the first tree is the combined target's top row.
        return redAt(m_pSystem->GetHeadWindows().at(0).renderTargetId, 16) > 200 &&
               redAt(m_pSystem->GetSceneWindows().at("combined").renderTargetId, 160 - 16) > 200;
    }
    void drawCombined()
    {
        m_pSystem->GetSceneWindows().at("combined").bNeedRedraw = true;
        m_pSystem->RenderSceneGUI();
    }

private:
    Bench::GUISystemEngine m_engine{PELORIN_MEDIA_ROOT, "guisystem-head", {.tess = true}};
    GLES2Renderer* m_pRenderer = nullptr;
    GUISystem* m_pSystem = nullptr;
    Texture* m_pWhite = nullptr;
    GUIImageset* m_pMaterial = nullptr;
    bool m_bReady = false;
};

void HeadWindowsVersusOneTarget(benchmark::State& state)
{
    HeadWindowScene scene;
    GLES2Renderer* renderer = scene.renderer();
    if (renderer == nullptr)
    {
        state.SkipWithError("no EGL display, or no engine programs");
        return;
    }
    if (!scene.ready())
    {
        state.SkipWithError("the head windows or the combined window were not made");
        return;
    }
    renderer->setInRender(true);
    scene.drawHeadWindows();
    scene.drawCombined();
    if (!scene.drewMarks(*renderer))
    {
        renderer->setInRender(false);
        state.SkipWithError("a target does not show its tree");
        return;
    }
    Bench::timeSideBySide(
        state, 1, [&scene](int) { scene.drawHeadWindows(); }, [&scene](int) { scene.drawCombined(); },
        [] { glFinish(); });
    renderer->setInRender(false);
}

BENCHMARK(HeadWindowsVersusOneTarget)->Unit(benchmark::kMillisecond);
}
