// Particle layers played from a seeded generator against particle_model.py.
#include "engine/effect/EffectParticleControllerSet.h"
#include "engine/effect/EffectParticleEmitters.h"
#include "engine/effect/EffectSystem.h"
#include "engine/effect/EffectSystemManager.h"
#include "engine/math/Math.h"
#include "engine/scene/SceneNode.h"
#include "tests/engine/effect/EffectTestKinds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace ZEPH;

namespace
{
// One case of the model, played as its lines come.
class ModelledEmitter
{
public:
    // The header fields are read in a fixed order: name, layer type, seed, UI flag, face. The
    // layer gets its effect, and the effect its parent node, before any property is set, so later
    // "node" lines move an emitter that is already attached.
    ModelledEmitter(std::istringstream& header)
    {
        std::int32_t ui = 0;
        header >> m_name >> m_type >> m_seed >> ui >> m_face;
        m_effect = std::make_unique<EffectSystem>("particles", ui != 0, false);
        m_effect->setParentSceneNode(&m_node);
        // The cast is unchecked, so the type in a case line has to be that of a particle layer.
        m_layer.reset(static_cast<EffectLayerParticles*>(EffectSystemManager::createLayer(m_type)));
        m_layer->setEffect(m_effect.get());
        addKeyFrame(*m_layer, EffectKeyFrame::IM_CONTROLLER, 0, 0);
    }

    // The cube's face counter is shared by the process: only the case modelled for its phase runs.
    bool runs() const { return m_face < 0 || static_cast<std::int32_t>(EffectLayerParticlesCube::getFaceCounter() % 3) == m_face; }
    const std::string& name() const { return m_name; }

    // Applies one line of the case, chosen by its tag. "set", "spline" and "node" change the
    // inputs, "frame" advances time, and "count" and "p" compare the state reached so far, so the
    // order of the lines matters. A line with another tag is ignored.
    void play(const std::string& tag, std::istringstream& fields)
    {
        if (tag == "set")
        {
            std::string name;
            fields >> name;
            std::string value;
            // Takes the rest of the line, so a value with spaces such as "1 1 1 0.5" stays whole;
            // std::ws drops the gap after the name.
            std::getline(fields >> std::ws, value);
            EXPECT_TRUE(m_layer->setPropertyValue(String(name.c_str()), String(value.c_str()))) << name;
        }
        else if (tag == "spline")
        {
            std::vector<Vector3> points;
            Vector3 point;
            // Ends at the first triple that can't be read in full, so an incomplete last point is
            // not added.
            while (fields >> point.x >> point.y >> point.z)
                points.push_back(point);
            m_layer->getControllerSet()->setSplinePoints(points.data(), points.size());
        }
        else if (tag == "node")
        {
            Vector3 position;
            Quaternion turn;
            Vector3 scale;
            fields >> position.x >> position.y >> position.z >> turn.w >> turn.x >> turn.y >> turn.z >> scale.x >>
                scale.y >> scale.z;
            m_node.setWorldPosition(position);
            m_node.setWorldOrientation(turn);
            m_node.setWorldScaling(scale);
            m_node.update(true);
        }
        else if (tag == "frame")
        {
            // Starting is put off until the first frame so that the setup lines above it are in
            // place when the layer is prepared.
            startOnce();
            std::int32_t delta = 0;
            fields >> delta;
            m_layer->update(delta);
        }
        else if (tag == "count")
        {
            std::size_t count = 0;
            fields >> count;
            EXPECT_EQ(m_layer->getActiveList().size(), count) << m_name;
        }
        else if (tag == "p")
            check(fields);
    }

private:
    void startOnce()
    {
        if (m_started)
            return;
        m_started = true;
        m_layer->prepare();
        m_layer->restart();
        // Seeded last, so that nothing drawn while preparing or restarting can shift the sequence
        // the model expects.
        Math::UnitRandom(m_seed);
    }

    // Compares one live particle, found by its position in the active list, with the 18 numbers
    // that follow the index.
    void check(std::istringstream& fields)
    {
        std::size_t index = 0;
        fields >> index;
        const std::vector<float> expected{std::istream_iterator<float>(fields), std::istream_iterator<float>()};
        ASSERT_EQ(expected.size(), 18u);
        // Has to stop the check here: the next line would step past the end of the list.
        ASSERT_LT(index, m_layer->getActiveList().size()) << m_name;
        const EffectParticle& p = **std::next(m_layer->getActiveList().begin(), static_cast<std::ptrdiff_t>(index));
        const float actual[18] = {p.m_vPosition.x,     p.m_vPosition.y,     p.m_vPosition.z,     p.m_vDirection.x,
                                  p.m_vDirection.y,    p.m_vDirection.z,    p.m_vMoveDirection.x, p.m_vMoveDirection.y,
                                  p.m_vMoveDirection.z, float(p.m_nLife),   float(p.m_nAge),     p.m_fSpeed,
                                  p.m_colour.r,        p.m_colour.g,        p.m_colour.b,        p.m_colour.a,
                                  p.m_fScale,          p.m_fSelfRotation};
        static const char* const kNames[18] = {"x", "y", "z", "dx", "dy", "dz", "mx", "my", "mz", "life", "age",
                                               "speed", "r", "g", "b", "a", "scale", "rotation"};
        // The tolerance is absolute up to 1 and relative above it: an expected 250 may be off by
        // 0.0025, an expected 0.2 by 0.00001.
        for (std::size_t i = 0; i < 18; ++i)
            EXPECT_NEAR(actual[i], expected[i], 1e-5 * std::max(1.0f, std::fabs(expected[i])))
                << m_name << " particle " << index << " " << kNames[i];
    }

    std::string m_name;
    std::int32_t m_type = 0;
    std::int32_t m_seed = 0;
    // A negative face means that the case doesn't depend on the face counter.
    std::int32_t m_face = -1;
    // Declared before the effect and the layer, so it is destroyed after them; the effect is given
    // its address.
    SceneNode m_node;
    std::unique_ptr<EffectSystem> m_effect;
    std::unique_ptr<EffectLayerParticles> m_layer;
    bool m_started = false;
};
}

TEST(EffectParticleMotion, SeededEmittersMoveAsModelled)
{
    std::ifstream in(PELORIN_PARTICLE_CASES);
    ASSERT_TRUE(in.good());
    std::unique_ptr<ModelledEmitter> emitter;
    std::vector<std::string> played;
    std::string line;
    while (std::getline(in, line))
    {
        std::istringstream fields(line);
        std::string tag;
        fields >> tag;
        if (tag == "case")
        {
            emitter = std::make_unique<ModelledEmitter>(fields);
            // A name can come back with another face. The first variant that fits the counter is
            // played and later ones with that name are dropped. Without an emitter the lines up to
            // the next "case" are skipped.
            if (!emitter->runs() || std::find(played.begin(), played.end(), emitter->name()) != played.end())
                emitter.reset();
            else
                played.push_back(emitter->name());
        }
        else if (emitter != nullptr)
            emitter->play(tag, fields);
    }
    // Catches cases that were silently skipped, which would otherwise pass.
    EXPECT_EQ(played.size(), 9u);
}
