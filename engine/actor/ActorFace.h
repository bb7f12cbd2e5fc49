#pragma once

#include "engine/memory/String.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>

namespace ZEPH
{
class ActorObject;
class ModelEntity;
class SubPartInfo;
class Texture;

// An actor's face: up to four sub-parts ("eye", "mouse", "cosmetics", "tattoo") composed over
// the face model's own texture into a 256 x 256 square, put on the entity of the body part
// "merge_face". It paints into a target of its own, or into the square of the merged body's
// atlas once the actor gives it one. Main thread only.
class ActorFace
{
public:
    static constexpr std::size_t SubPartCount = 4;
    static constexpr const char* SubPartNames[SubPartCount] = {"eye", "mouse", "cosmetics", "tattoo"};
    // An unchanged face is painted again after this long.
    static constexpr std::uint32_t RepaintMilliseconds = 1000;

    explicit ActorFace(ActorObject* actor);
    ~ActorFace();
    ActorFace(const ActorFace&) = delete;
    ActorFace& operator=(const ActorFace&) = delete;

    // Replaces the named sub-part by one from "name#ext"; "0" only removes it. Other names do
    // nothing.
    void SetSubPart(const String& name, const String& description);
    void RemoveSubPart(const String& name);
    // The shared target (null for none) and its width, height, and the square's left and top.
    void SetTargetTexture(Texture* texture, const std::array<float, 4>& rectangle);
    void Update(std::uint32_t elapsedMs);

    const SubPartInfo* getSubPart(const String& name) const;
    std::size_t getSubPartCount() const { return m_subParts.size(); }
    Texture* getOwnTarget() const { return m_pOwnTarget; }
    Texture* getSharedTarget() const { return m_pSharedTarget; }
    const std::array<float, 4>& getTargetRectangle() const { return m_targetRectangle; }
    ModelEntity* getFaceEntity() const { return m_pFaceEntity; }
    // How many times the face was painted.
    std::uint32_t getComposeCount() const { return m_nComposeCount; }

private:
    static bool isSubPartName(const String& name);
    ModelEntity* findFaceEntity() const;
    Texture* currentTarget();
    void dropOwnTarget();
    void compose(Texture* target, const std::array<Texture*, 5>& inputs, std::uint32_t now);

    std::map<String, std::unique_ptr<SubPartInfo>> m_subParts;
    ModelEntity* m_pFaceEntity = nullptr;
    ActorObject* m_pActor;
    // Both counted: the entity's material holds the target it shows by a reference of its own.
    Texture* m_pOwnTarget = nullptr;
    Texture* m_pSharedTarget = nullptr;
    std::array<float, 4> m_targetRectangle{256.0f, 256.0f, 0.0f, 0.0f};
    // Eye, mouth, cosmetics, tattoo, model of the last painting, and its time.
    std::array<Texture*, 5> m_lastInputs{};
    std::uint32_t m_nLastComposeTime = 0;
    std::uint32_t m_nComposeCount = 0;
};
}
