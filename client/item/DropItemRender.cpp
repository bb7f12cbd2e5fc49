/*
 * Draws dropped items and missiles from the holders that pair a client object with its item model.
 * A draw call looks up the holder, works out an interpolated place and turn, builds a matrix that
 * depends on the model's render type and passes it to the model. It then keeps the client's scene
 * node in step and advances its attached effects, so those move on only through drawing. Both
 * renderers are made through creators installed with the object render manager, and clients find
 * them through it.
 */
#include "client/item/DropItemRender.h"

#include "client/item/DropItemClient.h"
#include "client/item/ItemTwinSupport.h"
#include "client/item/MissileClient.h"
#include "client/objectrender/HeadTextRenderer.h"
#include "client/objectrender/ModelManager.h"
#include "client/objectrender/ObjectModel.h"
#include "client/objectrender/ObjectRenderManager.h"
#include "engine/math/Color.h"
#include "engine/math/Math.h"
#include "engine/scene/SceneNode.h"
#include "engine/scenerender/SceneManager.h"
#include "logic/scriptlib/misc/Random.h"
#include "logic/world/World.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace QUADRON
{
namespace
{
constexpr float DegreesToRadians = std::numbers::pi_v<float> / 180.0f;

// M = S·M: the scale acts before M.
void scaleFront(ZEPH::Matrix4& m, float s)
{
    // Elements 12 to 14 hold the translation and are left out, so the model grows about its own
    // place instead of moving away from it.
    for (int i = 0; i < 12; ++i)
        m.m[i] *= s;
}

// M = T·M: the translation acts before M.
void translateFront(ZEPH::Matrix4& m, const ZEPH::Vector3& t)
{
    // The offset is turned and scaled by what m already holds: under a plain scale of 1.6, an
    // offset of 1 along x moves the model by 1.6.
    const ZEPH::Vector3 moved = m.transformDirection(t);
    m.m[12] += moved.x;
    m.m[13] += moved.y;
    m.m[14] += moved.z;
}

// T(position)·Ry(spin)·S(scale)·T(offset) written out: the numbers that rotateY, a uniform scale
// and an offset in the model's space give on a bare translation, without passing the matrix
// through memory (reading back what was just stored a float at a time stalls).
ZEPH::Matrix4 spunAndScaled(const ZEPH::Vector3& position, float spin, float scale,
                            const ZEPH::Vector3& offset = ZEPH::Vector3(0.0f, 0.0f, 0.0f))
{
    // With the scale folded into both terms, a quarter turn at scale 0.25 gives c = 0 and s =
    // 0.25, and an offset of 0.4 along x ends up 0.1 towards negative z.
    const float c = std::cos(spin) * scale;
    const float s = std::sin(spin) * scale;
    ZEPH::Matrix4 m = ZEPH::Matrix4::IDENTITY;
    m.m[0] = c;
    m.m[2] = -s;
    m.m[5] = scale;
    m.m[8] = s;
    m.m[10] = c;
    m.setTranslation(ZEPH::Vector3(position.x + (offset.x * c + offset.z * s), position.y + offset.y * scale,
                                   position.z + (offset.x * -s + offset.z * c)));
    return m;
}

// The sine of age / 10 from the engine's table, as the bobbing has always read it.
float tableSine(float age)
{
    const float* table = ZEPH::Math::SinTable();
    // The table is built at first need, so the bobbing does not depend on an earlier set-up.
    if (table == nullptr)
    {
        ZEPH::Math::BuildSinTable();
        table = ZEPH::Math::SinTable();
    }
    // An age of 20 gives index 20860 before the mask. The mask wraps large and negative indices
    // into the table, which needs its size to be a power of two.
    const auto index = static_cast<std::int64_t>(age * 1043.0378f);
    return table[static_cast<std::uint32_t>(index) & (ZEPH::Math::SIN_TABLE_SIZE - 1)];
}

bool hiddenInEditor(const Object& object)
{
    const World* world = World::get();
    return world != nullptr && world->checkEditor(-1) && !object.getIsVisibleInEditor();
}

template <typename Client>
void placeNode(Client& client, const ZEPH::Vector3& position, float spin)
{
    // The effects' nodes are children of this one, so placing it carries them along with the drawn
    // object.
    client.getSceneNode()->setWorldPositionAndOrientation(position, client.nodeTurn().about(spin));
}

std::int32_t tickOf(const World* world)
{
    return world != nullptr ? world->getTickCount() : 0;
}

std::int32_t worldTickOf(const Object& object)
{
    return tickOf(object.getWorld());
}
}

std::shared_ptr<ObjectModel> itemModelAt(std::int32_t itemId)
{
    const ModelManager* models = ModelManager::Instance();
    return models != nullptr ? models->getModelAt(itemId, static_cast<std::uint64_t>(-1)) : nullptr;
}

DropItemRender::DropItemRender()
{
    Random random;
    random.setSeed(Seed);
    // The draws go into locals because C++ leaves the order of evaluating arguments open, and the
    // axes must get their values in a fixed order. A draw of 0.75 becomes (1.5 - 1) * 0.8 = 0.4.
    const float r1 = random.nextFloat();
    const float r2 = random.nextFloat();
    const float r3 = random.nextFloat();
    m_blockOffset = ZEPH::Vector3((r1 * 2.0f - 1.0f) * 0.8f, (r2 * 2.0f - 1.0f) * 0.8f, (r3 * 2.0f - 1.0f) * 0.8f);
}

DropItemRender::~DropItemRender() = default;

DropItemRender* DropItemRender::current()
{
    const ObjectRenderManager* manager = ObjectRenderManager::Instance();
    // Looked up at each call and possibly null, so callers test it before use.
    return manager != nullptr ? manager->getDropItemRender() : nullptr;
}

MissileRender* MissileRender::current()
{
    const ObjectRenderManager* manager = ObjectRenderManager::Instance();
    return manager != nullptr ? manager->getMissileRender() : nullptr;
}

void DropItemRender::installCreator()
{
    // One call installs both creators; the missile renderer has no installer of its own.
    ObjectRenderManager::RendererCreators& creators = ObjectRenderManager::rendererCreators();
    creators.dropItemRender = [] { return ObjectRenderManager::own(new DropItemRender()); };
    creators.missileRender = [] { return ObjectRenderManager::own(new MissileRender()); };
}

void DropItemRender::addDropItem(DropItemClient* client, std::int32_t itemId)
{
    // An id without a model still gets a holder, so the item's node, head text and effects are
    // kept going with nothing drawn.
    m_holders.add(client, itemModelAt(itemId));
}

void DropItemRender::removeDropItem(const DropItemClient* client)
{
    m_holders.remove(client);
}

void DropItemRender::removeDropItem(ItemHolders<MissileClient>& holders, const MissileClient* client)
{
    holders.remove(client);
}

void DropItemRender::render(DropItemClient* client, ZEPH::Camera* camera, float partialTicks)
{
    // A client that was not added, or has been removed, is passed over.
    if (const ItemHolder<DropItemClient>* holder = m_holders.find(client))
    {
        // The object pass mostly walks the items in the order they were made, which is the
        // holders' order but for removals. The next item's lines were asked for while the item
        // before this one was drawn, so its node is found without waiting.
        if (const ItemHolder<DropItemClient>* next = m_holders.after(holder))
        {
            if (const ZEPH::SceneNode* node = next->client->getSceneNode())
                node->prefetchPlacement();
            // Looks two ahead: while item 1 is drawn, item 3's own lines are asked for, so that
            // reading its node pointer during item 2 need not wait.
            if (const ItemHolder<DropItemClient>* afterNext = m_holders.after(next))
                afterNext->client->prefetchForDrawing();
        }
        renderDropItem(*holder, camera, partialTicks);
    }
}

std::uint32_t DropItemRender::litColour(float r, float g, float b, float a)
{
    const ZEPH::SceneManager* scene = ZEPH::SceneManager::Instance();
    static constexpr float unlit[4] = {0.6f, 0.6f, 0.6f, 1.0f};
    // Without a scene manager a full colour strength of 1 becomes 0.6, or 153 of 255, and alpha is
    // left as it is.
    const float* light = scene != nullptr ? scene->lights().mainLightColor : unlit;
    // A script's NaN strength counts as none.
    return ZEPH::Color(r * light[0], g * light[1], b * light[2], a * light[3]).getAsARGB();
}

void DropItemRender::renderDropItem(const ItemHolder<DropItemClient>& holder, ZEPH::Camera* camera,
                                    float partialTicks)
{
    DropItemClient& item = *holder.client;
    ZEPH::Matrix4 m = ZEPH::Matrix4::IDENTITY;
    // The object pass reaches each item cold: its place and the world's tick are read once.
    const ZEPH::Vector3 now = item.getPosition();
    const std::int32_t tick = tickOf(item.getDrawingWorld());
    ZEPH::Vector3 pos = item.getInterpolatedPosition(partialTicks, now);
    float spin = 0.0f;
    float tilt = 0.0f;
    if (item.fixRotation)
    {
        spin = -item.getRotationYaw() * DegreesToRadians;
        tilt = -item.getRotationPitch() * DegreesToRadians;
        // The shake swings and fades as the ticks run out: with 5 left and a partial tick of 0.5,
        // t is 4.5 and the tilt gains sin(13.5) * 4.5, about 3.6 degrees. At 0 or below it adds
        // nothing.
        const float t = static_cast<float>(item.shake) - partialTicks;
        if (t > 0.0f)
            tilt += std::sin(3.0f * t) * t * DegreesToRadians;
    }
    else
    {
        // The ticks are subtracted as integers, so a large world tick costs no float precision.
        // Born at 1000 and drawn at 1020.5, the item has age 20.5, a spin of about 1.03 radians
        // and a lift of about 0.19. The lift stays between 0 and 0.2.
        const float age = static_cast<float>(tick - item.getBirthTick()) + partialTicks;
        pos.y += tableSine(age) * 0.1f + 0.1f;
        spin = age * 0.05f;
        tilt = -std::numbers::pi_v<float> / 2.0f;
    }
    m.setTranslation(pos);
    // Alpha, red, green, blue.
    const std::array<float, 4>& strength = item.getARGBStrength();
    const std::uint32_t colour = litColour(strength[1], strength[2], strength[3], strength[0]);
    // A hidden item leaves before its node, head text and effects are touched, so its effects
    // wait, past their end tick too, until it is drawn again.
    if (hiddenInEditor(item))
        return;

    if (ObjectModel* model = holder.model.get())
    {
        const std::int32_t type = model->getRenderType();
        if (type == MeshModel || type == PartModel)
        {
            const ZEPH::Vector3& rotation = item.getModelRotation();
            // Each step acts before those above it, so a model point meets them from the bottom
            // up: offset, script rotation about z, y and x, script scale, tilt, spin, then 1.6.
            // Changing the order changes the result. The two scales multiply, so a script's 0.5
            // draws at 0.8.
            scaleFront(m, 1.6f);
            m.rotateY(spin);
            m.rotateX(tilt);
            scaleFront(m, item.getModelScale());
            m.rotateX(rotation.x * DegreesToRadians);
            m.rotateY(rotation.y * DegreesToRadians);
            m.rotateZ(rotation.z * DegreesToRadians);
            translateFront(m, item.getModelOffset());
        }
        else if (type == BlockModel)
        {
            // Replaces the matrix, translation included. The tilt is not used here or for the
            // remaining types, so a fixed pitch and the shake show on meshes and parts alone.
            m = spunAndScaled(pos, spin, 0.25f, m_blockOffset);
        }
        else
        {
            m = spunAndScaled(pos, spin, 0.5f);
        }
        model->render(colour, m, camera, false, false, false);
    }

    // The node follows the bobbing and the spin but not the tilt or the model's scale, so effects
    // are free of both.
    placeNode(item, pos, spin);
    // The text hangs from the position now, without the bobbing or the interpolation.
    HeadTextRenderer::drawHeadText(item.getHeadText(), now + item.getHeadTextOffset(), true, 1.0f);
    AttachedEffect::update(item.effects(), AttachedEffect::frameMilliseconds(), tick);
}

void MissileRender::addMissile(MissileClient* client, std::int32_t itemId)
{
    // The missile is held even without a model, so that its node and effects are still served.
    m_holders.add(client, itemId == 0 ? nullptr : itemModelAt(itemId));
}

void MissileRender::removeMissile(const MissileClient* client)
{
    DropItemRender::removeDropItem(m_holders, client);
}

void MissileRender::render(MissileClient* client, ZEPH::Camera* camera, float partialTicks)
{
    if (const ItemHolder<MissileClient>* holder = m_holders.find(client))
        renderMissile(*holder, camera, partialTicks);
}

void MissileRender::renderMissile(const ItemHolder<MissileClient>& holder, ZEPH::Camera* camera, float partialTicks)
{
    MissileClient& missile = *holder.client;
    const MissileConfig& config = *missile.getMissileConfig();
    // Before its start, and unless the configuration shows it then, a missile gets neither a
    // placed node nor advancing effects.
    if (!missile.isStarted() && !config.initShow)
        return;
    const ZEPH::Vector3 pos = missile.getInterpolatedPosition(partialTicks);
    const float spin = -missile.getInterpolatedYaw(partialTicks) * DegreesToRadians;
    const float tilt = -missile.getInterpolatedPitch(partialTicks) * DegreesToRadians;
    // Done before the test for vanishing, so effects stay with a missile whose model is no longer
    // drawn.
    placeNode(missile, pos, spin);

    // A vanish tick of 0 means not vanished. Afterwards the model needs vanishShow, while the
    // effects below go on and can play out.
    if (missile.getVanishTick() == 0 || config.vanishShow)
    {
        if (hiddenInEditor(missile))
            return;
        if (ObjectModel* model = holder.model.get())
        {
            ZEPH::Matrix4 m = ZEPH::Matrix4::IDENTITY;
            m.setTranslation(pos);
            const std::int32_t type = model->getRenderType();
            if (type == DropItemRender::MeshModel)
            {
                scaleFront(m, 1.6f);
                m.rotateY(spin);
                // A mesh flies nose first: level flight lies it down.
                m.rotateX(tilt == 0.0f ? -std::numbers::pi_v<float> / 2.0f : tilt);
            }
            else
            {
                // Parts take this path too, at 0.5 and without tilt, unlike a dropped item's
                // parts.
                m = spunAndScaled(pos, spin, type == DropItemRender::BlockModel ? 0.25f : 0.5f);
            }
            // Full white: missiles do not take the scene's light colour as dropped items do.
            model->render(0xFFFFFFFFu, m, camera, false, false, false);
        }
    }
    updateEffects(missile);
}

void MissileRender::updateEffects(MissileClient& client)
{
    AttachedEffect::update(client.effects(), AttachedEffect::frameMilliseconds(), worldTickOf(client));
}
}
