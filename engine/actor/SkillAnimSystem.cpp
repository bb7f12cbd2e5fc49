#include "engine/actor/SkillAnimSystem.h"

#include "engine/animation/AnimBlender.h"
#include "engine/animation/AnimManager.h"
#include "engine/animation/AnimState.h"
#include "engine/animation/Animation.h"

namespace ZEPH
{
SkillAnimSystem::SkillAnimSystem() = default;

// The blender may be gone by now: the actor frees it before its members.
SkillAnimSystem::~SkillAnimSystem() = default;

void SkillAnimSystem::Bind(Skeleton* skeleton, AnimBlender* blender)
{
    m_pSkeleton = skeleton;
    m_pBlender = blender;
}

AnimState* SkillAnimSystem::stateOf(const String& name)
{
    auto found = m_states.find(name);
    if (found != m_states.end())
        return found->second.get();
    AnimManager* animations = AnimManager::Instance();
    if (animations == nullptr)
        return nullptr;
    auto* animation = static_cast<Animation*>(animations->getByName(name));
    if (animation == nullptr)
        return nullptr;
    return m_states.emplace(name, std::make_unique<AnimState>(animation)).first->second.get();
}

bool SkillAnimSystem::AddAnimation(const String& name, std::int32_t loops, std::int32_t fadeMs, float speed,
                                   const String& /*skillName*/, ActorObject* /*actor*/,
                                   const ActorTemplateRecords::ActorScaleChange* /*scaleChange*/,
                                   std::int32_t startMs)
{
    AnimState* state = stateOf(name);
    if (state == nullptr)
        return false;
    const bool endless = loops < 1;
    state->setLoop(endless);
    state->setTimeScale(speed);
    state->setTimePosition(static_cast<std::uint32_t>(startMs > 0 ? startMs : 0));
    state->setEnable(true);
    m_pMainState = state;
    if (m_pBlender != nullptr)
    {
        m_pBlender->setAnimState(state, static_cast<std::uint32_t>(fadeMs > 0 ? fadeMs : 0));
        m_pBlender->setWrapToFirst(endless);
    }
    return true;
}

void SkillAnimSystem::AddUpperAnimation(const String& name, std::int32_t loops, float speed, std::int32_t startMs,
                                        std::vector<std::int32_t> blendBones)
{
    AnimState* state = stateOf(name);
    if (state == nullptr || m_pBlender == nullptr)
        return;
    AnimBlender::BoneIndexList bones(blendBones.begin(), blendBones.end());
    m_pBlender->setUpperAnimState(state, loops < 1, speed, bones);
    state->setTimePosition(static_cast<std::uint32_t>(startMs > 0 ? startMs : 0));
}

void SkillAnimSystem::Update(std::int32_t elapsed)
{
    if (m_pMainState != nullptr)
        m_pMainState->frameMove(elapsed);
}

void SkillAnimSystem::Stop()
{
    if (m_pBlender != nullptr && m_pMainState != nullptr && m_pBlender->getMainState() == m_pMainState)
        m_pBlender->setAnimState(nullptr, 0);
    m_pMainState = nullptr;
}

void SkillAnimSystem::Reset()
{
    Stop();
    ClearUpper();
    m_states.clear();
    // The actor frees its skeleton and blender after this.
    m_pSkeleton = nullptr;
    m_pBlender = nullptr;
}

void SkillAnimSystem::ClearUpper()
{
    if (m_pBlender == nullptr)
        return;
    AnimBlender::BoneIndexList none;
    m_pBlender->setUpperAnimState(nullptr, false, 1.0f, none);
}

std::vector<AnimState*> SkillAnimSystem::GetAnimStates() const
{
    std::vector<AnimState*> states;
    for (const auto& [name, state] : m_states)
        states.push_back(state.get());
    return states;
}
}
