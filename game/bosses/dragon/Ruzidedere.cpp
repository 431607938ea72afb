// The dragon's lifecycle, messages, damage and stage rules, the tail
// sections and their ripple, the per-frame update and the drawing.
#include "game/bosses/dragon/Ruzidedere.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "engine/collision/QECollisionManager.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/math/QEMatrix.h"
#include "engine/core/math/QERand.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/Animation.h"
#include "engine/render/material/Material.h"
#include "engine/render/model/Model.h"
#include "framework/PXMath.h"
#include "framework/PXProperty.h"
#include "framework/sound/PXSound.h"
#include "framework/PXSpline.h"
#include "framework/ui/UIObject.h"
#include "game/actors/CharacterMessages.h"
#include "game/actors/ToolsSpline.h"
#include "game/bosses/BossTools.h"
#include "game/bosses/dragon/RuzidedereWeapons.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/flow/properties/AttackManager.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/hud/Hud.h"
#include "game/props/base/ChunkDescriptorList.h"
#include "game/props/base/PropEffects.h"
#include "game/props/base/PropMessages.h"
#include "platform/os.h"

namespace {

// Ends with a null entry because it is passed without a count. The descriptor's animation script
// and the dragon's own overlay script both take this same list.
const char* const kFireEvents[] = {"Fire", nullptr};
// The order matters: the index picks the matching entry in bodyNodes, bodyCentres, bodyInfo and
// kBodyRadius, and Update plays the overlay animation from entry 2, the chest. Swapping two names
// would give each node the other's radius.
const char* const kBodyNodeNames[Ruzidedere::BODY] = {"jaw", "neck03", "chest", "back02", "LoBack01"};
const char* const kPrefix = "z_a331_";
const float kDegrees = 3.14159265f / 180.0f;
const char* const kBombName = "FighterBomb2";
const int kMostHits = 100000; // per section: the fight's count stays well within an int

// A result matches either by the record's own address or by an equal handle. The handle has to be
// non-null first, otherwise two records without a handle would count as the same sphere.
bool IsRecord(const QECollisionResult* result, const QECollisionInfo& record) {
    const QECollisionInfo* info = result ? result->GetInfo() : nullptr;
    return info && (info == &record || (info->handle && info->handle == record.handle));
}

// Whether the projectile's type section is the plane's bomb.
bool IsBomb(const QEProp* projectile) {
    const QEPropDescriptor* d = projectile ? projectile->pDescriptor : nullptr;
    return d && d->name && strcmp(d->name, kBombName) == 0;
}

bool CutscenePlays() { return gb.pCutsceneSystem && gb.pCutsceneSystem->IsPlaying(); }

} // namespace

// ------------------------------------------------------------------ descriptor and its list

RuzidedereDescriptor* RuzidedereDescriptor::pFirstDesc = nullptr;

// LoadDone fills anims[i] from the name at index i, so this order has to follow the order of the
// animation constants. A name added in the middle shifts the ones after it.
const char* const RuzidedereDescriptor::kAnimNames[NUM_ANIMS] = {
    "fly",          "AttackwhileFlying", "flyFlinch",     "flyDive",         "flyUp",
    "FlyToAttack2Idle", "Attack2Idle",   "Attack2Charge", "Attack2Fire",     "Attack2FireLoop",
    "Attack2Recover", "Attack2Flinch",   "Attack2toFly",
};

QEPropDescriptor* RuzidedereDescriptor_Create() {
    return PXPropExCreationRow<RuzidedereDescriptor, Ruzidedere>::CreateDescriptor();
}

QEProp* Ruzidedere_Create(QEPropDescriptor* descriptor) {
    return PXPropExCreationRow<RuzidedereDescriptor, Ruzidedere>::CreateProp(descriptor);
}

// These defaults hold for whatever the data file leaves out. Tail losses of 2, 3 and 3 use eight
// of the ten sections, and at 3 hits each that makes 24 hits for the whole fight.
void RuzidedereDescriptor::Init() {
    GamePropDescriptor::Init();
    pxFlags &= ~(u32)PXPROP_USE_GROUND_COLOR;
    projectileName = nullptr;
    invincibleTimeAfterHit = 2.0f;
    tailSectionHealth = 3;
    stageTailCount[0] = 2;
    stageTailCount[1] = 3;
    stageTailCount[2] = 3;
    attack2FlyTime = 20.0f;
    attack2TimeBeforeFirstFire = 2.0f;
    attack2TimeBeforeNextFire = 1.0f;
    attack2NumFireballs = 5;
    attack2HeightAbove = 2500.0f;
    attack2LaserAttackTime = 8.0f;
    attack2LaserGrowRate = 5000.0f;
    attack2LaserMaxDist = 30000.0f;
    attack1NumFireballs = 9;
    attack1NumVolleys = 2;
    attack1TimeBetweenVolleys = 1.0f;
    for (QEAnim*& a : anims) {
        a = nullptr;
    }
    hintPhrase = nullptr;
    ChunkDescriptorList_Link(this);
}

// The chain stops at the first loader that accepts the line, starting with the base class. Values
// are stored as read; range checks wait for LoadDone, when the related counts are all known.
bool RuzidedereDescriptor::LoadLine(QEIniLine* line) {
    return GamePropDescriptor::LoadLine(line) || line->LoadString("projectileName", &projectileName) ||
           line->LoadFloat("fInvincibleTimeAfterHit", &invincibleTimeAfterHit) ||
           line->LoadInt("TailSectionHealth", &tailSectionHealth) ||
           line->LoadInt("Stage1TailCount", &stageTailCount[0]) ||
           line->LoadInt("Stage2TailCount", &stageTailCount[1]) ||
           line->LoadInt("Stage3TailCount", &stageTailCount[2]) ||
           line->LoadFloat("fAttack2FlyTime", &attack2FlyTime) ||
           line->LoadFloat("fAttack2TimeBeforeFirstFire", &attack2TimeBeforeFirstFire) ||
           line->LoadFloat("fAttack2TimeBeforeNextFire", &attack2TimeBeforeNextFire) ||
           line->LoadInt("iAttack2NumFireballs", &attack2NumFireballs) ||
           line->LoadFloat("fAttack2HeightAbove", &attack2HeightAbove) ||
           line->LoadFloat("fAttack2LaserAttackTime", &attack2LaserAttackTime) ||
           line->LoadFloat("fAttack2LaserGrowRate", &attack2LaserGrowRate) ||
           line->LoadFloat("fAttack2LaserMaxDist", &attack2LaserMaxDist) ||
           line->LoadInt("iAttack1NumFireballs", &attack1NumFireballs) ||
           line->LoadInt("iAttack1NumVolleys", &attack1NumVolleys) ||
           line->LoadFloat("fAttack1TimeBetweenVolleys", &attack1TimeBetweenVolleys);
}

void RuzidedereDescriptor::LoadDone() {
    GamePropDescriptor::LoadDone();
    for (int i = 0; i < NUM_ANIMS; i++) {
        anims[i] = pAnimScript ? pAnimScript->GetAnim(kAnimNames[i]) : nullptr;
    }
    if (pAnimScript) {
        pAnimScript->InitEvents((const char**)kFireEvents);
    }
    hintPhrase = propertySet.Find("hintphrase1");
    // The fight is counted in whole hits on at most the ten sections: a
    // section of no hits, a negative count or more sections than the tail
    // has would make a stage start above the bar or a tail of no length.
    if (tailSectionHealth < 1 || tailSectionHealth > kMostHits) {
        OSReport("Ruzidedere: TailSectionHealth %d held within 1 to %d\n", tailSectionHealth, kMostHits);
        tailSectionHealth = tailSectionHealth < 1 ? 1 : kMostHits;
    }
    // Running total of sections already given to earlier stages, so each stage may take only what
    // is left of the tail. Counts of 6, 7 and 3 become 6, 4 and 0: the second is cut to 10 - 6,
    // and nothing remains for the third.
    int sections = 0;
    for (int i = 0; i < STAGES; i++) {
        const int most = Ruzidedere::TAIL - sections;
        if (stageTailCount[i] < 0 || stageTailCount[i] > most) {
            OSReport("Ruzidedere: Stage%dTailCount %d held within 0 to %d\n", i + 1, stageTailCount[i], most);
            stageTailCount[i] = stageTailCount[i] < 0 ? 0 : most;
        }
        sections += stageTailCount[i];
    }
    // Shots index the ten-angle fan: a volley fires its count plus one.
    if (attack1NumFireballs > MAX_VOLLEY || attack1NumFireballs < 0) {
        OSReport("Ruzidedere: iAttack1NumFireballs %d held within 0 to %d\n", attack1NumFireballs, MAX_VOLLEY);
        attack1NumFireballs = attack1NumFireballs < 0 ? 0 : MAX_VOLLEY;
    }
    if (attack2NumFireballs > MAX_BURST || attack2NumFireballs < 0) {
        OSReport("Ruzidedere: iAttack2NumFireballs %d held within 0 to %d\n", attack2NumFireballs, MAX_BURST);
        attack2NumFireballs = attack2NumFireballs < 0 ? 0 : MAX_BURST;
    }
}

void RuzidedereDescriptor::Deinit() {
    GamePropDescriptor::Deinit();
    ChunkDescriptorList_Unlink(this);
}

// Health at which stage s is over: the hits stored in the sections that later stages still have to
// take. With losses of 2, 3 and 3 at 3 hits each, the marks are 18, 9 and 0, so the last stage
// ends at death.
int RuzidedereDescriptor::GetStageHealthMin(int s) const {
    int tails = 0;
    for (int i = s + 1; i < STAGES; i++) {
        tails += stageTailCount[i];
    }
    return tails * tailSectionHealth;
}

RuzidedereDescriptor* RuzidedereDescriptor::GetFirstLinkedDesc() { return ChunkDescriptorList_FromInPlay(pFirstDesc); }

RuzidedereDescriptor* RuzidedereDescriptor::GetNextLinkedDesc() { return ChunkDescriptorList_FromInPlay(pNextDesc); }

void Ruzidedere_InstallServices() {
    // Works as an iterator for callers that know only the base descriptor: null asks for the first
    // one, and passing back the last answer asks for the next. The cast requires that the argument
    // came from this same list.
    gPropServices.RuzidedereNextDesc = [](QEPropDescriptor* after) -> QEPropDescriptor* {
        return after ? static_cast<RuzidedereDescriptor*>(after)->GetNextLinkedDesc()
                     : RuzidedereDescriptor::GetFirstLinkedDesc();
    };
}

// ------------------------------------------------------------------ class values

constexpr f32 Ruzidedere::kBodyRadius[BODY];
const f32 Ruzidedere::fireAngle[10] = {0.0f, 5.0f, 10.0f, 15.0f, -5.0f, -10.0f, -15.0f, 3.0f, -3.0f, 0.0f};
Material* Ruzidedere::pMatFlash = nullptr;
// Points into the path segment prop that Resolve finds, so it is borrowed. Deinit clears it and
// does not free it. Being static, it is shared by the whole class, like the values below it.
PXUniformSpline* Ruzidedere::pSpline = nullptr;
f32 Ruzidedere::fInvSplineLength = 0.0f;
f32 Ruzidedere::fSplineTime = 0.0f;
f32 Ruzidedere::fSplineAccel = 0.0f;
f32 Ruzidedere::factor = 0.0f;
f32 Ruzidedere::fDist = 0.0f;
f32 Ruzidedere::fVelocity = 0.0f;
f32 Ruzidedere::clock = 0.0f;

// Reads the number after the first 14 characters, which are the 7 of the prefix and the 7 of
// "segment". So "z_a331_segment03" gives 3, while a 12 in that place gives -1 because it is
// outside the tail. Null and shorter names give -1 before the offset is used.
int Ruzidedere::TailSectionOfName(const char* name) {
    if (!name || strlen(name) < 14) {
        return -1;
    }
    const int n = atoi(name + 14);
    return n >= 0 && n < TAIL ? n : -1;
}

// ------------------------------------------------------------------ lifecycle

void Ruzidedere::Init() {
    GameProp::Init();
    fsm.Init(kStates, this, nullptr);
    pathIterator.Init();
    const RuzidedereDescriptor* d = GetDescriptor();
    stage = 0;
    pathID = 0;
    // Full health is the number of sections that will be lost times the hits each one takes, not
    // the full length of the tail. Sections beyond the stage counts stay on the dragon when it
    // dies.
    health = maxHealth = d->TotalTailLoss() * d->tailSectionHealth;
    target = nullptr;
    invincibleTimer = 0.0f;
    bFlinching = bAttackPose = bOverlayActive = false;
    bOverlayScript = false;
    bDiveUpNext = true;
    bHitThisFrame = false;
    tipScale = 1.0f;
    bTipAttached = true;
    bTipFlying = false;
    tipPos = QEVector(0.0f, 0.0f, 0.0f);
    tipSpeed = tipSpin = 0.0f;
    // Zero means that no ripple is running; TailSectionExplodeUpdate tests for exactly this value.
    explodeTimer = 0.0f;
    tailCount = explodeIndex = TAIL;
    headNode = 0;
    // Index -1 stands for "not found" here and in the node arrays. Code that uses an index checks
    // for it and falls back to the dragon's position or skips the step.
    fireRefPoint = -1;
    for (int i = 0; i < BODY; i++) {
        bodyInfo[i] = QECollisionInfo();
        bodyInfo[i].enabled = 1;
        bodyInfo[i].prop = this;
        bodyCentres[i] = QEVector(0.0f, 0.0f, 0.0f);
        bodyNodes[i] = -1;
    }
    for (int i = 0; i < TAIL; i++) {
        tailInfo[i] = QECollisionInfo();
        tailInfo[i].enabled = 1;
        tailInfo[i].prop = this;
        tailCentres[i] = QEVector(0.0f, 0.0f, 0.0f);
        tailNodes[i] = tailSubObjects[i] = -1;
    }
    for (int i = 0; i < NECK; i++) {
        neckNodes[i] = -1;
    }
    for (EventMessage& e : events) {
        e.Clear();
    }
    hintTimer = kHintTime;
    pitch = yaw = roll = 0.0f;
    position = QEVector(0.0f, 0.0f, 0.0f);
    bRotDirty = bPosDirty = true;
    baseHeight = 0.0f;
    laserEnd = laserDir = firePos = QEVector(0.0f, 0.0f, 0.0f);
    healthBar = BossHealth();
    bHealthBarSetUp = false;
    volleysLeft = fireballsLeft = 0;
    stateTimer = flyTimer = bodyBlastTimer = 0.0f;
    nextProjectile = 0;
    for (RuzideDereProjectile*& p : projectiles) {
        p = nullptr;
    }
    laser = nullptr;
    firePS = cloudPS = debrisPS = sparkPS = nullptr;
    tailTipModel = nullptr;
    laserVoice = 0;
    pShadow = nullptr;
    headLook = NodeLookAtIK();
    for (NodeLookAtIK& l : neckLook) {
        l = NodeLookAtIK();
    }
    for (NodeLookAtIK& l : tailLook) {
        l = NodeLookAtIK();
    }
    cullBox[0] = cullBox[1] = QEVector(0.0f, 0.0f, 0.0f);
    tailTarget = tailTargetSmoothed = QEVector(0.0f, 0.0f, 0.0f);
    tailBlend = 0.0f;
    lavaMaterial = nullptr;
    // The list holds the addresses of the dragon's own records, body spheres first and tail
    // spheres from index BODY on. Reset gives it to the projectiles so that they ignore the dragon
    // that fires them.
    for (int i = 0; i < BODY; i++) {
        projectileIgnore[i] = &bodyInfo[i];
    }
    for (int i = 0; i < TAIL; i++) {
        projectileIgnore[BODY + i] = &tailInfo[i];
    }
}

// The events are indexed by the stage they close: entry 0 for the first stage, entry 1 for the
// second, and entry 2 for death, which closes the third.
bool Ruzidedere::LoadLine(QEIniLine* line) {
    return GameProp::LoadLine(line) || line->LoadInt("pathID", &pathID) ||
           events[0].LoadLine(line, "OnStage1Complete") || events[1].LoadLine(line, "OnStage2Complete") ||
           events[2].LoadLine(line, "OnDeath");
}

void Ruzidedere::LoadDone() {
    GameProp::LoadDone();
    RuzidedereDescriptor* d = GetDescriptor();
    Animation* anim = pModel ? pModel->GetAnimation() : nullptr;
    if (anim) {
        anim->EnableCustomMatrices(true); // the look-ats write their nodes
    }
    pitch = yaw = roll = 0.0f;
    position = pLocalToWorld ? *pLocalToWorld->Translation3() : QEVector(0.0f, 0.0f, 0.0f);
    char name[48];
    for (int i = 0; i < BODY; i++) {
        snprintf(name, sizeof name, "%s%s", kPrefix, kBodyNodeNames[i]);
        bodyNodes[i] = anim ? anim->GetNodeIndex(name) : -1;
    }
    for (int i = 0; i < TAIL; i++) {
        // Tail nodes count from 00 in the model, so index i and the node number agree. The neck
        // nodes below count from 01, hence the i + 1 there.
        snprintf(name, sizeof name, "%ssegment0%d", kPrefix, i);
        tailNodes[i] = anim ? anim->GetNodeIndex(name) : -1;
    }
    for (int i = 0; i < NECK; i++) {
        snprintf(name, sizeof name, "%sNeck%02d", kPrefix, i + 1);
        neckNodes[i] = anim ? anim->GetNodeIndex(name) : -1;
    }
    snprintf(name, sizeof name, "%s%s", kPrefix, "Head");
    headNode = anim ? anim->GetNodeIndex(name) : -1;
    fireRefPoint = pModel ? pModel->GetRefPointIndex("r_a331_Fire") : -1;
    if (pModel) {
        const int n = pModel->GetNmbrOfSubObjects(SUBOBJECT_MESH);
        for (int i = 0; i < n; i++) {
            const char* sub = pModel->GetSubObjectName(SUBOBJECT_MESH, i);
            // The length test has to come first, since the comparison starts 7 characters in and
            // TailSectionOfName reads from the 14th. Letter case is ignored here, unlike in the
            // node names built above.
            if (!sub || strlen(sub) < 14 || strncasecmp(sub + 7, "segment", 7) != 0) {
                continue;
            }
            const int section = TailSectionOfName(sub);
            if (section < 0) {
                OSReport("Ruzidedere: sub-object \"%s\" names no tail section 0 to 9: skipped\n", sub);
                continue;
            }
            tailSubObjects[section] = i;
        }
    }
    // The flash material is one per class, created by the first dragon that finds it missing and
    // destroyed in Deinit.
    if (!pMatFlash) {
        pMatFlash = Material::Create("fx_148");
    }
    // The flag keeps the bar from being set up and added to the HUD twice. It also tells Deinit
    // whether there is a bar to take down, and TakeDamage and Update whether there is one to
    // change.
    if (!bHealthBarSetUp) {
        healthBar.Init();
        healthBar.Setup("fe_999_Ruzidedere", maxHealth);
        healthBar.LoadResources();
        Hud_AddItem(&healthBar, HUD_CENTRE);
        healthBar.SendMessage(UIMSG_SHOW);
        bHealthBarSetUp = true;
    }
    // Each request gets the address of the member that will receive the prop. Until that is filled
    // the member stays null, so later code tests it before use, and Deinit cancels the requests by
    // the same addresses.
    if (d->projectileName) {
        for (RuzideDereProjectile*& p : projectiles) {
            Boss_CreateDeferred(d->projectileName, (QEProp**)&p);
        }
    }
    Boss_CreateDeferred("RuzidedereLaser", (QEProp**)&laser);
    Boss_CreateDeferred("ZuFirePS", &firePS);
    Boss_CreateDeferred("CloudPS", &cloudPS);
    Boss_CreateDeferred("SparkPS", &sparkPS);
    Boss_CreateDeferred("RuzidedereDebriPS", &debrisPS);
    if (gEffectServices.ShadowInit && pModel && !pShadow) {
        pShadow = gEffectServices.ShadowInit(pModel, 2500.0f, nullptr, 500.0f, this);
    }
    // The tail's end is a separate model, not a mesh of the dragon. That lets Draw place it on
    // whichever section is currently last, shrink it while it grows back, or throw it off on its
    // own.
    tailTipModel = Model::Create("A331_Tail");
    if (tailTipModel) {
        tailTipModel->SetRenderTypeOverride(3);
    }
    if (pModel) {
        pModel->SetRenderTypeOverride(3);
    }
    const float yawLimit = 45.0f * kDegrees, threshold = 5.0f * kDegrees;
    if (pModel && headNode >= 0) {
        headLook.Init(pModel, headNode);
        headLook.maxYaw = yawLimit;
        headLook.maxPitch = 30.0f * kDegrees;
        headLook.threshold = threshold;
    }
    // Links the look-ats into a chain: neck 0 has the head as parent, neck 1 has neck 0, and so
    // on. The link is set even for a neck node that was not found, so a gap does not break the
    // chain.
    NodeLookAtIK* parent = &headLook;
    for (int i = 0; i < NECK; i++) {
        if (pModel && neckNodes[i] >= 0) {
            neckLook[i].Init(pModel, neckNodes[i]);
            neckLook[i].maxYaw = yawLimit;
            neckLook[i].threshold = threshold;
            neckLook[i].followFactor = 0.5f;
        }
        neckLook[i].pParent = parent;
        parent = &neckLook[i];
    }
    for (int i = 0; i < TAIL; i++) {
        if (pModel && tailNodes[i] >= 0) {
            tailLook[i].Init(pModel, tailNodes[i]);
        }
        tailLook[i].speed = 0.5f;
        tailLook[i].maxYaw = tailLook[i].maxPitch = 1.3659099f;
        // Sections follow more closely toward the end of the tail: 0.5 for section 0, 0.7 for
        // section 4, 0.9 for section 8, and a full 1.0 for the last, which is the one that Update
        // aims at the target.
        tailLook[i].followFactor = i == TAIL - 1 ? 1.0f : 0.5f + 0.05f * (float)i;
        tailLook[i].pParent = i > 0 ? &tailLook[i - 1] : nullptr;
    }
    if (d->pAnimScript && pModel) {
        overlayScript.Init(d->pAnimScript, pModel);
        overlayScript.InitEvents((const char**)kFireEvents);
        bOverlayScript = true;
    }
    lavaMaterial = Material::Find("A331_RuzidedereLava");
}

void Ruzidedere::Resolve() {
    GameProp::Resolve();
    pSpline = nullptr;
    // Taken from the placement before the path moves the dragon. From then on the path supplies x
    // and z while the height comes from here, also when a stage restarts.
    baseHeight = position.y;
    if (pathID > 0) {
        QEProp* p = Boss_ResolveId(pathID);
        // The cast is unchecked, so pathID has to name a path segment prop. A missing prop, or a
        // segment of fewer than two points, counts as length 0 and leads to hovering.
        PXSplinePathSegment* segment = p ? &static_cast<PXSplinePathSegmentProp*>(p)->segment : nullptr;
        const float length = segment && segment->GetNumPoints() >= 2 ? Tools_GetSplineLength(&segment->spline, 100)
                                                                      : 0.0f;
        // A path of no length cannot be flown: the dragon hovers where it
        // was placed instead.
        if (length > 0.0f && std::isfinite(length)) {
            pSpline = &segment->spline;
            pathIterator.SetTo(segment, 0);
            pathIterator.bReversed = false;
            fInvSplineLength = 1.0f / length;
            const QEVector3 at = pathIterator.GetCurrentPos();
            position = QEVector(at.x, baseHeight, at.z);
        } else {
            OSReport("Ruzidedere %d: path %d has no length: it hovers at its placement\n", id, pathID);
        }
    }
    fSplineTime = 0.0f;
    if (laser) {
        laser->pLocalToWorld = pLocalToWorld;
        laser->pOwner = this;
        if (laser->pDescriptor && pModel) {
            laser->pDescriptor->pBoundingVolume = pModel->GetBoundingVolume(-1);
        }
        // Hands over the addresses of two members instead of their values. Update rewrites firePos
        // on each frame it runs, so the beam's start can follow the mouth without another call.
        laser->SetPosPtr(&firePos, &laserEnd);
        laser->Disable();
        laser->SetModel(pModel);
        laser->SetParameters(0.0f);
        if (laser->pDescriptor) {
            laser->GetDescriptor()->bSendMessageOnHit = true;
        }
        laser->pIgnoredCollision = &bodyInfo[0];
    }
    // The effects borrow the dragon's matrix and bounding volume and own neither. Null entries are
    // effects that have not been created.
    for (QEProp* ps : {firePS, cloudPS, debrisPS, sparkPS}) {
        if (ps) {
            ps->pLocalToWorld = pLocalToWorld;
            ps->pBoundingVolume = pBoundingVolume;
        }
    }
    stage = 0;
    // Has to come last: it moves the dragon to the start of the path, resets the laser and sets
    // the first state, so the path and the laser must be ready by now.
    AttackStageReset();
}

void Ruzidedere::Reset() {
    GameProp::Reset();
    // Only the body records are switched back on here. Which tail records are on depends on how
    // many sections are left, and ShowTail decides that.
    for (QECollisionInfo& r : bodyInfo) {
        r.enabled = 1;
    }
    for (RuzideDereProjectile* p : projectiles) {
        if (p) {
            p->Reset();
            p->SetIgnoreList(projectileIgnore, SPHERES);
        }
    }
    if (pShadow && gEffectServices.ShadowSetVisible) {
        gEffectServices.ShadowSetVisible(pShadow, true);
    }
    // Adds the two bits to the mask and keeps those already set. The mask belongs to the
    // descriptor, so the change reaches everything that uses the same descriptor.
    GetDescriptor()->searchMask |= (u32)PROP_Enemy | (u32)PROP_ExplodeMsg;
}

void Ruzidedere::OnPropSwapIn() {
    GameProp::OnPropSwapIn();
    QESceneManager* scene = QESceneManager::GetInstance();
    QECollisionManager* manager = scene ? scene->GetCollisionManager() : nullptr;
    if (!manager) {
        return;
    }
    const QEVector4 colour = {1.0f, 1.0f, 1.0f, 1.0f};
    // Each sphere is registered with the address of its centre and of its record. Update rewrites
    // the centres in place and makes no further call to the manager, so these arrays must not move
    // while the dragon is in play.
    for (int i = 0; i < BODY; i++) {
        manager->AddSphere(&bodyCentres[i], kBodyRadius[i], 0.0f, colour, QECOLLISION_MODE_ALL, &bodyInfo[i], 0);
    }
    for (int i = 0; i < TAIL; i++) {
        manager->AddSphere(&tailCentres[i], kTailRadius, 0.0f, colour, QECOLLISION_MODE_ALL, &tailInfo[i], 0);
    }
}

void Ruzidedere::Deinit() {
    // Pending requests are cancelled before anything else, because they hold addresses inside this
    // object and could otherwise write to it after it is gone.
    for (RuzideDereProjectile*& p : projectiles) {
        Boss_CancelDeferred((QEProp**)&p);
    }
    Boss_CancelDeferred((QEProp**)&laser);
    for (QEProp** ps : {&firePS, &cloudPS, &debrisPS, &sparkPS}) {
        Boss_CancelDeferred(ps);
    }
    GameProp::Deinit();
    if (bOverlayScript) {
        overlayScript.Deinit();
        bOverlayScript = false;
    }
    pathIterator.Deinit();
    if (bHealthBarSetUp) {
        Hud_RemoveItem(&healthBar);
        healthBar.FreeResources();
        healthBar.Deinit();
        bHealthBarSetUp = false;
    }
    if (pShadow && gEffectServices.ShadowDeinit) {
        gEffectServices.ShadowDeinit(pShadow);
    }
    pShadow = nullptr;
    // Unlike the projectiles, laser and effects, this model was created directly by the dragon,
    // which therefore has to destroy it.
    if (tailTipModel) {
        tailTipModel->Destroy();
        tailTipModel = nullptr;
    }
    // One dragon is fought at a time: the class's flash and path go with it.
    if (pMatFlash) {
        pMatFlash->Destroy();
        pMatFlash = nullptr;
    }
    pSpline = nullptr;
    fsm.Deinit();
    // Chunk props, taken down with the chunk: only forgotten here.
    for (RuzideDereProjectile*& p : projectiles) {
        p = nullptr;
    }
    laser = nullptr;
    firePS = cloudPS = debrisPS = sparkPS = nullptr;
}

// ------------------------------------------------------------------ messages

void Ruzidedere::Message(QEMessage* message) {
    switch (message->id) {
    case AttackRequestMsg::MSG_ID: {
        AttackRequestMsg* m = (AttackRequestMsg*)message;
        // The first target offered is kept; later requests only raise the attacker count. Update
        // asks the attack manager for a target only while there is none.
        if (!target) {
            target = m->pTarget;
        }
        m->numAttackers++;
        break;
    }
    case MSG_TARGET_REQUEST_RANG: {
        // A dead dragon gives no answer, so it can no longer be picked as a target.
        if (health <= 0) {
            return;
        }
        TargetRequestMsg* m = (TargetRequestMsg*)message;
        // The answer list takes ten entries. Once it is full the dragon is left out and nothing is
        // overwritten.
        if (m->answers.added < 10) {
            TargetRequestMsg::TargetNode node;
            node.pos = node.pos2 = position;
            node.pFollowPos = nullptr;
            node.pProp = this;
            node.flags[0] = node.flags[1] = node.flags[2] = node.flags[3] = 0;
            m->answers.Add(node);
        }
        break;
    }
    case MSG_EXPLODE:
        // The same conditions are tested again in TakeDamage, but that method marks the hit before
        // testing them. Checking here keeps an explosion from flashing the dragon while it cannot
        // be hurt. Section -1 means no particular section, so no rock is thrown.
        if (!bFlinching && invincibleTimer <= 0.0f && health > 0) {
            TakeDamage(-1);
        }
        return;
    case MSG_HIT_BY_PROJECTILE: {
        HitByProjectileMessage* m = (HitByProjectileMessage*)message;
        if (m->pProjectile == this) {
            return;
        }
        bool tailHit = false;
        // Only the tail spheres cost health. A hit on a body sphere leaves tailHit false and ends
        // in the plain hit sound, unless the projectile is the bomb.
        for (int i = 0; i < TAIL; i++) {
            if (IsRecord(m->pResult, tailInfo[i])) {
                TakeDamage(i);
                tailHit = true;
            }
        }
        const bool counted = tailHit && !bFlinching && invincibleTimer <= 0.0f && health > 0;
        if (!counted && !IsBomb(m->pProjectile)) {
            PXSound_Play3d(SND_HIT, &position);
        }
        break;
    }
    case MSG_STAGE_RESET:
        AttackStageReset();
        break;
    case MSG_FINAL_STAGE_QUERY: {
        // The range test relies on the order of the state constants: each state placed between
        // these two counts as part of the final stage's attack. Inserting a state there changes
        // the answer.
        const int s = GetState();
        ((TestFlagMsg*)message)->bFlag = stage == 2 && s >= STATE_FLY_UNDER_MOVE_BEHIND && s <= STATE_DIVE_DOWN;
        break;
    }
    case MSG_HOVER_STAGE_QUERY: {
        const int s = GetState();
        ((TestFlagMsg*)message)->bFlag = s == STATE_FLY_ABOVE || s == STATE_ATTACK_FIRE_LASER;
        break;
    }
    case MSG_GENERIC_QUERY:
        ((GenericQuery*)message)->bAnswer = 1;
        return;
    default:
        break;
    }
    GameProp::Message(message);
}

// ------------------------------------------------------------------ damage and stages

void Ruzidedere::TakeDamage(int section) {
    // The flash and the rock come before the test for invulnerability, so a hit that costs nothing
    // still shows on screen.
    bHitThisFrame = true;
    if (section >= 0 && section < TAIL) {
        SpawnRock(tailCentres[section]);
    }
    if (bFlinching || invincibleTimer > 0.0f || health <= 0) {
        return;
    }
    const RuzidedereDescriptor* d = GetDescriptor();
    // Every counted hit costs one point, whatever caused it. With stage losses of 2, 3 and 3 at 3
    // hits each, health starts at 24: the hit that reaches 21 blows off a section and makes the
    // dragon flinch, and the one that reaches 18 blows off the next and ends the stage.
    health--;
    if (health <= d->GetStageHealthMin(stage)) {
        SetState(STATE_STAGE_END);
    } else {
        FlinchStart();
    }
    invincibleTimer = d->invincibleTimeAfterHit;
    // Health at a multiple of the hits per section means that one section is used up. Zero is such
    // a multiple too, so the last hit also blows one off, but with its own sound below in place of
    // the usual one.
    if (d->tailSectionHealth > 0 && health % d->tailSectionHealth == 0) {
        if (health != 0) {
            PXSound_Play3d(SND_TAIL_LOST, &position);
        }
        TailSectionExplodeInit();
    }
    if (bHealthBarSetUp) {
        healthBar.Decrement(1.0f);
    }
    if (health == 0) {
        PXSound_Play3d(SND_LAST_HIT, &position);
    }
}

void Ruzidedere::CreateTailExplosion(int section) {
    // An index outside the tail is simply ignored, so the ripple can start on an empty tail, where
    // the first index is -1.
    if (section < 0 || section >= TAIL || !gb.pExplosionDesc || !gPropEffectServices.SpawnExplosion) {
        return;
    }
    ExplosionInit init;
    init.Init(tailCentres[section], this, SND_BANG, true);
    init.scale = 0.5f;
    gPropEffectServices.SpawnExplosion(gb.pExplosionDesc, init);
}

void Ruzidedere::CreateBodyExplosion() {
    if (!gb.pExplosionDesc || !gPropEffectServices.SpawnExplosion) {
        return;
    }
    ExplosionInit init;
    init.Init(bodyCentres[QERand_Int(0, BODY)], this, SND_BANG, true);
    init.scale = 0.5f;
    gPropEffectServices.SpawnExplosion(gb.pExplosionDesc, init);
}

// Starts a ripple of explosions at the last remaining section; TailSectionExplodeUpdate then
// carries it one section at a time toward the body. The dragon counts as flinching meanwhile,
// which blocks further damage.
void Ruzidedere::TailSectionExplodeInit() {
    bFlinching = true;
    explodeTimer = 0.1f;
    explodeIndex = tailCount - 1;
    CreateTailExplosion(explodeIndex);
}

void Ruzidedere::TailSectionExplodeUpdate() {
    // The exact comparison works because the timer is set to a literal zero when the ripple ends
    // and never left at a negative remainder.
    if (explodeTimer == 0.0f) {
        if (tipScale < 1.0f) {
            // With no ripple running, the new tip grows by a tenth per call. From 0.1 it reaches
            // full size after 25 calls, so the speed depends on the frame rate and not on the
            // clock.
            const float s = 1.1f * tipScale;
            tipScale = s < 0.1f ? 0.1f : (s > 1.0f ? 1.0f : s);
        }
        return;
    }
    // Set again on each call because AttackStageNext clears it, and a stage can change while the
    // ripple is still running.
    bFlinching = true;
    explodeTimer -= gb.savedFrameTime;
    if (explodeTimer < 0.1f) {
        if (explodeIndex == tailCount - 1 && explodeIndex >= 0) {
            // This branch can run on several frames of the same step. Testing bTipAttached makes
            // the launch happen once, so the speed and starting point of the flying tip are not
            // set again.
            if (bTipAttached) {
                tipSpeed = 5000.0f;
                bTipFlying = true;
                bTipAttached = false;
                tipSpin = 0.0f;
                tipPos = tailCentres[explodeIndex];
            }
            tailInfo[explodeIndex].enabled = 0;
        } else if (explodeIndex == tailCount - 2 && explodeIndex >= 0 && pModel &&
                   tailSubObjects[explodeIndex] >= 0) {
            // The section before the lost one becomes the new end of the tail, so its own mesh is
            // hidden to make room for the tip model. With ten sections left, sphere 9 is switched
            // off in the first step and mesh 8 is hidden in the second.
            pModel->EnableSubObject(SUBOBJECT_MESH, tailSubObjects[explodeIndex], false, 1);
        }
    }
    if (explodeTimer <= 0.0f) {
        // The ripple has reached the body. Only now does tailCount drop, because the two branches
        // above compare against the old count throughout. The new tip appears at a tenth of its
        // size and grows from the next call on.
        if (explodeIndex <= 0) {
            bFlinching = false;
            bTipAttached = true;
            tipScale = 0.1f;
            explodeTimer = 0.0f;
            tailCount = tailCount > 0 ? tailCount - 1 : 0;
            // The ragdoll's active bodies would be rebuilt here; the dragon
            // has none.
        } else {
            explodeIndex--;
            CreateTailExplosion(explodeIndex);
            explodeTimer = 0.1f;
        }
    }
}

// Makes spheres and meshes agree with tailCount. The last section keeps its sphere but loses its
// mesh, since the tip model is drawn there: with 8 left, spheres 0 to 7 and meshes 0 to 6 are on.
void Ruzidedere::ShowTail() {
    for (int i = 0; i < TAIL; i++) {
        tailInfo[i].enabled = i < tailCount ? 1 : 0;
        if (pModel && tailSubObjects[i] >= 0) {
            pModel->EnableSubObject(SUBOBJECT_MESH, tailSubObjects[i], i < tailCount - 1, 1);
        }
    }
}

// Restarts the current stage from its beginning and leaves the stage number alone, so callers set
// that first. Projectiles, laser, ripple and tip are put back, and position, tail, health and bar
// are worked out again from the stage.
void Ruzidedere::AttackStageReset() {
    const RuzidedereDescriptor* d = GetDescriptor();
    bDiveUpNext = true;
    nextProjectile = 0;
    for (RuzideDereProjectile* p : projectiles) {
        if (p) {
            p->Reset();
        }
    }
    if (laser) {
        laser->Reset();
    }
    for (QEProp* ps : {firePS, cloudPS, debrisPS}) {
        if (ps) {
            ps->Reset();
        }
    }
    hintTimer = kHintTime;
    bOverlayActive = false;
    bFlinching = false;
    invincibleTimer = 1.0f;
    if (pathIterator.pSegment) {
        pathIterator.SetTo(pathIterator.pSegment, 0);
        const QEVector3 at = pathIterator.GetCurrentPos();
        position = QEVector(at.x, baseHeight, at.z);
        fSplineTime = 0.0f;
    } else {
        position.y = baseHeight;
    }
    bPosDirty = bRotDirty = true;
    bAttackPose = false;
    bTipAttached = true;
    bTipFlying = false;
    tipScale = 1.0f;
    explodeTimer = 0.0f;
    int lost = 0;
    // Adds up the sections that the finished stages took. With losses of 2, 3 and 3, restarting
    // stage 2 gives 5 lost and 5 left. The second bound matters after the last stage, when stage
    // equals STAGES.
    for (int i = 0; i < stage && i < RuzidedereDescriptor::STAGES; i++) {
        lost += d->stageTailCount[i];
    }
    tailCount = explodeIndex = TAIL - lost < 0 ? 0 : TAIL - lost;
    ShowTail();
    health = d->GetStageHealthStart(stage);
    if (bHealthBarSetUp) {
        healthBar.Reset((float)health);
    }
    SetState(stage == 0 ? STATE_PATH_FLY : (stage == 1 ? STATE_PATH_FLY_AND_FIRE : STATE_DIVE_DOWN), true);
    if (pModel) {
        if (BoundingVolume* box = pModel->GetBoundingVolume(-1)) {
            cullBox[0] = box->min * 10000.0f;
            cullBox[1] = box->size * 10000.0f;
        }
    }
    tailTarget = tailTargetSmoothed = position + Forward() * 5000.0f;
}

// Moves on without touching health, tail or position: health already stands at the mark where the
// finished stage ended. Stage values 1 and 2 pick the next attack, and anything beyond them means
// death.
void Ruzidedere::AttackStageNext() {
    stage++;
    bFlinching = false;
    invincibleTimer = 1.0f;
    SetState(stage == 1 ? STATE_PATH_FLY_AND_FIRE : (stage == 2 ? STATE_DIVE_DOWN : STATE_DIE));
}

void Ruzidedere::HintUpdate() {
    // The hint belongs to the first two stages; the third has none.
    if (stage > 1) {
        return;
    }
    hintTimer -= gb.savedFrameTime;
    if (hintTimer > 0.0f) {
        return;
    }
    hintTimer = kHintTime;
    PXProperty* phrase = GetDescriptor()->hintPhrase;
    // The phrase is spoken only if health is still at the stage's starting value, so one counted
    // hit silences it until the next stage or a restart. The timer has already been set again, so
    // the check repeats at each interval.
    if (phrase && health == GetDescriptor()->GetStageHealthStart(stage)) {
        PropertyContextHelper context(this);
        phrase->Command(1);
    }
}

// ------------------------------------------------------------------ every frame

void Ruzidedere::Update() {
    if (CutscenePlays()) {
        return;
    }
    // The step is global and is put back on the last line. A return added in between would leave
    // it doubled for everything that is updated afterwards.
    const float savedDt = gUpdateTimeDelta;
    // Kept as the game has it: the dragon doubles its step under any slow
    // motion, which makes up for a scale of 0.5 only.
    if (gb.timeScale[0] * gb.timeScale[1] < 1.0f) {
        gUpdateTimeDelta *= 2.0f;
    }
    GameProp::Update();
    HintUpdate();
    if (!target && gb.pAttackManager) {
        gb.pAttackManager->GetNearestAttackTarget(this, position, 0);
    }
    if (invincibleTimer > 0.0f) {
        invincibleTimer -= gb.savedFrameTime;
    }
    // Read before the state machine runs, since the states may turn the dragon. The difference
    // afterwards is this frame's turn, which swings the tail.
    const float oldYaw = yaw;
    fsm.Update(this);
    Animation* anim = pModel ? pModel->GetAnimation() : nullptr;
    if (bOverlayActive && bOverlayScript && anim) {
        overlayScript.Animate(anim, bodyNodes[2]);
    }
    if (target && target->pLocalToWorld) {
        QEVector3 to = TargetPos() - position;
        to.y = 0.0f;
        QEVector3 fwd = Forward();
        fwd.y = 0.0f;
        // Dot product on the ground plane: above zero the target is in front and the head follows
        // it. A target exactly to the side gives 0 and is not followed.
        headLook.bEnabled = to.x * fwd.x + to.z * fwd.z > 0.0f;
        for (int i = NECK - 1; i >= 0; i--) {
            if (neckLook[i].pModel) {
                neckLook[i].Update(nullptr);
            }
        }
        if (headLook.pModel) {
            headLook.Update(nullptr);
            QEVector3 at = TargetPos();
            headLook.Update(&at);
        }
    }
    // The tail swings out of turns and settles back behind.
    const float d = PXMath_GetSmallestAngle(oldYaw, yaw);
    const QEVector3 xAxis = pLocalToWorld ? *pLocalToWorld->XAxis3() : QEVector(1.0f, 0.0f, 0.0f);
    // The turn moves the aim point along the dragon's x axis, against its sign: a turn of 0.01 in
    // one frame shifts it by 5000 units. Without a turn it sits on the dragon's position.
    tailTarget = position - xAxis * (500000.0f * d);
    // A sharp turn moves the smoothed point at once and restarts the blend. Under the threshold
    // the blend rises by 0.5 a second, so it takes two seconds of nearly straight flight before
    // the point follows in full.
    if (fabsf(d) < 0.015f) {
        tailBlend += 0.5f * gUpdateTimeDelta;
        tailBlend = tailBlend < 0.0f ? 0.0f : (tailBlend > 1.0f ? 1.0f : tailBlend);
        tailTargetSmoothed = tailTargetSmoothed + (tailTarget - tailTargetSmoothed) * tailBlend;
    } else {
        tailTargetSmoothed = tailTarget;
        tailBlend = 0.0f;
    }
    for (int i = TAIL - 1; i >= 0; i--) {
        tailLook[i].bEnabled = true;
        if (tailLook[i].pModel) {
            // Only the last section is given the aim point; the others get null and depend on
            // their links in the chain.
            tailLook[i].Update(i == TAIL - 1 ? &tailTargetSmoothed : nullptr);
        }
    }
    // Must come before the node positions are read below, so that the spheres and the fire point
    // match where the dragon stands in this frame.
    RebuildMatrix();
    if (bHealthBarSetUp) {
        healthBar.Update();
    }
    for (int i = 0; i < BODY; i++) {
        bodyCentres[i] = pModel && bodyNodes[i] >= 0 ? pModel->GetNodeWorldPosition(bodyNodes[i]) : position;
    }
    firePos = pModel && fireRefPoint >= 0 ? pModel->GetRefPointWorldPosition(fireRefPoint) : position;
    // Runs before the tail centres are refreshed, so the explosions and the flying tip start from
    // the positions of the previous update.
    TailSectionExplodeUpdate();
    for (int i = 0; i < TAIL; i++) {
        tailCentres[i] = pModel && tailNodes[i] >= 0 ? pModel->GetNodeWorldPosition(tailNodes[i]) : position;
    }
    clock += gb.savedFrameTime;
    if (lavaMaterial) {
        // Grey shows that hits do not count at the moment. Otherwise red stays full while green
        // and blue move between 0.2 and 1, so the lava pulses between red and white about every
        // 0.8 seconds.
        if (bFlinching || invincibleTimer > 0.0f) {
            const float grey[4] = {0.7f, 0.7f, 0.7f, 1.0f};
            memcpy(lavaMaterial->colour, grey, sizeof grey);
        } else {
            const float g = 0.2f + 0.8f * fabsf(sinf(4.0f * clock));
            const float glow[4] = {1.0f, g, g, 1.0f};
            memcpy(lavaMaterial->colour, glow, sizeof glow);
        }
    }
    gUpdateTimeDelta = savedDt;
}

void Ruzidedere::Draw() {
    if (CutscenePlays()) {
        return;
    }
    const bool flash = bHitThisFrame && pMatFlash && pModel;
    // Puts the flash texture on the model's materials or takes it off again. With firstOnly it
    // stops after the first material of the first sub-object that has one, which is how it is used
    // around the tip. Each switch on needs its switch off after the draw call.
    auto alias = [this](bool on, bool firstOnly) {
        const int subs = pModel->GetNmbrOfSubObjects(SUBOBJECT_MESH);
        for (int s = 0; s < subs; s++) {
            const int n = pModel->GetNmbrOfSubObjectMaterials(SUBOBJECT_MESH, s);
            for (int k = 0; k < n; k++) {
                if (Material* m = pModel->GetSubObjectMaterial(SUBOBJECT_MESH, s, k)) {
                    m->SetTextureAlias(on ? pMatFlash : nullptr);
                }
                if (firstOnly) {
                    return;
                }
            }
        }
    };
    if (flash) {
        alias(true, false);
    }
    GameProp::Draw();
    if (flash) {
        alias(false, false);
    }
    const float dt = gUpdateTimeDelta;
    if (bTipFlying && tailTipModel) {
        // The thrown tip is moved here and not in Update, so it stands still while nothing is
        // drawn. It starts at 5000 upward, loses 8000 a second, turns over after about 0.6 seconds
        // and falls at no more than 3000.
        tipSpeed = tipSpeed - 8000.0f * dt < -3000.0f ? -3000.0f : tipSpeed - 8000.0f * dt;
        tipPos.y += tipSpeed * dt;
        tipSpin += 2.0f * dt;
        // The tip is dropped once it is 4000 below the dragon's base height, which also ends its
        // movement.
        if (tipPos.y < baseHeight - 4000.0f) {
            bTipFlying = false;
        } else {
            Matrix m;
            m.SetIdentity();
            m.SetRotationPYR(QEVector(tipSpin, yaw, 0.0f));
            m.SetTranslation(tipPos);
            *tailTipModel->GetLocalToWorld() = m;
            tailTipModel->Draw();
        }
    }
    if (bTipAttached && tailTipModel && tailCount > 0 && pLocalToWorld) {
        if (flash) {
            alias(true, true);
        }
        // The tip takes the dragon's rotation, then its scale if it is still growing, and last the
        // centre of the final remaining section as its position.
        Matrix m = *pLocalToWorld;
        if (tipScale < 1.0f) {
            m.Scale3x3(pLocalToWorld, tipScale);
        }
        m.SetTranslation(tailCentres[tailCount - 1]);
        *tailTipModel->GetLocalToWorld() = m;
        tailTipModel->Draw();
        if (flash) {
            alias(false, true);
        }
    }
    // Cleared after drawing, so a hit flashes for one drawn frame. The early return during a
    // cutscene skips this and keeps a pending flash for later.
    bHitThisFrame = false;
}
