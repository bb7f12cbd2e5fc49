/*
 * Owns the key frames of an animation and finds them by time or index. A time becomes an index
 * through the fps and frame count, and the index then picks from the list. Parsing runs under
 * parseGuarded, so a throw leaves no key frames behind. Lookups can come from two threads; the
 * lock covers just the set of reported names, not the list.
 */
#include "engine/animation/Animation.h"

#include "engine/animation/LoadErrorNotice.h"
#include "engine/log/ErrorReport.h"
#include "engine/log/Log.h"
#include "engine/stream/DataStream.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <set>
#include <string>

namespace ZEPH
{
namespace
{
// Names whose missing key frames were reported; the main and calc threads both read frames.
std::mutex g_reportedAnimationNamesLock;
std::set<std::string>& reportedAnimationNames()
{
    // Never deleted, so the set stays usable while other statics are destroyed at exit.
    static auto* names = new std::set<std::string>;
    return *names;
}
}

Animation::Animation(const String& name, std::int32_t kind) : StreamResource(name, kind)
{
    setStatKind(StatKind);
    updateStatSize();
}

// The list holds raw pointers, so clearing the vector alone would leak the frames.
Animation::~Animation() { removeAllKeyFrames(); }

std::uint64_t Animation::getMemorySize() const
{
    std::uint64_t size = sizeof(*this);
    if (m_pStream != nullptr)
        size += m_pStream->size();
    for (const AABBKeyFrame* frame : m_keyFrames)
        size += frame->getFrameSizePart();
    return size;
}

AABBKeyFrame* Animation::addKeyFrame(std::int32_t time)
{
    // Equal times keep their order of insertion. The parser gives whole seconds, so at 20 fps
    // frames 0 to 19 all have time 0 and stay in stream order only because each goes after its
    // equals.
    const auto at = std::upper_bound(m_keyFrames.begin(), m_keyFrames.end(), time,
                                     [](std::int32_t t, const AABBKeyFrame* frame) { return t < frame->getTime(); });
    auto* frame = new AABBKeyFrame(this, time);
    m_keyFrames.insert(at, frame);
    return frame;
}

void Animation::removeKeyFrame(std::uint32_t index)
{
    if (index >= m_keyFrames.size())
        return;
    // Pointers from earlier lookups to this frame die here, and later frames move down one index.
    delete m_keyFrames[index];
    m_keyFrames.erase(m_keyFrames.begin() + std::ptrdiff_t(index));
}

void Animation::removeAllKeyFrames()
{
    for (AABBKeyFrame* frame : m_keyFrames)
        delete frame;
    m_keyFrames.clear();
}

void Animation::reportMissingFrameOnce(const char* format, std::uint32_t index) const
{
    {
        // The lock is released before the reporting calls, so neither thread waits on the other's
        // log output.
        std::lock_guard<std::mutex> guard(g_reportedAnimationNamesLock);
        if (!reportedAnimationNames().insert(std::string(getName().c_str())).second)
            return;
    }
    reportError(format, getName().c_str(), index);
    ZEPH_LOG_ERROR(format, getName().c_str(), index);
}

AABBKeyFrame* Animation::getAnimKeyFrameByIdx(std::uint32_t index)
{
    if (m_keyFrames.empty())
    {
        reportMissingFrameOnce("Animation::getAnimKeyFrameByIdx find empty frames in framelist %s", index);
        return nullptr;
    }
    if (index < m_keyFrames.size() && m_keyFrames[index] != nullptr)
        return m_keyFrames[index];
    reportMissingFrameOnce("Animation::getAnimKeyFrameByIdx find nullptr in framelist %s [%u]", index);
    // The following entries in turn, wrapping to the first.
    const std::size_t count = m_keyFrames.size();
    // At most one round of the list. An index past the end wraps as well: 5 in a list of 3 tries
    // entry 0 first.
    const std::size_t tries = std::min<std::size_t>(m_nFrameCount, count);
    for (std::size_t tried = 1; tried <= tries; ++tried)
    {
        AABBKeyFrame* frame = m_keyFrames[(std::size_t(index) + tried) % count];
        if (frame != nullptr)
            return frame;
    }
    return nullptr;
}

std::int32_t Animation::getFrameIndex(std::uint32_t ms) const
{
    if (m_nFrameCount == 0)
        return 0;
    // At 20 fps, 120 ms gives 2.4 and so frame 2.
    const float frames = std::floor(float(ms) * 0.001f * float(m_nFps));
    // A time too large for an int gives frame 0, as a negative one does.
    if (!(frames >= 0.0f) || frames >= 2147483648.0f)
        return 0;
    // The animation's end falls one past the last frame: 60 frames at 20 fps last 3000 ms, which
    // gives 60 and is held at 59.
    return std::min(static_cast<std::int32_t>(frames), static_cast<std::int32_t>(m_nFrameCount - 1));
}

bool Animation::parseGuarded()
{
    try
    {
        return parseAnimStream();
    }
    catch (...)
    {
        // Frames added before the throw are dropped, then the size is taken again without them.
        removeAllKeyFrames();
        updateStatSize();
        noticeLoadError("Animation::parseAnimStream() parse failed %s", getName().c_str());
        return false;
    }
}

void Animation::unprepareImpl()
{
    // The base goes first because getMemorySize counts the stream for as long as m_pStream is set.
    StreamResource::unprepareImpl();
    updateStatSize();
}
}
