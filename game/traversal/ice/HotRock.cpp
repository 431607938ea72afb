/*
 * Runs a rock through four states, hot, hit, cold and warming up, and the crystal that may grow
 * round it. Message starts the cycle: a freeze punch or an ice boomerang sets the cooling times
 * and the hit state, and from there PropUpdate runs the state functions, which change colour and
 * heat, and then applies both. The rock holds its crystal by pointer until MeltCrystal tells it to
 * melt and forgets it; after that the crystal fades and destroys itself. The types of both props
 * sit in linked lists, newest first.
 */
#include "game/traversal/ice/HotRock.h"

#include <algorithm>

#include "game/traversal/ice/IceShared.h"
#include "engine/core/math/QERand.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/Model.h"
#include "framework/PXMath.h"
#include "framework/sound/PXSound.h"
#include "framework/PropFlags.h"
#include "game/actors/CharacterMessages.h"
#include "game/actors/CharacterServices.h"
#include "game/actors/HurtMessage.h"
#include "game/actors/PlatformObject.h"
#include "game/effects/impacts/HeatWave.h"
#include "game/effects/particles/SpawnedParticles.h"
#include "game/effects/particles/WaterSplash.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/props/breakables/Shatterable.h"

namespace {

const QEVector4 kHot = {1.0f, 0.0f, 0.0f, 1.0f};
const QEVector4 kCold = {0.23f, 0.3f, 0.679f, 1.0f};
const QEVector4 kNeutral = {0.5f, 0.4f, 0.45f, 1.0f};
const u32 kEnabledFlags = PROPFLAG_UPDATING | PROPFLAG_VISIBLE | PROPFLAG_COLLIDE_ON;
const u32 kIceAbility = 0x10;

// Rows follow the order of HotRock::State; the enter function stands first, the per-step function
// last. Hot has no step function, so colour and heat rest there, and warming up has no enter
// function, so Cool_Down clears the timer for it.
const PXStateMachine<HotRock>::State kRockStates[] = {
    {&HotRock::Hot_Enter, nullptr, nullptr},
    {&HotRock::RangHit_Enter, nullptr, &HotRock::RangHit_Update},
    {&HotRock::Cold_Enter, nullptr, &HotRock::Cool_Down},
    {nullptr, nullptr, &HotRock::Warm_Up},
};

const PXStateMachine<RockCrystal>::State kCrystalStates[] = {
    {&RockCrystal::IntroEnter, nullptr, &RockCrystal::IntroUpdate},
    {&RockCrystal::IdleEnter, nullptr, nullptr},
    {&RockCrystal::MeltEnter, nullptr, &RockCrystal::MeltUpdate},
};

HotRockDescriptor* gHotRocks = nullptr;
RockCrystalDescriptor* gRockCrystals = nullptr;

// Unlinks d from a list threaded through the member next.
template <class D> void Unlink(D** head, D* d, D* D::*next) {
    // p points at the link that leads to a node, first the head and then a next member, so
    // removing the first node needs no special case. A d that is not in the list changes nothing.
    for (D** p = head; *p; p = &((*p)->*next)) {
        if (*p == d) {
            *p = d->*next;
            return;
        }
    }
}

float ModelBoxHeight(Model* model, float* minY) {
    BoundingVolume* bv = model ? model->GetBoundingVolume(SUBOBJECT_MESH, -1) : nullptr;
    *minY = bv ? bv->min.y : 0.0f;
    return bv ? bv->size.y : 0.0f;
}

} // namespace

// ------------------------------------------------------------ hot rock

void HotRockDescriptor::Init() {
    GamePropDescriptor::Init();
    searchMask = PROP_Prop | PROP_Trap;
    pNextHotRock = gHotRocks;
    gHotRocks = this;
}

void HotRockDescriptor::Deinit() {
    Unlink(&gHotRocks, this, &HotRockDescriptor::pNextHotRock);
    GamePropDescriptor::Deinit();
}

bool HotRock_IsDescriptor(QEPropDescriptor* d) {
    for (HotRockDescriptor* h = gHotRocks; d && h; h = h->pNextHotRock) {
        if (h == d) {
            return true;
        }
    }
    return false;
}

void HotRock::Init() {
    GameProp::Init();
    heat = 1.0f;
    timer = 0.0f;
    bStanding = 0;
    colour = remembered = QEVector(0.0f, 0.0f, 0.0f, 0.0f);
    pHeatWave = nullptr;
    pSteam = nullptr;
    pCrystal = nullptr;
    bCrystalPending = 0;
    steamMark = 0.0f;
    coolDownTime = warmUpTime = kDefaultTime;
}

void HotRock::LoadDone() {
    GameProp::LoadDone();
    Ice_RequestProp("HeatWave", (QEProp**)&pHeatWave);
    states.Init(kRockStates, this, nullptr);
    states.SetState(this, STATE_HOT);
    Ice_RequestProp("SteamPS", (QEProp**)&pSteam);
}

void HotRock::Resolve() {
    GameProp::Resolve();
    if (pHeatWave && pLocalToWorld) {
        pHeatWave->SetPos(GetPos());
    }
    if (pSteam && pLocalToWorld) {
        pSteam->pLocalToWorld = pLocalToWorld;
        Effects_TakeModelVolume(pSteam->pDescriptor, pModel);
    }
}

void HotRock::Deinit() {
    // The crystal belongs to the level's pool, which may already be taken
    // down: it is only forgotten.
    pCrystal = nullptr;
    states.Deinit();
    GameProp::Deinit();
}

void HotRock::ApplyColour() {
    if (pModel) {
        pModel->SetColour(colour.x, colour.y, colour.z, colour.w);
    }
}

void HotRock::MeltCrystal() {
    // Forgetting the crystal makes a second call do nothing, which Warm_Up relies on by calling
    // this on each step.
    if (pCrystal) {
        pCrystal->SetMelt();
        pCrystal = nullptr;
    }
}

// On the rock's own step (chrono included), so the steam cadence and the
// timers agree.
void HotRock::PropUpdate() {
    states.Update(this);
    ApplyColour();
    if (pHeatWave) {
        // Keeps the heat wave no more opaque than the rock: with heat 1 and a model alpha of 0.4
        // it gets 0.4.
        const float top = pModel ? pModel->colour[3] : 1.0f;
        pHeatWave->SetAlpha(std::clamp(heat, 0.0f, top));
    }
    // Cleared after the states have run: Hot_Enter must still see a rider reported since the last
    // update, and the next attach message has to set the flag anew.
    bStanding = 0;
}

void HotRock::Cooled(float seconds) {
    coolDownTime = warmUpTime = seconds;
}

void HotRock::Message(QEMessage* m) {
    switch (m->id) {
    case MSG_RADIZU_PUNCH:
        Cooled(kDefaultTime);
        if (static_cast<RadizuPunchMsg*>(m)->GetType() == PUNCH_FREEZE) {
            states.SetState(this, STATE_RANG_HIT, true);
        }
        break;
    case MSG_BOOMERANG:
    case MSG_AOE: {
        // An area ring of a race weapon names no boomerang: no ice then.
        QEProp* rang = m->id == MSG_AOE ? static_cast<AOEMessage*>(m)->pBoomerang
                                        : static_cast<BoomerangMessage*>(m)->pBoomerang;
        if (rang && gCharacterServices.BoomerangHasAbility &&
            gCharacterServices.BoomerangHasAbility(rang, kIceAbility)) {
            const int level =
                gShatterableServices.BoomerangStoneLevel ? gShatterableServices.BoomerangStoneLevel(rang, kIceAbility) : 0;
            // The ice level scales both times: level 2 gives 10 seconds each. Level 0, also used
            // when the service is not set, gives 0, and cooling and warming then each end after
            // one step.
            Cooled(kDefaultTime * (float)level);
            // Set before the state change, since RangHit_Enter reads it. The freeze punch above
            // does not set it and so asks for no crystal.
            bCrystalPending = 1;
            states.SetState(this, STATE_RANG_HIT, true);
        }
        break;
    }
    case MSG_AOE_QUERY: static_cast<AOEQuery*>(m)->bAnswer = true; break;
    case MSG_TARGET_REQUEST_RANG:
        if (flags & kEnabledFlags) {
            TargetRequestMsg* t = static_cast<TargetRequestMsg*>(m);
            float minY = 0.0f;
            const float sizeY = ModelBoxHeight(pModel, &minY);
            TargetRequestMsg::TargetNode node;
            node.pos = GetPos();
            node.pos.y += 0.5f * (sizeY - minY);
            node.pos2 = node.pos;
            node.pProp = this;
            node.flags[0] = node.flags[1] = node.flags[3] = 0;
            node.flags[2] = 1;
            t->answers.Add(node);
        }
        break;
    case MSG_PLATFORM_ATTACH: {
        PlatformAttachDetachMsg* a = static_cast<PlatformAttachDetachMsg*>(m);
        // A hot rock marks whoever attaches to be knocked off, but KnockHeroOff hurts only the
        // hero; on a cooler rock the rider is just noted.
        if (states.GetState() == STATE_HOT) {
            a->bKnockOff = 1;
            KnockHeroOff(m);
        } else {
            bStanding = 1;
        }
        break;
    }
    case -4: MeltCrystal(); break;
    case MSG_SPAWN_ICE: return; // no ice on a hot rock
    default: break;
    }
    GameProp::Message(m);
}

void HotRock::KnockHeroOff(QEMessage* attach) {
    bStanding = 0;
    BaseHeroInterface* hero = gb.pHeroInterface;
    if (!attach || !hero || hero->GetHeroType() != 0) {
        return;
    }
    // Without this test the hero would be hurt when some other rider lands on the rock.
    if (static_cast<PlatformAttachDetachMsg*>(attach)->pRider != hero->GetProp()) {
        return;
    }
    HurtMessage hurt;
    hurt.Init(HURT, this, QEVector(0.0f, 0.0f, 0.0f), true, HurtMessage::RUMBLE_STRONG, 1.0f, false, true);
    hero->Message(&hurt);
}

void HotRock::Hot_Enter() {
    colour = kHot;
    if (bStanding) {
        KnockHeroOff(nullptr);
    }
}

void HotRock::RangHit_Enter() {
    timer = 0.0f;
    // The fade starts from the colour of this moment, so a hit during cooling or warming makes no
    // jump.
    remembered = colour;
    // A rock that still has its crystal keeps it, and the request stays pending for a later hit.
    // Once tried, the request is spent, even if the spawn gives null.
    if (!pCrystal && bCrystalPending) {
        bCrystalPending = 0;
        pCrystal = RockCrystal_Spawn(GetPos());
        QEVector3 at = GetPos();
        PXSound_Play3d(SND_CRYSTAL, &at);
    }
}

void HotRock::RangHit_Update() {
    timer += gUpdateTimeDelta;
    if (timer < kFadeToCold) {
        // At 0.1 seconds the colour is a quarter of the way to kCold. The timer is not cleared on
        // leaving, so Cool_Down goes on from about 0.4.
        colour = InterpolateLinear(remembered, kCold, timer / kFadeToCold);
    } else {
        states.SetState(this, STATE_COLD);
    }
}

void HotRock::Cold_Enter() {
    colour = kCold;
    QEVector3 at = GetPos();
    PXSound_Play3d(SND_COLD, &at);
}

// Heat and colour run at different speeds: heat drops by 1 a second and is gone after one, while
// the colour takes the whole coolDownTime to reach neutral. With 5 seconds the first step starts
// near t = 0.08, because the fade since the hit is counted in.
void HotRock::Cool_Down() {
    const float dt = gUpdateTimeDelta;
    timer += dt;
    const float t = coolDownTime > 0.0f ? timer / coolDownTime : 1.0f;
    heat = std::max(heat - dt, 0.0f);
    colour = InterpolateLinear(kCold, kNeutral, std::min(t, 1.0f));
    if (timer > coolDownTime) {
        timer = 0.0f;
        states.SetState(this, STATE_WARM_UP);
        return;
    }
    // The mark lies one step ahead and the test is strict, so at a steady step the update right
    // after a burst normally gives no steam.
    if (steamMark < localTime) {
        steamMark = localTime + dt;
        if (pSteam) {
            float minY = 0.0f;
            const float height = 0.9f * ModelBoxHeight(pModel, &minY);
            for (int i = 0; i < STEAM_PUFFS; i++) {
                QEVector3 p = GetPos() + QERand_UnitVectorXZ() * QERand_Float(20.0f, 100.0f);
                p.y += height;
                QEVector3 v = QEVector(0.0f, 1.0f, 0.0f);
                pSteam->SpawnParticle(&p, &v, 0.1f);
            }
        }
    }
}

void HotRock::Warm_Up() {
    const float dt = gUpdateTimeDelta;
    timer += dt;
    const float t = warmUpTime > 0.0f ? timer / warmUpTime : 1.0f;
    heat = std::min(heat + dt, 1.0f);
    colour = InterpolateLinear(kNeutral, kHot, std::min(t, 1.0f));
    if (pHeatWave) {
        pHeatWave->SetAlpha(heat);
    }
    MeltCrystal();
    if (timer > warmUpTime) {
        states.SetState(this, STATE_HOT);
    }
}

// ---------------------------------------------------------- rock crystal

void RockCrystalDescriptor::Init() {
    QEPropDescriptor::Init();
    pNextRockCrystal = gRockCrystals;
    gRockCrystals = this;
}

void RockCrystalDescriptor::Deinit() {
    Unlink(&gRockCrystals, this, &RockCrystalDescriptor::pNextRockCrystal);
    QEPropDescriptor::Deinit();
}

RockCrystal* RockCrystalDescriptor::Spawn(const QEVector3& pos) {
    RockCrystal* c = (RockCrystal*)CreateInstance();
    if (c) {
        c->Spawn(pos);
    }
    return c;
}

// The head of the list is the newest type: a level with several uses that one.
RockCrystal* RockCrystal_Spawn(const QEVector3& pos) { return gRockCrystals ? gRockCrystals->Spawn(pos) : nullptr; }

void RockCrystal::Init() {
    QEProp::Init();
    matrix.SetIdentity();
    pLocalToWorld = &matrix;
    for (Piece& p : pieces) {
        p = Piece{};
    }
    pieceCount = 0;
    timer = 0.0f;
}

void RockCrystal::LoadDone() {
    QEProp::LoadDone();
    Model* shared = pDescriptor ? pDescriptor->pModel : nullptr;
    for (Piece& p : pieces) {
        // Each piece gets a model of its own by the name of the type's model, since the pieces
        // differ in place, scale and alpha. All 15 are made here, before Spawn picks how many are
        // used.
        p.pModel = shared ? Ice_MakeModel(shared->GetName()) : nullptr;
        if (p.pModel) {
            Tools_RemoveFrags(p.pModel);
        }
    }
    states.Init(kCrystalStates, this, nullptr);
}

void RockCrystal::Deinit() {
    for (Piece& p : pieces) {
        if (p.pModel) {
            p.pModel->Destroy();
        }
        p = Piece{};
    }
    states.Deinit();
    QEProp::Deinit();
}

void RockCrystal::Spawn(const QEVector3& pos) {
    states.SetState(this, STATE_INTRO);
    matrix.SetTranslation(pos);
    // The upper bound is left out, giving 10 to 14, so the 15 slots suffice.
    pieceCount = QERand_Int(10, 15);
    for (int i = 0; i < pieceCount; i++) {
        Piece& p = pieces[i];
        p.delay = QERand_Float(0.0f, 0.2f);
        p.targetScale = QERand_Float(0.6f, 0.9f);
        p.growthRate = QERand_Float(3.0f, 6.0f);
        p.scale = 0.02f;
        p.alpha = 1.0f;
        const QEVector3 d = PXMath_GetDirection(QERand_Dispersion(i, 3, -3.14159f, 3.14159f));
        p.pos = pos + d * 50.0f + QEVector(0.0f, 45.0f, 0.0f);
        QEVector3 up = d;
        up.y = QERand_Float(0.1f, 0.5f);
        Matrix yaw, fromUp, m;
        yaw.SetIdentity();
        yaw.SetRotationYaw(QERand_Float(-3.14159f, 3.14159f));
        fromUp.SetIdentity();
        PXMath_BuildMatrixFromUp(&fromUp, up, QEVector(0.0f, 1.0f, 0.0f));
        m.SetIdentity();
        m.Multiply3x3(&yaw, &fromUp);
        // Kept as angles without scale, so that IntroUpdate can rebuild the matrix for each new
        // size.
        p.pyr = m.GetRotationPYR();
        if (p.pModel) {
            Matrix* mm = p.pModel->GetLocalToWorld();
            mm->Scale3x3(&m, p.scale);
            mm->SetTranslation(p.pos);
            p.pModel->SetColour(1.0f, 1.0f, 1.0f, 1.0f);
            p.pModel->SetLocalToWorldDirty();
        }
    }
}

void RockCrystal::Update() {
    timer += gUpdateTimeDelta;
    states.Update(this);
}

void RockCrystal::Draw() {
    for (int i = 0; i < pieceCount; i++) {
        if (pieces[i].pModel) {
            pieces[i].pModel->Draw();
        }
    }
}

void RockCrystal::IntroEnter() { timer = 0.0f; }

void RockCrystal::IntroUpdate() {
    const float dt = gUpdateTimeDelta;
    for (int i = 0; i < pieceCount; i++) {
        Piece& p = pieces[i];
        if (timer < p.delay) {
            continue;
        }
        p.scale = PXMath_Smooth(p.scale, p.targetScale, p.growthRate, dt);
        if (p.pModel) {
            Matrix r;
            r.SetIdentity();
            r.SetRotationPYR(p.pyr);
            Matrix* mm = p.pModel->GetLocalToWorld();
            // Scales a fresh rotation, not the last matrix, so the sizes of successive steps do
            // not multiply.
            mm->Scale3x3(&r, p.scale);
            mm->SetTranslation(p.pos);
            p.pModel->SetLocalToWorldDirty();
        }
    }
    if (timer > kIntroTime) {
        states.SetState(this, STATE_IDLE);
    }
}

void RockCrystal::IdleEnter() { timer = 0.0f; }

// Reuses delay and growthRate, which the intro no longer needs, as the wait and the fade rate of
// the melt. The timer restarts so that the new delays count from here.
void RockCrystal::MeltEnter() {
    for (Piece& p : pieces) {
        p.delay = QERand_Float(0.0f, 0.6f);
        p.growthRate = QERand_Float(1.5f, 3.0f);
    }
    timer = 0.0f;
}

void RockCrystal::MeltUpdate() {
    const float dt = gUpdateTimeDelta;
    for (int i = 0; i < pieceCount; i++) {
        Piece& p = pieces[i];
        if (timer < p.delay) {
            continue;
        }
        p.alpha = PXMath_Dampen(p.alpha, p.growthRate, dt);
        const float s = timer - p.delay;
        // The drop in one step grows with the square of the time since the piece began to melt:
        // 1.25 units at half a second, 5 at one second.
        p.pos.y -= 5.0f * s * s;
        if (p.pModel) {
            p.pModel->SetColour(1.0f, 1.0f, 1.0f, p.alpha);
            p.pModel->GetLocalToWorld()->SetTranslation(p.pos);
            p.pModel->SetLocalToWorldDirty();
        }
    }
    if (timer > kMeltTime) {
        // Comes last because the instance is given up here. The rock let go of its pointer when it
        // called SetMelt.
        pDescriptor->DestroyInstance(this);
    }
}
