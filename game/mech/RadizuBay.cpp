// The mech's bay, the base's force-field walls and the booster.
#include "game/mech/RadizuBay.h"

#include <math.h>
#include <string.h>

#include "engine/core/files/QEIni.h"
#include "engine/core/math/QEMatrix.h"
#include "engine/core/System_GC.h"
#include "framework/PXProp.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/render/material/Material.h"
#include "engine/render/model/Model.h"
#include "engine/render/model/QEAnimScript.h"
#include "engine/render/QEPrimitive.h"
#include "framework/PXPath.h"
#include "framework/PropFlags.h"
#include "game/actors/HurtMessage.h"
#include "game/actors/ToolsShape.h"
#include "game/flow/level/PropCreation.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/mech/Radizu.h"

namespace {

// Ids that RadizuForceField::Message compares with message->id: this one makes the walls resolve
// their paths again, the two below cut the hum.
constexpr int kEnableChunk = 313;
constexpr int kCutsceneStart = 122;
constexpr int kCutsceneStarted = 118;
constexpr float kBayRaise = 30.0f;

// A missing hero counts as on foot, so a false answer also guarantees that gb.pHeroInterface is
// not null. IsRadizuInForceFieldRange relies on this and reads the hero's position without a check
// of its own.
bool HeroOnFoot() {
    BaseHeroInterface* hero = gb.pHeroInterface;
    return !hero || hero->GetHeroType() == 0;
}

// The cast takes the prop for a PXProp without checking, so hand in only props of that kind, or
// null.
QEAnimScript* ScriptOf(QEProp* prop) { return prop ? ((PXProp*)prop)->animScript : nullptr; }

// With no script or a null animation the prop goes on with whatever it was playing, so callers may
// pass the result of a lookup that found nothing.
void PlayOn(QEProp* prop, QEAnim* anim) {
    if (QEAnimScript* script = ScriptOf(prop)) {
        if (anim) {
            script->SetAnim(anim, 1.0f, 0.0f, 4);
        }
    }
}

} // namespace

s32 RadizuBay::currentBayID = 0;
Material* RadizuForceField::pMaterial = nullptr;
s32 RadizuForceField::materialUsers = 0;

// ---------------------------------------------------------------- bay

void RadizuBayDescriptor::Init() {
    GamePropDescriptor::Init();
    // Defaults that LoadLine may replace. The animations stay null until LoadDone, since a name
    // can be looked up only once an instance has a script.
    pIdleAnimName = "idle";
    pActiveAnimName = "On";
    pIdleAnim = pActiveAnim = nullptr;
}

bool RadizuBayDescriptor::LoadLine(QEIniLine* line) {
    // The first reader that accepts the line ends the chain, so a key known to the base class does
    // not reach the two below.
    return GamePropDescriptor::LoadLine(line) || line->LoadString("idleAnim", &pIdleAnimName) ||
           line->LoadString("activeAnim", &pActiveAnimName);
}

void RadizuBayDescriptor::LoadDone() {
    GamePropDescriptor::LoadDone();
    QEAnimScript* script = ScriptOf(pFirstInstance);
    // Both animations come from the first instance's script and are then played on the other
    // instances too, so the bays of one type must share one animation set. A name that is not
    // found gives null and PlayOn skips it.
    pIdleAnim = script && pIdleAnimName ? script->GetAnim(pIdleAnimName) : nullptr;
    pActiveAnim = script && pActiveAnimName ? script->GetAnim(pActiveAnimName) : nullptr;
    PlayAnimations(false);
}

void RadizuBayDescriptor::PlayAnimations(bool bActive) {
    for (QEProp* p = pFirstInstance; p; p = p->pNextInstance) {
        PlayOn(p, bActive ? pActiveAnim : pIdleAnim);
    }
}

RadizuBay* RadizuBay::pFirstBay = nullptr;

void RadizuBay::Init() {
    GameProp::Init();
    radizuID = 0;
    // The new bay goes in at the head, so the list runs from the newest bay to the oldest.
    pNextBay = pFirstBay;
    pFirstBay = this;
}

void RadizuBay::Deinit() {
    // Walking the links rather than the bays lets the head be unlinked like any other entry. A bay
    // left in the list would leave GetCurrent following a dangling pointer.
    for (RadizuBay** b = &pFirstBay; *b; b = &(*b)->pNextBay) {
        if (*b == this) {
            *b = pNextBay;
            break;
        }
    }
    GameProp::Deinit();
}

bool RadizuBay::LoadLine(QEIniLine* line) { return GameProp::LoadLine(line) || line->LoadInt("radizuID", &radizuID); }

void RadizuBay::Message(QEMessage* message) {
    if (message && message->id == PROPFLAG_MSG_FUNCTION_ON) {
        // The bay becomes current even when the move below does nothing, for example because the
        // mech is being driven.
        currentBayID = id;
        MoveRadizuToHere(true);
    }
    GameProp::Message(message);
}

RadizuBay* RadizuBay::GetCurrent() {
    if (currentBayID == 0) {
        return nullptr;
    }
    // Only a bay: an id of another kind names nothing here.
    QEProp* p = QESceneManager::PropResolver_Resolve(currentBayID);
    // Comparing pointers with the live bays avoids a blind cast: a prop of another kind matches
    // none of them and gives null. An id that resolves to null ends the loop at once.
    for (RadizuBay* b = pFirstBay; b && p; b = b->pNextBay) {
        if (b == p) {
            return b;
        }
    }
    return nullptr;
}

Radizu* RadizuBay::GetRadizu() const {
    if (radizuID == 0) {
        return nullptr;
    }
    return Radizu::FromProp(QESceneManager::PropResolver_Resolve(radizuID));
}

// Does nothing without a mech or a bay matrix. The parked test comes before the driver test, so a
// mech already inside the box is not reset in either mode. A bay without a model or box skips that
// test.
void RadizuBay::MoveRadizuToHere(bool bOnlyIfNotDriven) {
    Radizu* mech = GetRadizu();
    if (!mech || !pLocalToWorld) {
        return;
    }
    if (pModel) {
        if (BoundingVolume* box = pModel->GetBoundingVolume(-1)) {
            Matrix toLocal;
            toLocal.Inverse(pLocalToWorld);
            // The mech's position is taken into the bay's own space, so the box test also holds
            // for a rotated bay. Height is ignored and the edges count as inside: a min.x of -100
            // with a size.x of 200 accepts -100 to 100.
            const QEVector3 local = ApplyMatrix(mech->GetPos(), &toLocal);
            if (local.x >= box->min.x && local.x <= box->min.x + box->size.x && local.z >= box->min.z &&
                local.z <= box->min.z + box->size.z) {
                return; // parked here already
            }
        }
    }
    if (bOnlyIfNotDriven && !HeroOnFoot()) {
        return;
    }
    mech->Reset();
    // The teleport follows the reset, so the bay's position is the one that stands.
    mech->TeleportPos(GetPos() + QEVector(0.0f, kBayRaise, 0.0f), nullptr);
    if (bOnlyIfNotDriven) {
        mech->fade = 0.0f; // grows in afresh
    }
}

// ---------------------------------------------------------------- force field

void RadizuForceField::Init() {
    QEProp::Init();
    bResolved = false;
    bHoldsMaterial = false;
    pPaths = nullptr;
    sectionCount = 0;
    for (Section& s : sections) {
        s.alpha = 0.0f;
        s.p0 = s.p1 = nullptr;
        s.midpoint = QEVector(0.0f, 0.0f, 0.0f);
        s.hum.Init(1.0f, 1.0f);
        s.tiling = 0.0f;
    }
}

void RadizuForceField::LoadDone() {
    QEProp::LoadDone();
    // The flag lets a field count once among the users even if LoadDone runs again. With two
    // fields the count goes 1, 2; the first Deinit takes it to 1 and keeps the material, the
    // second takes it to 0 and destroys it.
    if (!bHoldsMaterial) {
        bHoldsMaterial = true;
        if (materialUsers++ == 0) {
            pMaterial = Material::Create("Fx_213");
        }
    }
    gb.pRadizuForceField = this;
}

void RadizuForceField::Deinit() {
    if (bHoldsMaterial) {
        bHoldsMaterial = false;
        if (--materialUsers == 0 && pMaterial) {
            pMaterial->Destroy();
            pMaterial = nullptr;
        }
    }
    // Sections without a wall are reset too, since Init prepared the hum of the whole array.
    for (Section& s : sections) {
        s.hum.Reset();
    }
    // A later field may have registered itself in the meantime; only the field's own entry is
    // cleared.
    if (gb.pRadizuForceField == this) {
        gb.pRadizuForceField = nullptr;
    }
    QEProp::Deinit();
}

void RadizuForceField::ResolveForceField() {
    sectionCount = 0;
    PXPathSegment* first = PXPathManager::GetPathList(PATH_TYPE);
    pPaths = first;
    // Consecutive points make one wall, so a path of 4 points gives 3 sections and a path of 1
    // point gives none. Both loops test the limit, as it can be reached in the middle of a path.
    for (PXPathSegment* seg = first; seg && sectionCount < MAX_SECTIONS; seg = seg->pNext) {
        for (int i = 0; i + 1 < seg->numPoints && sectionCount < MAX_SECTIONS; i++) {
            Section& s = sections[sectionCount++];
            s.alpha = 0.0f;
            // These point into the path's own points, not at copies, so the sections hold only as
            // long as the path does.
            s.p0 = (QEVector3*)seg->GetPoint(i);
            s.p1 = (QEVector3*)seg->GetPoint(i + 1);
            const QEVector3 d = *s.p0 - *s.p1;
            // One texture repeat per 200 units: a wall 1000 long gets a tiling of 5.
            s.tiling = sqrtf(d.Dot()) / 200.0f;
            s.midpoint = (*s.p0 + *s.p1) * 0.5f;
        }
    }
    // Set even when no path was found, so the search is not repeated on each update; message 313
    // asks for a new one.
    bResolved = true;
}

bool RadizuForceField::IsRadizuInForceFieldRange(int i, float range) {
    if (HeroOnFoot() || i < 0 || i >= sectionCount) {
        return false;
    }
    const Section& s = sections[i];
    QEVector3 p = gb.pHeroInterface->GetPos();
    QEVector3 a = *s.p0, b = *s.p1;
    // Flattening the three points makes the test ignore height, so a mech in the air over the wall
    // still counts.
    p.y = a.y = b.y = 0.0f;
    if (Tools_CylinderTest(a, b, range, p) >= 0.0f) {
        return true;
    }
    // The cylinder covers only the stretch between the end points; a circle around each end rounds
    // it off.
    return (p - a).Dot() < range * range || (p - b).Dot() < range * range;
}

void RadizuForceField::Update() {
    QEProp::Update();
    if (!bResolved) {
        ResolveForceField();
    }
    UpdateForceField();
}

void RadizuForceField::UpdateForceField() {
    const float dt = gUpdateTimeDelta;
    CutsceneSystemBase* cs = gb.pCutsceneSystem;
    const bool bCutscene = cs && cs->IsPlaying();
    for (int i = 0; i < sectionCount; i++) {
        Section& s = sections[i];
        const bool bNear = IsRadizuInForceFieldRange(i, kNearRange);
        // At 1.25 per second a wall takes 0.8 seconds to fade fully in or out, whatever the frame
        // rate. The clamp below keeps alpha within 0 to 1.
        const float a = s.alpha + (bNear ? kFadeRate : -kFadeRate) * dt;
        s.alpha = a < 0.0f ? 0.0f : (a > 1.0f ? 1.0f : a);
        // A cutscene silences the hum but does not stop the wall from fading in.
        s.hum.Update(kHumSound, true, bNear && !bCutscene, nullptr, &s.midpoint, 0, -1);
        BaseHeroInterface* hero = gb.pHeroInterface;
        // The push starts much closer than the glow: a collide radius of 50 gives 90 units,
        // against 600 for the fade.
        if (!hero || !IsRadizuInForceFieldRange(i, 1.8f * hero->GetCollideRadius())) {
            continue;
        }
        const QEVector3 pos = hero->GetPos();
        QEVector3 d = *s.p1 - *s.p0;
        QEVector3 v = pos - *s.p0;
        d.y = v.y = 0.0f;
        const float ld = sqrtf(d.Dot()), lv = sqrtf(v.Dot());
        if (ld <= 0.0f || lv <= 0.0f) {
            return; // no direction to push along this frame
        }
        d = d * (1.0f / ld);
        v = v * (1.0f / lv);
        // The foot of the perpendicular from the mech to the wall. With p0 at the origin, p1 at
        // (100, 0, 0) and the mech at (30, 0, 40), lv is 50 and the dot product 0.6, so c lies 30
        // along and the push points along +z.
        QEVector3 c = *s.p0 + d * (d.Dot(v) * lv);
        c.y = pos.y;
        QEVector3 push = pos - c;
        const float lp = sqrtf(push.Dot());
        // Exactly on the line there is no sideways direction, and only the small lift remains. In
        // the example the final push is (0, 20, 200).
        push = lp > 0.0f ? push * (1.0f / lp) : QEVector(0.0f, 0.0f, 0.0f);
        push.y = 0.1f;
        push = push * kPush;
        HurtMessage hurt;
        hurt.Init(HurtMessage::TYPE_KNOCK_BACK, nullptr, push, true, HurtMessage::RUMBLE_LIGHT, kDamage, false, true);
        hurt.sourcePos = c;
        if (QEProp* mech = hero->GetProp()) {
            mech->Message(&hurt);
        }
    }
}

void RadizuForceField::Draw() {
    if (!pMaterial) {
        return;
    }
    for (int i = 0; i < sectionCount; i++) {
        DrawForceField(i);
    }
}

void RadizuForceField::DrawForceField(int i) {
    const Section& s = sections[i];
    if (s.alpha <= 0.0f) {
        return; // invisible: nothing to blend
    }
    pMaterial->Use();
    QEPrimitive(QEPRIM_TRIANGLESTRIP | QEPRIM_UNLIT, 0);
    QESetMatrix(Matrix::identity);
    QEBegin(4);
    QESetColor(1.0f, 1.0f, 1.0f, s.alpha);
    QESetTexCoord1(0.0f, 0.0f);
    // The quad runs from 30 below the path to 970 above it. Those 1000 units carry 5 repeats, one
    // per 200 as along the wall, so the texture keeps its proportions.
    QESetPosition(*s.p0 + QEVector(0.0f, -30.0f, 0.0f));
    QESetTexCoord1(0.0f, 5.0f);
    QESetPosition(*s.p0 + QEVector(0.0f, 970.0f, 0.0f));
    QESetTexCoord1(s.tiling, 0.0f);
    QESetPosition(*s.p1 + QEVector(0.0f, -30.0f, 0.0f));
    QESetTexCoord1(s.tiling, 5.0f);
    QESetPosition(*s.p1 + QEVector(0.0f, 970.0f, 0.0f));
    QEEnd();
    QEEndPrimitive();
}

void RadizuForceField::Message(QEMessage* message) {
    if (!message) {
        return;
    }
    // The sound players see the message first, in unused sections as well.
    for (Section& s : sections) {
        s.hum.player.Message(message);
    }
    if (message->id == kCutsceneStart || message->id == kCutsceneStarted) {
        for (Section& s : sections) {
            s.hum.Reset();
        }
    } else if (message->id == kEnableChunk) {
        // The paths are looked up again on the next Update, which also starts the walls from alpha
        // 0.
        bResolved = false;
    }
    QEProp::Message(message);
}

// ---------------------------------------------------------------- booster

void RadizuBoosterDescriptor::LoadDone() {
    AnimatedPropDescriptor::LoadDone();
    QEAnimScript* script = ScriptOf(pFirstInstance);
    pIdleAnim = script ? script->GetAnim("idle") : nullptr;
}

void RadizuBooster::Reset() {
    AnimatedProp::Reset();
    // Runs after the base reset, so idle is what the booster ends up playing.
    PlayOn(this, ((RadizuBoosterDescriptor*)pDescriptor)->pIdleAnim);
}

// ---------------------------------------------------------------- rows and services

QEPropDescriptor* RadizuBayDescriptor_Create() {
    return PXPropExCreationRow<RadizuBayDescriptor, RadizuBay>::CreateDescriptor();
}
QEProp* RadizuBay_Create(QEPropDescriptor* d) { return PXPropExCreationRow<RadizuBayDescriptor, RadizuBay>::CreateProp(d); }
// The force field has no keys of its own, so the plain descriptor is enough.
QEPropDescriptor* RadizuForceFieldDescriptor_Create() { return DescriptorCreatorHelper<QEPropDescriptor>::Create(); }
QEProp* RadizuForceField_Create(QEPropDescriptor* d) { return PropCreatorHelper<RadizuForceField>::Create(d); }
QEPropDescriptor* RadizuBoosterDescriptor_Create() {
    return PXPropExCreationRow<RadizuBoosterDescriptor, RadizuBooster>::CreateDescriptor();
}
QEProp* RadizuBooster_Create(QEPropDescriptor* d) {
    return PXPropExCreationRow<RadizuBoosterDescriptor, RadizuBooster>::CreateProp(d);
}

namespace {

// The id is stored unchecked; GetCurrent decides whether it names a live bay.
void Bay_SetCurrentID(int bayID) { RadizuBay::currentBayID = bayID; }
QEProp* Bay_GetCurrent() { return RadizuBay::GetCurrent(); }
// The prop must be a RadizuBay, such as the one Bay_GetCurrent returned, because the cast does not
// check.
void Bay_MoveRadizuToHere(QEProp* bay, bool bActivating) {
    // The checkpoint's activation brings a parked mech only; a respawn
    // brings it whatever drives it.
    if (bay) {
        ((RadizuBay*)bay)->MoveRadizuToHere(bActivating);
    }
}
void Bay_LevelUnload() { RadizuBay::currentBayID = 0; }

} // namespace

void RadizuBay_Install() {
    gMechServices.SetCurrentBayID = Bay_SetCurrentID;
    gMechServices.GetCurrentBay = Bay_GetCurrent;
    gMechServices.MoveRadizuToHere = Bay_MoveRadizuToHere;
    gMechServices.LevelUnload = Bay_LevelUnload;
}
