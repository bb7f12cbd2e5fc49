/*
 * Brings the engine's subsystems up by walking one ordered table forwards and takes them down by
 * walking it backwards. A slot pairs a create action with its reverse; the free functions serve
 * objects the root keeps no pointer to, the static methods also fill and clear the root's private
 * pointers. A slot without a create action only holds a place in the order, and its actions are
 * looked up by name in the subsystems installed in the root. Both walks do this lookup afresh, so
 * the same subsystems must stay installed from start-up to shut-down.
 */
#include "engine/root/RootStartup.h"

#include "engine/config/GlobalProperty.h"
#include "engine/config/WorldConfig.h"
#include "engine/debug/MemoryProfiler.h"
#include "engine/debug/Timer.h"
#include "engine/gui/KeyEventDispatcher.h"
#include "engine/gui/TouchManager.h"
#include "engine/http/PendingHttpFutures.h"
#include "engine/image/ImageCodec.h"
#include "engine/imagecache/ImageManager.h"
#include "engine/monitor/ResourceMonitor.h"
#include "engine/pack/ResourceMD5Maker.h"
#include "engine/pack/SignedArtUploader.h"
#include "engine/resource/ArchiveManager.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/resource/FileSystemArchiveFactory.h"
#include "engine/resource/RelativePathFileSystemArchiveFactory.h"
#include "engine/resource/ResourceDownloadManager.h"
#include "engine/resource/ResourceGroupManager.h"
#include "engine/resource/ZipArchiveFactory.h"
#include "engine/resource/ZipResourceManager.h"
#include "engine/root/Root.h"
#include "engine/root/RootSubsystems.h"
#include "engine/sound/SoundSystem.h"
#include "engine/sound/bindings/SoundSystemScriptClass.h"
#include "engine/thread/AsyncImageLoader.h"
#include "engine/thread/CalcThread.h"
#include "engine/thread/Event.h"
#include "engine/thread/StreamThread.h"
#include "engine/thread/ThreadEventManager.h"

#include <iterator>
#include <memory>

namespace ZEPH
{
namespace
{
// First in the table and so the last to be destroyed: the profiler outlives whatever the other
// slots make.
void createMemoryProfiler(Root&, const RootConfig&) { MemoryProfiler::create(); }
void destroyMemoryProfiler(Root&) { MemoryProfiler::destroy(); }

// The client flag is read at this moment, so Root::setClient has to be called before the start-up
// to have an effect here.
void createGlobalProperty(Root& root, const RootConfig&) { Singleton<GlobalProperty>::create(root.isClient()); }
void destroyGlobalProperty(Root&) { Singleton<GlobalProperty>::destroy(); }

// The finger records and the key dispatcher, which the input handlers fill from the first frame.
void createTouchManager(Root&, const RootConfig&) { Singleton<TouchManager>::create(); }
void destroyTouchManager(Root&) { Singleton<TouchManager>::destroy(); }
void createKeyEventDispatcher(Root&, const RootConfig&) { Singleton<KeyEventDispatcher>::create(); }
void destroyKeyEventDispatcher(Root&) { Singleton<KeyEventDispatcher>::destroy(); }

// The slot lies ahead of the image manager and the async image loader, so the codecs are
// unregistered only after both of those are destroyed.
void registerImageCodecs(Root&, const RootConfig&) { ImageCodec::registerCodecs(); }
void unregisterImageCodecs(Root&) { ImageCodec::unregisterCodecs(); }

// Its table is loaded later, by the client's pre-initialisation; it saves the table when destroyed.
void createImageManager(Root&, const RootConfig&) { Singleton<ImageManager>::create(); }
// The archive, resource group and file resource managers are already gone by now, because their
// slots come later in the table; the saving can't go through them.
void destroyImageManager(Root&) { Singleton<ImageManager>::destroy(); }

// The table gives this step no reverse, so the shut-down passes its slot by without an event.
void reloadWorldConfig(Root&, const RootConfig&) { WorldConfig::ReLoad(); }

// Needs the file resource manager's lists and the root's resource cache path.
std::unique_ptr<ResourceDownloadManager> g_pRootDownloadManager;
void createResourceDownloadManager(Root&, const RootConfig& config)
{
    // The new manager is built first; the assignment then deletes one that is still held from
    // before.
    g_pRootDownloadManager = std::make_unique<ResourceDownloadManager>(config.resourceUploadUrl);
}
// Runs ahead of the file resource manager's destruction, whose lists the download manager needs.
void destroyResourceDownloadManager(Root&) { g_pRootDownloadManager.reset(); }

void createSoundSystem(Root&, const RootConfig&)
{
    Singleton<SoundSystem>::create();
    registerSoundSystemScriptClass();
}
void destroySoundSystem(Root&) { Singleton<SoundSystem>::destroy(); }

// Dropped without waiting for the requests still running: their futures never block.
void createPendingHttpFutures(Root&, const RootConfig&) { Singleton<PendingHttpFutures>::create(); }
void destroyPendingHttpFutures(Root&) { Singleton<PendingHttpFutures>::destroy(); }

// Its destructor stops the loads still pending; the stream thread deletes them later.
void createThreadEventManager(Root&, const RootConfig&) { Singleton<ThreadEventManager>::create(); }
void destroyThreadEventManager(Root&) { Singleton<ThreadEventManager>::destroy(); }

// Destroyed after the stream thread, which deletes the loads still queued.
void createAsyncImageLoader(Root&, const RootConfig&) { Singleton<AsyncImageLoader>::create(); }
void destroyAsyncImageLoader(Root&) { Singleton<AsyncImageLoader>::destroy(); }

// The packer's art files go to the signing service's storage while the root lives.
void setSignUrl(Root&, const RootConfig& config)
{
    ResourceMD5Maker::setSignUrl(config.signUrl);
    ResourceMD5Maker::setArtResourceUploader(&SignedArtUploader::instance());
}
// Withdraws the uploader only; the signing address is left as it was set.
void removeArtResourceUploader(Root&) { ResourceMD5Maker::setArtResourceUploader(nullptr); }
}

// Creations and destructions that keep the root's own pointers.
struct RootStartupActions
{
    static void createTimer(Root& root, const RootConfig&)
    {
        root.m_pTimer = Singleton<Timer>::create();
        Timer::setInstance(root.m_pTimer);
    }
    static void destroyTimer(Root& root)
    {
        // The static pointer is cleared before the timer is destroyed, so that it never refers to
        // a dead object.
        Timer::setInstance(nullptr);
        Singleton<Timer>::destroy();
        root.m_pTimer = nullptr;
    }

    static void createArchiveManager(Root& root, const RootConfig& config)
    {
        root.m_pArchiveManager = Singleton<ArchiveManager>::create();
        // The factories are made before the manager is checked. Should there be no manager, they
        // are registered nowhere, but the root still owns them and destroyArchiveManager deletes
        // them.
        root.m_pFileSystemFactory = new FileSystemArchiveFactory();
        root.m_pZipFactory = new ZipArchiveFactory();
        root.m_pRelativePathFactory = new RelativePathFileSystemArchiveFactory();
        if (root.m_pArchiveManager == nullptr)
            return;
        root.m_pArchiveManager->addArchiveFactory(root.m_pFileSystemFactory);
        root.m_pArchiveManager->addArchiveFactory(root.m_pZipFactory);
        root.m_pArchiveManager->addArchiveFactory(root.m_pRelativePathFactory);
        for (ArchiveFactory* factory : config.extraArchiveFactories)
            root.m_pArchiveManager->addArchiveFactory(factory);
    }
    // The archives go first: their factories destroy them.
    static void destroyArchiveManager(Root& root)
    {
        Singleton<ArchiveManager>::destroy();
        root.m_pArchiveManager = nullptr;
        // Only the built-in factories are deleted. The extra ones stay the client's, and must live
        // until the archive manager above is destroyed, since its archives go back to their
        // factories.
        delete root.m_pZipFactory;
        delete root.m_pFileSystemFactory;
        delete root.m_pRelativePathFactory;
        // Cleared so that a second run deletes only null pointers, which does nothing.
        root.m_pZipFactory = root.m_pFileSystemFactory = root.m_pRelativePathFactory = nullptr;
    }

    static void createResourceGroupManager(Root& root, const RootConfig& config)
    {
        root.m_pResourceGroupManager = Singleton<ResourceGroupManager>::create(config.resourceLocation);
    }
    static void destroyResourceGroupManager(Root& root)
    {
        Singleton<ResourceGroupManager>::destroy();
        root.m_pResourceGroupManager = nullptr;
    }

    static void createZipResourceManager(Root& root, const RootConfig&)
    {
        root.m_pZipResourceManager = Singleton<ZipResourceManager>::create();
    }
    static void destroyZipResourceManager(Root& root)
    {
        Singleton<ZipResourceManager>::destroy();
        root.m_pZipResourceManager = nullptr;
    }

    static void createFileResourceManager(Root& root, const RootConfig& config)
    {
        root.m_pFileResourceManager = Singleton<FileResourceManager>::create(config.resourceLocation);
    }
    static void destroyFileResourceManager(Root& root)
    {
        Singleton<FileResourceManager>::destroy();
        root.m_pFileResourceManager = nullptr;
    }

    // A monitor made before the engine (by the editor) is kept and used.
    static void createResourceMonitor(Root& root, const RootConfig&)
    {
        root.m_pResourceMonitor = ResourceMonitor::Instance();
        if (root.m_pResourceMonitor == nullptr)
            root.m_pResourceMonitor = Singleton<ResourceMonitor>::create();
    }
    static void destroyResourceMonitor(Root& root)
    {
        // The test is whether the monitor is the singleton, not who made it. One made earlier
        // through the singleton is destroyed here too; a different one is left alive and only the
        // root's pointer is dropped.
        if (root.m_pResourceMonitor == Singleton<ResourceMonitor>::Instance())
            Singleton<ResourceMonitor>::destroy();
        root.m_pResourceMonitor = nullptr;
    }

    static void createStreamThread(Root& root, const RootConfig&)
    {
        root.m_pStreamThread = Singleton<StreamThread>::create();
    }
    static void destroyStreamThread(Root& root)
    {
        // The thread is stopped while its object still exists; destroying the singleton first
        // would leave nothing to call Shutdown on.
        if (root.m_pStreamThread != nullptr)
            root.m_pStreamThread->Shutdown();
        Singleton<StreamThread>::destroy();
        root.m_pStreamThread = nullptr;
    }

    static void createCalcThread(Root& root, const RootConfig&)
    {
        root.m_pFrameEvent = std::make_unique<Event>(true);
        // The thread gets a plain pointer to the event, so the event must exist first and the root
        // keeps owning it.
        root.m_pCalcThread = std::make_unique<CalcThread>(root.m_pFrameEvent.get());
    }
    // The calc thread signals the frame event until it stops, so the event closes after it.
    static void destroyCalcThread(Root& root)
    {
        // The null checks matter because the shut-down also visits this slot when the start-up
        // ended before reaching it.
        if (root.m_pCalcThread)
            root.m_pCalcThread->Shutdown();
        if (root.m_pFrameEvent)
            root.m_pFrameEvent->close();
        // The thread object goes before the event it points to.
        root.m_pCalcThread.reset();
        root.m_pFrameEvent.reset();
    }
};

namespace
{
using A = RootStartupActions;

// The order is the contract: a step may rely on earlier slots both when created and when
// destroyed. For example, StreamThread stands after AsyncImageLoader, so it is destroyed first and
// can still delete the queued loads. The name is also the key for finding installed actions and
// the text the step observer gets, so renaming an empty slot here cuts it off from its subsystem.
const RootStartup::Step kSteps[] = {
    {"MemoryProfiler", &createMemoryProfiler, &destroyMemoryProfiler},
    {"GlobalProperty", &createGlobalProperty, &destroyGlobalProperty},
    {"ImageCodec::registerCodecs", &registerImageCodecs, &unregisterImageCodecs},
    {"MeshManager", nullptr, nullptr},
    {"AnimManager", nullptr, nullptr},
    {"SkeletonManager", nullptr, nullptr},
    {"RenderManager", nullptr, nullptr},
    {"SceneManager", nullptr, nullptr},
    {"SoundSystem", &createSoundSystem, &destroySoundSystem},
    {"ActorManager", nullptr, nullptr},
    {"ImageManager", &createImageManager, &destroyImageManager},
    {"PendingHttpFutures", &createPendingHttpFutures, &destroyPendingHttpFutures},
    {"AsyncImageLoader", &createAsyncImageLoader, &destroyAsyncImageLoader},
    {"Timer", &A::createTimer, &A::destroyTimer},
    {"ThreadEventManager", &createThreadEventManager, &destroyThreadEventManager},
    {"ArchiveManager", &A::createArchiveManager, &A::destroyArchiveManager},
    {"ResourceGroupManager", &A::createResourceGroupManager, &A::destroyResourceGroupManager},
    {"ZipResourceManager", &A::createZipResourceManager, &A::destroyZipResourceManager},
    {"FileResourceManager", &A::createFileResourceManager, &A::destroyFileResourceManager},
    {"ResourceDownloadManager", &createResourceDownloadManager, &destroyResourceDownloadManager},
    {"ResourceMonitor", &A::createResourceMonitor, &A::destroyResourceMonitor},
    {"KVTResourceLoader", nullptr, nullptr},
    {"ResourceMD5Maker::setSignUrl", &setSignUrl, &removeArtResourceUploader},
    {"EffectSystemManager", nullptr, nullptr},
    {"TessManager", nullptr, nullptr},
    {"WorldConfig::ReLoad", &reloadWorldConfig, nullptr},
    {"GUISystem", nullptr, nullptr},
    {"TouchManager", &createTouchManager, &destroyTouchManager},
    {"KeyEventManager", &createKeyEventDispatcher, &destroyKeyEventDispatcher},
    {"StreamThread", &A::createStreamThread, &A::destroyStreamThread},
    {"CalcThread", &A::createCalcThread, &A::destroyCalcThread},
};
}

// The array has no end marker, so it is read together with stepCount. It shows the bare table:
// slots filled by installed subsystems still appear with null actions.
const RootStartup::Step* RootStartup::steps() { return kSteps; }

std::size_t RootStartup::stepCount() { return std::size(kSteps); }

namespace
{
// A slot's actions: the table's own, else those of the subsystems installed in the root.
const RootStartup::Step& actionsOf(const RootStartup::Step& step, const RootSubsystems* subsystems)
{
    // The table's own create action wins, even if a subsystem offers a step of the same name.
    if (step.create != nullptr || subsystems == nullptr)
        return step;
    const RootStartup::Step* installed = subsystems->findStep(step.name);
    // An unknown name gives back the empty slot itself, which the callers recognise by its null
    // create. The result is a reference, so an installed step must stay in place while it is used.
    return installed != nullptr ? *installed : step;
}
}

// Nothing is caught here: an exception from a step ends the walk, with the earlier steps left
// standing and no event sent for the failed one.
void RootStartup::createAll(Root& root, const RootConfig& config)
{
    for (const Step& slot : kSteps)
    {
        const Step& step = actionsOf(slot, root.m_pSubsystems.get());
        if (step.create == nullptr)
        {
            // Empty slots are reported too, so an observer can follow the whole order.
            root.notifyStep(step.name, RootStepEvent::EmptySlot, false);
            continue;
        }
        step.create(root, config);
        // Sent after the action, so the observer finds the subsystem already made.
        root.notifyStep(step.name, RootStepEvent::Create, false);
    }
}

// Keeps no record of what was created and visits every slot, so each destroy action has to cope
// with something that was never made.
void RootStartup::destroyAll(Root& root)
{
    // The index is unsigned, so it is tested before it is lowered. With 31 slots the body sees 30
    // first and 0 last, then the test on 0 ends the loop; a condition of i >= 0 would always hold.
    for (std::size_t i = std::size(kSteps); i-- > 0;)
    {
        const Step& step = actionsOf(kSteps[i], root.m_pSubsystems.get());
        // Emptiness is judged by create alone: an installed step that has only a destroy action
        // counts as empty and its destroy is not run.
        if (step.create == nullptr)
            root.notifyStep(step.name, RootStepEvent::EmptySlot, true);
        else if (step.destroy != nullptr)
        {
            step.destroy(root);
            root.notifyStep(step.name, RootStepEvent::Destroy, true);
        }
    }
}
}
