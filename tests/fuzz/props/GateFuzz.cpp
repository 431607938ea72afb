// Fuzzes the target, button, gate, animated, cloth and checkpoint readers:
// every section of any ini (text when the first byte is '#', else a
// compiled image) is read as the type of each, and the section's sub-lines
// as one placement of each ("rangs" and "reactTypes" words, door names,
// times, twin ids, the "sphere" and "camera" blocks). Each prop is reset,
// hit, opened, closed, locked, unlocked and synced while it updates for a
// few frames, and taken down: no matrix may hold a NaN, and a checkpoint
// taken down is current no more.
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "FuzzPropEx.h"
#include "FuzzPropSections.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/System_GC.h"
#include "framework/PropFlags.h"
#include "game/actors/CharacterMessages.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/flow/services/GameGlobals.h"
#include "game/props/base/AnimatedProp.h"
#include "game/props/mission/CheckPoint.h"
#include "game/props/hits/Gate.h"
#include "game/props/hits/Target.h"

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

// What a level sends these props: hits of every kind and the named
// messages of gates, targets and checkpoints, between frames.
void Frames(QEProp* p) {
    const int named[] = {MSG_GATE_OPEN, MSG_GATE_CLOSE, MSG_GATE_TOGGLE, MSG_GATE_LOCK, MSG_GATE_UNLOCK,
                         MSG_GATE_SYNC_PROP, MSG_GATE_CAMERA_SHAKE, PROPFLAG_MSG_FUNCTION_ON, 402, 18, 19, 133,
                         PROPFLAG_MSG_FUNCTION_OFF, MSG_CHUNK_SWITCHED_ON, 87};
    for (int frame = 0; frame < 16; frame++) {
        if (frame % 4 == 0) {
            BoomerangMessage rang;
            p->Message(&rang);
            RadizuPunchMsg punch;
            punch.hitType = frame / 4;
            p->Message(&punch);
            FootStepMessage step;
            step.Init(QEVector(0.0f, 0.0f, 0.0f), false, false, true);
            p->Message(&step);
            LookRequestMsg look;
            p->Message(&look);
        }
        p->SimpleMessage(named[frame % (sizeof named / sizeof named[0])]);
        gb.gameTime += gUpdateTimeDelta;
        p->Update();
        CheckMatrix(p);
    }
}

template <class D, class P> void Read(QEIni* ini, QEIniLine* section) {
    FuzzPropEx_ReadOne<D, P>(ini, section, [](P* p) { Frames(p); });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return Fuzz_ReadPropSections(data, size, "gates.ini", 4, [](QEIni* ini, QEIniLine* l) {
        Read<TargetDescriptor, Target>(ini, l);
        Read<TargetDescriptor, Button>(ini, l);
        Read<GateDescriptor, Gate>(ini, l);
        Read<GateDescriptor, C1_Gate>(ini, l);
        Read<AnimatedPropDescriptor, AnimatedProp>(ini, l);
        Read<ClothPropDescriptor, ClothProp>(ini, l);
        Read<CheckPointDescriptor, CheckPoint>(ini, l);
        Check(CheckPoint::pCurrentCheckPoint == nullptr);
    });
}
