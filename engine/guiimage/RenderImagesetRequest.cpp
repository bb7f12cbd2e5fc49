/*
 * Obtains imagesets for renderers and gives them back through the manager. A request returns the
 * set without waiting for the stream thread, so callers must check that it is loaded before using
 * its images.
 */
#include "engine/guiimage/RenderImagesetRequest.h"

#include "engine/guiimage/GUIImageset.h"
#include "engine/guiimage/GUIImagesetManager.h"
#include "engine/guiimage/RenderImagePrepareEvent.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/thread/StreamThread.h"

namespace ZEPH
{
GUIImageset* requestRenderImageset(const GUIString& imagesetName)
{
    GUIImagesetManager* manager = GUIImagesetManager::Instance();
    const FileResourceManager* files = FileResourceManager::Instance();
    if (imagesetName.empty() || manager == nullptr || files == nullptr)
        return nullptr;
    const String name(imagesetName.c_str());
    if (!files->isResourceExist(name, true))
        return nullptr;
    GUIImageset* imageset = manager->createImageset(name, false);
    if (imageset == nullptr)
        return nullptr;
    StreamThread* stream = StreamThread::Instance();
    if (stream != nullptr && stream->IsRunning())
    {
        // Several renderers may ask for the same set; the flag, raised before the event is posted,
        // keeps a second request from posting another one.
        if (!imageset->isPreparing())
        {
            imageset->setPreparing(true);
            stream->AddRequest(new RenderImagePrepareEvent(imageset), false);
        }
    }
    else if (!imageset->isLoaded() && imageset->prepare())
        imageset->load();
    return imageset;
}

void releaseRenderImageset(GUIImageset*& imageset)
{
    // Releasing twice does no harm, since the caller's pointer is nulled below.
    if (imageset == nullptr)
        return;
    if (GUIImagesetManager* manager = GUIImagesetManager::Instance())
        manager->pushbackReleaseImageset(imageset);
    imageset = nullptr;
}
}
