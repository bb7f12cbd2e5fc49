#pragma once

// Bullet's dynamic AABB tree as the reference of the scene's frustum culls: boxes filed as
// btDbvt leaves and culled against six planes with btDbvt::collideKDOP.

#include "engine/math/Box.h"
#include "engine/math/Plane.h"

#include <BulletCollision/BroadphaseCollision/btDbvt.h>

#include <cstddef>

namespace SceneBench
{
inline btDbvtVolume volumeOf(const ZEPH::Box& box)
{
    return btDbvtVolume::FromMM(btVector3(box.vMin.x, box.vMin.y, box.vMin.z),
                                btVector3(box.vMax.x, box.vMax.y, box.vMax.z));
}

// Six planes as Bullet takes them: it keeps a point inside when dot(normal, p) + offset >= 0,
// where the engine's plane keeps it when dot(normal, p) - d >= 0.
struct DbvtPlanes
{
    btVector3 normals[6];
    btScalar offsets[6];

    void set(int index, float x, float y, float z, float d)
    {
        normals[index] = btVector3(x, y, z);
        offsets[index] = -d;
    }

    void set(const ZEPH::Plane (&planes)[6])
    {
        for (int i = 0; i < 6; ++i)
            set(i, planes[i].normal.x, planes[i].normal.y, planes[i].normal.z, planes[i].d);
    }
};

// The leaves' data pointers in view, written to out (room for every leaf); returns their count.
template <typename T>
std::size_t cullWithDbvt(const btDbvt& dbvt, const DbvtPlanes& planes, T** out)
{
    struct Collector : btDbvt::ICollide
    {
        T** out = nullptr;
        std::size_t count = 0;
        void Process(const btDbvtNode* leaf) override { out[count++] = static_cast<T*>(leaf->data); }
    } collector;
    collector.out = out;
    btDbvt::collideKDOP(dbvt.m_root, planes.normals, planes.offsets, 6, collector);
    return collector.count;
}
}
