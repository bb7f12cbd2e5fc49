/*
 * Gives tests a live root with start-up installed and takes it down again in reverse order. The
 * root is created first because installEngineStartup() works on it; the paths and then the file
 * manager follow. TearDown() removes the presenter before anything else, since its lambda captures
 * the fixture and writes to boxes.
 */
#pragma once

#include "engine/resource/FileResourceManager.h"
#include "engine/root/Root.h"
#include "engine/startup/EngineStartup.h"
#include "tests/engine/resource/ResourceTestSupport.h"
#include "tests/engine/system/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

// A root without start-up, a file resource manager over a temporary game folder ("game/" in
// tree) and the message boxes the root would show, collected.
class EffectRootFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LogCapture::install();
        root = ZEPH::Singleton<ZEPH::Root>::create();
        ZEPH::installEngineStartup(*root);
        paths = std::make_unique<TestRootPaths>(tree.str("game"), tree.str("root/"), tree.str("cache"));
        files = std::make_unique<ZEPH::FileResourceManager>("effectgame");
        // Returns 1 at once, so a test never waits for someone to close a box, and what would have
        // been shown can be checked in boxes.
        ZEPH::Root::setMessageBoxPresenter([this](const ZEPH::String& text, const ZEPH::String& caption) {
            boxes.emplace_back(text.c_str(), caption.c_str());
            return 1;
        });
    }
    void TearDown() override
    {
        ZEPH::Root::setMessageBoxPresenter(nullptr);
        files.reset();
        paths.reset();
        ZEPH::Singleton<ZEPH::Root>::destroy();
    }

    TempFolder tree;
    ZEPH::Root* root = nullptr;
    std::unique_ptr<TestRootPaths> paths;
    std::unique_ptr<ZEPH::FileResourceManager> files;
    std::vector<std::pair<std::string, std::string>> boxes;
};
