/*
 * Declares the adapter through which scene editing code reaches the client world without depending
 * on Quadron itself.
 */
#pragma once

#include "client/scene/EditorWorldLink.h"

namespace QUADRON
{
class Quadron;

// The client world's answers to the scene manager's editing aids.
class QuadronEditorLink : public EditorWorldLink
{
public:
    explicit QuadronEditorLink(Quadron& quadron) : m_quadron(quadron) {}

    ScreenHit rayTestOnScreen(const ZEPH::Vector2& screenPos, float distance,
                              const std::vector<ZEPH::String>& excludedScriptNames,
                              const std::vector<std::int64_t>& excludedRuntimeIds) override;
    bool getRayTestPartAutoRotate() const override;
    std::int64_t getMainPlayerInstanceId() const override;
    GameSettings* getGameSettings() const override;

private:
    // Not owned: the Quadron object must outlive this link, which cannot be pointed at another one
    // later.
    Quadron& m_quadron;
};
}
