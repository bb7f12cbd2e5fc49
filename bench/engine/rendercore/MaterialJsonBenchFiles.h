#pragma once

// Typical material template and ".mtl" texts, written into a folder that the file resource
// manager reads, for the benchmarks of the two readers.
#include "bench/support/BenchRootPaths.h"
#include "bench/support/ScratchFolder.h"
#include "engine/rendercore/ResourceJsonText.h"
#include "engine/resource/FileResourceManager.h"

#include "rapidjson/document.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace Bench
{
inline const char* const kTypicalTemplate = R"({
  "shaderProgram": "BenchTemplate",
  "blend": {"blendEnable": true, "srcBlend": "SRC_ALPHA", "dstBlend": "INV_SRC_ALPHA", "colorWriteMask": 15},
  "depthStencil": {"depthEnable": true, "writeDepth": false, "depthFunc": "LESS_EQUAL"},
  "rasterizer": {"cullMode": "NONE"},
  "sampler": {"0": {"minFilter": "POINT", "magFilter": "POINT", "addrUMode": "CLAMP", "addrVMode": "CLAMP"},
              "1": {"maxAnisotropy": 4, "borderColor": "000000FF"}},
  "texture": {"0": "bench.tex"},
  "param": {"texSampler": {"type": "TEXTURE", "value": 0},
            "tint": {"type": "VEC2", "value": "0.5, 1"},
            "strength": {"type": "FLOAT", "value": 0.75},
            "time": {"type": "FLOAT", "value": "runtime"},
            "mode": {"type": "INT", "value": 2}},
  "renderQueue": "Effect"
})";

inline const char* const kTypicalMaterialFile = R"({
  "Name": "BenchMaterial",
  "RenderLevel": 1,
  "Defines": {"fog": true, "shadow": true, "skin": false},
  "RenderStates": {
    "Blend": {"blendEnable": true, "srcBlend": 2, "dstBlend": 4, "colorWriteMask": 15},
    "DepthStencil": {"depthEnable": true, "writeDepth": true, "depthFunc": 2},
    "Raster": {"cullMode": 2, "frontFaceCCW": false, "lineWidth": 1.0},
    "SampleState": {"0": {"minFilter": 2, "magFilter": 2, "mipFilter": 2}}
  },
  "Properties": {
    "Textures": {
      "diffuse": {"Path": "diffuse.png", "Unit": 0, "SampleState": {"addrUMode": 2, "addrVMode": 2}},
      "normal": {"Path": "normal.png", "Unit": 1}
    },
    "Floats": {"roughness": 0.5, "metalness": 0.1, "alpha": 1},
    "Integers": {"mode": 1},
    "Vectors": {"uvScale": [1, 1], "offset": [0, 0, 0], "tint": [1, 1, 1, 1]},
    "Colors": {"emissive": {"r": 0.2, "g": 0.1, "b": 0, "a": 1}}
  },
  "Shaders": {"Vertex": "bench.vs", "Fragment": "bench.fs"}
})";

// The references: RapidJSON parsing the bytes in memory, or the same after reading them from
// the file through the file resource manager as the readers do.
inline void parseInMemory(const char* text)
{
    rapidjson::Document document;
    document.Parse(text);
    benchmark::DoNotOptimize(document.IsObject());
}
inline void readAndParse(const char* resourceName)
{
    ZEPH::ResourceJsonText file;
    if (file.read(resourceName))
        parseInMemory(file.text);
}

// The two files in a folder of the process's own, current as the resource root while it lives.
class MaterialJsonBenchFolder
{
public:
    MaterialJsonBenchFolder()
    {
        std::ofstream(m_folder / "typical.json") << kTypicalTemplate;
        std::ofstream(m_folder / "typical.mtl") << kTypicalMaterialFile;
        m_roots = std::make_unique<BenchRootPaths>(ZEPH::String(m_folder.string().c_str()));
        m_files = std::make_unique<ZEPH::FileResourceManager>("bench");
    }
    // Makes the folder's roots current again after something else (the engine root) took over.
    void makeCurrent() { ZEPH::ResourceRootPaths::setCurrent(m_roots.get()); }
    ~MaterialJsonBenchFolder()
    {
        m_files.reset();
        m_roots.reset();
    }

private:
    ScratchFolder m_folder{"bench-material"};
    std::unique_ptr<BenchRootPaths> m_roots;
    std::unique_ptr<ZEPH::FileResourceManager> m_files;
};
}
