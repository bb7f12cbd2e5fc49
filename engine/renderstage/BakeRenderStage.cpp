/*
 * Bakes the collected items into light-map pages, one image a page. A frame with a pending request
 * makes the target if needed, packs the items, prepares the shadow depth, draws and saves the
 * pages, and then ends the request. The bake material is bound once to the addresses of this
 * stage's members, so each item is drawn by first writing its values into those members. These
 * members are shared by all items, which must therefore be drawn one after another.
 */
#include "engine/renderstage/BakeRenderStage.h"
#include "engine/renderstage/VirtualLightParams.h"

#include "engine/image/Image.h"
#include "engine/render/LightBakeManager.h"
#include "engine/render/RenderInput.h"
#include "engine/render/Renderer.h"
#include "engine/rendercore/GlobalClearColor.h"
#include "engine/rendercore/Material.h"
#include "engine/rendercore/RenderTarget.h"
#include "engine/rendercore/RenderTargetIds.h"
#include "engine/rendercore/RenderTargetManager.h"
#include "engine/rendercore/Renderable.h"
#include "engine/scenerender/SceneManager.h"
#include "engine/scenerender/ShadowMap.h"
#include "engine/texture/Texture.h"
#include "engine/texture/TextureManager.h"
#include "engine/util/StringUtil.h"

#include <cstring>

namespace ZEPH
{
namespace
{
// The unit of the shadow depth the bake reads.
const std::int32_t kBakeDepthUnit = 1;

// The parameter is registered by address and not set again for later items, although the values
// behind it change. The storage must therefore stay in place for as long as the material is used.
void addBakeParam(Material& material, const String& name, std::uint32_t type, const void* value)
{
    material.addShaderParam(name, type, value, 1, 0);
}

// The file-name part of the bake file, backslashes read as slashes, without ".json".
String pageBaseName(const String& bakeFile)
{
    // For example, "maps\room.json" becomes "maps/room.json", then "room.json", then "room".
    String name = bakeFile;
    for (char& c : name)
    {
        if (c == '\\')
            c = '/';
    }
    const std::size_t slash = name.rfind('/');
    if (slash != String::npos)
        name = name.substr(slash + 1);
    const String extension = ".json";
    // The length test comes first: for a name shorter than the extension, the unsigned subtraction
    // would wrap to a huge position.
    if (name.size() >= extension.size() && name.compare(name.size() - extension.size(), extension.size(), extension) == 0)
        name.resize(name.size() - extension.size());
    return name;
}

// The stored value is untyped and sizeof(T) bytes are read from it, so T must match the type the
// material registered under that name. A parameter the material lacks gives the absent value,
// which keeps the previous item's value from carrying over.
template <typename T> void copyParamValue(Material& material, const char* name, T& out, const T& absent)
{
    const void* value = material.findShaderParamValue(name);
    if (value != nullptr)
        std::memcpy(&out, value, sizeof(T));
    else
        out = absent;
}
}

BakeRenderStage::BakeRenderStage() : RenderStage(ID) {}

BakeRenderStage::~BakeRenderStage()
{
    if (RenderTargetManager* targets = RenderTargetManager::current(); targets != nullptr && m_bTargetsReady)
        targets->destroyRenderTarget(RTI_Bake);
    m_pages.clear();
    m_pBakeMaterial = nullptr;
    setDepthTexture(nullptr);
}

bool BakeRenderStage::initialize()
{
    m_bTargetFailed = false;
    // The material outlives destroy(), which removes just the target, so enabling the stage again
    // does not build it twice.
    if (!m_bMaterialReady)
    {
        createBakeMaterial();
        m_bMaterialReady = true;
    }
    return true;
}

void BakeRenderStage::destroy()
{
    if (RenderTargetManager* targets = RenderTargetManager::current(); targets != nullptr && m_bTargetsReady)
        targets->destroyRenderTarget(RTI_Bake);
    m_bTargetsReady = false;
}

void BakeRenderStage::createBakeMaterial()
{
    m_pBakeMaterial = Material::create("bakeLight");
    Material& material = *m_pBakeMaterial;
    material.setShaderProgram("BakeLight");
    material.updateSortKey();
    material.clearShaderParams(21);
    addBakeParam(material, "depthTexture", SPT_TEXTURE, &kBakeDepthUnit);
    addBakeParam(material, "depthTextureSize", SPT_FLOAT, &m_fDepthTextureSize);
    if (SceneManager* scene = SceneManager::Instance())
        addBakeParam(material, "lightDir", SPT_VEC3, scene->lights().dirLightDir);
    addBakeParam(material, "lightSpaceMatrix", SPT_MAT4, &m_lightSpaceMatrix);
    addBakeParam(material, "bakeScale", SPT_VEC2, &m_bakeScale);
    addBakeParam(material, "bakeOffset", SPT_VEC2, &m_bakeOffset);
    addBakeParam(material, "matWVP", SPT_MAT4, &m_worldViewProjection);
    addBakeParam(material, "matWorld", SPT_MAT4, &m_world);
    addBakeParam(material, "material.roughness", SPT_FLOAT, &m_fRoughness);
    addBakeParam(material, "material.metalness", SPT_FLOAT, &m_fMetalness);
    if (SceneManager* scene = SceneManager::Instance())
        addVirtualLightParams(material, scene->lights());

    // Each state starts from the description the material already has, so the fields not named
    // here keep their values.
    BlendState::BlendDesc blend = material.getBlendState() != nullptr ? material.getBlendState()->getDesc()
                                                                       : BlendState::BlendDesc();
    blend.blendEnable = false;
    material.setBlendState(blend);
    DepthStencilState::DepthStencilDesc depth = material.getDepthState() != nullptr
                                                    ? material.getDepthState()->getDesc()
                                                    : DepthStencilState::DepthStencilDesc();
    depth.depthEnable = false;
    depth.writeDepth = false;
    material.setDepthState(depth);
    RasterizerState::RasterizerDesc rasterizer = material.getRasterizerState() != nullptr
                                                     ? material.getRasterizerState()->getDesc()
                                                     : RasterizerState::RasterizerDesc();
    // Without culling, a triangle is drawn whichever way it winds on the page.
    rasterizer.cullMode = RasterizerState::CULL_NONE;
    material.setRasterizerState(rasterizer);
    std::shared_ptr<SamplerState> unit = material.getSamplerState(kBakeDepthUnit);
    SamplerState::SamplerDesc sampler = unit ? unit->getDesc() : SamplerState::SamplerDesc();
    // Depth is read from single texels, since a mean of neighbouring depths is the depth of no
    // surface.
    sampler.minFilter = SamplerState::FO_POINT;
    sampler.magFilter = SamplerState::FO_POINT;
    sampler.mipFilter = SamplerState::FO_NONE;
    sampler.addrUMode = SamplerState::AM_CLAMP;
    sampler.addrVMode = SamplerState::AM_CLAMP;
    material.setSamplerState(kBakeDepthUnit, sampler);
}

// Takes over one reference from the caller and gives back the one held before; a shared texture
// needs a reference added first.
void BakeRenderStage::setDepthTexture(Texture* counted)
{
    TextureManager::giveBack(m_pDepthTexture);
    m_pDepthTexture = counted;
}

void BakeRenderStage::render()
{
    SceneManager* scene = SceneManager::Instance();
    RenderTargetManager* targets = RenderTargetManager::current();
    if (scene == nullptr || targets == nullptr || !m_bMaterialReady || !scene->sceneSettings().enableLightBake)
        return;
    if (!m_bTargetsReady && !m_bTargetFailed)
    {
        m_bTargetsReady = targets->initBakeRT();
        m_bTargetFailed = !m_bTargetsReady;
    }
    if (!m_bTargetsReady)
        return;
    if (!collectBakeItems())
        return;

    // The default texture is shared, so a reference is added for setDepthTexture to take over. It
    // stays bound when no bake shadow is drawn.
    Texture* white = TextureManager::defaultWhiteTexture();
    if (white != nullptr)
        white->addRef();
    setDepthTexture(white);
    ShadowMap* shadow = *scene->getShadowMap();
    if (scene->sceneSettings().enableBakeDirLightShadow && shadow != nullptr)
    {
        // The shadow is drawn before its matrix and texture are fetched, so that both belong to
        // this bake.
        shadow->renderBakeShadow();
        m_lightSpaceMatrix = shadow->getBakeLightViewProj();
        setDepthTexture(shadow->getBakeShadowTexture());
    }
    bakePages();
    scene->setEnableLightBake(false);
}

void BakeRenderStage::bakePages()
{
    Renderer* renderer = Renderer::current();
    RenderTargetManager* targets = RenderTargetManager::current();
    SceneManager* scene = SceneManager::Instance();
    if (renderer == nullptr || targets == nullptr || scene == nullptr)
        return;
    const std::uint32_t previous = targets->getCurrentTarget();
    const std::uint32_t side = static_cast<std::uint32_t>(PageSize);
    renderer->setViewport(0, 0, side, side);
    const String base = pageBaseName(scene->getBakeFilename());
    LightBakeManager* bake = LightBakeManager::Instance();
    for (std::size_t n = 0; n < m_pages.size(); ++n)
    {
        const BakePage& page = m_pages[n];
        // Packing can leave a last page without items: with two items of 512, the second opens
        // page 1 but still fits on page 0. Such a page is skipped and yields no image.
        bool empty = true;
        for (const std::vector<BakeItem>& items : page.itemLists)
            empty = empty && items.empty();
        if (empty)
            continue;
        // Page 0 of "room" is "room_0.png". The items' placements carry the name with the image
        // folder in front, while saveImage gets it without.
        const String name = StringUtil::Format("%s_%zu.png", base.c_str(), n);
        targets->beginRenderTarget(RTI_Bake, true, Color(0.0f, 0.0f, 0.0f, 1.0f), true, 1.0f, false, 0);
        for (const std::vector<BakeItem>& items : page.itemLists)
        {
            for (const BakeItem& item : items)
                bakeItem(item, ImageFolder + name);
        }
        // The target is ended before it is read back, when all the strips of the page are drawn.
        targets->endRenderTarget(RTI_Bake);
        RenderTarget* target = targets->findRenderTarget(RTI_Bake);
        Image* image = target != nullptr ? target->readToImage() : nullptr;
        // The image is owned here until saveImage takes it over; without a manager it is deleted,
        // and deleting null does nothing.
        if (image != nullptr && bake != nullptr)
            bake->saveImage(image, name);
        else
            delete image;
    }
    // Saved after the loop, once the placements have been handed to the manager.
    if (bake != nullptr)
        bake->saveBakeFile();
    m_pages.clear();
    renderer->setViewport(renderer->getDefaultViewport());
    // The target that was current before the bake is begun again, with the default viewport
    // already restored.
    targets->beginRenderTarget(previous, true, GlobalClearColor::get(), true, 1.0f, false, 0);
}

void BakeRenderStage::bakeItem(const BakeItem& item, const String& imageName)
{
    if (item.renderable == nullptr || item.renderable->getMaterial() == nullptr)
        return;
    // Held for the draw: a listener of the bake may drop the renderable's own reference.
    Material* own = item.renderable->getMaterial();
    own->addRef();
    const Ref<Material> held(own);
    Material& material = *held;
    if (LightBakeManager* bake = LightBakeManager::Instance())
    {
        bake->setBakeResult(material.bakeKey, item.offset, item.scale, imageName);
        bake->selectBakeLights(material.bakeKey);
    }
    // The bake material reads these members by address, so they must be filled before it is
    // activated and drawn.
    copyParamValue(material, "matWVP", m_worldViewProjection, Matrix4::IDENTITY);
    copyParamValue(material, "matWorld", m_world, Matrix4::IDENTITY);
    copyParamValue(material, "material.roughness", m_fRoughness, 0.0f);
    copyParamValue(material, "material.metalness", m_fMetalness, 0.0f);
    // For example, the second item of 512 in a page's first strip has scale 0.25 on both axes and
    // offset (0, 520 / 2048), about 0.254, as the gap of 8 follows the first item.
    m_bakeOffset = item.offset;
    m_bakeScale = item.scale;
    Renderer* renderer = Renderer::current();
    RenderInput* input = item.renderable->renderInput;
    m_pBakeMaterial->setTexture(kBakeDepthUnit, m_pDepthTexture);
    if (renderer == nullptr || input == nullptr || !m_pBakeMaterial->active())
        return;
    // The item's own geometry is drawn with the bake program, lent to its input for this one call.
    // The early return stands before the exchange, and the item's program is put back right after
    // the draw, so later drawing finds it unchanged.
    ShaderProgram* inputProgram = input->referenceShaderProgram;
    input->referenceShaderProgram = m_pBakeMaterial->getShaderProgram();
    renderer->render(input, true, false);
    input->referenceShaderProgram = inputProgram;
}
}
