#version 310 es
#define TESS_SNOW
#include "headers/tess_fx.glsl"
