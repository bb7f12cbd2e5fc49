// One frame of 200 visible scene UIs against the same 200 quads written and queued directly,
// side by side in each iteration on a Mesa surfaceless context:
// - ours: 200 scene UIs of 2 x 1 units before the camera, each with a 128 x 64 layout, half of
//   them on a parent that moves every frame; the GUI manager collects the visible ones, each
//   render step tracks the camera and the parent and fills and queues its quad, and the logic
//   queue delivers the placement updates the moves asked for;
// - reference: the 200 quads' corners, the moved half placed again, each quad in a standard
//   renderable of its panel's texture (each panel draws its own texture: one draw a panel) with
//   a kept one-quad buffer, the moved ones rewritten, all queued. Target at most 2 in time.
// Each frame ends as the renderer's does: the queues cleared and the buffers let go of during
// it deleted.
// Two rows stay for information, whose reference writes all 200 quads into one standard
// renderable of the first panel's texture: one draw of one texture, not the panels' picture;
// one keeps and rewrites its buffer, the other makes it again each frame (the standard
// renderable's own fill cycle). The "ratio" counter is ours over the reference's time.
#include "client/gui/GUIManager.h"
#include "client/gui/GUITexture.h"
#include "client/objectrender/BillboardQuads.h"
#include "client/sceneui/SceneUIClient.h"

#include "engine/render/GPUBuffer.h"
#include "engine/scene/Camera.h"
#include "engine/tess/TessManager.h"
#include "engine/tesspass/TessGPUBuffers.h"
#include "engine/tesspass/TessRenderables.h"
#include "logic/instance/Instance.h"
#include "logic/movable/MovableNode.h"
#include "logic/nodes/BodilessNode.h"

#include "bench/support/GUIManagerEngine.h"
#include "bench/support/SideBySideTiming.h"

#include <CEGUI/TextureTarget.h>
#include <CEGUI/Window.h>
#include <CEGUI/WindowManager.h>

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace
{
using namespace ZEPH;

constexpr int Panels = 200;
constexpr int Width = 1280;
constexpr int Height = 720;
constexpr std::uint32_t White = 0xFFFFFFFFu;

// A parent that moves: the scene UI follows any movable node.
class Carrier : public QUADRON::BodilessNode
{
};

// Twenty a row, ten rows, twenty units before the camera.
Vector3 place(int index)
{
    return Vector3(float(index % 20) * 0.8f - 7.6f, float(index / 20) * 0.6f - 3.0f, -20.0f);
}

class SceneUIScene
{
public:
    SceneUIScene()
    {
        if (!m_engine.ready())
            return;
        m_tess->initRenderQueues();
        // The class records that property changes are marked against.
        QUADRON::MovableNode::registerClass();
        QUADRON::SceneUIClient::registerClass();
        QUADRON::Instance::setDeferredSignalSink(
            [this](std::int64_t id, std::int32_t signal, const QUADRON::Variant* const*, std::int32_t) {
                m_queued.emplace_back(id, signal);
            });
        if (!Bench::GUIManagerEngine::startGUIManager(Width, Height, [this](GUI::GUIManager& manager) {
                m_pManager = &manager;
                build();
                return true;
            }))
            return;
        Camera& camera = Camera::getDefaultCamera();
        camera.setActive();
        camera.setPosition(Vector3::ZERO);
        camera.setDirection(Vector3(0, 0, -1));
        camera.update();
        m_pCamera = &camera;
        deliver();
        m_bReady = true;
    }
    ~SceneUIScene()
    {
        for (StandardRenderable* reference : m_panelReferences)
            m_tess->destroyStandardRenderable(reference);
        for (auto& ui : m_uis)
        {
            ui->setParent(nullptr);
            ui->markRemoved();
        }
        m_uis.clear();
        for (auto& carrier : m_carriers)
            carrier->markRemoved();
        m_carriers.clear();
        for (StandardRenderable* reference : {m_pRebuiltReference, m_pKeptReference})
            if (reference != nullptr)
                m_tess->destroyStandardRenderable(reference);
        GPUBuffer::flushDelayRelease();
        QUADRON::Instance::setDeferredSignalSink(nullptr);
    }
    SceneUIScene(const SceneUIScene&) = delete;
    SceneUIScene& operator=(const SceneUIScene&) = delete;

    bool ready() const { return m_bReady; }

    void ourFrame()
    {
        moveCarriers();
        m_drawn.clear();
        m_pManager->collectVisibleSceneUIs(m_drawn, m_pCamera);
        for (GUI::RegisteredSceneUI* ui : m_drawn)
            ui->render();
        deliver();
        endFrame();
    }

    // The standard renderable's fill cycle: a new array and buffer each frame; one texture.
    void rebuiltReferenceFrame()
    {
        placeCorners();
        m_pRebuiltReference->setMaxQuads(Panels);
        m_pRebuiltReference->beginPolygon();
        if (m_pRebuiltReference->quads != nullptr)
        {
            writeQuads(m_pRebuiltReference->quads);
            m_pRebuiltReference->quadCount = Panels;
        }
        m_pRebuiltReference->endPolygon();
        m_tess->addStandardRenderable(m_pRebuiltReference);
        endFrame();
    }

    // One array and buffer of the 200 quads kept, rewritten each frame; one texture.
    void keptReferenceFrame()
    {
        placeCorners();
        writeQuads(m_keptQuads.data());
        TessGPUBuffers::rewrite(m_pKeptReference->vertexBuffer, m_keptQuads.data(), m_keptQuads.size());
        m_tess->addStandardRenderable(m_pKeptReference);
        endFrame();
    }

    // A kept one-quad buffer for each panel's texture, the moved ones rewritten, all 200 queued:
    // the draws and uploads the panels' own textures take, without the scene UIs' visibility
    // tests and placement updates.
    void panelReferencesFrame()
    {
        placeCorners();
        for (int i = 1; i < Panels; i += 2)
        {
            std::array<std::uint8_t, StandardRenderable::QuadBytes> quad;
            writeQuad(quad.data(), m_corners[i]);
            TessGPUBuffers::rewrite(m_panelReferences[i]->vertexBuffer, quad.data(), quad.size());
        }
        for (StandardRenderable* reference : m_panelReferences)
            m_tess->addStandardRenderable(reference);
        endFrame();
    }

    std::size_t drawn() const { return m_drawn.size(); }

private:
    static std::array<Vector3, 4> cornersAt(const Vector3& centre)
    {
        const Vector3 right(1.0f, 0, 0), up(0, 0.5f, 0);
        return {centre + right + up, centre + right - up, centre - right - up, centre - right + up};
    }

    void build()
    {
        CEGUI::WindowManager& windows = CEGUI::WindowManager::getSingleton();
        for (int index = 0; index < Panels; ++index)
        {
            auto ui = std::make_unique<QUADRON::SceneUIClient>();
            ui->setSize(Vector2(2.0f, 1.0f));
            ui->setRangeDistance(1000.0f);
            ui->setStretch(true);
            if (index % 2 == 1)
            {
                m_carriers.push_back(std::make_unique<Carrier>());
                m_carriers.back()->setPosition(place(index));
                ui->setParent(m_carriers.back().get());
            }
            else
                ui->setPosition(place(index));
            CEGUI::Window* layout = windows.createWindow("DefaultWindow");
            layout->setArea(
                CEGUI::URect(CEGUI::UDim(0, 0), CEGUI::UDim(0, 0), CEGUI::UDim(0, 128), CEGUI::UDim(0, 64)));
            ui->setLayoutWindow(layout);
            m_corners[index] = cornersAt(place(index));
            m_uis.push_back(std::move(ui));
        }
        for (int index = 0; index < Panels; ++index)
        {
            const auto& own = static_cast<const GUI::GUITexture&>(m_uis[index]->getTarget()->getTexture());
            StandardRenderable* reference =
                m_tess->createStandardRenderable(own.getTexture(), QUADRON::SceneUIClient::MaterialKindInWorld);
            reference->setMaxQuads(1);
            reference->beginPolygon();
            if (std::uint8_t* out = QUADRON::BillboardQuads::takeQuad(*reference))
                writeQuad(out, m_corners[index]);
            reference->endPolygon();
            m_panelReferences.push_back(reference);
        }
        const auto& shown = static_cast<const GUI::GUITexture&>(m_uis.front()->getTarget()->getTexture());
        m_pRebuiltReference =
            m_tess->createStandardRenderable(shown.getTexture(), QUADRON::SceneUIClient::MaterialKindInWorld);
        m_pKeptReference =
            m_tess->createStandardRenderable(shown.getTexture(), QUADRON::SceneUIClient::MaterialKindInWorld);
        m_pKeptReference->setMaxQuads(Panels);
        m_pKeptReference->beginPolygon();
        m_pKeptReference->quadCount = Panels;
        m_pKeptReference->endPolygon();
    }

    void placeCorners()
    {
        moveCarriers();
        for (int i = 1; i < Panels; i += 2)
            m_corners[i] = cornersAt(m_carriers[i / 2]->getPosition());
    }

    static void writeQuad(std::uint8_t* out, const std::array<Vector3, 4>& corners)
    {
        out = QUADRON::BillboardQuads::writeTexturedVertex(out, corners[0], White, 0.0f, 1.0f);
        out = QUADRON::BillboardQuads::writeTexturedVertex(out, corners[1], White, 0.0f, 0.0f);
        out = QUADRON::BillboardQuads::writeTexturedVertex(out, corners[2], White, 1.0f, 0.0f);
        QUADRON::BillboardQuads::writeTexturedVertex(out, corners[3], White, 1.0f, 1.0f);
    }

    void writeQuads(std::uint8_t* out) const
    {
        for (const auto& corners : m_corners)
        {
            writeQuad(out, corners);
            out += StandardRenderable::QuadBytes;
        }
    }

    void endFrame()
    {
        m_tess->clearRenderQueues();
        GPUBuffer::flushDelayRelease();
    }

    // Every call moves the carriers, through four places in turn: the two sides take turns, so
    // each side finds them two places on from where its last frame left them.
    void moveCarriers()
    {
        m_nStep = (m_nStep + 1) % 4;
        const Vector3 shift(0.01f * float(m_nStep), 0, 0);
        for (std::size_t i = 0; i < m_carriers.size(); ++i)
            m_carriers[i]->setPosition(place(int(2 * i + 1)) + shift);
    }

    void deliver()
    {
        const QUADRON::Variant none = QUADRON::Variant::none();
        const QUADRON::Variant* const args[5] = {&none, &none, &none, &none, &none};
        std::vector<std::pair<std::int64_t, std::int32_t>> pending;
        pending.swap(m_queued);
        for (const auto& [id, signal] : pending)
            QUADRON::Instance::dispatchDeferredSignal(id, signal, args, 5);
    }

    // Made before the engine and gone after it, as the scene UIs give their quads back first.
    std::unique_ptr<TessManager, void (*)(TessManager*)> m_tess{Singleton<TessManager>::create(),
                                                              [](TessManager*) { Singleton<TessManager>::destroy(); }};
    Bench::GUIManagerEngine m_engine{PELORIN_MEDIA_ROOT, "bench_client_sceneui", Width, Height};
    GUI::GUIManager* m_pManager = nullptr;
    Camera* m_pCamera = nullptr;
    std::vector<std::unique_ptr<Carrier>> m_carriers;
    std::vector<std::unique_ptr<QUADRON::SceneUIClient>> m_uis;
    std::vector<std::pair<std::int64_t, std::int32_t>> m_queued;
    std::vector<GUI::RegisteredSceneUI*> m_drawn;
    std::array<std::array<Vector3, 4>, Panels> m_corners{};
    StandardRenderable* m_pRebuiltReference = nullptr;
    StandardRenderable* m_pKeptReference = nullptr;
    std::vector<StandardRenderable*> m_panelReferences;
    std::array<std::uint8_t, Panels * StandardRenderable::QuadBytes> m_keptQuads{};
    int m_nStep = 0;
    bool m_bReady = false;
};

template <typename ReferenceFrame>
void timeAgainst(benchmark::State& state, ReferenceFrame referenceFrame)
{
    SceneUIScene scene;
    if (!scene.ready())
    {
        state.SkipWithError("no EGL display, engine programs or GUI library");
        return;
    }
    scene.ourFrame();
    if (scene.drawn() != Panels)
    {
        state.SkipWithError("not every panel is visible");
        return;
    }
    Bench::timeSideBySide(
        state, 1, [&](int) { scene.ourFrame(); }, [&](int) { (scene.*referenceFrame)(); }, [] {});
}

void BM_VisibleSceneUIsFrame(benchmark::State& state)
{
    timeAgainst(state, &SceneUIScene::panelReferencesFrame);
}
BENCHMARK(BM_VisibleSceneUIsFrame)->Unit(benchmark::kMicrosecond);

void BM_VisibleSceneUIsFrameAgainstOneKeptBufferOfOneTexture(benchmark::State& state)
{
    timeAgainst(state, &SceneUIScene::keptReferenceFrame);
}
BENCHMARK(BM_VisibleSceneUIsFrameAgainstOneKeptBufferOfOneTexture)->Unit(benchmark::kMicrosecond);

void BM_VisibleSceneUIsFrameAgainstABufferMadeEachFrame(benchmark::State& state)
{
    timeAgainst(state, &SceneUIScene::rebuiltReferenceFrame);
}
BENCHMARK(BM_VisibleSceneUIsFrameAgainstABufferMadeEachFrame)->Unit(benchmark::kMicrosecond);
}
