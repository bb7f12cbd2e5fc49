// The camera animations of skills: loaded when a skill or an upper-body play starts, bound to
// the actor so that their pause holds the skill, and advanced before the skill's own progress.
#include "engine/actor/SkillSystem.h"

#include "engine/actor/ActorObject.h"
#include "engine/animation/LoadErrorNotice.h"
#include "engine/cameraanim/CameraAnimation.h"
#include "engine/math/Math.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/stream/DataStream.h"
#include "engine/util/StringUtil.h"

#include <tinyxml2.h>

#include <string_view>

namespace ZEPH
{
namespace
{
constexpr std::int32_t kCameraAnimationElementKind = 11;

void noticeMissingCameraAnimation(const String& fileName)
{
    noticeLoadError("Actor: cameraAnimtion file isn't exits: %s", fileName.c_str());
}

// Reads the camera animation of a skill event: "camAnim" files in the binary form, any other
// (or no) extension as XML. A missing file, or XML that is not well-formed, gives null.
std::unique_ptr<CameraAnimation> loadSkillCameraAnimation(const ActorTemplateData::CameraAnim& record)
{
    const String& fileName = record.animName;
    const std::size_t dot = fileName.rfind('.');
    const String base = dot == String::npos ? fileName : fileName.substr(0, dot);
    const String extension = dot == String::npos ? String() : fileName.substr(dot + 1);
    auto animation = std::make_unique<CameraAnimation>(base);
    animation->lockCamera = record.isLocked;
    animation->loop = record.isLoop;
    const FileResourceManager* files = FileResourceManager::Instance();
    std::unique_ptr<DataStream> stream = files != nullptr ? files->openResource(fileName) : nullptr;
    if (stream == nullptr)
    {
        noticeMissingCameraAnimation(fileName);
        return nullptr;
    }
    if (extension == "camAnim")
        animation->importBinary(*stream);
    else
    {
        const String text = stream->readAllAsString();
        const std::string_view body = StringUtil::SkipBOM(std::string_view(text));
        tinyxml2::XMLDocument document;
        if (document.Parse(body.data(), body.size()) != tinyxml2::XML_SUCCESS)
        {
            // Nothing of a broken file is used: the skill goes on without it.
            noticeMissingCameraAnimation(fileName);
            return nullptr;
        }
        animation->importData(document.FirstChildElement());
    }
    animation->createSpline();
    animation->createPathVisual();
    animation->rebuild();
    return animation;
}
}

// Out of line: the camera animations are complete only here.
Vector3 SkillSystem::CameraFocus::getPosition() const
{
    return m_system.m_pActor != nullptr ? m_system.m_pActor->getPosition() : Vector3(0.0f, 0.0f, 0.0f);
}

Quaternion SkillSystem::CameraFocus::getOrientation() const
{
    return m_system.m_pActor != nullptr ? m_system.m_pActor->getOrientation() : Quaternion::IDENTITY;
}

void SkillSystem::CameraFocus::setCameraAnimationPause(bool paused)
{
    m_system.m_bCameraPause = paused;
}

void SkillSystem::appendCameraAnimations(const Skill& skill, const SkillPlayInfo& info, std::int32_t& length)
{
    // A play that keeps the previous events keeps their camera animation too: forgetting one in
    // flight would leave the camera locked and the skill paused until the next clear.
    for (const auto& record : skill.CameraAnims)
    {
        std::unique_ptr<CameraAnimation> animation = loadSkillCameraAnimation(record);
        if (animation == nullptr)
            continue;
        const std::int32_t begin = Math::TruncToInt(1000.0f / m_fSpeed * record.beginTime);
        m_elements.push_back({kCameraAnimationElementKind, begin, &record.animName});
        animation->setFocusActor(&m_cameraFocus);
        animation->ownerName = info.CameraObjectName;
        const std::int32_t end = endAfter(begin, animation->getTotalTime() * 1000.0f);
        // A name already held keeps its animation; the element plays that one.
        m_cameraAnims.try_emplace(record.animName, std::move(animation));
        if (end > length)
            length = end;
    }
}

void SkillSystem::fireCameraAnimation(const String& name)
{
    const auto found = m_cameraAnims.find(name);
    if (found != m_cameraAnims.end() && found->second != nullptr && m_bMainActor)
        m_pNextCameraAnim = found->second.get();
}

void SkillSystem::updateCameraAnimations(std::int32_t elapsed)
{
    const auto ms = static_cast<float>(elapsed);
    if (m_pCameraAnim != nullptr)
    {
        m_pCameraAnim->update(ms);
        if (m_pCameraAnim->isStopped())
        {
            if (m_pCameraAnim->loop)
                m_pCameraAnim->play();
            else if (m_pNextCameraAnim != nullptr)
            {
                m_pCameraAnim = m_pNextCameraAnim;
                m_pNextCameraAnim = nullptr;
                m_pCameraAnim->play();
            }
        }
    }
    else if (m_pNextCameraAnim != nullptr)
    {
        m_pCameraAnim = m_pNextCameraAnim;
        m_pNextCameraAnim = nullptr;
        m_pCameraAnim->play();
    }

    // An upper-body play's animation waits while the skill's own one flies the camera.
    if (m_pCameraAnim != nullptr && !m_pCameraAnim->isStopped())
        return;
    if (m_pUpperCameraAnim != nullptr)
        m_pUpperCameraAnim->update(ms);
    if ((m_pUpperCameraAnim == nullptr || m_pUpperCameraAnim->isStopped()) && m_pNextUpperCameraAnim != nullptr)
    {
        m_pUpperCameraAnim = std::move(m_pNextUpperCameraAnim);
        m_pUpperCameraAnim->play();
    }
}

void SkillSystem::playUpperCameraAnimations(const Skill& skill)
{
    releaseUpperCameraAnimations();
    if (!m_bMainActor)
        return;
    for (const auto& record : skill.CameraAnims)
        if (std::unique_ptr<CameraAnimation> animation = loadSkillCameraAnimation(record))
        {
            animation->setFocusActor(&m_cameraFocus);
            animation->ownerName.clear();
            m_pNextUpperCameraAnim = std::move(animation);
        }
}

void SkillSystem::releaseCameraAnimations()
{
    m_pCameraAnim = nullptr;
    m_pNextCameraAnim = nullptr;
    m_cameraAnims.clear();
    releaseUpperCameraAnimations();
}

void SkillSystem::releaseUpperCameraAnimations()
{
    m_pUpperCameraAnim.reset();
    m_pNextUpperCameraAnim.reset();
}
}
