/*
 * Turns the screenshot requests waiting on the root into image files. The calling thread resolves
 * each request to a path, drops the refused ones and reads the scene colour back once, however
 * many requests there are. The slow part, scaling and saving, runs later as one job on the default
 * worker thread.
 */
#include "engine/renderstage/ScreenShotTask.h"

#include "engine/image/Image.h"
#include "engine/log/Log.h"
#include "engine/rendercore/RenderTarget.h"
#include "engine/rendercore/RenderTargetIds.h"
#include "engine/rendercore/RenderTargetManager.h"
#include "engine/resource/ResourcePath.h"
#include "engine/root/Root.h"
#include "engine/scenerender/SceneManager.h"
#include "engine/thread/SafeWorkerThread.h"

#include <memory>
#include <vector>

namespace ZEPH
{
namespace
{
// The read-back holds the bottom row first; the files hold the top row first.
constexpr std::uint32_t kFlipRows = 1;

// A request that passed the checks: path is where the file goes, while fileName is the name as it
// was asked for and serves the log.
struct Request
{
    String path;
    String fileName;
    std::uint32_t width;
    std::uint32_t height;
};

// The request's path inside the writable folder; false, logged, for a name that leads out.
bool resolveRequest(const ScreenShotInfo& info, const String& folder, Request& out)
{
    // Negative sizes are refused before the casts below, which would turn -1 into 4294967295.
    if (info.first < 0 || info.second < 0)
        return false;
    const String path = ResourcePath::fileInsideFolder(folder, info.fileName);
    if (path.empty())
    {
        ZEPH_LOG_ERROR("ScreenShot to file '%s' refused: it must be a name inside the writable folder '%s'",
                       info.fileName.c_str(), folder.c_str());
        return false;
    }
    out = Request{path, info.fileName, static_cast<std::uint32_t>(info.first), static_cast<std::uint32_t>(info.second)};
    return true;
}

void save(Image& image, const Request& request)
{
    if (!image.saveToFile(request.path, IF_UNKNOWN, kFlipRows))
    {
        ZEPH_LOG_ERROR("ScreenShot to file '%s' failed", request.fileName.c_str());
        return;
    }
    ZEPH_LOG_DEBUG("ScreenShot to file '%s' [%u x %u] success", request.fileName.c_str(), image.getWidth(),
                   image.getHeight());
}

void saveAll(Image& image, const std::vector<Request>& requests)
{
    for (const Request& request : requests)
    {
        // A width of 0 asks for the picture at its own size, and the height is then ignored: 0 x
        // 720 saves the unscaled read-back.
        if (request.width == 0)
        {
            save(image, request);
            continue;
        }
        // Nothing for a request larger than the picture.
        std::unique_ptr<Image> scaled(image.createScaledToAspect(request.width, request.height));
        if (scaled)
            save(*scaled, request);
    }
}
}

void captureScreenShots(Root& root, RenderTargetManager& targets)
{
    const String folder = root.getWriteablePath();
    std::vector<Request> requests;
    for (const ScreenShotInfo& info : root.takeScreenShotInfo())
    {
        Request request;
        if (resolveRequest(info, folder, request))
            requests.push_back(std::move(request));
    }
    RenderTarget* scene = targets.findRenderTarget(RTI_LDRSceneColorMap);
    // With no accepted request the read-back is spared altogether.
    if (requests.empty() || scene == nullptr)
        return;
    const SceneManager* sceneManager = SceneManager::Instance();
    // Written before every read-back, so the choice of an earlier capture does not carry over;
    // without a scene manager it is false.
    targets.switches().readBackAlpha = sceneManager != nullptr && sceneManager->sceneSettings().enableLightBake;
    std::shared_ptr<Image> image(scene->readToImage());
    if (!image)
    {
        ZEPH_LOG_ERROR("ScreenShot: the scene colour could not be read");
        return;
    }
    // The job runs after this function may have returned, so it holds the picture and the list
    // through shared pointers instead of referring to locals.
    auto owned = std::make_shared<const std::vector<Request>>(std::move(requests));
    WorkerThread::getDefault()->postJob([image, owned] { saveAll(*image, *owned); });
}
}
