// Fuzzes the companions' readers: each section of any ini (text when the
// first byte is '#', else a compiled image) is read as a type of one of the
// five companion classes, by turn (nodes and anims that are not there, a
// "NodePrefix" of any length, reference points nobody has, an
// "attackDelay" of 0, distances of any sign), and its sub-lines as a
// placement (path types of any number, controller and objective ids). The
// companion is resolved, reset and updated for a few frames of several
// lengths, attacked and messaged, then taken down: its speeds stay finite,
// its state is one of its fourteen, the slots and sides stay in range.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "FuzzPropSections.h"
#include "engine/core/System_GC.h"
#include "framework/PXPath.h"
#include "framework/PXPropEx.h"
#include "game/friends/companions/MechCompanions.h"
#include "game/friends/companions/NamedCompanions.h"
#include "game/friends/companions/Rivu.h"

namespace {

void Check(bool ok) {
    if (!ok) {
        abort();
    }
}

void CheckCompanion(SmartFriend* f) {
    Check(std::isfinite(f->moveSpeed) && std::isfinite(f->movement.velocity.y));
    Check(std::isfinite(f->GetDescriptor()->jumpSpeed));
    Check(f->GetState() >= SmartFriend::STATE_NONE && f->GetState() <= SmartFriend::STATE_MOVE_TO_PATH_POINT);
    Check(f->jumpDrive == 0.0f || f->jumpDrive == 1.0f);
}

void CheckZid(SmartFriend* f) {
    const RuvurozuZidDescriptor* d = static_cast<RuvurozuZid*>(f)->GetDescriptor();
    Check(memchr(d->NodePrefix, 0, sizeof(d->NodePrefix)) != nullptr);
}
void CheckFist(SmartFriend* f) {
    const int side = static_cast<VGDiruzoRadizu*>(f)->punchSide;
    Check(side == 0 || side == 1);
}
void CheckShooter(SmartFriend* f) {
    VGZidRadizu* s = static_cast<VGZidRadizu*>(f);
    Check(s->currentProjectile >= 0 && s->currentProjectile < VGZidRadizu::PROJECTILES);
    Check(s->shootSide == 0 || s->shootSide == 1);
    Check(std::isfinite(s->attackTimer) && s->attackTimer >= 0.0f);
}
void NoCheck(SmartFriend*) {}

const int kMessages[] = {10, 75, 118, 119, 133, 141, 157, 189, 213, 215, 247, 248, 267, 268, 277,
                         340, 373, 374, 384, 385, 386, 387, 403, 2050, 2051};

template <class Descriptor, class Prop>
void Play(QEIni* ini, QEIniLine* section, void (*check)(SmartFriend*)) {
    typedef PXPropExCreationRow<Descriptor, Prop> Row;
    Descriptor* d = (Descriptor*)Row::CreateDescriptor();
    d->Init();
    d->ParseGMSection(ini, section);
    d->CreateGeometry();
    d->LoadDone();
    d->Resolve();
    Prop* f = (Prop*)Row::CreateProp(d);
    f->pDescriptor = d;
    f->Init();
    for (QEIniLine* l = ini->GetSubLine(section); l; l = ini->GetNextLine(l)) {
        f->LoadLine(l);
    }
    f->CreateGeometry();
    f->LoadDone();
    f->Resolve();
    f->Reset();
    f->flags |= PROPFLAG_ENABLED | PROPFLAG_FUNCTIONING;
    const float saved = gUpdateTimeDelta;
    const float steps[] = {1.0f / 60.0f, 1.0f / 30.0f, 4.0f / 50.0f};
    for (int frame = 0; frame < 9; frame++) {
        gUpdateTimeDelta = steps[frame % 3];
        if (frame == 4) {
            f->Attack();
            f->SetState(SmartFriend::STATE_JUMP);
        }
        QEMessage m;
        m.id = kMessages[frame * 3 % (int)(sizeof(kMessages) / sizeof(kMessages[0]))];
        if (m.id != 10 && m.id != 213 && m.id != 215 && m.id != 157 && m.id != 75 && m.id != 141) {
            f->Message(&m); // the messages with records are sent only as their records
        }
        f->Update();
        CheckCompanion(f);
        check(f);
    }
    gUpdateTimeDelta = saved;
    f->Deinit();
    f->~Prop();
    ::operator delete((void*)f);
    d->Deinit();
    delete d;
}

int sCount = 0;

void Read(QEIni* ini, QEIniLine* section) {
    switch (sCount++ % 5) {
    case 0:
        Play<RivuDescriptor, Rivu>(ini, section, NoCheck);
        break;
    case 1:
        Play<RuvurozuDiruzoDescriptor, RuvurozuDiruzo>(ini, section, NoCheck);
        break;
    case 2:
        Play<RuvurozuZidDescriptor, RuvurozuZid>(ini, section, CheckZid);
        break;
    case 3:
        Play<VGDiruzoRadizuDescriptor, VGDiruzoRadizu>(ini, section, CheckFist);
        break;
    default:
        Play<VGZidRadizuDescriptor, VGZidRadizu>(ini, section, CheckShooter);
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    sCount = 0;
    PXPathManager::Init(29);
    const int r = Fuzz_ReadPropSections(data, size, "companions.ini", 10, Read);
    PXPathManager::Deinit();
    return r;
}
