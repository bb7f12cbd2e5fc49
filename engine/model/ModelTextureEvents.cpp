/*
 * Carries textures from the stream thread to a model entity in two steps: ProcessEvent prepares
 * the files, then RespondEvent loads them and applies them to the sub-meshes. An event registers
 * with its entity when constructed and leaves the entity's list once it has answered or is
 * destroyed. Clearing the entity pointer is what stops an event from touching an entity that is
 * gone. Textures held by an event are given back after the answer, or by the destructor if no
 * answer came.
 */
#include "engine/model/ModelTextureEvents.h"

#include "engine/log/Log.h"
#include "engine/model/Mesh.h"
#include "engine/model/SubMesh.h"
#include "engine/root/Root.h"
#include "engine/texture/Texture.h"
#include "engine/texture/TextureManager.h"
#include "engine/thread/Request.h"
#include "engine/util/StringUtil.h"

namespace ZEPH
{
namespace
{

// Takes the pointer by reference and clears it, so a second call, such as the destructor's after
// RespondEvent, does nothing.
void giveBack(Texture*& texture)
{
    if (texture == nullptr)
        return;
    if (TextureManager* textures = TextureManager::Instance())
        textures->releaseResource(texture, true);
    texture = nullptr;
}

// Read from the file on the stream thread; a texture still downloading is not done yet.
bool prepareDone(Texture& texture)
{
    // False just when prepare fails while the state is Downloading. A file that failed for another
    // reason counts as done, which lets RespondEvent deal with the failure.
    return texture.prepare() || texture.getState() != Resource::Downloading;
}
}

TextureLoadEvent::TextureLoadEvent(std::int32_t subMesh, std::int32_t kind, ModelEntity* entity, bool option1,
                                   bool option2, std::int32_t batchType)
    : m_nSubMesh(subMesh), m_nKind(kind), m_pEntity(entity)
{
    // The entity must already have its mesh here, as names are read from it without a test.
    const Mesh* mesh = entity->getMesh(0);
    m_strTextureName = mesh->getSubMeshTextureName(subMesh, kind);
    m_strMeshName = mesh->getName();
    if (TextureManager* textures = TextureManager::Instance())
        m_pTexture = textures->createTexture(m_strTextureName + entity->getBatchTextureSuffix(batchType, subMesh),
                                             ModelEntity::TextureUsage, Texture::LT_RESOURCE, option1, option2);
    const SubMesh* main = subMesh >= 0 && std::size_t(subMesh) < mesh->getSubMeshCount() ? mesh->getSubMesh(subMesh)
                                                                                          : nullptr;
    // The batch index is passed on when the sub-mesh belongs to the requested batch type,
    // otherwise -1. With batchType 2, a sub-mesh of type 2 and key index 5 gives 5; one of type 1,
    // or a sub-mesh number out of range, gives -1.
    if (m_pTexture != nullptr)
        m_pTexture->setBatchIndex(main != nullptr && main->m_batchType == batchType ? main->m_batchKey.index : -1);
    entity->addTextureLoadEvent(this);
}

TextureLoadEvent::~TextureLoadEvent()
{
    if (m_pEntity != nullptr)
        m_pEntity->removeTextureLoadEvent(this);
    giveBack(m_pTexture);
}

bool TextureLoadEvent::ProcessEvent()
{
    // Counts as done, so that RespondEvent still runs and applies the white fallback.
    if (m_pTexture == nullptr)
        return true;
    // Only a diffuse texture waits for its download.
    return prepareDone(*m_pTexture) || m_nKind != 0;
}

bool TextureLoadEvent::RespondEvent()
{
    // The entity's mesh may have been replaced since: its name tells.
    const Mesh* mesh = m_pEntity != nullptr ? m_pEntity->getMesh(0) : nullptr;
    const bool sameMesh = mesh != nullptr && mesh->getName() == m_strMeshName;
    if (m_pTexture != nullptr && m_pTexture->load())
    {
        if (sameMesh)
            m_pEntity->applySubMeshTexture(m_pTexture, m_nSubMesh, m_nKind);
    }
    else
    {
        // A missing diffuse texture is logged and shown; other kinds fall back to white without a
        // message.
        if (m_nKind == 0)
        {
            ZEPH_LOG_ERROR("Texture load error %s.", m_strTextureName.c_str());
            if (const Root* root = Root::Instance())
                root->showMessageBox(
                    StringUtil::Format("TextureLoadEvent::RespondEvent:Texture load error %s.", m_strTextureName.c_str()),
                    "");
        }
        if (sameMesh)
            m_pEntity->applySubMeshTexture(TextureManager::defaultWhiteTexture(), m_nSubMesh, m_nKind);
    }
    // Leaving the list and clearing the pointer here keeps the destructor from doing it a second
    // time.
    if (m_pEntity != nullptr)
        m_pEntity->removeTextureLoadEvent(this);
    m_pEntity = nullptr;
    giveBack(m_pTexture);
    return true;
}

ExcludeFromBatchEvent::ExcludeFromBatchEvent(ModelEntity* entity) : m_pEntity(entity)
{
    entity->addExcludeFromBatchEvent(this);
}

ExcludeFromBatchEvent::~ExcludeFromBatchEvent()
{
    if (m_pEntity != nullptr)
        m_pEntity->removeExcludeFromBatchEvent(this);
    releaseTextures();
}

void ExcludeFromBatchEvent::abandon()
{
    // Aborting comes with clearing the entity, so neither a late answer nor the destructor calls
    // back into it.
    if (Request* request = GetRequest())
        request->Abort();
    m_pEntity = nullptr;
}

bool ExcludeFromBatchEvent::ProcessEvent()
{
    // The loop goes on past an unfinished texture, so one slow download does not hold back
    // preparing the rest.
    bool done = true;
    for (ModelEntity::PreparedTexture& prepared : m_textures)
        if (prepared.texture != nullptr && !prepareDone(*prepared.texture))
            done = false;
    return done;
}

bool ExcludeFromBatchEvent::RespondEvent()
{
    if (m_pEntity != nullptr && m_pEntity->getMesh(0) != nullptr)
    {
        m_pEntity->leaveStaticBatch();
        for (ModelEntity::PreparedTexture& prepared : m_textures)
        {
            // A texture that fails to load is skipped, and the sub-mesh keeps what it has.
            if (prepared.texture == nullptr || !prepared.texture->load())
                continue;
            if (prepared.lod != 0)
                m_pEntity->applyLODSubMeshTexture(prepared.texture, prepared.subMesh, prepared.unit, prepared.lod);
            else
                m_pEntity->applySubMeshTexture(prepared.texture, prepared.subMesh, prepared.unit);
        }
        m_pEntity->removeExcludeFromBatchEvent(this);
        m_pEntity = nullptr;
    }
    // The sub-meshes and materials hold their own references now.
    releaseTextures();
    return true;
}

void ExcludeFromBatchEvent::releaseTextures()
{
    for (ModelEntity::PreparedTexture& prepared : m_textures)
        giveBack(prepared.texture);
    m_textures.clear();
}
}
