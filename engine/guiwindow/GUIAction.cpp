/*
 * Plays key frames against a running time: each update poses the current frame for the time
 * reached so far and only then adds the new time. Frames must be appended in rising time, since
 * update takes the first one not yet passed. The end drops them, so playing again means adding
 * them again.
 */
#include "engine/guiwindow/GUIAction.h"

namespace ZEPH
{
namespace
{
constexpr float kDegreesToRadians = 0.01745329f;
}

void GUIAction::addKeyFrame(const Vector3& position, const Vector3& rotationDegrees, const Vector3& scale, float alpha,
                            std::uint32_t time)
{
    auto frame = std::make_unique<GUIActionKeyFrame>();
    frame->position = position;
    frame->rotation = rotationDegrees * kDegreesToRadians;
    frame->scale = scale;
    frame->alpha = alpha;
    frame->time = time;
    m_frames.push_back(std::move(frame));
}

bool GUIAction::update(std::uint32_t elapsed)
{
    for (std::size_t i = 0; i < m_frames.size(); ++i)
    {
        const GUIActionKeyFrame& frame = *m_frames[i];
        if (frame.time < m_elapsed)
            continue;
        if (i == 0)
        {
            m_current = frame;
        }
        else
        {
            // Between frames at 100 and 300, an elapsed time of 150 gives t = 50 / 200 = 0.25.
            const GUIActionKeyFrame& previous = *m_frames[i - 1];
            // The previous frame lies before the elapsed time, so the span is never zero.
            const float t = (float(m_elapsed) - float(previous.time)) / (float(frame.time) - float(previous.time));
            m_current.position = previous.position + (frame.position - previous.position) * t;
            m_current.rotation = previous.rotation + (frame.rotation - previous.rotation) * t;
            m_current.scale = previous.scale + (frame.scale - previous.scale) * t;
            m_current.alpha = previous.alpha + (frame.alpha - previous.alpha) * t;
        }
        // Added after posing, so the first update shows the pose at time 0 whatever its elapsed
        // time.
        m_elapsed += elapsed;
        return false;
    }
    // Copied before clear frees the frames. Without any, the current pose stays as it was.
    if (!m_frames.empty())
        m_current = *m_frames.back();
    clear();
    return true;
}

void GUIAction::clear()
{
    m_elapsed = 0;
    m_frames.clear();
}
}
