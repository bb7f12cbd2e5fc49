#pragma once

#include "engine/memory/AllocatedObject.h"
#include "engine/memory/String.h"
#include "engine/thread/ThreadEvent.h"

#include <cstdint>

namespace ZEPH
{
class ActorFaceSubPartLoadEvent;
class Texture;
class UVAnimation;

// One layer of an actor's face, from a "name#ext" description: "uva" an animation name.uva,
// any other extension the texture name.ext. Loaded once on the stream thread; until then, and
// when the description is wrong, it shows nothing. Main thread only.
class SubPartInfo : public AllocatedObject<CategorisedAllocPolicy>
{
public:
    explicit SubPartInfo(const String& description);
    // Aborts a load still waiting, whose event then goes unanswered.
    ~SubPartInfo();
    SubPartInfo(const SubPartInfo&) = delete;
    SubPartInfo& operator=(const SubPartInfo&) = delete;

    // The animation's frame or the plain texture; null while loading or empty.
    Texture* getCurrentTexture() const;

    // Owned.
    UVAnimation* m_pUVAnim = nullptr;
    // A counted reference of the texture manager's.
    Texture* m_pTexture = nullptr;
    // Not owned; null once answered.
    ActorFaceSubPartLoadEvent* m_pLoadEvent = nullptr;
};

// The load of a sub-part's texture or animation: processed again while a file is missing,
// answered first among the stream thread's answers, deleted by the thread once answered. What
// it carries is released with it unless the answer handed it to the sub-part.
class ActorFaceSubPartLoadEvent : public ThreadEvent
{
public:
    ActorFaceSubPartLoadEvent(const String& fileName, SubPartInfo* subPart)
        : m_strFileName(fileName)
        , m_pSubPart(subPart)
    {
    }
    ~ActorFaceSubPartLoadEvent() override;

    bool IsAutoDestroy() override { return true; }
    std::int32_t GetLevel() override { return 2; }
    bool IsRetryOnFail() override { return true; }

    // The sub-part went first.
    void detachSubPart() { m_pSubPart = nullptr; }
    const String& getFileName() const { return m_strFileName; }

protected:
    String m_strFileName;
    SubPartInfo* m_pSubPart;
};

class PureTextureLoadEvent : public ActorFaceSubPartLoadEvent
{
public:
    // Takes over the texture's reference.
    PureTextureLoadEvent(const String& fileName, SubPartInfo* subPart, Texture* texture)
        : ActorFaceSubPartLoadEvent(fileName, subPart)
        , m_pTexture(texture)
    {
    }
    ~PureTextureLoadEvent() override;

    bool ProcessEvent() override;
    bool RespondEvent() override;

private:
    Texture* m_pTexture;
};

class UVAnimLoadEvent : public ActorFaceSubPartLoadEvent
{
public:
    // Owns the animation until it is answered.
    UVAnimLoadEvent(const String& fileName, SubPartInfo* subPart, UVAnimation* animation)
        : ActorFaceSubPartLoadEvent(fileName, subPart)
        , m_pUVAnim(animation)
    {
    }
    ~UVAnimLoadEvent() override;

    bool ProcessEvent() override;
    bool RespondEvent() override;

private:
    UVAnimation* m_pUVAnim;
};
}
