// What the character tests and the character benchmark share: a character
// type and a character taken through a chunk load's steps, as the scene
// manager takes a descriptor (Init, its section, CreateGeometry, LoadDone,
// Resolve) and a placed prop (Init, its placement lines, CreateGeometry,
// LoadDone, Resolve, Reset).
#pragma once

#include <string>

#include "engine/core/files/IniFixture.h"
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

// The type of the text's first section (compiled into ini, which must
// outlive it: names point into it) made by create; model, when given, is
// its model's name.
inline CharacterDescriptor* CharacterType_Load(CompiledIni* ini, QEPropDescriptor* (*create)(), const std::string& text,
                                               const char* model = nullptr) {
    ini->Load(text);
    CharacterDescriptor* d = (CharacterDescriptor*)create();
    d->Init();
    d->ParseGMSection(&ini->ini, ini->ini.GetFirstLine());
    if (model) {
        d->pModelName = model;
    }
    d->CreateGeometry();
    d->LoadDone();
    d->Resolve();
    return d;
}
