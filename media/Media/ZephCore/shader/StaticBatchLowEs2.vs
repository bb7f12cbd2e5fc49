#version 310 es
#include "headers/static_batch.glsl"
