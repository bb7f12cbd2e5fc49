#version 310 es
#define PP_FXAA
#include "headers/post_process.glsl"
