#pragma once

#include "tests/engine/actor/ActorTemplateTestSupport.h"
#include "tests/engine/animation/AnimationStreamBytes.h"

#include "engine/actor/ActorBodyPart.h"
#include "engine/actor/ActorManager.h"
#include "engine/actor/ActorObject.h"
#include "engine/animation/AnimManager.h"
#include "engine/animation/Skeleton.h"
#include "engine/animation/SkeletonManager.h"
#include "engine/root/Root.h"
#include "engine/thread/StreamThread.h"

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

// Everything an actor is prepared with: the root (its synchronous switch and message boxes), the
// skeleton and animation managers, the actor manager with its template manager, and a game folder holding a three-bone
// skeleton "figure.skel", an animation "walk.anim" and the template "figure.actor".
class ActorWorld
{
public:
    ActorWorld()
    {
        ZEPH::Singleton<ZEPH::Root>::create();
        m_pFolder = std::make_unique<ActorTemplateFolder>();
        ZEPH::Singleton<ZEPH::SkeletonManager>::create();
        ZEPH::Singleton<ZEPH::AnimManager>::create();
        ZEPH::Singleton<ZEPH::ActorManager>::create();
        ZEPH::Root::Instance()->getRenderSettings().switches().enableMessageBox = true;
        ZEPH::Root::setMessageBoxPresenter([this](const ZEPH::String& text, const ZEPH::String& caption) {
            messageBoxes.push_back(std::string(caption.c_str()) + ": " + text.c_str());
            return 1;
        });
        writeBytes("figure.skel", AnimationStreamBytes::kThreeBoneSkeleton);
        writeBytes("walk.anim", AnimationStreamBytes::kTwoFrameAnimation);
        m_pFolder->write("figure.actor", kFigure);
    }
    ~ActorWorld()
    {
        ZEPH::Singleton<ZEPH::ActorManager>::destroy();
        ZEPH::Singleton<ZEPH::AnimManager>::destroy();
        ZEPH::Singleton<ZEPH::SkeletonManager>::destroy();
        m_pFolder.reset();
        ZEPH::Root::setMessageBoxPresenter(nullptr);
        ZEPH::Singleton<ZEPH::Root>::destroy();
    }

    void write(const std::string& name, const std::string& text) const { m_pFolder->write(name, text); }
    std::string pathOf(const std::string& name) const { return m_pFolder->pathOf(name); }
    void writeBytes(const std::string& name, const std::vector<std::uint8_t>& bytes) const
    {
        m_pFolder->write(name, std::string(bytes.begin(), bytes.end()));
    }
    ZEPH::ActorTemplateData* templateOf(const std::string& name) const
    {
        return ZEPH::ActorTemplateDataManager::Instance()->GetActorTemplateData(name.c_str(), true);
    }
    // A live scene actor, as the manager makes it.
    static ZEPH::ActorObject* makeActor(bool syncLoad)
    {
        auto* actor = new ZEPH::ActorObject(false, syncLoad, 0, false, false);
        ZEPH::ActorManager::Instance()->insertLiveActor(actor);
        return actor;
    }
    // Destroyed, taken out of its live set by the next frame and handed to the destroy pass.
    static void destroyActor(ZEPH::ActorObject* actor, bool force = false)
    {
        ZEPH::ActorManager::Instance()->DestroyActor(actor);
        ZEPH::ActorManager::Instance()->preUpdateActors();
        ZEPH::ActorManager::Instance()->DestroyDelayActors(force);
    }

    // The figure: a skill of endless animation, one of 1.2 s, one of 300 ms, and body parts of
    // which two are used by default.
    static constexpr const char* kFigure = R"(<Actor name="figure" Skeleton="figure.skel" ThreadPriority="2">
  <BodyParts>
    <BodyPart MasterName="body" SlaveName="coat" DefaultUse="true"/>
    <BodyPart MasterName="arm" SlaveName="spare"/>
    <BodyPart MasterName="head" SlaveName="cap" DefaultUse="true"/>
  </BodyParts>
  <Skills>
    <Skill Name="idle"><Animation Name="walk.anim" Times="0" Length="0.5"/></Skill>
    <Skill Name="wave" UserDefineTime="1.2"><Animation Name="walk.anim" Times="1" Length="0.5"/></Skill>
    <Skill Name="hop"><Animation Name="walk.anim" BeginTime="0.1" Times="2" Length="0.1"/></Skill>
  </Skills>
  <Anims><Anim Name="walk.anim"/></Anims>
</Actor>)";

    std::vector<std::string> messageBoxes;

private:
    std::unique_ptr<ActorTemplateFolder> m_pFolder;
};

// "master.slave" of every worn body part, by master name.
inline std::vector<std::string> wornBodyParts(const ZEPH::ActorObject& actor)
{
    std::vector<std::string> names;
    for (const auto& [master, part] : actor.m_bodyParts)
        names.push_back(std::string(master.c_str()) + "." + part->templatePart->SlaveName.c_str());
    return names;
}

// A skeleton whose file reads but whose load fails, as one whose file went after its first reading.
struct UnloadableSkeleton : ZEPH::Skeleton
{
    using Skeleton::Skeleton;
    bool prepare() override { return true; }
    bool load() override { return false; }
};

// A skeleton whose file is still downloading until finishDownload.
struct DownloadingSkeleton : ZEPH::Skeleton
{
    DownloadingSkeleton(const ZEPH::String& name, std::int32_t kind) : Skeleton(name, kind) { setState(Downloading); }
    void finishDownload() { onDownloaded(true); }
};

// Put in the skeleton manager under its name, which then hands it out.
template <typename SkeletonKind>
SkeletonKind* registerSkeleton(const char* name)
{
    auto* skeleton = new SkeletonKind(name, ZEPH::Resource::Automatic);
    ZEPH::SkeletonManager::Instance()->addResource(name, skeleton);
    return skeleton;
}

// The stream thread running for one test; the main thread answers with respond().
class RunningStreamThread
{
public:
    RunningStreamThread() { m_thread.Startup(); }
    ~RunningStreamThread() { m_thread.Shutdown(); }
    ZEPH::StreamThread& thread() { return m_thread; }

    // Answers until the condition holds; only a hung worker takes a minute.
    bool respondUntil(const std::function<bool()>& done)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!done())
        {
            if (std::chrono::steady_clock::now() > end)
                return false;
            m_thread.RespondEvents();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return true;
    }
    // Waits until the worker has handed everything over, then answers once.
    void respondOnce()
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (m_thread.GetUnfinishedRequestCount() != 0 && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        m_thread.RespondEvents();
    }

private:
    ZEPH::StreamThread m_thread;
};
