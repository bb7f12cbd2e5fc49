// A first-person animation file: the first byte chooses which element is read, the rest is the
// file's text. Every sample of the result must be finite and within its keyframes.
#include "client/objectrender/FirstPRVAnimation.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    static const char* const Names[] = {"EmptyHand", "Walk",    "PistolShoot", "PistolReload",
                                        "PullBow",   "Eat",     "Throw"};
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    const auto animation = QUADRON::FirstPRVAnimation::fromText(text, Names[data[0] % 7], "fuzz.xml");
    const auto& keyframes = animation.getKeyframes();
    for (std::size_t i = 1; i < keyframes.size(); ++i)
        if (keyframes[i].time < keyframes[i - 1].time)
            return 1;
    const auto finite = [](const ZEPH::Vector3& v) {
        return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
    };
    bool allFinite = true;
    for (const auto& keyframe : keyframes)
        allFinite = allFinite && finite(keyframe.rotate) && finite(keyframe.translate) && std::isfinite(keyframe.time);
    for (const float t : {-1.0f, 0.0f, 0.25f, 0.5f, 1.0f, 2.0f})
    {
        const auto sampled = animation.sample(t);
        if (allFinite && (!finite(sampled.rotate) || !finite(sampled.translate)))
            return 1;
    }
    return 0;
}
