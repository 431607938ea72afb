// Fuzzes the crab submersible: every section of any ini (text when the
// first byte is '#', else a compiled image) is read as a crab type (any
// rider file name, or none), its sub-lines as a crab's placement (any
// bStartEnabled, or none). A hero that takes every ride boards it; it
// drives, jumps and tries to leave for 90 frames, one of them of zero
// length, and is sent every message of its table. No crab matrix or body
// value may hold a NaN.
#include <cmath>
#include <cstdint>

#include "FuzzPropSections.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/scene/QESceneManager.h"
#include "framework/input/PXInput.h"
#include "framework/PropFlags.h"
#include "game/actors/HurtMessage.h"
#include "game/craft/crab/CrabMersible.h"
#include "game/flow/messages/GameMessages.h"

namespace {

typedef PXPropExCreationRow<CrabMersibleDescriptor, CrabMersible> Row;

// Takes every ride and gives the vehicle its 267 back when let off.
class Rider : public QEProp {
public:
    Rider() : QEProp() {
        matrix.SetIdentity();
        pLocalToWorld = &matrix;
    }
    void Message(QEMessage* m) override {
        if (m->id == OnVehicleMsg::kId) {
            static_cast<OnVehicleMsg*>(m)->bAccepted = 1;
            pVehicle = static_cast<OnVehicleMsg*>(m)->pVehicle;
        } else if (m->id == MSG_OFF_VEHICLE && pVehicle) {
            QEProp* v = pVehicle;
            pVehicle = nullptr;
            v->SimpleMessage(PROPFLAG_MSG_FUNCTION_OFF);
        }
    }
    Matrix matrix;
    QEProp* pVehicle = nullptr;
};

void CheckCrab(CrabMersible* c) {
    if (c->pLocalToWorld) {
        for (float v : c->pLocalToWorld->m) {
            Fuzz_Check(!std::isnan(v));
        }
    }
    for (float v : {c->body.position.x, c->body.position.y, c->body.position.z, c->body.velocity.x,
                    c->body.velocity.y, c->body.velocity.z, c->driveSpeed, c->bodyAngularSpeed, c->tumbleSpeed}) {
        Fuzz_Check(!std::isnan(v));
    }
}

void Ride(QEIni* ini, QEIniLine* section) {
    CrabMersibleDescriptor* d = (CrabMersibleDescriptor*)Row::CreateDescriptor();
    Fuzz_ReadType(d, ini, section);
    CrabMersible* c = (CrabMersible*)Row::CreateProp(d);
    Fuzz_ReadProp(c, d, ini, section);
    Rider rider;
    QEProp* savedHero = gb.pHero;
    gb.pHero = &rider;
    PXInput input;
    input.Init(INPUT_PAD0);
    PXInput* savedInput = gb.inputs.pGlobalInput;
    gb.inputs.pGlobalInput = &input;
    c->Resolve();
    c->Reset();
    c->SimpleMessage(PROPFLAG_MSG_FUNCTION_ON);
    c->SimpleMessage(335);
    const f32 dt = gUpdateTimeDelta;
    for (int frame = 0; frame < 90; frame++) {
        for (int k = 0; k < PXINPUT_CONTROLS; k++) {
            input.prevControls[k] = input.controls[k];
        }
        input.leftStickX = (frame % 30) / 15.0f - 1.0f;
        input.leftStickY = frame % 45 < 20 ? 1.0f : -0.5f;
        input.controls[CrabMersible::CONTROL_JUMP] = frame % 25 == 0 ? 1.0f : 0.0f;
        input.controls[CrabMersible::CONTROL_ACTION] = frame == 80 ? 1.0f : 0.0f;
        gUpdateTimeDelta = frame == 40 ? 0.0f : dt;
        c->Update();
        CheckCrab(c);
    }
    gUpdateTimeDelta = dt;
    const int simple[] = {2,   157, 170, 133, 231, 250, 251, 267, 268, 274,
                          330, 335, 336, -4,  205, 197, 57,  75,  126, 49};
    for (int id : simple) {
        // Records the larger queries carry are zeroed past the id.
        struct {
            QEMessage m;
            u8 room[96];
        } message = {};
        message.m.id = id;
        c->Message(&message.m);
    }
    HurtMessage hurt;
    hurt.amount = 20.0f;
    hurt.type = 6;
    hurt.knockBack = QEVector(1e6f, -1e6f, 0.0f);
    c->Message(&hurt);
    c->Update();
    CheckCrab(c);
    c->Deinit();
    c->~CrabMersible();
    ::operator delete((void*)c);
    d->Deinit();
    delete d;
    gb.pHero = savedHero;
    gb.inputs.pGlobalInput = savedInput;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QESceneManager::PropResolver_Init();
    Fuzz_ReadPropSections(data, size, "crabs.ini", 3, Ride);
    QESceneManager::PropResolver_Deinit();
    return 0;
}
