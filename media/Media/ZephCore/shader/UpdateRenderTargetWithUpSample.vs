#version 310 es
#define COPY_UPSAMPLE
#include "headers/screen_quad.glsl"
