/*
 * Runs the life of the crab vehicle, from loading its type and its parts to the frame update and
 * the teardown. Init gives the fields values that are valid before loading, LoadDone looks up
 * clips and nodes and asks for the effects and missiles, and Resolve ties those to the crab once
 * they exist. Update then runs the ridden crab in a fixed order of stick, state change, movement,
 * water and animated parts, while a crab without a rider gets a bare body update. Descriptors form
 * a linked list, by which a prop can be recognised as a crab, and pCurrentActive holds the crab in
 * use.
 */
#include "game/craft/crab/CrabMersible.h"
#include "game/craft/crab/LinkedTypes.h"
#include "game/craft/crab/ParkingBay.h"

#include <cstring>
#include <initializer_list>

#include "engine/collision/QEDynamicBones.h"
#include "engine/core/System_GC.h"
#include "engine/core/scene/QEChunkSceneManager.h"
#include "engine/core/scene/QELevelChunk.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/render/effects/QEParticleSystem.h"
#include "engine/render/material/Material.h"
#include "engine/render/model/Animation.h"
#include "engine/render/model/Model.h"
#include "framework/PropFlags.h"
#include "framework/input/PXInput.h"
#include "framework/sound/PXSound.h"
#include "game/effects/impacts/ShockWave.h"
#include "game/traversal/ZeveviMissile.h"
#include "game/flow/lights/GameLightManager.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/hud/Hud.h"
#include "game/hud/HudMeters.h"

CrabMersibleDescriptor* CrabMersibleDescriptor::pFirstDesc = nullptr;
CrabMersible* CrabMersibleDescriptor::pCurrentActive = nullptr;

namespace {

// The order must match the ANIM_ constants, since LoadDone fills anims by the same index.
const char* const kAnimNames[CrabMersible::ANIM_COUNT] = {
    "idle",         "walk",         "jumpEntry",   "jumpLoop",      "jumpExit",    "MeleeEntry_L",
    "MeleeExit_L",  "MeleeEntry_R", "MeleeExit_R", "Ranged_L",      "Ranged_R",    "HatchDown",
    "HatchDownIdle", "HatchUp",     "HatchUpIdle", "Respawn",       "UnderWaterJump", "SwimClaw"};

// The animation templates are shared by every crab of a type: each event
// reaches every crab's callback, and a crab acts only on the events of its
// own scripts. The pincer layer plays the clips of the main script, so the
// missile events come from the layer too.
template <int leg> void FootPlanted(QEAnimScript* script, void* data) {
    CrabMersible* crab = static_cast<CrabMersible*>(data);
    if (script == crab->animScript) {
        crab->AddFootEffect(leg);
    }
}
// The side is a template argument because a callback receives just the script and one data
// pointer, and that pointer already carries the crab.
template <int side> void MissileEvent(QEAnimScript* script, void* data) {
    CrabMersible* crab = static_cast<CrabMersible*>(data);
    if (script == &crab->pincerLayer) {
        crab->FirePincerMissile(side);
    }
}
template <int side> void ClawHit(QEAnimScript* script, void* data) {
    CrabMersible* crab = static_cast<CrabMersible*>(data);
    if (script == &crab->pincerLayer) {
        crab->ApplyPincerCollision(side);
    }
}

// Legs 0 to 2 are on the left and 3 to 5 on the right; the number goes to AddFootEffect as the
// leg's index.
const struct {
    const char* name;
    QEAnimScriptCallbackFn fn;
} kFootEvents[] = {{"Foot1_LPlant", &FootPlanted<0>}, {"Foot2_LPlant", &FootPlanted<1>},
                   {"Foot3_LPlant", &FootPlanted<2>}, {"Foot1_RPlant", &FootPlanted<3>},
                   {"Foot2_RPlant", &FootPlanted<4>}, {"Foot3_RPlant", &FootPlanted<5>}};

enum { MSG_HERO_HIT = 355 };
const f32 kMissileLife = 5.0f;

const QEVector3 kMeterPosition = {64.0f, 51.0f, 0.0f, 1.0f};
const u16 kMeterAttributes = 47;

} // namespace

// ------------------------------------------------------------ descriptor

void CrabMersibleDescriptor::Init() {
    GamePropDescriptor::Init();
    // An empty name means no rider animation, and LoadDone then skips both the script and the
    // animation.
    riderAnimFileName[0] = '\0';
    pRiderAnimation = nullptr;
    collisionMask = kCollisionMask;
    terrainSoundMinSpeed = 0.0f;
    // From here on FromProp recognises props of this type; Deinit has to take the descriptor out
    // again, or the list would keep a dead pointer.
    LinkedTypes_Insert(this, &pFirstDesc);
}

// True means the line was recognised. The base class has the first look, so a name it already
// handles never gets to the ones below.
bool CrabMersibleDescriptor::LoadLine(QEIniLine* line) {
    if (GamePropDescriptor::LoadLine(line)) {
        return true;
    }
    const char* s = nullptr;
    if (line->LoadString("ZuAnimFileName", &s)) {
        // Cut to the buffer: a longer name names no file we could open.
        strncpy(riderAnimFileName, s ? s : "", NAME_LENGTH - 1);
        // strncpy writes no terminator when the name fills the space it is given.
        riderAnimFileName[NAME_LENGTH - 1] = '\0';
        return true;
    }
    return line->LoadFloat("terrainSoundMinSpeed", &terrainSoundMinSpeed);
}

void CrabMersibleDescriptor::LoadDone() {
    GamePropDescriptor::LoadDone();
    if (riderAnimFileName[0]) {
        riderAnimScript.Init(riderAnimFileName, nullptr);
        // The animation is made only if the script found its template, so a missing file leaves
        // pRiderAnimation null.
        if (riderAnimScript.pTemplate) {
            pRiderAnimation = Animation::Create(riderAnimFileName, 0);
            if (pRiderAnimation) {
                pRiderAnimation->EnableCustomMatrices(true);
            }
        }
    }
    flags |= TYPE_FLAG;
}

void CrabMersibleDescriptor::Deinit() {
    GamePropDescriptor::Deinit();
    if (pRiderAnimation) {
        pRiderAnimation->Destroy();
        pRiderAnimation = nullptr;
    }
    // Tested by the template and not by the name, since a script whose file failed to load has
    // nothing to give back.
    if (riderAnimScript.pTemplate) {
        riderAnimScript.Deinit();
    }
    LinkedTypes_Remove(this, &pFirstDesc);
}

CrabMersibleDescriptor* CrabMersibleDescriptor::GetFirstLinkedDesc() { return LinkedTypes_Ready(pFirstDesc); }

CrabMersibleDescriptor* CrabMersibleDescriptor::GetNextLinkedDesc() const { return LinkedTypes_Ready(pNextDesc); }

// Recognises a crab by its descriptor: the cast is valid because a prop whose descriptor is in
// this list was created as a CrabMersible. A null prop or one of another type gives null.
CrabMersible* CrabMersibleDescriptor::FromProp(QEProp* prop) {
    for (CrabMersibleDescriptor* d = pFirstDesc; prop && d; d = d->pNextDesc) {
        if (prop->pDescriptor == d) {
            return static_cast<CrabMersible*>(prop);
        }
    }
    return nullptr;
}

// ------------------------------------------------------------ the crab

const PXStateMachine<CrabMersible>::State CrabMersible::states[STATE_COUNT] = {
    {&CrabMersible::OnGroundEnter, nullptr, &CrabMersible::UpdateOnGround},
    {&CrabMersible::InAirEnter, &CrabMersible::InAirExit, &CrabMersible::InAirUpdate},
    {nullptr, nullptr, &CrabMersible::UpdateOnGround},
    {nullptr, nullptr, &CrabMersible::UpdateInAir},
    {&CrabMersible::OnWaterSurfaceEnter, &CrabMersible::OnWaterSurfaceExit, &CrabMersible::UpdateOnWaterSurface},
    {&CrabMersible::RespawningEnter, nullptr, &CrabMersible::RespawningUpdate},
    {&CrabMersible::ExitingEnter, &CrabMersible::ExitingExit, nullptr},
};

CrabMersible::CrabMersible() {
    // No state yet: -1 lies outside the table, so LoadDone's first SetState is a real change.
    stateMachine.current = stateMachine.previous = -1;
}

void CrabMersible::Init() {
    GameProp::Init();
    for (int i = 0; i < MISSILES; i++) {
        pMissiles[i] = nullptr;
        targetMarkers[i].bActive = false;
        targetMarkers[i].timer = 0.0f;
        targetMarkers[i].position = QEVector(0.0f, 0.0f, 0.0f);
        missileTargets[i] = QEVector(0.0f, 0.0f, 0.0f);
    }
    pHurtFlash = nullptr;
    pPlatform = nullptr;
    dryScrapeSound = wetScrapeSound = PXSOUND_NO_SOUND;
    scrapeVolume = dryVolume = wetVolume = 0.0f;
    fanFrothTime = 0.0f;
    bSwimClawSound = false;
    bubbleSingleTime = bubbleBurstTime = bubbleFanTime = 0.0f;
    damageNodeCount = 0;
    damagePointCount = 0;
    health = MAX_HEALTH;
    invulnerabilityTime = 0.0f;
    smokeTime = smokePuffTime = 0.0f;
    // Throughout the crab -1 stands for a node or point the model lacks, and users test for it
    // before they index.
    rootNode = -1;
    turnAngle = 0.0f;
    tiltVector = QEVector(0.0f, 0.0f, 0.0f);
    for (int side = 0; side < 2; side++) {
        clawPoints[side] = missilePoints[side] = -1;
        clawFrothTime[side] = 0.0f;
        clawPrevious[side] = clawCurrent[side] = QEVector(0.0f, 0.0f, 0.0f);
    }
    for (Leg& leg : legs) {
        leg.thighNode = leg.calfNode = leg.footPoint = -1;
        leg.angles[0] = leg.angles[1] = leg.lift = 0.0f;
        leg.bPlanted = false;
        leg.probe.Init();
    }
    pChunk = gQE.GetWorkingChunk();
    // What the life cycle reads before LoadDone sets it.
    bStartEnabled = false;
    bLayers = false;
    pHealthMeter = nullptr;
    pShockWave = nullptr;
    pBubbles = pBubbleGroup = pSparks = pBlackSmoke = pFroth = nullptr;
    pMarkerMaterial = nullptr;
    bShadowEnabled = false;
    riderSeatPoint = hatchNode = fanNode = waistNode = -1;
    for (QEAnim*& a : anims) {
        a = nullptr;
    }
    savedTargetHeightDiff = 0.0f;
    shockWaveHandle = -1;
    respawnStep = 0;
    hatchState = HATCH_DOWN;
    pincerState = 0;
    // Zeroes the body as raw memory, so its up axis has to be set after this and not before.
    memset(&body, 0, sizeof body);
    body.up = QEVector(0.0f, 1.0f, 0.0f);
    bodyTilt.SetIdentity();
    medium = DryMedium();
    waterDepth = waterSurfaceHeight = previousWaterDepth = splashTime = 0.0f;
    waterType = 0;
    launchVelocity = QEVector(0.0f, 0.0f, 0.0f);
    tumbleTotal = tumbleAbout[0] = tumbleAbout[1] = tumbleAbout[2] = 0.0f;
}

void CrabMersible::CreateGeometry() {
    PXProp::CreateGeometry();
    // The layers play the main script's clips on a part of the model and cannot exist without its
    // template. bLayers records that they were set up, and Update and Deinit go by it.
    if (animScript && animScript->pTemplate) {
        pincerLayer.Init(animScript, pModel);
        hatchLayer.Init(animScript, pModel);
        bLayers = true;
    }
}

bool CrabMersible::LoadLine(QEIniLine* line) {
    if (GameProp::LoadLine(line)) {
        return true;
    }
    return line->LoadBool("bStartEnabled", &bStartEnabled);
}

// Looks up what the model and its clips offer, then builds the body, the effects and the state
// machine. The clips come first, because the pincer, hatch and walk code picks from anims;
// anything not found stays null or -1 and the crab runs without it.
void CrabMersible::LoadDone() {
    GameProp::LoadDone();
    CrabMersibleDescriptor* d = GetDesc();
    riderSeatPoint = pModel ? pModel->GetRefPointIndex("r_v003_Zu") : -1;
    for (int i = 0; i < ANIM_COUNT; i++) {
        anims[i] = animScript && animScript->pTemplate ? animScript->GetAnim(kAnimNames[i]) : nullptr;
    }
    Animation* animation = pModel ? pModel->GetAnimation() : nullptr;
    // The legs, the body's tilt and the fan turn their nodes through
    // custom matrices.
    if (animation && !animation->pCustomMatrices) {
        animation->EnableCustomMatrices(true);
    }
    SetUpLegs(animation);
    waistNode = animation ? animation->GetNodeIndex("d_v003_waist") : -1;
    SetPincerState(PINCER_IDLE);
    bNextHand = true;
    bMeleeRequest = bMissileRequest = false;
    hatchNode = animation ? animation->GetNodeIndex("z_a003_hatch") : -1;
    SetHatchState(HATCH_DOWN);
    fanNode = animation ? animation->GetNodeIndex("z_v003_fan") : -1;
    fanSpeed = fanAngle = 0.0f;
    pHealthMeter = (SimpleHealthMeter*)SimpleHealthMeter::descriptor.CreateInstance();
    if (pHealthMeter) {
        pHealthMeter->attributes.position = kMeterPosition;
        pHealthMeter->attributes.alignment = 0;
        pHealthMeter->attributes.flags = kMeterAttributes;
        pHealthMeter->LoadResources();
        pHealthMeter->SetAlwaysOnScreen(true, false);
    }
    if (pModel) {
        const int collide = pModel->GetSubObjectIndex("c_collide");
        if (collide >= 0) {
            // The collision mesh is part of the model but is not meant to be seen.
            pModel->EnableSubObject(SUBOBJECT_MESH, collide, false, 1);
        }
    }
    // Only the place is taken from the load matrix: the crab starts level with identity axes, and
    // SetLTW sets the model's height from the body's position.
    const QEVector3 at = *loadInfo.matrix.Translation3();
    body.Init(kBodyRadius, at, this, d->collisionMask, &CrabMersible::HitPropCallback, &collisionInfo);
    SetUpMissiles();
    if (pLocalToWorld) {
        Matrix m;
        m.SetIdentity();
        m.SetTranslation(body.position);
        SetLTW(&m);
    }
    shadow.Init(pModel, 500.0f, nullptr, 500.0f, this);
    shadow.SetEnabled(pModel != nullptr);
    bShadowEnabled = pModel != nullptr;
    if (QESceneManager* scene = QESceneManager::GetInstance()) {
        // Deferred props arrive later through these addresses, so the members must stay where they
        // are until then, and Deinit has to cancel requests that are still open. The hurt flash
        // further down is created at once.
        for (QEProp*& missile : pMissiles) {
            scene->CreatePropDeferred("CrabMissile", &missile);
        }
        scene->CreatePropDeferred("CrabBubblePS", &pBubbles);
        scene->CreatePropDeferred("CrabBubbleGroupPS", &pBubbleGroup);
        scene->CreatePropDeferred("ShockWave", (QEProp**)&pShockWave);
        scene->CreatePropDeferred("FX011_Spark", &pSparks);
        scene->CreatePropDeferred("BlackSmokePS", &pBlackSmoke);
        scene->CreatePropDeferred("CrabFrothPS", &pFroth);
        pHurtFlash = scene->CreateProp("ZuRainbowEffect");
    }
    PropFlagsSet(&flags, PROPFLAG_ENABLED);
    // Enabled but not updating: Resolve decides whether the crab goes into service or is disabled.
    PropFlagsClear(&flags, PROPFLAG_UPDATING);
    if (animScript && anims[ANIM_IDLE]) {
        animScript->SetAnim(anims[ANIM_IDLE], 1.0f, 0.0f, 0);
    }
    if (animScript && animScript->pTemplate) {
        // The callbacks carry this crab as their data, and the handlers above compare the script
        // to sort out events that belong to another crab.
        for (const auto& e : kFootEvents) {
            animScript->AddEventCallback(e.name, e.fn, this);
        }
        animScript->AddEventCallback("RangeAttackL", &MissileEvent<0>, this);
        animScript->AddEventCallback("rangeAttackR", &MissileEvent<1>, this);
    }
    if (bLayers) {
        pincerLayer.AddEventCallback("AttackL", &ClawHit<0>, this);
        pincerLayer.AddEventCallback("AttackR", &ClawHit<1>, this);
    }
    // The table's rows are in the order of the STATE_ constants, each with enter, exit and update,
    // and a null entry is a step the state does without. Entering the first state needs the body
    // and the clips, so this comes after them.
    stateMachine.Init(states, this, nullptr);
    stateMachine.SetState(this, STATE_ON_GROUND);
    if (gQEPropGeometry.pCreateMaterial) {
        pMarkerMaterial = gQEPropGeometry.pCreateMaterial("FX_331");
        if (pMarkerMaterial) {
            pMarkerMaterial->flags |= 1u << 8;
        }
    }
    terrainFader.Init(SOUND_TERRAIN, 0.25f, 1.0f, this, true);
    engineFader.Init(0.25f, 0.25f);
    QECollisionResult ground;
    ground.Init();
    const QEVector3 from = body.position;
    // Tints the model by the ground within 100 units below. Update does this only for a ridden
    // crab, so a parked one keeps the colour found here.
    if (QECollision_RayCollide(from, from - QEVector(0.0f, 100.0f, 0.0f), &ground, QECOLLISION_MODE_GROUND, 0) &&
        pModel) {
        const QEVector4 c = PXProp_GroundColor(&ground);
        pModel->SetColour(c.x, c.y, c.z, c.w);
    }
}

void CrabMersible::Deinit() {
    // Read before the base class's Deinit, so that the effects below can be compared with the
    // matrix whatever that call leaves in pLocalToWorld.
    Matrix* const ownMatrix = pLocalToWorld;
    GameProp::Deinit();
    if (CrabMersibleDescriptor::pCurrentActive == this) {
        CrabMersibleDescriptor::pCurrentActive = nullptr;
    }
    if (IsActive() && gb.GetZu()) {
        gb.GetZu()->SimpleMessage(MSG_OFF_VEHICLE);
    }
    // The player's vehicle list holds plain pointers, so any slot with this crab has to be emptied
    // here.
    for (QEProp*& slot : gb.pPlayerVehicles) {
        if (slot == this) {
            slot = nullptr;
        }
    }
    if (pMarkerMaterial && gQEPropGeometry.pDestroyMaterial) {
        gQEPropGeometry.pDestroyMaterial(pMarkerMaterial);
    }
    pMarkerMaterial = nullptr;
    if (QESceneManager* scene = QESceneManager::GetInstance()) {
        for (QEProp*& missile : pMissiles) {
            // A request still open would later write a prop's address into a crab that is gone.
            scene->CancelPropDeferred(&missile);
        }
        for (QEProp** p : {&pBubbles, &pBubbleGroup, (QEProp**)&pShockWave, &pSparks, &pBlackSmoke, &pFroth}) {
            scene->CancelPropDeferred(p);
        }
    }
    // The effects may outlive the crab: they go back to their own matrix.
    for (QEProp* effect : {pBubbles, pBubbleGroup, pSparks, pBlackSmoke, pFroth}) {
        // Only an effect still drawing with this crab's matrix is changed; one that has been given
        // another matrix keeps it.
        if (effect && ownMatrix && effect->pLocalToWorld == ownMatrix) {
            effect->pLocalToWorld = &static_cast<QEBaseParticleSystem*>(effect)->matrix;
        }
    }
    shadow.Deinit();
    body.Deinit();
    if (bLayers) {
        pincerLayer.Deinit();
        hatchLayer.Deinit();
        bLayers = false;
    }
    if (pHealthMeter) {
        Hud_RemoveItem(pHealthMeter);
        pHealthMeter->FreeResources();
        pHealthMeter->Destroy();
        pHealthMeter = nullptr;
    }
    PXSound_Stop(&dryScrapeSound);
    PXSound_Stop(&wetScrapeSound);
    terrainFader.Deinit();
    engineFader.Reset();
}

// Runs when the deferred props can be in place; a slot that is still null is skipped.
void CrabMersible::Resolve() {
    GameProp::Resolve();
    // The effects draw where the crab is: their matrix is the crab's.
    for (QEProp* effect : {pBubbles, pBubbleGroup, pSparks, pBlackSmoke, pFroth}) {
        if (effect && pLocalToWorld) {
            effect->pLocalToWorld = pLocalToWorld;
        }
    }
    for (int i = 0; i < MISSILES; i++) {
        if (ZeveviMissile* missile = (ZeveviMissile*)pMissiles[i]) {
            // Each missile gets the crab as its owner and ignores the crab's own collision, or it
            // would hit the body it is fired from.
            missile->LoadDone((int)id, MSG_HERO_HIT, this);
            missile->lifetime = kMissileLife;
            missile->pIgnoredCollision = &collisionInfo;
        }
        missileTargets[i] = QEVector(0.0f, 0.0f, 0.0f);
    }
    // A crab marked to start enabled goes into service only if no other crab is current; every
    // other one is disabled until it is needed.
    if (bStartEnabled && !CrabMersibleDescriptor::pCurrentActive) {
        if (pLocalToWorld) {
            SetPos(body.position);
        }
        ParkingBayDescriptor::SummonToCurrent();
    } else {
        Disable();
    }
}

// The medium before any water has been measured. Init and Reset copy it, and the first
// UpdateWaterDepth of a ridden crab replaces the copy.
const CrabMersible::Medium& CrabMersible::DryMedium() {
    static const Medium dry = {-2000.0f, 10.0f, 1.0f, 1000.0f, 400.0f, 330.0f, 180.0f, 130.0f, 10.0f};
    return dry;
}

// Puts the crab back to full health, at rest and upright, where its matrix stands. Resources and
// looked-up nodes stay as LoadDone left them, so this can be called again and again.
void CrabMersible::Reset() {
    GameProp::Reset();
    bBoardRequest = false;
    bControlsOn = true;
    smokeTime = smokePuffTime = 0.0f;
    body.position = pLocalToWorld ? GetPos() : body.position;
    body.up = QEVector(0.0f, 1.0f, 0.0f);
    body.velocity = body.acceleration = QEVector(0.0f, 0.0f, 0.0f);
    bodyAngularSpeed = 0.0f;
    bodyAngularAxis = QEVector(0.0f, 1.0f, 0.0f);
    impactTime = 0.0f;
    // Full control from the start, so the crab can steer at once and does not have to right itself
    // first.
    uprightControl = 1.0f;
    // The surface update lifts the amplitude to its minimum of 1 the first time it runs.
    bobPhase = bobAmplitude = 0.0f;
    bLaunchRequest = false;
    medium = DryMedium();
    tumbleAxis = QEVector(0.0f, 1.0f, 0.0f);
    tumbleSpeed = 0.0f;
    driveSpeed = 0.0f;
    waterDepth = waterSurfaceHeight = 0.0f;
    bExitAllowed = false;
    damagePointCount = 0;
    bubbleSingleTime = bubbleBurstTime = bubbleFanTime = 0.0f;
    for (Leg& leg : legs) {
        leg.angles[0] = leg.angles[1] = 0.0f;
    }
    SetPincerState(PINCER_IDLE);
    bNextHand = true;
    bMeleeRequest = bMissileRequest = false;
    SetHatchState(HATCH_DOWN);
    hatchHoldTime = 0.0f;
    health = MAX_HEALTH;
    if (pHealthMeter) {
        pHealthMeter->ResetMeter(1.0f);
    }
    invulnerabilityTime = 0.0f;
    previousWaterDepth = splashTime = 0.0f;
    landingBlendTime = 0.0f;
    previousStick = flickDirection = QEVector(0.0f, 0.0f, 0.0f);
    stick = QEVector(0.0f, 0.0f, 0.0f);
    flickTime = 0.0f;
    bDiving = false;
    bodyTilt.SetIdentity();
    turnAngle = 0.0f;
    tiltVector = QEVector(0.0f, 0.0f, 0.0f);
    // Comes last, so that the ground state is entered with the values above already in place.
    stateMachine.SetState(this, STATE_ON_GROUND);
}

void CrabMersible::Update() {
    const f32 dt = gUpdateTimeDelta;
    // The movement code divides by dt, so a paused frame must stop here. Written as a negation,
    // the test also turns away a NaN. bUpdatedThisFrame then keeps its old value.
    if (!(dt > 0.0f) || !pLocalToWorld) {
        return;
    }
    GameProp::Update();
    bUpdatedThisFrame = false;
    // The body's own sphere follows it in the collision manager (for what
    // runs into the crab): the crab's own queries pass through it.
    QECollisionTempDisableHelper self(&collisionInfo, false);
    UpdateEnterExitVehicle();
    if (IsActive()) {
        // The rider sits inside the body's sphere: its collision is no
        // obstacle to the crab it rides.
        QECollisionTempDisableHelper rider(gb.pHeroInterface ? gb.pHeroInterface->GetCollisionInfo() : nullptr, false);
        UpdateStick(dt);
        // Kept from before the movement for UpdateBodyAngularSpeed, which compares it with the up
        // axis at the end.
        const QEVector3 upBefore = *pLocalToWorld->YAxis3();
        if (GetState() != STATE_RESPAWNING) {
            // Overlaps are resolved before the transitions look at the body, and a transition
            // comes before the state's update, so a new state already moves the crab in this
            // frame.
            body.DoPushOut();
        }
        UpdateStateTransitions();
        stateMachine.Update(this);
        // Each axis is limited by itself, so a diagonal velocity may still be longer than
        // kMaxVelocity.
        for (f32* c : {&body.velocity.x, &body.velocity.y, &body.velocity.z}) {
            *c = *c < -kMaxVelocity ? -kMaxVelocity : (*c > kMaxVelocity ? kMaxVelocity : *c);
        }
        // The body came more than 10 units short of the move it asked for, which is felt as a
        // bump.
        if (body.requestedDistance - body.movedDistance > 10.0f && GetState() != STATE_RESPAWNING) {
            if (PXInput* input = GetInput()) {
                input->RumblePlay(0.5f, 0.6f, 0.2f, 0, 4.0f);
            }
        }
        UpdateBodyTilt();
        // After the movement, so the depth matches the new position. The medium chosen here takes
        // effect in the next frame's state update, and the effects and legs below see the new
        // depth.
        UpdateWaterDepth();
        UpdateWaterEffects();
        UpdateBubbles(dt);
        UpdatePincers(dt);
        UpdateHatch(dt);
        UpdateLegs(dt);
        UpdateMissileTargets(dt);
        UpdateZuAnim();
        UpdateCameraInfo();
        UpdateFan(dt);
        UpdatePlatform();
        if (pHealthMeter) {
            pHealthMeter->Update();
        }
        invulnerabilityTime -= dt;
        PXInput* input = GetInput();
        if (bControlsOn && input && input->WasPressed(CONTROL_FIRST_PERSON) && GetState() != STATE_RESPAWNING &&
            GetState() != STATE_EXITING) {
            PXSound_Play(SOUND_FIRST_PERSON);
        }
        if (bLaunchRequest) {
            // The request is used up even while respawning, so an old hit cannot throw the crab
            // once it is back. The throw follows the movement, so it first carries the body in the
            // next frame.
            bLaunchRequest = false;
            if (GetState() != STATE_RESPAWNING) {
                Launch();
            }
        }
        // After Launch, which sets the angular speed outright: a tumble of 6 with no swing
        // measured in this frame is smoothed to 3.6.
        UpdateBodyAngularSpeed(upBefore, dt);
        if (pModel) {
            QECollisionResult floor = body.GetFloor();
            const QEVector4 c = PXProp_GroundColor(&floor);
            pModel->SetColour(c.x, c.y, c.z, c.w);
        }
    } else {
        body.Move(QEVector(0.0f, 0.0f, 0.0f));
    }
    UpdateTumbling(dt);
    UpdateEngine();
    UpdateTerrainSound();
    UpdateDamageEffects(dt);
    if (bLayers) {
        PXSound_Play(&pincerLayer, 0);
        PXSound_Play(&hatchLayer, 0);
    }
    // The claws' points follow the body whether or not the layers run.
    if (!animScript || animScript->GetCurrentAnim() != anims[ANIM_RESPAWN]) {
        RefreshClawPoints();
    }
    if (bLayers && animScript && animScript->GetCurrentAnim() != anims[ANIM_RESPAWN]) {
        // A layer whose root node the model lacks still runs its clip, so
        // the pincers and the hatch go on through their states.
        Animation* animation = pModel ? pModel->GetAnimation() : nullptr;
        // A finished layer no longer writes its nodes. Without its node the layer is given no
        // animation, but its time still runs on.
        if (pincerLayer.GetCurrentAnim() && !(pincerLayer.current.flags & QEAnimScript_AnimInfo::FINISHED)) {
            pincerLayer.Animate(waistNode >= 0 ? animation : nullptr, waistNode);
        }
        if (hatchLayer.GetCurrentAnim() && !(hatchLayer.current.flags & QEAnimScript_AnimInfo::FINISHED)) {
            hatchLayer.Animate(hatchNode >= 0 ? animation : nullptr, hatchNode);
        }
    }
    // Cleared near the top and set here, so during the update it reads false; Enable and Disable
    // set it as well.
    bUpdatedThisFrame = true;
}

void CrabMersible::Draw() {
    GameLightManager::ResetLights();
    GameProp::Draw();
    // Drawn after the model, with the lights reset before both.
    DrawMissileTargets();
}

void CrabMersible::Enable() {
    PXProp::Enable();
    bUpdatedThisFrame = true;
    shadow.SetEnabled(pModel != nullptr);
}

void CrabMersible::Disable() {
    PXProp::Disable();
    bUpdatedThisFrame = true;
    // The shadow is a separate object and would stay on the ground without its crab.
    shadow.SetEnabled(false);
}

// Moves the crab at once, at rest and in the idle clip. The state, medium and health are not
// touched; Reset is the call for those.
void CrabMersible::Teleport(Matrix* m) {
    body.up = QEVector(0.0f, 1.0f, 0.0f);
    body.velocity = body.acceleration = QEVector(0.0f, 0.0f, 0.0f);
    driveSpeed = 0.0f;
    if (animScript && anims[ANIM_IDLE]) {
        animScript->SetAnim(anims[ANIM_IDLE], 1.0f, 0.0f, 0);
    }
    // Must come before SetLTW, which takes the place from the body and not from m. With upright
    // axes at a height of 500, the model's matrix ends up at 560.
    body.position = *m->Translation3();
    SetLTW(m);
    if (pModel) {
        // The loose parts start afresh at the new place and do not swing across the distance
        // jumped.
        gDynamicBones.ResetModel(pModel);
    }
}

// This and CrabMersible_Create name the same pair of types, so a descriptor made here is the kind
// that GetDesc expects on the crab.
QEPropDescriptor* CrabMersible_CreateDescriptor() {
    return PXPropExCreationRow<CrabMersibleDescriptor, CrabMersible>::CreateDescriptor();
}

QEProp* CrabMersible_Create(QEPropDescriptor* descriptor) {
    return PXPropExCreationRow<CrabMersibleDescriptor, CrabMersible>::CreateProp(descriptor);
}
