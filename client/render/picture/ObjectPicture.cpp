/*
 * Renders blocks into small named textures for the user interface and caches them by that name.
 * buildBlockPicture is the entry: it returns a cached name, draws at once through drawPicture, or,
 * while the block's texture is not ready, registers a blank picture and queues a job. The job
 * polls onPictureJobRespond until the texture is ready, then comes back through buildBlockPicture
 * with force set. Pending jobs are kept by serial number so that the destructor can cancel those
 * still waiting. The camera, the light and the stud pass are shared by all pictures.
 */
#include "client/render/picture/ObjectPicture.h"

#include "client/block/BlockConfigClient.h"
#include "client/gui/GUIManager.h"
#include "client/objectrender/BillboardQuads.h"
#include "client/render/block/RenderBlock.h"
#include "client/textureatlas/TextureAtlas.h"
#include "client/textureatlas/TextureAtlasRegister.h"
#include "engine/log/Log.h"
#include "engine/render/RasterizerState.h"
#include "engine/render/Renderer.h"
#include "engine/rendercore/Material.h"
#include "engine/root/Root.h"
#include "engine/scene/Camera.h"
#include "engine/scene/CameraManager.h"
#include "engine/stream/Buffer.h"
#include "engine/tess/TessManager.h"
#include "engine/tess/TessPictureFactory.h"
#include "engine/tesspass/TessRenderables.h"
#include "engine/texture/Texture.h"
#include "engine/texture/TextureManager.h"
#include "engine/thread/Request.h"
#include "engine/thread/StreamThread.h"
#include "logic/world/BlockConfigManager.h"

#include <cmath>
#include <cstring>

namespace QUADRON
{
namespace
{
// The usage the picture factory gives its own pictures: a render target that is sampled.
constexpr std::uint32_t PictureUsage = 44;
// Block vertices hold position and uv in steps of 1/2048, so a stored 1024 is half a unit.
constexpr float BlockVertexScale = 1.0f / 2048.0f;
constexpr const char* PlaceholderTexture = "debug.png";

ObjectPicture::ConfigSource& configSource()
{
    // A local static is built on first use, so the source can be installed before any
    // ObjectPicture exists.
    static ObjectPicture::ConfigSource s_source;
    return s_source;
}

bool picturesUseAtlases()
{
    const ZEPH::Root* root = ZEPH::Root::Instance();
    return root != nullptr && root->getRenderSettings().world().glesVersion == 2;
}

ZEPH::Texture* textureNamed(const ZEPH::String& name)
{
    ZEPH::TextureManager* textures = ZEPH::TextureManager::Instance();
    return textures != nullptr ? static_cast<ZEPH::Texture*>(textures->getByName(name)) : nullptr;
}

// A new 128 x 128 texture registered under the name, or null (and deleted) when the name is
// taken.
bool registerPicture(const ZEPH::String& name, ZEPH::Texture* picture)
{
    // Once this returns false the caller must not touch the picture again. A missing texture
    // manager counts as a failure too.
    ZEPH::TextureManager* textures = ZEPH::TextureManager::Instance();
    if (textures != nullptr && textures->addResource(name, picture))
        return true;
    ZEPH_LOG_ERROR("The block picture %s could not be registered", name.c_str());
    delete picture;
    return false;
}

}

void ObjectPicture::setBlockConfigSource(ConfigSource source)
{
    configSource() = std::move(source);
}

ObjectPicture::ObjectPicture() : m_pPlaceholder(std::make_unique<BlockConfigClient>())
{
    m_pPlaceholder->faceTextures.fill(PlaceholderTexture);
    // writeLitQuads takes the dot product with this vector as the shade, so it must have length 1.
    // The initial (0.5, 0.8, 0.4) has length 1.025 and becomes about (0.488, 0.781, 0.390).
    const float length = std::sqrt(m_lightDirection[0] * m_lightDirection[0] +
                                   m_lightDirection[1] * m_lightDirection[1] +
                                   m_lightDirection[2] * m_lightDirection[2]);
    for (float& axis : m_lightDirection)
        axis /= length;
    ZEPH::CameraManager* cameras = ZEPH::CameraManager::Instance();
    // The camera then stays null, and drawPicture refuses to draw.
    if (cameras == nullptr)
        return;
    m_pCamera = cameras->createCamera(CameraName, ZEPH::Camera::Orthographic, false);
    // The eye looks along the diagonal at the centre of the unit cube. Seen that way the cube is
    // about 1.41 wide and 1.63 high, so it fits the 2 x 2 orthographic view with a margin.
    m_pCamera->setPosition(ZEPH::Vector3(2.0f, 2.0f, 2.0f));
    m_pCamera->setTarget(ZEPH::Vector3(0.5f, 0.5f, 0.5f));
    m_pCamera->setWidth(2);
    m_pCamera->setHeight(2);
    m_pCamera->setUp(ZEPH::Vector3(0.0f, -1.0f, 0.0f));
    // Mirroring reverses the winding of the faces. turnStudFaces relies on this, so the two have
    // to change together.
    m_pCamera->setMirrored(true);
    m_pCamera->setAspectRatio(1.0f);
}

ObjectPicture::~ObjectPicture()
{
    // Every job still queued is cancelled, so that none of its steps reaches this object again;
    // the stream thread deletes it later.
    for (auto& [serial, job] : m_pendingJobs)
    {
        if (ZEPH::Request* request = job->GetRequest())
            request->Abort();
        job->cancel();
    }
    // The map holds plain pointers, so clearing it deletes no job.
    m_pendingJobs.clear();
}

ZEPH::Texture* ObjectPicture::sourceTextureOf(const BlockConfigClient& config, bool atlasLayout)
{
    if (!atlasLayout)
        return config.blockTexture;
    // With atlases, a block that is not renderable or has no atlas of its own falls back to the
    // shared default one.
    if (config.renderable && config.textureAtlas != nullptr)
        return config.textureAtlas->getTexture();
    const TextureAtlasRegister* atlases = TextureAtlasRegister::Instance();
    return atlases != nullptr ? atlases->findTextureByName("DefaultBlocks") : nullptr;
}

ZEPH::String ObjectPicture::buildBlockPicture(std::int32_t id, bool force)
{
    // The first pair of parentheses fetches the stored function and the last one calls it; an
    // empty function must not be called.
    BlockConfigManager* configs = configSource() ? configSource()() : nullptr;
    if (configs == nullptr || !configs->hasRecord(id))
        return ZEPH::String();
    const BlockConfigClient& config = BlockConfigClient::fromConfig(*configs->getConfig(id, true));
    const ZEPH::String name = ZEPH::String(NamePrefix) + config.fullName;
    ZEPH::Texture* existing = textureNamed(name);
    // A blank picture still waiting for its job also counts as existing, so repeated unforced
    // calls do not queue further jobs.
    if (existing != nullptr && !force)
        return name;
    const bool atlasLayout = picturesUseAtlases();
    ZEPH::Texture* source = sourceTextureOf(config, atlasLayout);
    if (source != nullptr && !source->isDeviceReady())
    {
        ZEPH::Renderer* renderer = ZEPH::Renderer::current();
        // The name has to lead to a texture as soon as it is returned, even though nothing has
        // been drawn yet. A picture that already exists keeps its old content until the job
        // redraws it.
        if (existing == nullptr && renderer != nullptr)
        {
            ZEPH::Buffer none;
            registerPicture(name, renderer->createTexture2D(ZEPH::PF_RGBA8_UNORM, PictureUsage, PictureSide,
                                                            PictureSide, 0, none));
        }
        // Force is set because the blank picture now holds the name: without it the job's own call
        // would stop at the existing texture and never draw.
        requestBlockPicture({true, id, source});
        return name;
    }
    if (!drawPicture(config, source, existing, name, atlasLayout))
        return ZEPH::String();
    // Reached only after a successful draw, so a picture that had to wait gets its interface image
    // when its job draws it.
    registerGUIImage(name);
    return name;
}

bool ObjectPicture::drawPicture(const BlockConfigClient& config, ZEPH::Texture* source, ZEPH::Texture* existing,
                                const ZEPH::String& name, bool atlasLayout)
{
    ZEPH::TessManager* tess = ZEPH::TessManager::Instance();
    ZEPH::TessPictureFactory* factory = tess != nullptr ? tess->getRenderQueues().pictureFactory : nullptr;
    if (factory == nullptr || m_pCamera == nullptr)
        return false;
    // Must come before the view-projection matrix is read for the studs below.
    m_pCamera->update();
    const bool hasTexture = config.renderable && (atlasLayout ? config.textureAtlas != nullptr : config.blockTexture != nullptr);
    const BlockConfigClient& drawn = hasTexture && source != nullptr ? config : *m_pPlaceholder;
    ZEPH::Texture* sampled = source;
    if (&drawn != &config || sampled == nullptr)
    {
        const TextureAtlasRegister* atlases = TextureAtlasRegister::Instance();
        sampled = atlases != nullptr ? atlases->findTextureByName(PlaceholderTexture) : nullptr;
    }
    // The picture program samples 2-D textures: a block drawn from a texture array shows its
    // colours and light on white.
    if (sampled == nullptr || sampled->getType() == ZEPH::Texture::TT_2D_ARRAY)
        sampled = ZEPH::TextureManager::defaultWhiteTexture();

    const std::vector<BlockQuad> quads = tessellateBlock(drawn);
    ZEPH::StandardRenderable* lit = tess->createStandardRenderable(sampled, 0);
    lit->beginPolygon();
    // Quads beyond the renderable's capacity are dropped, since writing them would run past its
    // buffer.
    const std::size_t count = std::min<std::size_t>(quads.size(), lit->quadCapacity);
    if (lit->quads != nullptr)
    {
        writeLitQuads(quads.data(), count, &drawn == &config ? config.color : ZEPH::Color(1.0f, 1.0f, 1.0f, 1.0f),
                      ZEPH::BlockVertexLayoutChoice::get(), lit->quads);
        lit->quadCount = std::uint16_t(count);
    }
    lit->endPolygon();

    std::vector<ZEPH::Renderable*> drawables;
    if (&drawn == &config && config.hasStud)
    {
        // The studs are projected with this camera's matrix as they are added, and have to be
        // flushed before their drawable is asked for.
        m_studs.addStuds(config, m_pCamera->getViewProjectionMatrix());
        m_studs.flush();
        turnStudFaces();
        if (ZEPH::Renderable* studs = m_studs.getDrawList().getDrawable())
            drawables.push_back(studs);
    }
    ZEPH::Texture* picture = factory->renderPicture({lit}, drawables, *m_pCamera, existing);
    // Destroyed before the result is tested, so a failed render does not leave it behind.
    tess->destroyStandardRenderable(lit);
    if (picture == nullptr)
        return false;
    // An existing texture was drawn into and is already registered; only a new one still needs its
    // name.
    return existing != nullptr || registerPicture(name, picture);
}

void ObjectPicture::turnStudFaces()
{
    ZEPH::Material* material = m_studs.getDrawList().getMaterial();
    // The swap must happen once, as a second one would undo it. While there is no material the
    // flag stays false, and the next picture with studs tries again.
    if (m_bStudFacesTurned || material == nullptr)
        return;
    // The picture camera mirrors the view, which turns every face's winding round: the studs'
    // own material (made for this pass alone) culls the other side.
    const ZEPH::RasterizerState* current = material->getRasterizerState();
    ZEPH::RasterizerState::RasterizerDesc desc =
        current != nullptr ? current->getDesc() : ZEPH::RasterizerState::RasterizerDesc();
    // A material that culls neither side keeps its mode.
    if (desc.cullMode == ZEPH::RasterizerState::CULL_BACK)
        desc.cullMode = ZEPH::RasterizerState::CULL_FRONT;
    else if (desc.cullMode == ZEPH::RasterizerState::CULL_FRONT)
        desc.cullMode = ZEPH::RasterizerState::CULL_BACK;
    material->setRasterizerState(desc);
    m_bStudFacesTurned = true;
}

std::vector<BlockQuad> ObjectPicture::tessellateBlock(const BlockConfigClient& config)
{
    // The buffer is sized for the largest result first, six cube faces or all the model quads,
    // because renderBlockTo writes through a bare pointer. The count it returns then trims the
    // unused tail.
    std::vector<BlockQuad> quads(config.usesFaceTextures ? 6 : config.quads.size());
    RenderBlock context(config);
    quads.resize(RenderBlock::renderBlockTo(quads.data(), config, context));
    return quads;
}

std::uint8_t ObjectPicture::litChannel(float value)
{
    if (value >= 1.0f)
        return 255;
    // The negated test also sends NaN to 0, which keeps it away from the cast.
    if (!(value > 0.0f))
        return 0;
    return static_cast<std::uint8_t>(value * 255.0f + 0.5f);
}

void ObjectPicture::writeLitQuads(const BlockQuad* quads, std::size_t count, const ZEPH::Color& colour,
                                  ZEPH::BlockVertexLayout layout, std::uint8_t* out) const
{
    const float channels[4] = {colour.r, colour.g, colour.b, colour.a};
    for (std::size_t q = 0; q < count; ++q)
        for (const BlockVertex& vertex : quads[q].vertices)
        {
            const std::uint8_t* normal = vertex.normal(layout);
            float shade = 0.0f;
            // Normal bytes are centred on 127: 0 stands for -1, 127 for 0 and 254 for +1.
            for (int axis = 0; axis < 3; ++axis)
                shade += (float(normal[axis]) / 127.0f - 1.0f) * m_lightDirection[axis];
            // Faces turned away from the light keep the ambient part alone, 0.6 or byte 153 on a
            // white block.
            shade = std::max(shade, 0.0f);
            std::uint32_t packed = 0;
            // Red lands in the lowest byte and alpha in the highest. On a white block a face
            // toward +x has shade 0.488, so its red is 0.488 x 0.6 + 0.6 = 0.893, or byte 228; a
            // face toward +y has shade 0.781, passes 1 and is held at 255.
            for (int c = 0; c < 4; ++c)
                packed |= std::uint32_t(litChannel((shade * m_diffuseColor[c] + m_ambientColor[c]) * channels[c]))
                          << (8 * c);
            out = BillboardQuads::writeTexturedVertex(
                out,
                ZEPH::Vector3(float(vertex.x) * BlockVertexScale, float(vertex.y) * BlockVertexScale,
                              float(vertex.z) * BlockVertexScale),
                packed, float(vertex.u) * BlockVertexScale, float(vertex.v) * BlockVertexScale);
        }
}

void ObjectPicture::requestBlockPicture(const BlockPicture& picture)
{
    ZEPH::StreamThread* stream = ZEPH::StreamThread::Instance();
    if (stream == nullptr)
    {
        ZEPH_LOG_ERROR("No stream thread: the picture of block %d waits for nothing", picture.id);
        return;
    }
    // The serial lets the completion step find its map entry without using the job's pointer.
    const std::uint64_t serial = ++m_nJobSerial;
    auto* job = new PictureJob(picture, this);
    job->setAnswerStep([this](BlockPicture& waiting) { return onPictureJobRespond(waiting); });
    job->setSerialCompletionStep(serial, [this](std::uint64_t done, BlockPicture& waiting) {
        onPictureJobDestroyed(done, waiting);
    });
    job->setLevel(2);
    // Entered first: a synchronous thread answers and deletes the job inside AddRequest.
    m_pendingJobs.emplace(serial, job);
    // A zero result with the entry already gone means the job finished inside the call and has
    // been deleted, so it must not be touched below.
    if (stream->AddRequest(job, false) != 0 || m_pendingJobs.count(serial) == 0)
        return;
    // Refused by a stopping thread: the job is this object's to delete.
    m_pendingJobs.erase(serial);
    job->cancel();
    delete job;
}

bool ObjectPicture::onPictureJobRespond(const BlockPicture& picture)
{
    BlockConfigManager* configs = configSource() ? configSource()() : nullptr;
    // True ends the job: without the table or the record there is nothing left to draw.
    if (configs == nullptr || !configs->hasRecord(picture.id))
        return true;
    // The texture is looked up again: the one the job saw may have been replaced meanwhile.
    const BlockConfigClient& config = BlockConfigClient::fromConfig(*configs->getConfig(picture.id, false));
    const ZEPH::Texture* source = sourceTextureOf(config, picturesUseAtlases());
    if (source != nullptr && !source->isDeviceReady())
        return false;
    buildBlockPicture(picture.id, picture.force);
    return true;
}

bool ObjectPicture::onPictureJobDestroyed(std::uint64_t serial, const BlockPicture&)
{
    // Only the entry is removed here; the job itself is not deleted by this step.
    m_pendingJobs.erase(serial);
    return true;
}

void ObjectPicture::registerGUIImage(const ZEPH::String& name)
{
    GUI::GUIManager* gui = GUI::GUIManager::Instance();
    if (gui == nullptr || !gui->hasLibrarySystem() || gui->findImage(name) != nullptr)
        return;
    // The texture must be registered before the image is defined, which is why buildBlockPicture
    // draws first.
    if (textureNamed(name) == nullptr)
        return;
    gui->defineTextureImage(name, {name, PictureSide, PictureSide, "BasicImage"});
}
}
