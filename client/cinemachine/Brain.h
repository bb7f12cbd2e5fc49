#pragma once

#include "engine/util/Singleton.h"

namespace Cinemachine
{
// The virtual-camera brain: it will choose which virtual camera drives the main camera. The
// application creates it at engine start and deletes it with the game.
class Brain : public ZEPH::Singleton<Brain>
{
public:
    Brain() = default;
    ~Brain();
    Brain(const Brain&) = delete;
    Brain& operator=(const Brain&) = delete;
};
}
