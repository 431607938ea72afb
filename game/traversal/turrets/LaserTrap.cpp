// The laser trap and its type's beams.
#include "game/traversal/turrets/LaserTrap.h"

#include <string.h>

#include "engine/core/files/QEIni.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/Animation.h"
#include "engine/render/model/Model.h"
#include "game/actors/HurtMessage.h"
#include "game/actors/ToolsShape.h"
#include "game/effects/weather/Lightning.h"
#include "game/flow/properties/AttackManager.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"

namespace {

// Returns true as soon as the key matches, even when the value is null; the name is then empty,
// which LoadDone takes as no node.
bool LoadNodeName(QEIniLine* line, const char* key, char* out, int size) {
    const char* s = nullptr;
    if (!line->LoadString(key, &s)) {
        return false;
    }
    out[0] = '\0';
    if (s) {
        // strncpy writes no terminator when the source fills the count. With a size of 32 at most
        // 31 characters are copied and the last byte is set to zero by hand.
        strncpy(out, s, (size_t)size - 1);
        out[size - 1] = '\0';
    }
    return true;
}

// Ends are compared by address, not by position, and in either order, so a beam listed from the
// other side still matches.
bool SameEnds(const LaserTrapDescriptor::Beam& b, const QEVector3* p, const QEVector3* q) {
    return (b.pEndA == p && b.pEndB == q) || (b.pEndA == q && b.pEndB == p);
}

} // namespace

// ------------------------------------------------------------------ type

void LaserTrapDescriptor::Init() {
    GamePropDescriptor::Init();
    pLightning = nullptr;
    leftNode = rightNode = -1;
    leftNodeName[0] = rightNodeName[0] = '\0';
    laserRadius = 20.0f;
    bDrawnThisFrame = false;
    activeCount = beamCount = 0;
    memset(pActive, 0, sizeof(pActive));
    memset(beams, 0, sizeof(beams));
}

bool LaserTrapDescriptor::LoadLine(QEIniLine* line) {
    return GamePropDescriptor::LoadLine(line) || LoadNodeName(line, "leftNode", leftNodeName, NAME_LENGTH) ||
           LoadNodeName(line, "rightNode", rightNodeName, NAME_LENGTH) ||
           line->LoadFloat("laserRadius", &laserRadius);
}

void LaserTrapDescriptor::LoadDone() {
    GamePropDescriptor::LoadDone();
    QESceneManager* scene = QESceneManager::GetInstance();
    pLightning = scene ? (LightningProp*)scene->CreateProp("LightningEffectProp") : nullptr;
    if (pLightning) {
        pLightning->Create(BOLT_NODES);
        // The bolt takes laserRadius here, after the type's lines have been read, so that its look
        // and the reach used in HurtHero come from one setting.
        pLightning->SetParameters(60.0f, 30.0f, 100.0f, laserRadius, 20.0f);
        pLightning->Disable(); // drawn by the type, not the scene
    }
    Animation* anim = pModel ? pModel->GetAnimation() : nullptr;
    // An index of -1 means no node to move; the trap still computes its ends and has beams.
    leftNode = anim && leftNodeName[0] ? anim->GetNodeIndex(leftNodeName) : -1;
    rightNode = anim && rightNodeName[0] ? anim->GetNodeIndex(rightNodeName) : -1;
}

void LaserTrapDescriptor::Deinit() {
    pLightning = nullptr; // a prop of the chunk: the chunk takes it down
    activeCount = beamCount = 0;
    GamePropDescriptor::Deinit();
}

void LaserTrapDescriptor::Update() {
    bDrawnThisFrame = false;
    // The lists are emptied before the hero is looked up, so a frame without a hero has no beams
    // to draw or to hurt with, rather than those of the frame before.
    activeCount = beamCount = 0;
    BaseHeroInterface* hero = gb.pHeroInterface;
    if (!hero) {
        return;
    }
    const QEVector3 heroPos = hero->GetPos();
    // Distances are compared squared, which spares a square root: a limit of 1000 becomes 1000000.
    const float reach2 = maxUpdateDist * maxUpdateDist;
    for (QEProp* p = pFirstInstance; p; p = p->pNextInstance) {
        if (!p->pLocalToWorld || (p->GetPos() - heroPos).Dot() > reach2) {
            continue;
        }
        // A seventeenth trap in reach is left alone: it neither spins nor
        // has beams this frame.
        if (activeCount >= MAX_ACTIVE) {
            break;
        }
        LaserTrap* t = static_cast<LaserTrap*>(p);
        t->Update();
        pActive[activeCount++] = t;
    }
    // Waits until the loop has updated every active trap, because a beam between two traps needs
    // both sets of ends from the same frame.
    ListBeams();
    HurtHero();
}

// Walks all ordered pairs, so two traps A and B come up as A-A, A-B, B-A and B-B. The B-A joins
// repeat those of A-B and are dropped by AddNewNearPos, which leaves at most six beams: one of its
// own for each trap and four between them. Listing stops at MAX_BEAMS.
void LaserTrapDescriptor::ListBeams() {
    for (int i = 0; i < activeCount && beamCount < MAX_BEAMS; i++) {
        LaserTrap* a = pActive[i];
        for (int j = 0; j < activeCount && beamCount < MAX_BEAMS; j++) {
            LaserTrap* b = pActive[j];
            if (a == b) {
                // A trap's own two ends are joined whatever their distance.
                AddNewNearPos(a, a, 0, 1);
                continue;
            }
            // With radii of 200 and 300, ends up to 500 apart are joined; the test compares
            // against 250000.
            const float reach = a->radius + b->radius;
            for (int ea = 0; ea < 2 && beamCount < MAX_BEAMS; ea++) {
                for (int eb = 0; eb < 2 && beamCount < MAX_BEAMS; eb++) {
                    if ((a->ends[ea] - b->ends[eb]).Dot() <= reach * reach) {
                        AddNewNearPos(a, b, ea, eb);
                    }
                }
            }
        }
    }
}

void LaserTrapDescriptor::AddNewNearPos(LaserTrap* a, LaserTrap* b, int endA, int endB) {
    if (beamCount >= MAX_BEAMS) {
        return;
    }
    QEVector3* pA = &a->ends[endA];
    QEVector3* pB = &b->ends[endB];
    // A trap meets itself just once in ListBeams, so only beams between different traps need the
    // search for a duplicate.
    if (a != b) {
        for (int i = 0; i < beamCount; i++) {
            const Beam& old = beams[i];
            const bool bSameTraps = (old.pTrapA == a && old.pTrapB == b) || (old.pTrapA == b && old.pTrapB == a);
            if (bSameTraps && SameEnds(old, pA, pB)) {
                return;
            }
        }
    }
    // The beam points into the traps' own end positions instead of copying them. It is therefore
    // good only while those traps exist, and each Update lists the beams anew.
    beams[beamCount++] = Beam{a, b, pA, pB};
}

void LaserTrapDescriptor::HurtHero() {
    BaseHeroInterface* hero = gb.pHeroInterface;
    if (!hero || beamCount == 0) {
        return;
    }
    const QEVector3 centre = hero->GetCollideCentre();
    // Adding the hero's radius to the beam's lets the test treat him as a point: 20 and 50 make a
    // cylinder of radius 70 around the beam.
    const float reach = laserRadius + hero->GetCollideRadius();
    for (int i = 0; i < beamCount; i++) {
        const Beam& b = beams[i];
        if (Tools_CylinderTest(*b.pEndA, *b.pEndB, reach, centre) < 0.0f) {
            continue;
        }
        const QEVector3 n = Normalise(*b.pEndA - *b.pEndB);
        // The beam's direction turned a quarter about the vertical, so the push is level and
        // across the beam: (1, 0, 0) gives (0, 0, 1).
        const QEVector3 side = QEVector(-n.z, 0.0f, n.x);
        // Projecting a beam end and the hero onto that side vector tells which side he is on. For
        // a beam along x at z = 0 and a hero at z = 30 the values are 0 and 30, so the sign is +1
        // and he is pushed by (0, 0, 500), away from the beam.
        const float sign = side.Dot(*b.pEndA) < side.Dot(hero->GetPos()) ? 1.0f : -1.0f;
        HurtMessage hurt;
        hurt.Init(HurtMessage::TYPE_KNOCK_BACK, b.pTrapA, side * (kPush * sign), false, HurtMessage::RUMBLE_STRONG,
                  1.0f, false, false);
        hero->Message(&hurt);
    }
}

void LaserTrapDescriptor::DrawLasers() {
    // The first trap to draw draws the beams of the whole type; the others stop here until the
    // next Update clears the flag.
    if (bDrawnThisFrame) {
        return;
    }
    bDrawnThisFrame = true;
    if (!pLightning) {
        return;
    }
    for (int i = 0; i < beamCount; i++) {
        // One bolt serves all beams, so it has to be moved, updated and drawn for one beam before
        // it goes on to the next.
        pLightning->SetPositions(*beams[i].pEndA, *beams[i].pEndB);
        pLightning->Update();
        pLightning->Draw();
    }
}

// ------------------------------------------------------------------ trap

void LaserTrap::Init() {
    GameProp::Init();
    nodeMatrices[0].SetIdentity();
    nodeMatrices[1].SetIdentity();
    ends[0] = ends[1] = QEVector(0.0f, 0.0f, 0.0f);
    radius = height = angle = 0.0f;
    revolutionsPerSecond = 1.0f;
}

bool LaserTrap::LoadLine(QEIniLine* line) {
    return GameProp::LoadLine(line) || line->LoadFloat("radius", &radius) || line->LoadFloat("height", &height) ||
           line->LoadFloat("revolutionsPerSecond", &revolutionsPerSecond);
}

void LaserTrap::LoadDone() {
    GameProp::LoadDone();
    if (Animation* anim = pModel ? pModel->GetAnimation() : nullptr) {
        // Update places the two end nodes through SetNodeMatrix, so the animation is told to use
        // custom matrices.
        anim->EnableCustomMatrices(true);
    }
}

void LaserTrap::Reset() {
    GameProp::Reset();
    // Cleared together with the matrix rotation below, since Update sets the yaw from this running
    // angle.
    angle = 0.0f;
    if (pLocalToWorld) {
        pLocalToWorld->SetRotationPYR(QEVector(0.0f, 0.0f, 0.0f));
    }
    // The type updates the trap, never the scene, and camera fading must
    // not hand the update back.
    flags |= QEPROP_NOT_UPDATED;
    bDrawAtFullAlpha = 1;
    bControlledUpdate = 1;
}

void LaserTrap::Update() {
    GameProp::Update();
    if (!pLocalToWorld) {
        return;
    }
    // Radians: one revolution a second at a step of 1/60 s adds about 0.105. A negative rate turns
    // the bar the other way.
    angle += revolutionsPerSecond * kTwoPi * gUpdateTimeDelta;
    // The yaw must be set before the loop, which carries the ends into the world through this
    // matrix.
    pLocalToWorld->SetRotationYaw(angle);
    LaserTrapDescriptor* d = GetDescriptor();
    Animation* anim = pModel ? pModel->GetAnimation() : nullptr;
    const int nodes[2] = {d->leftNode, d->rightNode};
    for (int e = 0; e < 2; e++) {
        nodeMatrices[e].SetIdentity();
        // Local space: a radius of 200 and a height of 50 put the ends at (-200, 50, 0) and (200,
        // 50, 0). The spin comes from the trap's own matrix alone.
        nodeMatrices[e].SetTranslation(QEVector(e == 0 ? -radius : radius, height, 0.0f));
        if (anim && nodes[e] >= 0) {
            anim->SetNodeMatrix(nodes[e], &nodeMatrices[e], false);
        }
        ends[e] = ApplyMatrix(*nodeMatrices[e].Translation3(), pLocalToWorld);
        if (gb.pAttackManager) {
            // Each end near which the hero may be attacked counts as one of
            // his attackers (the trap answers the request with one).
            gb.pAttackManager->GetNearestAttackTarget(this, ends[e], 0);
        }
    }
}

void LaserTrap::Message(QEMessage* message) {
    if (message->id == AttackRequestMsg::MSG_ID) {
        // Answered by raising the counter in the sender's message; the base never sees the
        // request.
        static_cast<AttackRequestMsg*>(message)->numAttackers++;
        return;
    }
    GameProp::Message(message);
}

void LaserTrap::Draw() {
    GetDescriptor()->DrawLasers();
    GameProp::Draw();
}
