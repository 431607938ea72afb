// A 15-body rag doll and a terrain to drop it on, shared by the rag-doll
// tests and benchmark:
// - "the figure": a skeleton 18 units tall (pelvis, spine, chest, neck,
//   head, two arms of three, two legs of two) in the z = 0 plane, a weighted
//   box per node, and a rag-doll record per node (limits +-0.6, ellipsoid
//   radii 0.8 centred on the node, size 1);
// - a terrain written the way the demo level's chunk grounds are: the
//   meadow chunk's 4 x 4 tiles of rolling grid statements, through the
//   model source reader and the collision writer's model path (what mkcgr
//   --model does to meadow_ground).
#pragma once

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/anm/AnmWriter.h"
#include "tools/cgr/CgrWriter.h"
#include "tools/mdl/MdlWriter.h"

enum { RAGDOLL_FIGURE_NODES = 15 };

struct RagDollFigureNode {
    const char* name;
    int parent;
    float x, y;
};

inline const RagDollFigureNode* RagDollFigureNodes() {
    static const RagDollFigureNode nodes[RAGDOLL_FIGURE_NODES] = {
        {"pelvis", -1, 0, 10},     {"spine", 0, 0, 12},           {"chest", 1, 0, 14},
        {"neck", 2, 0, 16},        {"head", 3, 0, 17},            {"l_upper", 2, -2, 15.5f},
        {"l_fore", 5, -4.5f, 15.5f}, {"l_hand", 6, -6.5f, 15.5f}, {"r_upper", 2, 2, 15.5f},
        {"r_fore", 8, 4.5f, 15.5f}, {"r_hand", 9, 6.5f, 15.5f},   {"l_thigh", 0, -1, 9.5f},
        {"l_shin", 11, -1, 5},     {"r_thigh", 0, 1, 9.5f},       {"r_shin", 13, 1, 5},
    };
    return nodes;
}

// A weighted box per node, each vertex on its node alone.
inline MdlSubObject RagDollFigureLimbs(const std::vector<std::array<float, 4>>& origins) {
    const uint8_t white[4] = {255, 255, 255, 255};
    MdlSubObject s;
    s.name = "limbs";
    s.bWeighted = true;
    MdlPart p;
    for (size_t k = 0; k < origins.size(); k++) {
        size_t first = p.strips.size();
        const float size[3] = {1.2f, 1.2f, 1.2f}, at[3] = {origins[k][0], origins[k][1] + 0.6f, origins[k][2]};
        Mdl_AddBox(&p, size, at, white);
        for (size_t i = first; i < p.strips.size(); i++) {
            for (MdlVertex& v : p.strips[i]) {
                v.node[0] = v.node[1] = (int)k;
                v.weight = 1.0f;
            }
        }
    }
    s.parts = {p};
    return s;
}

// The figure's animation nodes (one still key each) and its model, material
// "material".
inline void RagDollFigure(std::vector<AnmNode>* nodes, MdlModel* model, const std::string& material) {
    const RagDollFigureNode* f = RagDollFigureNodes();
    nodes->assign(RAGDOLL_FIGURE_NODES, AnmNode());
    *model = MdlModel();
    model->materials = {material};
    MdlCustom rd;
    rd.type = 9;
    for (int i = 0; i < RAGDOLL_FIGURE_NODES; i++) {
        (*nodes)[i].name = f[i].name;
        (*nodes)[i].parent = f[i].parent;
        (*nodes)[i].origin[0] = f[i].x; // rest origins in model space
        (*nodes)[i].origin[1] = f[i].y;
        (*nodes)[i].keys.resize(1);
        model->nodeOrigins.push_back({f[i].x, f[i].y, 0, 0});
        MdlRagDollBone b;
        for (int k = 0; k < 3; k++) {
            b.minAngles[k] = -0.6f;
            b.maxAngles[k] = 0.6f;
            b.radii[k] = 0.8f;
        }
        b.size = 1.0f;
        rd.ragDollBones.push_back(b);
    }
    model->subObjects = {RagDollFigureLimbs(model->nodeOrigins)};
    model->custom = {rd};
}

// The meadow chunk's ground source: 4 x 4 tiles of 8 x 8 units around
// x = -32 (x -48 to -16, z -16 to 16), heights up to 1.5 either way.
inline std::string MeadowGroundSource() {
    std::string text = "material meadow_grass\n";
    char line[160];
    for (int row = 0; row < 4; row++) {
        for (int col = 0; col < 4; col++) {
            snprintf(line, sizeof(line),
                     "subobject tile_%d_%d\npart meadow_grass\ngrid 4 4 2 1.5 0.2 4 at %d 0 %d colour 112 172 84 255\n"
                     "end\n",
                     row, col, -44 + 8 * col, -12 + 8 * row);
            text += line;
        }
    }
    return text;
}

const float kMeadowX = -32.0f; // the middle of the meadow ground

// The meadow ground's collision file (every tile), or empty with a message.
inline std::vector<uint8_t> MeadowGroundCgr(std::string* error) {
    MdlModel model;
    CgrSoup soup;
    std::vector<uint8_t> out;
    if (!Mdl_ParseSource(MeadowGroundSource(), "meadow_ground.txt", &model, error) ||
        !Cgr_AddModel(model, {}, &soup, error) || !Cgr_Write(soup, &out, error)) {
        out.clear();
    }
    return out;
}
