/*
 * Runs expanding rings in a fixed set of slots, all sharing one set of flags, one warp model and
 * one culling box. Start claims a free slot and sizes its ring at once; Update then grows the
 * radius, tests the hero against the front, refits the ring through UpdateShockWave and frees the
 * slot once the radius passes its maximum. Draw fades each running ring by the same radius ratio.
 * The running count must match the active slots, because it decides when the prop is moved and
 * when the screen distortion is turned off.
 */
#include "game/effects/impacts/ShockWave.h"

#include <cmath>

#include "engine/collision/QECollision.h"
#include "engine/core/math/QETrig.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/Animation.h"
#include "engine/render/model/Model.h"
#include "engine/render/effects/QEShockWave.h"
#include "engine/render/View.h"
#include "game/actors/HurtMessage.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"

namespace {

const char* const kDustWave = "P0182_Dustwave";
const char* const kRimNames[ShockWave::RIM_NODES] = {"Z_Rim_North", "Z_Rim_East", "Z_Rim_South", "Z_Rim_West"};
const f32 kInnerBand = 0.166f;
const f32 kHurtBand = 0.9f;
const f32 kSpinStep = 0.02f;
const f32 kRayUp = 200.0f;
const f32 kRayDown = 600.0f;
const f32 kRimLift = 20.0f;

// The whole volume is copied first, so whatever is not scaled below keeps the source's value. For
// a wave with a maximum radius of 2000 the factor is 2000 / 500 = 4.
void ScaledVolume(const BoundingVolume& from, float f, BoundingVolume* to) {
    *to = from;
    to->min.x *= f;
    to->min.y *= f;
    to->min.z *= f;
    to->min.w *= f;
    to->size.x *= f;
    to->size.y *= f;
    to->size.z *= f;
}

} // namespace

void ShockWave::Init() {
    PXProp::Init();
    for (Slot& s : slots) {
        s = Slot{};
        // A value of -1 marks a node not looked up yet; UpdateShockWave skips rim nodes with a
        // negative index.
        s.rootNode = -1;
        for (s32& n : s.rimNodes) {
            n = -1;
        }
    }
    modelVolume = BoundingVolume{};
    volume = BoundingVolume{};
    count = 0;
    hitEvent.Clear();
    pWarp = nullptr;
    bShown = bHurtA = bHurtB = true;
    bDistortion = false;
    matrix.SetIdentity();
    if (!pLocalToWorld) {
        pLocalToWorld = &matrix;
    }
}

void ShockWave::LoadDone() {
    PXProp::LoadDone();
    bShown = bHurtA = bHurtB = true;
    count = 0;
    hitEvent.Clear();
    for (Slot& s : slots) {
        s.bActive = false;
        s.pModel = Model::Create(kDustWave, kDustWave);
        Animation* a = s.pModel ? s.pModel->GetAnimation() : nullptr;
        if (a) {
            a->EnableCustomMatrices(true);
            s.rootNode = a->GetNodeIndex("Z_Root");
            for (int i = 0; i < RIM_NODES; i++) {
                s.rimNodes[i] = a->GetNodeIndex(kRimNames[i]);
            }
        }
    }
    // One measurement serves all slots, since they load the same model.
    if (slots[0].pModel) {
        if (BoundingVolume* v = slots[0].pModel->GetBoundingVolume(-1)) {
            modelVolume = *v;
        }
    }
    pWarp = Model::Create("P0191_Warp");
    if (!pLocalToWorld) {
        pLocalToWorld = &matrix;
    }
}

void ShockWave::Deinit() {
    PXProp::Deinit();
    for (Slot& s : slots) {
        if (s.pModel) {
            s.pModel->Destroy();
            s.pModel = nullptr;
        }
        s.bActive = false;
    }
    if (pWarp) {
        pWarp->Destroy();
        pWarp = nullptr;
    }
    // The pointer is cleared only when it refers to this object's own box, which Start installs; a
    // box set by someone else is left alone.
    if (pBoundingVolume == &volume) {
        pBoundingVolume = nullptr;
    }
    count = 0;
    QEShockWave_Disable();
}

// Stops the running waves but keeps the models, so Start can be used again without another load.
void ShockWave::Reset() {
    PXProp::Reset();
    count = 0;
    for (Slot& s : slots) {
        s.bActive = false;
    }
    QEShockWave_Disable();
}

int ShockWave::Start(QEVector3 position, float startRadius, float maxRadius, bool shown, bool hurtA, bool hurtB,
                     bool distortion) {
    int slot = -1;
    // Picks the lowest free slot; the loop ends as soon as one is found.
    for (int i = 0; i < SLOTS && slot < 0; i++) {
        slot = slots[i].bActive ? -1 : i;
    }
    if (slot < 0) {
        return -1;
    }
    // The prop itself moves only for the first of several overlapping waves. Later ones are placed
    // through their slot's own model, so moving the prop would disturb those already running.
    if (count == 0) {
        if (distortion) {
            QEShockWave_Enable(position);
        }
        SetPos(position);
    }
    // The prop's culling box grows with the latest wave, so a large ring is
    // not culled. The prop's own box: the model's is shared by its template.
    ScaledVolume(modelVolume, maxRadius / MODEL_RADIUS, &volume);
    pBoundingVolume = &volume;
    Slot& s = slots[slot];
    if (s.pModel) {
        s.pModel->GetLocalToWorld()->SetTranslation(QEVector(position.x, position.y, position.z));
        s.pModel->SetLocalToWorldDirty();
    }
    s.radius = startRadius;
    s.maxRadius = maxRadius;
    s.spin = 0.0f;
    s.bActive = true;
    count++;
    // The node matrices still hold the scale and ground offsets of the slot's previous wave, so
    // they are reset before the new one is fitted.
    if (Animation* a = s.pModel ? s.pModel->GetAnimation() : nullptr) {
        Matrix identity;
        identity.SetIdentity();
        a->SetNodeMatrix(s.rootNode, &identity, false);
        for (s32 n : s.rimNodes) {
            a->SetNodeMatrix(n, &identity, false);
        }
    }
    // Kept as the game has it: the flags are the prop's, so this request
    // changes the waves already running (a harmless wave makes a running
    // hurting one harmless too).
    bShown = shown;
    bHurtA = hurtA;
    bHurtB = hurtB;
    bDistortion = distortion;
    // Fitted here as well as in Update, so the ring has its starting size even if it is drawn
    // before the next update.
    UpdateShockWave(slot);
    return slot;
}

// Note the crossed order: the message id goes into word0 and the target id into word1.
void ShockWave::SetMessage(int targetId, int messageId, QEProp*) {
    hitEvent.word0 = messageId;
    hitEvent.word1 = targetId;
    hitEvent.pData = nullptr;
}

float ShockWave::GetCurrentShockWaveRadius(int slot) const {
    // The range test lets a caller pass on the -1 that Start returns when no slot was free.
    if (slot < 0 || slot >= SLOTS || !slots[slot].bActive) {
        return 0.0f;
    }
    return slots[slot].radius;
}

// Expects gb.pHeroInterface to be set, which Update checks before calling. The offset arrives with
// its height already zeroed, so the knock is horizontal: an offset of (300, 0, 400) has length 500
// and gives (123, 0, 164).
void ShockWave::HurtHero(const QEVector3& d) {
    BaseHeroInterface* hero = gb.pHeroInterface;
    QEVector3 knock = d;
    const float len = sqrtf(d.x * d.x + d.z * d.z);
    knock = len > 0.0f ? QEVector(d.x / len, 0.0f, d.z / len) * KNOCK_BACK : QEVector(0.0f, 0.0f, 0.0f);
    // Invincibility holds back just the event; the hurt message below is sent either way.
    if (!hero->IsInvincible()) {
        hitEvent.Send(this, 0);
    }
    HurtMessage hurt;
    // When both hurt flags are set, this one wins. The other branch is reached with bHurtB alone,
    // because Update calls in only if one of them is set.
    if (bHurtA) {
        hurt.Init(HurtMessage::TYPE_KNOCK_BACK, this, knock, false, HurtMessage::RUMBLE_STRONG, 1.0f, false, true);
    } else {
        hurt.Init(HurtMessage::TYPE_KNOCK_BACK, this, knock, true, HurtMessage::RUMBLE_STRONG, 0.0f, false, true);
    }
    hurt.bInFirstPerson = true;
    // Comes after Init so that it replaces the amount either branch has chosen.
    if (hero->GetHeroType() == 1) {
        hurt.amount = 1.0f;
    }
    hero->Message(&hurt);
}

void ShockWave::Update() {
    const float dt = gUpdateTimeDelta;
    for (int i = 0; i < SLOTS; i++) {
        Slot& s = slots[i];
        if (!s.bActive) {
            continue;
        }
        s.radius += SPEED * dt;
        if (BaseHeroInterface* hero = gb.pHeroInterface) {
            // Measured from the slot's model, since the prop may still stand at the centre of an
            // earlier wave.
            const QEVector3 centre = s.pModel ? *s.pModel->GetLocalToWorld()->Translation3() : GetPos();
            QEVector3 d = hero->GetPos() - centre;
            d.y = 0.0f;
            // The hurting band runs from this inner edge to 0.9 of the radius. With a maximum of
            // 2000 and a radius of 1000 it covers 668 to 900. While the radius is below 332 the
            // inner edge is held at 0, which also keeps the squared comparison valid.
            float inner = s.radius - kInnerBand * s.maxRadius;
            inner = inner > 0.0f ? inner : 0.0f;
            const float d2 = d.x * d.x + d.z * d.z;
            const float band = kHurtBand * s.radius;
            if (!hero->InAir() && d2 < band * band && d2 > inner * inner && bShown && (bHurtA || bHurtB)) {
                HurtHero(d);
            }
        }
        UpdateShockWave(i);
        s.spin += kSpinStep;
        if (bDistortion) {
            QEShockWave_Set(i, s.radius - 400.0f, 500.0f, 150.0f * (1.0f - s.radius / s.maxRadius));
        }
        if (s.radius > s.maxRadius) {
            s.bActive = false;
            count--;
            // The distortion is shared, so it stays on until the last running wave has ended.
            if (count == 0) {
                QEShockWave_Disable();
            }
        }
    }
}

void ShockWave::UpdateShockWave(int slot) {
    Slot& s = slots[slot];
    Animation* a = s.pModel ? s.pModel->GetAnimation() : nullptr;
    if (!bShown || !a) {
        return;
    }
    Matrix root;
    root.SetIdentity();
    // Only x and z are scaled, so the ring widens without growing taller; a radius of 1000 gives a
    // factor of 2.
    root.Scale3x3(&root, QEVector(s.radius / MODEL_RADIUS, 1.0f, s.radius / MODEL_RADIUS));
    a->SetNodeMatrix(s.rootNode, &root, false);
    const float modelY = s.pModel->GetLocalToWorld()->m[13];
    Matrix m;
    // This matrix lives outside the loop, so a rim whose ray finds no ground takes the offset of
    // the rim before it, or none if no earlier ray has hit.
    m.SetIdentity();
    for (s32 node : s.rimNodes) {
        if (node < 0) {
            continue;
        }
        const QEVector3 p = s.pModel->GetNodeWorldPosition(node);
        QECollisionResult hit;
        hit.Init();
        if (QECollision_RayCollide(p + QEVector(0.0f, kRayUp, 0.0f), p - QEVector(0.0f, kRayDown, 0.0f), &hit,
                                   QECOLLISION_MODE_STATIC, 0)) {
            // A rim below the ground rises to it as one above it sinks to it
            // (the rim follows the ground everywhere); the recorded partial
            // lift, 20 + 0.4 (h - 20), hangs on the level's absolute height.
            const float target = hit.pos.y;
            // The offset is relative to the model's height. With ground at 130 and the model at
            // 100, the rim is shifted by 130 + 20 - 100 = 50.
            m.SetTranslation(QEVector(0.0f, target + kRimLift - modelY, 0.0f));
        }
        a->SetNodeMatrix(node, &m, false);
    }
    s.pModel->SetLocalToWorldDirty();
}

void ShockWave::Draw() {
    if (!bShown) {
        return;
    }
    View* view = View::GetCurrent();
    const float yaw = view ? view->cameraMatrix.GetRotationPYR().y : 0.0f;
    for (Slot& s : slots) {
        if (!s.bActive) {
            continue;
        }
        const float alpha = 1.0f - s.radius / s.maxRadius;
        // One warp model serves all the waves, so its matrix and alpha are rebuilt and drawn for
        // each running slot in turn.
        if (pWarp) {
            Matrix* m = pWarp->GetLocalToWorld();
            m->SetIdentity();
            m->SetRotationYaw(yaw - QE_PI);
            m->RotateRoll(m, s.spin);
            m->Scale3x3(m, 0.015f * s.radius);
            m->SetTranslation(GetPos());
            pWarp->SetLocalToWorldDirty();
            pWarp->colour[3] = alpha;
            pWarp->Draw();
        }
        if (s.pModel) {
            s.pModel->colour[3] = alpha;
            s.pModel->Draw();
        }
    }
}

void ShockWave_ServiceStart(QEProp* shockWave, const QEVector3& pos, float startRadius, float endRadius, bool shown,
                            bool hurtA, bool hurtB, bool distortion) {
    if (shockWave) {
        ((ShockWave*)shockWave)->Start(pos, startRadius, endRadius, shown, hurtA, hurtB, distortion);
    }
}
