/*
 * Keeps one mutator per stage and runs the enabled ones in turn over one camera state, so each
 * sees what the earlier ones wrote. m_mutators shares ownership by stage, m_order gives the
 * sequence, and m_running is a packed list of raw pointers in that sequence. A change to the slots
 * or the order must be followed by refreshRunning, or mutate would walk an outdated list.
 */
#include "client/cinemachine/VirtualCamera.h"

#include "client/debug/DebugDraw.h"

namespace Cinemachine
{
namespace
{
constexpr std::uint32_t MarkerColour = 0xff0000ff;
constexpr std::uint32_t RangeColour = 0xffffffff;

bool isStage(int stage) { return stage >= 0 && stage < StageCount; }
}

// A shared mutator can outlive the camera; with its owner cleared, its instance lookups return
// null instead of reading a destroyed camera.
VirtualCamera::~VirtualCamera()
{
    for (const std::shared_ptr<MutatorBase>& mutator : m_mutators)
        if (mutator != nullptr)
            mutator->m_pOwner = nullptr;
}

void VirtualCamera::setMutator(int stage, std::shared_ptr<MutatorBase> mutator)
{
    if (!isStage(stage))
        return;
    if (mutator != nullptr)
    {
        mutator->m_pOwner = this;
        if (stage == Body && mutator->needsAimFirst())
            for (int& entry : m_order)
                entry = entry == Body ? Aim : entry == Aim ? Body : entry;
    }
    // Installing the same mutator again must not clear the owner set just above.
    if (m_mutators[stage] != nullptr && m_mutators[stage] != mutator)
        m_mutators[stage]->m_pOwner = nullptr;
    m_mutators[stage] = std::move(mutator);
    // The assignment may have destroyed the previous mutator, to which m_running still holds a raw
    // pointer.
    refreshRunning();
}

// With only Aim and Noise filled, m_nRunning ends at 2. Disabled mutators are listed too, which is
// why enableMutator needs no refresh.
void VirtualCamera::refreshRunning()
{
    m_nRunning = 0;
    for (int stage : m_order)
        if (MutatorBase* mutator = m_mutators[stage].get())
            m_running[m_nRunning++] = mutator;
}

void VirtualCamera::enableMutator(int stage, bool enabled)
{
    if (isStage(stage) && m_mutators[stage] != nullptr)
        m_mutators[stage]->m_bEnabled = enabled;
}

void VirtualCamera::mutate(float dt)
{
    // No mutator reaches scripts while it runs (the brain's events follow every camera's
    // frame), so the list cannot change during the walk.
    for (int i = 0; i < m_nRunning; ++i)
        if (MutatorBase* mutator = m_running[i]; mutator->m_bEnabled)
            mutator->MutateCameraState(m_state, dt);
}

// Unlike mutate, this reaches disabled mutators, so their distance is already up to date when they
// are enabled again.
void VirtualCamera::applyZoom(float amount)
{
    for (int stage : m_order)
        if (MutatorBase* mutator = m_mutators[stage].get())
            mutator->applyZoom(amount);
}

// The other stages cannot make a camera usable by themselves, and m_bEnabled plays no part here.
bool VirtualCamera::isUsable() const
{
    if (m_mutators[Body] != nullptr && m_mutators[Body]->canMutate())
        return true;
    return m_mutators[Aim] != nullptr && m_mutators[Aim]->canMutate();
}

void VirtualCamera::drawDebug() const
{
    QUADRON::DebugDraw* draw = QUADRON::DebugDraw::Instance();
    if (draw == nullptr)
        return;
    const ZEPH::Vector3 position = m_state.finalPosition();
    const ZEPH::Vector3 forward = m_state.forward().normalisedCopy();
    draw->drawCircle(position, 0.1f, ZEPH::Vector3{0.0f, 1.0f, 0.0f}, MarkerColour);
    draw->drawLine(position, position + m_state.up(), MarkerColour);
    // The forward vector is normalised above so that the line spans the near to far clip
    // distances.
    draw->drawLine(position + forward * m_state.nearClip, position + forward * m_state.farClip, RangeColour);
}
}
