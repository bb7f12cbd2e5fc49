#pragma once

// What every layout a reader answers must hold, and the manager the layout targets share.
#include "engine/guiwindow/GUIWindow.h"
#include "engine/guiwindow/GUIWindowManager.h"
#include "fuzz/support/FuzzResourceFolder.h"

#include "rapidjson/document.h"

#include <utility>
#include <vector>

inline ZEPH::GUIWindowManager& fuzzWindowManager()
{
    FuzzResourceFolder::get();
    static ZEPH::GUIWindowManager* manager = ZEPH::Singleton<ZEPH::GUIWindowManager>::create();
    return *manager;
}

// A refused layout leaves no window live; a loaded one is a live dialog nested within the limit,
// which exports. The windows are then deleted, so every input starts from none.
inline void checkLayout(ZEPH::GUIWindow* root, std::size_t liveBefore)
{
    ZEPH::GUIWindowManager& manager = fuzzWindowManager();
    if (root == nullptr)
    {
        if (manager.GetLiveWindowCount() != liveBefore)
            __builtin_trap();
        return;
    }
    if (!manager.IsLive(root) || root->GetOwnerDialogName() != root->GetName())
        __builtin_trap();
    std::vector<std::pair<const ZEPH::GUIWindow*, int>> pending{{root, 1}};
    while (!pending.empty())
    {
        const auto [window, depth] = pending.back();
        pending.pop_back();
        if (depth > ZEPH::GUIWindowManager::MaxLayoutDepth || !manager.IsLive(window))
            __builtin_trap();
        for (const ZEPH::GUIWindow* child : window->GetChildren())
            pending.emplace_back(child, depth + 1);
    }
    rapidjson::Document document(rapidjson::kObjectType);
    root->ExportJSONData(document, document);
    if (!document.HasMember("Property"))
        __builtin_trap();
}

inline void forgetWindows()
{
    fuzzWindowManager().DestroyAllGUIWindows();
    fuzzWindowManager().CleanDeadPool();
}
