// Fuzzes the fighter plane's bomb: every section of any ini (text when the
// first byte is '#', else a compiled image) is read as a bomb type and its
// sub-lines as the bomb's placement; the bomb is dropped from its place
// onto points near and far, straight below and level with it, and falls
// until it goes off. The same section is read as a plane type whose bomb
// may be of any type (here a bomb or a prop of another class): the plane
// flies with the bomb button pressed now and then. No bomb or plane
// matrix may hold a NaN.
#include <cmath>
#include <cstdint>

#include "FuzzPropSections.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/scene/QESceneManager.h"
#include "framework/input/PXInput.h"
#include "framework/PropFlags.h"
#include "game/craft/plane/FighterBomb.h"
#include "game/craft/plane/FighterPlane.h"

namespace {

typedef PXPropExCreationRow<FighterBombDescriptor, FighterBomb> BombRow;
typedef PXPropExCreationRow<FighterPlaneDescriptor, FighterPlane> PlaneRow;

void CheckMatrix(QEProp* p) {
    if (p->pLocalToWorld) {
        for (float v : p->pLocalToWorld->m) {
            Fuzz_Check(!std::isnan(v));
        }
    }
}

void Drop(FighterBomb* bomb, const QEVector3& start, const QEVector3& target, float speed) {
    bomb->Fire(start, target, QEVector(1.0f, 0.0f, 0.0f), speed, nullptr, 0.5f);
    int frames = 0;
    while (bomb->IsFalling() && frames < 2000) {
        bomb->Update();
        CheckMatrix(bomb);
        frames++;
    }
    bomb->Reset(); // a slow type's drop may outlast the frames given
}

void ReadBomb(QEIni* ini, QEIniLine* section) {
    FighterBombDescriptor* d = (FighterBombDescriptor*)BombRow::CreateDescriptor();
    Fuzz_ReadType(d, ini, section);
    FighterBomb* bomb = (FighterBomb*)BombRow::CreateProp(d);
    Fuzz_ReadProp(bomb, d, ini, section);
    bomb->Resolve();
    bomb->Reset();
    const QEVector3 at = bomb->pLocalToWorld ? bomb->GetPos() : QEVector(0.0f, 3000.0f, 0.0f);
    Drop(bomb, at, at + QEVector(2400.0f, -1000.0f, 0.0f), 1200.0f);
    Drop(bomb, at, at + QEVector(0.0f, -1000.0f, 0.0f), 1200.0f);
    Drop(bomb, at, at + QEVector(0.4f, 0.0f, 0.4f), 0.0f);
    Drop(bomb, at, at + QEVector(-30000.0f, 500.0f, 10000.0f), -5000.0f);
    Drop(bomb, at, at + QEVector(-3000.0f, 500.0f, 1000.0f), 800.0f);

    // The plane's type names a bomb type: here the bomb, or another class.
    FighterPlaneDescriptor* pd = (FighterPlaneDescriptor*)PlaneRow::CreateDescriptor();
    Fuzz_ReadType(pd, ini, section);
    FighterPlane* plane = (FighterPlane*)PlaneRow::CreateProp(pd);
    Fuzz_ReadProp(plane, pd, ini, section);
    FighterPlane* other = (FighterPlane*)PlaneRow::CreateProp(pd);
    Fuzz_ReadProp(other, pd, ini, section);
    PXInput input;
    input.Init(INPUT_PAD0);
    plane->SetInput(&input, -1, nullptr);
    static int sections = 0;
    plane->pBomb = sections++ % 2 ? (QEProp*)other : (QEProp*)bomb;
    plane->Resolve();
    plane->Reset();
    plane->SimpleMessage(PROPFLAG_MSG_FUNCTION_ON);
    for (int frame = 0; frame < 120; frame++) {
        gb.gameTime += gUpdateTimeDelta;
        for (int c = 0; c < PXINPUT_CONTROLS; c++) {
            input.prevControls[c] = input.controls[c];
        }
        input.controls[FighterPlane::CONTROL_BOMB] = frame % 20 == 0 ? 1.0f : 0.0f;
        input.controls[FighterPlane::CONTROL_FIRE] = frame % 3 == 0 ? 1.0f : 0.0f;
        plane->Update();
        bomb->Update();
        CheckMatrix(plane);
        CheckMatrix(bomb);
    }
    plane->SimpleMessage(PROPFLAG_MSG_FUNCTION_OFF);
    for (FighterPlane* p : {plane, other}) {
        p->Deinit();
        p->~FighterPlane();
        ::operator delete((void*)p);
    }
    pd->Deinit();
    delete pd;
    bomb->Deinit();
    bomb->~FighterBomb();
    ::operator delete((void*)bomb);
    d->Deinit();
    delete d;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QESceneManager::PropResolver_Init();
    Fuzz_ReadPropSections(data, size, "bombs.ini", 3, ReadBomb);
    QESceneManager::PropResolver_Deinit();
    return 0;
}
