#include "client/entity/EntityClient.h"
#include "client/entity/ObjectRenderManager.h"
