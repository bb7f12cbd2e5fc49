#pragma once

#include "client/cinemachine/BrainWorldLink.h"

namespace Cinemachine
{
// The brain's link to the client world object of the moment; nothing while there is none.
class QuadronBrainWorldLink : public BrainWorldLink
{
public:
    void setViewerPosition(const ZEPH::Vector3& position) override;
    void setViewerLookAt(const ZEPH::Vector3& point) override;
    bool hasWorld() const override;
    void clientEvent(const char* name, float value) override;
    QUADRON::GameSettings* gameSettings() const override;
    QUADRON::MapInstance* currentMap() const override;
};
}
