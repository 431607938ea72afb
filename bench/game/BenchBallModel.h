// A ball-shaped character for the enemy benchmarks: one sphere sub-object
// on one node with the given reference points, and a skeleton of that one
// node still from frame 0 to lastFrame (the clips of the type's script).
#pragma once

#include <string>
#include <vector>

#include "tools/anm/AnmWriter.h"
#include "tools/mdl/MdlWriter.h"

inline MdlRefPoint BenchBall_RefPoint(const char* name, float y, float z) {
    MdlRefPoint r;
    r.name = name;
    r.origin[1] = y;
    r.origin[2] = z;
    r.radius = 5.0f;
    r.node = 0;
    return r;
}

inline bool BenchBall_Write(float radius, float centreY, const std::vector<MdlRefPoint>& refs, int lastFrame,
                            std::vector<u8>* mdl, std::vector<u8>* mdg, std::vector<u8>* anm,
                            std::vector<u8>* ang) {
    MdlModel body;
    body.materials = {"skin"};
    MdlSubObject s;
    s.name = "body";
    MdlPart part;
    part.material = 0;
    const float at[3] = {0.0f, centreY, 0.0f};
    const u8 white[4] = {255, 255, 255, 255};
    Mdl_AddSphere(&part, radius, 8, 12, at, white);
    s.parts.push_back(part);
    body.subObjects.push_back(s);
    body.nodeOrigins.push_back({0, 0, 0, 0});
    body.refPoints = refs;
    std::string error;
    std::vector<AnmNode> nodes(1);
    nodes[0].name = "root";
    nodes[0].keys.resize(2);
    nodes[0].keys[1].frame = lastFrame;
    return Mdl_Write(body, mdl, mdg, &error) && Anm_Write(nodes, anm, ang, &error);
}
