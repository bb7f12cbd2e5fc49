#pragma once

namespace ZEPH
{
class Material;
class Texture;

// The lit parameter sets the instanced part programs share, bound by address to the scene
// manager's, the root's and the camera's values. isCube, when given, is bound where the part
// programs expect it (second in the high set, first in the low set); the diffuse sampler reads
// unit 0, the shadow depth map unit 1.
void bindHighLitParams(Material& material, const float* isCube, const char* diffuseSampler);
void bindLowLitParams(Material& material, const float* isCube, const char* diffuseSampler);
// Blending off (source alpha over its inverse, should it be turned on), all four channels
// written, the default depth test and write.
void setOpaqueInstanceStates(Material& material);
// Unit 0: linear minification, point magnification and mip filter, wrapped; takes the texture.
void setWrappedDiffuseSampler(Material& material, Texture* texture);
}
