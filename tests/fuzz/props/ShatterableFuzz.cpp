// Fuzzes the breakables' and signposts' readers: every section of any ini
// (text when the first byte is '#', else a compiled image) is read as the
// type of a breakable, a flame mine, a signpost and a knockable sign, and
// the section's sub-lines as one placement of each ("shattererID",
// "bRespawnWhenNotInView", "onShatter", the stone flag words, the punch
// flags, sub-object lists of any length and unknown names). Each prop is
// reset, hit by every attack, updated for a few frames and taken down: no
// matrix, health or angle may hold a NaN.
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "FuzzPropEx.h"
#include "FuzzPropSections.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/System_GC.h"
#include "framework/PXPropEx.h"
#include "game/actors/CharacterMessages.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/props/hits/FlameMine.h"
#include "game/props/breakables/Shatterable.h"
#include "game/props/base/SignPost.h"

namespace {

void Check(bool ok) {
    if (!ok) {
        abort();
    }
}

void CheckMatrix(const QEProp* p) {
    if (p->pLocalToWorld) {
        for (float v : p->pLocalToWorld->m) {
            Check(!std::isnan(v));
        }
    }
}

void Attacks(QEProp* p) {
    BoomerangMessage rang;
    p->Message(&rang);
    IveBittenYouMsg bite;
    p->Message(&bite);
    ExplodeMsg blast;
    p->Message(&blast);
    for (int type = -2; type <= 13; type++) {
        RadizuPunchMsg punch;
        punch.weaponType = type;
        p->Message(&punch);
    }
    AOEMessage ring(nullptr, QEVector(0.0f, 0.0f, 0.0f), AOEMessage::KIND_FIRE);
    p->Message(&ring);
    ShatterExtendedMsg request;
    request.Init();
    request.pShatterer = p;
    p->Message(&request);
    LookRequestMsg look;
    p->Message(&look);
    TargetRequestMsg target;
    target.Init(MSG_TARGET_REQUEST_RANG);
    p->Message(&target);
    SignKillMessage kill;
    kill.position = QEVector(0.0f, 0.0f, -100.0f);
    p->Message(&kill);
    for (int id : {(int)MSG_FIRE, (int)MSG_FIGHTER_PLANE_HIT, (int)MSG_SHATTER, (int)MSG_RESET}) {
        p->SimpleMessage(id);
    }
}

template <class D, class P> void Read(QEIni* ini, QEIniLine* section, void (*start)(P*)) {
    FuzzPropEx_ReadOne<D, P>(ini, section, [start](P* p) {
        if (start) {
            start(p);
        }
        for (int frame = 0; frame < 6; frame++) {
            if (frame == 2) {
                Attacks(p);
            }
            gb.gameTime += gUpdateTimeDelta;
            p->Update();
            p->Draw();
            CheckMatrix(p);
        }
    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return Fuzz_ReadPropSections(data, size, "breakables.ini", 8, [](QEIni* ini, QEIniLine* l) {
        Read<ShatterableDescriptor, Shatterable>(ini, l, [](Shatterable* s) { Check(!std::isnan(s->health)); });
        Read<ShatterableDescriptor, FlameMine>(ini, l, [](FlameMine* m) {
            m->Start(QEVector(0.0f, 100.0f, 0.0f), QEVector(0.0f, 1.0f, 0.0f), nullptr, false);
        });
        Read<SignPostDescriptor, SignPost>(ini, l, nullptr);
        Read<KnockableSignDescriptor, KnockableSign>(ini, l, [](KnockableSign* k) {
            k->StartTopple(QEVector(0.0f, 0.0f, 0.0f));
            Check(!std::isnan(k->toppleAngle) && k->toppleAngle > 0.0f);
        });
    });
}
