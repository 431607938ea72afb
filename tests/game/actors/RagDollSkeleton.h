// The character tests' model "wolf" (test and fuzz target alike): three
// nodes z_wolf_pelvis, z_wolf_spine, z_wolf_head in a chain, each with a
// rag-doll record, and a reference point "body" of radius 12, added to a
// model whose geometry the caller gives; nodes receives the animation's
// nodes for the animation writer.
#pragma once

#include <vector>

#include "tools/anm/AnmWriter.h"
#include "tools/mdl/MdlWriter.h"

inline void RagDollSkeleton_Add(MdlModel* wolf, std::vector<AnmNode>* nodes) {
    nodes->assign(3, AnmNode());
    MdlCustom rag;
    rag.type = 9;
    const char* names[] = {"z_wolf_pelvis", "z_wolf_spine", "z_wolf_head"};
    for (int i = 0; i < 3; i++) {
        (*nodes)[i].name = names[i];
        (*nodes)[i].parent = i - 1;
        (*nodes)[i].origin[1] = 10.0f + 4.0f * i;
        (*nodes)[i].keys.resize(1);
        wolf->nodeOrigins.push_back({0, 10.0f + 4.0f * i, 0, 0});
        MdlRagDollBone b;
        for (int k = 0; k < 3; k++) {
            b.minAngles[k] = -0.5f;
            b.maxAngles[k] = 0.5f;
            b.radii[k] = 1.0f;
        }
        b.size = 1.0f;
        rag.ragDollBones.push_back(b);
    }
    wolf->custom = {rag};
    MdlRefPoint body;
    body.name = "body";
    body.radius = 12.0f;
    wolf->refPoints = {body};
}
