// What the character tests and the character benchmark share: a character
// taken through a chunk load's steps for one placement (Init, its placement
// lines, CreateGeometry, LoadDone, Resolve, Reset), as the scene manager
// takes a placed prop.
#pragma once

#include <string>

#include "engine/core/IniFixture.h"
#include "game/actors/Character.h"

inline void CharacterPlacement_Load(Character* c, CharacterDescriptor* d, const std::string& placement) {
    CompiledIni lines(placement);
    c->pDescriptor = d;
    c->Init();
    for (QEIniLine* l = lines->GetFirstLine(); l; l = lines->GetNextLine(l)) {
        c->LoadLine(l);
    }
    c->CreateGeometry();
    c->LoadDone();
    c->Resolve();
    c->Reset();
}
