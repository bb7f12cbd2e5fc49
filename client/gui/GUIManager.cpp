#include "client/gui/GUIManager.h"

#include "client/gui/ImageManagerClient.h"

#include "client/gui/CeguiExt.h"
#include "client/gui/DynamicResourceProvider.h"
#include "client/gui/FreeImageImageCodec.h"
#include "client/gui/GUILogger.h"
#include "client/gui/GUIRenderedStringParser.h"
#include "client/gui/GUIRenderTarget.h"
#include "client/gui/GUIRenderer.h"
#include "client/gui/GUITexture.h"
#include "client/gui/GUITypeRegistration.h"
#include "client/gui/RapidXMLParser.h"
#include "client/gui/RegisteredSceneUI.h"
#include "client/gui/SceneWindow.h"

#include "engine/debug/CPUTimerScope.h"
#include "engine/debug/GameClock.h"
#include "engine/debug/SwitchableProfiler.h"
#include "engine/gui/GUISystem.h"
#include "engine/gui/TouchManager.h"
#include "engine/guirender/GUIRenderManager.h"
#include "engine/guisystem/GUIManualRender.h"
#include "engine/rendercore/Material.h"
#include "engine/rendercore/RenderTarget.h"
#include "engine/resource/ResourceRootPaths.h"
#include "engine/root/Root.h"
#include "engine/scenerender/SceneManager.h"

#include <CEGUI/AnimationManager.h>
#include <CEGUI/Exceptions.h>
#include <CEGUI/Font.h>
#include <CEGUI/FontManager.h>
#include <CEGUI/GUIContext.h>
#include <CEGUI/GlobalEventSet.h>
#include <CEGUI/ImageManager.h>
#include <CEGUI/RenderTarget.h>
#include <CEGUI/SchemeManager.h>
#include <CEGUI/SimpleTimer.h>
#include <CEGUI/System.h>
#include <CEGUI/Window.h>
#include <CEGUI/WindowManager.h>
#include <CEGUI/falagard/WidgetLookManager.h>

namespace GUI
{
namespace
{
// The exceptions carry the manager's own source file and the lines scripts and logs know.
constexpr const char* kSourceFile = "GUIManager.cpp";
constexpr int kInitializeLine = 163;
constexpr int kDestroyLine = 331;
constexpr const char* kMediaFolder = "Media/CEGUI";
constexpr const char* kDefaultFont = "DroidSans-12.font";
constexpr const char* kLogFile = "CEGUI.log";

struct ResourceGroupDirectory
{
    const char* group;
    const char* directory;
};
constexpr ResourceGroupDirectory kResourceGroups[] = {
    {"_schemes_", "/schemes/"},   {"_imagesets_", "/imagesets/"}, {"_textures_", "/textures/"},
    {"_fonts_", "/fonts/"},       {"_layouts_", "/layouts/"},     {"_looknfeels_", "/looknfeel/"},
    {"_schemas_", "/xml_schemas/"}, {"_animations_", "/animations/"},
};

CEGUI::System* librarySystem()
{
    return CEGUI::System::getSingletonPtr();
}

// The library's double- and triple-click times run on the engine's one clock (the root's, the
// game clock unless replaced), which a counted run steps a fixed time a frame: a tap a frame
// after another is its double click on any machine.
double engineSeconds()
{
    const ZEPH::Root* root = ZEPH::Root::Instance();
    const std::int64_t micro = root != nullptr ? root->elapsedMicroseconds() : ZEPH::GameClock::microseconds();
    return static_cast<double>(micro) * 1e-6;
}

// The logical size of a target of w x h by the scale mode, from the design size dw x dh.
CEGUI::Sizef scaledLogicSize(int mode, float w, float h, float dw, float dh, const CEGUI::Sizef& last)
{
    const CEGUI::Sizef fixedWidth(dw, w != 0.0f ? dw * h / w : last.d_height);
    const CEGUI::Sizef fixedHeight(h != 0.0f ? dh * w / h : last.d_width, dh);
    switch (mode)
    {
    case 0: return CEGUI::Sizef(w, h);
    case 1: return fixedWidth;
    case 2: return fixedHeight;
    case 3:
        if (w != 0.0f && h / w > dh / dw)
            return fixedWidth;
        if (h != 0.0f)
            return fixedHeight;
        return last;
    default: return last;
    }
}

float truncated(float value)
{
    return float(int(value));
}

// The scale of the two logical lengths into the two screen lengths; the point unchanged while a
// length it divides by is zero (before the first resize).
ZEPH::Vector2 scalePoint(const ZEPH::Vector2& point, float fromW, float fromH, float toW, float toH)
{
    if (fromW == 0.0f || fromH == 0.0f)
        return point;
    return ZEPH::Vector2(point.x / fromW * toW, point.y / fromH * toH);
}
}

void GUIManualRender::onRender(bool /*flag*/)
{
    m_owner.renderGUI();
}

GUIManager::GUIManager(bool useNewUI, bool useNewUIPool)
    : m_bUseNewUI(useNewUI)
    , m_bUseNewUIPool(useNewUIPool)
    , m_manualRender(*this)
    , m_globalEvents(8)
{
    m_globalEvents.max_load_factor(1.0f);
}

GUIManager::~GUIManager()
{
    // The library holds the manager's handlers, logger, parser and codec: it goes first, or its
    // next event or log line reaches what is freed here.
    if (m_bUseNewUI && librarySystem() != nullptr)
        destroy();
    // A queue never keeps a listener that is gone.
    detachRenderListener();
    if (ZEPH::TouchManager* touches = ZEPH::TouchManager::Instance())
        touches->removeDestroyListener(this);
    GUITexture::setRedrawRequest({});
    releaseEventState();
}

void GUIManager::initialize(int width, int height, const int abi)
{
    if (!m_bUseNewUI)
        return;
    if (librarySystem() != nullptr)
    {
        // Named: the library's macro of the same name would put this file's line in.
        const CEGUI::InvalidRequestException error("CEGUI::System object is already initialised.", kSourceFile,
                                                   kInitializeLine, __PRETTY_FUNCTION__);
        CEGUI_THROW(error);
    }
    m_loadingLayoutPath.clear();
    // From here on library strings made from 8-bit text decode it as UTF-8, as engine and script
    // text is.
    CEGUI::String::setUTF8Enabled(true);
    CEGUI::System::performVersionTest(LibraryAbi, abi, __PRETTY_FUNCTION__);
    m_designSize = CEGUI::Sizef(DesignWidth, DesignHeight);

    m_logger = GUILogger::setUp(m_isDebuging);
    auto renderer = std::make_unique<GUIRenderer>(CEGUI::Sizef(float(width), float(height)));
    auto provider = std::make_unique<CEGUI::DynamicResourceProvider>();
    // The package's default modules are its own, not the client's: the client's are handed in.
    m_xmlParser.reset(createRapidXMLParser());
    m_imageCodec.reset(createFreeImageImageCodec());
    // Before the system makes its contexts, whose click timers start on it.
    CEGUI::SimpleTimer::setTimeSource(&engineSeconds);
    try
    {
        CEGUI::System::create(*renderer, provider.get(), m_xmlParser.get(), m_imageCodec.get(), nullptr, "", kLogFile,
                              LibraryAbi);
    }
    catch (...)
    {
        CEGUI::SimpleTimer::setTimeSource(nullptr);
        m_xmlParser.reset();
        m_imageCodec.reset();
        m_logger.reset();
        throw;
    }
    // The library system owns them now; destroy() frees them.
    renderer.release();
    provider.release();
    try
    {
        startLibrary();
    }
    catch (...)
    {
        // A half-started library goes whole, so that a later start (or none) finds nothing left.
        destroy();
        throw;
    }
}

void GUIManager::startLibrary()
{
    m_imageManagerClient = std::make_unique<ImageManagerClient>(CEGUI::ImageManager::getSingleton());
    registerClientTypes();

    const ZEPH::ResourceRootPaths* roots = ZEPH::ResourceRootPaths::current();
    initResourceGroups((roots != nullptr ? roots->getRootPath() : ZEPH::String()) + kMediaFolder);

    CEGUI::GUIContext& context = CEGUI::System::getSingleton().getDefaultGUIContext();
    context.setDefaultFont(&CEGUI::FontManager::getSingleton().createFromFile(kDefaultFont));
    context.setRootWindow(CEGUI::WindowManager::getSingleton().createWindow("DefaultWindow", ""));

    CEGUI::GlobalEventSet& global = CEGUI::GlobalEventSet::getSingleton();
    const CEGUI::String windowNamespace = CEGUI::Window::EventNamespace + "/";
    global.subscribeEvent(windowNamespace + CEGUI::Window::EventMouseButtonUp,
                          CEGUI::Event::Subscriber([this](const CEGUI::EventArgs& args) {
                              onGlobalMouseButtonUp(args);
                              return true;
                          }));
    global.subscribeEvent(windowNamespace + CeguiExt::WindowOnDestroyEvent,
                          CEGUI::Event::Subscriber([this](const CEGUI::EventArgs& args) {
                              onWindowOnDestroy(args);
                              return true;
                          }));

    if (const ZEPH::SceneManager* scene = ZEPH::SceneManager::Instance())
        if (ZEPH::RenderQueue* ui = scene->getRenderQueue("UI"))
            ui->beginListener = &m_manualRender;

    CEGUI::System::getSingleton().setDefaultCustomRenderedStringParser(new CEGUI::GUIRenderedStringParser());
    GUITexture::setRedrawRequest([this] { requestRedraw(); });
}

void GUIManager::initResourceGroups(const ZEPH::String& root)
{
    CEGUI::DefaultResourceProvider* provider = defaultResourceProvider();
    for (const ResourceGroupDirectory& entry : kResourceGroups)
        provider->setResourceGroupDirectory(entry.group, toCegui(root + entry.directory));
    CEGUI::ImageManager::setImagesetDefaultResourceGroup("_imagesets_");
    CEGUI::Font::setDefaultResourceGroup("_fonts_");
    CEGUI::Scheme::setDefaultResourceGroup("_schemes_");
    CEGUI::WidgetLookManager::setDefaultResourceGroup("_looknfeels_");
    CEGUI::WindowManager::setDefaultResourceGroup("_layouts_");
    CEGUI::AnimationManager::setDefaultResourceGroup("_animations_");
}

void GUIManager::injectTimePulse(float elapsed)
{
    ZEPH::SwitchableProfiler profile(__FILE__, __LINE__, ZEPH::SwitchableProfiler::Function,
                                     "GUI::GUIManager::injectTimePulse");
    ZEPH::CPUTimerScope timer("GUI::injectPulse");
    if (!m_bUseNewUI || librarySystem() == nullptr)
        return;
    const SceneWalk walk(*this);
    librarySystem()->getDefaultGUIContext().injectTimePulse(elapsed);
    // A script's handler the pulse runs may destroy scene windows, the pulsed one among them:
    // each is looked up again by name before its pulse.
    std::vector<ZEPH::String> sceneWindowNames;
    sceneWindowNames.reserve(m_sceneWindows.size());
    for (const auto& [name, window] : m_sceneWindows)
        sceneWindowNames.push_back(name);
    for (const ZEPH::String& name : sceneWindowNames)
        if (const SceneWindow* window = getSceneWindow(name))
            window->getContext()->injectTimePulse(elapsed);
    forEachSceneUI([elapsed](RegisteredSceneUI& sceneUI) {
        if (sceneUI.getLayoutWindow() != nullptr)
            if (CEGUI::GUIContext* context = sceneUI.getLayoutContext())
                context->injectTimePulse(elapsed);
    });
    checkLongTouches();
    // The package's font manager queues no font for destruction.
}

void GUIManager::onSize(int width, int height)
{
    ZEPH::SwitchableProfiler profile(__FILE__, __LINE__, ZEPH::SwitchableProfiler::Function,
                                     "GUI::GUIManager::onSize");
    if (!m_bUseNewUI)
        return;
    m_screenSize = CEGUI::Sizef(float(width), float(height));
    ZEPH::GUISystem* engineGUI = ZEPH::GUISystem::Instance();

    // A missing target has no area: the fit then keeps the last logical size.
    const ZEPH::RenderTarget* target = uiRenderTarget();
    m_uiTargetSize = target != nullptr
                         ? CEGUI::Sizef(truncated(float(target->getWidth())), truncated(float(target->getHeight())))
                         : CEGUI::Sizef(0.0f, 0.0f);
    const float w = m_uiTargetSize.d_width, h = m_uiTargetSize.d_height;
    const CEGUI::Sizef logic =
        scaledLogicSize(m_uiScaleMode, w, h, m_designSize.d_width, m_designSize.d_height, m_logicSize);
    m_logicSize = CEGUI::Sizef(truncated(logic.d_width), truncated(logic.d_height));
    const int logicW = int(m_logicSize.d_width), logicH = int(m_logicSize.d_height);

    ZEPH::GUIRenderManager* render = ZEPH::GUIRenderManager::Instance();
    if (render != nullptr)
        render->SetScreenSize(logicW, logicH);
    if (engineGUI != nullptr)
        engineGUI->SetSizes(std::uint32_t(width), std::uint32_t(height), std::uint32_t(logicW), std::uint32_t(logicH));

    // The ratio as a float: a whole-number division would make 1024 over 1280 zero.
    m_uiMatrix = ZEPH::Matrix4::IDENTITY;
    if (logicW != 0 && logicH != 0)
    {
        m_uiMatrix[0] = float(int(w)) / float(logicW);
        m_uiMatrix[5] = float(int(h)) / float(logicH);
        if (render != nullptr)
            render->SetGUIViewProjection(uiViewProjection(m_logicSize.d_width, m_logicSize.d_height));
    }

    if (CEGUI::System* system = librarySystem())
    {
        system->notifyDisplaySizeChanged(m_logicSize);
        CEGUI::RenderTarget& main = system->getRenderer()->getDefaultRenderTarget();
        const CEGUI::Rectf area = main.getArea();
        main.setArea(CEGUI::Rectf(area.left(), area.top(), area.left() + m_logicSize.d_width,
                                  area.top() + m_logicSize.d_height));
    }
    for (const auto& [name, window] : m_sceneWindows)
        window->onResize();
    forEachSceneUI([](RegisteredSceneUI& sceneUI) { sceneUI.onUISize(); });
}

ZEPH::Matrix4 GUIManager::uiViewProjection(float logicWidth, float logicHeight)
{
    const double w = logicWidth, h = logicHeight;
    const double aspect = w / h;
    const double d = 3.7320508075688736 / aspect * (w / 2.0);
    ZEPH::Matrix4 view;
    view.makeLookAt(ZEPH::Vector3(float(w / 2.0), float(h / 2.0), float(-d)),
                    ZEPH::Vector3(float(w / 2.0), float(h / 2.0), 1.0f), ZEPH::Vector3(0.0f, -1.0f, 0.0f));
    ZEPH::Matrix4 projection;
    projection.makePerspectiveFov(30.0f * 0.01745329f, float(aspect), float(d * 0.5), float(2.0 * d));
    return view * projection;
}

void GUIManager::renderGUI()
{
    // The engine GUI's own listener, which the manager's took the place of in the queue.
    if (ZEPH::GUISystem* engineGUI = ZEPH::GUISystem::Instance())
        ZEPH::GUIManualRender(*engineGUI).onRender(false);
    ZEPH::SwitchableProfiler profile(__FILE__, __LINE__, ZEPH::SwitchableProfiler::Function,
                                     "GUI::GUIManager::renderGUI");
    ZEPH::CPUTimerScope timer("GUI::GUIManager::renderGUI");
    if (m_bUseNewUI)
        if (CEGUI::System* system = librarySystem())
        {
            const SceneWalk walk(*this);
            system->renderAllGUIContexts();
        }
}

void GUIManager::flushRedrawRequest()
{
    if (!m_bRedrawRequested)
        return;
    m_bRedrawRequested = false;
    CEGUI::System* system = librarySystem();
    CEGUI::Window* root = system != nullptr ? system->getDefaultGUIContext().getRootWindow() : nullptr;
    if (root == nullptr)
        return;
    root->invalidate(true);
    const std::function<void(CEGUI::Window&)> markDirty = [&markDirty](CEGUI::Window& window) {
        window.getGUIContext().markAsDirty();
        for (std::size_t i = 0; i < window.getChildCount(); ++i)
            markDirty(*window.getChildAtIdx(i));
    };
    markDirty(*root);
}

void GUIManager::destroy()
{
    if (!m_bUseNewUI)
        return;
    CEGUI::System* system = librarySystem();
    if (system == nullptr)
    {
        const CEGUI::InvalidRequestException error("CEGUI::System object is not created or was already destroyed.",
                                                   kSourceFile, kDestroyLine, __PRETTY_FUNCTION__);
        CEGUI_THROW(error);
    }
    detachRenderListener();
    GUITexture::setRedrawRequest({});
    // Their contexts and targets go with the library: none may be left pointing at them.
    for (const auto& [name, sceneWindow] : m_sceneWindows)
        delete sceneWindow;
    m_sceneWindows.clear();
    CEGUI::ResourceProvider* provider = system->getResourceProvider();
    CEGUI::Renderer* renderer = system->getRenderer();
    CEGUI::RenderedStringParser* parser = system->getDefaultCustomRenderedStringParser();
    // Uninstalls itself from the image manager, which goes with the system.
    m_imageManagerClient.reset();
    CEGUI::System::destroy();
    CEGUI::SimpleTimer::setTimeSource(nullptr);
    // The library's events went with it: a later start begins without subscriptions.
    releaseEventState();
    delete provider;
    delete renderer;
    // The parser's base has no virtual destructor: it goes as the type initialize made.
    delete dynamic_cast<CEGUI::GUIRenderedStringParser*>(parser);
    m_xmlParser.reset();
    m_imageCodec.reset();
    m_logger.reset();
    // The images go with the library system.
    m_images.clear();
}

void GUIManager::detachRenderListener()
{
    const ZEPH::SceneManager* scene = ZEPH::SceneManager::Instance();
    ZEPH::RenderQueue* ui = scene != nullptr ? scene->getRenderQueue("UI") : nullptr;
    if (ui != nullptr && ui->beginListener == &m_manualRender)
        ui->beginListener = nullptr;
}

ZEPH::Vector2 GUIManager::logicPosToScreenPos(const ZEPH::Vector2& logic)
{
    if (const GUIManager* manager = Instance(); manager != nullptr && manager->m_bUseNewUI)
        return scalePoint(logic, manager->m_logicSize.d_width, manager->m_logicSize.d_height,
                          manager->m_screenSize.d_width, manager->m_screenSize.d_height);
    const ZEPH::GUISystem* gui = ZEPH::GUISystem::Instance();
    return gui != nullptr ? gui->LogicPositionToScreenPosition(logic) : logic;
}

ZEPH::Vector2 GUIManager::adaptPos(const ZEPH::Vector2& screen)
{
    if (const GUIManager* manager = Instance(); manager != nullptr && manager->m_bUseNewUI)
        return scalePoint(screen, manager->m_screenSize.d_width, manager->m_screenSize.d_height,
                          manager->m_logicSize.d_width, manager->m_logicSize.d_height);
    const ZEPH::GUISystem* gui = ZEPH::GUISystem::Instance();
    return gui != nullptr ? gui->AdaptPosition(screen) : screen;
}

ZEPH::Rect GUIManager::logicRectToScreenRect(const ZEPH::Rect& logic)
{
    const ZEPH::Vector2 topLeft = logicPosToScreenPos(ZEPH::Vector2(logic.left, logic.top));
    const ZEPH::Vector2 bottomRight = logicPosToScreenPos(ZEPH::Vector2(logic.right, logic.bottom));
    return ZEPH::Rect(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y);
}

ZEPH::Rect GUIManager::adaptRect(const ZEPH::Rect& screen)
{
    const ZEPH::Vector2 topLeft = adaptPos(ZEPH::Vector2(screen.left, screen.top));
    const ZEPH::Vector2 bottomRight = adaptPos(ZEPH::Vector2(screen.right, screen.bottom));
    return ZEPH::Rect(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y);
}

CEGUI::DefaultResourceProvider* GUIManager::defaultResourceProvider()
{
    CEGUI::System* system = librarySystem();
    return system != nullptr ? dynamic_cast<CEGUI::DefaultResourceProvider*>(system->getResourceProvider()) : nullptr;
}

bool GUIManager::hasLibrarySystem() const
{
    return m_bUseNewUI && librarySystem() != nullptr;
}

const GUIManager::TextureImage* GUIManager::findImage(const ZEPH::String& name) const
{
    const auto found = m_images.find(name);
    return found != m_images.end() ? &found->second : nullptr;
}

bool GUIManager::defineTextureImage(const ZEPH::String& name, const TextureImage& image)
{
    if (!hasLibrarySystem())
        return false;
    return m_images.emplace(name, image).second;
}
}
