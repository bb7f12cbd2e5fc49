#pragma once

#include "engine/actor/ActorObject.h"
#include "engine/actor/ActorThreadEvent.h"
#include "engine/math/Color.h"
#include "engine/memory/AllocatedObject.h"
#include "engine/memory/String.h"

#include <cstddef>
#include <cstdint>

namespace ZEPH
{
// A call on an actor that is not prepared yet, recorded to be run once it is. Owned by one of
// the actor's two lists; deleted after it ran or when the actor drops it.
class ActorDelayedProcess : public AllocatedObject<CategorisedAllocPolicy>
{
public:
    ActorDelayedProcess() = default;
    ActorDelayedProcess(const ActorDelayedProcess&) = delete;
    ActorDelayedProcess& operator=(const ActorDelayedProcess&) = delete;
    virtual ~ActorDelayedProcess() = default;
    virtual void Run(ActorObject* actor) = 0;
    // What the process holds, its texts included (ActorObject::ScriptKeptBytes).
    virtual std::size_t KeptBytes() const { return sizeof(*this); }
};

class SkillDelayedPlayProcess : public ActorDelayedProcess
{
public:
    explicit SkillDelayedPlayProcess(const SkillPlayInfo& info);
    // Replayed from the start with sound on.
    void Run(ActorObject* actor) override;
    std::size_t KeptBytes() const override { return sizeof(*this) + m_skillName.size() + m_cameraObjectName.size(); }

private:
    bool m_bKeepPreviousEvents;
    bool m_bPlayOnChildren;
    std::int32_t m_nPassThrough1;
    std::int32_t m_nPassThrough2;
    float m_fSpeed;
    String m_skillName;
    String m_cameraObjectName;
};

class SkillDelayedStopProcess : public ActorDelayedProcess
{
public:
    SkillDelayedStopProcess(bool recurse, std::uint8_t mode) : m_bRecurse(recurse), m_nMode(mode) {}
    void Run(ActorObject* actor) override { actor->StopSkill(m_bRecurse, m_nMode); }

private:
    bool m_bRecurse;
    std::uint8_t m_nMode;
};

// A plug-in effect that waits for its actor (a delayed process) or for its file (a thread event),
// never both. As an event it starts at the phase it would have reached had it started at once;
// while its file downloads it is charged to the script that added it, in its actor's event set.
class EffectDelayedAddProcess : public ActorDelayedProcess, public RetryingActorThreadEvent
{
public:
    // Both bases bring the engine allocator; one of them answers.
    using ActorDelayedProcess::operator new;
    using ActorDelayedProcess::operator delete;

    EffectDelayedAddProcess(ActorObject* actor, const ActorObject::PluginEffectArgs& args);
    void Run(ActorObject* actor) override { actor->AddPluginEffect(m_args, 0); }

    bool ProcessEvent() override;
    bool RespondEvent() override;
    // As a process or as an event, the same: the event's figure is fixed when it is made.
    std::size_t KeptBytes() const override { return ScriptKeptBytes(); }

private:
    static std::size_t keptBytesOf(const ActorObject::PluginEffectArgs& args);

    ActorObject::PluginEffectArgs m_args;
    // Engine milliseconds at construction; 0 without a timer.
    std::int64_t m_nCreationTime;
};

class EffectDelayedDelProcess : public ActorDelayedProcess
{
public:
    EffectDelayedDelProcess(bool fadeOut, const String& name) : m_bFadeOut(fadeOut), m_name(name) {}
    void Run(ActorObject* actor) override { actor->DelPluginEffect(m_name, m_bFadeOut); }
    std::size_t KeptBytes() const override { return sizeof(*this) + m_name.size(); }

private:
    bool m_bFadeOut;
    String m_name;
};

class SlaveAttachProcess : public ActorDelayedProcess
{
public:
    SlaveAttachProcess(const String& master, const String& slave, std::int32_t index)
        : m_master(master), m_slave(slave), m_nIndex(index)
    {
    }
    void Run(ActorObject* actor) override { actor->AttachSlave(m_master, m_slave, m_nIndex); }
    std::size_t KeptBytes() const override { return sizeof(*this) + m_master.size() + m_slave.size(); }

private:
    String m_master;
    String m_slave;
    std::int32_t m_nIndex;
};

// The child processes check the child's validity when run.
class ChildAttachProcess : public ActorDelayedProcess
{
public:
    explicit ChildAttachProcess(ActorObject* child) : m_pChild(child) {}
    void Run(ActorObject* actor) override;

private:
    ActorObject* m_pChild;
};

class ChildDetachProcess : public ActorDelayedProcess
{
public:
    explicit ChildDetachProcess(ActorObject* child) : m_pChild(child) {}
    void Run(ActorObject* actor) override;

private:
    ActorObject* m_pChild;
};

// Queued on a child detached before it was prepared: a UI child goes back to the default place.
class ChildDelDelayedProcess : public ActorDelayedProcess
{
public:
    void Run(ActorObject* actor) override;
};

class SetOverlayColorDelayProcess : public ActorDelayedProcess
{
public:
    SetOverlayColorDelayProcess(const String& meshName, const Color& color) : m_meshName(meshName), m_color(color) {}
    void Run(ActorObject* actor) override { actor->SetOverlayColor(m_meshName, m_color); }
    std::size_t KeptBytes() const override { return sizeof(*this) + m_meshName.size(); }

private:
    String m_meshName;
    Color m_color;
};

class ActorUnloadBodyPartDelayProcess : public ActorDelayedProcess
{
public:
    ActorUnloadBodyPartDelayProcess(const String& master, const String& slave) : m_master(master), m_slave(slave) {}
    void Run(ActorObject* actor) override { actor->UnloadSlave(m_master, m_slave); }
    std::size_t KeptBytes() const override { return sizeof(*this) + m_master.size() + m_slave.size(); }

private:
    String m_master;
    String m_slave;
};
}
