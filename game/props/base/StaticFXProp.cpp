/*
 * Props whose type switches on simple effects: turning, swaying, bobbing, floating, shaking,
 * colour pulses, facing the camera, leaves and collectables. The descriptor turns the "effect"
 * words into bits and finds the shared effect prop and material; the prop keeps its placement as
 * the rest pose from which most motions are worked out afresh each frame. Update, or Draw when the
 * type asks for it, runs UpdateEffects, which calls one step per bit. Shakes start from messages
 * and are carried on by those steps. LoadDone must run before any step, since it fills the rest
 * pose and the indices they use.
 */
#include "game/props/base/StaticFXProp.h"

#include <cmath>
#include <cstring>

#include "engine/collision/QECollision.h"
#include "engine/collision/QECollisionManager.h"
#include "engine/collision/QECollisionModel.h"
#include "engine/core/scene/QEChunkSceneManager.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/math/QERand.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/BoundingVolume.h"
#include "engine/render/material/Material.h"
#include "engine/render/model/Model.h"
#include "engine/render/water/QEOcean.h"
#include "engine/render/View.h"
#include "framework/PXDropShadow.h"
#include "framework/sound/PXSound.h"
#include "framework/PropFlags.h"
#include "game/actors/CharacterMessages.h"
#include "game/actors/CharacterServices.h"
#include "game/actors/PlatformObject.h"
#include "game/camera/PXCameraMessages.h"
#include "game/flow/services/GameCamera.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/props/base/KeyedFields.h"
#include "game/props/base/PropEffects.h"

// One buffer serves all types. LoadLine fills it and LoadDone reads it, so a type's Init, lines
// and LoadDone have to run before the Init of the next type, which empties it.
char StaticFXPropDescriptor::effectName[StaticFXPropDescriptor::NAME_LENGTH];

namespace {

const float kTwoPi = 6.28318531f;
// The ice kind's ability bit (characters read the same bit as "keeps its
// own hit sound").
const u32 kIceAbility = 0x10;

// Words are compared whole and without regard to case. A row with an effectProp also names the
// scene prop the effect needs; both leaf words share one.
const struct {
    const char* word;
    const char* effectProp;
    u32 bit;
} kEffects[] = {
    {"leafeffect", "leafeffect", SFX_LEAF},   {"LeafEffectWhenZuNear", "leafeffect", SFX_LEAF_WHEN_ZU_NEAR},
    {"rotate", nullptr, SFX_ROTATE},          {"shake", nullptr, SFX_SHAKE},
    {"sway", nullptr, SFX_SWAY},              {"bob", nullptr, SFX_BOB},
    {"colourPulse", nullptr, SFX_COLOUR_PULSE}, {"float", nullptr, SFX_FLOAT},
    {"colSpawner", nullptr, SFX_COL_SPAWNER}, {"frontFacing", nullptr, SFX_FRONT_FACING},
    {"frontFacingYaw", nullptr, SFX_FRONT_FACING_YAW},
};

// A name that is missing, or too long for the buffer with its terminator, leaves out empty, and
// the users of these names take empty as not set.
void CopyName(const QEIniLine* line, char* out, int size) {
    const char* name = nullptr;
    out[0] = '\0';
    if (line->AsString(0, &name) && name && (int)strlen(name) < size) {
        strcpy(out, name);
    }
}

bool Finite(const QEVector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The model's whole box, else the prop's.
BoundingVolume* ModelBox(QEProp* p) {
    if (p->pModel && gQEPropGeometry.pGetModelBoundingVolume) {
        if (BoundingVolume* b = gQEPropGeometry.pGetModelBoundingVolume(p->pModel)) {
            return b;
        }
    }
    return p->pBoundingVolume;
}

// Called after code here writes pLocalToWorld directly, so that the model is told its matrix has
// changed.
void MarkDirty(QEProp* p) {
    if (p->pModel) {
        p->pModel->SetLocalToWorldDirty();
    }
}

} // namespace

// ------------------------------------------------------------------ descriptor

void StaticFXPropDescriptor::Init() {
    GamePropDescriptor::Init();
    effectName[0] = '\0';
    effectFlags = 0;
    // Radians a second about each axis: 0.5 of yaw makes a full turn in about 12.6 seconds.
    autoRotate = QEVector(0.0f, 0.5f, 0.0f);
    rotateSubObj[0] = '\0';
    swayRange = QEVector(0.01f, 0.01f, 0.01f);
    swayPeriod = 4.0f;
    bobRange = 10.0f;
    bobPeriod = 2.0f;
    pulseColourOff = QEVector4{0.0f, 0.0f, 0.0f, 1.0f};
    pulseColourOn = QEVector4{1.0f, 1.0f, 1.0f, 1.0f};
    pulsePeriodOff = 0.5f;
    pulsePeriodOn = 0.5f;
    pulseMaterialName[0] = '\0';
    pPulseMaterial = nullptr;
    pEffectProp = nullptr;
    sndSwing = PXSOUND_NO_SOUND;
    // With a play position of 0 below a reset position of 0.1, no swing can lie between the two,
    // so a swing sound stays silent until the type's keys raise the play position.
    swingSndPlayPos = 0.0f;
    swingResetPos = 0.1f;
    whooshEnable = 0;
    sndWhooshPlayPos = 0.0f;
    whooshResetPos = 0.8f;
    bUpdateInDraw = false;
}

bool StaticFXPropDescriptor::LoadLine(QEIniLine* line) {
    if (GamePropDescriptor::LoadLine(line)) {
        return true;
    }
    if (line->IsField("effect")) {
        // One line may carry several words, and bits are only ever added, so repeated "effect"
        // lines build up.
        for (int w = 0; w < 32 && line->GetString(w); w++) {
            for (const auto& e : kEffects) {
                if (strcasecmp(line->GetString(w), e.word) == 0) {
                    effectFlags |= e.bit;
                    if (e.effectProp) {
                        strncpy(effectName, e.effectProp, NAME_LENGTH - 1);
                        effectName[NAME_LENGTH - 1] = '\0';
                    }
                }
            }
        }
        return true;
    }
    if (line->IsField("rotateSubObj")) {
        CopyName(line, rotateSubObj, NAME_LENGTH);
        return true;
    }
    if (line->IsField("pulseMaterial")) {
        CopyName(line, pulseMaterialName, NAME_LENGTH);
        return true;
    }
    if (line->IsField("sndSwing")) {
        // A line that gives no sound must not leave a half-read id behind.
        if (!PXSound_LoadLine(line, "sndSwing", &sndSwing)) {
            sndSwing = PXSOUND_NO_SOUND;
        }
        return true;
    }
    using D = StaticFXPropDescriptor;
    // Each row ties a key to a member of the descriptor, so a plain new value needs just a row
    // here and a default in Init.
    static const KeyedField<D, QEVector3> kVectors[] = {{"autoRotate", &D::autoRotate}, {"swayRange", &D::swayRange}};
    static const KeyedField<D, QEVector4> kColours[] = {{"pulseColourOff", &D::pulseColourOff},
                                                        {"pulseColourOn", &D::pulseColourOn}};
    static const KeyedField<D, f32> kFloats[] = {
        {"swayPeriod", &D::swayPeriod},         {"bobRange", &D::bobRange},
        {"bobPeriod", &D::bobPeriod},           {"pulsePeriodOff", &D::pulsePeriodOff},
        {"pulsePeriodOn", &D::pulsePeriodOn},   {"swingSndPlayPos", &D::swingSndPlayPos},
        {"swingResetPos", &D::swingResetPos},   {"sndWhooshPlayPos", &D::sndWhooshPlayPos},
        {"whooshResetPos", &D::whooshResetPos}};
    if (ReadKeyedField(line, this, kVectors) || ReadKeyedField(line, this, kColours) ||
        ReadKeyedField(line, this, kFloats)) {
        return true;
    }
    if (line->IsField("bUpdateInDraw")) {
        line->AsBool(0, &bUpdateInDraw);
        return true;
    }
    return false;
}

void StaticFXPropDescriptor::LoadDone() {
    GamePropDescriptor::LoadDone();
    QESceneManager* scene = QESceneManager::GetInstance();
    if (effectName[0] && (effectFlags & (SFX_LEAF | SFX_LEAF_WHEN_ZU_NEAR)) && !pEffectProp && scene) {
        // An existing prop of that name is used before a new one is made, so types with leaves
        // share it.
        pEffectProp = scene->FindProp(effectName);
        if (!pEffectProp) {
            pEffectProp = scene->CreateProp(effectName);
        }
    }
    if ((effectFlags & SFX_COLOUR_PULSE) && pulseMaterialName[0]) {
        // Looked up once here; when it is not found, Draw leaves the pulse out.
        pPulseMaterial = Material::Find(pulseMaterialName);
    }
}

// ------------------------------------------------------------------ life cycle

void StaticFXProp::Init() {
    GameProp::Init();
    PropFlagsInit(&flags, PROPFLAG_ENABLED);
    spawnDelay = 2.0f;
    spawnRadius = 200.0f;
    spawnCount = 5;
    spawnerRefPoint = -1;
    colSpawnType = 0;
    placeRot = placePos = QEVector(0.0f, 0.0f, 0.0f);
    placeScale = QEVector(1.0f, 1.0f, 1.0f);
    rotation = QEVector(0.0f, 0.0f, 0.0f);
    bShaking = false;
    bUseDropShadow = false;
    // The random start keeps props of one type from acting together. The timer has two readings:
    // the leaf effects hold a game time to wait for in it, while the collectable spawner counts it
    // down to 0.
    timer = QERand_Float(0.0f, 5.0f);
    rotateSubObject = -1;
    subObjectMatrix.SetIdentity();
    shakeEnd.Init();
    bSwingLatched = false;
    bWhooshLatched = false;
}

bool StaticFXProp::LoadLine(QEIniLine* line) {
    if (GameProp::LoadLine(line)) {
        return true;
    }
    if (line->IsField("spawnDelay")) {
        // Kept as the game has it: a delay of 0 spawns every frame.
        line->AsFloat(0, &spawnDelay);
        return true;
    }
    if (line->IsField("spawnRadius")) {
        line->AsFloat(0, &spawnRadius);
        return true;
    }
    if (line->IsField("spawnCount")) {
        line->AsInt(0, &spawnCount);
        return true;
    }
    if (line->IsField("colSpawnType")) {
        line->AsInt(0, &colSpawnType);
        return true;
    }
    if (line->IsField("bUseDropShadow")) {
        line->AsBool(0, &bUseDropShadow);
        return true;
    }
    return false;
}

void StaticFXProp::LoadDone() {
    GameProp::LoadDone();
    StaticFXPropDescriptor* d = GetDescriptor();
    if ((d->effectFlags & SFX_COL_SPAWNER) && pModel) {
        // Stays -1 for other types, and the spawner then uses the prop's own position.
        spawnerRefPoint = pModel->GetRefPointIndex("R_Spawner");
    }
    // A placement that cannot be drawn stands at the origin rather than
    // spreading NaN through every later matrix.
    placeRot = Finite(loadInfo.rot) ? loadInfo.rot : QEVector(0.0f, 0.0f, 0.0f);
    placePos = Finite(loadInfo.pos) ? loadInfo.pos : QEVector(0.0f, 0.0f, 0.0f);
    placeScale = Finite(loadInfo.scale) ? loadInfo.scale : QEVector(1.0f, 1.0f, 1.0f);
    if ((d->effectFlags & SFX_ROTATE) && d->rotateSubObj[0] && pModel) {
        rotateSubObject = pModel->GetSubObjectIndex(d->rotateSubObj);
        if (rotateSubObject >= 0) {
            subObjectMatrix.SetIdentity();
            // The model is given the address of the member once; UpdateRotate afterwards only
            // rewrites the matrix.
            pModel->SetSubObjectLocalMatrix(rotateSubObject, &subObjectMatrix);
        }
    }
}

void StaticFXProp::Reset() {
    GameProp::Reset();
    shakeEnd.Init();
    // With the flag off UpdateShake returns at once, so a shake under way ends with the reset.
    bShaking = false;
}

// ------------------------------------------------------------------ update and draw

void StaticFXProp::Update() {
    if (!(flags & PROPFLAG_UPDATING)) {
        return;
    }
    GameProp::Update();
    // The effects run from here or from Draw, never both. In Draw they also depend on the visible
    // flag instead of the updating one.
    if (!GetDescriptor()->bUpdateInDraw) {
        UpdateEffects();
    }
}

// The steps share one matrix, so their order decides which wins: sway puts the prop back at its
// placed position and drops a shake's offset, and float replaces the height that bob has just set.
// When both leaf bits are set, the one tied to the hero is used.
void StaticFXProp::UpdateEffects() {
    const u32 fx = GetDescriptor()->effectFlags;
    if (GetDescriptor()->pEffectProp) {
        if (fx & SFX_LEAF_WHEN_ZU_NEAR) {
            UpdateLeafEffectWhenZuNear();
        } else if (fx & SFX_LEAF) {
            UpdateLeafEffect();
        }
    }
    if (fx & SFX_ROTATE) {
        UpdateRotate();
    }
    if (fx & SFX_SHAKE) {
        UpdateShake();
    }
    if (fx & SFX_SWAY) {
        UpdateSway();
    }
    if (fx & SFX_BOB) {
        UpdateBob();
    }
    if (fx & SFX_FLOAT) {
        UpdateFloat();
    }
    if (fx & SFX_COL_SPAWNER) {
        UpdateCollectableSpawner();
    }
}

void StaticFXProp::Draw() {
    if (!(flags & PROPFLAG_VISIBLE)) {
        return;
    }
    StaticFXPropDescriptor* d = GetDescriptor();
    if (d->bUpdateInDraw) {
        UpdateEffects();
    }
    if ((d->effectFlags & SFX_COLOUR_PULSE) && d->pPulseMaterial) {
        // The material belongs to the type while the phase depends on the prop's place, so the
        // colour is written again right before each prop's draw.
        const QEVector4& c = GetPulseColour();
        d->pPulseMaterial->colour[0] = c.x;
        d->pPulseMaterial->colour[1] = c.y;
        d->pPulseMaterial->colour[2] = c.z;
        d->pPulseMaterial->colour[3] = c.w;
    }
    View* view = View::GetCurrent();
    if ((d->effectFlags & (SFX_FRONT_FACING | SFX_FRONT_FACING_YAW)) && view && pLocalToWorld) {
        // Saved first because the full variant copies the whole camera matrix, position included.
        // The yaw variant keeps the prop's own pitch and roll.
        const QEVector3 at = *pLocalToWorld->Translation3();
        if (d->effectFlags & SFX_FRONT_FACING) {
            *pLocalToWorld = view->cameraMatrix;
        } else {
            QEVector3 pyr = pLocalToWorld->GetRotationPYR();
            pyr.y = view->cameraMatrix.GetRotationPYR().y;
            pLocalToWorld->SetRotationPYR(pyr);
        }
        pLocalToWorld->SetTranslation(at);
        MarkDirty(this);
    }
    GameProp::Draw();
}

// Angle in radians for a cycle of that many seconds, shifted by the placed x so that neighbours
// are out of step. At game time 10 with x 100 and a period of 4, 11 leaves 3, three quarters of a
// turn. The period must be above 0; the callers test that.
float StaticFXProp::Phase(float period) const {
    return kTwoPi * fmodf(gb.gameTime + placePos.x / 100.0f, period) / period;
}

void StaticFXProp::PlaceModel(const Matrix& rot, const QEVector3& pos) {
    if (!pLocalToWorld) {
        return;
    }
    // The placed scale is put in here, so callers pass a plain rotation. The translation is set
    // afterwards and is not scaled.
    pLocalToWorld->Scale3x3(&rot, placeScale);
    pLocalToWorld->SetTranslation(pos);
    MarkDirty(this);
}

// ------------------------------------------------------------------ leaves

void StaticFXProp::UpdateLeafEffect() {
    // Distant props, at detail level 4 and up, drop no leaves, and their timer is left as it is.
    if (lod >= 4 || gb.gameTime <= timer || !pLocalToWorld) {
        return;
    }
    QEVector3 at = GetPos();
    if (BoundingVolume* box = ModelBox(this)) {
        // Raises the point to 80% of the box's height above the origin: a size of 500 with a
        // minimum of -100 gives 320.
        at.y += 0.8f * (box->size.y - fabsf(box->min.y));
    }
    EffectSpawnMessage spawn;
    spawn.Init(at);
    GetDescriptor()->pEffectProp->Message(&spawn);
    // The next leaf effect comes 3 to 8 seconds later.
    timer = gb.gameTime + QERand_Float(3.0f, 8.0f);
}

void StaticFXProp::UpdateLeafEffectWhenZuNear() {
    if (lod >= 3 || gb.gameTime <= timer || !gb.pHeroInterface) {
        return;
    }
    // The prop the hero stands on stands for its newest floor contact.
    BaseHeroInterface* hero = gb.pHeroInterface;
    if (hero->OnProp() != this) {
        return;
    }
    const QEVector3 contact = hero->GetPos();
    // In order: the order of a call's arguments is the compiler's.
    const float dx = QERand_Float(-20.0f, 20.0f), dz = QERand_Float(-20.0f, 20.0f);
    QEVector3 at = QEVector(contact.x + dx, 0.0f, contact.z + dz);
    float top = contact.y + QERand_Float(60.0f, 100.0f);
    if (BoundingVolume* box = ModelBox(this)) {
        top = fminf(top, (box->min.y + box->size.y) * placeScale.y);
    }
    at.y = top;
    if (gPropEffectServices.SpawnLeaf) {
        gPropEffectServices.SpawnLeaf(GetDescriptor()->pEffectProp, at, false, 10.0f);
    }
    // A short random gap, giving roughly 8 to 32 leaves a second while the hero stays on the prop,
    // and at most one a call.
    timer = gb.gameTime + QERand_Float(0.031f, 0.12f);
}

// ------------------------------------------------------------------ motions

void StaticFXProp::NormaliseRot(QEVector3* rot) {
    // Adds or takes off a single turn, which is enough while a step stays under one turn: 6.5
    // becomes about 0.22 and -0.1 about 6.18. This keeps the angles small, so they do not lose
    // precision over a long session.
    float* c[3] = {&rot->x, &rot->y, &rot->z};
    for (float* a : c) {
        if (*a > kTwoPi) {
            *a -= kTwoPi;
        } else if (*a < 0.0f) {
            *a += kTwoPi;
        }
    }
}

void StaticFXProp::UpdateRotate() {
    rotation += GetDescriptor()->autoRotate * gUpdateTimeDelta;
    NormaliseRot(&rotation);
    if (rotateSubObject < 0) {
        Matrix rot;
        rot.SetIdentity();
        rot.SetRotationPYR(placeRot + rotation);
        // Keeps the present position rather than the placed one, so turning does not undo a move
        // made by another effect.
        PlaceModel(rot, pLocalToWorld ? *pLocalToWorld->Translation3() : placePos);
        return;
    }
    // An index of 0 or more is set only in LoadDone when there is a model, so pModel needs no test
    // here.
    const QEVector3 origin = pModel->GetSubObjectOrigin(rotateSubObject);
    Matrix rot, to;
    rot.SetIdentity();
    rot.SetRotationPYR(rotation);
    to.Translate(&rot, origin);
    Matrix from;
    from.SetIdentity();
    from.SetTranslation(-origin);
    // The pivot is moved to zero, turned, and moved back, so the part spins in place. With an
    // origin of (0, 100, 0), the point there goes to zero, is unchanged by the turn and returns to
    // height 100. Swapping the two matrices would swing the part around the model instead.
    subObjectMatrix.Multiply(&from, &to);
}

void StaticFXProp::Shake(bool bChips, bool bDust, const QEVector3* at) {
    // Without a contact point the chips and dust come from the prop itself.
    const QEVector3 point = at ? *at : (pLocalToWorld ? GetPos() : placePos);
    if (bChips && gPropEffectServices.SpawnWoodChips) {
        gPropEffectServices.SpawnWoodChips(gb.pWoodChunksDesc, point - QEVector(0.0f, 50.0f, 0.0f));
    }
    if (bDust && gPropEffectServices.EmitGroundParticles && gb.pFootParticles) {
        const QEVector4 colour = pModel ? QEVector4{pModel->colour[0], pModel->colour[1], pModel->colour[2],
                                                    pModel->colour[3]}
                                        : QEVector4{1.0f, 1.0f, 1.0f, 1.0f};
        gPropEffectServices.EmitGroundParticles(gb.pFootParticles, 5, 1.0f, point - QEVector(0.0f, 20.0f, 0.0f),
                                                QEVector(0.0f, 0.0f, 0.0f), colour, 16);
    }
    ShatterIceCrystals();
    bShaking = true;
    // A new hit during a shake moves the end on, which brings back the full strength.
    shakeEnd.endTime = gb.gameTime + kShakeSeconds;
}

// Applies only while the hero stands on this prop. He gets the whole movement, and the camera is
// sent its height with the sign turned round: a rise of 3 sends him up 3 and gives the camera an
// offset of -3.
void StaticFXProp::CarryHero(const QEVector3& delta) {
    BaseHeroInterface* hero = gb.pHeroInterface;
    if (!hero || hero->OnProp() != this || !hero->GetProp()) {
        return;
    }
    // Moved with no tests, as a platform moves its rider.
    QEVector3 to = hero->GetPos() + delta;
    PlatformMoveMsg move;
    move.Init(MSG_PLATFORM_MOVE_ANY, &to, nullptr, nullptr, nullptr, 0);
    hero->GetProp()->Message(&move);
    if (GameCameraBase* camera = gb.GetCamera()) {
        CameraViewOffsetMessage offset;
        offset.Init(QEVector(0.0f, -delta.y, 0.0f));
        camera->Message(&offset);
    }
}

void StaticFXProp::UpdateShake() {
    if (!bShaking || !pLocalToWorld) {
        return;
    }
    // Taken before the move, so the difference at the end is exactly what the hero has to be
    // carried by.
    const QEVector3 p0 = GetPos();
    const float t = gb.gameTime;
    if (t < shakeEnd.endTime) {
        // Up to 7 units up or down, shrinking evenly to 0 at the end time, at about 4 swings a
        // second. With half the time left the limit is 3.5.
        const float offset = 7.0f * ((shakeEnd.endTime - t) / kShakeSeconds) * sinf(25.0f * t);
        SetPos(placePos + QEVector(0.0f, offset, 0.0f));
    } else {
        bShaking = false;
        // The last step returns to the exact placed position and still runs the code below, so the
        // collision and the hero make that final move too.
        SetPos(placePos);
    }
    QECollisionManager* manager = gQE.GetCollisionManager();
    if (manager && collisionInfo.handle) {
        // The collision has to be at the new place before the hero is moved along with the prop.
        manager->ForceUpdate(collisionInfo.handle);
    }
    CarryHero(GetPos() - p0);
    // Restores the last column to 0, 0, 0, 1, as a matrix that only turns, scales and moves must
    // have.
    pLocalToWorld->m[3] = pLocalToWorld->m[7] = pLocalToWorld->m[11] = 0.0f;
    pLocalToWorld->m[15] = 1.0f;
}

void StaticFXProp::UpdateSway() {
    const StaticFXPropDescriptor* d = GetDescriptor();
    // A period at or below 0 would divide by zero: no sway.
    if (!(d->swayPeriod > 0.0f)) {
        return;
    }
    const float s = sinf(Phase(d->swayPeriod));
    // The range is the largest angle each way in radians; the default 0.01 is a little over half a
    // degree.
    const QEVector3 a = d->swayRange * s;
    Matrix yaw, pitch, roll, base, yp, ypr, m;
    yaw.SetIdentity();
    yaw.SetRotationYaw(a.y);
    pitch.SetIdentity();
    pitch.SetRotationPitch(a.x);
    roll.SetIdentity();
    roll.SetRotationRoll(a.z);
    base.SetIdentity();
    base.SetRotationPYR(placeRot);
    yp.Multiply(&yaw, &pitch);
    ypr.Multiply(&yp, &roll);
    // The sway turns come before the placed rotation, so they act about the model's own axes
    // however it stands in the level.
    m.Multiply(&ypr, &base);
    PlaceModel(m, placePos);
    UpdateSwingSound(s);
    if (bUseDropShadow) {
        AddSwayDropShadow();
    }
}

// A swaying thing hangs from its place: its shadow falls on the ground
// below its far end (the model's up axis, the box's height down), on the
// level's drop-shadow prop.
void StaticFXProp::AddSwayDropShadow() {
    PXDropShadow* shadow = (PXDropShadow*)gb.pDropShadow;
    const BoundingVolume* box = ModelBox(this);
    if (!shadow || !box || !pLocalToWorld) {
        return;
    }
    // The up axis carries the placed scale, so a prop twice as tall reaches down twice as far.
    const QEVector3 point = GetPos() - *pLocalToWorld->YAxis3() * box->size.y;
    QECollisionResult ground;
    ground.Init();
    if (!QECollision_GetGroundPoint(point, 200.0f, &ground, 0, QECOLLISION_GROUND_OPTION_NORMAL, nullptr,
                                    (QECollisionMode)(QECOLLISION_MODE_DYNAMIC | QECOLLISION_MODE_GROUND))) {
        return;
    }
    // The size comes from the average of the box's x and z minimums without the sign: -40 and -60
    // give 50.
    shadow->Add(ground.pos, ground.normal, fabsf(0.5f * (box->min.x + box->min.z)), 0.7f);
}

// Takes the sine of the sway: 0 in the middle of the swing, 1 either way at its ends. A latch for
// each sound stops it from repeating on every frame of the same pass.
void StaticFXProp::UpdateSwingSound(float s) {
    const StaticFXPropDescriptor* d = GetDescriptor();
    const float a = fabsf(s);
    if (d->sndSwing != PXSOUND_NO_SOUND && pLocalToWorld) {
        // Sounds as the prop leaves the middle. With a reset of 0.1 and a play position of 0.5 it
        // starts once the swing passes 0.1, then waits until the swing is back under 0.1, so it
        // can sound twice in a period.
        if (!bSwingLatched && d->swingResetPos < a && a < d->swingSndPlayPos) {
            PXSound_Play3d(d->sndSwing, pLocalToWorld->Translation3());
            bSwingLatched = true;
        } else if (bSwingLatched && a < d->swingResetPos) {
            bSwingLatched = false;
        }
    }
    if (d->whooshEnable && pLocalToWorld) {
        // Works the other way round: it sounds as the prop comes in towards the middle and is
        // ready again once the swing has gone out past the reset position.
        if (!bWhooshLatched && a < d->sndWhooshPlayPos && a < d->whooshResetPos) {
            PXSound_Play3d(267, pLocalToWorld->Translation3());
            bWhooshLatched = true;
        } else if (bWhooshLatched && a > d->whooshResetPos) {
            bWhooshLatched = false;
        }
    }
}

void StaticFXProp::UpdateBob() {
    const StaticFXPropDescriptor* d = GetDescriptor();
    // Written as not greater than 0 so that a period that is not a number is turned away as well.
    if (!(d->bobPeriod > 0.0f) || !pLocalToWorld) {
        return;
    }
    // Worked out from the placed position each time, so the bob cannot drift; it also puts x and z
    // back to their placed values.
    pLocalToWorld->SetTranslation(placePos + QEVector(0.0f, d->bobRange * sinf(Phase(d->bobPeriod)), 0.0f));
    MarkDirty(this);
}

void StaticFXProp::UpdateFloat() {
    if (!pLocalToWorld) {
        return;
    }
    QEVector3 at = *pLocalToWorld->Translation3();
    // The water is sampled at the placed position; only the height is replaced, and x and z stay
    // as they are.
    at.y = QEOcean::GetHeight(placePos);
    pLocalToWorld->SetTranslation(at);
    MarkDirty(this);
}

void StaticFXProp::UpdateCollectableSpawner() {
    // While the prop is not functioning the countdown stands still and goes on later from where it
    // was.
    if (!(flags & PROPFLAG_FUNCTIONING)) {
        return;
    }
    timer -= gUpdateTimeDelta;
    if (timer > 0.0f) {
        return;
    }
    // Set again before the tests below, so a prop with nothing to spawn tries once per delay
    // rather than on each frame.
    timer = spawnDelay;
    // A type outside the five spawners, or a spawner the level lacks,
    // spawns nothing.
    if (colSpawnType < 0 || colSpawnType >= GameGlobals::SPAWNER_COUNT || !gb.pSpawners[colSpawnType] ||
        !gPropServices.CollectableSpawn) {
        return;
    }
    QEVector3 at = pLocalToWorld ? GetPos() : placePos;
    if (spawnerRefPoint >= 0 && pModel) {
        at = pModel->GetRefPointWorldPosition(spawnerRefPoint);
    }
    gPropServices.CollectableSpawn(at, spawnCount, spawnRadius, -1, nullptr);
}

const QEVector4& StaticFXProp::GetPulseColour() const {
    const StaticFXPropDescriptor* d = GetDescriptor();
    const float cycle = d->pulsePeriodOff + d->pulsePeriodOn;
    // No cycle: the pulse is off and the off colour stays.
    if (!(cycle > 0.0f)) {
        return d->pulseColourOff;
    }
    // The time within the cycle, shifted by the placed x; the absolute value covers props at
    // negative x, where the remainder can be negative. With both periods at 0.5 and x at 0, time
    // 10.2 gives 0.2 and the off colour, time 10.7 gives 0.7 and the on colour. The colour
    // switches at once, without a blend.
    const float u = fabsf(fmodf(gb.gameTime + placePos.x, cycle));
    return u < d->pulsePeriodOff ? d->pulseColourOff : d->pulseColourOn;
}

// ------------------------------------------------------------------ messages

void StaticFXProp::Message(QEMessage* message) {
    // Only types with the shake effect react here, but the base class gets the message in every
    // case.
    if (message && (GetDescriptor()->effectFlags & SFX_SHAKE)) {
        if (message->id == MSG_BOOMERANG) {
            BoomerangMessage* m = static_cast<BoomerangMessage*>(message);
            // Without the ability service or a boomerang the hit counts as an ordinary one and
            // shakes the prop.
            const bool bIce = m->pBoomerang && gCharacterServices.BoomerangHasAbility &&
                              gCharacterServices.BoomerangHasAbility(m->pBoomerang, kIceAbility);
            if (!bIce) {
                Shake(true, true, m->pResult ? &m->pResult->pos : nullptr);
            }
        } else if (message->id == MSG_FOOT_STEP) {
            FootStepMessage* m = static_cast<FootStepMessage*>(message);
            // Ordinary steps do nothing; only a landing shakes the prop, at the point where the
            // foot came down.
            if (m->bLanding) {
                Shake(true, true, &m->position);
            }
        }
    }
    GameProp::Message(message);
}
