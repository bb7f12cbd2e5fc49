#version 310 es
#define TESS_UV_ANIM
#define TESS_TRANSPARENT
#define TESS_LEVEL 2
#include "headers/tess_block.glsl"
