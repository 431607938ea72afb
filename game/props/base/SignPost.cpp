/*
 * Signs that react to hits. A descriptor reads its type's keys and, once loaded, looks up the
 * model's reference point and board, which the signs then use through GetDesc. A sign draws
 * nothing until Reset makes it stand; from there messages change its state, and Update carries the
 * motion on frame by frame by writing a pitch into rotation and handing it to the model. The
 * knockable sign builds on this: its Message filters before the base sees a hit, its Update runs
 * the topple after the base update, and its board has its own collision record and draw pass.
 */
#include "game/props/base/SignPost.h"

#include <cmath>
#include <cstring>

#include "engine/core/QEString.h"
#include "engine/core/math/QETrig.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/BoundingVolume.h"
#include "engine/render/model/Model.h"
#include "framework/sound/PXSound.h"
#include "game/actors/CharacterServices.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/flow/services/GameGlobals.h"
#include "game/props/base/PropMessages.h"

namespace {

constexpr f32 kPi = 3.14159265f;
constexpr u32 kDustGround = 16;
constexpr f32 kDustScale = 0.9f;

struct EffectName {
    const char* name;
    u32 bit;
};
const EffectName kEffects[] = {
    {"look", BaseSignPostDescriptor::EFFECT_LOOK},
    {"wobble", BaseSignPostDescriptor::EFFECT_WOBBLE},
    {"topple", BaseSignPostDescriptor::EFFECT_TOPPLE},
};

// A missing word, or one that does not fit with its terminator, leaves out empty: with a size of
// 32 a 31-letter name is kept, and a 32-letter one is dropped whole rather than cut.
void CopyName(const QEIniLine* line, char* out, int size) {
    const char* s = nullptr;
    out[0] = '\0';
    if (line->AsString(0, &s) && s && (int)strlen(s) < size) {
        strcpy(out, s);
    }
}

QEVector3 Axis(const Matrix* m, int row) { return QEVector(m->m[4 * row], m->m[4 * row + 1], m->m[4 * row + 2]); }

} // namespace

// ------------------------------------------------------------------ types

void BaseSignPostDescriptor::Init() {
    GamePropDescriptor::Init();
    searchMask = PROP_Prop | PROP_ExplodeMsg;
    rangHitSound = SND_HIT;
    lookPoint = -1;
    effects = EFFECT_LOOK | EFFECT_WOBBLE;
    wobbleFrequency = 10;
}

bool BaseSignPostDescriptor::LoadLine(QEIniLine* line) {
    // The base class gets the line first, so a key it accepts never reaches the code below.
    if (GamePropDescriptor::LoadLine(line)) {
        return true;
    }
    if (!line->IsField("effect")) {
        return false;
    }
    // Each word is matched over the length of each name; a "-" right after
    // the name clears the bit.
    for (int w = 0; w < line->wordCount; w++) {
        const char* word = line->GetString(w);
        for (const EffectName& e : kEffects) {
            const int n = (int)strlen(e.name);
            if (word && strnicmp(word, e.name, n) == 0) {
                // Reading word[n] stays inside the string because the first n letters matched.
                // "look-" has the "-" at index 4 and clears its bit; "look" has the terminator
                // there and sets it. A bit that no word names keeps its value from Init.
                effects = word[n] == '-' ? (effects & ~e.bit) : (effects | e.bit);
            }
        }
    }
    return true;
}

void BaseSignPostDescriptor::LoadDone() {
    GamePropDescriptor::LoadDone();
    int index = -1;
    // The index counts only when the model reports the point; with -1 the look request falls back
    // to a raised position.
    lookPoint = pModel && pModel->RefPointExists("r_look_pos", &index) ? index : -1;
}

void KnockableSignDescriptor::Init() {
    BaseSignPostDescriptor::Init();
    // Must follow the base Init, which sets 10.
    wobbleFrequency = 7;
    collisionSubObject[0] = subObject[0] = '\0';
    firstVisible = -1;
    board = -1;
}

bool KnockableSignDescriptor::LoadLine(QEIniLine* line) {
    if (BaseSignPostDescriptor::LoadLine(line)) {
        return true;
    }
    if (line->IsField("CollisionSubObject")) {
        CopyName(line, collisionSubObject, NAME_LENGTH);
        return true;
    }
    if (line->IsField("SubObject")) {
        CopyName(line, subObject, NAME_LENGTH);
        return true;
    }
    return false;
}

void KnockableSignDescriptor::LoadDone() {
    BaseSignPostDescriptor::LoadDone();
    int index = -1;
    // An empty name is not looked up. A board of -1 means Draw holds no sub-object back and skips
    // the fading pass.
    board = pModel && subObject[0] && pModel->SubObjectExists(SUBOBJECT_MESH, subObject, &index) ? index : -1;
    firstVisible = -1;
}

// ------------------------------------------------------------------ the plain sign

void BaseSignPost::Init() {
    GameProp::Init();
    // Draw skips the sign in this state, so it stays unseen until the first Reset.
    state = STATE_NOT_RESET;
    rotation = homeRotation = QEVector(0.0f, 0.0f, 0.0f);
    wobbleTime = 0.0f;
}

void BaseSignPost::LoadDone() {
    GameProp::LoadDone();
    // The placed rotation is the rest pose that a wobble swings about and a topple starts from.
    homeRotation = loadInfo.rot;
    rotation = homeRotation;
}

void BaseSignPost::ApplyRotation() {
    if (pModel) {
        pModel->SetRotation(rotation);
    }
}

void BaseSignPost::Reset() {
    GameProp::Reset();
    wobbleTime = 0.0f;
    rotation = homeRotation;
    ApplyRotation();
    state = STATE_STANDING;
}

void BaseSignPost::Update() {
    GameProp::Update();
    if (state == STATE_WOBBLING) {
        UpdateWobble();
    }
}

void BaseSignPost::Draw() {
    if (state != STATE_NOT_RESET) {
        GameProp::Draw();
    }
}

void BaseSignPost::StartWobble() {
    if (gCharacterServices.EmitFootStep && pLocalToWorld) {
        gCharacterServices.EmitFootStep(GetPos(), kDustScale, kDustGround);
    }
    // Starting again from 0 gives the full swing back, even in the middle of a wobble.
    wobbleTime = 0.0f;
    state = STATE_WOBBLING;
}

void BaseSignPost::UpdateWobble() {
    ShatterIceCrystals();
    // Time is held at the wobble's end, so the last step has amplitude 0 and leaves the sign
    // exactly at its home pitch, whatever the frame time.
    const f32 t = wobbleTime + gUpdateTimeDelta < kWobbleTime ? wobbleTime + gUpdateTimeDelta : kWobbleTime;
    wobbleTime = t;
    const f32 swing = 2.0f * kPi * (f32)GetDesc()->wobbleFrequency * t;
    // The swing shrinks evenly to nothing: halfway, at 0.6 s, it reaches at most 3 of the 6
    // degrees. The frequency is in swings a second, so 10 gives 12 swings in 1.2 s.
    const f32 angle = (1.0f - t / kWobbleTime) * WOBBLE_MAX_ANGLE * _table_sinf(swing);
    rotation.x = homeRotation.x - angle;
    ApplyRotation();
    if (t >= kWobbleTime) {
        state = STATE_STANDING;
    }
}

void BaseSignPost::Message(QEMessage* message) {
    if (!message) {
        return;
    }
    switch (message->id) {
    case MSG_IVE_BITTEN_YOU:
        static_cast<IveBittenYouMsg*>(message)->bBitten = 1;
        [[fallthrough]];
    case MSG_EXPLODE:
    case MSG_RADIZU_PUNCH:
        // Further hits of these kinds during a wobble neither repeat the sound nor restart the
        // motion.
        if (state != STATE_WOBBLING) {
            QEVector3 at = GetPos();
            PXSound_Play3d(BaseSignPostDescriptor::SND_HIT, &at);
            StartWobble();
        }
        break;
    case MSG_LOOK_REQUEST: {
        LookRequestMsg::LookNode node;
        const s32 look = GetDesc()->lookPoint;
        node.pos = look >= 0 && pModel ? pModel->GetRefPointWorldPosition(look) : GetPos() + QEVector(0.0f, kLookRaise, 0.0f);
        node.pos2 = node.pos;
        node.pProp = this;
        static_cast<LookRequestMsg*>(message)->answers.Add(node);
        break;
    }
    // Unlike the hits above, this plays no sound here and restarts a wobble already under way.
    case MSG_BOOMERANG: StartWobble(); break;
    default: break;
    }
    GameProp::Message(message);
}

// ------------------------------------------------------------------ the knockable sign

void KnockableSign::Init() {
    BaseSignPost::Init();
    boardCollision = QECollisionInfo();
    toppleDirection = 1.0f;
    toppleSpeed = 0.0f;
    fade = 1.0f;
    toppleAngle = 0.0f;
    parts.Init();
}

void KnockableSign::LoadDone() {
    BaseSignPost::LoadDone();
    // The sign registers its "C_" sub-objects itself, the board's under a
    // record of its own.
    flags |= QEPROP_NO_COLLISION;
    boardCollision = QECollisionInfo();
    boardCollision.enabled = 1;
    boardCollision.prop = this;
    fade = 1.0f;
}

void KnockableSign::OnPropSwapIn() {
    KnockableSignDescriptor* d = GetDesc();
    if (pModel) {
        // The result is kept in the descriptor, which the signs of a type share, so once one sign
        // has found it the loop ends at its first test for the others.
        for (int i = 0; i < pModel->GetNmbrOfSubObjects(SUBOBJECT_MESH) && d->firstVisible < 0; i++) {
            if (!CollisionSubObjects_IsCollision(pModel, i) && i != d->board) {
                d->firstVisible = i;
            }
        }
    }
    parts.SwapIn(pModel, QECOLLISION_MODE_DYNAMIC, (unsigned int)d->materialID, d->collisionSubObject, &boardCollision,
                 &collisionInfo);
    collisionInfo.enabled = 1;
    BaseSignPost::OnPropSwapIn();
}

void KnockableSign::OnPropSwapOut() {
    BaseSignPost::OnPropSwapOut();
    // The reverse of swap-in, where the parts go in before the base class.
    parts.SwapOut(pModel);
}

// Two passes: first the sign with the board switched off, then the board alone with its own fade.
// Once the fade reaches 0 the second pass is skipped.
void KnockableSign::Draw() {
    KnockableSignDescriptor* d = GetDesc();
    if (pModel && d->firstVisible >= 0) {
        for (int i = d->firstVisible; i < pModel->GetNmbrOfSubObjects(SUBOBJECT_MESH); i++) {
            pModel->EnableSubObject(SUBOBJECT_MESH, i, i != d->board, 1);
        }
    }
    BaseSignPost::Draw();
    if (fade > 0.0f && pModel && d->board >= 0) {
        pModel->EnableOnlySubObject(SUBOBJECT_MESH, d->board, true, 1);
        // The board's fade for this draw only.
        const f32 saved = fadeAlpha;
        // Multiplying keeps a fade the whole sign already has: 0.8 with a board fade of 0.5 draws
        // at 0.4. Without putting the saved value back, the product would shrink with each draw.
        fadeAlpha = saved * fade;
        BaseSignPost::Draw();
        fadeAlpha = saved;
    }
}

void KnockableSign::StartTopple(const QEVector3& from) {
    const Matrix* m = pModel ? pModel->GetLocalToWorld() : pLocalToWorld;
    const QEVector3 pos = GetPos();
    const QEVector3 X = Axis(m, 0);
    const QEVector3 Y = Axis(m, 1);
    const QEVector3 Z = Axis(m, 2);
    state = STATE_TOPPLING;
    // A sender on the sign's -Z side makes the dot product positive and the direction -1; the rays
    // below then lean towards +Z, away from the sender.
    toppleDirection = (pos - from).Dot(Z) > 0.0f ? -1.0f : 1.0f;
    toppleSpeed = kToppleStartSpeed;
    // Drops whatever angle an interrupted wobble had left.
    rotation.x = homeRotation.x;
    boardCollision.enabled = 0;
    BoundingVolume* bv = pModel ? pModel->GetBoundingVolume(SUBOBJECT_MESH, -1) : nullptr;
    const f32 h = bv ? bv->size.y : 0.0f;
    const f32 w = bv ? std::fabs(bv->min.x) : 0.0f;
    const QEVector3 corners[2] = {pos + Y * h + X * w, pos + Y * h - X * w};
    const f32 side[2] = {-2.0f * w, 2.0f * w};
    QEVector3 ends[2];
    for (int i = 0; i < 2; i++) {
        // Each ray starts at a top corner, leans the way of the fall and crosses to the other
        // side. With h 100 and w 30, the first runs from height 100, side 30 to height -44, side
        // -42, and 120 forward, so it can also find ground below the base. A ray that meets
        // nothing counts as landing at its end.
        const QEVector3 along = (Z * (-toppleDirection * h) + X * side[i] - Y * (1.2f * h)) * 1.2f;
        QECollisionResult hit;
        hit.Init();
        const QEVector3 end = corners[i] + along;
        ends[i] = QECollision_RayCollide(corners[i], end, &hit, QECOLLISION_MODE_STATIC, 0) ? hit.pos : end;
    }
    // The higher of the two ends: the first thing the falling board meets.
    const QEVector3 landing = ends[0].y >= ends[1].y ? ends[0] : ends[1];
    const QEVector3 d = Normalise(landing - pos);
    // Rounding can take a unit vector's y just past 1, where acos gives no number.
    const f32 c = d.y < -1.0f ? -1.0f : (d.y > 1.0f ? 1.0f : d.y);
    // The angle is measured from straight up: a landing level with the base gives 90 degrees, a
    // lower one more, a higher one less.
    toppleAngle = std::acos(c);
    // A landing point at the sign itself, or straight above it, gives no
    // angle to fall to: the sign falls flat.
    if (d.MagSquared() == 0.0f || toppleAngle < kMinToppleAngle) {
        toppleAngle = 0.5f * kPi;
    }
}

// With a frame time of 1/60 s, a home pitch of 0 and a flat landing, the steps grow from 0.01 by
// about 0.013 radians, and the sign is down on the 16th frame.
void KnockableSign::Update() {
    BaseSignPost::Update();
    if (state != STATE_TOPPLING) {
        return;
    }
    // The speed is in radians per frame, as the sign was tuned; it grows by
    // pi/4 x the frame time each frame.
    rotation.x += toppleSpeed * toppleDirection;
    toppleSpeed += 0.25f * kPi * gUpdateTimeDelta;
    fade = 1.0f - std::fabs(rotation.x) / toppleAngle;
    if (std::fabs(rotation.x) >= toppleAngle) {
        state = STATE_FALLEN;
        fade = 0.0f;
        // The last step usually overshoots, so the pitch is set back to the exact landing angle.
        rotation.x = toppleAngle * toppleDirection;
    }
    ApplyRotation();
}

// A hit counts only while the sign stands, so unlike the plain sign a boomerang cannot restart a
// wobble. A kill message also works on a wobbling sign, but not on one already falling or down.
void KnockableSign::Message(QEMessage* message) {
    if (!message) {
        return;
    }
    switch (message->id) {
    case MSG_IVE_BITTEN_YOU:
        // The biter gets its answer even when the sign then ignores the bite.
        static_cast<IveBittenYouMsg*>(message)->bBitten = 1;
        [[fallthrough]];
    case MSG_EXPLODE:
    case MSG_RADIZU_PUNCH:
    case MSG_BOOMERANG:
        if (state != STATE_STANDING) {
            return; // not even the base sees it
        }
        break;
    case MSG_SIGN_KILL:
        if (state == STATE_TOPPLING || state == STATE_FALLEN) {
            return;
        }
        StartTopple(static_cast<SignKillMessage*>(message)->position);
        break;
    default: break;
    }
    BaseSignPost::Message(message);
}
