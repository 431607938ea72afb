/*
 * Hangs a row of planks between two waypoints and simulates them as a chain of nodes in a frame
 * whose origin is the start and whose z axis runs level toward the end. LoadDone checks the data,
 * builds frames, nodes and plank models, and leaves the planks without collision until the first
 * Update has coloured them. Each Update picks a detail level from the camera's distance, steps the
 * rope, then places the planks on the nodes and carries the hero along. Pushes, ice and camera
 * fades arrive through Message; pushes change node velocities, which the next rope step turns into
 * movement.
 */
#include "game/traversal/RopeBridge.h"

#include <cmath>

#include "engine/collision/QECollisionManager.h"
#include "engine/core/scene/QEChunkSceneManager.h"
#include "engine/core/QEHeap.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/System_GC.h"
#include "engine/render/material/Material.h"
#include "engine/render/model/Model.h"
#include "engine/render/View.h"
#include "framework/PXMath.h"
#include "framework/PXProp.h"
#include "game/actors/CharacterServices.h"
#include "game/flow/level/Level.h"
#include "game/flow/level/LevelInfo.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/flow/services/GameCamera.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/hero/Hero.h"
#include "game/hero/HeroNeighbours.h"
#include "game/hero/Zu.h"
#include "game/hero/ZuCollisionObject.h"
#include "game/props/base/ChunkDescriptorList.h"
#include "game/props/base/GameProp.h"
#include "game/props/base/IceCrystalList.h"
#include "platform/os.h"

RopeBridgeDescriptor* RopeBridgeDescriptor::pFirstDesc = nullptr;
// One box shared by the bridges: it reaches from -1 to 1 on each axis, and each bridge's drawFrame
// scales it to size, which is why LoadDone passes half extents there.
BoundingVolume RopeBridge::boundingVolume = {{-1.0f, -1.0f, -1.0f, 0.0f}, {2.0f, 2.0f, 2.0f, 0.0f}};

namespace {

const float kGravity = 1000.0f;
const float kStiffness = 0.4f;
// Both steps are fixed per update and do not follow gUpdateTimeDelta. The solver sees the same
// step size whatever the frame time, and the rope's speed depends on how often Update runs.
const float kHighStep = 1.0f / 30.0f;
const float kLowStep = 1.1f / 60.0f;
const float kLowDamping = 8.0f;
const int kHighPasses = 30;
const int kLowPasses = 10;
const float kHighDetailRange = 600.0f;
const float kRangCamRange = 400.0f;
const float kLowDetailRange = 1500.0f;
// A node moving faster than this (squared, per second) shakes the ice off;
// the upper bound leaves out the jump of a bridge put somewhere new.
const float kShatterSpeed2 = 50.0f;
// Squared like the lower bound: 10000 units per second, which is about 333 units within one
// high-detail step of 1/30 second.
const float kShatterSpeed2Max = 100000000.0f;
const float kTwistPerUnit = 0.002f;
const float kSideForceScale = 0.2f;
const float kFadeIn = 1.5f;
const float kFadeOut = 3.0f;
const float kFadeBand = 0.2f; // of the draw distance
const int kHeroDeathState = 14;

const QEVector4 kWhite = {1.0f, 1.0f, 1.0f, 1.0f};

float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

bool Finite(const QEVector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

float MinFadingAlpha() {
    WorldInfo* world = Level::GetWorldInfo();
    return world ? world->minFadingPropAlpha : 0.5f;
}

// The colour of the ground a ray in the bridge frame finds; white when none.
QEVector4 GroundColour(const Matrix* frame, const QEVector3& from, const QEVector3& to) {
    // The ray's ends come in bridge coordinates and are taken to the world here, so callers can
    // place them relative to the posts.
    QECollisionResult hit;
    hit.Init();
    if (QECollision_RayCollide(ApplyMatrix(from, frame), ApplyMatrix(to, frame), &hit, QECOLLISION_MODE_ALL, 0)) {
        return PXProp_GroundColor(&hit);
    }
    return kWhite;
}

// Plank j's share between the first (0) and the last (1) plank; a lone
// plank stands halfway (j / (count - 1) would be 0 / 0).
float PlankFraction(int j, int count) { return count > 1 ? (float)j / (float)(count - 1) : 0.5f; }

} // namespace

// ---------------------------------------------------------------- type

void RopeBridgeDescriptor::Init() {
    QEPropDescriptor::Init();
    materialID = 0;
    // Puts the type on the list that RopeBridge_IsDescriptor walks. Deinit must take it off again
    // before the descriptor goes, or the walk would follow a dead link.
    ChunkDescriptorList_Link(this);
}

bool RopeBridgeDescriptor::LoadLine(QEIniLine* line) {
    return Material::LoadMaterialID(line, "materialID", &materialID) || QEPropDescriptor::LoadLine(line);
}

void RopeBridgeDescriptor::Deinit() {
    ChunkDescriptorList_Unlink(this);
    QEPropDescriptor::Deinit();
}

// Compares addresses along the list and does not read the candidate itself, so a descriptor of a
// different type can be passed; null gives false.
bool RopeBridge_IsDescriptor(QEPropDescriptor* descriptor) {
    if (!descriptor) {
        return false;
    }
    for (RopeBridgeDescriptor* d = RopeBridgeDescriptor::pFirstDesc; d; d = d->pNextDesc) {
        if (d == descriptor) {
            return true;
        }
    }
    return false;
}

void RopeBridge_InstallHeroEntries() { gHeroBody.RopeBridgeIsDescriptor = RopeBridge_IsDescriptor; }

// ---------------------------------------------------------------- loading

void RopeBridge::Init() {
    QEProp::Init();
    start = end = QEVector(0.0f, 0.0f, 0.0f);
    planks = nullptr;
    nodes = nullptr;
    plankCount = 0;
    plankSpacing = 55.0f;
    length = 0.0f;
    sagAmount = 0.15f;
    bridgeFrame.SetIdentity();
    drawFrame.SetIdentity();
    inverseBridgeFrame.SetIdentity();
    yawFrame.SetIdentity();
    carriedHeroPos = QEVector(0.0f, 0.0f, 0.0f);
    pHero = nullptr;
    riddenPlank = -1;
    plankModel = nullptr;
    localEnd = QEVector(0.0f, 0.0f, 0.0f);
    pIceCrystals = nullptr;
    fade = 1.0f;
    bColourPending = true;
    waypointCount = 0;
}

bool RopeBridge::LoadWaypoints(QEIniLine* line) {
    QEIni* ini = line->GetIni();
    // The first waypoint is the start, the second the end, and further ones are ignored. Sub-lines
    // with other names are skipped. Too few waypoints are not reported here: LoadDone tests
    // waypointCount.
    for (QEIniLine* sub = ini ? ini->GetSubLine(line) : nullptr; sub && waypointCount < 2; sub = ini->GetNextLine(sub)) {
        if (sub->IsField("waypoint")) {
            (waypointCount == 0 ? start : end) = sub->GetVector3(0);
            waypointCount++;
        }
    }
    return true;
}

bool RopeBridge::LoadLine(QEIniLine* line) {
    if (QEProp::LoadLine(line)) {
        return true;
    }
    if (line->IsField("waypoints")) {
        return LoadWaypoints(line);
    }
    return line->LoadString("plankModel", &plankModel) || line->LoadFloat("plankSpacing", &plankSpacing) ||
           line->LoadFloat("sagAmount", &sagAmount);
}

// Each early return leaves plankCount at 0 and both arrays null, which Update, Draw, ApplyForce
// and RopeStep take as a bridge with nothing to do. For that reason plankCount is set only after
// the last check has passed.
void RopeBridge::LoadDone() {
    QEProp::LoadDone();
    pHero = gb.GetZu();
    carriedHeroPos = QEVector(0.0f, 0.0f, 0.0f);
    pIceCrystals = nullptr;
    if (pDescriptor) {
        pDescriptor->pBoundingVolume = &boundingVolume;
    }
    riddenPlank = -1;
    const QEVector3 span = end - start;
    length = span.Magnitude();
    if (waypointCount < 2 || !Finite(start) || !Finite(end) || !std::isfinite(sagAmount)) {
        OSReport("RopeBridge %d: it needs two waypoints that are numbers; no planks\n", (int)id);
        return;
    }
    // Written as a negated comparison so that a NaN, for which each comparison is false, is
    // refused too.
    if (!(plankSpacing > 0.0f) || !std::isfinite(plankSpacing)) {
        OSReport("RopeBridge %d: plankSpacing %g is not above 0; no planks\n", (int)id, plankSpacing);
        return;
    }
    // Kept as a double until both bounds have been tested, since converting a huge value to int is
    // undefined. A length of 605 with a spacing of 55 gives floor(0.5 + 11) - 1 = 10 planks.
    const double count = std::floor(0.5 + (double)length / plankSpacing) - 1.0;
    if (count < 1.0) {
        return; // shorter than about 1.5 spacings: nothing to hang
    }
    if (count > kMaxPlanks) {
        OSReport("RopeBridge %d: %.0f planks asked for, at most %d; no planks\n", (int)id, count, kMaxPlanks);
        return;
    }
    if (sagAmount <= -1.0f) {
        // A rope of no length or less: the constraints would divide by it.
        OSReport("RopeBridge %d: sagAmount %g leaves the rope no length; 0 is used\n", (int)id, sagAmount);
        sagAmount = 0.0f;
    }
    // The height is left out so that the frame stays upright; a difference in height between the
    // ends shows up in localEnd.y instead. The direction is negated so that local z runs from
    // start to end, and localEnd.z is then the positive horizontal length the code below relies
    // on.
    QEVector3 flat = QEVector(span.x, 0.0f, span.z);
    if (!PXMath_BuildMatrixFromFwd(&bridgeFrame, -flat, nullptr)) {
        OSReport("RopeBridge %d: its ends are one above the other; no planks\n", (int)id);
        return;
    }
    plankCount = (int)count;
    const float s = length / (float)(plankCount + 1);
    bridgeFrame.SetTranslation(start);
    inverseBridgeFrame.InverseSimple(&bridgeFrame);
    localEnd = ApplyMatrix(end, &inverseBridgeFrame);
    yawFrame.SetIdentity();
    // The rotation alone, without the translation: BuildPlankMatrices turns the planks with it and
    // sets their positions separately.
    yawFrame.CopyRotation(&bridgeFrame);

    // Plank j lies between node j and node j + 1, so n planks need n + 1 nodes; nodes 0 and n are
    // the posts.
    planks = QE_NEW Plank[plankCount];
    nodes = QE_NEW Node[plankCount + 1];
    // The start shape: a parabola whose depth at mid-span is 1.0175 x the
    // horizontal length x the sag.
    const float depth = 4.07f * localEnd.z * (sagAmount > 0.0f ? sagAmount : 0.0f);
    for (int i = 0; i <= plankCount; i++) {
        const float t = (float)i / (float)plankCount;
        Node& n = nodes[i];
        // With localEnd at (0, 0, 400) and a sag of 0.15, depth is 244.2, and the middle node (t =
        // 0.5) starts at a quarter of that, 61.05 below the posts.
        n.pos = localEnd * t - QEVector(0.0f, depth * t * (1.0f - t), 0.0f);
        n.pos.w = 0.0f;
        n.prevPos = n.pos;
        n.velocity = n.spare = QEVector(0.0f, 0.0f, 0.0f);
    }
    const float yaw = PXMath_GetYaw(&bridgeFrame);
    for (int j = 0; j < plankCount; j++) {
        Plank& p = planks[j];
        p.pModel = nullptr;
        p.collisionInfo = QECollisionInfo();
        p.collisionInfo.enabled = 0; // until the colours are found
        p.collisionInfo.prop = this;
        p.yaw = yaw;
        p.tilt = std::atan2(nodes[j + 1].pos.y - nodes[j].pos.y, s);
        p.twist = p.scratch = 0.0f;
    }
    // The models must exist before the matrices are built, because the matrices are written
    // straight into them.
    BuildPlanks();
    BuildPlankMatrices(nullptr);
    // From here on plankSpacing is no longer the loaded value but the rest length of one rope
    // segment, which RopeStep reads. For 10 planks over 605 units s is 55, and a sag of 0.15 makes
    // it 63.25.
    plankSpacing = s * (1.0f + sagAmount);

    // The draw frame: the bridge frame scaled to the bridge's box, centred
    // between the ends.
    float w = 1.0f;
    if (planks[0].pModel) {
        if (BoundingVolume* box = planks[0].pModel->GetBoundingVolume(-1)) {
            w = std::fabs(box->size.x - box->min.x);
        }
    }
    const float top = localEnd.y > 0.0f ? localEnd.y : 0.0f;
    const float bottom = (localEnd.y < 0.0f ? localEnd.y : 0.0f) - 0.2f * localEnd.z;
    // For level ends 400 apart, top is 0 and bottom -80: the box gets a half height of 40 and a
    // half length of 200, and its centre lies 40 below the start.
    drawFrame.Scale3x3(&bridgeFrame, QEVector(0.5f * w, 0.5f * std::fabs(top - bottom), 0.5f * localEnd.z));
    drawFrame.SetTranslation(QEVector(0.5f * (start.x + end.x), start.y + 0.5f * (top + bottom), 0.5f * (start.z + end.z)));
    pLocalToWorld = &drawFrame;
}

void RopeBridge::BuildPlanks() {
    QECollisionManager* manager = gQE.GetCollisionManager();
    const bool bManager = manager && manager->IsInitialised();
    const int material = GetDescriptor() ? GetDescriptor()->materialID : 0;
    for (int j = 0; j < plankCount; j++) {
        Plank& p = planks[j];
        p.pModel = plankModel ? Model::Create(plankModel) : nullptr;
        // A plank without a model keeps its place in the rope and is skipped when placed and
        // drawn. The reports are limited to plank 0, since the planks share one model name and
        // would repeat the same line.
        if (!p.pModel) {
            if (j == 0) {
                OSReport("RopeBridge %d: no plank model \"%s\"\n", (int)id, plankModel ? plankModel : "");
            }
            continue;
        }
        p.pModel->SetRenderTypeOverride(3);
        const int collide = p.pModel->GetSubObjectIndex("C_Collide");
        if (collide < 0) {
            if (j == 0) {
                OSReport("RopeBridge %d: plank model %s has no C_Collide; the planks do not collide\n", (int)id,
                         plankModel);
            }
            continue;
        }
        p.pModel->EnableSubObject(SUBOBJECT_MESH, collide, false, 1);
        if (bManager) {
            // The enabled value set by LoadDone is put back after the model is added, so the
            // planks stay out of collision tests until ColourPlanks has cast its rays.
            const u8 keep = p.collisionInfo.enabled;
            manager->AddModel(p.pModel, collide, QECOLLISION_MODE_DYNAMIC, &p.collisionInfo, (unsigned)material);
            p.collisionInfo.enabled = keep;
        }
    }
}

// Can be called for a bridge that got no planks: the loop does not run and deleting null is
// harmless. Clearing plankCount and the pointers makes a second call do nothing.
void RopeBridge::FreePlanks() {
    for (int j = 0; j < plankCount && planks; j++) {
        Plank& p = planks[j];
        if (!p.pModel) {
            continue;
        }
        // The manager keeps reading a dynamic item's model: it stops
        // answering before the model goes.
        if (QECollisionHandle h = p.collisionInfo.handle) {
            h->manager->UnLoadModel(h, p.pModel, p.pModel->GetSubObjectIndex("C_Collide"));
            p.collisionInfo.handle = nullptr;
        }
        p.collisionInfo.enabled = 0;
        p.pModel->Destroy();
        p.pModel = nullptr;
    }
    delete[] planks;
    delete[] nodes;
    planks = nullptr;
    nodes = nullptr;
    plankCount = 0;
}

void RopeBridge::Deinit() {
    FreePlanks();
    pIceCrystals = nullptr;
    QEProp::Deinit();
}

void RopeBridge::Reset() {
    QEProp::Reset();
    // Has the next Update look up the ground colours again. The rope keeps its present shape and
    // speed.
    bColourPending = true;
}

// ---------------------------------------------------------------- rope

void RopeBridge::RopeStep(int passes, float h, float damping) {
    if (plankCount < 1) {
        return;
    }
    const int n = plankCount;
    for (int i = 1; i < n; i++) {
        Node& node = nodes[i];
        node.prevPos = node.pos;
        // Low detail loses 8 * 1.1 / 60, about 15 percent, of the velocity per step; high detail
        // passes 0 and loses nothing here. Gravity adds 1000 / 30, about 33 units per second, in a
        // high-detail step.
        node.velocity = node.velocity - node.velocity * (damping * h);
        node.velocity.y -= kGravity * h;
        node.pos = node.pos + node.velocity * h;
    }
    const float r = plankSpacing;
    for (int pass = 0; pass < passes; pass++) {
        for (int j = 0; j < n; j++) {
            QEVector3 d = nodes[j + 1].pos - nodes[j].pos;
            // A first-order length, not a square root: exact at rest length.
            const float l = d.MagSquared() / (2.0f * r) + 0.5f * r;
            // With r = 60 and nodes 66 apart, l is 66.3 and the factor 0.038, so each node moves
            // about 2.5 toward the other and the gap shrinks to about 61. Segments that are too
            // short are pushed apart in the same way. As r is above 0, l is at least r / 2 and the
            // division cannot be by zero.
            d = d * (kStiffness * (l - r) / l);
            nodes[j].pos = nodes[j].pos + d;
            nodes[j + 1].pos = nodes[j + 1].pos - d;
        }
        // Pinned again in each pass and not just at the end, so that the next pass pulls from the
        // true posts and not from where the rope dragged them.
        nodes[0].pos = QEVector(0.0f, 0.0f, 0.0f);
        nodes[n].pos = localEnd;
    }
    bool bShatter = false;
    for (int i = 0; i < n; i++) {
        Node& node = nodes[i];
        // Must use the same h as the move above. Taking the velocity from the positions feeds the
        // pull of the segments into the next step; without it gravity would pile up in the
        // velocity. Node 0 does not move, so a push on it is lost here.
        node.velocity = (node.pos - node.prevPos) * (1.0f / h);
        const float v2 = node.velocity.MagSquared();
        bShatter = bShatter || (v2 > kShatterSpeed2 && v2 < kShatterSpeed2Max);
    }
    if (bShatter) {
        ShatterIceCrystals();
    }
}

// Places each plank midway between its two nodes, tilted along the line between them. With
// riderPos given, the point keeps its position relative to the ridden plank and is written back
// moved.
void RopeBridge::BuildPlankMatrices(QEVector3* riderPos) {
    const bool bCarry = riderPos && riddenPlank >= 0 && riddenPlank < plankCount && planks[riddenPlank].pModel;
    QEVector3 riderLocal = {};
    if (bCarry) {
        // Taken before the loop below overwrites the plank's matrix: the rider's local position
        // has to come from the old placement and is turned back into a world position with the new
        // one.
        Matrix inverse;
        inverse.InverseSimple(planks[riddenPlank].pModel->GetLocalToWorld());
        riderLocal = ApplyMatrix(*riderPos, &inverse);
    }
    for (int j = 0; j < plankCount; j++) {
        Plank& p = planks[j];
        if (!p.pModel) {
            continue;
        }
        const QEVector3 a = nodes[j].pos, b = nodes[j + 1].pos;
        // The sideways offset is left out, so a plank does not turn about the vertical when its
        // nodes drift apart in x; that drift only moves its centre.
        QEVector3 z = QEVector(0.0f, b.y - a.y, b.z - a.z);
        const float len = z.Magnitude();
        // Two nodes at the same point give no direction; the plank then lies level instead of
        // dividing by zero.
        z = len > 0.0f ? z * (1.0f / len) : QEVector(0.0f, 0.0f, 1.0f);
        Matrix local;
        local.SetIdentity();
        local.SetXAxis(QEVector(1.0f, 0.0f, 0.0f));
        // Square to z within the y-z plane: for a drop of 3 over 4, z is (0, -0.6, 0.8) and y is
        // (0, 0.8, 0.6).
        local.SetYAxis(QEVector(0.0f, z.z, -z.y));
        local.SetZAxis(z);
        Matrix roll, rolled;
        roll.SetIdentity();
        roll.SetRotationRoll(p.twist);
        rolled.SetIdentity();
        rolled.Multiply3x3(&roll, &local);
        Matrix* m = p.pModel->GetLocalToWorld();
        m->SetIdentity();
        m->Multiply3x3(&rolled, &yawFrame);
        m->SetTranslation(ApplyMatrix((a + b) * 0.5f, &bridgeFrame));
        p.pModel->SetLocalToWorldDirty();
    }
    if (bCarry) {
        carriedHeroPos = ApplyMatrix(riderLocal, planks[riddenPlank].pModel->GetLocalToWorld());
        *riderPos = carriedHeroPos;
    }
}

// Adds the force straight to the velocities of the two nodes around the point. A point before the
// start or beyond the last node moves nothing.
void RopeBridge::ApplyForce(const QEVector3& point, const QEVector3& force) {
    if (plankCount < 1) {
        return;
    }
    const QEVector3 p = ApplyMatrix(point, &inverseBridgeFrame);
    // Rotated only: a force is a direction, and the frame's translation must not enter it.
    QEVector3 f = ApplyRotMatrix(force, &inverseBridgeFrame);
    f.x *= kSideForceScale;
    f.z *= kSideForceScale;
    // Also turns away a NaN. As the point is not before node 0, the first plank whose far node
    // lies beyond it starts at or before it, which keeps the share a between 0 and 1.
    if (!(p.z >= nodes[0].pos.z)) {
        return;
    }
    for (int j = 0; j < plankCount; j++) {
        const float z0 = nodes[j].pos.z, z1 = nodes[j + 1].pos.z;
        if (z1 <= p.z) {
            continue;
        }
        // The nearer node gets the larger part. Between nodes at 110 and 165, a push at 121 gives
        // a = 0.2: 80 percent goes to the first node and 20 to the second.
        const float a = z1 > z0 ? (p.z - z0) / (z1 - z0) : 0.0f;
        nodes[j].velocity = nodes[j].velocity + f * (1.0f - a);
        nodes[j + 1].velocity = nodes[j + 1].velocity + f * a;
        // The end planks hang from the posts: they do not twist.
        if (j != 0 && j != plankCount - 1) {
            planks[j].twist = kTwistPerUnit * p.x;
        }
        return;
    }
}

// ---------------------------------------------------------------- ice

void RopeBridge::AddIceCrystal(QEProp* crystal) { IceCrystalList_Push(&pIceCrystals, crystal); }

void RopeBridge::RemoveIceCrystal(QEProp* crystal) { IceCrystalList_Remove(&pIceCrystals, crystal); }

int RopeBridge::IceCrystalCount() const { return IceCrystalList_Count(pIceCrystals); }

void RopeBridge::ShatterIceCrystals() { IceCrystalList_ShatterAll(&pIceCrystals); }

// ---------------------------------------------------------------- frame

void RopeBridge::ColourPlanks() {
    // Needed after a Reset, when the planks are already solid and the rays from above would hit
    // them instead of the ground.
    for (int j = 0; j < plankCount; j++) {
        planks[j].collisionInfo.enabled = 0;
    }
    // Just inside and above each end, to below and before it; the planks
    // do not collide yet, so the rays find the ground.
    const QEVector4 a = GroundColour(&bridgeFrame, QEVector(0.0f, 30.0f, 30.0f), QEVector(0.0f, -50.0f, -50.0f));
    const QEVector4 b = GroundColour(&bridgeFrame, localEnd + QEVector(0.0f, 30.0f, -30.0f),
                                     localEnd + QEVector(0.0f, -50.0f, 50.0f));
    for (int j = 0; j < plankCount; j++) {
        const float t = PlankFraction(j, plankCount);
        if (Model* m = planks[j].pModel) {
            m->SetColour(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, 1.0f);
        }
        planks[j].collisionInfo.enabled = 1;
    }
    bColourPending = false;
}

RopeBridge::Detail RopeBridge::ChooseDetail(const QEVector3& camera, bool bRangCam, const QEVector3& hero) const {
    const QEVector3 centre = *drawFrame.Translation3();
    // Half the length is added to each range, so that it counts roughly from the bridge's ends. A
    // bridge of 600 units gets high detail within 900 of its centre and low detail within 1800.
    const float half = 0.5f * length;
    const float d = (camera - centre).Magnitude();
    if (d < kHighDetailRange + half || (bRangCam && (hero - centre).Magnitude() < kRangCamRange + half)) {
        return DETAIL_HIGH;
    }
    return d < kLowDetailRange + half ? DETAIL_LOW : DETAIL_NONE;
}

int RopeBridge::PlankOfContact(const QECollisionResult* contact) const {
    const QECollisionInfo* info = contact ? contact->GetInfo() : nullptr;
    if (!info || info->prop != this) {
        return -1;
    }
    // Identifies the plank by the address of its collision info, so the planks array must stay
    // where it is while contacts point into it.
    for (int j = 0; j < plankCount; j++) {
        if (&planks[j].collisionInfo == info) {
            return j;
        }
    }
    return -1;
}

const QECollisionResult* RopeBridge::HeroContact() const {
    // The mech's floor joins when the walking mech is the hero; until then
    // only the hero rides.
    if (!gb.pHeroInterface || gb.pHeroInterface->GetHeroType() != 0) {
        return nullptr;
    }
    Zu* zu = (Zu*)Hero_Find(pHero);
    if (!zu || !zu->pCollisionObject || zu->GetState() == kHeroDeathState) {
        return nullptr;
    }
    return zu->pCollisionObject->floor.LastResult();
}

void RopeBridge::Update() {
    QEProp::Update();
    if (plankCount < 1) {
        return;
    }
    if (bColourPending) {
        ColourPlanks();
    }
    // The fade climbs 1.5 per second here, while a camera fade message takes off 3 per second, so
    // a message in each frame still wins by 1.5. Clamp returns exactly 1 at the top, which is what
    // makes the equality tests valid.
    if (fade != 1.0f) {
        fade = Clamp(fade + kFadeIn * gUpdateTimeDelta, MinFadingAlpha(), 1.0f);
    }
    if (fade == 1.0f) {
        flags &= ~PROPFLAG_FADING;
    }
    // The game camera, which the main view follows; without one the main
    // view's own matrix (cameraPosition is left behind by cameras that set
    // the matrix).
    View* view = gb.pView ? gb.pView : View::GetCurrent();
    GameCameraBase* gameCamera = gb.GetCamera();
    const QEVector3 camera = gameCamera ? gameCamera->GetPosition()
                             : view     ? *view->cameraMatrix.Translation3()
                                        : QEVector(0.0f, 0.0f, 0.0f);
    // The hero of the moment: a bridge of a start chunk loads before it.
    pHero = gb.GetZu();
    Zu* zu = (Zu*)Hero_Find(pHero);
    // A steered boomerang takes the camera off the hero.
    const bool bRangCam = zu && !zu->bCameraFollow;
    switch (ChooseDetail(camera, bRangCam, zu ? zu->GetPos() : QEVector(0.0f, 0.0f, 0.0f))) {
    case DETAIL_HIGH: {
        RopeStep(kHighPasses, kHighStep, 0.0f);
        // Copied first, so that each plank is averaged from last frame's neighbours and not from
        // values just changed. A lone twist of 0.1 becomes 0.05, with 0.025 on each inner
        // neighbour. The end planks are left out and stay at 0, so the twist dies away.
        for (int j = 0; j < plankCount; j++) {
            planks[j].scratch = planks[j].twist;
        }
        for (int j = 1; j < plankCount - 1; j++) {
            planks[j].twist = 0.5f * planks[j].scratch + 0.25f * (planks[j - 1].scratch + planks[j + 1].scratch);
        }
        // Found before the planks are placed, because BuildPlankMatrices needs to know the ridden
        // plank while the old matrices still stand.
        riddenPlank = PlankOfContact(HeroContact());
        if (riddenPlank >= 0 && zu && zu->pCollisionObject) {
            QEVector3 at = zu->pCollisionObject->GetPos();
            BuildPlankMatrices(&at);
            zu->pCollisionObject->UncheckedTeleport(at);
        } else {
            BuildPlankMatrices(nullptr);
        }
        break;
    }
    case DETAIL_LOW:
        RopeStep(kLowPasses, kLowStep, kLowDamping);
        BuildPlankMatrices(nullptr);
        break;
    // The rope is left as it stands, velocities included, and goes on from there when the camera
    // comes back within range.
    case DETAIL_NONE:
        break;
    }
}

void RopeBridge::Draw() {
    if (plankCount < 1) {
        return;
    }
    View* view = View::GetCurrent();
    const QEVector3 c = view ? *view->cameraMatrix.Translation3() : QEVector(0.0f, 0.0f, 0.0f);
    // Only the two end planks are measured; the distances of those between are interpolated from
    // them.
    const float d0 = planks[0].pModel ? (planks[0].pModel->GetWorldCentre() - c).Magnitude() : 0.0f;
    const int last = plankCount - 1;
    const float d1 = planks[last].pModel ? (planks[last].pModel->GetWorldCentre() - c).Magnitude() : d0;
    const float maxDist = pDescriptor ? pDescriptor->maxDrawDist : 0.0f;
    const float band = kFadeBand * maxDist;
    const float fadeEnd = maxDist - 0.5f * localEnd.z;
    const float fadeStart = fadeEnd - band;
    if (d0 > fadeStart && d1 > fadeStart) {
        flags |= PROPFLAG_FADED_OUT;
    } else {
        flags &= ~PROPFLAG_FADED_OUT;
    }
    for (int j = 0; j < plankCount; j++) {
        Model* m = planks[j].pModel;
        if (!m) {
            continue;
        }
        const float dj = d0 + (d1 - d0) * PlankFraction(j, plankCount);
        // With a draw distance of 1000 and localEnd.z of 400, the band is 200 wide and runs from
        // 600 to 800, so at full fade a plank at 700 is drawn with alpha 0.5. Without a draw
        // distance the band is 0, and the test avoids dividing by it.
        const float distanceFade = band > 0.0f ? 1.0f - (dj - fadeStart) / band : 1.0f;
        const float alpha = Clamp(fade * Clamp(fade * distanceFade, 0.0f, 1.0f), 0.0f, 1.0f);
        m->colour[3] = alpha;
        m->Draw();
    }
}

void RopeBridge::Message(QEMessage* message) {
    switch (message->id) {
    case ApplyForceMsg::kId: {
        ApplyForceMsg* push = static_cast<ApplyForceMsg*>(message);
        ApplyForce(push->position, push->force);
        break;
    }
    case MSG_SPAWN_ICE: {
        SpawnIceMessage* m = static_cast<SpawnIceMessage*>(message);
        // Leaves the message alone when a crystal has already been made for it. The new one is
        // written back into pSpawned and also kept on the bridge's own list, through which
        // RopeStep can shake it off.
        if (!m->pSpawned && m->pResult && gCharacterServices.SpawnIceCrystal) {
            m->pSpawned = gCharacterServices.SpawnIceCrystal(gb.pIceCrystalDesc, m->pResult->pos, m->pResult->normal,
                                                             this, kIceLife);
            AddIceCrystal(m->pSpawned);
        }
        break;
    }
    case MSG_REMOVE_ICE:
        RemoveIceCrystal(static_cast<RemoveIceMessage*>(message)->pCrystal);
        break;
    case MSG_SHATTER:
        ShatterIceCrystals();
        break;
    case PXPROP_MSG_CAMERA_FADE:
        fade = Clamp(fade - kFadeOut * gUpdateTimeDelta, MinFadingAlpha(), 1.0f);
        flags |= PROPFLAG_FADING;
        break;
    default:
        break;
    }
    QEProp::Message(message);
}
