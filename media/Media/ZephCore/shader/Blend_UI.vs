#version 310 es
#define COPY_BLEND_UI
#include "headers/screen_quad.glsl"
