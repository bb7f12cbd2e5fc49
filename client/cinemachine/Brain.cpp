#include "client/cinemachine/Brain.h"

namespace Cinemachine
{
Brain::~Brain() = default;
}
