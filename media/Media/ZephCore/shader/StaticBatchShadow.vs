#version 310 es
#include "headers/static_batch_shadow.glsl"
