#version 310 es
#define PP_MOTION_BLUR
#include "headers/post_process.glsl"
