// Cloth simulation: skinning, Verlet integration with drag against the
// wind, constraint passes, skin follow and smoothed normals; drawing through
// immediate mode; and the cloth manager's list.
//
// The constraint length keeps its first-order estimate (no square root);
// the other divisions and roots are exact.
#include <cmath>
#include <cstring>

#include "engine/collision/QECloth.h"
#include "engine/core/QEHeap.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/Animation.h"
#include "engine/render/material/Material.h"
#include "engine/render/model/Model.h"
#include "engine/render/QEPrimitive.h"
#include "platform/os.h"

// Moves cloth by stepping the node array its methods share. UpdateInternal fits the rest lengths
// to the model's scale, puts nodes of inverse mass 0 on the animated pose and places the shapes;
// then come gathering, integration, pushes, constraint passes, the pull towards the skin and new
// normals. The order matters because state is handed on: the normals feed the next step's drag as
// well as Draw, and the box Integrate leaves is what the next gathering tests. A change to pos but
// not prev after integration becomes velocity one step later.
QEClothManager gClothManager;

namespace {

// Rest lengths at or below this are skipped: the length estimate divides by
// them (coincident nodes, a model scaled to 0).
const f32 kMinRestLength = 1e-6f;
// The share of the drag taken across the face rather than along its normal.
const f32 kFaceEffect = 0.5f;

// Gives back raw storage without running destructors, so it suits arrays of plain records.
void FreeArray(void* p) {
    if (p) {
        ::operator delete(p);
    }
}

// Null without a model or an animation; GetWorldPos takes that as skinning by the model's matrix.
Matrix* NodeMatrices(Model* m) {
    Animation* a = m ? m->GetAnimation() : nullptr;
    if (!a) {
        return nullptr;
    }
    return a->CalculateMatrices(nullptr, a->GetNmbrOfNodes(), nullptr, m->GetLocalToWorld());
}

} // namespace

// ------------------------------------------------------------ cloth objects

int QECloth::NodeCount() const { return pData ? (int)pData->nodeCount : 0; }

// Overwrites the array pointers without freeing them, so a cloth that already owns arrays goes
// through Deinit first.
void QECloth::Init() {
    pNodes = nullptr;
    bCreated = 0;
    // Nothing is integrated yet, so the box starts huge and the first gathering rejects
    // practically no shape.
    boxMin = {-999999.0f, -999999.0f, -999999.0f, 0.0f};
    boxMax = {999999.0f, 999999.0f, 999999.0f, 0.0f};
    pConstraints = nullptr;
    ignoreMask = 0;
    pPlanes = nullptr;
    pPlaneRefs = nullptr;
    planeCount = 0;
    pSpheres = nullptr;
    pSphereRefs = nullptr;
    sphereCount = 0;
    pCapsules = nullptr;
    pCapsuleRefs = nullptr;
    capsuleCount = 0;
    pHulls = nullptr;
    hullCount = 0;
    lit = -1;
    scale = {1.0f, 1.0f, 1.0f, 0.0f};
    subObjectFlags = 0;
    memset(forces, 0, sizeof(forces));
    // Clears every slot, so it has to come before SetForce. Slot 1 stays at zero wind: still air,
    // which still drags on a moving node.
    CreateForces(2);
    SetForce(0, QEVector(0.0f, -981.0f, 0.0f), -1);
    SetFriction(1.0f);
    SetIterations(3);
}

// The counts drop to 0 with the pointers, so the loops over own shapes find nothing and a second
// call frees nothing.
void QECloth::Deinit() {
    FreeArray(pNodes);
    FreeArray(pConstraints);
    FreeArray(pPlanes);
    FreeArray(pSpheres);
    FreeArray(pCapsules);
    FreeArray(pPlaneRefs);
    FreeArray(pSphereRefs);
    FreeArray(pCapsuleRefs);
    pNodes = nullptr;
    pConstraints = nullptr;
    pPlanes = nullptr;
    pSpheres = nullptr;
    pCapsules = nullptr;
    pPlaneRefs = pSphereRefs = pCapsuleRefs = nullptr;
    planeCount = sphereCount = capsuleCount = 0;
}

const char* QECloth::GetName() const { return pData ? pData->name : ""; }

bool QECloth::CreateForces(int count) {
    if (count < 0 || count > MAX_FORCES) {
        OSReport("Cloth %s: %d force slots asked for, at most %d exist\n", GetName(), count, (int)MAX_FORCES);
        return false;
    }
    forceCount = count;
    for (int i = 0; i < MAX_FORCES; i++) {
        forces[i].value = {0.0f, 0.0f, 0.0f, 0.0f};
        forces[i].kind = i == 0 ? CLOTH_FORCE_ACCELERATION : CLOTH_FORCE_AIR;
    }
    return true;
}

// A slot from forceCount up can be set, but Integrate does not sum it.
void QECloth::SetForce(int slot, const QEVector3& value, int kind) {
    if (slot < 0 || slot >= MAX_FORCES) {
        return;
    }
    forces[slot].value = value;
    forces[slot].kind = kind >= 0 ? kind : (slot == 0 ? CLOTH_FORCE_ACCELERATION : CLOTH_FORCE_AIR);
}

QEVector3 QECloth::GetWorldBindPos(int node) {
    const f32* b = pData->pNodes.Get()[node].bind;
    return ApplyMatrix(QEVector(b[0], b[1], b[2]), pModel->GetLocalToWorld());
}

// Skins the node's bind position with this vertex's bones. With bone2 out of range, bone1 counts
// in full whatever weight1 says. The weights are not normalised, so they have to add up to 1 for
// the point to keep its place.
void QECloth::GetWorldPos(QEVector3& out, int vertex, Matrix* nodeMatrices) {
    const ClothVertex& v = pData->pVertices.Get()[vertex];
    const f32* b = pData->pNodes.Get()[v.node].bind;
    QEVector3 p = QEVector(b[0], b[1], b[2]);
    // Without node matrices (no animation) every vertex is skinned by the
    // model's matrix alone, a second bone included. Set-up checks the bones
    // against the animation's nodes; an animation given to the model later
    // may still have fewer, and such a bone counts as none.
    Animation* a = pModel->GetAnimation();
    int nodes = a ? a->GetNmbrOfNodes() : 0;
    if (!nodeMatrices || v.bone1 < 0 || v.bone1 >= nodes) {
        out = ApplyMatrix(p, pModel->GetLocalToWorld());
        return;
    }
    out = ApplyMatrix(p, &nodeMatrices[v.bone1]);
    if (v.bone2 >= 0 && v.bone2 < nodes) {
        // Example: weights 0.75 and 0.25, with the bones placing the point at x = 10 and x = 14,
        // give x = 11.
        out = out * v.weight1 + ApplyMatrix(p, &nodeMatrices[v.bone2]) * v.weight2;
    }
}

void QECloth::SetNode(int node, const QEVector3& pos, float invMass) {
    pNodes[node].pos = pos;
    // Equal pos and prev mean no velocity at the next step.
    pNodes[node].prev = pos;
    pNodes[node].invMass = invMass;
}

// Needs pNodes to hold NodeCount entries already. The normals are cleared before LightCloth
// because it adds to what they hold.
void QECloth::Create() {
    int n = NodeCount();
    for (int i = 0; i < n; i++) {
        SetNode(i, GetWorldBindPos(i), pData->pNodes.Get()[i].invMass);
        pNodes[i].normal = {0.0f, 0.0f, 0.0f, 0.0f};
    }
    LightCloth();
    bCreated = 1;
}

// Where several vertices share a node, the last one's skinning stands. The normals are not rebuilt
// here.
void QECloth::Reset() {
    Matrix* nm = NodeMatrices(pModel);
    for (u32 v = 0; v < pData->vertexCount; v++) {
        ClothNode& n = pNodes[pData->pVertices.Get()[v].node];
        GetWorldPos(n.pos, (int)v, nm);
        n.prev = n.pos;
    }
}

// m maps old world positions to new ones; it is not the model's own matrix. Moving prev along with
// pos keeps their difference, and so the velocity, merely turned with the jump.
void QECloth::Teleport(const Matrix& m) {
    for (int i = 0; i < NodeCount(); i++) {
        pNodes[i].prev = ApplyMatrix(pNodes[i].prev, &m);
        pNodes[i].pos = ApplyMatrix(pNodes[i].pos, &m);
    }
}

// Works from the bind positions, not the present rest lengths, so repeated calls do not compound.
// A bind offset of (3, 4, 0) has length 5; under scale (2, 1, 1) it becomes (6, 4, 0), with length
// about 7.21.
void QECloth::ApplyScale(const QEVector3& s) {
    const ClothNodeData* nd = pData->pNodes.Get();
    for (u32 i = 0; i < pData->constraintCount; i++) {
        ClothConstraint& c = pConstraints[i];
        QEVector3 d = QEVector(nd[c.b].bind[0] - nd[c.a].bind[0], nd[c.b].bind[1] - nd[c.a].bind[1],
                               nd[c.b].bind[2] - nd[c.a].bind[2]) *
                      s;
        c.rest = sqrtf(d.MagSquared());
    }
    scale = s;
}

void QECloth::UpdatePosition() {
    IncludeCollision();
    Integrate();
    ApplyCollision();
}

// Divides by the time step, so the callers first check that it is above 0. Inverse mass only tells
// free from pinned nodes here; free nodes with the same velocity and normal accelerate alike.
void QECloth::Integrate() {
    boxMin = {1e9f, 1e9f, 1e9f, 0.0f};
    boxMax = {-1e9f, -1e9f, -1e9f, 0.0f};
    QEVector3 A = {0.0f, 0.0f, 0.0f, 0.0f}, W = {0.0f, 0.0f, 0.0f, 0.0f};
    for (int i = 0; i < forceCount; i++) {
        if (forces[i].kind == CLOTH_FORCE_ACCELERATION) {
            A += forces[i].value;
        } else {
            W += forces[i].value;
        }
    }
    f32 dt = gUpdateTimeDelta;
    f32 invDt = 1.0f / dt;
    int n = NodeCount();
    for (int i = 0; i < n; i++) {
        ClothNode& node = pNodes[i];
        if (node.invMass != 0.0f) {
            // The velocity divides the last move by this frame's step, so a
            // change of frame time changes it; kept as the console has it.
            QEVector3 v = (node.pos - node.prev) * invDt;
            node.prev = node.pos;
            QEVector3 r = v - W;
            // For a unit normal, motion through the air along the normal is dragged in full (0.5 +
            // 0.5), motion across it by half. A node with a zero normal keeps the half share.
            QEVector3 drag = node.normal * ((1.0f - kFaceEffect) * node.normal.Dot(r)) + r * kFaceEffect;
            QEVector3 a = A - drag * friction;
            // The new velocity moves the node. Example: at rest in still air under -981, with a
            // step of 1/60, v becomes -16.35 and the node drops 0.2725.
            v += a * dt;
            node.pos += v * dt;
        }
        // Pinned nodes count in the box as well. It is taken before the pushes and the constraint
        // passes.
        boxMin = Min(boxMin, node.pos);
        boxMax = Max(boxMax, node.pos);
    }
}

// Corrects the pairs one after another in place, so a later constraint sees the earlier moves and
// the result depends on their order. Further passes bring the lengths closer.
void QECloth::SatisfyConstraints() {
    for (u32 i = 0; i < pData->constraintCount; i++) {
        const ClothConstraint& c = pConstraints[i];
        ClothNode& a = pNodes[c.a];
        ClothNode& b = pNodes[c.b];
        f32 wa = a.invMass, wb = b.invMass;
        f32 L = c.rest;
        if ((wa == 0.0f && wb == 0.0f) || !(L > kMinRestLength)) {
            continue;
        }
        QEVector3 d = b.pos - a.pos;
        f32 q = d.MagSquared();
        // The square root's tangent at L, close while the stretch is small. With L = 10 and a true
        // distance of 12, q is 144 and len 12.2; equal weights then leave the pair about 9.84
        // apart.
        f32 len = L + (q - L * L) / (2.0f * L);
        f32 w = (wa + wb) * len;
        if (w == 0.0f) {
            continue; // two nodes of opposite weight, or a length estimate of 0
        }
        f32 k = (len - L) / w;
        // The correction is shared by inverse mass: a pinned end has 0 and stays, and the other
        // end takes all of it.
        a.pos += d * (wa * k);
        b.pos -= d * (wb * k);
    }
}

// follow is the share of its simulated place a node keeps: at 0.9 it goes a tenth of the way to
// its skinned place. Values of 0 and of 1 or more leave the node alone. The pull is applied per
// vertex, so a node used by two vertices is pulled twice.
void QECloth::SkinFollow(Matrix* nodeMatrices) {
    const ClothNodeData* nd = pData->pNodes.Get();
    const ClothVertex* verts = pData->pVertices.Get();
    for (u32 v = 0; v < pData->vertexCount; v++) {
        f32 f = nd[verts[v].node].follow;
        if (f != 0.0f && f < 1.0f) {
            QEVector3 skinned;
            GetWorldPos(skinned, (int)v, nodeMatrices);
            ClothNode& n = pNodes[verts[v].node];
            n.pos += (skinned - n.pos) * (1.0f - f);
        }
    }
}

void QECloth::LightCloth() {
    const u32* t = pData->pTriangles.Get();
    for (u32 i = 0; i + 2 < pData->triangleIndexCount; i += 3) {
        ClothNode& a = pNodes[t[i]];
        ClothNode& b = pNodes[t[i + 1]];
        ClothNode& c = pNodes[t[i + 2]];
        // The product's length is twice the triangle's area, so larger faces weigh more in the
        // node's normal.
        QEVector3 n = Cross(b.pos - a.pos, c.pos - a.pos); // (c - a) x (b - a)
        a.normal += n;
        b.normal += n;
        c.normal += n;
    }
    for (int i = 0; i < NodeCount(); i++) {
        f32 q = pNodes[i].normal.MagSquared();
        // A sum too short to give a direction is left as it is, which avoids dividing by 0.
        if (q > 1e-6f) {
            pNodes[i].normal = pNodes[i].normal * (1.0f / sqrtf(q));
        }
    }
}

void QECloth::UpdateInternal(Matrix* nodeMatrices) {
    // Written as a negated test so that a NaN step is refused too.
    if (!(gUpdateTimeDelta > 0.0f)) {
        return;
    }
    const Matrix* m = pModel->GetLocalToWorld();
    // The lengths of the matrix's first three rows are the model's scale along its axes.
    QEVector3 s = QEVector(sqrtf(m->m[0] * m->m[0] + m->m[1] * m->m[1] + m->m[2] * m->m[2]),
                           sqrtf(m->m[4] * m->m[4] + m->m[5] * m->m[5] + m->m[6] * m->m[6]),
                           sqrtf(m->m[8] * m->m[8] + m->m[9] * m->m[9] + m->m[10] * m->m[10]));
    // Compared with the scale last applied, so slow drift adds up until it passes 0.01 and is then
    // taken over.
    if ((s - scale).MagSquared() >= 0.0001f) {
        ApplyScale(s);
    }
    const ClothNodeData* nd = pData->pNodes.Get();
    const ClothVertex* verts = pData->pVertices.Get();
    // Pinned nodes are placed before integration so that the box and the constraint passes see
    // them at this frame's pose.
    for (u32 v = 0; v < pData->vertexCount; v++) {
        if (nd[verts[v].node].invMass == 0.0f) {
            GetWorldPos(pNodes[verts[v].node].pos, (int)v, nodeMatrices);
        }
    }
    UpdateCollisionPrims();
    UpdatePosition();
    for (int i = 0; i < iterations; i++) {
        SatisfyConstraints();
    }
    SkinFollow(nodeMatrices);
    LightCloth();
}

// Steps within one call under a fixed pose, so the shapes are placed once. The normals are rebuilt
// after the last step, which means the drag of all these steps uses the normals held on entry.
void QECloth::Settle(int steps, Matrix* nodeMatrices) {
    if (!nodeMatrices) {
        nodeMatrices = NodeMatrices(pModel);
    }
    for (u32 v = 0; v < pData->vertexCount; v++) {
        ClothNode& n = pNodes[pData->pVertices.Get()[v].node];
        GetWorldPos(n.pos, (int)v, nodeMatrices);
        n.prev = n.pos;
    }
    UpdateCollisionPrims();
    for (int s = 0; s < steps && gUpdateTimeDelta > 0.0f; s++) {
        UpdatePosition();
        for (int i = 0; i < iterations; i++) {
            SatisfyConstraints();
        }
        SkinFollow(nodeMatrices);
    }
    LightCloth();
}

void QECloth::Draw() {
    if (subObjectFlags & SUBOBJECT_DISABLE_MASK) {
        return;
    }
    int light = 0;
    if (lit == 1) {
        light = QEPRIM_LIT;
    } else if (lit == 0 || (lit == -1 && pModel && pModel->renderTypeOverride == 3)) {
        light = QEPRIM_UNLIT;
    }
    // An override replaces the first pass, and the overlays that follow are then the override's
    // own.
    Material* first = gRenderState.pOverrideMaterial ? gRenderState.pOverrideMaterial : pMaterial;
    const ClothStrip* strips = pData->pStrips.Get();
    const u32* indices = pData->pStripIndices.Get();
    const ClothVertex* verts = pData->pVertices.Get();
    Material* m = first;
    for (int pass = 0; pass < MODEL_MAX_MATERIAL_PASSES; pass++) {
        if (m) {
            m->Use();
            QEPrimitive(QEPRIM_TRIANGLESTRIP | light, QEPRIM_OPT_MATERIAL_CULL);
        } else {
            Material::UseNone(-1);
            QEPrimitive(QEPRIM_TRIANGLESTRIP | QEPRIM_NO_MATERIAL | light, 0);
        }
        for (u32 s = 0; s < pData->stripCount; s++) {
            int count = strips[s].vertexCount;
            QEBegin(count);
            for (int k = 0; k < count; k++) {
                const ClothVertex& v = verts[indices[strips[s].first + k]];
                const ClothNode& n = pNodes[v.node];
                QESetNormal(n.normal.x, n.normal.y, n.normal.z);
                QESetTexCoord1(v.u, v.v);
                QESetColor(v.colour[0], v.colour[1], v.colour[2], v.colour[3]);
                QESetPosition(n.pos);
            }
            QEEnd();
        }
        QEEndPrimitive();
        // Ends after one pass without a material and at an overlay linked to itself; longer rings
        // are cut off by the pass limit.
        if (!m || !m->pOverlay || m->pOverlay == m) {
            break;
        }
        m = m->pOverlay;
    }
}

// ------------------------------------------------------------ the manager

void QEClothManager::Init() {
    memset(slots, 0, sizeof(slots));
    // The list grows downwards from the closing null at the end, so an empty list has its head on
    // that null.
    ppHead = &slots[MAX_MODELS + 1];
}

void QEClothManager::Update() {
    // The global starts zero-filled, so a null head means Init has not run yet.
    if (!ppHead) {
        return;
    }
    // A model added during the walk lands before p and waits for the next frame.
    for (Model** p = ppHead; *p; p++) {
        (*p)->UpdateCloth();
    }
}

// Does not look for duplicates: a model added twice is stepped twice, and RemoveModel takes away
// one entry. IsListed tells beforehand.
bool QEClothManager::AddModel(Model* model) {
    if (!ppHead) {
        Init();
    }
    // Slot 0 has to stay null, so the list is full once the head reaches slot 1.
    if (ppHead == &slots[1]) {
        OSReport("Cloth manager: already %d models; %s gets no cloth update\n", (int)MAX_MODELS,
                 model ? model->GetName() : "?");
        return false;
    }
    *--ppHead = model;
    return true;
}

void QEClothManager::RemoveModel(Model* model) {
    if (!ppHead) {
        return;
    }
    // Filling the gap from the head keeps the used slots in one run, at the cost of their order.
    // If the head itself is removed, it is copied onto itself and then cleared.
    for (Model** p = ppHead; *p; p++) {
        if (*p == model) {
            *p = *ppHead;
            *ppHead++ = nullptr;
            return;
        }
    }
}

// The distance from the head to the closing null: with the head at slot 127 it is 129 - 127 = 2.
int QEClothManager::GetModelCount() const { return ppHead ? (int)(&slots[MAX_MODELS + 1] - ppHead) : 0; }

bool QEClothManager::IsListed(const Model* model) const {
    if (!ppHead) {
        return false;
    }
    for (Model* const* p = ppHead; *p; p++) {
        if (*p == model) {
            return true;
        }
    }
    return false;
}
