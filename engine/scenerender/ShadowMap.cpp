// The shadow map's set-up: depth textures and their format, materials, the cascade split and the
// placement of the light cameras.
#include "engine/scenerender/ShadowMap.h"

#include "engine/log/Log.h"
#include "engine/render/FrameBuffer.h"
#include "engine/render/Renderer.h"
#include "engine/render/SamplerState.h"
#include "engine/rendercore/Material.h"
#include "engine/root/Root.h"
#include "engine/scene/Camera.h"
#include "engine/scene/CameraManager.h"
#include "engine/scenerender/SceneManager.h"
#include "engine/stream/Buffer.h"
#include "engine/texture/Texture.h"
#include "engine/texture/TextureManager.h"

#include <algorithm>
#include <cmath>

namespace ZEPH
{
namespace
{
constexpr std::uint32_t kDepthTextureUsage = 12;
const char* const kLightCameraName = "LightCamera";

// The threshold grows with the value, so float noise around zero counts as off: 0.00005 is off,
// 0.001 is on, and a negative value is off.
bool realtimeShadowOn(float value) { return value > 1e-4f * std::max(1.0f, std::fabs(value)); }

// Takes the pointer by reference so that the member itself ends up null and a second call returns
// at once.
void releaseThroughManager(Texture*& texture)
{
    if (texture == nullptr)
        return;
    if (TextureManager* textures = TextureManager::Instance())
        textures->destroyTexture(texture);
    texture = nullptr;
}
}

ShadowMap::ShadowMap() = default;

// Two kinds of ownership end here: the array and the bake map go back through the texture manager,
// while the level textures are counted and may outlive this object.
ShadowMap::~ShadowMap()
{
    releaseThroughManager(m_pDepthMapArray);
    releaseThroughManager(m_pBakeShadowTexture);
    // A material that sampled a map holds a reference of its own: the last holder frees it.
    for (Texture*& texture : m_depthTextures)
    {
        // release() reports whether this was the last reference; only then may the texture be
        // deleted here.
        if (texture != nullptr && texture->release())
            delete texture;
        texture = nullptr;
    }
    for (Ref<Material>& material : m_shadowMaterials)
        material.reset();
    m_frusta.clear();
    m_shadowCallbacks.clear();
    m_pFrameBuffer.reset();
}

// Runs on every init with shadows on, so a complete set returns early. If even one of the six is
// absent, the whole set is built again.
bool ShadowMap::createShadowMaterials()
{
    if (std::all_of(std::begin(m_shadowMaterials), std::end(m_shadowMaterials),
                    [](const Ref<Material>& material) { return static_cast<bool>(material); }))
        return true;
    static const char* const kNames[6] = {"shadowMaterial",    "shadowSkinnedMaterial",    "shadowSkinnedMergeMaterial",
                                          "shadowMaterialES3", "shadowSkinnedMaterialES3", "shadowSkinnedMergeMaterialES3"};
    static const char* const kPrograms[6] = {"Shadow",    "ShadowSkinned",    "ShadowSkinnedMerge",
                                             "ShadowES3", "ShadowSkinnedES3", "ShadowSkinnedMergeES3"};
    for (int i = 0; i < 6; ++i)
    {
        Ref<Material> material = Material::create(kNames[i]);
        // The six entries are two runs of three, so the remainder gives the kind: index 4 is kind
        // 1, the skinned material of the ES3 run.
        const int kind = i % 3;
        // The count matches the parameters added below: one for plain, two for skinned, three for
        // merged skinned.
        material->clearShaderParams(static_cast<std::size_t>(kind + 1));
        if (kind == 2)
        {
            // The material is given the address of the member. drawCaster only assigns m_matVP or
            // m_matWVP before activating the material, so these members must stay at a fixed
            // address while the materials are in use.
            material->addShaderParam("matVP", SPT_MAT4, m_matVP.m, 1, 0);
            // Bone rows and merged matrices have no value yet; drawCaster points them at the
            // arrays of the caster being drawn.
            material->addShaderParam("boneMatRows", SPT_VEC4, nullptr, 1, 0);
            material->addShaderParam("mergeWorldProj", SPT_MAT4, nullptr, 1, 0);
        }
        else
        {
            material->addShaderParam("matWVP", SPT_MAT4, m_matWVP.m, 1, 0);
            if (kind == 1)
                material->addShaderParam("boneMatRows", SPT_VEC4, nullptr, 1, 0);
        }
        material->setShaderProgram(kPrograms[i]);
        material->updateSortKey();
        m_shadowMaterials[i] = material;
    }
    return true;
}

// Tries the depth formats in order and keeps the first one the device really creates. If none
// works, or there is no renderer, the slot stays null.
void ShadowMap::createLevelTexture(std::int32_t level)
{
    Renderer* renderer = Renderer::current();
    if (renderer == nullptr)
        return;
    const Root* root = Root::Instance();
    const std::int32_t glesVersion = root != nullptr ? root->getClientSettings().glesVersion : 2;
    const std::uint32_t size = static_cast<std::uint32_t>(m_textureSizes[level]);
    for (const PixelFormat format : {PF_D16_UNORM_OES, PF_D16_UNORM, PF_D24_UNORM_S8_UINT, PF_D24_UNORM, PF_D32_FLOAT})
    {
        Buffer none;
        Texture* texture = renderer->createTexture2D(format, kDepthTextureUsage, size, size, 0, none);
        if (texture == nullptr)
            continue;
        // A texture object can exist without its device resource, so such a one is dropped and the
        // next format is tried.
        if (!texture->isCreatedOnDevice())
        {
            delete texture;
            continue;
        }
        m_depthTextures[level] = texture;
        // renderDepthMap reads this format to choose between the depth and the combined
        // depth-stencil attachment.
        m_nDepthFormat = static_cast<std::uint16_t>(format);
        ZEPH_LOG_INFO("ShadowMap TryFormat: %d GLES Version: %d", static_cast<int>(format), glesVersion);
        SamplerState::SamplerDesc sampler = SamplerState::engineDesc();
        // Point filtering without mips returns stored depths unblended, and clamping in U and V
        // keeps lookups past the edge on the border texels.
        sampler.minFilter = SamplerState::FO_POINT;
        sampler.magFilter = SamplerState::FO_POINT;
        sampler.mipFilter = SamplerState::FO_NONE;
        sampler.addrUMode = SamplerState::AM_CLAMP;
        sampler.addrVMode = SamplerState::AM_CLAMP;
        sampler.addrWMode = SamplerState::AM_WRAP;
        sampler.cmpFunc = SamplerState::CF_NEVER;
        sampler.mipLODBias = 0.0f;
        texture->setSamplerState(renderer->createSamplerState(sampler), -1);
        ZEPH_LOG_INFO("ShadowMap::init, level:%d handle:%d", level, static_cast<int>(texture->getDeviceName()));
        // This is the map's own reference. init treats a count of one as the sign that nobody else
        // uses the texture, and the destructor gives the reference back.
        texture->addRef();
        return;
    }
}

// Called by update() every frame, so each part either returns early, is rebuilt cheaply, or reacts
// only to a changed setting.
void ShadowMap::init(Camera* mainCamera)
{
    SceneManager* scene = SceneManager::Instance();
    Root* root = Root::Instance();
    // The queue is looked up before the shadow switch is tested, because the depth passes must
    // empty it even while shadows are off.
    if (m_pShadowQueue == nullptr && scene != nullptr)
        m_pShadowQueue = scene->getRenderQueue("RealShadow");
    if (root == nullptr)
        return;
    const ShadowSettings& shadow = root->getRenderSettings().shadow();
    if (!realtimeShadowOn(shadow.getEnableRealtimeShadow()))
        return;
    createShadowMaterials();

    // The cascade ranges are recomputed from the camera's current clip distances on each call; the
    // corners stay zero until computeCascades fills them.
    m_frusta.clear();
    for (std::int32_t i = 0; i < m_nCascadeCount; ++i)
        m_frusta.push_back(std::make_unique<Frustum>());
    if (mainCamera != nullptr)
    {
        const float n = mainCamera->getNearClip();
        const float f = mainCamera->getFarClip();
        const float count = static_cast<float>(m_nCascadeCount);
        m_frusta[0]->nearDistance = n;
        for (std::int32_t j = 1; j < m_nCascadeCount; ++j)
        {
            const float part = static_cast<float>(j) / count;
            // Blends a logarithmic split with an even one by m_fSplitLambda. With near 1, far 16,
            // four cascades and lambda 0.75, j = 1 gives 0.75 * 2 + 0.25 * 4.75 = 2.6875; the next
            // two splits are 5.125 and 9.0625.
            const float d = m_fSplitLambda * n * std::pow(f / n, part) + (1.0f - m_fSplitLambda) * (n + part * (f - n));
            m_frusta[j]->nearDistance = d;
            // Each range reaches half a percent into the next one, so no gap opens at the split:
            // 2.6875 becomes about 2.701.
            m_frusta[j - 1]->farDistance = d * 1.005f;
        }
        m_frusta[m_nCascadeCount - 1]->farDistance = f;
    }

    Renderer* renderer = Renderer::current();
    if (!m_pFrameBuffer && renderer != nullptr)
        m_pFrameBuffer.reset(renderer->createFrameBuffer());

    const std::int32_t level = shadow.getRealtimeShadowTexSizeLevel();
    const std::int32_t cascaded =
        root->getClientSettings().glesVersion >= 3 && shadow.getShadowType() == ShadowSettings::Csm ? 1 : 0;
    // On the first call the mode is simply adopted; the textures are still built then, because
    // m_nCurrentLevel starts at -1 and differs from the level.
    if (m_nCascadedMode < 0)
        m_nCascadedMode = cascaded;
    // Textures are touched only when the size level or the mode changes, not on every frame.
    if (level != m_nCurrentLevel || cascaded != m_nCascadedMode)
    {
        if (cascaded != 0)
        {
            // The old array has to go first, since the new one is created under the same name and
            // its size may differ.
            releaseThroughManager(m_pDepthMapArray);
            if (TextureManager* textures = TextureManager::Instance())
            {
                const std::uint32_t size = static_cast<std::uint32_t>(m_textureSizes[level]);
                m_pDepthMapArray = textures->createTexture2DArray("depthMapArray", PF_D16_UNORM_OES, 0, size, size,
                                                                  static_cast<std::uint32_t>(m_nCascadeCount));
            }
        }
        else if (m_depthTextures[level] == nullptr)
        {
            createLevelTexture(level);
        }
        m_nCurrentLevel = level;
        m_nCascadedMode = cascaded;
    }
    for (std::int32_t other = 0; other < LevelCount; ++other)
    {
        Texture*& texture = m_depthTextures[other];
        // Frees the maps of the other levels once only this object holds them. A map that a
        // material still samples has a higher count and is looked at again on the next init.
        if (other != level && texture != nullptr && texture->getRefCount() == 1)
        {
            delete texture;
            texture = nullptr;
        }
    }
    // fitLightCamera finds this camera by the same name and does nothing when it is absent.
    if (CameraManager* cameras = CameraManager::Instance())
        cameras->createCamera(kLightCameraName, Camera::Orthographic, false);
}

// Places the depth-map camera on the light's side of the shadow centre, looking back at it. It
// must run again after the centre, the light direction or the height levels change, because the
// camera holds only the result.
void ShadowMap::updateShadowCamera()
{
    SceneManager* scene = SceneManager::Instance();
    const Root* root = Root::Instance();
    Camera* camera = scene != nullptr ? scene->getDepthMapCamera() : nullptr;
    if (camera == nullptr || root == nullptr)
        return;
    const bool directional =
        root->getClientSettings().glesVersion > 2 && root->getRenderSettings().world().enableNewLighting;
    const float* source = directional ? scene->lights().dirLightDir : scene->lights().mainLightDir;
    const ShadowSettings& shadow = root->getRenderSettings().shadow();
    const float span = static_cast<float>(shadow.getRealtimeShadowCamHighestLevel()) -
                       static_cast<float>(shadow.getRealtimeShadowCamLowestLevel());
    Vector3 direction(source[0], source[1], source[2]);
    direction.normalise();
    // The centre lies in the middle of the depth range: levels 100 and -50 give a span of 150, so
    // the camera stands 75 units away with its far clip at 150.
    camera->setPosition(m_shadowCentre + direction * span * 0.5f);
    camera->setTarget(m_shadowCentre);
    camera->setFarClip(span);
    camera->update();
}

// Needs the ranges from init and fills what renderCascadedDepthMap draws with: the frustum
// corners, the light matrices and the far bounds.
void ShadowMap::computeCascades(Camera* mainCamera, Camera* depthMapCamera)
{
    if (mainCamera == nullptr || depthMapCamera == nullptr)
        return;
    const float nearClip = mainCamera->getNearClip();
    const float farClip = mainCamera->getFarClip();
    for (const std::unique_ptr<Frustum>& frustum : m_frusta)
    {
        // The main camera is borrowed: narrowed to one cascade and updated, it yields the eight
        // corners of that slice.
        mainCamera->setNearClip(frustum->nearDistance);
        mainCamera->setFarClip(frustum->farDistance);
        mainCamera->update();
        frustum->corners = mainCamera->getFrustumCorners();
    }
    // The full range must be back before the projection is read below, or the far bounds would be
    // measured with the last cascade's projection and the scene drawn with its clip range.
    mainCamera->setNearClip(nearClip);
    mainCamera->setFarClip(farClip);
    mainCamera->update();
    fitLightCamera(depthMapCamera);
    const Matrix4& projection = mainCamera->getProjectionMatrix();
    for (std::int32_t i = 0; i < CascadeCount; ++i)
    {
        if (i >= m_nCascadeCount || static_cast<std::size_t>(i) >= m_frusta.size())
        {
            // Entries without a cascade are set to zero, so no old bound is left in the values
            // copied to the scene.
            m_farBounds[i] = 0.0f;
            continue;
        }
        const float d = m_frusta[i]->farDistance;
        // Projects the view distance d to a depth and maps it from -1..1 to 0..1. For near 1 and
        // far 3, m[10] is -2 and m[14] is -3: d = 1 gives 0, d = 1.5 gives 0.5 and d = 3 gives 1.
        m_farBounds[i] = (projection.m[14] * 0.5f - d * projection.m[10] * 0.5f) / d + 0.5f;
    }
    if (SceneManager* scene = SceneManager::Instance())
        std::copy(std::begin(m_farBounds), std::end(m_farBounds), scene->shadowCascadeValues());
}

// Encloses each slice's corners in a box aligned to the depth-map camera and reuses the one light
// camera for each cascade, keeping only its matrix. The depth-map camera must already be placed,
// as its view, direction and up vector are taken over.
void ShadowMap::fitLightCamera(Camera* depthMapCamera)
{
    CameraManager* cameras = CameraManager::Instance();
    Camera* light = cameras != nullptr ? cameras->findCamera(kLightCameraName) : nullptr;
    if (light == nullptr || depthMapCamera == nullptr)
        return;
    const Matrix4 view = depthMapCamera->getViewMatrix();
    Matrix4 inverseView = view;
    inverseView.inverse();
    for (std::size_t i = 0; i < m_frusta.size() && i < CascadeCount; ++i)
    {
        // Starting from inverted extremes lets the first corner set both bounds.
        Vector3 low(1e30f, 1e30f, 1e30f);
        Vector3 high(-1e30f, -1e30f, -1e30f);
        for (const Vector3& corner : m_frusta[i]->corners)
        {
            const Vector3 p = view.transformAffine(corner);
            low = Vector3(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
            high = Vector3(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
        }
        // The view looks along negative z, so the highest z is the nearest point. The range is
        // widened tenfold at both ends: z from -100 to -20 gives near 2 and far 1000, and a
        // highest z of 5, behind the camera, gives near -50.
        light->setNearClip(high.z * (high.z >= 0.0f ? -10.0f : -0.1f));
        light->setFarClip(low.z * (low.z >= 0.0f ? -0.1f : -10.0f));
        // The size is half the box height and the aspect ratio supplies the width: x from -10 to
        // 30 and y from 0 to 20 give size 10 and aspect 2.
        light->setOrthographicSize((high.y - low.y) * 0.5f);
        light->setAspectRatio((high.x - low.x) / (high.y - low.y));
        light->setDirection(depthMapCamera->getDirection());
        light->setUp(depthMapCamera->getUp());
        // The box centre is taken at z = 0, the plane of the depth-map camera, because the clip
        // distances above are measured from there.
        light->setPosition(inverseView.transformAffine(Vector3((low.x + high.x) * 0.5f, (low.y + high.y) * 0.5f, 0.0f)));
        light->update();
        m_lightViewProj[i] = light->getViewProjectionMatrix();
    }
}

// Adds no reference, unlike getBakeShadowTexture. With shadows off the white texture stands in,
// and it reads as the depth 1 of a cleared map. The result can be null when the map for the chosen
// mode has not been created.
Texture* ShadowMap::getDepthTexture() const
{
    const Root* root = Root::Instance();
    if (root == nullptr || !realtimeShadowOn(root->getRenderSettings().shadow().getEnableRealtimeShadow()))
        return TextureManager::defaultWhiteTexture();
    if (root->getClientSettings().glesVersion > 2 &&
        root->getRenderSettings().shadow().getShadowType() == ShadowSettings::Csm)
        return m_pDepthMapArray;
    const std::int32_t level = root->getRenderSettings().shadow().getRealtimeShadowTexSizeLevel();
    return level >= 0 && level < LevelCount ? m_depthTextures[level] : nullptr;
}

Texture* ShadowMap::getBakeShadowTexture() const
{
    Texture* texture = m_pBakeShadowTexture != nullptr ? m_pBakeShadowTexture : TextureManager::defaultWhiteTexture();
    // The white fallback is counted as well, so the caller releases the result the same way in
    // both cases.
    if (texture != nullptr)
        texture->addRef();
    return texture;
}

void ShadowMap::addShadowCallback(const String& name, ShadowCallback callback)
{
    // A name already in use has its callback replaced. The callback must hold a callable, because
    // renderDepthMap invokes it without a test.
    m_shadowCallbacks[name] = std::move(callback);
}

void ShadowMap::removeShadowCallback(const String& name) { m_shadowCallbacks.erase(name); }
}
