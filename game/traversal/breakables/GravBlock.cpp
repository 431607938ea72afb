/*
 * Steps a floating block through six states on top of the breakable prop it derives from. Messages
 * and timers pick the state; the moving states shift the block through MoveTo, and Update wraps
 * them in the platform's begin and end calls so riders are carried. A finished trip goes through
 * Stop into IDLE, where idleTimer decides whether another one starts by itself. A second prop
 * holds a list of block ids and hands gravity punches on to them.
 */
#include "game/traversal/breakables/GravBlock.h"

#include <algorithm>
#include <cmath>

#include "engine/collision/QECollision.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/BoundingVolume.h"
#include "engine/render/model/Model.h"
#include "framework/PXMath.h"
#include "framework/sound/PXSound.h"
#include "framework/PropFlags.h"
#include "game/actors/CharacterMessages.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"

namespace {

// Looked up by BlockState value, so the rows must stay in the order DISABLED, IDLE, MOVE_DOWN,
// MOVE_UP, FOLLOW_PATH, SHATTER.
const PXStateMachine<GravBlock>::State kStates[] = {
    {&GravBlock::DisabledEnter, nullptr, &GravBlock::DisabledUpdate},
    {&GravBlock::IdleEnter, nullptr, &GravBlock::IdleUpdate},
    {&GravBlock::MoveDownEnter, nullptr, &GravBlock::MoveDownUpdate},
    {&GravBlock::MoveUpEnter, nullptr, &GravBlock::MoveUpUpdate},
    {&GravBlock::FollowPathEnter, nullptr, &GravBlock::FollowPathUpdate},
    {&GravBlock::ShatterEnter, nullptr, &GravBlock::ShatterUpdate},
};

// Adds up the straight pieces between neighbouring points: (0,0,0), (300,0,0), (300,400,0) gives
// 300 + 400 = 700. A single point gives 0.
float SegmentLength(PXPathSegment* s) {
    float sum = 0.0f;
    for (int i = 1; i < s->GetNumPoints(); i++) {
        sum += (s->GetPoint(i)->GetPos() - s->GetPoint(i - 1)->GetPos()).Magnitude();
    }
    return sum;
}

void PlayAt(int snd, QEProp* p) {
    if (snd > 0 && p->pLocalToWorld) {
        QEVector3 at = p->GetPos();
        PXSound_Play3d(snd, &at);
    }
}

} // namespace

// ------------------------------------------------------------------ type

void GravBlockDescriptor::Init() {
    ShatterableDescriptor::Init();
    sndMoving = sndStop = 0;
    platformDesc.maxTiltAngle = 0.0f;
    platformDesc.fullTiltDistance = platformDesc.levelDistance = 0.0f;
    platformDesc.tiltSpeed = 6.0f;
    platformDesc.flag = 0;
    platformDesc.collisionModelCount = 0;
    searchMask = PROP_Prop | PROP_CutScene;
}

bool GravBlockDescriptor::LoadLine(QEIniLine* line) {
    return ShatterableDescriptor::LoadLine(line) || PXSound_LoadLine(line, "sndMoving", &sndMoving) ||
           PXSound_LoadLine(line, "sndStop", &sndStop);
}

void GravBlockDescriptor::LoadDone() {
    ShatterableDescriptor::LoadDone();
    platformDesc.maxTiltAngle = 0.0f; // the block never tilts
    if (BoundingVolume* box = pModel ? pModel->GetBoundingVolume(-1) : nullptr) {
        // Distance from the model's origin to the box's minimum corner: (-30, -40, 0) gives 50,
        // and so a level distance of 5. A result that is not finite becomes 0.
        const float r = QEVector(box->min.x, box->min.y, box->min.z).Magnitude();
        platformDesc.fullTiltDistance = std::isfinite(r) ? r : 0.0f;
        platformDesc.levelDistance = 0.1f * platformDesc.fullTiltDistance;
    }
}

// ------------------------------------------------------------------ block

void GravBlock::Init() {
    Shatterable::Init();
    platform.Init(pDescriptor ? &GetDescriptor()->platformDesc : nullptr, &collisionInfo);
    path.Init();
    pSegment = nullptr;
    states.Init(kStates, this, nullptr);
    pathID = -1;
    pathMoveSpeed = kDropSpeed;
    pathMoveTime = 0.0f;
    idleTime = 0.0f;
    bEnabledAtStart = true;
    home = homeRot = target = QEVector(0.0f, 0.0f, 0.0f);
    idleTimer = 0.0f;
    blockAlpha = 1.0f;
    bMoving = 0;
    if (pDescriptor && GetDescriptor()->sndMoving > 0) {
        movingSound.Init(1.0f, 1.0f);
    }
}

bool GravBlock::LoadLine(QEIniLine* line) {
    return Shatterable::LoadLine(line) || line->LoadInt("pathID", &pathID) ||
           line->LoadFloat("pathMoveSpeed", &pathMoveSpeed) || line->LoadFloat("pathMoveTime", &pathMoveTime) ||
           line->LoadFloat("idleTime", &idleTime) || line->LoadBool("bEnabledAtStart", &bEnabledAtStart);
}

void GravBlock::LoadDone() {
    Shatterable::LoadDone();
    platform.LoadDone(pLocalToWorld, collisionHandles, nullptr);
    home = pLocalToWorld ? GetPos() : QEVector(0.0f, 0.0f, 0.0f);
    homeRot = QEProp::loadInfo.rot;
    platform.SetPYR(homeRot);
    states.SetState(this, bEnabledAtStart ? IDLE : DISABLED, true);
}

void GravBlock::Deinit() {
    movingSound.Reset();
    Shatterable::Deinit();
    path.Deinit();
    states.Deinit();
    platform.DetachAll();
    platform.Deinit();
}

void GravBlock::RewindPath() {
    if (HasPath()) {
        // Starts at point 0 and steps on once, so the first trip heads for the next point and not
        // for the one the path begins at.
        path.SetTo(pSegment, 0);
        path.Next();
    }
}

void GravBlock::Resolve() {
    GameProp::Resolve();
    if (pathID <= 0) {
        return;
    }
    // A path that resolves to nothing leaves the block dropping and rising.
    pSegment = PXPath_SegmentOfProp(QESceneManager::PropResolver_Resolve(pathID));
    if (!pSegment || pSegment->GetNumPoints() < 1) {
        pSegment = nullptr;
        OSReport("GravBlock: pathID %d names no path\n", pathID);
        return;
    }
    RewindPath();
    // A travel time wins over pathMoveSpeed: 1,200 units in 4 s gives 300 a second. Pauses at the
    // points come on top of that time.
    if (pathMoveTime != 0.0f) {
        pathMoveSpeed = SegmentLength(pSegment) / pathMoveTime;
    }
}

void GravBlock::Update() {
    // Must come before the states move the block, with EndUpdate after them, for the platform to
    // see the frame's movement.
    platform.BeginUpdate();
    states.Update(this);
    if (GetDescriptor()->sndMoving > 0) {
        movingSound.Update(GetDescriptor()->sndMoving, true, bMoving != 0, this, nullptr, 0, -1);
    }
    if (GetState() != DISABLED) {
        Shatterable::Update();
        platform.UpdateTilt();
        platform.EndUpdate();
        blockAlpha = std::min(1.0f, blockAlpha + gUpdateTimeDelta);
    }
}

void GravBlock::Draw() {
    if (GetState() == DISABLED) {
        return;
    }
    // The factor is for this draw only. Left in fadeAlpha it would pile up: at blockAlpha 0.5
    // successive frames would draw at 0.5, 0.25, 0.125.
    const float saved = fadeAlpha;
    fadeAlpha *= blockAlpha;
    Shatterable::Draw();
    fadeAlpha = saved;
}

void GravBlock::MoveTo(const QEVector3& p) {
    if (!pLocalToWorld) {
        return;
    }
    pLocalToWorld->SetTranslation(p);
    if (pModel) {
        pModel->SetLocalToWorldDirty();
    }
}

// Callers set idleTimer first, because IdleEnter leaves it alone and IdleUpdate acts on it.
void GravBlock::Stop(int next) {
    states.SetState(this, next, true);
    PlayAt(GetDescriptor()->sndStop, this);
}

void GravBlock::CheckEnemy() {
    if (!pLocalToWorld) {
        return;
    }
    // Without this the sphere, centred on the block itself, could report the block as its one hit.
    QECollisionTempDisableHelper self(&collisionInfo, false);
    QECollisionResult hit;
    hit.Init();
    if (QECollision_SphereCollide(GetPos(), kEnemyReach, &hit, 1, QECOLLISION_MODE_DYNAMIC, 0) > 0) {
        QEProp* p = hit.GetProp();
        if (p && p != this && p->pDescriptor && (p->pDescriptor->searchMask & PROP_Enemy)) {
            p->SimpleMessage(MSG_DIE);
        }
    }
}

// Tests the point in the model's own space, edges included; without a bounding volume the answer
// is false. With the block at height 100 and blockAt at 500, a point at 450 is tested as 50, still
// 50 below.
bool GravBlock::HeroInBox(const QEVector3& at, const QEVector3& blockAt) {
    BoundingVolume* bv = pModel ? pModel->GetBoundingVolume(SUBOBJECT_MESH, -1) : nullptr;
    if (!bv || !pLocalToWorld) {
        return false;
    }
    Matrix inverse;
    inverse.Inverse(pLocalToWorld);
    // The block's frame placed at blockAt (its home when it is away).
    const QEVector3 local = ApplyMatrix(at - blockAt + GetPos(), &inverse);
    const QEVector3 hi = bv->min + bv->size;
    return local.x >= bv->min.x && local.x <= hi.x && local.y >= bv->min.y && local.y <= hi.y &&
           local.z >= bv->min.z && local.z <= hi.z;
}

// Breaks the block when the point 220 above the hero's position is under the block's origin and
// inside its box. Block at 500, hero at 250: the head is at 470, so the box must reach 30 down.
bool GravBlock::CrushTest(bool bDropping) {
    QEProp* hero = gb.pHeroInterface ? gb.pHeroInterface->GetProp() : nullptr;
    if (!hero || !hero->pLocalToWorld || !pLocalToWorld) {
        return false;
    }
    const QEVector3 head = hero->GetPos() + QEVector(0.0f, kHeroHead, 0.0f);
    if (!(head.y < GetPos().y) || !HeroInBox(head, GetPos())) {
        return false;
    }
    if (bDropping) {
        state = STATE_INTACT;
    }
    SimpleMessage(MSG_SHATTER);
    bMoving = 0;
    states.SetState(this, SHATTER, true);
    return true; // the hero is not hurt
}

// -------------------------------------------------------------- states

void GravBlock::DisabledEnter() {
    bMoving = 0;
    collisionInfo.enabled = 0;
}

void GravBlock::DisabledUpdate() { collisionInfo.enabled = 0; }

void GravBlock::IdleEnter() {
    bMoving = 0;
    collisionInfo.enabled = 1;
}

// A timer already at 0 leaves the block where it is: after a drop with
// idleTime 0 it stays down until punched again.
void GravBlock::IdleUpdate() {
    if (idleTimer <= 0.0f) {
        return;
    }
    idleTimer -= gUpdateTimeDelta;
    if (idleTimer <= 0.0f) {
        idleTimer = 0.0f;
        states.SetState(this, HasPath() ? FOLLOW_PATH : MOVE_UP, true);
    }
}

void GravBlock::MoveDownEnter() {
    bMoving = 1;
    const QEVector3 at = pLocalToWorld ? GetPos() : home;
    QECollisionResult ground;
    ground.Init();
    bool bFound = false;
    {
        QECollisionTempDisableHelper self(&collisionInfo, false);
        // The search starts 20 up, so ground level with the block's origin is still found. The
        // block's own collision is off meanwhile, or it could be taken for the ground.
        bFound = QECollision_GetGroundPoint(at + QEVector(0.0f, 20.0f, 0.0f), kGroundDepth, &ground, SKIP_SURFACE, 0,
                                            nullptr,
                                            (QECollisionMode)(QECOLLISION_MODE_DYNAMIC | QECOLLISION_MODE_GROUND));
    }
    // Rests 10 above the ground found. With none, a block at 3000 gets 3000 - 1980 + 10 = 1030, so
    // the drop still ends.
    target = bFound ? ground.pos : at - QEVector(0.0f, kNoGroundDrop, 0.0f);
    target.y += 10.0f;
}

void GravBlock::MoveDownUpdate() {
    if (!pLocalToWorld) {
        return;
    }
    QEVector3 p = GetPos();
    // Tested before the step, so the block can rest up to one step under target: at 60 frames a
    // second, heights 12, 7 for a target of 10.
    if (p.y <= target.y) {
        idleTimer = idleTime;
        Stop(IDLE);
        return;
    }
    p.y -= kDropSpeed * gUpdateTimeDelta;
    MoveTo(p);
    if (!CrushTest(true)) {
        CheckEnemy();
    }
}

void GravBlock::MoveUpEnter() { bMoving = 1; }

void GravBlock::MoveUpUpdate() {
    if (!pLocalToWorld) {
        return;
    }
    QEVector3 p = GetPos();
    // The climb is cut off exactly at home and clears the timer, so the block then waits for a
    // punch.
    p.y += kDropSpeed * gUpdateTimeDelta;
    if (p.y >= home.y) {
        p.y = home.y;
        MoveTo(p);
        idleTimer = 0.0f;
        Stop(IDLE);
        return;
    }
    MoveTo(p);
}

void GravBlock::FollowPathEnter() { bMoving = 1; }

void GravBlock::FollowPathUpdate() {
    if (!pLocalToWorld || !HasPath()) {
        states.SetState(this, IDLE, true);
        return;
    }
    QEVector3 p = GetPos();
    const QEVector3 goal = path.GetCurrentPos();
    const QEVector3 to = goal - p;
    const float dist = to.Magnitude();
    const float step = pathMoveSpeed * gUpdateTimeDelta;
    // A step that reaches the goal lands on it, which also keeps a distance of 0 out of the
    // division. With a step of 5, a goal 3 away is hit exactly.
    p = step >= dist ? goal : p + to * (step / dist);
    MoveTo(p);
    if (path.IsPastPoint(p) || path.IsNearPoint(p, kArrive) || step >= dist) {
        // Read before Next moves the iterator on. Arriving at point 0 clears the timer, so the
        // block waits there for a punch; at other points it goes on by itself after idleTime, if
        // that is above 0.
        const int noted = path.GetCurrentIndex();
        path.Next();
        idleTimer = noted == 0 ? 0.0f : idleTime;
        Stop(IDLE);
        return;
    }
    if (!CrushTest(false)) {
        CheckEnemy();
    }
}

void GravBlock::ShatterEnter() {
    collisionInfo.enabled = 0;
    bMoving = 0;
    RewindPath();
}

void GravBlock::ShatterUpdate() {
    if (state != STATE_SHATTERED) {
        return; // the pieces are still flying
    }
    QECollisionResult hit;
    hit.Init();
    // The block's own collision has been off since ShatterEnter, so it can't hold up its own
    // return. Other dynamic collision within 350 of home does.
    if (QECollision_SphereCollide(home, kHomeClear, &hit, 1, QECOLLISION_MODE_DYNAMIC, 0) > 0) {
        return;
    }
    QEProp* hero = gb.pHeroInterface ? gb.pHeroInterface->GetProp() : nullptr;
    if (hero && hero->pLocalToWorld && pLocalToWorld) {
        QEVector3 h = hero->GetPos();
        // The hero's height is swapped for home's, so standing far below or above the spot holds
        // the block back as well.
        h.y = home.y;
        if (HeroInBox(h, home)) {
            return;
        }
    }
    Shatterable::Reset();
    states.SetState(this, IDLE, true);
    MoveTo(home);
    collisionInfo.enabled = 1;
    blockAlpha = 0.0f; // fades in over a second
}

void GravBlock::Message(QEMessage* m) {
    if (!m) {
        return;
    }
    switch (m->id) {
    case MSG_RADIZU_PUNCH:
        // A punch counts only in IDLE, so one that lands during a trip is ignored; during a pause
        // on a path it sends the block on early.
        if (static_cast<RadizuPunchMsg*>(m)->GetType() == PUNCH_GRAVITY && GetState() == IDLE) {
            states.SetState(this, HasPath() ? FOLLOW_PATH : MOVE_DOWN, false);
        }
        break;
    // Kept from Shatterable, so these messages do not break the block; the platform below still
    // gets them.
    case MSG_EXPLODE:
    case MSG_HIT_BY_PROJECTILE: break;
    case PROPFLAG_MSG_FUNCTION_OFF:
    case PROPFLAG_MSG_DISABLE: states.SetState(this, DISABLED, true); break;
    case PROPFLAG_MSG_FUNCTION_ON:
    case PROPFLAG_MSG_ENABLE: states.SetState(this, IDLE, true); break;
    default: Shatterable::Message(m); break;
    }
    if (GetDescriptor()->sndMoving > 0) {
        movingSound.player.Message(m);
    }
    platform.Message(m);
}

// ------------------------------------------------------------------- base

void GravBlockBase::Init() {
    GameProp::Init();
    pIds = nullptr;
    count = filled = 0;
}

bool GravBlockBase::LoadLine(QEIniLine* line) {
    if (GameProp::LoadLine(line)) {
        return true;
    }
    if (!line->IsField("GravBlockId")) {
        return false;
    }
    QEIni* ini = line->GetIni();
    // Counts the sublines first to allocate once. count is the room and filled the ids stored: 4
    // sublines, one of them without a GravBlockID, give 4 and 3.
    if (!pIds) {
        int n = 0;
        for (QEIniLine* sub = ini ? ini->GetSubLine(line) : nullptr; sub; sub = ini->GetNextLine(sub)) {
            n++;
        }
        pIds = n > 0 ? (s32*)EventMessage::MsgAlloc(n * (int)sizeof(s32)) : nullptr;
        if (n > 0 && !pIds) {
            OSReport("GravBlockBase: the message pool has no room for %d block ids; they are left out\n", n);
        }
        count = pIds ? n : 0;
        filled = 0;
    }
    for (QEIniLine* sub = ini ? ini->GetSubLine(line) : nullptr; sub; sub = ini->GetNextLine(sub)) {
        int id = 0;
        if (filled < count && sub->LoadInt("GravBlockID", &id)) {
            pIds[filled++] = id;
        }
    }
    return true;
}

void GravBlockBase::Message(QEMessage* m) {
    if (!m) {
        return;
    }
    switch (m->id) {
    case MSG_RADIZU_PUNCH:
        if (static_cast<RadizuPunchMsg*>(m)->GetType() == GravBlock::PUNCH_GRAVITY) {
            // Runs to filled, as slots past it were never written. Ids are looked up at each
            // punch, and one that resolves to nothing is skipped.
            for (int i = 0; i < filled; i++) {
                if (QEProp* p = QESceneManager::PropResolver_Resolve(pIds[i])) {
                    p->Message(m);
                }
            }
        }
        return;
    case MSG_EXPLODE:
    case MSG_HIT_BY_PROJECTILE: return;
    default: GameProp::Message(m); return;
    }
}
