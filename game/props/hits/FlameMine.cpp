/*
 * Runs a mine that Start puts on the track: it grows while it drops, burns once landed and blows
 * up when broken. Start sets the state, position and rotation, Update then moves and grows the
 * mine, and both models are placed from those shared fields. It leaves play through Shatter, which
 * broadcasts the blast message prepared in Start, or through SwitchOff when its fall finds no
 * ground. Both ways withdraw the obstruction that Start reported to pRaceProp.
 */
#include "game/props/hits/FlameMine.h"

#include <cmath>

#include "engine/collision/QECollisionManager.h"
#include "engine/core/scene/QEChunkSceneManager.h"
#include "engine/core/math/QERand.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/BoundingVolume.h"
#include "engine/render/model/Model.h"
#include "framework/PXMath.h"
#include "framework/sound/PXSound.h"
#include "framework/PropFlags.h"
#include "game/flow/messages/GameMessages.h"

namespace {

void SceneBroadcast(QEMessage* message, u32 searchMask, QEVector3* pos, float range) {
    gQE.SendMessage(message, searchMask, true, pos, range, true);
}

const char* const kFlameModelName = "P1247_FlameMine";

} // namespace

void (*FlameMine::pBroadcast)(QEMessage*, u32, QEVector3*, float) = SceneBroadcast;

void FlameMine::Init() {
    Shatterable::Init();
    loopVoice = 0;
    pRaceProp = nullptr;
    pTrackSection = nullptr;
    pFlameModel = nullptr;
    position = rotation = QEVector(0.0f, 0.0f, 0.0f);
    scale = flameScale = 0.0f;
    bLanded = false;
    airTime = 0.0f;
    inverseFrame.SetIdentity();
}

void FlameMine::LoadDone() {
    Shatterable::LoadDone();
    pFlameModel = Model::Create(kFlameModelName);
    // Every flame mine explodes when it breaks.
    GetDescriptor()->bSpawnExplosionOnShatter = true;
}

void FlameMine::Deinit() {
    PXSound_Stop(&loopVoice);
    if (pFlameModel) {
        pFlameModel->Destroy();
        pFlameModel = nullptr;
    }
    Shatterable::Deinit();
}

void FlameMine::Reset() {
    SimpleMessage(MSG_RACE_END);
    // Cleared ahead of the base reset, which thus finds it false.
    bStartActive = false;
    Shatterable::Reset();
    scale = 0.0f;
    position = rotation = QEVector(0.0f, 0.0f, 0.0f);
    PXSound_Stop(&loopVoice);
}

void FlameMine::PlaceModel(Model* model, float s) {
    if (!model) {
        return;
    }
    Matrix* m = model->GetLocalToWorld();
    Matrix turn;
    turn.SetRotationPYR(rotation);
    // The scale goes into the rotation part only; the translation is written afterwards, so the
    // position stays unscaled.
    m->Scale3x3(&turn, s);
    m->SetTranslation(position);
}

// Does nothing without a race prop. Init clears pRaceProp and pTrackSection, so they must be set
// before Start for the obstruction to be reported. The message lives on the stack and is gone once
// this returns.
void FlameMine::SendObstruction(int id) {
    if (!pRaceProp) {
        return;
    }
    ObstructionMsg m;
    m.id = id;
    m.pProp = this;
    m.pTrackSection = pTrackSection;
    pRaceProp->Message(&m);
}

void FlameMine::Start(QEVector3 pos, QEVector3 up, QEProp* owner, bool onGround) {
    state = STATE_INTACT;
    position = pos;
    scale = kStartScale;
    flameScale = onGround ? kStartScale : kAirFlameScale;
    const f32 yaw = QERand_Float(0.0f, 6.28318531f);
    Matrix frame;
    frame.SetIdentity();
    // The random yaw gives a level heading: 0 faces +Z, a quarter turn faces +X. If no frame can
    // be built from up, the mine stands upright with the same yaw.
    if (PXMath_BuildMatrixFromUp(&frame, up, QEVector(std::sin(yaw), 0.0f, std::cos(yaw)))) {
        rotation = frame.GetRotationPYR();
    } else {
        rotation = QEVector(0.0f, yaw, 0.0f);
    }
    PlaceModel(pModel, scale);
    Matrix unscaled;
    unscaled.SetRotationPYR(rotation);
    unscaled.SetTranslation(position);
    // Built without the scale, so AnswerWithin tests against the full-size box even while the mine
    // is still growing.
    inverseFrame.InverseSimple(&unscaled);
    shatter.Reset();
    bLanded = onGround;
    airTime = 0.0f;
    // A fresh message drops whatever an earlier use left in it; Shatter sends it later.
    explodeMsg = ExplodeMsg();
    explodeMsg.pExploding = this;
    explodeMsg.pSource = owner;
    explodeMsg.bHurtEnemies = 1;
    SendObstruction(MSG_OBSTRUCTION_ON);
    SimpleMessage(PROPFLAG_MSG_FUNCTION_ON);
}

// Off the track for good: no sound, no obstruction, reusable.
void FlameMine::SwitchOff() {
    PXSound_Stop(&loopVoice);
    SendObstruction(MSG_OBSTRUCTION_OFF);
    state = STATE_INACTIVE;
}

void FlameMine::Fall() {
    QEVector3 next = position;
    next.y -= kFallSpeed * gUpdateTimeDelta;
    QECollisionResult hit;
    hit.Init();
    // The ray covers exactly this update's drop, so a fast fall cannot skip past a floor. At 300
    // units a second and 30 updates a second it would be 10 units long.
    if (QECollision_RayCollide(position, next, &hit, QECOLLISION_MODE_STATIC, 0)) {
        bLanded = true;
        position.y = hit.pos.y - kSink;
        Matrix m;
        m.SetIdentity();
        // The model's present heading, flattened to the ground plane, is kept when the mine tilts
        // to the surface; +Z stands in when nothing is left of it.
        const QEVector3 fwd =
            pModel ? QEVector(pModel->GetLocalToWorld()->m[8], 0.0f, pModel->GetLocalToWorld()->m[10]) : QEVector(0, 0, 1);
        if (PXMath_BuildMatrixFromUp(&m, hit.normal, fwd.MagSquared() > 0.0f ? fwd : QEVector(0.0f, 0.0f, 1.0f))) {
            rotation = m.GetRotationPYR();
        }
        return;
    }
    position = next;
    airTime += gUpdateTimeDelta;
    QECollisionManager* manager = gQE.GetCollisionManager();
    const bool bOutside = manager && manager->IsInitialised() && !manager->IsWithin(position);
    if (airTime >= kVoidTime || bOutside) {
        SwitchOff();
    }
}

void FlameMine::Update() {
    Shatterable::Update();
    if (state != STATE_INTACT && state != STATE_SHATTERING) {
        return;
    }
    // Growth stops at 1: from 0.95, a step of 0.1 would give 1.05, so 1 is taken.
    scale = scale + kGrowRate * gUpdateTimeDelta < 1.0f ? scale + kGrowRate * gUpdateTimeDelta : 1.0f;
    if (!PXSound_IsVoicePlaying(loopVoice)) {
        loopVoice = PXSound_Play3d(SND_LOOP, &position);
    }
    const bool bWasLanded = bLanded;
    if (!bLanded) {
        Fall();
        // Fall may have switched the mine off; going on would place a model that has left play.
        if (state == STATE_INACTIVE) {
            return;
        }
    }
    // Uses the landing state from before Fall, so the flame starts growing one update after
    // touchdown.
    if (bWasLanded) {
        flameScale = flameScale + kGrowRate * gUpdateTimeDelta < 1.0f ? flameScale + kGrowRate * gUpdateTimeDelta : 1.0f;
        PlaceModel(pFlameModel, flameScale);
    }
    PlaceModel(pModel, scale);
    if (state == STATE_INTACT) {
        // Too small a mine does not collide yet. Outside the intact state this leaves the
        // collision flag alone.
        collisionInfo.enabled = scale >= kCollideScale ? 1 : 0;
    }
}

void FlameMine::Draw() {
    if (state == STATE_INTACT && bLanded && pFlameModel) {
        pFlameModel->Draw();
    }
    Shatterable::Draw();
}

void FlameMine::AnswerWithin(QEMessage* message) {
    IsWithInMessage* m = reinterpret_cast<IsWithInMessage*>(message);
    BoundingVolume* bv = pModel ? pModel->GetBoundingVolume(SUBOBJECT_MESH, -1) : nullptr;
    if (!bv) {
        return;
    }
    // Scaling min and size alike stretches the box about the model's origin: with a factor of 1.5,
    // min -2 and size 4 become -3 and 6, reaching from -3 to 3.
    const QEVector3 lo = bv->min * kWithinScale;
    const QEVector3 size = bv->size * kWithinScale;
    const QEVector3 p = ApplyMatrix(m->position, &inverseFrame);
    const bool bInside = p.x >= lo.x && p.x <= lo.x + size.x && p.y >= lo.y && p.y <= lo.y + size.y &&
                         p.z >= lo.z && p.z <= lo.z + size.z;
    // Half the queries go unanswered, so that the racers do not all swerve.
    if (bInside && QERand_Int(0, 100) < 50) {
        m->kind = 1;
        m->bAnswer = 1;
        // The query's point is replaced by the mine's own position, so it must be read before
        // this. An unanswered message stays as it came.
        m->position = position;
    }
}

void FlameMine::Message(QEMessage* message) {
    if (!message || state == STATE_SHATTERED || state == STATE_INACTIVE) {
        return;
    }
    if (message->id == MSG_AOE) {
        // An area hit is used up here even while the mine is shattering, and never reaches the
        // base handler.
        if (state == STATE_INTACT) {
            TakeDamage(1.0f);
            if (health <= 0.0f) {
                Shatter(false, nullptr, -1, nullptr);
            }
        }
        return;
    }
    if (message->id == MSG_IS_WITHIN) {
        AnswerWithin(message);
        return;
    }
    Shatterable::Message(message);
}

void FlameMine::Shatter(bool slowSpin, QEVector3* soundPos, int sound, QEVector3* push) {
    Shatterable::Shatter(slowSpin, soundPos, sound, push);
    // The burning loop ends with the mine.
    PXSound_Stop(&loopVoice);
    if (pBroadcast) {
        pBroadcast(&explodeMsg, BLAST_MASK, &position, kBlastRange);
    }
    SendObstruction(MSG_OBSTRUCTION_OFF);
    SimpleMessage(PROPFLAG_MSG_FUNCTION_OFF);
}
