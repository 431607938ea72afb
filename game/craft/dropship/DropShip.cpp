/*
 * Flies a ship along spline paths to bring props to a battle area, then sends it off again. The
 * descriptor reads a type's tuning, clip names and effect groups and turns them into indices and
 * tables at LoadDone. A ship is built in LoadDone, placed in Resolve and set going by
 * PROPFLAG_MSG_FUNCTION_ON, after which a state machine picks the route. States fill one shared
 * spline, which Resolve must have sized; UpdateMovement then moves the ship along it while the
 * states watch for its end. Hovering is the exception and writes the position itself.
 */
#include "game/craft/dropship/DropShip.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/core/files/QEIni.h"
#include "engine/core/math/QERand.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/Animation.h"
#include "engine/render/model/QEAnimScript.h"
#include "engine/render/model/BoundingVolume.h"
#include "engine/render/model/Model.h"
#include "framework/PXMath.h"
#include "framework/PropFlags.h"
#include "framework/sound/PXSound.h"
#include "game/actors/ToolsSpline.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/services/GameGlobals.h"
#include "game/hud/Hud.h"
#include "platform/os.h"

namespace {

// Past this a heading change would turn the ship about while it hovers.
constexpr float kHoverFlipAngle = 1.4726216f;
// Without a leave path the ship flies here (a point kept from the data).
const QEVector3 kReturnPoint = QEVector(-1512.0f, 4053.0f, 7539.0f);
// The hover figure of eight, as (X, Y) offsets.
const float kHoverFigure[DropShip::HOVER_NODES][2] = {{0, 0},    {-70, -40}, {-140, 0}, {-70, 30}, {0, 0},
                                                      {70, -30}, {140, 10},  {70, 40},  {0, 0}};

// Cuts the text to NAME_LENGTH - 1 characters plus the terminator and turns null into an empty
// string; out must therefore have room for NAME_LENGTH.
void CopyName(char* out, const char* in) { snprintf(out, DropShipDescriptor::NAME_LENGTH, "%s", in ? in : ""); }

bool LoadName(QEIniLine* line, const char* key, char* out) {
    const char* s = nullptr;
    if (!line->LoadString(key, &s)) {
        return false;
    }
    CopyName(out, s);
    return true;
}

} // namespace

// ---------------------------------------------------------------- descriptor

void DropShipDescriptor::Init() {
    // The values set here are the defaults for data that leaves a key out; LoadLine overwrites
    // them and LoadDone derives the indices, clips and effect table from the result.
    GamePropDescriptor::Init();
    particles.Init();
    collision.Init();
    eventParticlesOn[0] = eventParticlesOff[0] = '\0';
    eventNames[0] = eventNames[1] = eventNames[2] = nullptr;
    dropAlongPathMag = 0.0f;
    pitchSmoothFactor = 5.0f;
    maxPitchTip = 0.3f;
    yawSmoothFactor = 1.0f;
    splineLengthAccuracy = 100;
    ShatterableName[0] = FragPieceName[0] = RefPointPrefix[0] = '\0';
    minSpawnFlakTime = 1.0f;
    maxSpawnFlakTime = 2.0f;
    MaxHealth = 3;
    fullExplodeChance = 0.2f;
    sndTakeOff = PXSOUND_NO_SOUND;
    MineName[0] = MissileName[0] = '\0';
    bombCount = 0;
    pSetup = pOpenHatch = pOpenHatchHover = pCloseHatch = nullptr;
    for (s32& r : refPoints) {
        r = -1;
    }
    hatchCount = 0;
    effectLineCount = 0;
    pEffects = nullptr;
    effectLevels = 0;
}

bool DropShipDescriptor::LoadLine(QEIniLine* line) {
    // Base and particle keys get first refusal. Returning true means the key was recognised and
    // consumed, even where its content is then ignored with a report.
    if (GamePropDescriptor::LoadLine(line) || particles.LoadLine(line)) {
        return true;
    }
    static const struct {
        const char* key;
        float DropShipDescriptor::*field;
    } kFloats[] = {
        {"dropAlongPathMag", &DropShipDescriptor::dropAlongPathMag},
        {"pitchSmoothFactor", &DropShipDescriptor::pitchSmoothFactor},
        {"maxPitchTip", &DropShipDescriptor::maxPitchTip},
        {"yawSmoothFactor", &DropShipDescriptor::yawSmoothFactor},
        {"minSpawnFlakTime", &DropShipDescriptor::minSpawnFlakTime},
        {"maxSpawnFlakTime", &DropShipDescriptor::maxSpawnFlakTime},
        {"fullExplodeChance", &DropShipDescriptor::fullExplodeChance},
    };
    // Pointers to members let one loop serve the whole table; a new tuning value needs a row there
    // and a default in Init.
    for (const auto& k : kFloats) {
        if (line->LoadFloat(k.key, &(this->*k.field))) {
            return true;
        }
    }
    static const struct {
        const char* key;
        char (DropShipDescriptor::*field)[NAME_LENGTH];
    } kNames[] = {
        {"eventParticlesOn", &DropShipDescriptor::eventParticlesOn},
        {"eventParticlesOff", &DropShipDescriptor::eventParticlesOff},
        {"ShatterableName", &DropShipDescriptor::ShatterableName},
        {"FragPieceName", &DropShipDescriptor::FragPieceName},
        {"RefPointPrefix", &DropShipDescriptor::RefPointPrefix},
        {"MineName", &DropShipDescriptor::MineName},
        {"BombName", &DropShipDescriptor::MineName}, // both set one string
        {"MissileName", &DropShipDescriptor::MissileName},
    };
    for (const auto& k : kNames) {
        if (LoadName(line, k.key, this->*k.field)) {
            return true;
        }
    }
    if (line->LoadInt("splineLengthAccuracy", &splineLengthAccuracy) || line->LoadInt("MaxHealth", &MaxHealth) ||
        line->LoadInt("bombCount", &bombCount) || PXSound_LoadLine(line, "sndTakeOff", &sndTakeOff)) {
        return true;
    }
    if (line->IsField("missileHatch")) {
        if (hatchCount >= MAX_HATCHES) {
            OSReport("drop ship type %s: more than %d missile hatches, the rest ignored\n", name ? name : "",
                     MAX_HATCHES);
            return true;
        }
        MissileHatch* h = &hatches[hatchCount++];
        const char* s = nullptr;
        // A field left out becomes an empty name, which LoadDone turns into node -1 or a null
        // clip.
        CopyName(h->nodeName, line->AsString(0, &s) ? s : "");
        CopyName(h->openName, line->AsString(1, &s) ? s : "");
        CopyName(h->closeName, line->AsString(2, &s) ? s : "");
        h->node = -1;
        h->pOpen = h->pClose = nullptr;
        return true;
    }
    if (line->IsField("hitEffectID")) {
        int level = 0, group = 0;
        if (!line->AsInt(0, &level) || !line->AsInt(1, &group)) {
            OSReport("drop ship type %s: hitEffectID needs a level and a group, line ignored\n", name ? name : "");
        } else if (effectLineCount >= MAX_EFFECT_LINES) {
            OSReport("drop ship type %s: more than %d hitEffectID lines, the rest ignored\n", name ? name : "",
                     MAX_EFFECT_LINES);
        } else {
            // The level is stored unchecked, because a MaxHealth line may still follow; LoadDone
            // tests it against the final value.
            effectLines[effectLineCount][0] = level;
            effectLines[effectLineCount][1] = group;
            effectLineCount++;
        }
        return true;
    }
    return false;
}

void DropShipDescriptor::LoadDone() {
    GamePropDescriptor::LoadDone();
    // The event list is ended by null and points into this type's own arrays, so they must stay in
    // place while a script uses it. Its order matters to PropUpdate, where event 0 switches
    // particles on and event 1 off. An off name without an on name is dropped.
    eventNames[0] = eventParticlesOn[0] ? eventParticlesOn : nullptr;
    eventNames[1] = eventParticlesOn[0] && eventParticlesOff[0] ? eventParticlesOff : nullptr;
    eventNames[2] = nullptr;
    QEAnimScript* script = pAnimScript;
    pSetup = script ? script->GetAnim("Setup") : nullptr;
    pOpenHatch = script ? script->GetAnim("OpenHatch") : nullptr;
    pOpenHatchHover = script ? script->GetAnim("OpenHatchHover") : nullptr;
    pCloseHatch = script ? script->GetAnim("CloseHatch") : nullptr;
    // One array holds the carry points first and the flak points after them, both numbered from 1
    // in the model: with the prefix "Ship" index 0 looks up "ShipDrop1" and index CARRY_POINTS
    // "ShipFlak1". Without a model the entries are -1.
    for (int i = 0; i < CARRY_POINTS + FLAK_POINTS; i++) {
        char name[NAME_LENGTH + 16];
        if (i < CARRY_POINTS) {
            snprintf(name, sizeof name, "%sDrop%d", RefPointPrefix, i + 1);
        } else {
            snprintf(name, sizeof name, "%sFlak%d", RefPointPrefix, i - CARRY_POINTS + 1);
        }
        refPoints[i] = pModel ? pModel->GetRefPointIndex(name) : -1;
    }
    for (int i = 0; i < hatchCount; i++) {
        MissileHatch* h = &hatches[i];
        h->node = -1;
        if (pModel && pModel->GetAnimation() && h->nodeName[0]) {
            h->node = pModel->GetAnimation()->GetNodeIndex(h->nodeName);
        }
        h->pOpen = script && h->openName[0] ? script->GetAnim(h->openName) : nullptr;
        h->pClose = script && h->closeName[0] ? script->GetAnim(h->closeName) : nullptr;
    }
    // The damage table, from the final MaxHealth.
    delete[] pEffects;
    pEffects = nullptr;
    if (MaxHealth < 0) {
        OSReport("drop ship type %s: MaxHealth %d is below 0, 0 used\n", name ? name : "", MaxHealth);
        MaxHealth = 0;
    }
    // There is one row per health value including 0, so a MaxHealth of 3 makes four rows; a
    // negative value was raised to 0 above, which keeps the size at 1 or more.
    effectLevels = MaxHealth + 1;
    pEffects = QE_NEW HealthEffects[effectLevels];
    for (int l = 0; l < effectLevels; l++) {
        pEffects[l].count = 0;
    }
    for (int i = 0; i < effectLineCount; i++) {
        const int level = effectLines[i][0];
        if (level < 0 || level > MaxHealth) {
            OSReport("drop ship type %s: hitEffectID level %d is outside 0..%d, ignored\n", name ? name : "", level,
                     MaxHealth);
            continue;
        }
        HealthEffects* e = &pEffects[level];
        if (e->count >= MAX_GROUPS) {
            OSReport("drop ship type %s: level %d has more than %d effect groups, ignored\n", name ? name : "", level,
                     MAX_GROUPS);
            continue;
        }
        e->groups[e->count++] = effectLines[i][1];
    }
}

void DropShipDescriptor::Deinit() {
    delete[] pEffects;
    pEffects = nullptr;
    effectLevels = 0;
    particles.Deinit();
    GamePropDescriptor::Deinit();
}

const DropShipDescriptor::HealthEffects* DropShipDescriptor::EffectsFor(int level) const {
    return pEffects && level >= 0 && level < effectLevels ? &pEffects[level] : nullptr;
}

// ------------------------------------------------------------------ the ship

const PXStateMachine<DropShip>::State DropShip::kStates[STATE_COUNT] = {
    {&DropShip::NoneEnter, &DropShip::NoneExit, nullptr},
    {nullptr, nullptr, &DropShip::WaitForDropPropsUpdate},
    {nullptr, nullptr, &DropShip::DelayFunctionOnUpdate},
    {&DropShip::HoverEnter, nullptr, &DropShip::HoverUpdate},
    {&DropShip::DropPayloadEnter, nullptr, &DropShip::DropPayloadUpdate},
    {&DropShip::CrashEnter, &DropShip::CrashExit, &DropShip::CrashUpdate},
    {&DropShip::ApproachBattleAreaEnter, nullptr, &DropShip::ApproachBattleAreaUpdate},
    {&DropShip::ApproachDropPointEnter, nullptr, &DropShip::ApproachDropPointUpdate},
    {&DropShip::LeaveBattleAreaEnter, nullptr, &DropShip::LeaveBattleAreaUpdate},
    {&DropShip::FollowDropPathEnter, nullptr, &DropShip::FollowDropPathUpdate},
};

void DropShip::Init() {
    GameProp::Init();
    waypoints.Init();
    bHaveWaypoints = false;
    bHoverInitially = false;
    delayFunctionOnTime = 0.0f;
    acceleration = 800.0f;
    dropPropCount = 0;
    DropPropsName[0] = '\0';
    dropPropsTime = 30.0f;
    bDropPropsSpawnOpals = true;
    bWaitForDropPropsToDie = bCanExplodeFromFlak = bAlwaysSpawnFlak = bCreateShatterProps = false;
    bDestructable = true;
    bDrawDuringCutscenes = true;
    bDropBombWhenNearHero = false;
    dropOtherShipsProps = objective = dataManager = Tools_ResolvableProp();
    pathID = leaveBattleAreaPathID = CrashPath = dropPropsWhenNearProp = missileTargetPath = Tools_ResolvableProp();
    OnCompletion.Clear();
    OnExplosion.Clear();
    stateMachine.Init(nullptr, this, nullptr);
    stateTime = 0.0f;
    pHoverSpline = nullptr;
    hoverTime = 0.0f;
    bDropped = false;
    savedFraction = 0.0f;
    spline.nodes = nullptr;
    spline.maxNodes = spline.numNodes = 0;
    splineCapacity = 0;
    splineFraction = splineLength = 0.0f;
    startPosition = startRotation = position = rotation = QEVector(0.0f, 0.0f, 0.0f);
    roll = 0.0f;
    pBox = nullptr;
    bCrashCollision = false;
    tiltFactor = 0.0f;
    ppDropProps = nullptr;
    dropPropSlots = 0;
    particles.Init();
    flakTime = 0.0f;
    bFlakOn = false;
    bombTime = 0.0f;
    pShatterable = pFragPiece = nullptr;
    pMissiles = nullptr;
    missileCount = 0;
    nextMissileTarget = 0;
    health = 0;
    punchCooldown = 0.0f;
    bInCutscene = false;
    dropStep = 0;
}

bool DropShip::LoadLine(QEIniLine* line) {
    if (GameProp::LoadLine(line)) {
        return true;
    }
    if (waypoints.LoadWaypoints(line, "waypoints")) {
        bHaveWaypoints = true;
        return true;
    }
    static const struct {
        const char* key;
        bool DropShip::*field;
    } kBools[] = {
        {"bHoverInitially", &DropShip::bHoverInitially},
        {"bDropPropsSpawnOpals", &DropShip::bDropPropsSpawnOpals},
        {"bWaitForDropPropsToDie", &DropShip::bWaitForDropPropsToDie},
        {"bCanExplodeFromFlak", &DropShip::bCanExplodeFromFlak},
        {"bAlwaysSpawnFlak", &DropShip::bAlwaysSpawnFlak},
        {"bCreateShatterProps", &DropShip::bCreateShatterProps},
        {"bDestructable", &DropShip::bDestructable},
        {"bDrawDuringCutscenes", &DropShip::bDrawDuringCutscenes},
        {"bDropBombWhenNearHero", &DropShip::bDropBombWhenNearHero},
    };
    for (const auto& k : kBools) {
        if (line->LoadBool(k.key, &(this->*k.field))) {
            return true;
        }
    }
    static const struct {
        const char* key;
        Tools_ResolvableProp DropShip::*field;
    } kRefs[] = {
        {"dropOtherShipsProps", &DropShip::dropOtherShipsProps},
        {"objective", &DropShip::objective},
        {"dataManager", &DropShip::dataManager},
        {"pathID", &DropShip::pathID},
        {"leaveBattleAreaPathID", &DropShip::leaveBattleAreaPathID},
        {"CrashPath", &DropShip::CrashPath},
        {"dropPropsWhenNearProp", &DropShip::dropPropsWhenNearProp},
        {"missileTargetPath", &DropShip::missileTargetPath},
    };
    for (const auto& k : kRefs) {
        if ((this->*k.field).LoadLine(line, k.key)) {
            return true;
        }
    }
    return line->LoadFloat("delayFunctionOnTime", &delayFunctionOnTime) ||
           line->LoadFloat("acceleration", &acceleration) || line->LoadInt("dropPropCount", &dropPropCount) ||
           LoadName(line, "DropPropsName", DropPropsName) || line->LoadFloat("dropPropsTime", &dropPropsTime) ||
           OnCompletion.LoadLine(line, "OnCompletion") || OnExplosion.LoadLine(line, "OnExplosion");
}

void DropShip::LoadDone() {
    GameProp::LoadDone();
    DropShipDescriptor* d = GetDescriptor();
    particles.LoadDone(&d->particles, pModel);
    if (animScript && d->eventNames[0]) {
        animScript->InitEvents(d->eventNames);
    }
    if (bHoverInitially) {
        pHoverSpline = QE_NEW PXUniformSpline();
        pHoverSpline->Init(HOVER_NODES, false);
    }
    startPosition = startRotation = QEVector(0.0f, 0.0f, 0.0f);
    // The collision box: the first sub-object whose name begins with "C_".
    if (pModel && pLocalToWorld) {
        const int n = pModel->GetNmbrOfSubObjects(SUBOBJECT_MESH);
        for (int i = 0; i < n; i++) {
            const char* name = pModel->GetSubObjectName(SUBOBJECT_MESH, i);
            if (name && name[0] == 'C' && name[1] == '_') {
                BoundingVolume* box = pModel->GetBoundingVolume(SUBOBJECT_MESH, i);
                if (box) {
                    pBox = QE_NEW BoxCollisionObject();
                    pBox->Init(&d->collision, pLocalToWorld, box, &collisionInfo, false, false, 5);
                    pBox->SetOwner(this);
                }
                // The first matching mesh decides: when it has no volume the ship stays without a
                // box, and UpdateMovement then skips the collision step.
                break;
            }
        }
    }
    if (dropPropCount < 0) {
        OSReport("drop ship %d: dropPropCount %d is below 0, 0 used\n", id, dropPropCount);
        dropPropCount = 0;
    }
    // Without a name there is nothing to carry. This also holds for a ship that borrows another's
    // props: it needs a DropPropsName of its own, or its count is 0.
    if (!DropPropsName[0]) {
        dropPropCount = 0;
    }
    if (dropPropCount > DropShipDescriptor::CARRY_POINTS) {
        OSReport("drop ship %d: %d props but %d carry points, the rest hang at the last\n", id, dropPropCount,
                 DropShipDescriptor::CARRY_POINTS);
    }
    if (!dropOtherShipsProps.propId && !dropOtherShipsProps.pProp && dropPropCount > 0) {
        // The array is allocated once at its final size because the scene is handed the address of
        // each slot and fills it later. Until then a slot is null, and readers must allow for
        // that.
        dropPropSlots = dropPropCount;
        ppDropProps = QE_NEW QEProp*[dropPropSlots];
        QESceneManager* scene = QESceneManager::GetInstance();
        for (int i = 0; i < dropPropSlots; i++) {
            ppDropProps[i] = nullptr;
            if (scene) {
                scene->CreatePropDeferred(DropPropsName, &ppDropProps[i]);
            }
        }
    }
    if (bHaveWaypoints) {
        waypoints.LoadDone();
    }
    missileCount = d->hatchCount;
    if (missileCount > 0) {
        pMissiles = QE_NEW MissileData[missileCount];
        for (int i = 0; i < missileCount; i++) {
            pMissiles[i].Init(animScript, &d->hatches[i], pModel);
        }
    }
    if (bCreateShatterProps && d->ShatterableName[0]) {
        if (QESceneManager* scene = QESceneManager::GetInstance()) {
            scene->CreatePropDeferred(d->ShatterableName, &pShatterable);
        }
    }
    ClearSpline();
    stateMachine.Init(kStates, this, nullptr);
}

void DropShip::Resolve() {
    GameProp::Resolve();
    DropShipDescriptor* d = GetDescriptor();
    particles.Resolve(&d->particles, pModel, flags);
    PXPathSegment* approach = GetApproachBattleAreaSegment();
    if (approach && approach->GetNumPoints() > 0) {
        // The path's first point becomes the place ClearData and NoneEnter return to, and the yaw
        // toward the second point the heading; a path of one point leaves the rotation at the zero
        // set in LoadDone.
        startPosition = approach->GetPoint(0)->GetPos();
        if (approach->GetNumPoints() > 1) {
            startRotation = QEVector(0.0f, PXMath_GetYaw(approach->GetPoint(1)->GetPos() - startPosition), 0.0f);
        }
    } else {
        OSReport("drop ship %d: no approach path, it starts where it stands\n", id);
        startPosition = pLocalToWorld ? GetPos() : QEVector(0.0f, 0.0f, 0.0f);
    }
    position = startPosition;
    rotation = startRotation;
    UpdateLTW(position, rotation);
    if (d->DropsAlongPath() && gb.pHero) {
        // For a type that drops along its path, the hero replaces whatever prop the data named in
        // dropPropsWhenNearProp.
        dropPropsWhenNearProp.pProp = gb.pHero;
    }
    // Room for the longer path plus the current position, and for the
    // three nodes of a drop-point or crash spline.
    PXPathSegment* leave = GetLeaveBattleAreaSegment();
    // For example, 5 approach points and 8 leave points give room for 9 nodes; with short paths 3
    // remains the minimum.
    int n = 3;
    if (approach && approach->GetNumPoints() + 1 > n) {
        n = approach->GetNumPoints() + 1;
    }
    if (leave && leave->GetNumPoints() + 1 > n) {
        n = leave->GetNumPoints() + 1;
    }
    spline.Deinit();
    spline.Init(n, false);
    splineCapacity = n;
    ClearSpline();
    if (pHoverSpline) {
        pHoverSpline->Deinit();
        pHoverSpline->Init(HOVER_NODES, false);
        const float c = cosf(startRotation.y), s = sinf(startRotation.y);
        for (const auto& f : kHoverFigure) {
            // The height is cut to 0.3 of the table's: the entry (-70, -40) becomes 70 units to
            // one side and 12 down.
            const float x = f[0] * 1.0f, y = f[1] * 0.3f;
            // The X offset along the ship's side, turned by its yaw.
            pHoverSpline->AddNode(startPosition + QEVector(x * c, y, x * s));
        }
    }
    if (d->FragPieceName[0] && bCreateShatterProps && !GetCrashPath()) {
        if (QESceneManager* scene = QESceneManager::GetInstance()) {
            pFragPiece = scene->CreateProp(d->FragPieceName);
        }
    }
    for (int i = 0; i < dropPropSlots; i++) {
        if (QEProp* p = ppDropProps[i]) {
            p->SimpleMessage(TOOLS_MSG_PROP_CREATOR_RESOLVE);
            p->SimpleMessage(bDropPropsSpawnOpals ? MSG_DROPSHIP_SPAWNS_OPALS : MSG_DROPSHIP_NO_OPALS);
        }
    }
    if (GameProp* s = static_cast<GameProp*>(pShatterable)) {
        s->Disable();
    }
}

void DropShip::Reset() {
    GameProp::Reset();
    ClearData();
    if (bHoverInitially) {
        SetState(STATE_HOVER);
    }
    ActivateAmbientSound(false);
}

void DropShip::Deinit() {
    // Deferred requests are cancelled before the arrays go, because the scene holds the addresses
    // of these slots and would write into freed memory.
    if (QESceneManager* scene = QESceneManager::GetInstance()) {
        for (int i = 0; i < dropPropSlots; i++) {
            scene->CancelPropDeferred(&ppDropProps[i]);
        }
        scene->CancelPropDeferred(&pShatterable);
    }
    stateMachine.Deinit();
    spline.Deinit();
    if (pBox) {
        pBox->Deinit();
        delete pBox;
        pBox = nullptr;
    }
    particles.Deinit();
    waypoints.Deinit();
    if (pHoverSpline) {
        pHoverSpline->Deinit();
        delete pHoverSpline;
        pHoverSpline = nullptr;
    }
    delete[] ppDropProps;
    ppDropProps = nullptr;
    dropPropSlots = 0;
    if (pMissiles) {
        for (int i = 0; i < missileCount; i++) {
            pMissiles[i].Deinit();
        }
        delete[] pMissiles;
        pMissiles = nullptr;
    }
    missileCount = 0;
    GameProp::Deinit();
}

void DropShip::Activate() {
    GameProp::Activate();
    particles.Show(true);
}

void DropShip::Deactivate() {
    GameProp::Deactivate();
    particles.Show(false);
}

void DropShip::Draw() {
    // An idle ship is not drawn; a cutscene hides the ship unless bDrawDuringCutscenes is set, and
    // PropUpdate stops it under the same condition.
    if (GetState() != STATE_NONE && !(bInCutscene && !bDrawDuringCutscenes)) {
        GameProp::Draw();
    }
}

void DropShip::SetState(int s) {
    // The time is taken before the change, so an entry handler and the updates after it measure
    // from this moment; DelayFunctionOnUpdate depends on it. The number indexes kStates, whose
    // rows hold enter, exit and update and must follow the order of the state values.
    stateTime = gb.gameTime;
    stateMachine.SetState(this, s);
}

void DropShip::SetAnim(QEAnim* anim) {
    if (anim && animScript) {
        animScript->SetAnim(anim, 1.0f, 0.0f, QEAnimScript::RESTART);
    }
}

// Puts a ship back to the start of a run: pose, timers, health and missiles. It ends in
// STATE_NONE, so a caller that wants another state, as Reset and Start do, has to set it
// afterwards.
void DropShip::ClearData() {
    position = startPosition;
    rotation = startRotation;
    UpdateLTW(position, rotation);
    SetState(STATE_NONE);
    const DropShipDescriptor* d = GetDescriptor();
    flakTime = gb.gameTime + QERand_Float(d->minSpawnFlakTime, d->maxSpawnFlakTime);
    bFlakOn = false;
    health = d->MaxHealth;
    nextMissileTarget = 0;
    bombTime = gb.gameTime;
    punchCooldown = 0.0f;
    bDropped = false;
    savedFraction = 0.0f;
    for (int i = 0; i < missileCount; i++) {
        pMissiles[i].Reset();
    }
}

DropShipDataManager* DropShip::GetDataManager() const { return static_cast<DropShipDataManager*>(dataManager.GetProp()); }

// The props may belong to another ship: the one dropOtherShipsProps names, else this one. The cast
// relies on the id naming a drop ship.
DropShip* DropShip::GetDropPropOwner() const {
    DropShip* other = static_cast<DropShip*>(dropOtherShipsProps.GetProp());
    return other ? other : const_cast<DropShip*>(this);
}

int DropShip::GetDropPropLoopCount() const {
    const DropShip* owner = GetDropPropOwner();
    // The lesser of the two counts guards the owner's array: a ship asking for 6 props from an
    // owner with 4 slots works with 4.
    return dropPropCount < owner->dropPropSlots ? dropPropCount : owner->dropPropSlots;
}

QEProp* DropShip::GetDropProp(int i) const {
    const DropShip* owner = GetDropPropOwner();
    return owner->ppDropProps && i >= 0 && i < owner->dropPropSlots ? owner->ppDropProps[i] : nullptr;
}

QEVector3 DropShip::GetRefPointPos(int refPoint) const {
    return pModel && refPoint >= 0 ? pModel->GetRefPointWorldPosition(refPoint) : position;
}

// ------------------------------------------------------------------- frame

void DropShip::PropUpdate() {
    // Nothing runs during such a cutscene, so the path and the punch cooldown resume where they
    // stopped.
    if (bInCutscene && !bDrawDuringCutscenes) {
        return;
    }
    GameProp::PropUpdate();
    UpdateMissileData();
    // The states run before the movement, so a spline set by a state this frame is already
    // followed this frame, while the states' end tests see the fraction reached in the frame
    // before.
    stateMachine.Update(this);
    UpdateMovement();
    UpdateShatterable();
    punchCooldown -= gUpdateTimeDelta;
    if (punchCooldown < 0.0f) {
        punchCooldown = 0.0f;
    }
    if (GetState() != STATE_NONE) {
        Hud_AddBlip(position, kBlipType);
    }
    const DropShipDescriptor* d = GetDescriptor();
    if (animScript && d->eventNames[0]) {
        if (animScript->CheckEvent(0)) {
            particles.Enable(true, -1);
        }
        if (d->eventNames[1] && animScript->CheckEvent(1)) {
            particles.Enable(false, -1);
        }
    }
    particles.Update(pModel);
}

void DropShip::UpdateLTW(const QEVector3& p, const QEVector3& r) {
    if (!pLocalToWorld) {
        return;
    }
    // roll is kept apart from the rotation and added here, so code that rewrites rotation.z does
    // not lose it.
    pLocalToWorld->SetRotationPYR(QEVector(r.x, r.y, roll + r.z));
    pLocalToWorld->SetTranslation(p);
    if (pModel) {
        pModel->SetLocalToWorldDirty();
    }
}

// Empties the path but keeps its node storage; the approach and leave states take fewer than two
// nodes as arrived.
void DropShip::ClearSpline() {
    spline.numNodes = 0;
    spline.totalLength = 0.0f;
    splineFraction = 0.0f;
    splineLength = 0.0f;
}

// The length is the sum of the sampled steps: the flight speed in units
// per second depends on it.
void DropShip::MeasureSpline() {
    const int samples = GetDescriptor()->splineLengthAccuracy;
    // Fewer than two nodes give length 0, which makes UpdateMovement hold the ship in place
    // instead of dividing by it. At least one sample is used whatever the type says.
    splineLength = spline.numNodes >= 2 ? Tools_GetSplineLength(&spline, samples > 0 ? samples : 1) : 0.0f;
}

// Copies the segment's points into the shared spline, starting at the ship's position when
// fromHere is set. A null segment leaves the spline empty, which the approach state treats as the
// end of the path.
void DropShip::SetSpline(PXPathSegment* segment, bool fromHere) {
    ClearSpline();
    if (!segment) {
        return;
    }
    if (fromHere) {
        spline.AddNode(position);
    }
    for (int i = 0; i < segment->GetNumPoints(); i++) {
        const QEVector3 p = segment->GetPoint(i)->GetPos();
        // A first point closer than kSplineSkipRange is left out, since the ship's own position
        // already stands for it and two nodes almost together would give a very short first span.
        if (fromHere && i == 0 && (p - position).MagSquared() < kSplineSkipRange * kSplineSkipRange) {
            continue;
        }
        // AddNode refuses when the capacity set in Resolve is used up, and the rest of the path is
        // then left off.
        if (!spline.AddNode(p)) {
            break;
        }
    }
    MeasureSpline();
}

void DropShip::SetSpline(const QEVector3& point) {
    ClearSpline();
    spline.AddNode(position);
    // The midpoint gives the curve a third node on the straight line: from (0, 0, 0) to (100, 0,
    // 40) it is (50, 0, 20).
    spline.AddNode((position + point) * 0.5f);
    spline.AddNode(point);
    MeasureSpline();
}

void DropShip::UpdateMovement() {
    const int s = GetState();
    if (s == STATE_HOVER || s == STATE_NONE) {
        return;
    }
    const DropShipDescriptor* d = GetDescriptor();
    const float dt = gUpdateTimeDelta;
    // With no usable path the ship stays put and levels out: the tilt eases to 0 and the heading
    // is kept.
    if (spline.numNodes < 2 || !(splineLength > 0.0f)) {
        tiltFactor = PXMath_Smooth(tiltFactor, 0.0f, d->pitchSmoothFactor, dt);
        rotation = QEVector(tiltFactor * d->maxPitchTip, rotation.y, 0.0f);
        UpdateLTW(position, rotation);
        return;
    }
    // acceleration acts as a speed in units a second. At 800 on a path 4000 long, a frame of 0.02
    // s adds 0.02 * 800 / 4000 = 0.004, so the flight takes 5 seconds; the clamp holds the ship at
    // the end.
    splineFraction += dt * acceleration / splineLength;
    if (splineFraction > 1.0f) {
        splineFraction = 1.0f;
    }
    QEVector3 target = spline.GetPosition(splineFraction);
    const QEVector3 dir = Normalise(spline.GetVelocity(splineFraction));
    if (dir.MagSquared() > 0.0f) {
        rotation.y = PXMath_SmoothToAngle(rotation.y, PXMath_GetYaw(dir), d->yawSmoothFactor, dt);
    }
    // The horizontal share of the unit direction is 1 in level flight and 0 when climbing straight
    // up. With maxPitchTip at 0.3 the ship thus settles at a pitch of 0.3 in level flight, about
    // 17 degrees.
    const float flat = sqrtf(dir.x * dir.x + dir.z * dir.z);
    tiltFactor = PXMath_Smooth(tiltFactor, flat, d->pitchSmoothFactor, dt);
    rotation.x = tiltFactor * d->maxPitchTip;
    // With bCrashCollision set, the box is moved toward the target and has the last word on the
    // position; the path fraction runs on all the same.
    if (bCrashCollision && pBox) {
        QEVector3 move = target - position;
        pBox->Update(&move, 0.0f);
        target = pBox->GetPos();
    }
    position = target;
    UpdateLTW(position, rotation);
}

// ------------------------------------------------------------------- start

void DropShip::ChooseFlightState() {
    SetState(GetDescriptor()->DropsAlongPath() ? STATE_FOLLOW_DROP_PATH : STATE_APPROACH_BATTLE_AREA);
}

void DropShip::Start() {
    // ClearData would carry a hovering ship back to its start, so the state and place are read
    // first and the place restored; the flight then begins where the ship hangs.
    const bool hovering = GetState() == STATE_HOVER;
    const QEVector3 here = position;
    ClearData();
    if (hovering) {
        position = here;
        UpdateLTW(position, rotation);
    }
    const DropShipDescriptor* d = GetDescriptor();
    if (bHoverInitially && d->sndTakeOff != PXSOUND_NO_SOUND && d->sndTakeOff != 0) {
        QEVector3 at = position;
        PXSound_Play3d(d->sndTakeOff, &at, 0, -1, 0.0f, false);
    }
    SetAnim(d->pSetup);
    // Waiting for the props outranks the delay, and it leads straight into flight, so
    // delayFunctionOnTime has no effect on a ship that waits for them.
    if (bWaitForDropPropsToDie && GetDropPropLoopCount() > 0) {
        SetState(STATE_WAIT_FOR_DROP_PROPS);
    } else if (delayFunctionOnTime != 0.0f) {
        SetState(STATE_DELAY_FUNCTION_ON);
    } else {
        ChooseFlightState();
    }
    EnableParticlesForHealth();
    ActivateAmbientSound(true);
}

void DropShip::ReachedEndOfPath() {
    // The ship is switched off before others are told, so a receiver that starts it again at once
    // is not undone by the switch-off. By then NoneEnter has moved it back to its start.
    SimpleMessage(PROPFLAG_MSG_FUNCTION_OFF);
    OnCompletion.Send(this);
    if (QEProp* o = objective.GetProp()) {
        PropHasDiedMessage m(this, MSG_PROP_AT_END_OF_PATH);
        o->Message(&m);
    }
}

void DropShip::Message(QEMessage* message) {
    // On and off are dealt with here and do not reach GameProp; the cases that break are passed on
    // to it as well.
    switch (message->id) {
    case PROPFLAG_MSG_FUNCTION_ON: Start(); return;
    case PROPFLAG_MSG_FUNCTION_OFF:
        SetState(STATE_NONE);
        health = 0;
        particles.Enable(false, -1);
        ActivateAmbientSound(false);
        return;
    case MSG_CUTSCENE_START: bInCutscene = true; break;
    case MSG_CUTSCENE_STOP: bInCutscene = false; break;
    case MSG_DROPSHIP_FLAK_START: bFlakOn = true; break;
    case MSG_DROPSHIP_FLAK_END: bFlakOn = false; break;
    case MSG_DROPSHIP_FIRE_MISSILE:
        if (GetState() != STATE_NONE) {
            FireMissile();
        }
        break;
    case MSG_DROPSHIP_HIT:
    case MSG_DROPSHIP_RADIZU_PUNCH:
        if (!TakeHit(message)) {
            return; // a hit by its own missiles goes no further
        }
        break;
    case MSG_DROPSHIP_START_CRASH: SetHealth(0); break;
    case MSG_DROPSHIP_DIE: Die(); break;
    default: break;
    }
    GameProp::Message(message);
}

// ------------------------------------------------------------------ states

void DropShip::NoneEnter() {
    // Idle means parked at the start and disabled; NoneExit enables the ship again whichever state
    // follows.
    position = startPosition;
    rotation = startRotation;
    UpdateLTW(position, rotation);
    PropFlagsClear(&flags, PROPFLAG_ENABLED);
}

void DropShip::NoneExit() { PropFlagsSet(&flags, PROPFLAG_ENABLED); }

void DropShip::WaitForDropPropsUpdate() {
    if (GetCanReleaseDropPropCount() == GetDropPropLoopCount()) {
        ChooseFlightState();
    }
}

void DropShip::DelayFunctionOnUpdate() {
    if (gb.gameTime - stateTime > delayFunctionOnTime) {
        ChooseFlightState();
    }
}

void DropShip::HoverEnter() { hoverTime = 0.0f; }

void DropShip::HoverUpdate() {
    if (!pHoverSpline || pHoverSpline->numNodes < 2) {
        return;
    }
    // A rate of 0.05 makes one round last 20 seconds; subtracting 1 rather than setting 0 keeps
    // the overshoot, so the motion runs on evenly at the join.
    hoverTime += 0.05f * gUpdateTimeDelta;
    if (hoverTime >= 1.0f) {
        hoverTime -= 1.0f;
    }
    position = pHoverSpline->GetPosition(hoverTime);
    const QEVector3 v = pHoverSpline->GetVelocity(hoverTime);
    // Across the direction of motion: the velocity a quarter turn about
    // the vertical.
    const QEVector3 across = QEVector(-v.z, 0.0f, v.x);
    // Motion straight up or down has no horizontal part to take a yaw from, so the old heading
    // stays.
    if (across.MagSquared() > 1e-12f) {
        float yaw = PXMath_GetYaw(across);
        // The ship faces across its motion, and the motion reverses within the figure. With the
        // yaw at 0 and a candidate of 3.1 the opposite heading, about -0.04, is taken, so the ship
        // drifts back without turning round.
        if (fabsf(PXMath_GetSmallestAngle(rotation.y, yaw)) > kHoverFlipAngle) {
            yaw = PXMath_GetYaw(-across);
        }
        rotation.y = yaw;
    }
    rotation.z = 0.0f;
    UpdateLTW(position, rotation);
}

void DropShip::ApproachBattleAreaEnter() {
    // A ship that hovers first starts its path from where it hangs; the others fly the bare path
    // from its first point, where ClearData put them. The props are enabled before they are hung.
    SetSpline(GetApproachBattleAreaSegment(), bHoverInitially);
    EnableDropProps();
    HangDropProps();
}

void DropShip::ApproachBattleAreaUpdate() {
    HangDropProps();
    UpdateFlakTimer();
    DropBombWhenNearHeroUpdate();
    // A missing path ends at once through the node test. A ship with a DropPropsName goes on to a
    // drop point, one without is finished.
    if (AtEndOfSpline() || spline.numNodes < 2) {
        if (DropPropsName[0]) {
            SetState(STATE_APPROACH_DROP_POINT);
        } else {
            ReachedEndOfPath();
        }
    }
}

void DropShip::ApproachDropPointEnter() {
    const int n = bHaveWaypoints ? waypoints.GetNumPoints() : 0;
    if (n > 0) {
        SetSpline(waypoints.GetPoint(QERand_Int(0, n))->GetPos());
    } else {
        OSReport("drop ship %d: no waypoints to drop at, it drops where it is\n", id);
        // An empty spline makes the first update go on to STATE_DROP_PAYLOAD at once.
        ClearSpline();
    }
}

void DropShip::ApproachDropPointUpdate() {
    HangDropProps();
    UpdateFlakTimer();
    DropBombWhenNearHeroUpdate();
    if (AtEndOfSpline() || spline.numNodes < 2) {
        SetState(STATE_DROP_PAYLOAD);
    }
}

void DropShip::LeaveBattleAreaEnter() {
    if (PXPathSegment* leave = GetLeaveBattleAreaSegment()) {
        // The current position leads the spline, so the ship sets off from where it is instead of
        // jumping to the path's first point.
        SetSpline(leave, true);
    } else {
        // Without a leave path the ship flies to the fixed return point.
        SetSpline(kReturnPoint);
    }
}

void DropShip::LeaveBattleAreaUpdate() {
    UpdateFlakTimer();
    DropBombWhenNearHeroUpdate();
    if (AtEndOfSpline() || spline.numNodes < 2) {
        ReachedEndOfPath();
    }
}
