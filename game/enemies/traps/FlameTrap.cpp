/*
 * Runs a trap whose nozzles shoot jets of fire on timers, with an optional part that turns towards
 * the hero. The type loads the nozzles' reference points; the trap makes one Flame for each,
 * places them in Resolve and sets their timers in Reset. Update then takes each jet through its
 * lit and unlit times. A jet is two things kept side by side: particles for the eye, and a segment
 * from start to end that grows and shrinks, which Burn tests when an attack request arrives. The
 * particle system is created later than the trap, so code that uses it allows for null.
 */
#include "game/enemies/traps/FlameTrap.h"

#include <cstdio>
#include <cstring>

#include "engine/core/QEHeap.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/System_GC.h"
#include "engine/core/math/QEMatrix.h"
#include "engine/core/math/QERand.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/render/model/Animation.h"
#include "engine/render/model/Model.h"
#include "engine/render/effects/QEParticleSystem.h"
#include "framework/sound/PXSound.h"
#include "framework/PropFlags.h"
#include "game/actors/ToolsShape.h"
#include "game/effects/particles/ParticleFamily.h"
#include "game/flow/lights/GameLightManager.h"
#include "game/flow/properties/AttackManager.h"
#include "game/flow/properties/GameProperties.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"

namespace {

constexpr f32 kPi = 3.1415927f;

// Returns a new array that the caller frees with FreeArray, or null if the allocation fails. Names
// count from 1, so entry 0 of "r_flame%02d" is r_flame01. An entry is -1 when there is no model.
int* RefArray(Model* model, const char* format, int count) {
    int* out = QEHeap_NewZeroedArray<int>(count);
    for (int i = 0; out && i < count; i++) {
        char name[16];
        snprintf(name, sizeof name, format, i + 1);
        out[i] = model ? model->GetRefPointIndex(name) : -1;
    }
    return out;
}

void FreeArray(int** p) {
    ::operator delete((void*)*p);
    *p = nullptr;
}

// LoadDone subtracts two of these, so a nozzle with both points missing gets a zero vector and
// falls back to pointing straight up.
QEVector3 RefOrigin(Model* model, int ref) {
    return model && ref >= 0 ? model->GetRefPointOrigin(ref) : QEVector(0.0f, 0.0f, 0.0f);
}

// The box around a box turned by rot (its eight corners turned).
BoundingVolume TurnedBox(const BoundingVolume& box, const Matrix* rot) {
    QEVector3 lo = QEVector(0.0f, 0.0f, 0.0f), hi = lo;
    for (int c = 0; c < 8; c++) {
        // The three low bits of c pick the side on each axis: c = 5 takes the far x, the near y
        // and the far z.
        const QEVector3 corner = QEVector(box.min.x + ((c & 1) ? box.size.x : 0.0f),
                                          box.min.y + ((c & 2) ? box.size.y : 0.0f),
                                          box.min.z + ((c & 4) ? box.size.z : 0.0f));
        const QEVector3 p = ApplyRotMatrix(corner, rot);
        // The first corner replaces the zeros set above; otherwise a box lying away from the
        // origin would be stretched to include it.
        lo = c == 0 ? p : QEVector(p.x < lo.x ? p.x : lo.x, p.y < lo.y ? p.y : lo.y, p.z < lo.z ? p.z : lo.z);
        hi = c == 0 ? p : QEVector(p.x > hi.x ? p.x : hi.x, p.y > hi.y ? p.y : hi.y, p.z > hi.z ? p.z : hi.z);
    }
    BoundingVolume out = box;
    out.min = QEVector(lo.x, lo.y, lo.z, box.min.w);
    out.size = QEVector(hi.x - lo.x, hi.y - lo.y, hi.z - lo.z, box.size.w);
    return out;
}

} // namespace

// ------------------------------------------------------------------ descriptor

void FlameTrapDescriptor::Init() {
    GamePropDescriptor::Init();
    rotateSubObject[0] = 0;
    // -1 means that no part turns; Resolve and Update test for it before they steer.
    rotateNode = -1;
    flameRefs = dirRefs = nullptr;
    flameRefPoints = 0;
    sndFlame = 0;
    searchMask = PROP_Prop | PROP_Trap;
}

bool FlameTrapDescriptor::LoadLine(QEIniLine* line) {
    if (GamePropDescriptor::LoadLine(line) || line->LoadInt("FlameRefPoints", &flameRefPoints)) {
        return true;
    }
    if (line->IsField("sndFlame")) {
        // A sound that does not load becomes 0, which UpdateSounds takes as no sound. The line
        // still counts as read.
        if (!PXSound_LoadLine(line, "sndFlame", &sndFlame)) {
            sndFlame = 0;
        }
        return true;
    }
    const char* s = nullptr;
    if (line->LoadString("RotateSubObject", &s)) {
        strncpy(rotateSubObject, s ? s : "", NAME_LENGTH - 1);
        // strncpy writes no terminator when the name fills the space, so it is set by hand.
        rotateSubObject[NAME_LENGTH - 1] = 0;
        return true;
    }
    return false;
}

void FlameTrapDescriptor::LoadDone() {
    GamePropDescriptor::LoadDone();
    Animation* anim = pModel ? pModel->GetAnimation() : nullptr;
    // No animation or no name gives -1, which switches the steering off.
    rotateNode = anim && rotateSubObject[0] ? anim->GetNodeIndex(rotateSubObject) : -1;
    // A negative count reads as none.
    flameRefPoints = flameRefPoints < 0 ? 0 : (flameRefPoints > MAX_NOZZLES ? MAX_NOZZLES : flameRefPoints);
    // The arrays are sized by the count, so they come after it has been brought into range. With
    // no nozzles both stay null.
    if (flameRefPoints > 0) {
        flameRefs = RefArray(pModel, "r_flame%02d", flameRefPoints);
        dirRefs = RefArray(pModel, "r_dir%02d", flameRefPoints);
    }
}

void FlameTrapDescriptor::Deinit() {
    FreeArray(&flameRefs);
    FreeArray(&dirRefs);
    GamePropDescriptor::Deinit();
}

// ------------------------------------------------------------------ trap

void FlameTrap::Init() {
    GameProp::Init();
    memset((void*)&lookAt, 0, sizeof lookAt);
    lookAt.node = -1;
    cullVolume = BoundingVolume();
    light = nullptr;
    bLightLooked = false;
    flames = nullptr;
    offTime = 4.0f;
    // Gives 7.5 to 9 seconds unless the level sets onTime, so traps without that line drift apart.
    onTime = 8.0f + QERand_Float(-0.5f, 1.0f);
    startOffset = delay = HeightOffset = 0.0f;
    flameHeight = 270.0f;
    flameScale = 1.0f;
    flamePS = nullptr;
    bLookAtReady = false;
}

bool FlameTrap::LoadLine(QEIniLine* line) {
    return GameProp::LoadLine(line) || line->LoadFloat("offTime", &offTime) || line->LoadFloat("onTime", &onTime) ||
           line->LoadFloat("startOffset", &startOffset) || line->LoadFloat("delay", &delay) ||
           line->LoadFloat("HeightOffset", &HeightOffset) || line->LoadFloat("flameHeight", &flameHeight);
}

void FlameTrap::LoadDone() {
    Matrix r, inv;
    r.SetRotationPYR(loadInfo.rot);
    // The inverse of the placement's rotation takes world directions back into the trap's own
    // space, where the particles' directions are kept.
    inv.InverseSimple(&r);
    flameScale = loadInfo.scale.x;
    GameProp::LoadDone();
    if (QESceneManager* scene = QESceneManager::GetInstance()) {
        // The system arrives later through the address handed over here, so flamePS may still be
        // null when the trap first runs.
        scene->CreatePropDeferred("FlamePS", &flamePS);
    }
    FlameTrapDescriptor* d = GetDescriptor();
    flames = QEHeap_NewZeroedArray<Flame>(d->flameRefPoints);
    for (int i = 0; i < NozzleCount(); i++) {
        // The jet points from the nozzle's flame point to its direction point, both in model
        // space.
        const QEVector3 dir = RefOrigin(pModel, d->dirRefs[i]) - RefOrigin(pModel, d->flameRefs[i]);
        Flame& f = flames[i];
        // Points that lie together give no direction to normalise, so the jet goes straight up in
        // the world. localDir below is then that same upward direction seen from the turned trap.
        f.worldDir = dir.Dot() > 1e-8f ? Normalise(ApplyRotMatrix(dir, &r)) : QEVector(0.0f, 1.0f, 0.0f);
        f.localDir = Normalise(ApplyRotMatrix(f.worldDir, &inv));
    }
    const int hidden = pModel ? pModel->GetSubObjectIndex(SUBOBJECT_MESH, "A_Flame") : -1;
    if (hidden >= 0) {
        pModel->EnableSubObject(SUBOBJECT_MESH, hidden, false, 1);
        pModel->SetFlag(MODEL_FLAG_CUSTOM_MATRICES, true);
    }
}

void FlameTrap::Deinit() {
    GameProp::Deinit();
    sound.Stop();
    ::operator delete((void*)flames);
    flames = nullptr;
    if (QESceneManager* scene = QESceneManager::GetInstance()) {
        // The pending creation holds the address of this trap's flamePS, so it must be called off
        // before the trap goes away.
        scene->CancelPropDeferred(&flamePS);
    }
}

void FlameTrap::Resolve() {
    GameProp::Resolve();
    if (flamePS && pLocalToWorld) {
        QEBaseParticleSystem* ps = static_cast<QEBaseParticleSystem*>(flamePS);
        // The system gets a copy and points at that copy, so it stays where the trap stood at this
        // moment. EmitFire and FollowHero convert into this same frame.
        ps->matrix = *pLocalToWorld;
        ps->pLocalToWorld = &ps->matrix;
    }
    if (!NozzleCount()) {
        return;
    }
    // The culling volume follows the placement's rotation (flame 0's
    // direction is no angle), widened for the jets. The particle type's
    // box is shared by every trap, so it is not narrowed to this one: the
    // flames are never culled away too early.
    Matrix r;
    r.SetRotationPYR(loadInfo.rot);
    BoundingVolume* whole = pModel ? pModel->GetBoundingVolume(-1) : nullptr;
    if (whole) {
        cullVolume = TurnedBox(*whole, &r);
        // Moving the corner out by the margin and adding twice the margin to the size widens both
        // sides alike: with a margin of 100, -50 to 50 becomes -150 to 150. Height grows by
        // HeightOffset and at the top alone.
        cullVolume.min.x -= kCullWiden;
        cullVolume.min.z -= kCullWiden;
        cullVolume.size.x += 2.0f * kCullWiden;
        cullVolume.size.z += 2.0f * kCullWiden;
        cullVolume.size.y += HeightOffset;
    }
    FlameTrapDescriptor* d = GetDescriptor();
    if (d->rotateNode > -1 && pModel) {
        lookAt.Init(pModel, d->rotateNode, NLSTYLE_FULL_TURN);
        lookAt.speed = 6.0f;
        bLookAtReady = true;
    }
    for (int i = 0; i < NozzleCount(); i++) {
        // A nozzle without its reference point burns from the trap's own position. Start and end
        // are equal, so the jet begins with no length.
        flames[i].start = pModel && d->flameRefs[i] >= 0 ? pModel->GetRefPointWorldPosition(d->flameRefs[i]) : GetPos();
        flames[i].end = flames[i].start;
    }
}

void FlameTrap::Reset() {
    flags |= PROPFLAG_FUNCTIONING;
    GameProp::Reset();
    for (int i = 0; i < NozzleCount(); i++) {
        Flame& f = flames[i];
        f.state = FLAME_UNLIT;
        f.length = 0.0f;
        // Lights the nozzles one after another: with startOffset 1 and delay 0.5, nozzle 0 is due
        // after 1 second and nozzle 2 after 2 seconds.
        f.timer = gb.gameTime + startOffset + (f32)i * delay;
        f.nextEmit = gb.gameTime;
    }
    light = nullptr;
    // Makes the next Update look for the light again.
    bLightLooked = false;
}

void FlameTrap::FindLight() {
    // Set before the search, so a type without a light is not searched again every frame.
    bLightLooked = true;
    PXProperty* p = GetDescriptor()->propertySet.Find("light");
    // The property is found by its name alone, so its class is checked before the cast.
    if (p && p->GetClassInfo() == &GameLightProperty::classInfo) {
        PropertyContextHelper context(this); // the light is this prop's instance
        light = static_cast<GameLightProperty*>(p)->GetParent();
    }
}

// Goes by state, not length: a jet that is out but still shrinking no longer counts, so the sound
// stops before the last of the flame is gone.
bool FlameTrap::IsFlameOn() const {
    if (!(flags & PROPFLAG_FUNCTIONING)) {
        return false;
    }
    for (int i = 0; i < NozzleCount(); i++) {
        if (flames[i].state == FLAME_ON) {
            return true;
        }
    }
    return false;
}

void FlameTrap::Update() {
    if (!bLightLooked) {
        FindLight();
    }
    GameProp::Update();
    if (!(flags & PROPFLAG_UPDATING)) {
        return;
    }
    // Comes before the functioning test so that a trap switched off still tells its sound that no
    // flame is on.
    UpdateSounds();
    if (!(flags & PROPFLAG_FUNCTIONING)) {
        return;
    }
    if (gb.pAttackManager && pLocalToWorld) {
        gb.pAttackManager->GetNearestAttackTarget(this, GetPos(), 0);
    }
    for (int i = 0; i < NozzleCount(); i++) {
        UpdateFlame(i);
    }
    // Without nozzles there is no flame 0 to steer.
    if (GetDescriptor()->rotateNode > -1 && NozzleCount() > 0) {
        FollowHero();
    }
}

// Moves one jet on by a frame. Both growing and shrinking go at flameHeight + HeightOffset units a
// second, and the timer holds the game time of the next switch in either state.
void FlameTrap::UpdateFlame(int i) {
    Flame& f = flames[i];
    const f32 dt = gUpdateTimeDelta;
    const f32 rate = flameHeight + HeightOffset;
    if (pIceCrystals) {
        // Frozen: out before anything else, every frame; the cycle's timers
        // run on, and a jet lit by them is out again the next frame before
        // it has emitted anything.
        f.state = FLAME_OFF;
    }
    if (f.state != FLAME_ON) {
        if (f.timer < gb.gameTime) {
            f.state = FLAME_ON;
            f.timer = gb.gameTime + onTime;
            // A newly lit jet starts from a point. It emits from the next frame on, because this
            // branch returns.
            f.end = f.start;
        } else {
            if (f.length > 0.0f) {
                // Shrinks towards its tip: the tip stays, the burning part's
                // start moves up to it.
                f.length -= dt * rate;
                // With a length of 100, a rate of 270 and a frame of 0.1 seconds, 73 units are
                // left, and the start sits 73 units behind the tip.
                f.start = f.end - f.worldDir * f.length;
            }
            if (light) {
                light->flags &= (u8)~GAMELIGHT_ACTIVE;
            }
        }
        return;
    }
    // Runs before the length is used because it may also move the start to where the nozzle is
    // now.
    EmitFire(i);
    if (f.timer < gb.gameTime) {
        f.state = FLAME_OFF;
        f.timer = gb.gameTime + offTime;
        return;
    }
    // The limit is tested before the step, so the jet may end up longer than it by up to one
    // frame's growth.
    if (f.length < kFullLength * flameScale + HeightOffset) {
        f.length += dt * rate;
    }
    // Worked out anew while the jet is lit, so the tip follows when the nozzle moves or turns.
    f.end = f.start + f.worldDir * f.length;
    if (light) {
        // One draw a statement: argument order is the compiler's.
        const float x = QERand_Float(-1.0f, 1.0f);
        const float y = QERand_Float(-1.0f, 1.0f);
        const float z = QERand_Float(-1.0f, 1.0f);
        light->SetPos(f.start + QEVector(x, y, z));
        light->flags |= GAMELIGHT_ACTIVE;
    }
}

void FlameTrap::EmitFire(int i) {
    Flame& f = flames[i];
    if (f.nextEmit > gb.gameTime) {
        return;
    }
    FlameTrapDescriptor* d = GetDescriptor();
    if (pModel && d->flameRefs[i] >= 0) {
        // Done before the particle is asked for, so the burning segment follows the nozzle even
        // when no particle can be had.
        f.start = pModel->GetRefPointWorldPosition(d->flameRefs[i]);
    }
    // Counted from now rather than from the missed time, so a long frame is not followed by a
    // burst of catching up.
    f.nextEmit = gb.gameTime + kEmitPeriod;
    QEParticleSystem* ps = static_cast<QEParticleSystem*>(flamePS);
    QEParticle* p = ps ? ps->CreateParticle() : nullptr;
    if (!p) {
        return;
    }
    Matrix inv;
    inv.InverseSimple(&ps->matrix);
    // Particles live in the system's own space: the system's position is taken off first, then its
    // rotation is undone.
    p->position = ApplyRotMatrix(f.start - *ps->matrix.Translation3(), &inv);
    p->rotation = QERand_Float(&viewSeed, -kPi, kPi);
    p->scale = 3.5f * flameScale;
    // One draw a statement, in x, y, z order (argument order is the
    // compiler's).
    float jitter[3], speed[3];
    for (float& j : jitter) {
        j = QERand_Float(-0.1f, 0.1f);
    }
    for (float& s : speed) {
        s = QERand_Float(0.3f, 0.5f);
    }
    QEVector3 v = f.localDir + QEVector(jitter[0], jitter[1], jitter[2]);
    // Each axis gets its own factor, which spreads the spray. For a jet along y with no jitter and
    // no HeightOffset the speed is 0.3 to 0.5 times 900, so 270 to 450.
    v = QEVector(v.x * speed[0], v.y * speed[1], v.z * speed[2]);
    if (p->pData) {
        QEParticleSystem::Data(p)->velocity = v * (900.0f + 4.0f * HeightOffset);
    }
}

// Steers flame 0 alone; the other nozzles keep the directions from LoadDone. It runs after the
// jets are updated, so the new direction shapes the next frame's jet.
void FlameTrap::FollowHero() {
    BaseHeroInterface* hero = gb.pHeroInterface;
    Animation* anim = pModel ? pModel->GetAnimation() : nullptr;
    if (!hero || !anim || !bLookAtReady) {
        return;
    }
    QEVector3 target = hero->GetPos() + QEVector(0.0f, 60.0f, 0.0f);
    // Aimed before the matrices are calculated, since the jet's direction is then read from the
    // turning node's matrix, along its -z axis.
    lookAt.Update(&target);
    const int node = GetDescriptor()->rotateNode;
    Matrix* all = anim->CalculateMatrices(nullptr, pModel->GetNmbrOfNodes(), nullptr, pLocalToWorld);
    if (!all) {
        return;
    }
    Flame& f = flames[0];
    f.worldDir = Normalise(ApplyRotMatrix(QEVector(0.0f, 0.0f, -1.0f), &all[node]));
    if (flamePS) {
        Matrix inv;
        // Particles need the direction in the system's space, while the burning segment uses the
        // world one, so both are kept in step.
        inv.InverseSimple(&static_cast<QEBaseParticleSystem*>(flamePS)->matrix);
        f.localDir = Normalise(ApplyRotMatrix(f.worldDir, &inv));
    }
    const int ref = GetDescriptor()->flameRefs[0];
    if (ref >= 0) {
        f.start = pModel->GetRefPointWorldPosition(ref);
    }
}

void FlameTrap::UpdateSounds() {
    const int snd = GetDescriptor()->sndFlame;
    if (snd != 0 && snd != PXSOUND_NO_SOUND) {
        sound.Update(snd, true, IsFlameOn(), this, nullptr, 0, -1);
    }
}

// Returns true when the request is used up, and Message then keeps it from the base. The first jet
// that hits ends the search, so one request gives at most one touch even where jets overlap.
bool FlameTrap::Burn(QEMessage* message) {
    AttackRequestMsg* req = static_cast<AttackRequestMsg*>(message);
    for (int i = 0; i < NozzleCount(); i++) {
        const Flame& f = flames[i];
        // Length decides, not state: a jet that has gone out still burns while it shrinks.
        if (f.length <= 0.0f) {
            continue;
        }
        if (req->bFlag) {
            return true; // an invincible hero: the whole test ends
        }
        // The cylinder runs from start to end, and the target's own radius is added to the burn
        // radius, so the target itself can be tested as a point. Results above -1 count as a hit.
        if (Tools_CylinderTest(f.start, f.end, kBurnRadius * flameScale + req->radius, req->pos) > -1.0f) {
            // Both burn tests of a frame may hit and send one each: the
            // hero's fire-touch handling takes a second one in a frame as
            // the same touch.
            FireTouchMsg touch;
            touch.pSender = this;
            if (req->pTarget) {
                req->pTarget->Message(&touch);
            }
            return true;
        }
    }
    return false;
}

void FlameTrap::Message(QEMessage* message) {
    switch (message->id) {
    case QEPROP_MSG_UPDATE_ON:
        for (int i = 0; i < NozzleCount(); i++) {
            flames[i].timer = gb.gameTime + startOffset;
        }
        break;
    case QEPROP_MSG_UPDATE_OFF:
        // Update returns before UpdateSounds while updating is off, so the sound has to hear of it
        // here.
        sound.Message(message);
        break;
    case AttackRequestMsg::MSG_ID:
        if (flags & PROPFLAG_UPDATING) {
            // While the trap updates but is switched off, the request stops here and burns nobody.
            // One that hits nothing goes on to the base.
            if (!(flags & PROPFLAG_FUNCTIONING) || Burn(message)) {
                return;
            }
        }
        break;
    default:
        break;
    }
    Trap::Message(message);
}
