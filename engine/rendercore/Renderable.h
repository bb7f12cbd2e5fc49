#pragma once

#include "engine/memory/AllocatedObject.h"

#include <cstdint>
#include <memory>

namespace ZEPH
{
class Material;
class Renderer;
class RenderInput;
class RenderQueue;
class SceneNode;

// One drawable thing: a render input drawn with a material. Subclasses draw themselves by
// overriding render.
class Renderable : public AllocatedObject<CategorisedAllocPolicy>
{
public:
    enum Kind : std::int32_t
    {
        KindOther = 0,
        KindPart = 1,
        KindDecal = 5,
    };
    static constexpr std::uint32_t DefaultSortWord = 0x0FFFFFFFu;

    explicit Renderable(RenderQueue* queue);
    // Leaves every queue that holds it and gives back its material reference.
    virtual ~Renderable();
    Renderable(const Renderable&) = delete;
    Renderable& operator=(const Renderable&) = delete;

    // Makes the material current and draws the render input.
    virtual void render(Renderer& renderer);
    // render's draw, the material being active already.
    void drawWithActiveMaterial(Renderer& renderer);
    // Whether render is this class's own and the material a plain Material: its activation then
    // depends on its own values alone, which nothing but another render changes.
    bool drawsPlainly() const;

    void addToRenderQueue();
    // Leaves every queue that holds it, which lets go of its entries' buffer holds: called by
    // whoever frees the input while the renderable stays, so that no pass draws from it.
    void leaveQueue();
    // Holds a counted reference on the material.
    void setMaterial(Material* material);
    Material* getMaterial() const { return m_pMaterial; }
    // The queue it goes to (the last it joined, or the one named at construction); null once that
    // queue is gone. Other queues may hold it too.
    RenderQueue* getQueue() const { return m_queueLifetime.expired() ? nullptr : m_pQueue; }
    // Queued every frame: the link is only rebuilt when it changes.
    void setQueue(RenderQueue* queue)
    {
        if (queue != m_pQueue || (queue != nullptr && m_queueLifetime.expired()))
            linkQueue(queue);
    }

    // What every queueing reads and writes comes first, in the object's leading line.
    RenderInput* renderInput = nullptr;

private:
    friend class RenderQueue;

    Material* m_pMaterial = nullptr;
    RenderQueue* m_pQueue = nullptr;
    // Expires with the queue, which may go before its renderables.
    std::weak_ptr<const RenderQueue> m_queueLifetime;

    void linkQueue(RenderQueue* queue);

public:
    std::uint8_t flag = 0;
    // Distance for the "Scene" queue's back-to-front order.
    float depth = 0.0f;
    // Selects the renderables of key-filtered queues.
    std::int32_t key = 0;
    std::int32_t kind = KindOther;
    std::uint32_t sortWord = DefaultSortWord;

private:
    // The slot bits (RenderQueue's) of every queue it has been linked to, as each queue it joins
    // becomes its queue: a frame queues one renderable in several (its pass, the shadow casters),
    // and each must forget it when it goes. Set at the link, so that queueing pays nothing, and
    // never cleared, so that a frame's clearing touches no renderable: a queue that no longer
    // holds it finds nothing to erase. In the padding before node: the object's size stays.
    std::uint32_t m_queueSlots = 0;

public:
    SceneNode* node = nullptr;
    // Left to the subclasses.
    void* user[4] = {};
};
}
