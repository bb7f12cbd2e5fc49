/*
 * Passes the actor window's requests on to the actor manager, the actor, the active camera and the
 * effect system. An installed replacement takes over from the next call of current(). The manager
 * is asked for anew each time, and without one no actor is made and none is destroyed.
 */
#include "engine/guiwidget/GUIActorWindowActors.h"

#include "engine/actor/ActorManager.h"
#include "engine/actor/ActorObject.h"
#include "engine/actor/SkillPlayInfo.h"
#include "engine/effect/EffectSystemManager.h"
#include "engine/guirender/GUIRenderManager.h"
#include "engine/scene/Camera.h"

namespace ZEPH
{
namespace
{
// Not owned: whoever installs an answerer keeps it alive until another one, or null, is installed.
GUIActorWindowActors* s_pInstalled = nullptr;
}

GUIActorWindowActors& GUIActorWindowActors::current()
{
    // Built on the first call, even while a replacement is installed.
    static GUIActorWindowActors s_engine;
    return s_pInstalled != nullptr ? *s_pInstalled : s_engine;
}

// The answer lets a caller put the previous one back afterwards, so installs can nest.
GUIActorWindowActors* GUIActorWindowActors::install(GUIActorWindowActors* actors)
{
    GUIActorWindowActors* previous = s_pInstalled;
    s_pInstalled = actors;
    return previous;
}

ActorObject* GUIActorWindowActors::CreateUIActor(const String& actorName, const String& skillName)
{
    ActorManager* manager = ActorManager::Instance();
    if (manager == nullptr)
        return nullptr;
    return manager->CreateActorWithDefaults(actorName, skillName, true, false, false, true, true, true);
}

void GUIActorWindowActors::DestroyActor(ActorObject* actor)
{
    if (ActorManager* manager = ActorManager::Instance())
        manager->DestroyActor(actor);
}

bool GUIActorWindowActors::IsActorPrepared(const ActorObject& actor)
{
    return actor.IsActorPrepared();
}

void GUIActorWindowActors::AttachSlave(ActorObject& actor, const String& master, const String& slave)
{
    actor.AttachSlave(master, slave, 0);
}

void GUIActorWindowActors::UnloadBodyPart(ActorObject& actor, const String& master)
{
    actor.UnloadBodyPart(master);
}

std::int32_t GUIActorWindowActors::PlaySkill(ActorObject& actor, const String& skillName)
{
    SkillPlayInfo info;
    info.SkillName = skillName;
    return actor.PlaySkill(info);
}

void GUIActorWindowActors::GetNearFar(float& nearDistance, float& farDistance)
{
    const Camera* camera = Camera::getActiveCamera();
    nearDistance = camera->getNearClip();
    farDistance = camera->getFarClip();
}

void GUIActorWindowActors::DrawForUI(ActorObject& actor, std::uint32_t frameMs)
{
    // The draw is queued, so the actor may be gone by the time it runs: its address is checked
    // with the manager before anything is read through it.
    if (!ActorManager::ValidActorOfInstance(&actor))
        return;
    GUIRenderManager* gui = GUIRenderManager::Instance();
    actor.UpdateForUI(frameMs, gui != nullptr ? gui->GetActorCamera() : nullptr);
    if (EffectSystemManager* effects = EffectSystemManager::Instance())
    {
        effects->renderEffects(true, nullptr, false);
        effects->prepareRenderLists();
    }
}
}
