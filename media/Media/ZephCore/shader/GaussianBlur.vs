#version 310 es
#define BLOOM_GAUSSIAN
#include "headers/bloom.glsl"
