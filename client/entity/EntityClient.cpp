#include "client/entity/EntityClient.h"
#include "client/objectrender/ObjectRenderManager.h"
