#version 310 es
#define PP_COVER
#include "headers/post_process.glsl"
