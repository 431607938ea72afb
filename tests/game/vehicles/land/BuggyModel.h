// The vehicles' buggy, for their tests and benchmarks: a box body
// 40 x 20 x 60 and its three reference points (the front, the left and the
// right back wheel, the left one at blX: a negative blX mirrors the wheels).
#pragma once

#include "tools/mdl/MdlWriter.h"

inline MdlModel Buggy_Model(float blX = 20.0f, const char* material = "paint") {
    MdlModel m;
    m.materials = {material};
    const u8 white[4] = {255, 255, 255, 255};
    MdlSubObject body;
    body.name = "body";
    MdlPart p;
    p.material = 0;
    const float size[3] = {40, 20, 60}, at[3] = {0, 10, 0};
    Mdl_AddBox(&p, size, at, white);
    body.parts.push_back(p);
    m.subObjects.push_back(body);
    const struct {
        const char* name;
        float x, z;
    } points[] = {{"r_buggy_front", 0, -30}, {"r_buggy_bl", blX, 30}, {"r_buggy_br", -blX, 30}};
    for (const auto& q : points) {
        MdlRefPoint r;
        r.name = q.name;
        r.origin[0] = q.x;
        r.origin[2] = q.z;
        m.refPoints.push_back(r);
    }
    return m;
}
