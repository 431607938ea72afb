// The lash flight: straight out to the kind's reach and pulled back, with
// a rope from the hand; a hook ahead within reach catches it, and the
// hero then swings from the rope until the boomerang is unhooked.
#include <cmath>

#include "engine/collision/QECollision.h"
#include "engine/core/QEHeap.h"
#include "engine/core/System_GC.h"
#include "engine/render/material/Material.h"
#include "framework/input/PXInput.h"
#include "framework/sound/PXSound.h"
#include "framework/PXWaterVolume.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/flow/services/GameGlobals.h"
#include "game/hero/HeroNeighbours.h"
#include "game/hero/Zu.h"
#include "game/hero/ZuUtils.h"
#include "game/hero/boomerang/Boomerang.h"
#include "game/hero/boomerang/BoomerangRope.h"
#include "game/hero/boomerang/BoomerangWeapon.h"

// One pool shared by all boomerangs. users counts the Init calls not yet matched by a Deinit, and
// a set bit in freeMask marks a rope that can be lent.
Boomerang::Ropes Boomerang::ropes;

namespace {

const int kHookSound = 74;
const float kNoHook = 100000.0f;
// A cosine: a hook must lie within about 37 degrees of the hero's facing, measured on the ground
// plane.
const float kFacingCone = 0.8f;
const float kBelowLimit = 100.0f;
const int kRopeLinks = 14;
const float kRopeRadius = 3.0f;
const int kRopeSides = 4;
const int kRopeIterations = 3;
const float kRopeStep = 1.0f / 60.0f;
const float kRopeGravity = 1980.0f;

// With no IsWarpHook installed every hook counts as a lash hook, so CheckForHooks asks for
// RANG_LASH.
bool IsWarp(QEProp* hook) { return hook && gHeroHooks.IsWarpHook && gHeroHooks.IsWarpHook(hook); }

} // namespace

// Only the first user builds the ropes; later calls just add to the count. Each call needs its own
// Deinit.
void Boomerang::Ropes::Init() {
    if (users++ > 0) {
        return;
    }
    // The pool outlives the heap of the level that first needs it (its
    // users come and go with chunks): its ropes come from the general
    // allocator, with every pushed heap set aside meanwhile.
    QEHeap* pushed[QEHeap::MAX_HEAPS];
    int count = 0;
    while (QEHeap::Current() && count < QEHeap::MAX_HEAPS) {
        pushed[count++] = QEHeap::Pop();
    }
    material = Material::Create("rope_01");
    freeMask = 0;
    for (int i = 0; i < NUM_ROPES; i++) {
        ropes[i] = new BoomerangRope;
        // The rope ends are left null here; SetNodesLashable fills them in when a rope is lent for
        // a throw.
        ropes[i]->Init(nullptr, nullptr, nullptr, 1.0f, kRopeLinks, material, kRopeRadius, kRopeSides,
                       kRopeIterations, kRopeStep, kRopeGravity);
        freeMask |= 1u << i;
    }
    while (count > 0) {
        // Pushes back in reverse, so the heap that was on top ends on top again.
        pushed[--count]->Push();
    }
}

void Boomerang::Ropes::Deinit() {
    // The zero test keeps an extra call from taking the count below zero, and only the last user
    // goes on to free.
    if (users == 0 || --users > 0) {
        return;
    }
    for (int i = 0; i < NUM_ROPES; i++) {
        if (ropes[i]) {
            ropes[i]->Deinit();
            // Lent ropes are deleted too, whatever freeMask says, so boomerangs must hand theirs
            // back before the last Deinit.
            delete ropes[i];
            ropes[i] = nullptr;
        }
    }
    freeMask = 0;
    material = nullptr;
}

// Lends the lowest free rope, or null when all are out. The lash flight then runs without a rope.
BoomerangRope* Boomerang::Ropes::GetAvailableRope() {
    for (int i = 0; i < NUM_ROPES; i++) {
        if ((freeMask & (1u << i)) && ropes[i]) {
            freeMask &= ~(1u << i);
            return ropes[i];
        }
    }
    return nullptr;
}

// Null and pointers from outside the pool are ignored, and returning a rope twice only sets the
// same bit again.
void Boomerang::Ropes::ReturnRope(BoomerangRope* rope) {
    for (int i = 0; i < NUM_ROPES; i++) {
        if (rope && ropes[i] == rope) {
            freeMask |= 1u << i;
        }
    }
}

void Boomerang::ReturnRope() {
    if (pRope) {
        ropes.ReturnRope(pRope);
        pRope = nullptr;
    }
}

// The flag goes up before StartCatch because that call may reset the boomerang. For the same
// reason, callers check state before they go on.
void Boomerang::BeginCatch() {
    flags |= FLAG_CATCH_STARTED;
    CatchSound();
    if (pWeapon) {
        pWeapon->StartCatch(this);
    }
}

void Boomerang::StopRopeSounds() {
    flags &= ~(u32)FLAG_ROPE_SOUND;
    if (pRopeSound) {
        pRopeSound->Reset();
    }
}

void Boomerang::CheckForHooks() {
    BoomerangDescriptor* d = GetDescriptor();
    Hero* hero = static_cast<Hero*>(pHero);
    if (!d || !hero || !hero->pLocalToWorld) {
        return;
    }
    TargetRequestMsg request;
    request.Init(MSG_TARGET_REQUEST_RANG);
    request.pBoomerang = this;
    const QEVector3 c = hero->GetCollideCentre();
    // Hooks in range add themselves to request.answers during this call; the loop below only reads
    // what they left.
    gb.propList.SendMessage(&request, PROP_Hook, c, d->GetRange());
    const QEVector3 facing = hero->GetDir();
    float best = 0.0f;
    QEProp* chosen = nullptr;
    for (unsigned int i = 0; i < request.answers.GetCount(); i++) {
        TargetRequestMsg::TargetNode& n = request.answers.GetItem(i);
        const QEVector3 h = n.pos;
        const float d2 = (h - c).Dot();
        if (d2 >= best && chosen) {
            continue;
        }
        QEVector3 flat = h - c;
        flat.y = 0.0f;
        // The length is tested first because a hook straight above leaves a zero vector that
        // cannot be normalised. Hooks 100 or more below the hero's centre are dropped as well.
        if (flat.Dot() <= 0.0f || Normalise(flat).Dot(facing) <= kFacingCone || h.y + kBelowLimit <= c.y) {
            continue;
        }
        best = d2;
        const bool warp = IsWarp(n.pProp);
        if ((warp && !d->HasAbility(RANG_WARP)) || (!warp && !d->HasAbility(RANG_LASH))) {
            break;
        }
        chosen = n.pProp;
    }
    pHook.Set(chosen);
}

// Builds no path: it only sets dir, t and the stage, from which UpdateLashableFired works out each
// position.
void Boomerang::SetNodesLashable(QEVector3* throwDir, QEVector3* target) {
    BoomerangDescriptor* d = GetDescriptor();
    // Hands back a rope left from an earlier throw; overwriting pRope would lose it to the pool.
    ReturnRope();
    if (d && d->HasAbility(RANG_LASH)) {
        pRope = ropes.GetAvailableRope();
    }
    if (pRope) {
        // The rope keeps pointers to the hand and to pos, not copies, so it follows both as they
        // move. It must go back to the pool before this boomerang goes away.
        pRope->pStart = const_cast<QEVector3*>(&GetCatchPos());
        pRope->pEnd = &pos;
        QEProp* owner = GetOwnersQEProp();
        pRope->pMatrix = owner ? owner->pLocalToWorld : nullptr;
        pRope->Reset();
    }
    pHook.Clear();
    CheckForHooks();
    lashStage = 0;
    t = 0.0f;
    const QEVector3 from = GetCatchPos();
    QEProp* hook = pHook.Get();
    QEVector3 aim = hook ? hook->GetPos() - from : (target ? *target - from : *throwDir);
    aim.w = 0.0f;
    dir = aim.Dot() > 0.0f ? Normalise(aim) : QEVector(0.0f, 0.0f, -1.0f);
    // A request left from an earlier throw would otherwise end the next swing as soon as it began.
    flags &= ~(u32)FLAG_UNHOOK;
}

// Stage 0 flies out and back, while stage 1 holds the boomerang on the hook until it is released
// by FLAG_UNHOOK or the jump button.
void Boomerang::UpdateLashableFired() {
    BoomerangDescriptor* d = GetDescriptor();
    const float range = d ? d->GetRange() : 0.0f;
    const float dt = gUpdateTimeDelta;
    oldPos = pos;
    QEProp* hook = pHook.Get();
    if (lashStage == 0) {
        float hookDistance = kNoHook;
        if (hook) {
            const QEVector3 to = hook->GetPos() - GetCatchPos();
            hookDistance = to.Magnitude();
            if (hookDistance > 0.0f) {
                // Aims again on each update, so the flight follows a moving hook. At zero distance
                // the old direction stays.
                dir = to * (1.0f / hookDistance);
            }
        }
        t = Clamp(0.0f, t + (flightTime > 0.0f ? dt / flightTime : 1.0f), 1.0f);
        // Rises and falls with t: 0 at the hand, 0.75 of the range at t = 0.25, the full range at
        // 0.5 and 0 again at 1.
        const float reach = 4.0f * range * t * (1.0f - t);
        // The way out is measured from the throw point and the way back from the hand, so it comes
        // home to a thrower who has moved.
        pos = (t <= 0.5f ? startPos : GetCatchPos()) + dir * reach;
        pos.w = 1.0f;
        if (pLocalToWorld) {
            pLocalToWorld->SetTranslation(pos);
        }
        SetOrientation(tilt, faceCamera);
        bool hooked = hook && !(flags & FLAG_CATCH_STARTED) && reach > hookDistance;
        if (!(flags & (FLAG_RETURNING | FLAG_CATCH_STARTED))) {
            QECollisionResult result;
            result.Init();
            bool hit = RayCollide(oldPos, pos, &result, QECOLLISION_MODE_ALL);
            if (!hit && hooked) {
                // The hook reached: a hit at it, facing the flight.
                result.Init();
                result.pos = hook->GetPos();
                result.normal = dir * -1.0f;
                hit = true;
            }
            if (hit) {
                // The made-up hit above carries no collision info, so with the hook reached it
                // counts as a hit on the hook.
                QEProp* hitProp = result.info ? result.info->prop : (hooked ? hook : nullptr);
                float surface = 0.0f;
                if (PXWaterVolume::IsWithin(pos, &surface, nullptr) && gHeroRangHits.WaterSplash) {
                    gHeroRangHits.WaterSplash(QEVector(result.pos.x, surface, result.pos.z), 0.2f, 1.5f);
                }
                // Set before HitWorld, which then leaves out its own splash; the one for this hit
                // has just been made.
                flags |= FLAG_RETURNING;
                SendHitMessage(&result, false, 1, nullptr);
                HitWorld(result.pos, (int)result.collisionFlags);
                CollideWithEnvironment(&result, false, false);
                pos = result.pos;
                pos.w = 1.0f;
                flags &= ~(u32)FLAG_THROW_SOUND;
                if (hook && hitProp == hook) {
                    // Mirroring t keeps the distance: at 0.2 the reach is 4 * 0.2 * 0.8 = 0.64 of
                    // the range, and at 0.8 it is the same, now shrinking.
                    hooked = true;
                } else if (t < 0.5f) {
                    // Turned back at the reach it had.
                    t = 1.0f - t;
                }
            }
        }
        Zu* zu = pHero && pHero == gb.GetZu() ? static_cast<Zu*>(pHero) : nullptr;
        // A Zu who is dying or hurting is not sent into a swing even if the hook was reached.
        if (hooked && !(zu && (zu->IsDieing() || zu->IsHurting()))) {
            lashStage = 1;
            pos = hook->GetPos();
            pos.w = 1.0f;
            ToRuzezidirMessage toSwing(this);
            if (pHero) {
                pHero->Message(&toSwing);
            }
            PXSound_Play3d(kHookSound, &pos);
        } else if (!hooked) {
            const float lead = pWeapon ? pWeapon->catchLeadTime : 0.0f;
            // Starts the catch early enough for its lead time: with flightTime 1 and a lead of
            // 0.2, from t = 0.8 on.
            if ((1.0f - t) * flightTime <= lead && !(flags & FLAG_CATCH_STARTED)) {
                BeginCatch();
            }
        }
    } else {
        // Follows a moving hook; if the hook no longer exists, the boomerang stays where it last
        // was.
        if (hook) {
            pos = hook->GetPos();
            pos.w = 1.0f;
        }
        const bool jump = pInput && pInput->WasPressed(ZU_JUMP);
        if (((flags & FLAG_UNHOOK) || jump) && !(flags & FLAG_CATCH_STARTED)) {
            flags &= ~(u32)FLAG_UNHOOK;
            BeginCatch();
        }
    }
    // The catch may have reset the boomerang (and taken its rope).
    if (state != STATE_FIRED) {
        return;
    }
    if (critterWeapon >= 0 && gHeroCritters.SetWeaponPosition) {
        gHeroCritters.SetWeaponPosition(critterWeapon, pos);
    }
    if (pRope) {
        // The limit is the present distance from hand to boomerang, so the rope pays out and
        // shortens with the flight.
        pRope->SetMaxLength((GetCatchPos() - pos).Magnitude());
        pRope->Update(lashStage == 1);
    }
}
