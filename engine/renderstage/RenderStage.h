#pragma once

#include "engine/memory/AllocatedObject.h"
#include "engine/memory/String.h"

#include <cstdint>

namespace ZEPH
{
// One step of the frame: the stage manager runs every enabled stage once a frame, in list order.
// Switching a stage on builds its resources first; switching it off keeps them.
class RenderStage : public AllocatedObject<CategorisedAllocPolicy>
{
public:
    RenderStage(const RenderStage&) = delete;
    RenderStage& operator=(const RenderStage&) = delete;
    virtual ~RenderStage() = default;

    virtual void render() = 0;
    // True when the stage can run.
    virtual bool initialize() = 0;
    virtual void destroy() = 0;

    // On runs initialize first and stays off, logged, when it fails; a later call tries again.
    void setEnable(bool enable);
    bool isEnabled() const { return m_bEnabled; }
    std::int32_t getID() const { return m_nID; }
    const String& getName() const { return m_strName; }
    void setName(const String& name) { m_strName = name; }

protected:
    explicit RenderStage(std::int32_t id) : m_nID(id) {}

    bool m_bInitialised = false;

private:
    bool m_bEnabled = false;
    std::int32_t m_nID;
    String m_strName = "null";
};

// A stage with nothing to build or release.
class StatelessRenderStage : public RenderStage
{
public:
    bool initialize() override { return true; }
    void destroy() override {}

protected:
    using RenderStage::RenderStage;
};
}
