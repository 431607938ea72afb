/*
 * Runs pooled rings that grow from a point and attack the props their front reaches. A service
 * call picks the level's descriptor, which takes an instance from its pool; Spawn stores the
 * strike's values and forces the expanding state. Entering that state fills the target list, and
 * each update then grows the radius and attacks the targets inside it. The state machine calls
 * virtual methods, so the fire and ice rings shape the sequence by overriding them. An ended ring
 * goes idle and hands itself back to its descriptor.
 */
#include "game/effects/areas/AreaEffect.h"

#include "engine/core/scene/QESceneManager.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/Model.h"
#include "engine/render/model/QEAnimScript.h"
#include "framework/PXMath.h"
#include "framework/sound/PXSound.h"
#include "game/actors/ToolsShape.h"
#include "game/flow/services/GameGlobals.h"

namespace {

typedef AreaEffect AE;
// Indexed by the STATE_ values, so rows and enum must keep the same order; a row holds enter, exit
// and update. The members are virtual, so a pointer to the base's method still reaches a ring's
// override.
const PXStateMachine<AreaEffect>::State kStates[] = {
    {nullptr, nullptr, nullptr},
    {nullptr, nullptr, &AE::PauseUpdate},
    {&AE::ExpandingEnter, &AE::ExpandingExit, &AE::ExpandingUpdate},
    {&AE::SecondExpandingEnter, &AE::SecondExpandingExit, &AE::SecondExpandingUpdate},
    {&AE::FadeoutEnter, &AE::FadeoutExit, &AE::FadeoutUpdate},
};

} // namespace

// ------------------------------------------------------------- AreaEffect

void AreaEffect::Init() {
    PXPropEx::Init();
    maxRadius = DEFAULT_MAX_RADIUS;
    speed = DEFAULT_SPEED;
    ResetData();
    ClearTargets();
    stateMachine.Init(kStates, this, nullptr);
    stateMachine.SetState(this, STATE_IDLE);
}

void AreaEffect::Reset() {
    PXProp::Reset();
    ResetData();
    ClearTargets();
    stateMachine.Init(kStates, this, nullptr);
    stateMachine.SetState(this, STATE_IDLE);
}

void AreaEffect::ResetData() {
    radius = 0.0f;
    pBoomerang = nullptr;
    ringRotation = centre = QEVector(0.0f, 0.0f, 0.0f);
}

void AreaEffect::ClearTargets() {
    for (AreaEffectTargetInfo& t : targets) {
        t = AreaEffectTargetInfo{nullptr, 0.0f, false, false};
    }
}

int AreaEffect::TargetCount() const {
    int n = 0;
    for (const AreaEffectTargetInfo& t : targets) {
        n += t.pProp ? 1 : 0;
    }
    return n;
}

void AreaEffect::Update() {
    PXPropEx::Update();
    stateMachine.Update(this);
}

void AreaEffect::Message(QEMessage* message) {
    if (message->id == MSG_RACE_END) {
        Reset();
    }
    PXPropEx::Message(message);
}

void AreaEffect::Deinit() {
    stateMachine.Deinit(this);
    PXPropEx::Deinit();
}

void AreaEffect::PauseUpdate() { stateMachine.SetState(this, STATE_EXPANDING); }

void AreaEffect::ExpandingUpdate() { radius += speed * gUpdateTimeDelta; }

void AreaEffect::ExpandingEnter() {
    QEProp* found[MAX_GATHERED];
    // A ring's front can pass the maximum radius before the ring ends, hence twice that range. The
    // list is built once, so a prop outside the range at the start is not attacked later.
    const int n = Tools_GetClosestPropsInRange(found, MAX_GATHERED, centre, 2.0f * maxRadius, GATHER_MASK);
    ClearTargets();
    QESceneManager* scene = QESceneManager::GetInstance();
    const int chunk = QESceneManager::WorkingChunkIndex();
    int kept = 0;
    for (int i = 0; i < n && kept < MAX_TARGETS; i++) {
        // A new query for each prop, so one prop's answer is not read as the next one's. Refusals
        // take no slot, so later props can still fill the 32.
        AOEQuery query(this);
        found[i]->Message(&query);
        const bool bEnabled = scene ? scene->IsEnabled(found[i], chunk) : !found[i]->IsDisabled();
        if (query.bAnswer && bEnabled) {
            targets[kept++].pProp = found[i];
        }
    }
}

void AreaEffect::CheckPropsInRadius() {
    for (AreaEffectTargetInfo& t : targets) {
        // Positions are read anew every update, so a moving target is hit when the front and the
        // prop meet. Setting bHit is left to the SendAttackMessage override; without it the target
        // would be attacked again each update.
        if (t.pProp && !t.bHit && t.pProp->GetPos().IsNear(centre, radius)) {
            SendAttackMessage(&t);
        }
    }
}

void AreaEffect::OrientRing(const QEVector3& up) {
    if (!pModel) {
        return;
    }
    Matrix* m = pModel->GetLocalToWorld();
    m->SetIdentity();
    PXMath_BuildMatrixFromUp(m, up, QEVector(0.0f, 0.0f, -1.0f));
    m->SetTranslation(centre);
    // Kept as angles so the ice ring can rebuild its matrix every update. Marking the matrix dirty
    // is left to the caller.
    ringRotation = m->GetRotationPYR();
}

// --------------------------------------------------------- LavaRingEffect

QEProp* LavaRingEffect::Spawn(const QEVector3& at, const QEVector3& up, float maxRange, float growth,
                              QEProp* boomerang) {
    // Comes before the assignments, as it clears the centre and the boomerang. OrientRing in turn
    // needs the centre, and entering the expanding state gathers by centre and maxRadius, so the
    // state change stands last.
    ResetData();
    centre = at;
    maxRadius = maxRange;
    pBoomerang = boomerang;
    speed = growth;
    if (pModel) {
        pModel->SetColour(1.0f, 1.0f, 1.0f, 1.0f);
    }
    OrientRing(up);
    if (animScript && animScript->GetAnim(0)) {
        // A reused ring must start its animation over, because ExpandingUpdate ends the ring on
        // the FINISHED flag.
        animScript->SetAnim(animScript->GetAnim(0), 1.0f, 0.0f, QEAnimScript::RESTART);
    }
    if (pModel) {
        pModel->SetLocalToWorldDirty();
    }
    stateMachine.SetState(this, STATE_EXPANDING, true);
    return this;
}

void LavaRingEffect::Update() {
    if (GetState() != STATE_IDLE) {
        AreaEffect::Update();
    }
}

void LavaRingEffect::Draw() {
    if (GetState() != STATE_IDLE) {
        PXPropEx::Draw();
    }
}

void LavaRingEffect::ExpandingEnter() {
    PXSound_Play3d(SOUND_START_A, &centre);
    PXSound_Play3d(SOUND_START_B, &centre);
    AreaEffect::ExpandingEnter();
}

void LavaRingEffect::ExpandingUpdate() {
    // Growth comes first, so targets are tested against this update's radius; the test precedes
    // the end check, so the last update still attacks.
    AreaEffect::ExpandingUpdate();
    CheckPropsInRadius();
    // With a script the animation alone decides the end. Without one, a ring of maxRadius 700 at
    // speed 500 ends when it passes 1400, after about 2.8 s.
    const bool bEnded = animScript ? (animScript->current.flags & QEAnimScript_AnimInfo::FINISHED) != 0
                                   : radius > 2.0f * maxRadius;
    if (bEnded) {
        stateMachine.SetState(this, STATE_IDLE);
        Destroy();
    }
}

void LavaRingEffect::SendAttackMessage(AreaEffectTargetInfo* target) {
    AOEMessage attack(pBoomerang, centre, AOEMessage::KIND_FIRE);
    target->pProp->Message(&attack);
    target->bHit = true;
}

void LavaRingEffect::Destroy() {
    SimpleMessage(MSG_FUNCTION_OFF);
    if (pDescriptor) {
        pDescriptor->DestroyInstance(this);
    }
}

// ---------------------------------------------------------- IceRingEffect

void IceRingEffect::LoadDone() {
    PXPropEx::LoadDone();
    if (pModel) {
        // The prop shares its model's matrix, so the writes to it in Spawn and ExpandingUpdate
        // move the prop as well.
        pLocalToWorld = pModel->GetLocalToWorld();
    }
}

void IceRingEffect::ResetData() {
    AreaEffect::ResetData();
    alpha = 1.0f;
}

QEProp* IceRingEffect::Spawn(const QEVector3& at, const QEVector3& up, float maxRange, float growth,
                             QEProp* boomerang, SpawnIceMessage* request) {
    ResetData();
    centre = at;
    maxRadius = maxRange;
    pBoomerang = boomerang;
    speed = growth;
    // The strike's result is copied into the ring and the message points at the copy, because
    // targets are reached over many updates after this call. Without a request the result stays as
    // Init leaves it.
    result.Init();
    if (request && request->pResult) {
        result = *request->pResult;
    }
    iceMessage = SpawnIceMessage();
    iceMessage.pResult = &result;
    iceMessage.word = request ? request->word : 0;
    iceMessage.bRing = 1;
    iceMessage.bHandled = 0;
    if (pModel) {
        pModel->SetColour(1.0f, 1.0f, 1.0f, 1.0f);
        OrientRing(up);
        Matrix* m = pModel->GetLocalToWorld();
        // The radius is still 0 here; a small fixed scale holds until ExpandingUpdate sets the
        // real one.
        m->Scale3x3(m, 0.01f);
        pModel->SetLocalToWorldDirty();
    }
    stateMachine.SetState(this, STATE_EXPANDING, true);
    return this;
}

void IceRingEffect::Update() {
    if (GetState() != STATE_IDLE) {
        AreaEffect::Update();
    }
}

void IceRingEffect::Draw() {
    if (GetState() != STATE_IDLE && pModel) {
        pModel->Draw();
    }
}

void IceRingEffect::ExpandingUpdate() {
    AreaEffect::ExpandingUpdate();
    if (pModel) {
        Matrix* m = pModel->GetLocalToWorld();
        // Built from identity every update, since scaling the last matrix would compound the
        // sizes. The scale is the diameter: 200 at radius 100.
        m->SetIdentity();
        m->RotatePYR(m, ringRotation);
        m->Scale3x3(m, 2.0f * radius);
        m->SetTranslation(centre);
        pModel->SetLocalToWorldDirty();
    }
    CheckPropsInRadius();
    if (radius < FADE_FROM * maxRadius) {
        return;
    }
    // The ring keeps growing and attacking while it fades. With maxRadius 700 and speed 500 the
    // fade starts at 595 and takes half a second, so the ring ends near 845.
    alpha -= FADE_RATE * gUpdateTimeDelta;
    if (alpha <= 0.0f) {
        stateMachine.SetState(this, STATE_IDLE);
        Destroy();
    } else if (pModel) {
        pModel->SetColour(1.0f, 1.0f, 1.0f, alpha);
    }
}

void IceRingEffect::SendAttackMessage(AreaEffectTargetInfo* target) {
    // A fresh copy each time: a target's crystal reply must not reach the next.
    SpawnIceMessage ice = iceMessage;
    ice.pSpawned = nullptr;
    ice.bHandled = 0;
    target->pProp->Message(&ice);
    AOEMessage attack(pBoomerang, centre, AOEMessage::KIND_ICE);
    target->pProp->Message(&attack);
    target->bHit = true;
}

void IceRingEffect::Destroy() {
    if (pDescriptor) {
        pDescriptor->DestroyInstance(this);
    }
}

// ------------------------------------------------------------ descriptors

QEProp* LavaRingEffectDescriptor::Spawn(const QEVector3& centre, const QEVector3& up, float maxRadius, float speed,
                                        QEProp* boomerang) {
    LavaRingEffect* ring = (LavaRingEffect*)CreateInstance();
    return ring ? ring->Spawn(centre, up, maxRadius, speed, boomerang) : nullptr;
}

QEProp* IceRingEffectDescriptor::Spawn(const QEVector3& centre, const QEVector3& up, float maxRadius, float speed,
                                       QEProp* boomerang, SpawnIceMessage* request) {
    IceRingEffect* ring = (IceRingEffect*)CreateInstance();
    return ring ? ring->Spawn(centre, up, maxRadius, speed, boomerang, request) : nullptr;
}

QEProp* LavaRing_ServiceSpawn(const QEVector3& centre, const QEVector3& up, float maxRadius, float speed,
                              QEProp* boomerang) {
    LavaRingEffectDescriptor* d = (LavaRingEffectDescriptor*)gb.pLavaRingDesc;
    return d ? d->Spawn(centre, up, maxRadius, speed, boomerang) : nullptr;
}

QEProp* IceRing_ServiceSpawn(const QEVector3& centre, const QEVector3& up, float maxRadius, float speed,
                             QEProp* boomerang, QEMessage* spawnIce) {
    IceRingEffectDescriptor* d = (IceRingEffectDescriptor*)gb.pIceRingDesc;
    // The id is checked before the cast; a message of another kind counts as no request.
    SpawnIceMessage* request = spawnIce && spawnIce->id == MSG_SPAWN_ICE ? (SpawnIceMessage*)spawnIce : nullptr;
    return d ? d->Spawn(centre, up, maxRadius, speed, boomerang, request) : nullptr;
}
