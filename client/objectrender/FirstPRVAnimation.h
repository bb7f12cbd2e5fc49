#pragma once

#include "engine/math/Vector3.h"
#include "engine/memory/String.h"

#include <string_view>
#include <vector>

namespace QUADRON
{
// One keyframed motion of the first-person hand, read from one element of an XML file.
//
// The file: a UTF-8 XML document (a leading byte-order mark EF BB BF is skipped) whose every
// top-level element is one animation, named by its element name. Inside an animation element:
//   "RepeatTimes" times="<int>"   the keyframes run that many times within the duration; absent,
//                                 without "times" or 0 or less: 1
//   "NewRotate"                   the rotations compose the second way
//   "Keyframe" time="<float>" rotate="x,y,z" translate="x,y,z"
// The first child named "Keyframe" and every later sibling, whatever its name, is a keyframe;
// rotate and translate take three numbers separated by commas or blanks (anything else: 0, 0,
// 0); rotations are degrees about X, Y and Z. A keyframe without "time" takes the previous
// keyframe's time, the first one 0.
class FirstPRVAnimation
{
public:
    struct Keyframe
    {
        ZEPH::Vector3 rotate{0.0f, 0.0f, 0.0f};
        ZEPH::Vector3 translate{0.0f, 0.0f, 0.0f};
        float time = 0.0f;
    };

    // Missing file, missing element or text that is not XML: logged, and the animation is empty.
    FirstPRVAnimation(const ZEPH::String& fileName, const ZEPH::String& animationName);
    // The same from the file's text; fileName only names it in the log.
    static FirstPRVAnimation fromText(std::string_view text, const ZEPH::String& animationName,
                                      const ZEPH::String& fileName);

    // The last keyframe's time minus the first's, before repetition; 0 without keyframes.
    float getDuration() const { return m_fDuration; }
    bool isNewRotate() const { return m_bNewRotate; }
    const std::vector<Keyframe>& getKeyframes() const { return m_keyframes; }

    // Linear between the neighbouring keyframes around t (the last pair when none holds t),
    // clamped to them; zeros without keyframes.
    Keyframe sample(float t) const;

private:
    FirstPRVAnimation() = default;
    void read(std::string_view text, const ZEPH::String& animationName, const ZEPH::String& fileName);

    float m_fDuration = 0.0f;
    bool m_bNewRotate = false;
    std::vector<Keyframe> m_keyframes;
};
}
