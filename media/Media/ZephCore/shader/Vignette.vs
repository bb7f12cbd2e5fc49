#version 310 es
#define PP_VIGNETTE
#include "headers/post_process.glsl"
