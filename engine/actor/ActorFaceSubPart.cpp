/*
 * Loads one face layer and hands the result from its load event to the sub-part. The constructor
 * picks the event by extension and startLoad queues it, or runs it on the spot. ProcessEvent does
 * the preparing, and RespondEvent moves the texture or animation over. Sub-part and event point at
 * each other until the answer, and whichever goes first clears the other's pointer.
 */
#include "engine/actor/ActorFaceSubPart.h"

#include "engine/actor/UVAnimation.h"
#include "engine/log/Log.h"
#include "engine/texture/Texture.h"
#include "engine/texture/TextureManager.h"
#include "engine/thread/Request.h"
#include "engine/thread/StreamThread.h"
#include "engine/util/StringUtil.h"

namespace ZEPH
{
namespace
{
constexpr std::uint32_t kSubPartTextureUsage = 36;

void releaseTexture(Texture* texture)
{
    TextureManager* textures = TextureManager::Instance();
    if (texture != nullptr && textures != nullptr)
        textures->releaseResource(texture, false);
}

// Queued on a running stream thread; otherwise, or when the thread takes nothing more, run here.
void startLoad(SubPartInfo& subPart, ActorFaceSubPartLoadEvent* event)
{
    // Set before the request is added: an event answered within AddRequest clears this pointer,
    // and setting it afterwards would leave it on a deleted event.
    subPart.m_pLoadEvent = event;
    StreamThread* stream = StreamThread::Instance();
    if (stream != nullptr && stream->IsRunning())
    {
        // A synchronous thread runs and deletes the event at once, which detaches it.
        if (stream->AddRequest(event, false) != 0 || subPart.m_pLoadEvent != event)
            return;
    }
    // The event is still ours here. It is answered whatever ProcessEvent returned, so a load run
    // on the spot is not retried.
    event->ProcessEvent();
    event->RespondEvent();
    delete event;
}
}

SubPartInfo::SubPartInfo(const String& description)
{
    const StringVector pieces = StringUtil::Split(description, "#");
    if (pieces.size() < 2)
    {
        ZEPH_LOG_ERROR("ActorFace LoadSubPart %s error wrong format", description.c_str());
        return;
    }
    // "smile#dds" becomes "smile.dds"; pieces after the second are ignored.
    const String fileName = pieces[0] + "." + pieces[1];
    if (pieces[1] == "uva")
    {
        startLoad(*this, new UVAnimLoadEvent(fileName, this, new UVAnimation(fileName)));
        return;
    }
    TextureManager* textures = TextureManager::Instance();
    if (textures == nullptr)
        return;
    Texture* texture = textures->createTexture(fileName, kSubPartTextureUsage, Texture::LT_RESOURCE, false, false);
    if (texture == nullptr)
        return;
    startLoad(*this, new PureTextureLoadEvent(fileName, this, texture));
}

SubPartInfo::~SubPartInfo()
{
    delete m_pUVAnim;
    releaseTexture(m_pTexture);
    if (m_pLoadEvent != nullptr)
    {
        // Detached before the abort, so an event that is answered all the same finds no sub-part
        // to write to.
        m_pLoadEvent->detachSubPart();
        if (Request* request = m_pLoadEvent->GetRequest())
            request->Abort();
    }
}

Texture* SubPartInfo::getCurrentTexture() const
{
    if (m_pUVAnim != nullptr)
        return m_pUVAnim->getCurrentTexture();
    return m_pTexture;
}

ActorFaceSubPartLoadEvent::~ActorFaceSubPartLoadEvent()
{
    // Deleted unanswered (a thread shut down): the sub-part waits for nothing any more.
    if (m_pSubPart != nullptr && m_pSubPart->m_pLoadEvent == this)
        m_pSubPart->m_pLoadEvent = nullptr;
}

PureTextureLoadEvent::~PureTextureLoadEvent() { releaseTexture(m_pTexture); }

bool PureTextureLoadEvent::ProcessEvent() { return m_pTexture != nullptr && m_pTexture->prepare(); }

bool PureTextureLoadEvent::RespondEvent()
{
    // The sub-part is gone; the texture stays with the event, whose destructor releases it.
    if (m_pSubPart == nullptr)
        return true;
    if (m_pTexture != nullptr)
        m_pTexture->load();
    delete m_pSubPart->m_pUVAnim;
    m_pSubPart->m_pUVAnim = nullptr;
    m_pSubPart->m_pTexture = m_pTexture;
    // Cleared because the sub-part now holds the reference, which the event's destructor would
    // otherwise release.
    m_pTexture = nullptr;
    m_pSubPart->m_pLoadEvent = nullptr;
    m_pSubPart = nullptr;
    return true;
}

UVAnimLoadEvent::~UVAnimLoadEvent() { delete m_pUVAnim; }

bool UVAnimLoadEvent::ProcessEvent() { return m_pUVAnim != nullptr && m_pUVAnim->load(); }

bool UVAnimLoadEvent::RespondEvent()
{
    if (m_pSubPart == nullptr)
        return true;
    // Left until the sub-part is known to exist, so an abandoned animation loads no textures.
    if (m_pUVAnim != nullptr)
        m_pUVAnim->loadTextures();
    // A sub-part shows either a texture or an animation, so the one it had goes before the new
    // animation is stored.
    releaseTexture(m_pSubPart->m_pTexture);
    m_pSubPart->m_pTexture = nullptr;
    delete m_pSubPart->m_pUVAnim;
    m_pSubPart->m_pUVAnim = m_pUVAnim;
    m_pUVAnim = nullptr;
    m_pSubPart->m_pLoadEvent = nullptr;
    m_pSubPart = nullptr;
    return true;
}
}
