// Fuzzes the fighter plane and the dogfight minigame: every section of any
// ini (text when the first byte is '#', else a compiled image) is read as
// a plane type, its sub-lines as a plane's placement, and the same section
// as a minigame (override, start and volume blocks of any shape). The
// plane flies 90 frames with the stunt and boost buttons and the stick
// moving, inside the minigame's play area or outside it; the minigame is
// started, updated, told of a death and taken down. No plane matrix may
// hold a NaN, and yaw stays within a turn.
#include <cmath>
#include <cstdint>

#include "FuzzPropSections.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/scene/QESceneManager.h"
#include "framework/input/PXInput.h"
#include "framework/PropFlags.h"
#include "game/craft/plane/FighterMinigame.h"
#include "game/craft/plane/FighterPlane.h"
#include "game/enemies/base/EnemyMessages.h"

namespace {

typedef PXPropExCreationRow<FighterPlaneDescriptor, FighterPlane> Row;

void CheckPlane(FighterPlane* p) {
    if (p->pLocalToWorld) {
        for (float v : p->pLocalToWorld->m) {
            Fuzz_Check(!std::isnan(v));
        }
    }
    Fuzz_Check(!(p->yaw < 0.0f) && !(p->yaw >= 6.2831854f));
}

void Fly(QEIni* ini, QEIniLine* section) {
    FighterPlaneDescriptor* d = (FighterPlaneDescriptor*)Row::CreateDescriptor();
    Fuzz_ReadType(d, ini, section);
    FighterPlane* p = (FighterPlane*)Row::CreateProp(d);
    Fuzz_ReadProp(p, d, ini, section);

    QEPropDescriptor objectiveType;
    objectiveType.Init();
    FighterMinigame* game = new FighterMinigame;
    game->pDescriptor = &objectiveType;
    game->Init();
    for (QEIniLine* l = ini->GetSubLine(section); l; l = ini->GetNextLine(l)) {
        game->LoadLine(l);
    }
    game->LoadDone();
    game->Resolve();

    PXInput input;
    input.Init(INPUT_PAD0);
    p->SetInput(&input, -1, game);
    p->Resolve();
    p->Reset();
    p->SimpleMessage(PROPFLAG_MSG_FUNCTION_ON);
    QEMessage start;
    start.id = FighterMinigame::MSG_LEVEL_START;
    game->Message(&start);
    for (int frame = 0; frame < 90; frame++) {
        gb.gameTime += gUpdateTimeDelta;
        gb.savedFrameTime = frame == 40 ? 0.0f : gUpdateTimeDelta;
        for (int c = 0; c < PXINPUT_CONTROLS; c++) {
            input.prevControls[c] = input.controls[c];
        }
        input.leftStickX = (frame % 30) / 15.0f - 1.0f;
        input.leftStickY = frame % 45 < 20 ? 0.7f : -0.7f;
        input.controls[FighterPlane::CONTROL_STUNT] = frame % 20 == 0 ? 1.0f : 0.0f;
        input.controls[FighterPlane::CONTROL_BOOST] = frame % 50 < 10 ? 1.0f : 0.0f;
        input.controls[FighterPlane::CONTROL_POWER_TURN] = frame % 70 > 60 ? 1.0f : 0.0f;
        p->Update();
        game->Update();
        CheckPlane(p);
    }
    JustDiedMessage died;
    died.Init(p->GetPos(), p);
    game->Message(&died);
    game->UpdateHUD(true);
    game->UpdateWinConditions();
    QEMessage quit;
    quit.id = LevelObjective::MSG_QUIT_MINIGAME;
    game->Message(&quit);
    p->SimpleMessage(PROPFLAG_MSG_FUNCTION_OFF);
    game->Deinit();
    delete game;
    p->Deinit();
    p->~FighterPlane();
    ::operator delete((void*)p);
    d->Deinit();
    delete d;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QESceneManager::PropResolver_Init();
    Fuzz_ReadPropSections(data, size, "planes.ini", 3, Fly);
    QESceneManager::PropResolver_Deinit();
    return 0;
}
