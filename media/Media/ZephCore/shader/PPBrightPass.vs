#version 310 es
#define BLOOM_BRIGHT_PASS
#include "headers/bloom.glsl"
