/*
 * Draws a constraint as one primitive stretched between its two pivots, with the look chosen at
 * compile time. Scene codes, visibility and the debug graph flag meet in updateSceneRegistration,
 * which decides whether the client is registered for drawing. Each render then takes the pivots'
 * drawn positions, rebuilds the mesh where the look calls for it and places it from the master
 * towards the slave. Colour reaches the primitive when it is made and, except for joints, whenever
 * the display changes.
 */
#pragma once

#include "client/part/physical/ConstraintPivotClient.h"
#include "client/part/physical/PhysicalTwin.h"
#include "client/scene/RenderBase.h"
#include "client/twin/ClientTwin.h"
#include "engine/memory/String.h"
#include "engine/primitive/PrimitiveRenderable.h"
#include "engine/primitive/PrimitiveRenderableManager.h"
#include "logic/constraint/FixedConstraint.h"
#include "logic/constraint/HingeConstraint.h"
#include "logic/constraint/RodConstraint.h"
#include "logic/constraint/RopeConstraint.h"
#include "logic/constraint/SliderConstraint.h"
#include "logic/constraint/SpringConstraint.h"

#include <algorithm>
#include <cstdint>
#include <memory>

namespace QUADRON
{
// How a constraint kind looks: a joint (fixed, hinge, slider) has no body and shows a thin
// cylinder only with its debug graph; a rod, rope or spring is drawn while visible too.
enum class ConstraintLook
{
    Joint,
    Rod,
    Rope,
    Spring,
};

// The client of one constraint kind: one primitive between the two pivots' drawn positions,
// registered with the client scene while the constraint is in it and visible or shown. The
// primitive is made on first use and keeps its kind and texture. Main thread only.
template <typename Logic, ConstraintLook Look>
class ConstraintClient : public Logic, public RenderBase
{
public:
    static constexpr float JointRadius = 0.02f;

    ~ConstraintClient() override
    {
        // The scene lets go of the client before the primitive it draws is freed.
        RenderBase::removeFromScene();
        m_pPrimitive.reset();
    }

    void setDebugGraphShow(bool show) override
    {
        // The logic stores the flag first, because the registration below reads it back.
        Logic::setDebugGraphShow(show);
        updateSceneRegistration();
    }

    // A joint's look never changes: only its debug graph decides whether it is drawn.
    void onDisplayChanged() override
    {
        if constexpr (Look != ConstraintLook::Joint)
        {
            // While the constructor sets the starting colour, this returns before any scene is
            // looked up or primitive made.
            if (m_bConstructing)
                return;
            updateSceneRegistration();
            ZEPH::PrimitiveRenderable* primitive = getPrimitive();
            if (primitive == nullptr)
                return;
            const ZEPH::Color& colour = this->getColor();
            primitive->objectColor = ZEPH::Vector3(colour.r, colour.g, colour.b);
            // Render rebuilds a rod only for a changed distance or with the debug graph shown, so
            // a new radius alone has to be built here. Ropes and springs are rebuilt at each
            // render and need no such step.
            if constexpr (Look == ConstraintLook::Rod)
                buildCylinder(primitive, this->getRadius(), this->getLength());
        }
    }

    void notification(std::int32_t code, bool reversed) override
    {
        ClientTwin::notifyInOrder<Logic>(*this, code, reversed, &ConstraintClient::handleNotification);
    }

    Instance* getOwnerInstance() const override { return const_cast<ConstraintClient*>(this); }

    ZEPH::Box getWorldBox() override
    {
        // The slave pivot is required and the master optional: without a slave the box is empty,
        // and without a master it is the slave's alone. With pivots at x = 0 and x = 4, whose
        // boxes reach 0.15 to each side, the merged box runs from -0.15 to 4.15 in x.
        ConstraintPivotClient* slave = pivotClient(this->getSlavePivot());
        if (slave == nullptr)
            return ZEPH::Box();
        ZEPH::Box box = slave->getWorldBox();
        if (!box.isValid)
            return box;
        if (ConstraintPivotClient* master = pivotClient(this->getMasterPivot()))
        {
            const ZEPH::Box masterBox = master->getWorldBox();
            if (masterBox.isValid)
                box.merge(masterBox);
        }
        return box;
    }

    void render(float /*partialTick*/) override
    {
        ConstraintPivotClient* master = pivotClient(this->getMasterPivot());
        ConstraintPivotClient* slave = pivotClient(this->getSlavePivot());
        ZEPH::PrimitiveRenderable* primitive = getPrimitive();
        ZEPH::PrimitiveRenderableManager* manager = ZEPH::PrimitiveRenderableManager::Instance();
        if (master == nullptr || slave == nullptr || primitive == nullptr || manager == nullptr)
            return;
        // The drawn positions keep the ends on parts whose movement is smoothed. The argument has
        // no effect, as the pivot ignores it.
        const ZEPH::Vector3 p0 = master->getRenderWorldPosition(1.0f);
        const ZEPH::Vector3 span = slave->getRenderWorldPosition(1.0f) - p0;
        const float distance = span.length();
        if constexpr (Look == ConstraintLook::Joint)
        {
            // Built anew on each frame while the debug graph is shown, so the cylinder follows a
            // changing distance.
            if (this->getDebugGraphShow())
                buildCylinder(primitive, JointRadius, distance);
        }
        else if constexpr (Look == ConstraintLook::Rod)
        {
            // The exact comparison is enough to skip work for a rod at rest: a distance that stays
            // 3.0 is built once, and 3.01 builds it again. With the debug graph shown it is
            // rebuilt on each frame.
            if (this->getDebugGraphShow() || distance != m_lastBuiltLength)
            {
                buildCylinder(primitive, this->getRadius(), distance);
                m_lastBuiltLength = distance;
            }
        }
        else if constexpr (Look == ConstraintLook::Rope)
        {
            // A rope is never built shorter than its own length: with length 5, pivots 3 apart
            // still give 5, while pivots 6 apart give 6. The span goes along because the length
            // alone no longer tells where the far end is.
            noteMesh(this->getRadius(), std::max(distance, this->getLength()));
            manager->buildRope(primitive, this->getRadius(), std::max(distance, this->getLength()), span);
        }
        else
        {
            // A spring takes the current distance as its length, whether that stretches or
            // compresses it.
            noteMesh(this->getRadius(), distance);
            manager->buildSpring(primitive, this->getRadius(), this->getThickness(), this->getCoil(), distance);
        }
        manager->renderOriented(primitive, p0, span);
    }

    // Made on first use with the kind, colour and texture of the constraint's kind.
    ZEPH::PrimitiveRenderable* getPrimitive()
    {
        // A failed creation leaves the pointer null, so the next call tries again and callers must
        // check the result. The colour read here is the current one, which covers changes made
        // before the primitive existed.
        if (!m_pPrimitive)
        {
            const ZEPH::Color& colour = this->getColor();
            m_pPrimitive.reset(
                PhysicalTwin::createPrimitive(kind(), colour.r, colour.g, colour.b, m_strTexture.c_str()));
        }
        return m_pPrimitive.get();
    }

    const ZEPH::String& getTextureName() const { return m_strTexture; }
    // The meshes the client built: how many, and the radius and length of the last.
    struct MeshRecord
    {
        // Counts builds since construction; noteMesh raises it just before the manager is asked
        // for the mesh.
        std::int32_t builds = 0;
        float radius = 0.0f;
        float length = 0.0f;
    };
    const MeshRecord& getMeshRecord() const { return m_mesh; }
    float getLastBuiltLength() const { return m_lastBuiltLength; }

    // Registered while between entering and leaving a scene, not removed, and visible or shown.
    void updateSceneRegistration()
    {
        // The whole state is read anew, so callers change their flag first and call this
        // afterwards. A hidden constraint with its debug graph shown stays registered, but a
        // removed one, or one outside a scene, does not, whatever its flags say.
        if ((!this->isVisible() && !this->getDebugGraphShow()) || this->getRemoved() || !m_bInScene)
            RenderBase::removeFromScene();
        else
            RenderBase::setScene(PhysicalTwin::sceneOf(*this));
    }

protected:
    // Rod, rope and spring start white; a joint keeps the logic's colour.
    ConstraintClient()
    {
        if constexpr (Look != ConstraintLook::Joint)
        {
            // The logic's constructor has already run, so white replaces the colour it left. The
            // flag keeps onDisplayChanged from acting on a client still under construction.
            m_bConstructing = true;
            this->setColor(ZEPH::Color(1.0f, 1.0f, 1.0f, 1.0f));
            m_bConstructing = false;
        }
    }

    static constexpr std::int32_t kind()
    {
        switch (Look)
        {
        case ConstraintLook::Rope:
            return ZEPH::PrimitiveRenderable::Rope;
        case ConstraintLook::Spring:
            return ZEPH::PrimitiveRenderable::Spring;
        // Joints and rods share the cylinder.
        default:
            return ZEPH::PrimitiveRenderable::Cylinder;
        }
    }

    // Static, so that the member initializer of m_strTexture can call it before the constructor's
    // body runs.
    static const char* textureName()
    {
        switch (Look)
        {
        case ConstraintLook::Rod:
            return "part_constraint_mutou.tga";
        case ConstraintLook::Rope:
            return "part_constraint_maseng.tga";
        case ConstraintLook::Spring:
            return "part_constraint_jinshu.tga";
        default:
            return "muban.tga";
        }
    }

private:
    static ConstraintPivotClient* pivotClient(ConstraintPivot* pivot)
    {
        // Gives null both for a missing pivot and for one that is not a client pivot, so callers
        // need a single check.
        return dynamic_cast<ConstraintPivotClient*>(pivot);
    }

    void buildCylinder(ZEPH::PrimitiveRenderable* primitive, float radius, float length)
    {
        // Without a manager nothing is built and nothing is recorded.
        if (ZEPH::PrimitiveRenderableManager* manager = ZEPH::PrimitiveRenderableManager::Instance())
        {
            noteMesh(radius, length);
            manager->buildCylinder(primitive, radius, length);
        }
    }

    void noteMesh(float radius, float length)
    {
        ++m_mesh.builds;
        m_mesh.radius = radius;
        m_mesh.length = length;
    }

    void handleNotification(std::int32_t code)
    {
        if (code == 1)
        {
            // Must be set before the update, which would otherwise unregister the client as being
            // outside a scene.
            m_bInScene = true;
            updateSceneRegistration();
        }
        else if (code == 2)
        {
            m_bInScene = false;
            RenderBase::removeFromScene();
        }
    }

    std::unique_ptr<ZEPH::PrimitiveRenderable> m_pPrimitive;
    ZEPH::String m_strTexture{textureName()};
    // The distance at which render last built a rod; the other looks leave it at 0.
    float m_lastBuiltLength = 0.0f;
    MeshRecord m_mesh;
    // True from code 1 until code 2.
    bool m_bInScene = false;
    bool m_bConstructing = false;
};

// Makes a named class for each kind instead of an alias, since each needs its own instance type
// and registerClass. Both are defined in ConstraintClients.cpp, so a new kind needs a line there
// too.
#define PELORIN_CONSTRAINT_CLIENT(Client, Logic, Look)                                                                 \
    class Client : public ConstraintClient<Logic, Look>                                                                \
    {                                                                                                                  \
    public:                                                                                                            \
        /* The script class of the client's name, made under the logic class's name. */                              \
        static void registerClass();                                                                                   \
        QUADRON_INSTANCE_TYPE;                                                                                         \
    };

PELORIN_CONSTRAINT_CLIENT(FixedConstraintClient, FixedConstraint, ConstraintLook::Joint)
PELORIN_CONSTRAINT_CLIENT(HingeConstraintClient, HingeConstraint, ConstraintLook::Joint)
PELORIN_CONSTRAINT_CLIENT(SliderConstraintClient, SliderConstraint, ConstraintLook::Joint)
PELORIN_CONSTRAINT_CLIENT(RodConstraintClient, RodConstraint, ConstraintLook::Rod)
PELORIN_CONSTRAINT_CLIENT(RopeConstraintClient, RopeConstraint, ConstraintLook::Rope)
PELORIN_CONSTRAINT_CLIENT(SpringConstraintClient, SpringConstraint, ConstraintLook::Spring)
#undef PELORIN_CONSTRAINT_CLIENT
}
