/*
 * Paints an actor's face from its layers and puts the result on the face entity. Each Update finds
 * the entity and the target, advances the animations, gathers five input textures and calls
 * compose only when the painting is due. The target is either the face's own texture, made on
 * first need, or the shared one from SetTargetTexture, which takes precedence. Both are held by a
 * counted reference that releaseTarget gives back.
 */
#include "engine/actor/ActorFace.h"

#include "engine/actor/ActorBodyPart.h"
#include "engine/actor/ActorFaceSubPart.h"
#include "engine/actor/ActorManager.h"
#include "engine/actor/UVAnimation.h"
#include "engine/debug/GameClock.h"
#include "engine/model/Mesh.h"
#include "engine/model/ModelEntity.h"
#include "engine/model/SkinedEntity.h"
#include "engine/model/SubMesh.h"
#include "engine/render/Renderer.h"
#include "engine/rendercore/ActorFaceRender.h"
#include "engine/stream/Buffer.h"
#include "engine/texture/Texture.h"
#include "engine/texture/TextureManager.h"

#include <algorithm>
#include <utility>

namespace ZEPH
{
namespace
{
constexpr std::uint32_t kOwnTargetUsage = 44;

const SamplerState::SamplerDesc& faceSampler()
{
    static const SamplerState::SamplerDesc sampler = [] {
        SamplerState::SamplerDesc desc = SamplerState::engineDesc();
        desc.minFilter = SamplerState::FO_LINEAR;
        desc.magFilter = SamplerState::FO_LINEAR;
        desc.mipFilter = SamplerState::FO_NONE;
        desc.addrUMode = SamplerState::AM_WRAP;
        desc.addrVMode = SamplerState::AM_WRAP;
        desc.addrWMode = SamplerState::AM_WRAP;
        desc.cmpFunc = SamplerState::CF_NEVER;
        desc.mipLODBias = 0.0f;
        return desc;
    }();
    return sampler;
}

// Only the first texture of the first sub-mesh counts. Null when the mesh or sub-mesh is missing,
// which Update replaces by the null texture.
Texture* modelTexture(const ModelEntity& entity)
{
    const Mesh* mesh = entity.getMesh(0);
    if (mesh == nullptr || mesh->getSubMeshCount() == 0 || mesh->getSubMesh(0) == nullptr)
        return nullptr;
    return mesh->getSubMesh(0)->getTexture(0);
}

void releaseTarget(Texture* texture)
{
    if (texture == nullptr)
        return;
    // Without a manager, as can happen late in a shutdown, the reference is dropped here and the
    // texture deleted once release() reports that it may go.
    if (TextureManager* textures = TextureManager::Instance())
        textures->releaseResource(texture, false);
    else if (texture->release())
        delete texture;
}
}

ActorFace::ActorFace(ActorObject* actor) : m_pActor(actor) {}

ActorFace::~ActorFace()
{
    m_subParts.clear();
    dropOwnTarget();
    releaseTarget(m_pSharedTarget);
}

bool ActorFace::isSubPartName(const String& name)
{
    return std::any_of(std::begin(SubPartNames), std::end(SubPartNames), [&](const char* n) { return name == n; });
}

void ActorFace::SetSubPart(const String& name, const String& description)
{
    if (!isSubPartName(name))
        return;
    // Erased before the new one is built, so a load the old layer still waits for is aborted
    // first, and "0" leaves the name empty.
    m_subParts.erase(name);
    if (description == "0")
        return;
    m_subParts[name] = std::make_unique<SubPartInfo>(description);
}

void ActorFace::RemoveSubPart(const String& name)
{
    if (isSubPartName(name))
        m_subParts.erase(name);
}

void ActorFace::SetTargetTexture(Texture* texture, const std::array<float, 4>& rectangle)
{
    // Taken before the old one goes, which may be the same texture.
    if (texture != nullptr)
        texture->addRef();
    releaseTarget(std::exchange(m_pSharedTarget, texture));
    m_targetRectangle = rectangle;
}

const SubPartInfo* ActorFace::getSubPart(const String& name) const
{
    const auto found = m_subParts.find(name);
    return found != m_subParts.end() ? found->second.get() : nullptr;
}

ModelEntity* ActorFace::findFaceEntity() const
{
    static const String faceMaster = "merge_face";
    const ActorObject::Body_Part_Info* part = m_pActor != nullptr ? m_pActor->FindBodyPart(faceMaster) : nullptr;
    if (part == nullptr)
        return nullptr;
    // Skins go before static meshes, and just the first entity of either is painted.
    if (!part->skins.empty())
        return part->skins.front().entity;
    if (!part->staticMeshes.empty())
        return part->staticMeshes.front().entity;
    return nullptr;
}

// May return null: without a renderer, or when creation fails, the own target stays null and is
// tried again at the next call.
Texture* ActorFace::currentTarget()
{
    if (m_pSharedTarget != nullptr)
    {
        dropOwnTarget();
        return m_pSharedTarget;
    }
    if (m_pOwnTarget == nullptr)
    {
        if (Renderer* renderer = Renderer::current())
        {
            Buffer none(0);
            m_pOwnTarget = renderer->createTexture2D(PF_RGBA8_UNORM, kOwnTargetUsage, ActorFaceRender::FaceSize,
                                                     ActorFaceRender::FaceSize, 0, none);
            // This reference is the one dropOwnTarget gives back.
            if (m_pOwnTarget != nullptr)
                m_pOwnTarget->addRef();
        }
    }
    return m_pOwnTarget;
}

void ActorFace::dropOwnTarget() { releaseTarget(std::exchange(m_pOwnTarget, nullptr)); }

void ActorFace::Update(std::uint32_t elapsedMs)
{
    // Without layers no target is made and the entity's texture is left alone.
    if (m_subParts.empty())
        return;
    // Looked up afresh at each update, since the body part's entities can be replaced in between.
    m_pFaceEntity = findFaceEntity();
    if (m_pFaceEntity == nullptr)
        return;
    Texture* target = currentTarget();
    // Advanced before the textures are read below, so a new frame is seen as a changed input in
    // the same update.
    for (auto& [name, subPart] : m_subParts)
    {
        if (subPart->m_pUVAnim != nullptr)
            subPart->m_pUVAnim->update(elapsedMs);
    }

    ActorManager* manager = ActorManager::Instance();
    Texture* nullTexture = manager != nullptr ? manager->getActorFaceNullTexture() : nullptr;
    std::array<Texture*, 5> inputs{};
    for (std::size_t i = 0; i < SubPartCount; ++i)
    {
        const auto found = m_subParts.find(SubPartNames[i]);
        Texture* texture = found != m_subParts.end() ? found->second->getCurrentTexture() : nullptr;
        // A layer that is absent or still loading gets the null texture. Slots 0 to 3 follow
        // SubPartNames, and slot 4 is the model's own texture.
        inputs[i] = texture != nullptr ? texture : nullTexture;
    }
    Texture* model = modelTexture(*m_pFaceEntity);
    inputs[4] = model != nullptr ? model : nullTexture;

    // Cut to 32 bits, which the unsigned difference below survives: a last time of 4294967000 and
    // a now of 200 give 496 ms, so no repaint is due.
    const auto now = static_cast<std::uint32_t>(GameClock::milliseconds());
    // The count of 0 forces the first painting. Later ones need a different texture pointer in
    // some slot or more than 1000 ms: at exactly 1000 nothing is painted, at 1001 it is.
    if (m_nComposeCount == 0 || inputs != m_lastInputs || now - m_nLastComposeTime > RepaintMilliseconds)
        compose(target, inputs, now);

    if (target == nullptr)
        return;
    // Set at each update and not just after a painting, so an entity that has been replaced gets
    // the target too.
    m_pFaceEntity->setSubMeshTextureWithSampler(target, faceSampler(), 0, 0);
    // The merged skin shows the face only through the shared target, as its own atlas holds the
    // square.
    if (m_pSharedTarget != nullptr && m_pActor->m_pMergedSkinEntity != nullptr)
        m_pActor->m_pMergedSkinEntity->setSubMeshTextureWithSampler(target, faceSampler(), 0, 0);
}

void ActorFace::compose(Texture* target, const std::array<Texture*, 5>& inputs, std::uint32_t now)
{
    ActorManager* manager = ActorManager::Instance();
    ActorFaceRender* faceRender = manager != nullptr ? manager->getActorFaceRender() : nullptr;
    if (target != nullptr && faceRender != nullptr)
    {
        // Elements 2 and 3 are the square's left and top; the width and height are not needed for
        // drawing.
        faceRender->setOffset(static_cast<std::int32_t>(m_targetRectangle[2]),
                              static_cast<std::int32_t>(m_targetRectangle[3]));
        // The model's texture sits last in the array but goes first here, before the four layers.
        faceRender->draw(target, inputs[4], inputs[0], inputs[1], inputs[2], inputs[3]);
    }
    m_lastInputs = inputs;
    m_nLastComposeTime = now;
    ++m_nComposeCount;
}
}
