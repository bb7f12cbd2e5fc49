#pragma once

#include "client/objectrender/ObjectRenderManager.h"
#include "engine/root/Root.h"
#include "engine/tess/TessManager.h"
#include "engine/texture/Texture.h"

#include <gtest/gtest.h>

// A root for the frame counter, a tess manager without a renderer (renderables get their CPU
// arrays, no GPU buffers) and the manager under test.
class ObjectRenderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root = ZEPH::Root::create();
        tess = ZEPH::Singleton<ZEPH::TessManager>::create();
        manager = ZEPH::Singleton<QUADRON::ObjectRenderManager>::replace();
    }
    void TearDown() override
    {
        ZEPH::Singleton<QUADRON::ObjectRenderManager>::destroy();
        ZEPH::Singleton<ZEPH::TessManager>::destroy();
        ZEPH::Singleton<ZEPH::Root>::destroy();
    }

    void nextFrame() { root->frameMove(16); }

    ZEPH::Root* root = nullptr;
    ZEPH::TessManager* tess = nullptr;
    QUADRON::ObjectRenderManager* manager = nullptr;
    ZEPH::Texture atlas{"atlas.png", ZEPH::Texture::LT_MANUAL};
    ZEPH::Texture font{"font.png", ZEPH::Texture::LT_MANUAL};
};
