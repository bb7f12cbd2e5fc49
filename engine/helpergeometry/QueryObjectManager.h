#pragma once

#include "engine/memory/AllocatedObject.h"
#include "engine/memory/StlAllocator.h"
#include "engine/memory/String.h"
#include "engine/rendercore/RenderQueue.h"

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

namespace ZEPH
{
class QueryObject;
class QueryObjectManager;
class ShaderProgram;

// The "HelperForEditor" queue's begin listener: draws the query objects of mask bits 1 and 2.
class QueryManualRender : public ManualRenderListener
{
public:
    static constexpr std::int32_t QueueMask = 6;

    explicit QueryManualRender(QueryObjectManager& manager) : m_manager(manager) {}
    void onRender(bool flag) override;

private:
    QueryObjectManager& m_manager;
};

// Makes, keeps by name and draws the query objects; one a process. The objects are the
// manager's and go with it.
class QueryObjectManager : public AllocatedObject<CategorisedAllocPolicy>
{
public:
    static constexpr const char* QueueName = "HelperForEditor";
    static constexpr const char* ProgramName = "HelperForEditor";
    // What the tess manager draws before the translucent passes.
    static constexpr std::int32_t BeforeTranslucentMask = 1;

    // The instance from now until it is destroyed.
    QueryObjectManager();
    ~QueryObjectManager();
    QueryObjectManager(const QueryObjectManager&) = delete;
    QueryObjectManager& operator=(const QueryObjectManager&) = delete;

    // Null while there is none.
    static QueryObjectManager* instance() { return s_pInstance; }

    // Becomes the begin listener of the scene manager's "HelperForEditor" queue (when there is
    // one) and loads the program "HelperForEditor".
    void init();
    // A name in use gets the new object; the one it replaces stays alive (its maker may still
    // hold it) until it is destroyed by pointer or the manager goes.
    QueryObject* createQueryObject(const String& name);
    void destroyQueryObject(QueryObject* object);
    QueryObject* findQueryObject(const String& name) const;
    // The objects whose mask shares a bit with mask, in name order, each attached to a visible
    // node, ended and visible.
    void render(std::int32_t mask);

    void setEnabled(bool enabled) { m_bEnabled = enabled; }
    bool isEnabled() const { return m_bEnabled; }
    ShaderProgram* getShaderProgram() const { return m_pProgram; }
    QueryManualRender& getListener() { return m_listener; }

private:
    using Objects = std::map<String, QueryObject*, std::less<>, SA<std::pair<const String, QueryObject*>>>;

    void detachListener();

    static inline QueryObjectManager* s_pInstance = nullptr;

    Objects m_objects;
    ShaderProgram* m_pProgram = nullptr;
    bool m_bEnabled = true;
    QueryManualRender m_listener{*this};
    std::vector<QueryObject*, SA<QueryObject*>> m_replaced;
};
}
