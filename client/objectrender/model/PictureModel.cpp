/*
 * Builds an item model from a picture in the texture atlas and hands it to the item renderable
 * when drawn. The constructor queues an event; its answer looks up the sprite and calls buildMesh,
 * which samples the picture, merges its cells and writes the quads into a tess mesh. Until then
 * render finds nothing to draw and answers false. The model and its waiting event point at each
 * other, so each has to clear the link when it ends first.
 */
#include "client/objectrender/model/PictureModel.h"

#include "client/objectrender/ObjectRenderManager.h"
#include "client/objectrender/model/ModelColour.h"
#include "client/objectrender/model/PictureGeometry.h"
#include "client/textureatlas/AtlasSprite.h"
#include "client/textureatlas/TextureAtlasRegister.h"
#include "engine/image/Image.h"
#include "engine/log/Log.h"
#include "engine/tess/TessManager.h"
#include "engine/tesspass/TessRenderables.h"
#include "engine/texture/Texture.h"
#include "engine/texture/TextureManager.h"
#include "engine/thread/StreamThread.h"

#include <memory>

namespace QUADRON
{
// Clears the model's pointer only while it still names this event.
PictureModelEvent::~PictureModelEvent()
{
    if (m_pModel != nullptr && m_pModel->m_pPendingEvent == this)
        m_pModel->m_pPendingEvent = nullptr;
}

bool PictureModelEvent::RespondEvent()
{
    // The model was destroyed first; the request ends without building.
    if (m_pModel == nullptr)
        return true;
    TextureAtlasRegister* atlases = TextureAtlasRegister::Instance();
    const AtlasSprite* sprite = atlases != nullptr ? atlases->findSprite(m_strPictureName) : nullptr;
    // Without the atlases or the sprite the answer is false and the model stays as it was.
    if (sprite == nullptr)
        return false;
    m_pModel->buildMesh(*sprite, m_colour);
    m_pModel->m_bReady = true;
    return true;
}

PictureModel::PictureModel(const ZEPH::String& pictureName, const ZEPH::Color& colour)
{
    m_textureName = pictureName;
    ZEPH::StreamThread* stream = ZEPH::StreamThread::Instance();
    // Without a running stream thread no event is made, and the model has no mesh unless buildMesh
    // is called directly.
    if (stream == nullptr || !stream->IsRunning())
        return;
    auto* event = new PictureModelEvent(this, pictureName, colour);
    // Recorded before AddRequest, since a request answered inside that call clears the pointer
    // again.
    m_pPendingEvent = event;
    // Not queued (the thread stops): the event is still ours. Answered at once by a synchronous
    // thread: it is gone and has cleared the pointer.
    if (stream->AddRequest(event, false) == 0 && m_pPendingEvent == event)
        delete event;
}

// Counts a full buffer of QuadIndexQuads quads with four vertices each, however few the picture
// needs.
std::size_t PictureModel::heldBytes(const ZEPH::String& pictureName)
{
    return sizeof(PictureModel) + sizeof(ZEPH::ItemRenderMesh) +
           std::size_t(ZEPH::TessManager::QuadIndexQuads) * 4 * VertexStride + pictureName.size();
}

PictureModel::~PictureModel()
{
    // Comes first, so that a late answer does not build into a destroyed model.
    if (m_pPendingEvent != nullptr)
        m_pPendingEvent->detach();
    if (m_pMesh != nullptr && ZEPH::TessManager::Instance() != nullptr)
        m_pMesh->destroy();
    ZEPH::TextureManager::giveBack(m_pGlintTexture);
}

bool PictureModel::buildMesh(const AtlasSprite& sprite, const ZEPH::Color& colour)
{
    // Owned here and freed on each way out.
    const std::unique_ptr<ZEPH::Image> image(sprite.openImage());
    if (image == nullptr)
    {
        ZEPH_LOG_ERROR("PictureModel: the picture of %s does not open", sprite.name.c_str());
        return false;
    }
    const PictureCells cells = samplePicture(*image, colour);
    // samplePicture has already logged the reason.
    if (cells.argb.empty())
        return false;
    const PictureGeometry geometry = buildPictureGeometry(cells);

    ZEPH::TessManager* tess = ZEPH::TessManager::Instance();
    if (tess == nullptr)
    {
        ZEPH_LOG_ERROR("PictureModel: no tess manager to build %s with", sprite.name.c_str());
        return false;
    }
    // A mesh from an earlier build is filled again instead of being replaced.
    if (m_pMesh == nullptr)
        m_pMesh = tess->createItemRenderMesh();
    // The quads are written through an ItemMeshVertex pointer, so VertexStride has to match that
    // 36-byte layout.
    m_pMesh->setStride(VertexStride);
    m_pMesh->setIndexSize(MeshMode);
    m_pMesh->beginPolygon();
    bool complete = false;
    // Ten rectangles and 30 edges take 2 * 10 + 30 = 50 quads. A picture that exactly fills the
    // capacity still counts as complete.
    m_pMesh->quadCount = std::uint16_t(writePictureQuads(geometry, cells.width, cells.height,
                                                         reinterpret_cast<ItemMeshVertex*>(m_pMesh->quads),
                                                         m_pMesh->quadCapacity, complete));
    if (!complete)
    {
        // What was built so far is not uploaded.
        ZEPH_LOG_ERROR("PictureModel: %s needs more than %u quads", sprite.name.c_str(),
                       std::uint32_t(m_pMesh->quadCapacity));
        m_pMesh->quadCount = 0;
        m_pMesh->destroy();
        m_pMesh->setMaxQuads(ZEPH::TessManager::QuadIndexQuads);
        return false;
    }
    m_pMesh->endPolygon();
    m_bReady = true;
    return true;
}

// Created at the first enchanted draw and kept until the destructor gives it back. A failed
// creation leaves null, so the next call tries again.
ZEPH::Texture* PictureModel::glintTexture()
{
    if (m_pGlintTexture != nullptr)
        return m_pGlintTexture;
    ZEPH::TextureManager* textures = ZEPH::TextureManager::Instance();
    if (textures == nullptr)
        return nullptr;
    m_pGlintTexture =
        textures->createTexture(GlintTextureName, GlintTextureUsage, ZEPH::Texture::LT_RESOURCE, false, false);
    if (m_pGlintTexture != nullptr)
    {
        m_pGlintTexture->prepare();
        m_pGlintTexture->load();
    }
    return m_pGlintTexture;
}

// Submits nothing itself: it fills in the manager's item renderable and answers true. On false the
// item has not been changed.
bool PictureModel::render(std::uint32_t argb, const ZEPH::Matrix4& world, ZEPH::Camera* /*camera*/, bool flagA,
                          bool flagB, bool /*flagC*/)
{
    const bool firstPerson = flagA;
    const bool enchanted = flagB;
    if (m_pMesh == nullptr || !m_bReady)
        return false;
    ObjectRenderManager* objects = ObjectRenderManager::Instance();
    ZEPH::ItemRenderable* item = objects != nullptr ? objects->getItemRenderable() : nullptr;
    if (item == nullptr)
        return false;
    item->mesh = m_pMesh;
    // Written for plain items too, so that no glint texture stays on the item from an earlier
    // fill.
    item->texture = enchanted ? glintTexture() : nullptr;
    // Plain items get 1 in the world and 5 in first person; enchanted ones get 3 and 4.
    item->kind = enchanted ? (firstPerson ? 4 : 3) : (firstPerson ? 5 : 1);
    item->color = colourFromARGB(argb);
    item->firstPerson = firstPerson ? 1 : 0;
    item->worldMatrix = world;
    return true;
}
}
