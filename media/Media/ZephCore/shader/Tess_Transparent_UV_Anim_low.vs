#version 310 es
#define TESS_UV_ANIM
#define TESS_TRANSPARENT
#define TESS_LEVEL 0
#include "headers/tess_block.glsl"
