/*
 * Adapts FirstPRVAnimation to the HandAnimationTrack interface and offers that adapter as the
 * maker in place until a caller assigns another.
 */
#include "client/objectrender/HandAnimationTrack.h"

#include "client/objectrender/FirstPRVAnimation.h"

namespace QUADRON
{
namespace
{
// A track of the first-person view file.
class FileHandTrack final : public HandAnimationTrack
{
public:
    FileHandTrack(const ZEPH::String& fileName, const ZEPH::String& animationName)
        : m_animation(fileName, animationName)
    {
    }
    float getDuration() const override { return m_animation.getDuration(); }
    bool isNewRotate() const override { return m_animation.isNewRotate(); }
    HandAnimationKey sample(float time) const override { return m_animation.sample(time); }

private:
    FirstPRVAnimation m_animation;
};
}

HandAnimationTrack::Maker& HandAnimationTrack::maker()
{
    // Built on the first call, so code running during static initialisation already finds a maker.
    // Assigning through the returned reference replaces it for later callers.
    static Maker installed = [](const ZEPH::String& fileName, const ZEPH::String& animationName) {
        return std::unique_ptr<HandAnimationTrack>(std::make_unique<FileHandTrack>(fileName, animationName));
    };
    return installed;
}
}
