// One first-person frame of the hand code: the swing timer, the bare hand on its walking track,
// the held item on its pistol track with its record, and the item in a third-person hand at a
// socket, against the same transform chains written with glm and the records and tracks found
// by name in maps. Target: at most 20 microseconds of CPU time a frame on one core.
#include "bench/support/RatioReporter.h"
#include "client/objectrender/FirstPersonHand.h"
#include "client/objectrender/ModelManager.h"
#include "client/objectrender/ObjectModel.h"

#include <benchmark/benchmark.h>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
// This id also appears as text in the reference map keys "3" and "3/third", so a change here must
// be made there as well.
constexpr std::int32_t HeldId = 3;
constexpr float Deg = 0.01745329f;

// The engine's row-major matrix read as glm's column-major one: the same sixteen floats.
glm::mat4 glmOf(const ZEPH::Matrix4& m)
{
    // Element i goes to column i / 4, row i % 4, so element 13 lands in column 3, row 1, where glm
    // keeps the y of a translation. No transpose is needed.
    glm::mat4 out;
    for (int i = 0; i < 16; ++i)
        out[i / 4][i % 4] = m.m[i];
    return out;
}

// Three keys, interpolated as the file's tracks are.
class ThreeKeyTrack : public QUADRON::HandAnimationTrack
{
public:
    // Keys 1 and 2 are copied from key 0 before their own values are set; a copy made later would
    // overwrite their times. The translation is the same in all three, so just the rotation moves:
    // out to key 1 at 0.15 and back at 0.5.
    ThreeKeyTrack()
    {
        keys[0].translate = {0.5f, -0.45f, -0.9f};
        keys[1] = keys[0];
        keys[1].time = 0.15f;
        keys[1].rotate = {18.0f, 45.0f, 0.0f};
        keys[2] = keys[0];
        keys[2].time = 0.5f;
    }
    // Equals the time of the last key, so a progress of 0 to 1 times this duration covers the
    // whole track.
    float getDuration() const override { return 0.5f; }
    bool isNewRotate() const override { return false; }
    QUADRON::HandAnimationKey sample(float t) const override { return sampleKeys(keys, t); }

    // Finds the segment that holds t and blends its two keys linearly. At t = 0.325 the segment is
    // 1 and f = (0.325 - 0.15) / 0.35 = 0.5, halfway from key 1 to key 2. The clamp holds the last
    // key for times past the end. Neighbouring keys need different times, since their difference
    // is the divisor.
    static QUADRON::HandAnimationKey sampleKeys(const QUADRON::HandAnimationKey (&k)[3], float t)
    {
        const int i = t <= k[1].time ? 0 : 1;
        const float f = std::clamp((t - k[i].time) / (k[i + 1].time - k[i].time), 0.0f, 1.0f);
        QUADRON::HandAnimationKey out;
        out.rotate = k[i].rotate + (k[i + 1].rotate - k[i].rotate) * f;
        out.translate = k[i].translate + (k[i + 1].translate - k[i].translate) * f;
        out.time = t;
        return out;
    }
    QUADRON::HandAnimationKey keys[3];
};

// Takes the place of a drawn hand: the values it is handed go to DoNotOptimize, so the work that
// produced them cannot be dropped, and nothing is drawn.
class NoBody : public QUADRON::HandBody
{
public:
    bool prepare() override { return true; }
    void setWorldMatrix(const ZEPH::Matrix4& m) override { benchmark::DoNotOptimize(m); }
    void setLocal(const ZEPH::Vector3& p, const ZEPH::Quaternion& q) override
    {
        benchmark::DoNotOptimize(p);
        benchmark::DoNotOptimize(q);
    }
    void setColour(const ZEPH::Color& c) override { benchmark::DoNotOptimize(c); }
    void submit() override {}
};

class HeldMesh : public QUADRON::ObjectModel
{
public:
    bool render(std::uint32_t argb, const ZEPH::Matrix4& m, ZEPH::Camera*, bool, bool, bool) override
    {
        benchmark::DoNotOptimize(argb);
        benchmark::DoNotOptimize(m);
        return true;
    }
    bool addToRenderQueue(std::uint32_t, bool, bool, bool) override { return true; }
    std::int32_t getRenderType() const override { return 2; }
};

struct Frame
{
    // Gives both sides the same numbers: the two records registered with the model manager are
    // repeated in the reference map and must be kept equal, or the two sides would compute
    // different transforms. The singleton is created before its first use through Instance().
    Frame()
    {
        ZEPH::Singleton<QUADRON::ModelManager>::create();
        QUADRON::ModelManager::Instance()->setModelMatItemFirst(HeldId, 1.2f, {0.1f, 0.0f, -0.1f}, 0.2f, 0.1f, 0.0f);
        QUADRON::ModelManager::Instance()->setModelMatItemThird(HeldId, 0.8f, {0.0f, 0.1f, 0.0f}, 0.0f, 0.3f, 0.0f);
        // The maker ignores both names it is given, so each track it makes has the same three keys
        // as the reference's tracks.
        QUADRON::HandAnimationTrack::maker() = [](const ZEPH::String&, const ZEPH::String&)
        { return std::make_unique<ThreeKeyTrack>(); };
        socket.makeRotationYawPitchRoll(0.4f, -0.3f, 0.2f);
        socket.setTranslation({3.0f, 64.5f, -7.0f});
        reference.records["3"] = {1.2f, {0.1f, 0.0f, -0.1f}, 0.2f, 0.1f, 0.0f};
        reference.records["3/third"] = {0.8f, {0.0f, 0.1f, 0.0f}, 0.0f, 0.3f, 0.0f};
    }

    // Each holder is built over the same swing timer, previous action and dirty flag of this
    // Frame, so the holders of one frame share that state. The hold strength is repeated as the
    // colour in referenceFrame.
    QUADRON::HandHolder holder(QUADRON::ObjectModel* model, const ZEPH::String& action, const ZEPH::String& base)
    {
        QUADRON::HandHolder h = QUADRON::HandHolder::over(swingTime, swingLength, action, base, previous, dirty);
        h.heldModel = model;
        h.heldModelId = HeldId;
        h.holdStrength = {0.9f, 1.0f, 1.0f, 1.0f};
        return h;
    }

    // The timer is stepped once a frame, through the item's holder. The bare hand's holder is made
    // after the possible restart, so both are drawn from the same swing.
    void oursFrame()
    {
        QUADRON::HandHolder item = holder(&mesh, shoot, walk);
        QUADRON::FirstPersonHand::updateSwingTimer(item, 0.016f);
        // The swing starts again when it ends, as a held trigger would.
        if (swingTime <= 0.0f)
        {
            // Time and length are set together, so a new swing has its full 0.5 left, the value
            // the reference also restarts from.
            swingTime = swingLength = 0.5f;
        }
        hand.renderFirstPersonHand(item, 0.5f);
        hand.renderHeldItem(item, socket, 0.5f);
        QUADRON::HandHolder bare = holder(nullptr, idle, walk);
        hand.renderFirstPersonHand(bare, 0.5f);
    }

    // The three angles are in radians, as glm::rotate takes them directly, while the rotations of
    // the track keys are in degrees and are multiplied by Deg.
    struct Record
    {
        float scale;
        glm::vec3 offset;
        float rx, ry, rz;
    };
    struct Reference
    {
        std::map<std::string, Record> records;
        std::map<std::string, ThreeKeyTrack> tracks{{"PistolShoot", {}}, {"Walk", {}}};
        float time = 0.5f;
    };

    // Each glm call multiplies on the right, so a vertex meets the steps in reverse: z, y and x
    // rotation, then scale, then offset. The record's own scale therefore leaves its offset alone,
    // but a scale already in m does not: after the 1.8 in referenceFrame, an offset of 0.1 counts
    // as 0.18.
    static glm::mat4 recordSteps(glm::mat4 m, const Record& r)
    {
        m = glm::translate(m, r.offset);
        m = glm::scale(m, glm::vec3(r.scale));
        m = glm::rotate(m, r.rx, glm::vec3(1, 0, 0));
        m = glm::rotate(m, r.ry, glm::vec3(0, 1, 0));
        return glm::rotate(m, r.rz, glm::vec3(0, 0, 1));
    }

    void referenceFrame()
    {
        // Time runs down from 0.5 and d is the part of the swing already done. The first frame
        // gives 0.484, so d = 0.032 and the tracks are sampled at 0.016. With 0.016 or less left,
        // the swing restarts at d = 0.
        reference.time = reference.time > 0.016f ? reference.time - 0.016f : 0.5f;
        const float d = 1.0f - reference.time / 0.5f;
        // The held item on its track, with the mesh kind's steps and its record.
        const ThreeKeyTrack& pistol = reference.tracks.at("PistolShoot");
        const QUADRON::HandAnimationKey key = pistol.sample(d * pistol.getDuration());
        glm::mat4 m(1.0f);
        m = glm::translate(m, glm::vec3(key.translate.x, key.translate.y, key.translate.z));
        // The order y, x, z is the same one the bare hand's quaternion uses below; rotations do
        // not commute, so another order would give another pose.
        m = glm::rotate(m, key.rotate.y * Deg, glm::vec3(0, 1, 0));
        m = glm::rotate(m, key.rotate.x * Deg, glm::vec3(1, 0, 0));
        m = glm::rotate(m, key.rotate.z * Deg, glm::vec3(0, 0, 1));
        m = glm::translate(m, glm::vec3(-1.1f, 0.7f, 0.2f));
        m = glm::scale(m, glm::vec3(1.8f));
        m = glm::rotate(m, -90.0f * Deg, glm::vec3(1, 0, 0));
        m = glm::rotate(m, 50.0f * Deg, glm::vec3(0, 0, 1));
        m = recordSteps(m, reference.records.at("3"));
        benchmark::DoNotOptimize(m);
        // The item at the third-person socket.
        glm::mat4 third = recordSteps(glmOf(socket), reference.records.at("3/third"));
        third = glm::translate(third, glm::vec3(0.0f));
        benchmark::DoNotOptimize(third);
        // The bare hand on its walking track: a position and an orientation.
        const ThreeKeyTrack& walking = reference.tracks.at("Walk");
        const QUADRON::HandAnimationKey step = walking.sample(d * walking.getDuration());
        const glm::quat q = glm::angleAxis(step.rotate.y * Deg, glm::vec3(0, 1, 0)) *
                            glm::angleAxis(step.rotate.x * Deg, glm::vec3(1, 0, 0)) *
                            glm::angleAxis(step.rotate.z * Deg, glm::vec3(0, 0, 1));
        benchmark::DoNotOptimize(q);
        benchmark::DoNotOptimize(step.translate);
        const glm::vec4 colour = glm::vec4(0.9f, 1.0f, 1.0f, 1.0f) * glm::vec4(1.0f);
        benchmark::DoNotOptimize(colour);
    }

    // Members are built before the constructor's body runs, so this hand exists before the model
    // manager is created and before the track maker is set.
    QUADRON::FirstPersonHand hand{[] { return std::make_unique<NoBody>(); }};
    HeldMesh mesh;
    ZEPH::Matrix4 socket;
    float swingTime = 0.0f, swingLength = 0.0f;
    ZEPH::String shoot = "pistol_shoot", walk = "walk", idle = "idle", previous;
    bool dirty = false;
    Reference reference;
};
}

namespace
{
Frame& frame()
{
    // Built on the first call and shared by both benchmarks. They call frame() ahead of their
    // timed loops, so the setup is not measured, and the process-wide singleton is created once.
    static Frame made;
    return made;
}

void handOurs(benchmark::State& state)
{
    Frame& f = frame();
    for (auto _ : state)
        f.oursFrame();
}

void handReference(benchmark::State& state)
{
    Frame& f = frame();
    for (auto _ : state)
        f.referenceFrame();
}
}

// The part of the name after the slash is what main passes to the reporter as "ours" and
// "reference", so the names and those arguments must change together.
BENCHMARK(handReference)->Name("FirstPersonHandFrame/reference")->Unit(benchmark::kMicrosecond);
BENCHMARK(handOurs)->Name("FirstPersonHandFrame/ours")->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    Bench::RatioReporter reporter("CPU time of a first-person frame of the hand and held items / the same chains "
                                  "with glm (the target is 20 microseconds a frame)",
                                  "ours", "reference");
    reporter.compareCpuTime();
    return Bench::runBenchmarks(argc, argv, reporter);
}
