/*
 * Turns a block into a fixed list of item vertices and draws it by handing that list to a shared
 * batch. Building tessellates the block into a scratch renderable, converts its 16-bit vertices to
 * floats with a normal for each quad, and then gives the scratch back. Drawing multiplies the
 * asked colour by the block's own, adds the vertices with a world matrix to the batch, and calls
 * the stud hook for blocks that have studs. The hooks are shared by all models and must be
 * installed before a model is built, or it has no quads.
 */
#include "client/objectrender/model/ItemBlockModel.h"

#include "client/block/BlockConfigClient.h"
#include "client/objectrender/ObjectRenderManager.h"
#include "client/objectrender/PackMassRenderable.h"
#include "client/objectrender/model/ModelColour.h"
#include "client/textureatlas/TextureAtlas.h"
#include "client/textureatlas/TextureAtlasRegister.h"
#include "engine/log/Log.h"
#include "engine/math/Vector3.h"
#include "engine/root/Root.h"
#include "engine/scene/Camera.h"
#include "engine/tess/TessManager.h"
#include "engine/tesspass/TessSectionRenderable.h"
#include "engine/tesspass/TessRenderable.h"
#include "engine/texture/Texture.h"

#include <cstring>

namespace QUADRON
{
namespace
{
constexpr std::uint32_t SourceVertexStride = ZEPH::TessRenderable::VertexStride;

// With OpenGL ES 2 a block draws from its atlas, otherwise from its own texture.
ZEPH::Texture* renderTextureOf(const BlockConfigClient& config)
{
    const ZEPH::Root* root = ZEPH::Root::Instance();
    if (root != nullptr && root->getRenderSettings().world().glesVersion == 2)
        return config.textureAtlas != nullptr ? config.textureAtlas->getTexture() : nullptr;
    return config.blockTexture;
}

ZEPH::Vector3 sourcePosition(const std::uint8_t* vertex)
{
    // Positions are three unsigned 16-bit numbers at the start of the vertex, in 1/2048 of a
    // block: 1024 reads as 0.5.
    std::uint16_t values[3];
    std::memcpy(values, vertex, sizeof values);
    return ZEPH::Vector3(values[0], values[1], values[2]) / ItemBlockModel::SourceUnits;
}

// The normal of a quad from its first, second and fourth corner.
ZEPH::Vector3 quadNormal(const std::uint8_t* quad)
{
    const ZEPH::Vector3 a = sourcePosition(quad);
    const ZEPH::Vector3 b = sourcePosition(quad + SourceVertexStride);
    const ZEPH::Vector3 d = sourcePosition(quad + 3 * SourceVertexStride);
    ZEPH::Vector3 normal = (b - a).cross(d - a);
    const float length = normal.length();
    // A quad whose corners coincide or lie on one line has no direction; it keeps its near-zero
    // normal instead of being divided by zero.
    if (length > 1e-8f)
        normal = normal / length;
    return normal;
}

void writeFloats(std::uint8_t*& out, std::initializer_list<float> values)
{
    // The pointer is the caller's own, so each call goes on where the last one stopped.
    for (const float value : values)
    {
        std::memcpy(out, &value, sizeof value);
        out += sizeof value;
    }
}
}

ItemBlockModel::BlockHooks& ItemBlockModel::blockHooks()
{
    // Made on the first call, so start-up code can install hooks without depending on the order in
    // which globals are constructed.
    static BlockHooks s_hooks;
    return s_hooks;
}

ItemBlockModel::ItemBlockModel(const BlockConfigClient& config) : m_nBlockId(config.id)
{
    // The result is not needed here: a build that gives no quads leaves the vertices null, and
    // render then returns false.
    buildMesh(config);
}

ItemBlockModel::~ItemBlockModel()
{
    ZEPH::releaseTextureReference(m_pTexture);
}

bool ItemBlockModel::buildMesh(const BlockConfigClient& config)
{
    m_nBlockId = config.id;
    m_bHasStud = config.hasStud;
    ZEPH::TessManager* tess = ZEPH::TessManager::Instance();
    if (tess == nullptr)
    {
        ZEPH_LOG_ERROR("ItemBlockModel: no tess manager to build block %d with", config.id);
        return false;
    }
    ZEPH::Texture* texture = renderTextureOf(config);
    const bool hasTexture = texture != nullptr;
    if (!hasTexture)
    {
        ZEPH_LOG_ERROR("ItemBlockModel block texture is null id:%d", config.id);
        const TextureAtlasRegister* atlases = TextureAtlasRegister::Instance();
        texture = atlases != nullptr ? atlases->findTextureByName(DefaultTextureName) : nullptr;
    }

    ZEPH::TessRenderable* scratch = tess->createTessRenderable(texture, config.renderPass != 0 ? 6 : 0, 0);
    scratch->beginPolygon();
    if (const auto& tessellate = blockHooks().tessellate)
    {
        if (hasTexture)
            tessellate(config, *scratch);
        else
        {
            BlockConfigClient cube;
            cube.faceTextures.fill(DefaultFaceTexture);
            tessellate(cube, *scratch);
        }
    }
    // The new reference is taken before the old one is released, so a rebuild with the same
    // texture cannot drop its count to zero in between. It also has to be held before the scratch
    // renderable is destroyed.
    ZEPH::Texture* kept = scratch->getTexture();
    if (kept != nullptr)
        kept->addRef();
    ZEPH::releaseTextureReference(m_pTexture);
    m_pTexture = kept;
    m_nQuadCount = scratch->getCount();
    m_vertices.reset();
    // The cached product was made with the previous block colour, so it must not outlive a
    // rebuild.
    m_bLastColourValid = false;
    if (m_nQuadCount > 0 && scratch->getQuads() != nullptr)
    {
        m_color = config.color;
        m_vertices = std::make_unique<std::uint8_t[]>(std::size_t(m_nQuadCount) * QuadBytes);
        std::uint8_t* out = m_vertices.get();
        for (std::int32_t quad = 0; quad < m_nQuadCount; ++quad)
        {
            const std::uint8_t* source = scratch->getQuads() + std::size_t(quad) * ZEPH::TessRenderable::QuadBytes;
            const ZEPH::Vector3 normal = quadNormal(source);
            for (std::uint32_t corner = 0; corner < 4; ++corner)
            {
                const std::uint8_t* vertex = source + corner * SourceVertexStride;
                std::uint16_t uv[2];
                std::memcpy(uv, vertex + 8, sizeof uv);
                const ZEPH::Vector3 p = sourcePosition(vertex);
                // Moves the block's centre to the origin in x and z and leaves its base at y 0: a
                // source corner of 2048, 0, 1024 becomes 0.5, 0, 0.
                writeFloats(out, {p.x - 0.5f, p.y, p.z - 0.5f, normal.x, normal.y, normal.z});
                std::memset(out, 0, 4);
                out += 4;
                // Six floats, four colour bytes and these three floats make exactly one 40-byte
                // vertex, which keeps the running pointer in step with the buffer's size.
                writeFloats(out, {uv[0] / SourceUnits, uv[1] / SourceUnits, 0.0f});
            }
        }
    }
    else
        m_nQuadCount = 0;
    // The source pointers above point into the scratch renderable, so it is given back only after
    // the last quad is copied.
    tess->destroyTessRenderable(scratch);
    return m_nQuadCount > 0;
}

bool ItemBlockModel::render(std::uint32_t argb, const ZEPH::Matrix4& world, ZEPH::Camera* camera, bool flagA,
                            bool /*flagB*/, bool /*flagC*/)
{
    if (m_vertices == nullptr)
        return false;
    const bool firstPerson = flagA;
    // Items of a kind are mostly drawn in one colour: the product is made once for it.
    if (argb != m_nLastArgb || !m_bLastColourValid)
    {
        const ZEPH::Color given = colourFromARGB(argb);
        m_nLastArgb = argb;
        m_nLastColour =
            ZEPH::Color(given.r * m_color.r, given.g * m_color.g, given.b * m_color.b, given.a * m_color.a).getAsARGB();
        // Needed beside the comparison: the remembered colour starts at 0, so a first draw with
        // colour 0 would otherwise match and skip the product.
        m_bLastColourValid = true;
    }
    ObjectRenderManager* objects = ObjectRenderManager::Instance();
    PackMassRenderable* batch =
        objects != nullptr ? objects->getPackMassRenderable(m_pTexture, firstPerson ? 7 : 3, std::uint32_t(m_nQuadCount),
                                                            firstPerson ? 1 : 0)
                           : nullptr;
    // Without a batch the block itself is not drawn, but the studs are still tried and the result
    // is still true.
    if (batch != nullptr)
        batch->addItem(m_vertices.get(), std::uint32_t(m_nQuadCount), m_nLastColour, world);

    if (!m_bHasStud)
        return true;
    const auto& addStuds = blockHooks().addStudMesh;
    if (!addStuds)
        return true;
    const ZEPH::Camera* view = camera != nullptr ? camera : ZEPH::Camera::getActiveCamera();
    if (view == nullptr)
        return true;
    ZEPH::Matrix4 toClip = ZEPH::Matrix4::IDENTITY;
    // The same half-block shift that buildMesh puts into the vertices; the stud hook works in
    // unshifted block units, so without it studs would sit beside the block.
    toClip.makeTranslation(ZEPH::Vector3(-0.5f, 0.0f, -0.5f));
    toClip = ZEPH::Matrix4::multiply(toClip, world);
    if (firstPerson)
    {
        // First person goes through the tess manager's stored matrix and the camera's second
        // projection instead of the view projection; without a manager that stored factor is left
        // out.
        const ZEPH::TessManager* tess = ZEPH::TessManager::Instance();
        if (tess != nullptr)
            toClip = ZEPH::Matrix4::multiply(toClip, tess->storedMatrices[0]);
        toClip = ZEPH::Matrix4::multiply(toClip, view->getSecondProjectionMatrix());
    }
    else
        toClip = ZEPH::Matrix4::multiply(toClip, view->getViewProjectionMatrix());
    addStuds(m_nBlockId, toClip, firstPerson ? 1 : 0);
    return true;
}
}
