// The drop-ship tests' and benchmark's ship model: a body, a "C_" box,
// carry points "ShipDrop1" to "ShipDrop4" under it (50 apart along X) and
// flak points "ShipFlak1" to "ShipFlak6" on its two sides.
#pragma once

#include <cstdio>

#include "tools/mdl/MdlWriter.h"

inline MdlModel DropShipModel_Ship() {
    MdlModel m;
    m.materials = {"ship_grey"};
    const uint8_t grey[4] = {120, 120, 130, 255};
    const struct {
        const char* name;
        float size[3], at[3];
    } parts[] = {{"body", {200, 60, 300}, {0, 0, 0}}, {"C_box", {200, 60, 300}, {0, 0, 0}}};
    for (const auto& q : parts) {
        MdlSubObject s;
        s.name = q.name;
        MdlPart p;
        p.material = 0;
        Mdl_AddBox(&p, q.size, q.at, grey);
        s.parts.push_back(p);
        m.subObjects.push_back(s);
    }
    for (int i = 0; i < 10; i++) {
        char name[32];
        MdlRefPoint r;
        if (i < 4) {
            snprintf(name, sizeof name, "ShipDrop%d", i + 1);
            r.origin[0] = -75.0f + 50.0f * (float)i;
            r.origin[1] = -60.0f;
        } else {
            snprintf(name, sizeof name, "ShipFlak%d", i - 3);
            r.origin[0] = (i % 2 ? 120.0f : -120.0f);
            r.origin[2] = -100.0f + 40.0f * (float)(i - 4);
        }
        r.name = name;
        m.refPoints.push_back(r);
    }
    return m;
}
