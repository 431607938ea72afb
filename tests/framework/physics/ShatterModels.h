// Breakable models for the shatter and shadow tests: a crate ("body", a
// box of side 2 standing on its origin), a flat "rubble" sub-object and
// fragments "f_0", "f_1", ... (boxes of side 0.5 packed inside the crate,
// each with its origin at its centre).
#pragma once

#include <string>

#include "tools/mdl/MdlWriter.h"

inline MdlModel CrateModel(int fragments, const std::string& material = "crate") {
    MdlModel m;
    m.materials = {material};
    const uint8_t white[4] = {255, 255, 255, 255};
    auto box = [&](const std::string& name, const float size[3], const float at[3]) {
        MdlSubObject s;
        s.name = name;
        for (int k = 0; k < 3; k++) {
            s.origin[k] = at[k];
        }
        MdlPart p;
        Mdl_AddBox(&p, size, at, white);
        s.parts = {p};
        m.subObjects.push_back(s);
    };
    const float body[3] = {2, 2, 2}, bodyAt[3] = {0, 1, 0};
    box("body", body, bodyAt);
    const float rubble[3] = {2, 0.2f, 2}, rubbleAt[3] = {0, 0.1f, 0};
    box("rubble", rubble, rubbleAt);
    const float piece[3] = {0.5f, 0.5f, 0.5f};
    for (int i = 0; i < fragments; i++) {
        const float at[3] = {-0.75f + 0.5f * (i % 4), 0.25f + 0.5f * ((i / 4) % 4), -0.75f + 0.5f * ((i / 16) % 4)};
        box("f_" + std::to_string(i), piece, at);
    }
    return m;
}
