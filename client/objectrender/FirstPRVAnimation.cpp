/*
 * Reads a named keyframe animation from XML and gives its rotation and translation at a given
 * time. Both the file constructor and fromText end in read, which parses the text, sorts the
 * keyframes by time, squeezes any repetitions into the original duration and stores the list last.
 * sample then looks for the pair of neighbours around the time and mixes them, relying on that
 * sorted order. When the file, the XML or the named element fails, the error is logged and the
 * list stays empty.
 */
#include "client/objectrender/FirstPRVAnimation.h"

#include "engine/log/Log.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/stream/DataStream.h"
#include "engine/util/StringUtil.h"

#include <rapidxml/rapidxml.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace QUADRON
{
namespace
{
using Node = rapidxml::xml_node<char>;

// A repetition count from the file never grows the list past this.
constexpr std::size_t MaxKeyframes = 65536;

// An attribute without a value, or a missing one, reads as the empty string.
ZEPH::String attributeText(const Node& node, const char* name)
{
    const rapidxml::xml_attribute<char>* attribute = node.first_attribute(name);
    return attribute != nullptr ? ZEPH::String(attribute->value(), attribute->value_size()) : ZEPH::String();
}

// The type test passes over nodes that are not elements, such as text.
const Node* firstElementChild(const Node& parent, const char* name)
{
    for (const Node* child = parent.first_node(name); child != nullptr; child = child->next_sibling(name))
        if (child->type() == rapidxml::node_element)
            return child;
    return nullptr;
}

// The sort is stable because equal times carry meaning: two keyframes at the same time make a
// jump, and their order says which side comes first.
void sortByTime(std::vector<FirstPRVAnimation::Keyframe>& keyframes)
{
    std::stable_sort(keyframes.begin(), keyframes.end(),
                     [](const auto& a, const auto& b) { return a.time < b.time; });
}

// Each component is mixed on its own with no wrapping of angles: halfway from 350 to 10 is 180,
// not 0.
ZEPH::Vector3 lerp(const ZEPH::Vector3& a, const ZEPH::Vector3& b, float f)
{
    return ZEPH::Vector3(a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f, a.z + (b.z - a.z) * f);
}
}

FirstPRVAnimation::FirstPRVAnimation(const ZEPH::String& fileName, const ZEPH::String& animationName)
{
    const ZEPH::FileResourceManager* files = ZEPH::FileResourceManager::Instance();
    // A missing file manager and a file that does not open end alike, in the error below and an
    // empty animation.
    std::unique_ptr<ZEPH::DataStream> stream = files != nullptr ? files->openResource(fileName) : nullptr;
    if (stream == nullptr)
    {
        ZEPH_LOG_ERROR("FirstPRVAnimation file not found [%s].", fileName.c_str());
        return;
    }
    const ZEPH::String text = stream->readAllAsString();
    stream.reset();
    read(std::string_view(text.data(), text.size()), animationName, fileName);
}

FirstPRVAnimation FirstPRVAnimation::fromText(std::string_view text, const ZEPH::String& animationName,
                                              const ZEPH::String& fileName)
{
    FirstPRVAnimation animation;
    animation.read(text, animationName, fileName);
    return animation;
}

void FirstPRVAnimation::read(std::string_view text, const ZEPH::String& animationName, const ZEPH::String& fileName)
{
    // Skips a UTF-8 byte order mark. The size test comes first so that the comparison stays within
    // short texts.
    if (text.size() >= 3 && std::memcmp(text.data(), "\xEF\xBB\xBF", 3) == 0)
        text.remove_prefix(3);
    // rapidxml parses in place and stops at the first zero.
    std::vector<char> buffer(text.begin(), text.end());
    // The parsed nodes point into this buffer, so it is declared before the document and must not
    // be resized after parsing.
    buffer.push_back('\0');
    rapidxml::xml_document<char> document;
    try
    {
        document.parse<rapidxml::parse_default>(buffer.data());
    }
    catch (const rapidxml::parse_error& error)
    {
        ZEPH_LOG_ERROR("FirstPRVAnimation file [%s] is not valid XML: %s.", fileName.c_str(), error.what());
        return;
    }
    const Node* element = firstElementChild(document, animationName.c_str());
    if (element == nullptr)
    {
        ZEPH_LOG_ERROR("The FirstPRVAnimation content is invalid, can not find [%s].", animationName.c_str());
        return;
    }

    std::int32_t repeat = 1;
    // A count of 0 or less is raised to 1, so the motion plays at least once and the division by
    // repeat further down is sound.
    if (const Node* times = firstElementChild(*element, "RepeatTimes"))
        repeat = std::max<std::int32_t>(1, ZEPH::StringUtil::ParseInt(attributeText(*times, "times"), 1));
    // The element's presence alone sets the flag; its content is not read.
    m_bNewRotate = firstElementChild(*element, "NewRotate") != nullptr;

    std::vector<Keyframe> keyframes;
    float time = 0.0f;
    for (const Node* node = firstElementChild(*element, "Keyframe"); node != nullptr; node = node->next_sibling())
    {
        if (node->type() != rapidxml::node_element)
            continue;
        Keyframe keyframe;
        if (node->first_attribute("time") != nullptr)
        {
            const float parsed = ZEPH::StringUtil::ParseFloat(attributeText(*node, "time"));
            // A keyframe without a time, or with one that is not finite, takes the time of the one
            // before it, or 0 at the start. A NaN let through here would break the ordering that
            // the sort needs.
            time = std::isfinite(parsed) ? parsed : time;
        }
        keyframe.time = time;
        keyframe.rotate = ZEPH::StringUtil::ParseVec3(attributeText(*node, "rotate"));
        keyframe.translate = ZEPH::StringUtil::ParseVec3(attributeText(*node, "translate"));
        keyframes.push_back(keyframe);
    }
    sortByTime(keyframes);
    // From first to last keyframe, not from zero: times 0.5 to 2.5 give 2. Taken before the
    // repetition, which leaves it unchanged.
    m_fDuration = keyframes.empty() ? 0.0f : keyframes.back().time - keyframes.front().time;

    if (repeat != 1 && !keyframes.empty())
    {
        if (keyframes.size() * std::size_t(repeat) > MaxKeyframes)
        {
            ZEPH_LOG_ERROR("FirstPRVAnimation [%s] repeats %d times, more than %zu keyframes; repeated fewer times.",
                           animationName.c_str(), repeat, MaxKeyframes);
            // With 3 keyframes the limit allows 65536 / 3 = 21845 runs, 65535 keyframes in all. A
            // list already longer than the limit would give 0, so it is held at one run.
            repeat = std::int32_t(std::max<std::size_t>(1, MaxKeyframes / keyframes.size()));
        }
        // The motion runs repeat times within the same duration.
        std::vector<Keyframe> repeated;
        repeated.reserve(keyframes.size() * std::size_t(repeat));
        for (std::int32_t copy = 0; copy < repeat; ++copy)
            for (Keyframe keyframe : keyframes)
            {
                // Each copy starts where the one before ends, and the scaling below shrinks the
                // whole. Times 0 and 1 repeated twice become 0, 1, 1, 2 and then 0, 0.5, 0.5, 1.
                keyframe.time = float(copy) * m_fDuration + keyframe.time;
                repeated.push_back(keyframe);
            }
        const float scale = 1.0f / float(repeat);
        for (Keyframe& keyframe : repeated)
            keyframe.time *= scale;
        sortByTime(repeated);
        keyframes = std::move(repeated);
    }
    m_keyframes = std::move(keyframes);
}

FirstPRVAnimation::Keyframe FirstPRVAnimation::sample(float t) const
{
    if (m_keyframes.empty())
        return {};
    // A lone keyframe comes back as it is, with its own time rather than t.
    if (m_keyframes.size() == 1)
        return m_keyframes.front();
    // Before the first keyframe the motion holds its start.
    std::size_t pair = t < m_keyframes.front().time ? 0 : m_keyframes.size() - 2;
    // The first pair that contains t wins. With times 0, 0.5, 0.5, 1 and t = 0.5 that is the pair
    // ending at 0.5, so a jump shows its earlier side at the exact moment. A time past the end
    // matches no pair and keeps the last one.
    for (std::size_t i = 0; i + 1 < m_keyframes.size(); ++i)
        if (m_keyframes[i].time <= t && t <= m_keyframes[i + 1].time)
        {
            pair = i;
            break;
        }
    const Keyframe& from = m_keyframes[pair];
    const Keyframe& to = m_keyframes[pair + 1];
    const float span = to.time - from.time;
    // From times 1 and 3, t = 2.5 gives 1.5 / 2 = 0.75. The clamp holds the first or last pose
    // outside the range, and two keyframes at one time are told apart by comparison instead of
    // dividing by zero.
    const float f = span > 0.0f ? std::clamp((t - from.time) / span, 0.0f, 1.0f) : (t < from.time ? 0.0f : 1.0f);
    Keyframe sampled;
    sampled.rotate = lerp(from.rotate, to.rotate, f);
    sampled.translate = lerp(from.translate, to.translate, f);
    sampled.time = t;
    return sampled;
}
}
