// Fuzzes the species of critter fields: every section of any ini (text when
// the first byte is '#', else a compiled image) is read by turn as each
// species' field type (its movement blocks, grid, group sound, obstacle
// and sphere keys of any value) and its sub-lines as a placement (paths of
// any length, "bFlock"). The field is resolved, sent the messages the
// species answer (obstacles coming and going, IsWithIn, explosions,
// shrinks, reactions), its critters stepped with a hero and a weapon among
// them, and taken down: the critters' states stay in their tables and the
// message records within their five.
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "FuzzPropSections.h"
#include "game/enemies/base/EnemyMessages.h"
#include "game/flow/messages/GameMessages.h"
#include "game/friends/critters/species/CSBird.h"
#include "game/friends/critters/species/CSCompy.h"
#include "game/friends/critters/species/CSFish.h"
#include "game/friends/critters/species/CSGeneric.h"
#include "game/friends/critters/species/CSGroundBird.h"
#include "game/friends/critters/species/CSHopper.h"
#include "game/friends/critters/species/CSRacingTurtle.h"
#include "game/friends/critters/species/CSTumbleWeed.h"
#include "game/props/base/PropMessages.h"

namespace {

void Check(bool ok) {
    if (!ok) {
        abort();
    }
}

struct Species {
    QEPropDescriptor* (*makeDescriptor)();
    QEProp* (*make)(QEPropDescriptor*);
    int states; // the rows of its table
};

const Species kSpecies[] = {
    {CSCritterFieldBird_CreateDescriptor, CSCritterFieldBird_Create, 5},
    {CSCritterFieldGroundBird_CreateDescriptor, CSCritterFieldGroundBird_Create, 7},
    {CSCritterFieldCompy_CreateDescriptor, CSCritterFieldCompy_Create, 7},
    {CSCritterFieldGeneric_CreateDescriptor, CSCritterFieldGeneric_Create, 4},
    {CSCritterFieldTumbleWeed_CreateDescriptor, CSCritterFieldTumbleWeed_Create, 4},
    {CSCritterFieldHopper_CreateDescriptor, CSCritterFieldHopper_Create, 3},
    {CSCritterFieldFish_CreateDescriptor, CSCritterFieldFish_Create, 3},
    {CSCritterFieldRacingTurtle_CreateDescriptor, CSCritterFieldRacingTurtle_Create, 6},
};

// A stand-in for an enemy or a hero: its matrix is its position.
struct Standing : QEProp {
    Matrix m;
    explicit Standing(const QEVector3& at) {
        m.SetIdentity();
        m.SetTranslation(at);
        pModel = nullptr;
        pLocalToWorld = &m;
    }
};

void Messages(CSCritterField* f, Standing* enemy) {
    const QEVector3 at = *f->GetLocalToWorld()->Translation3();
    CSObstacleMSG there;
    there.pObstacle = enemy;
    there.bPresent = true;
    f->Message(&there);
    IsWithInMessage within = {};
    within.base.id = MSG_IS_WITHIN;
    within.position = at;
    f->Message(&within.base);
    ExplodeMsg blast;
    blast.pSource = enemy;
    f->Message(&blast);
    blast.id = CSCritterFieldRacingTurtle::MSG_SHRINK;
    f->Message(&blast);
    CSReactionMSG reaction;
    reaction.Init(f, at);
    f->Message(&reaction);
    reaction.Init(f, at);
    f->Message(&reaction);
    Check(f->GetCollision()->GetMessageObstacleCount() >= 0 && f->GetCollision()->GetMessageObstacleCount() <= 5);
}

void Play(QEIni* ini, QEIniLine* section) {
    for (const Species& s : kSpecies) {
        auto* d = (CSCritterFieldDescriptor*)s.makeDescriptor();
        d->Init();
        d->ParseGMSection(ini, section);
        d->LoadDone();
        auto* f = (CSCritterField*)s.make(d);
        f->pDescriptor = d;
        f->Init();
        for (QEIniLine* l = ini->GetSubLine(section); l; l = ini->GetNextLine(l)) {
            f->LoadLine(l);
        }
        f->LoadDone();
        f->Resolve();
        Standing hero(QEVector(0, 0, 0));
        Standing enemy(QEVector(20, 0, 20));
        CritterSystem_SetHero(&hero);
        for (int frame = 0; frame < 6; frame++) {
            if (f->GetCritterCount() > 0) {
                // The hero and the weapon among the critters, the enemy by them.
                const QEVector3 c = *f->GetCritter(frame % f->GetCritterCount())->GetPosition();
                if (std::isfinite(c.x) && std::isfinite(c.y) && std::isfinite(c.z)) {
                    hero.m.SetTranslation(c);
                    enemy.m.SetTranslation(c);
                    CritterSystem_SetWeaponPosition(0, c);
                }
            }
            Messages(f, &enemy);
            f->Update();
            // No level collision here: the sampler never becomes ready, so
            // the critters are stepped by hand as a ready field steps them.
            for (int i = 0; i < f->GetCritterCount() && i < 32; i++) {
                f->GetCritter(i)->Update();
                const int state = f->GetCritter(i)->GetState();
                Check(state >= -1 && state < s.states);
            }
        }
        CSObstacleMSG gone;
        gone.pObstacle = &enemy;
        gone.bPresent = false;
        f->Message(&gone);
        QESimpleMessage off = {};
        off.id = QEPROP_MSG_UPDATE_OFF;
        f->Message(&off);
        CritterSystem_SetHero(nullptr);
        f->Deinit();
        delete f;
        d->Deinit();
        delete d;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static float clock = 0.0f;
    CritterSystem_Init(&clock);
    // The fuzz run has no chunk scene manager to look props up in.
    CSCritterFieldDescriptor::pSceneManager = nullptr;
    CritterSystem_EnableWeapon(1, 25.0f);
    return Fuzz_ReadPropSections(data, size, "critters.ini", 4, Play);
}
