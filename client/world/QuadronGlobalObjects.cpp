/*
 * Creates and destroys the client's shared renderers, tables and registers, and registers the
 * script classes that go with them. Most are engine singletons; the world image renderer is held
 * in a cell of this file and draws its sprites from the atlas register through
 * g_registerSpriteSource. createGlobalObjects and destroyGlobalObjects belong together, but their
 * lists differ in places, so a new object needs a decision in both.
 */
#include "client/world/Quadron.h"

#include "client/blockrender/GlobalRenderers.h"
#include "client/blockrender/GlobalStudMeshRenderer.h"
#include "client/blockrender/StudMaterials.h"
#include "client/debug/DebugDraw.h"
#include "client/editor/EditorRenderer.h"
#include "client/light/LightManager.h"
#include "client/scene/LightBakeManagerClient.h"
#include "client/entity/bindings/ControlScriptClasses.h"
#include "client/objectrender/ObjectRenderManager.h"
#include "client/walltext/WallTextRenderer.h"
#include "client/textureatlas/AtlasSprite.h"
#include "client/textureatlas/TextureArrayRegister.h"
#include "client/textureatlas/TextureAtlasRegister.h"
#include "client/world/DebugDrawWorldLink.h"
#include "client/world/bindings/CameraIndicatorScriptClass.h"
#include "client/worldimage/WorldImageRender.h"
#include "engine/root/Root.h"
#include "logic/nodes/LogicInstanceClasses.h"

#include <memory>

namespace QUADRON
{
namespace
{
// The world images' sprites, from whichever atlas register is current when they are asked for.
class RegisterSpriteSource final : public WorldImageSpriteSource
{
public:
    // Looks the register up on every call, since createGlobalObjects replaces it after the world
    // image renderer has been given this source.
    AtlasSprite* findSprite(const ZEPH::String& name) override
    {
        TextureAtlasRegister* atlases = TextureAtlasRegister::Instance();
        return atlases != nullptr ? atlases->findSprite(name) : nullptr;
    }
    std::int32_t getPixelWidth(const AtlasSprite& sprite) const override { return sprite.sourceWidth; }
    std::int32_t getPixelHeight(const AtlasSprite& sprite) const override { return sprite.sourceHeight; }
    // The order is texture, left, top, right, bottom, and must match the field order of
    // WorldImageSpriteFace because the values are matched by position.
    WorldImageSpriteFace getFace(const AtlasSprite& sprite) const override
    {
        return {sprite.texture, sprite.getLeftU(), sprite.getTopV(), sprite.getRightU(), sprite.getBottomV()};
    }
};

// The renderer receives a bare pointer to this object, so it has to live longer than the renderer
// does.
RegisterSpriteSource g_registerSpriteSource;

// The world image renderer keeps its own instance pointer, so it is held here.
std::unique_ptr<WorldImageRender>& worldImageRenderCell()
{
    static std::unique_ptr<WorldImageRender> s_renderer;
    return s_renderer;
}

// False without a root, so the root must exist before createGlobalObjects runs if the
// texture-array register is wanted.
bool rendererRunsGles3()
{
    const ZEPH::Root* root = ZEPH::Root::Instance();
    return root != nullptr && root->getClientSettings().glesVersion == 3;
}
}

void Quadron::createGlobalObjects()
{
    registerLogicInstanceClasses();
    ZEPH::Singleton<DebugDraw>::replace();
    installDebugDrawWorldLink();
    registerCameraIndicatorScriptClass();
    registerControlScriptClasses();
    ZEPH::Singleton<GlobalStudMeshRenderer>::replace("Tessellator", "FPV");
    createStudMaterials();
    ZEPH::Singleton<DrawRender>::replace("DebugDraw");
    ZEPH::Singleton<GridRender>::replace("Tessellator");
    // The first renderer made stays the instance while it lives, so the old one goes first.
    worldImageRenderCell().reset();
    // The reset has to be a separate step: assigning alone would construct the new renderer while
    // the old one is still alive, and only then delete the old one.
    worldImageRenderCell() = std::make_unique<WorldImageRender>(&g_registerSpriteSource);
    ZEPH::Singleton<WallTextRenderer>::replace();
    ZEPH::Singleton<BlockFaceTables>::replace();
    // Made only for OpenGL ES 3; otherwise an existing texture-array register is left as it is and
    // none is added.
    if (rendererRunsGles3())
        ZEPH::Singleton<TextureArrayRegister>::replace();
    ZEPH::Singleton<TextureAtlasRegister>::replace();
    ZEPH::Singleton<TessellationTables>::replace();
    ZEPH::Singleton<LightBakeManagerClient>::replace();
    ZEPH::Singleton<LightManager>::replace();
}

void Quadron::destroyGlobalObjects()
{
    ZEPH::Singleton<BlockFaceTables>::destroy();
    EditorRenderer::instance().releaseWidgetRenderers();
    // The stud materials are released before the renderer they were created after, the reverse of
    // the order in createGlobalObjects.
    releaseStudMaterials();
    ZEPH::Singleton<GlobalStudMeshRenderer>::destroy();
    // The instance may already be gone, hence the check; its contents are cleared while the object
    // still exists.
    if (DebugDraw* debugDraw = DebugDraw::Instance())
        debugDraw->clear();
    ZEPH::Singleton<DebugDraw>::destroy();
    ZEPH::Singleton<DrawRender>::destroy();
    ZEPH::Singleton<GridRender>::destroy();
    worldImageRenderCell().reset();
    ZEPH::Singleton<WallTextRenderer>::destroy();
    // The hook is optional. It is called with false just before the object render manager is
    // destroyed, so it can still use the manager.
    if (const auto& life = applicationHooks().objectRenderManagerLife)
        life(false);
    ZEPH::Singleton<ObjectRenderManager>::destroy();
    ZEPH::Singleton<TextureAtlasRegister>::destroy();
    ZEPH::Singleton<TessellationTables>::destroy();
    ZEPH::Singleton<LightManager>::destroy();
    ZEPH::Singleton<LightBakeManagerClient>::destroy();
    // The texture-array register outlives this: the application's tear-down deletes it.
}
}
