// The vehicle benchmarks' buggy: a box body 40 x 20 x 60 and its three
// reference points (the front, the left and the right back wheel).
#pragma once

#include "tools/mdl/MdlWriter.h"

inline MdlModel BenchBuggy_Model() {
    MdlModel m;
    m.materials = {"paint"};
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
    } points[] = {{"r_buggy_front", 0, -30}, {"r_buggy_bl", 20, 30}, {"r_buggy_br", -20, 30}};
    for (const auto& q : points) {
        MdlRefPoint r;
        r.name = q.name;
        r.origin[0] = q.x;
        r.origin[2] = q.z;
        m.refPoints.push_back(r);
    }
    return m;
}
