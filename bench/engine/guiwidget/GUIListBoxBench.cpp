// A vertical list of 1,000 items, 100 wide and 200 high, against CEGUI 0.8's item list box of
// the TaharezLook scheme under its Null renderer (built from third_party/cegui): laying out all the
// items (one put before them all and taken away again), and one frame that scrolls the list and
// updates the window tree; target at most 1.0 in time for both.
#include "engine/guifont/GUIFontManager.h"
#include "engine/guirender/GUIRenderManager.h"
#include "engine/guiwidget/GUIListBox.h"
#include "engine/guiwidget/GUIWidgetTypes.h"
#include "engine/guiwindow/GUIWindowManager.h"
#include "engine/scene/CameraManager.h"

#include "bench/engine/guiwidget/CeguiNullSystem.h"
#include "bench/support/RatioReporter.h"

#include <CEGUI/CEGUI.h>

#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>

namespace
{
constexpr int Items = 1000;
constexpr float ItemHeight = 20.0f;
constexpr float ListWidth = 100.0f;
constexpr float ListHeight = 200.0f;
// Each frame scrolls by this much, back and forth over the whole list.
constexpr float FrameStep = 7.0f;
const char* const CeguiData = "/usr/share/cegui-0.8.7/";

// The scroll of the given frame: down through the list and up again.
float scrollAt(int frame)
{
    constexpr float range = Items * ItemHeight - ListHeight;
    const float travelled = static_cast<float>(frame) * FrameStep;
    const float within = travelled - 2.0f * range * static_cast<float>(static_cast<int>(travelled / (2.0f * range)));
    return within <= range ? within : 2.0f * range - within;
}

class OurList
{
public:
    OurList()
    {
        using namespace ZEPH;
        // The cameras a game's GUI is drawn with, which the render manager makes.
        ZEPH::Singleton<ZEPH::CameraManager>::create();
        m_pRender = Singleton<GUIRenderManager>::create(1280, 720);
        // Windows find their font when made; a window without one is left out of the frame.
        GUIFontManager* fonts = Singleton<GUIFontManager>::create();
        std::ifstream file(std::string(PELORIN_MEDIA_ROOT) + "/Media/GUI/DejaVuSans.ttf", std::ios::binary);
        const std::string font((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        fonts->SetFontFileData("DejaVuSans.ttf", String(font.data(), font.size()));
        fonts->CreateFreeTypeFont("HT16", 16.0f, "DejaVuSans.ttf");
        registerWidgetTypes();
        GUIWindowManager* windows = Singleton<GUIWindowManager>::create();
        m_pRoot = windows->CreateGUIWindow(GUIWindowTypes::DefaultWindow, "root");
        m_pRoot->SetArea(UDim(0, 0), UDim(0, 0), UDim(0, 1280), UDim(0, 720));
        m_pList = static_cast<GUIListBox*>(windows->CreateGUIWindow(GUIWindowTypes::List, "list"));
        m_pRoot->AddChildWindow(m_pList, "", -1);
        m_pList->SetArea(UDim(0, 0), UDim(0, 0), UDim(0, ListWidth), UDim(0, ListHeight));
        for (int i = 0; i < Items; ++i)
        {
            GUIWindow* item = windows->CreateGUIWindow(GUIWindowTypes::DefaultWindow, "item");
            item->SetArea(UDim(0, 0), UDim(0, 0), UDim(1, 0), UDim(0, ItemHeight));
            item->SetProperty("Text", GUIString(("item " + std::to_string(i)).c_str()));
            m_pList->AddItem(item);
        }
        m_pFirst = windows->CreateGUIWindow(GUIWindowTypes::DefaultWindow, "first");
        m_pFirst->SetArea(UDim(0, 0), UDim(0, 0), UDim(1, 0), UDim(0, ItemHeight));
    }
    ~OurList()
    {
        using namespace ZEPH;
        Singleton<GUIWindowManager>::destroy();
        Singleton<GUIFontManager>::destroy();
        Singleton<GUIRenderManager>::destroy();
        ZEPH::Singleton<ZEPH::CameraManager>::destroy();
    }

    // An item put before all the others and taken away again: every item moves twice.
    void layout()
    {
        m_pList->AddItem1(m_pFirst, 0);
        m_pList->RemoveItem(m_pFirst, false);
    }
    void frame(int index)
    {
        m_pList->SetScrollOffset(-scrollAt(index));
        m_pRoot->Update(16);
    }
    float lastItemY() const { return m_pList->GetItem(Items - 1)->GetUnclippedOuterRect().top; }

private:
    ZEPH::GUIRenderManager* m_pRender = nullptr;
    ZEPH::GUIWindow* m_pRoot = nullptr;
    ZEPH::GUIListBox* m_pList = nullptr;
    ZEPH::GUIWindow* m_pFirst = nullptr;
};

// CEGUI's log goes nowhere: its default logger would write "CEGUI.log" into the working folder.
class SilentLogger : public CEGUI::Logger
{
public:
    void logEvent(const CEGUI::String& /*message*/, CEGUI::LoggingLevel /*level*/) override {}
    void setLogFilename(const CEGUI::String& /*filename*/, bool /*append*/) override {}
};

class CeguiList
{
public:
    CeguiList()
    {
        auto* resources = static_cast<CEGUI::DefaultResourceProvider*>(CEGUI::System::getSingleton().getResourceProvider());
        for (const char* group : {"schemes", "imagesets", "fonts", "looknfeel"})
            resources->setResourceGroupDirectory(group, std::string(CeguiData) + group + "/");
        CEGUI::ImageManager::setImagesetDefaultResourceGroup("imagesets");
        CEGUI::Font::setDefaultResourceGroup("fonts");
        CEGUI::Scheme::setDefaultResourceGroup("schemes");
        CEGUI::WidgetLookManager::setDefaultResourceGroup("looknfeel");
        CEGUI::SchemeManager::getSingleton().createFromFile("TaharezLook.scheme");
        // A font of fixed pixels: the Null renderer's display gives an auto-scaled font no size.
        CEGUI::FontManager::getSingleton().createFromFile("DejaVuSans-14-NoScale.font");
        CEGUI::GUIContext& context = CEGUI::System::getSingleton().getDefaultGUIContext();
        context.setDefaultFont("DejaVuSans-14-NoScale");
        m_pContext = &context;

        CEGUI::WindowManager& windows = CEGUI::WindowManager::getSingleton();
        CEGUI::Window* root = windows.createWindow("DefaultWindow", "root");
        context.setRootWindow(root);
        m_pList = static_cast<CEGUI::ItemListbox*>(windows.createWindow("TaharezLook/ItemListbox", "list"));
        root->addChild(m_pList);
        m_pList->setPosition(CEGUI::UVector2(cegui_absdim(0), cegui_absdim(0)));
        m_pList->setSize(CEGUI::USize(cegui_absdim(ListWidth), cegui_absdim(ListHeight)));
        for (int i = 0; i < Items; ++i)
        {
            auto* item = static_cast<CEGUI::ItemEntry*>(windows.createWindow("TaharezLook/ListboxItem"));
            item->setText("item " + std::to_string(i));
            m_pList->addItem(item);
        }
        m_pFirst = static_cast<CEGUI::ItemEntry*>(windows.createWindow("TaharezLook/ListboxItem"));
        m_pFirst->setText("first");
        // Taken out of the list without being destroyed.
        m_pFirst->setDestroyedByParent(false);
    }
    ~CeguiList()
    {
        CEGUI::WindowManager::getSingleton().destroyWindow(m_pFirst);
    }

    void layout()
    {
        m_pList->insertItem(m_pFirst, m_pList->getItemFromIndex(0));
        m_pList->removeItem(m_pFirst);
    }
    void frame(int index)
    {
        m_pList->getVertScrollbar()->setScrollPosition(scrollAt(index));
        m_pContext->injectTimePulse(0.016f);
    }
    float lastItemY() const { return m_pList->getItemFromIndex(Items - 1)->getUnclippedOuterRect().get().top(); }

private:
    // Made before the system, which keeps a logger already made.
    SilentLogger m_logger;
    CeguiNullSystem m_system;
    CEGUI::GUIContext* m_pContext = nullptr;
    CEGUI::ItemListbox* m_pList = nullptr;
    CEGUI::ItemEntry* m_pFirst = nullptr;
};

template <typename List>
void layoutAll(benchmark::State& state)
{
    List list;
    for (auto _ : state)
    {
        list.layout();
        benchmark::ClobberMemory();
    }
    state.counters["last_item_y"] = list.lastItemY();
}

template <typename List>
void scrollFrame(benchmark::State& state)
{
    List list;
    int index = 0;
    for (auto _ : state)
    {
        list.frame(index++);
        benchmark::ClobberMemory();
    }
    state.counters["last_item_y"] = list.lastItemY();
}

BENCHMARK(layoutAll<CeguiList>)->Name("ListLayout/reference");
BENCHMARK(layoutAll<OurList>)->Name("ListLayout/ours");
BENCHMARK(scrollFrame<CeguiList>)->Name("ListFrame/reference");
BENCHMARK(scrollFrame<OurList>)->Name("ListFrame/ours");
}

int main(int argc, char** argv)
{
    Bench::RatioReporter reporter("1,000-item list / CEGUI item list box time", "ours", "reference");
    reporter.compareCpuTime();
    return Bench::runBenchmarks(argc, argv, reporter);
}
