// Particle layers side by side with plain loops. Update: 100 point emitters of about 1,000 live
// particles (rate 1,000, life 1,000 ms, a colour change and a scale change, world space), one
// 16 ms step each, against a flat array doing the same emission, restore, controller arithmetic
// and motion. Quads: the camera-facing quads of 100 emitters of 500 live particles against a loop
// writing the same corners, colours, texture corners and indices into one array. Target for
// both ratios: at most 1.5.
#include "bench/engine/effect/EffectBenchWorld.h"
#include "bench/support/HeadlessRenderer.h"
#include "bench/support/SideBySideTiming.h"
#include "engine/effect/EffectColorChange.h"
#include "engine/effect/EffectKeyFrame.h"
#include "engine/effect/EffectParticleControllerSet.h"
#include "engine/effect/EffectParticleEmitters.h"
#include "engine/effect/EffectRenderable.h"
#include "engine/effect/EffectScaleChange.h"
#include "engine/effect/EffectSystem.h"
#include "engine/effect/EffectSystemManager.h"
#include "engine/scene/Camera.h"
#include "engine/scene/SceneNode.h"
#include "engine/stream/MemoryDataStream.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace ZEPH;

constexpr int kEmitters = 100;
// Milliseconds per step, used both for the run-up to the steady state and for the timed updates of
// both sides.
constexpr std::int32_t kStep = 16;
// Colour changes per second in 256ths of the full range: -64 takes 0.25 off red in one second,
// -128 takes 0.5 off alpha. The engine's controller and the plain loop read the same constants.
constexpr std::int32_t kColourRed = -64;
constexpr std::int32_t kColourAlpha = -128;
constexpr float kScaleChange = 0.5f;

// The effect is given the addresses of node and cameraCell, so the struct must not move;
// makeEmitters therefore builds it on the heap. The effect is declared after node and camera and
// so is destroyed before them.
struct Emitters
{
    SceneNode node;
    std::unique_ptr<Camera> camera;
    // setCurrentCamera takes the address of a camera pointer, so that pointer needs a home that
    // lives as long as the effect.
    Camera* cameraCell = nullptr;
    std::unique_ptr<EffectSystem> effect;
    // Pointers into the effect's own layers, not owned here.
    std::vector<EffectLayerParticles*> layers;
};

// Point emitters read from a file (each with its material), played until their pools are in
// their steady state.
std::unique_ptr<Emitters> makeEmitters(bool followParent, const char* rate, const char* life, bool controllers)
{
    EffectSystem source("source", false, false);
    for (int i = 0; i < kEmitters; ++i)
    {
        EffectLayer* layer = EffectSystemManager::createLayer(EffectLayerParticlesPoint::kType);
        auto* keyFrame = new EffectKeyFrame();
        keyFrame->m_nDuration = 0;
        layer->addKeyFrame(keyFrame);
        layer->setPropertyValue("layer_pt_emitterrate", rate);
        // Lowest and highest life get the same value, as do the two speeds below. The plain loop
        // can then use the fixed values 1,000 ms and 2.
        layer->setPropertyValue("layer_pt_leavetime", life);
        layer->setPropertyValue("layer_pt_maxleavetime", life);
        layer->setPropertyValue("layer_pt_speed", "2");
        layer->setPropertyValue("layer_pt_maxspeed", "2");
        layer->setPropertyValue("layer_pt_addspeed", "1");
        // Decides the space of the particles. The update benchmark passes false and its plain loop
        // adds the origin itself; the quad benchmark passes true and its plain loop applies the
        // node's world matrix.
        layer->setPropertyValue("layer_pt_fallowparent", followParent ? "true" : "false");
        if (controllers)
        {
            EffectParticleControllerSet* set = static_cast<EffectLayerParticles*>(layer)->getControllerSet();
            auto* colour = new EffectColorChange();
            colour->m_red = kColourRed;
            colour->m_alpha = kColourAlpha;
            set->addController(colour);
            auto* scale = new EffectScaleChange();
            scale->m_scale = kScaleChange;
            set->addController(scale);
        }
        source.addLayer(layer);
    }
    // The effect goes through its file format: exported into a 1 MiB buffer, cut to the bytes
    // written, then imported into the effect that is measured.
    std::string bytes(1 << 20, '\0');
    MemoryDataStream out(bytes.data(), bytes.size());
    source.exportData(out, 0x1000A);
    bytes.resize(out.tell());

    auto made = std::make_unique<Emitters>();
    made->node.setWorldPosition({1.0f, 2.0f, 3.0f});
    // A quarter turn about Y, so that directions and positions really need the node's rotation.
    made->node.setWorldOrientation(Quaternion(std::sqrt(0.5f), 0.0f, std::sqrt(0.5f), 0.0f));
    made->node.update(true);
    made->camera = std::make_unique<Camera>(Camera::Perspective, false);
    made->camera->setPosition({0.0f, 5.0f, 30.0f});
    made->camera->setDirection({0.0f, -0.2f, -1.0f});
    made->camera->update();
    // Set before its address is handed to the effect, and before prepare and start run.
    made->cameraCell = made->camera.get();
    made->effect = std::make_unique<EffectSystem>("bench", false, false);
    MemoryDataStream in(bytes.data(), bytes.size());
    made->effect->importData(in);
    made->effect->setParentSceneNode(&made->node);
    made->effect->setCurrentCamera(&made->cameraCell);
    made->effect->prepare(true);
    made->effect->start();
    // 69 steps of 16 ms make 1,104 ms, more than one life of 1,000 ms. By then particles die as
    // fast as they appear: about 1,000 live at rate 1,000, about 500 at rate 500.
    for (int t = 0; t < 1100; t += kStep)
        made->effect->update(kStep);
    for (EffectLayer* layer : made->effect->getLayers())
        made->layers.push_back(static_cast<EffectLayerParticles*>(layer));
    return made;
}

// One emitter's particles in one flat array, with a stack of its free slots.
struct PlainEmitter
{
    // The saved values are what a particle returns to at the start of a step. Changes are computed
    // from them and the total age, so they do not pile up from step to step.
    struct Record
    {
        Vector3 position;
        Vector3 savedPosition;
        Quaternion orientation;
        Quaternion savedOrientation;
        float selfRotation;
        float savedSelfRotation;
        std::int32_t drawDelay = 2;
        Vector3 move;
        Vector3 origin;
        Color colour;
        Color savedColour;
        float scale;
        float savedScale;
        float speed;
        std::int32_t age;
        std::int32_t life;
        // False in a new pool, since the vector value-initialises its records; the slot loop skips
        // them until emission sets the flag.
        bool alive;
        bool started;
    };
    // Never resized after construction, because free refers to the slots by index.
    std::vector<Record> records;
    std::vector<std::uint32_t> free;
    // Milliseconds that have not yet been turned into particles; the remainder carries over to the
    // next step.
    std::int32_t accum = 0;
    bool first = true;

    explicit PlainEmitter(std::size_t size) : records(size)
    {
        // Filled from the highest index down, so the back of the stack is slot 0 and slots are
        // first handed out in rising order. The test before the decrement lets the unsigned
        // counter end at 0.
        for (std::size_t i = size; i-- > 0;)
            free.push_back(static_cast<std::uint32_t>(i));
    }

    // Emission comes first, then one pass over the slots: age, restore, change, move. Slots freed
    // in the pass are reused from the next step on. interval is the time between two particles in
    // milliseconds.
    void step(std::int32_t delta, std::int32_t interval, const SceneNode& node, float layerScale,
              const Color& layerColour)
    {
        const Vector3 move = node.getWorldOrientation().rotate(Vector3::UNIT_Z);
        accum += delta;
        // With delta 16 and interval 1, the first step emits 15 particles with ages 15 down to 1
        // and keeps 1 ms; the next starts from 17 and emits 16. The first flag forces one particle
        // even when the interval has not yet passed.
        while (accum > interval || first)
        {
            first = false;
            accum -= interval;
            if (free.empty())
                break;
            Record& r = records[free.back()];
            // What is left of accum is the time since this particle was due, so particles of one
            // step start with staggered ages instead of in one clump.
            r.age = accum;
            r.life = 1000;
            // The slot is taken off the stack only after this test, so a particle already past its
            // life leaves the slot free.
            if (r.age > r.life)
                continue;
            free.pop_back();
            r.alive = true;
            r.started = false;
            r.speed = 2.0f;
            r.move = move;
            r.savedColour = Color(1.0f, 1.0f, 1.0f, 1.0f);
            r.savedScale = node.getWorldScaling().x;
            r.savedPosition = Vector3(0.0f);
            r.savedOrientation = node.getWorldOrientation();
            r.savedSelfRotation = 0.0f;
            // Taken once at birth: living particles stay in world space and do not follow the
            // node.
            r.origin = node.getWorldPosition();
        }
        for (std::uint32_t i = 0; i < records.size(); ++i)
        {
            Record& r = records[i];
            if (!r.alive)
                continue;
            --r.drawDelay;
            r.age += delta;
            // Strictly greater, so a particle of exactly 1,000 ms still lives through this step.
            if (r.age > r.life)
            {
                r.alive = false;
                free.push_back(i);
                continue;
            }
            r.position = r.savedPosition;
            r.orientation = r.savedOrientation;
            r.selfRotation = r.savedSelfRotation;
            r.colour = r.savedColour;
            r.scale = r.savedScale;
            if (r.age > 0)
            {
                // The first pass keeps the starting colour and scale; later passes measure the
                // change from those.
                if (!r.started)
                {
                    r.savedColour = r.colour;
                    r.savedScale = r.scale;
                    r.started = true;
                }
                const float seconds = float(r.age) * 0.001f;
                // Seconds divided by 256. At 500 ms a white particle has red 1 - 64 * 0.5 / 256 =
                // 0.875 and alpha 0.75.
                const float k = seconds * 0.00390625f;
                const auto clamp = [](float c) { return std::clamp(c, 0.0f, 1.0f); };
                r.colour = Color(clamp(r.savedColour.r + float(kColourRed) * k), clamp(r.savedColour.g),
                                 clamp(r.savedColour.b), clamp(r.savedColour.a + float(kColourAlpha) * k));
                // At 500 ms a scale of 1 has become 1.25. The lower bound keeps a shrinking
                // particle from reaching zero or turning over.
                r.scale = std::clamp(r.savedScale + seconds * kScaleChange, 0.01f, 9999.0f);
            }
            const float t = float(r.age) * 0.001f;
            // Distance from the total age, not added up per step: (0.5 * t + 2) * t gives 1.125
            // after half a second and 2.5 after one. The 1.0 is the added speed set in
            // makeEmitters.
            r.position += r.move * ((1.0f * 0.5f * t + r.speed) * t);
            // The layer scale stretches the path only; the origin is added afterwards and stays
            // unscaled.
            r.position *= layerScale;
            r.position += r.origin;
            // Applied to the working colour and not to the saved one, which would otherwise be
            // multiplied again in each step.
            r.colour.r *= layerColour.r;
            r.colour.g *= layerColour.g;
            r.colour.b *= layerColour.b;
            r.colour.a *= layerColour.a;
        }
    }
};

void UpdateVersusPlainLoop(benchmark::State& state)
{
    // Static, because the library may call this function several times; the emitters are built
    // once and go on from their last state.
    static const std::unique_ptr<Emitters> emitters = makeEmitters(false, "1000", "1000", true);
    // Live and free particles together are the whole pool of a layer, so the plain pools have as
    // many slots as the engine's.
    static std::vector<PlainEmitter> plain(kEmitters, PlainEmitter(emitters->layers.front()->getActiveList().size() +
                                                                   emitters->layers.front()->getFreeList().size()));
    for (int t = 0; t < 1100; t += kStep)
        for (PlainEmitter& e : plain)
            e.step(kStep, 1, emitters->node, emitters->layers.front()->m_fScale, emitters->layers.front()->m_colour);
    Bench::timeSideBySide(
        state, 1,
        [&](int) {
            // The layers are updated directly, so the effect's own update around them is not part
            // of the time.
            for (EffectLayerParticles* layer : emitters->layers)
                layer->update(kStep);
        },
        [&](int) {
            for (PlainEmitter& e : plain)
                e.step(kStep, 1, emitters->node, emitters->layers.front()->m_fScale, emitters->layers.front()->m_colour);
            benchmark::DoNotOptimize(plain.data());
        },
        [] {});
    state.counters["live"] = double(emitters->layers.front()->getActiveList().size());
}

// The same camera-facing quads by hand, for the particles of the layers as they are.
struct PlainQuads
{
    std::vector<EffectVertexFmt> vertices;
    std::vector<std::uint16_t> indices;

    void frame(const Emitters& emitters)
    {
        // The node belongs to an object that is not const, which makes casting the const away
        // allowed.
        SceneNode& node = const_cast<SceneNode&>(emitters.node);
        const Matrix4& w = node.getWorldMatrix();
        // The camera's orientation as the effect sees it locally: the corners are built in local
        // space and the world matrix is applied to them afterwards.
        const Quaternion& q = emitters.effect->getLocalCameraOrientation();
        const Vector3 right = q.rotate(Vector3::UNIT_X);
        const Vector3 up = q.rotate(Vector3::UNIT_Y);
        std::size_t v = 0;
        std::size_t n = 0;
        for (const auto& layer : emitters.layers)
        {
            for (const EffectParticle* p : layer->getActiveList())
            {
                const Vector3 x = right * (layer->m_fScale * layer->m_fWidth * p->m_fScale);
                const Vector3 y = up * (layer->m_fScale * layer->m_fHeight * p->m_fScale);
                // Lower left, lower right, upper left, upper right, each half an edge from the
                // centre. The texture corners and the index pattern follow this order.
                const Vector3 corners[4] = {p->m_vPosition - x * 0.5f - y * 0.5f, p->m_vPosition + x * 0.5f - y * 0.5f,
                                            p->m_vPosition - x * 0.5f + y * 0.5f, p->m_vPosition + x * 0.5f + y * 0.5f};
                const float uv[4][2] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
                const std::uint32_t colour = p->m_colour.getAsABGR();
                // 2048 is a multiple of 4, so a quad never straddles the wrap: quad 511 has base
                // 2044 and quad 512 has base 0.
                const auto base = static_cast<std::uint16_t>(v % 2048);
                for (int i = 0; i < 4; ++i)
                {
                    const Vector3 c = w.transformAffine(corners[i]);
                    vertices[v++] = {c.x, c.y, c.z, colour, uv[i][0], uv[i][1]};
                }
                const std::uint16_t quad[6] = {base, std::uint16_t(base + 2), std::uint16_t(base + 1),
                                               std::uint16_t(base + 1), std::uint16_t(base + 2), std::uint16_t(base + 3)};
                std::copy(quad, quad + 6, indices.begin() + std::ptrdiff_t(n));
                n += 6;
            }
        }
    }
};

void QuadsVersusPlainLoop(benchmark::State& state)
{
    if (!Bench::effectRendererReadyOverMedia(PELORIN_MEDIA_ROOT))
    {
        state.SkipWithError("no headless renderer or no engine programs");
        return;
    }
    // Made only after the renderer check, since prepare runs inside makeEmitters.
    static const std::unique_ptr<Emitters> emitters = makeEmitters(true, "500", "1000", false);
    // The arrays are sized once from this count. It stays right because nothing updates the
    // particles during the timing, so both sides draw the same quads in each frame.
    std::size_t quads = 0;
    for (const auto& layer : emitters->layers)
        quads += layer->getActiveList().size();
    PlainQuads plain;
    plain.vertices.resize(quads * 4);
    plain.indices.resize(quads * 6);
    // The renderables hold fewer layers of 500 quads than there are: half the layers, recycled,
    // then the other half.
    const auto draw = [&] {
        for (int half = 0; half < 2; ++half)
        {
            // Even layers first, then odd ones, 50 each time or about 25,000 quads, with the lists
            // recycled in between.
            for (int i = half; i < kEmitters; i += 2)
                emitters->layers[std::size_t(i)]->_updateRenderQueue();
            EffectSystemManager::Instance()->prepareRenderLists();
        }
    };
    Bench::timeSideBySide(
        state, 1, [&](int) { draw(); },
        [&](int) {
            plain.frame(*emitters);
            benchmark::DoNotOptimize(plain.vertices.data());
            benchmark::DoNotOptimize(plain.indices.data());
        },
        [] {});
    state.counters["quads"] = double(quads);
}

BENCHMARK(UpdateVersusPlainLoop)->Unit(benchmark::kMicrosecond);
BENCHMARK(QuadsVersusPlainLoop)->Unit(benchmark::kMicrosecond);
}
