/*
 * Makes and finds imagesets through the base resource manager, and keeps two structures of its
 * own: a map from texture to set and a queue of sets waiting to be given up. Queuing a set drops
 * its texture from the map at once, while the reference itself goes at a later drain. The drain
 * chooses between a direct release and an event on the stream thread, and has to run regularly, or
 * queued sets stay referenced.
 */
#include "engine/guiimage/GUIImagesetManager.h"

#include "engine/guiimage/GUIImageset.h"
#include "engine/guiimage/ImagesetReleaseEvent.h"
#include "engine/guirender/GUIRenderManager.h"
#include "engine/log/Log.h"
#include "engine/rendercore/Material.h"
#include "engine/stream/Buffer.h"
#include "engine/texture/Texture.h"
#include "engine/texture/TextureManager.h"
#include "engine/thread/StreamThread.h"

#include <cstdio>
#include <cstring>

namespace ZEPH
{
namespace
{
constexpr std::uint32_t kManualTextureUsage = 4;
}

// Every resource made here is a GUIImageset, which is what makes the static_casts on the base
// class's results in the other methods valid.
Resource* GUIImagesetManager::createImpl(const String& name, std::int32_t kind)
{
    return new GUIImageset(name, kind == Resource::Manual);
}

GUIImageset* GUIImagesetManager::createImageset(const String& name, bool manual)
{
    return static_cast<GUIImageset*>(createOrRetrieve(name, manual ? Resource::Manual : Resource::Automatic));
}

GUIImageset* GUIImagesetManager::createOrRetrieveImageset(const String& name, bool manual)
{
    return static_cast<GUIImageset*>(createOrRetrieveEx(name, manual ? Resource::Manual : Resource::Automatic).first);
}

GUIImageset* GUIImagesetManager::CreateFromFile(const String& name)
{
    GUIImageset* imageset = createImageset(name, false);
    if (imageset != nullptr)
        imageset->load();
    return imageset;
}

GUIImageset* GUIImagesetManager::CreateManual(const String& name, std::uint32_t size)
{
    TextureManager* textures = TextureManager::Instance();
    if (size == 0 || size > MaxManualSize || textures == nullptr)
    {
        ZEPH_LOG_ERROR("GUIImagesetManager::CreateManual: no texture of side %u for %s", size, name.c_str());
        return nullptr;
    }
    GUIImageset* imageset = createImageset(name, true);
    // A set taken back keeps the texture it has.
    if (imageset == nullptr || imageset->GetTexture() != nullptr)
        return imageset;
    // The side was limited above, so the product fits in 32 bits: 8192 * 8192 is 67108864. A side
    // of 256 gives 65536 bytes.
    Buffer blank(size * size);
    if (blank.getData() != nullptr)
        std::memset(blank.getData(), 0, blank.getSize());
    Texture* texture =
        textures->createManual(name, Texture::TT_2D, PF_A8_UNORM, kManualTextureUsage, size, size, 1, 1, blank, false);
    imageset->takeManualTexture(texture, size);
    if (texture != nullptr)
        applyImageSampler(*texture);
    // The set is answered even when createManual gave no texture, so a non-null result alone does
    // not prove there is one.
    return imageset;
}

void GUIImagesetManager::applyImageSampler(Texture& texture)
{
    GUIRenderManager* renderManager = GUIRenderManager::Instance();
    if (renderManager == nullptr)
        return;
    const Ref<Material>& material = renderManager->GetMaterial(GUIMaterial_CullBack);
    std::shared_ptr<SamplerState> sampler = material ? material->getSamplerState(0) : nullptr;
    if (sampler)
        texture.setSamplerState(std::move(sampler), 0);
}

GUIImageset* GUIImagesetManager::findImageSetByName(const String& name)
{
    return static_cast<GUIImageset*>(getByName(name));
}

GUIImageset* GUIImagesetManager::findImageSet(const Texture* texture) const
{
    const auto found = m_textureToImageset.find(texture);
    return found != m_textureToImageset.end() ? found->second : nullptr;
}

void GUIImagesetManager::registerGUIImageset(GUIImageset* imageset)
{
    if (imageset != nullptr)
        m_textureToImageset[imageset->GetTexture()] = imageset;
}

void GUIImagesetManager::unregisterGUIImageset(const GUIImageset* imageset, const Texture* texture)
{
    const auto found = m_textureToImageset.find(texture);
    // Registering overwrites the entry, so another set may hold this texture by now; its entry has
    // to survive.
    if (found != m_textureToImageset.end() && found->second == imageset)
        m_textureToImageset.erase(found);
}

void GUIImagesetManager::pushbackReleaseImageset(GUIImageset* imageset)
{
    if (imageset == nullptr)
        return;
    m_textureToImageset.erase(imageset->GetTexture());
    m_releaseQueue.push_back(imageset);
}

void GUIImagesetManager::handleImagesetRelease()
{
    StreamThread* stream = StreamThread::Instance();
    const bool throughStream = stream != nullptr && stream->IsRunning();
    // A set still loading waits for a later frame; the released ones leave in queue order.
    std::vector<GUIImageset*, SA<GUIImageset*>> due;
    // Compacts the queue in place: with A and C loaded and B and D still loading, A B C D leaves B
    // D queued and puts A C in due.
    auto kept = m_releaseQueue.begin();
    for (GUIImageset* imageset : m_releaseQueue)
    {
        if (imageset->isLoaded())
            due.push_back(imageset);
        else
            *kept++ = imageset;
    }
    m_releaseQueue.erase(kept, m_releaseQueue.end());
    // Walks due and not the queue, so a release that queues another set cannot disturb this loop.
    // The count is read anew for each entry: a set queued twice with two references is released
    // directly first, and its second entry takes the event once the count is down to 1.
    for (GUIImageset* imageset : due)
    {
        // The last reference goes behind the prepare events queued before it, so the set is
        // not parked under them. Only the main thread stops the stream thread, so a running
        // one takes the event (a synchronous one answers it at once).
        if (throughStream && imageset->getRefCount() == 1)
            stream->AddRequest(new ImagesetReleaseEvent(imageset), false);
        else
            releaseResource(imageset, true);
    }
}

void GUIImagesetManager::ParseImageString(const GUIString& text, GUIString& imagesetName, GUIString& imageName)
{
    if (text.empty())
        return;
    char setPart[128] = {};
    char imagePart[128] = {};
    // The text "set:Common image:btn_ok" gives "Common" and "btn_ok". A name ends at white space,
    // so it cannot contain any. Scanning stops at the first mismatch, so a text without the "set:"
    // part leaves both zeroed buffers empty, even if it has an "image:" part. The width of 127
    // leaves room for the terminator.
    std::sscanf(text.c_str(), " set:%127s image:%127s", setPart, imagePart);
    imagesetName = setPart;
    imageName = imagePart;
}
}
