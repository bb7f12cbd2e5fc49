#version 310 es
#define PP_GLITCH
#include "headers/post_process.glsl"
