#include "engine/guisystem/GUISystemOperations.h"

#include "engine/guifont/GUIFontManager.h"
#include "engine/guifont/GUIGlyphAtlas.h"
#include "engine/guifont/GUIHyperlinkManager.h"
#include "engine/guiimage/GUIImagesetManager.h"
#include "engine/guiimage/GUIRenderIrregular.h"
#include "engine/guirender/GUIRenderManager.h"
#include "engine/guirender/GUIRenderTargetManager.h"
#include "engine/guisystem/GUIManualRender.h"
#include "engine/guiwidget/GUIAnimatMgr.h"
#include "engine/guiwidget/GUIWidgetTypes.h"
#include "engine/guiwindow/GUIWindowManager.h"
#include "engine/rendercore/Material.h"
#include "engine/scenerender/SceneManager.h"

namespace ZEPH
{
void GUISystem::Initialize(std::uint32_t width, std::uint32_t height)
{
    m_renderManager =
        Singleton<GUIRenderManager>::create(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height));
    notifyStep("GUIRenderManager");
    m_imagesetManager = Singleton<GUIImagesetManager>::create();
    notifyStep("GUIImagesetManager");
    m_glyphAtlas = Singleton<GUIGlyphAtlas>::create();
    notifyStep("GUIGlyphAtlas");
    m_fontManager = Singleton<GUIFontManager>::create();
    notifyStep("GUIFontManager");
    m_hyperlinkManager = Singleton<GUIHyperlinkManager>::create();
    notifyStep("GUIHyperlinkManager");
    m_renderTargetManager = Singleton<GUIRenderTargetManager>::create();
    notifyStep("GUIRenderTargetManager");
    LoadGUIResource("GUIResConfig.json");
    notifyStep("LoadGUIResource");
    Singleton<GUIAnimatMgr>::create()->zephConfig("Media/GUI/GUIAnimateConfig.json");
    notifyStep("GUIAnimatMgr");
    // Before the first layout: its windows are made by their types' creators.
    registerWidgetTypes();
    m_windowManager = Singleton<GUIWindowManager>::create();
    notifyStep("GUIWindowManager");
    listenOnQueues();
    if (const SceneManager* scene = SceneManager::Instance())
    {
        m_firstUIQueue = scene->getRenderQueueIndex("Background");
        m_endUIQueue = scene->getRenderQueueIndex("UI");
    }
    notifyStep("UIQueues");
    OnSized1(width, height, m_rootWindow);
    notifyStep("OnSized1");
}

void GUISystem::listenOnQueues()
{
    stopListening();
    const SceneManager* scene = SceneManager::Instance();
    if (scene == nullptr)
        return;
    if (RenderQueue* ui = scene->getRenderQueue("UI"))
    {
        m_manualRender = new GUIManualRender(*this);
        ui->beginListener = m_manualRender;
        notifyStep("UI");
    }
    if (RenderQueue* worldUI = scene->getRenderQueue("WorldUI"))
    {
        m_worldManualRender = new WorldGUIManualRender(*this);
        worldUI->beginListener = m_worldManualRender;
        notifyStep("WorldUI");
    }
}

// A queue keeps a listener only while it is ours: another may have taken the queue since.
void GUISystem::stopListening()
{
    const SceneManager* scene = SceneManager::Instance();
    const auto release = [scene](const char* name, ManualRenderListener*& listener) {
        RenderQueue* queue = scene != nullptr ? scene->getRenderQueue(name) : nullptr;
        if (queue != nullptr && queue->beginListener == listener)
            queue->beginListener = nullptr;
        delete listener;
        listener = nullptr;
    };
    release("UI", m_manualRender);
    release("WorldUI", m_worldManualRender);
}

void GUISystem::Destroy()
{
    stopListening();
    forgetSceneRecords();
    Singleton<GUIHyperlinkManager>::destroy();
    m_hyperlinkManager = nullptr;
    notifyStep("GUIHyperlinkManager");
    // The window manager's end destroys every live window and empties its dead pool; the windows
    // still draw with the fonts and images, which go after it.
    Singleton<GUIWindowManager>::destroy();
    m_windowManager = nullptr;
    notifyStep("GUIWindowManager");
    // After the windows: an animation window clears its definition's image as it goes.
    Singleton<GUIAnimatMgr>::destroy();
    Singleton<GUIFontManager>::destroy();
    m_fontManager = nullptr;
    notifyStep("GUIFontManager");
    Singleton<GUIGlyphAtlas>::destroy();
    m_glyphAtlas = nullptr;
    notifyStep("GUIGlyphAtlas");
    // The irregular image renderer is made with the render manager and goes with it.
    Singleton<GUIRenderIrregular>::destroy();
    Singleton<GUIRenderManager>::destroy();
    m_renderManager = nullptr;
    notifyStep("GUIRenderManager");
    Singleton<GUIImagesetManager>::destroy();
    m_imagesetManager = nullptr;
    notifyStep("GUIImagesetManager");
    Singleton<GUIRenderTargetManager>::destroy();
    m_renderTargetManager = nullptr;
    notifyStep("GUIRenderTargetManager");
}
}
