#version 310 es
#define STATIC_BATCH_HIGH
#include "headers/static_batch.glsl"
