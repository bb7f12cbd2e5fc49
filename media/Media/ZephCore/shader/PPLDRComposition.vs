#version 310 es
#define BLOOM_COMPOSITION
#include "headers/bloom.glsl"
