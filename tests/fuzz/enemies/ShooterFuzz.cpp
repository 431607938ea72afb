// Fuzzes the weapon shooters' types, the shooter boxes' types and
// placements, the zombie frill's type and placement, the zombie pool and
// the drop bear: any ini (text when the first byte is '#', else a compiled
// image) is read as type sections taken in turn as a
// WeaponShooterDescriptor, a WeaponShooterBoxDescriptor, a
// ZombieFrillDescriptor and a DropBearDescriptor. A section's sub-lines
// place one of its kind: a shooter alone, a box (paths of any length,
// either shorter, ids naming anything) filled with shooters of the last
// shooter type, a zombie with a pool of any createCount, or a bear offered
// the hero on foot (or not) beside it and pushed through its sub-states
// with the stick turning. Each is
// sent its switches and hurts and run for a few frames (a zero frame time
// on odd rounds). Whatever is read, a muzzle is -1 or an index, a box's
// shooters aim at a point of its target path or at nothing, the alive
// count never exceeds the shooters, no shot or position is NaN, an empty
// pool refuses, and a bear keeps its mode, a wiggle rate within 0..1 and
// its type's active bear either itself or none.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "FuzzEnemyTypes.h"
#include "FuzzStart.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/ModelModules.h"
#include "framework/PropFlags.h"
#include "framework/input/PXInput.h"
#include "game/enemies/base/Enemies.h"
#include "game/enemies/land/DropBear.h"
#include "game/enemies/troopers/WeaponShooter.h"
#include "game/enemies/troopers/ZombieFrill.h"

namespace {

const int kMaxDescriptors = 9;
const int kMaxShooters = 64;

void Check(bool ok) {
    if (!ok) {
        abort();
    }
}

bool Finite(const QEVector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

void Send(QEProp* p, int id) {
    QEMessage m = {};
    m.id = id;
    p->Message(&m);
}

WeaponShooter* MakeShooter(WeaponShooterDescriptor* d, QEIni* ini, QEIniLine* section) {
    WeaponShooter* s = (WeaponShooter*)WeaponShooter_Create(d);
    s->pDescriptor = d;
    s->Init();
    for (QEIniLine* l = section ? ini->GetSubLine(section) : nullptr; l; l = ini->GetNextLine(l)) {
        s->LoadLine(l);
    }
    s->CreateGeometry();
    s->LoadDone();
    s->Resolve();
    s->Reset();
    return s;
}

void FreeShooter(WeaponShooter* s) {
    s->Deinit();
    s->~WeaponShooter();
    ::operator delete((void*)s);
}

// A path point out of the float range, or near its end, is no number to
// keep: only shooters placed on a sane path must stay finite.
bool SanePath(const PXPathSegment& path) {
    for (int i = 0; i < path.GetNumPoints(); i++) {
        const QEVector3 p = path.GetPoint(i)->GetPos();
        if (!Finite(p) || p.MagSquared() >= 1e12f) {
            return false;
        }
    }
    return true;
}

void CheckShooter(WeaponShooter* s, bool bSane = true) {
    Check(!bSane || Finite(s->GetPos()));
    for (const WeaponShooterProjectile& p : s->projectiles) {
        Check(!p.bActive || (Finite(p.position) && std::isfinite(p.colour.w) && p.flightTime > 0.0f));
    }
}

void ShooterFrames(WeaponShooter* s, int round) {
    for (int frame = 0; frame < 8; frame++) {
        WeaponShooter_NewFrame();
        s->flags |= PROPFLAG_UPDATING | PROPFLAG_VISIBLE;
        if (frame == 2) {
            Send(s, (round & 1) ? WeaponShooter::MSG_SET_INVINCIBLE : WeaponShooter::MSG_EXPLODE);
        } else if (frame == 5) {
            s->SetState((round + frame) % WeaponShooter::NUM_STATES);
        }
        s->Update();
        s->Draw();
        const QEVector3 start = s->movement.startPosition.ToVector3();
        CheckShooter(s, Finite(start) && start.MagSquared() < 1e12f);
    }
}

void PlaceBox(WeaponShooterBoxDescriptor* d, WeaponShooterDescriptor* shooterType, QEIni* ini, QEIniLine* section,
              int round) {
    WeaponShooterBox* b = (WeaponShooterBox*)WeaponShooterBox_Create(d);
    b->pDescriptor = d;
    b->Init();
    for (QEIniLine* l = ini->GetSubLine(section); l; l = ini->GetNextLine(l)) {
        b->LoadLine(l);
    }
    b->LoadDone();
    Check(b->shooterCount == b->GetWeaponShooterCount());
    std::vector<WeaponShooter*> made;
    for (int i = 0; i < b->shooterCount && i < kMaxShooters && shooterType; i++) {
        made.push_back(MakeShooter(shooterType, nullptr, nullptr));
        b->shooters[i] = made.back();
    }
    b->Resolve();
    b->Reset();
    const int targets = b->targetWaypoints.GetNumPoints();
    for (WeaponShooter* s : made) {
        if (targets == 0) {
            Check(s->targetPos == nullptr);
        } else {
            const PXPathPoint* p = (const PXPathPoint*)s->targetPos;
            Check(p >= b->targetWaypoints.GetPoint(0) && p <= b->targetWaypoints.GetPoint(targets - 1));
        }
    }
    const int switches[] = {WeaponShooterBox::MSG_FUNCTION_OFF, WeaponShooterBox::MSG_FUNCTION_ON,
                            WeaponShooterBox::MSG_DISABLE,      WeaponShooterBox::MSG_ENABLE,
                            WeaponShooter::MSG_SET_INVINCIBLE,  WeaponShooter::MSG_UNSET_INVINCIBLE};
    for (int frame = 0; frame < 8; frame++) {
        WeaponShooter_NewFrame();
        Send(b, switches[(frame + round) % 6]);
        for (WeaponShooter* s : made) {
            s->flags |= PROPFLAG_UPDATING | PROPFLAG_VISIBLE;
            if (frame == 3) {
                Send(s, WeaponShooter::MSG_EXPLODE);
            }
            s->Update();
            s->Draw();
            CheckShooter(s, SanePath(b->shooterWaypoints) && SanePath(b->targetWaypoints));
        }
        b->Update();
        Check(b->GetAliveCount() >= 0 && b->GetAliveCount() <= b->shooterCount);
        (void)b->GetTargetWeaponShooterBox();
        (void)b->GetPool();
    }
    b->Deinit();
    delete b;
    for (WeaponShooter* s : made) {
        FreeShooter(s);
    }
}

void PlaceZombie(ZombieFrillDescriptor* d, QEIni* ini, QEIniLine* section, int round) {
    ZombieFrill* z = (ZombieFrill*)ZombieFrill_Create(d);
    z->pDescriptor = d;
    z->Init();
    ZombieFrillPool* pool = (ZombieFrillPool*)ZombieFrillPool_Create(nullptr);
    pool->pDescriptor = nullptr;
    pool->Init();
    for (QEIniLine* l = ini->GetSubLine(section); l; l = ini->GetNextLine(l)) {
        z->LoadLine(l);
        pool->LoadLine(l);
    }
    z->CreateGeometry();
    z->LoadDone();
    z->Resolve();
    z->Reset();
    for (int frame = 0; frame < 6; frame++) {
        z->flags |= PROPFLAG_UPDATING | PROPFLAG_VISIBLE;
        AttackRequestMsg offer;
        offer.Init(z, z->GetPos() + QEVector(100.0f * frame, 0.0f, 0.0f), 30.0f, false, QEVector(0.0f, 0.0f, 0.0f),
                   2, true, false, false, true, true);
        z->Message(&offer);
        if (frame == 2) {
            Send(z, ZombieFrill::MSG_ACTION_ON);
        } else if (frame == 4) {
            Send(z, (round & 2) ? 9 : 230);
        }
        z->Update();
        z->Draw();
        Check(z->stage >= ZombieFrill::UNDER_GROUND && z->stage <= ZombieFrill::UP);
    }
    pool->LoadDone();
    Check(!pool->Spawn(QEVector(0.0f, 0.0f, 0.0f), QEVector(0.0f, 0.0f, 0.0f), nullptr, 1) ||
          pool->creator.GetPropCount() > 0);
    pool->Deinit();
    delete pool;
    z->Deinit();
    z->~ZombieFrill();
    ::operator delete((void*)z);
}

// A character type of the section, without its model (none on this disc).
QEPropDescriptor* CharacterType(QEPropDescriptor* (*create)(), QEIni* ini, QEIniLine* section) {
    QEPropDescriptor* d = create();
    d->Init();
    d->ParseGMSection(ini, section);
    d->pModelName = nullptr;
    d->CreateGeometry();
    d->LoadDone();
    d->Resolve();
    return d;
}

void PlaceBear(DropBearDescriptor* d, QEIni* ini, QEIniLine* section, int round) {
    DropBear* b = (DropBear*)DropBear_Create(d);
    b->pDescriptor = d;
    b->Init();
    for (QEIniLine* l = ini->GetSubLine(section); l; l = ini->GetNextLine(l)) {
        b->LoadLine(l);
    }
    b->CreateGeometry();
    b->LoadDone();
    b->Resolve();
    b->Reset();
    PXInput input;
    PXInput* saved = PXInput::pCurrentInput;
    PXInput::pCurrentInput = &input;
    const int pushes[] = {DropBear::Attack_Cuddle, LandEnemy::Attack_Ranged, DropBear::Attack_JumpOff,
                          DropBear::Attack_UpTree};
    for (int frame = 0; frame < 12; frame++) {
        b->flags |= PROPFLAG_UPDATING | PROPFLAG_VISIBLE;
        input.leftStickX = (frame & 1) ? 1.0f : -1.0f;
        input.leftStickY = (frame & 2) ? 0.5f : 0.0f;
        const QEVector3 at = b->movement.startPosition.ToVector3() + QEVector(0.0f, 0.0f, 40.0f * frame);
        AttackRequestMsg offer;
        offer.Init(b, at, 30.0f, false, QEVector(0.0f, 0.0f, 0.0f), 2, (round & 2) == 0, false, frame == 7, true,
                   true);
        offer.matrix.SetTranslation(at + QEVector(0.0f, 60.0f, 0.0f));
        b->Message(&offer);
        if (frame == 3 || frame == 8) {
            b->SetState(Enemy::STATE_ATTACK, true);
            b->SetLandSubState(pushes[(round + frame) % 4], true);
        } else if (frame == 5) {
            Send(b, (round & 1) ? 1 : 230);
        } else if (frame == 10) {
            b->SetState(Enemy::STATE_PATROL, true);
            b->progress = 10.0f;
        }
        b->Update();
        b->Draw();
        Check(b->mode >= DropBear::MODE_TREE && b->mode <= DropBear::MODE_GROUND);
        Check(b->wiggleRate >= 0.0f && b->wiggleRate <= 1.0f);
        Check(d->pActiveBear == nullptr || d->pActiveBear == b);
        const QEVector3 start = b->movement.startPosition.ToVector3();
        Check(!(Finite(start) && start.MagSquared() < 1e12f) || Finite(b->GetPos()));
    }
    PXInput::pCurrentInput = saved;
    b->Deinit();
    Check(d->pActiveBear == nullptr);
    b->~DropBear();
    ::operator delete((void*)b);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint32_t> aligned;
    QEIni ini;
    if (!FuzzEnemy_Begin(data, size, &aligned, &ini)) {
        return 0;
    }
    std::vector<QEPropDescriptor*> descriptors;
    WeaponShooterDescriptor* shooterType = nullptr;
    int round = 0;
    for (QEIniLine* l = ini.GetFirstLine(); l && (int)descriptors.size() < kMaxDescriptors; l = ini.GetNextLine(l)) {
        if (!l->GetSectionName()) {
            continue;
        }
        const float dt = gUpdateTimeDelta;
        gUpdateTimeDelta = (round & 1) ? 0.0f : 1.0f / 30.0f;
        const bool bPlaced = l->GetNmbrOfSubLines() > 0;
        switch (round % 4) {
        case 0: {
            WeaponShooterDescriptor* d = (WeaponShooterDescriptor*)WeaponShooter_CreateDescriptor();
            d->Init();
            d->ParseGMSection(&ini, l);
            d->pModelName = nullptr; // no models on this disc
            d->CreateGeometry();
            d->LoadDone();
            d->Resolve();
            descriptors.push_back(d);
            Check(d->muzzle >= -1);
            shooterType = d;
            if (bPlaced) {
                WeaponShooter* s = MakeShooter(d, &ini, l);
                ShooterFrames(s, round);
                FreeShooter(s);
            }
            break;
        }
        case 1: {
            WeaponShooterBoxDescriptor* d = (WeaponShooterBoxDescriptor*)WeaponShooterBox_CreateDescriptor();
            d->Init();
            d->ParseGMSection(&ini, l);
            d->LoadDone();
            descriptors.push_back(d);
            if (bPlaced) {
                PlaceBox(d, shooterType, &ini, l, round);
            }
            break;
        }
        case 2: {
            ZombieFrillDescriptor* d = (ZombieFrillDescriptor*)CharacterType(ZombieFrill_CreateDescriptor, &ini, l);
            descriptors.push_back(d);
            if (bPlaced) {
                PlaceZombie(d, &ini, l, round);
            }
            break;
        }
        default: {
            DropBearDescriptor* d = (DropBearDescriptor*)CharacterType(DropBear_CreateDescriptor, &ini, l);
            descriptors.push_back(d);
            if (bPlaced) {
                PlaceBear(d, &ini, l, round);
            }
            break;
        }
        }
        gUpdateTimeDelta = dt;
        round++;
    }
    for (QEPropDescriptor* d : descriptors) {
        d->Deinit();
        delete d;
    }
    FuzzEnemy_End(&ini);
    return 0;
}
