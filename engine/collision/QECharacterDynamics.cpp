/*
 * Simulates a rag doll as a chain of rigid bodies and writes the result back into the model's
 * animation pose. Rebuild makes the bodies from the skeleton, root first and parents before
 * children, an order the joint passes rely on. SetToCurrentPosition places them in the world. Each
 * Update moves them by their velocities, looks once for contacts, then iterates over joints and
 * contacts, collecting corrections as per-body shifts that also feed the velocities. Impulses wait
 * in pending fields until the next Update. Matrices, shifts and contacts live in a static scratch
 * array shared by all instances.
 */
#include "engine/collision/QECharacterDynamics.h"

#include <math.h>
#include <string.h>

#include "engine/collision/QECollision.h"
#include "engine/collision/QECollisionUtil.h"
#include "engine/core/PtrList.h"
#include "engine/core/math/QETrig.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/Animation.h"
#include "engine/render/model/Model.h"
#include "platform/os.h"

QECharacterDynamics::TempData QECharacterDynamics::tempData[QECharacterDynamics::MAX_BODIES];
// Share of a joint-limit error that an iteration tries to correct; 1 asks for the whole error.
f32 QECharacterDynamics::jointHardness = 1.0f;
// Softens the joint, contact and friction corrections of the normal solver. The fast solver does
// not read it.
f32 QECharacterDynamics::hardnessMultiplier = 0.8f;
// A rate per second: CalculateMuscleForces turns it into the share of sliding speed lost in one
// iteration.
f32 QECharacterDynamics::groundDynamicFriction = 400.0f;
// The falling speed at which drag equals gravity; see ApplyGlobalForces.
f32 QECharacterDynamics::terminalVelocity = 1000.0f;
f32 QECharacterDynamics::rotAirResistance = 0.00546f;
// Compared with a squared speed, so 400 means 20 units per second.
f32 QECharacterDynamics::groundStaticFriction = 400.0f;
bool QECharacterDynamics::bLiteralForceOrder = false;
int QECharacterDynamics::queryCount = 0;

namespace {

f32 groundPush = 1.0f;
// Equals sqrt(2). Scaling all four quaternion terms by it puts the factor 2 of the rotation matrix
// into every product, so TransformMatrix needs no further doubling.
const f32 root2 = 2.0f / sqrtf(2.0f);

// a x b in the usual right-handed sense (the engine's Cross returns b x a).
inline QEVector3 X(const QEVector3& a, const QEVector3& b) { return Cross(b, a); }
inline QEVector3 Mul(const QEVector3& a, const QEVector3& b) { return QEVector(a.x * b.x, a.y * b.y, a.z * b.z); }
inline QEVector3 V3(const QEVector4& v) { return QEVector(v.x, v.y, v.z); }
inline bool IsZero3(const QEVector3& v) { return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f; }
inline bool IsZero3(const QEVector4& v) { return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f; }

// v . M^T (3x3): v in the axes of M.
inline QEVector3 InAxes(const QEVector3& v, const Matrix& m) {
    return QEVector(v.Dot(*m.XAxis3()), v.Dot(*m.YAxis3()), v.Dot(*m.ZAxis3()));
}

// 1e-6 with the sign of x.
inline f32 Guard(f32 x) { return x + (x < 0.0f ? -1e-6f : 1e-6f); }

QuatRotation Quat(const QEVector4& v) { return {v.x, v.y, v.z, v.w}; }

const QuatRotation kIdentity = {0.0f, 0.0f, 0.0f, 1.0f};
const QEVector3 kZero = {0.0f, 0.0f, 0.0f, 0.0f};

// The returned pointer refers to the data held by the model's template, so the caller does not own
// it. Null with a count of 0 means no model or no rag-doll entry.
RagDollBoneData* Records(Model* m, int* count) {
    const ModelCustomDataEntry* e = m ? m->pTemplate->FindCustomData(MODEL_CUSTOM_RAGDOLL) : nullptr;
    if (!e) {
        *count = 0;
        return nullptr;
    }
    *count = e->count;
    return reinterpret_cast<RagDollBoneData*>(e->pData.Get());
}

int ParentOf(Animation* a, int k) { return a->GetFrameInstance(k)->node->parent; }

} // namespace

// ------------------------------------------------------------- free functions

void QMultiply(QuatRotation& out, const QuatRotation& a, const QuatRotation& b) { out.Multiply(&a, &b); }

// For unit quaternions a * result = b, which makes the result a turn about world axes. The joint
// passes need this form because angular velocities and shifts are world vectors too.
QuatRotation AngleBetween(QuatRotation& a, QuatRotation& b) {
    QuatRotation c = {-a.x, -a.y, -a.z, a.w}, r;
    r.Multiply(&c, &b);
    return r;
}

// Here result * a = b, so the turn is expressed in the frame of a. BuildAnimationFrame needs this
// form for a node's rotation relative to its parent.
QuatRotation InverseAngleBetween(QuatRotation& a, QuatRotation& b) {
    QuatRotation c = {-a.x, -a.y, -a.z, a.w}, r;
    r.Multiply(&b, &c);
    return r;
}

// Row-vector convention: a quarter turn with q = (0, 0, 0.707, 0.707) takes (1, 0, 0) to (0, -1,
// 0). This agrees with the solver's rule that a point at offset r moves by r x turn.
QEVector3 ApplyQuatRotation(const QEVector3& v, const QuatRotation& q) {
    f32 x = q.x, y = q.y, z = q.z, w = q.w;
    return QEVector((w * w + x * x - y * y - z * z) * v.x + 2.0f * (x * y + w * z) * v.y + 2.0f * (x * z - w * y) * v.z,
                    2.0f * (x * y - w * z) * v.x + (w * w - x * x + y * y - z * z) * v.y + 2.0f * (y * z + w * x) * v.z,
                    2.0f * (x * z + w * y) * v.x + 2.0f * (y * z - w * x) * v.y + (w * w - x * x - y * y + z * z) * v.z);
}

bool BoneEnabled(int node, bool* enabled, RagDollBoneData* data) {
    if (enabled) {
        return enabled[node];
    }
    // Without an explicit list, a node whose limits are all zero gets no body of its own unless it
    // is the root; Rebuild folds it into the nearest ancestor that has one.
    return !IsZero3(data[node].minAngles) || !IsZero3(data[node].maxAngles);
}

void TransformMatrix(QuatRotation* rot, Matrix* matrix, const QEVector3& move, const QEVector3& turn, QEVector3* pos) {
    f32 a = turn.Magnitude();
    // A tiny turn has no usable axis, so the 3x3 part stays as it was. The matrix must therefore
    // match rot on entry, which BuildMatrices ensures at the start of a step.
    if (a > 1e-6f) {
        f32 s, c;
        _table_sincosf(a * 0.5f, s, c);
        // turn * k is the unit axis times the sine of the half angle. The product below is not
        // renormalised, so rounding drift in rot is left to the normalising done in Update.
        f32 k = s / a;
        QuatRotation dq = {turn.x * k, turn.y * k, turn.z * k, c};
        rot->Multiply(rot, &dq);
        f32 x = rot->x * root2, y = rot->y * root2, z = rot->z * root2, w = rot->w * root2;
        f32* m = matrix->m;
        m[0] = 1.0f - (y * y + z * z);
        m[1] = x * y - w * z;
        m[2] = x * z + w * y;
        m[4] = x * y + w * z;
        m[5] = 1.0f - (x * x + z * z);
        m[6] = y * z - w * x;
        m[8] = x * z - w * y;
        m[9] = y * z + w * x;
        m[10] = 1.0f - (x * x + y * y);
    }
    *pos = *pos + move;
    matrix->m[12] = pos->x;
    matrix->m[13] = pos->y;
    matrix->m[14] = pos->z;
}

// With t = x / y this is 1 / (1 - t + 0.48 t^2 - 0.235 t^3); t = -1 gives 0.368. Multiplying
// through by y^3 avoids dividing by y, so y = 0 with a negative x gives 0, the right limit. x and
// y must not both be 0.
f32 ApproxExp(f32 x, f32 y) {
    f32 y2 = y * y, y3 = y2 * y;
    return y3 / (y3 - x * y2 + 0.48f * x * x * y - 0.235f * x * x * x);
}

// The factor stands for angle / sin(angle / 2). At w = 1 it is about 2, and at w = 0 about 3.1413,
// a half turn. A negative w yields the long way round, more than pi, so callers want both
// quaternions of a pair on the same side.
QEVector3 RagDoll_RotationVector(const QuatRotation& q) {
    f32 k = 2.0f * (0.2444f + 1.0f / (0.754f + 0.569f * q.w));
    return QEVector(q.x * k, q.y * k, q.z * k);
}

// ------------------------------------------------------------------ set-up

void QECharacterDynamics::RigidBody::Init() {
    memset((void*)this, 0, sizeof(*this));
    minAngles = QEVector(-QE_PI, -QE_PI, -QE_PI);
    maxAngles = QEVector(QE_PI, QE_PI, QE_PI);
    rot = kIdentity;
    shapeMatrix.SetIdentity();
    node = -1;
    parent = -1;
    jointFrame = kIdentity;
    limitCentreInv = kIdentity;
    // Near 1 a joint is almost fully damped; 0 would leave it limp. CalculateMuscleForces turns
    // this into a fraction per iteration.
    tone = 0.999f;
}

// Must run before the first Load, because Rebuild frees whatever pBodies holds. It drops the
// pointer without freeing, so an object that has bodies needs Deinit first.
void QECharacterDynamics::Init() {
    pModel = nullptr;
    gravity = 500.0f;
    muscleDamping = 10.0f;
    // Choose the solver between Init and Load: Rebuild stores the joint limits in a different form
    // for each one, so a later change needs another Rebuild.
    bFastSolver = false;
    bCollide = true;
    bRootFollowsAnimation = false;
    numIterations = 4;
    pBodies = nullptr;
    numActiveBodies = 0;
    numBodies = 0;
    normaliseIndex = 0;
    muscleStrength = 30.0f;
    groundFrictionFactor = 0.0f;
}

bool QECharacterDynamics::Load(Model* model) {
    if (model) {
        model->flags |= MODEL_FLAG_CUSTOM_MATRICES;
        model->SetLocalToWorldDirty();
    }
    pModel = model;
    return Rebuild(nullptr);
}

void QECharacterDynamics::Deinit() {
    if (pBodies) {
        PtrList_Free(pBodies);
    }
    pBodies = nullptr;
    numBodies = numActiveBodies = 0;
}

bool QECharacterDynamics::Rebuild(bool* enabled) {
    // The old bodies go first, so every refusal below leaves the object with none.
    Deinit();
    normaliseIndex = 0;
    bRootFollowsAnimation = false;
    const char* name = pModel ? pModel->GetName() : "(no model)";
    Animation* a = pModel ? pModel->GetAnimation() : nullptr;
    int count;
    RagDollBoneData* data = Records(pModel, &count);
    if (!a || !data) {
        OSReport("QECharacterDynamics: %s: refused: no animation or no rag-doll data\n", name);
        return false;
    }
    // Records are indexed by node number from here on, so the two counts must agree.
    if (count != a->GetNmbrOfNodes()) {
        OSReport("QECharacterDynamics: %s: refused: %d rag-doll records for %d nodes\n", name, count,
                 a->GetNmbrOfNodes());
        return false;
    }
    RigidBody bodies[MAX_BODIES];
    QEVector3 accumulator[MAX_BODIES];
    f32 sizeSum[MAX_BODIES];
    for (RigidBody& b : bodies) {
        b.Init();
    }

    // The root is the highest ancestor of the first enabled node that still lies below a node with
    // "World" in its name. With World > Hips > Spine and only Spine enabled, Hips becomes the root
    // and gets a body although it is not enabled.
    int root = -1;
    for (int k = 0; k < count; k++) {
        if (BoneEnabled(k, enabled, data)) {
            for (int j = k; j != -1; j = ParentOf(a, j)) {
                const char* n = a->GetNodeName(j);
                if (n && strstr(n, "World")) {
                    break;
                }
                root = j;
            }
            break;
        }
    }
    if (root < 0) {
        OSReport("QECharacterDynamics: %s: refused: no enabled node\n", name);
        return false;
    }

    // Maps each node to the body that carries it, or -1 above the root. An entry is read through
    // the parent, so parents must have lower node numbers than their children.
    s8 bodyOf[AnimationData::MAX_NODES + 1];
    int made = 0;
    for (int k = 0; k < count; k++) {
        int p = ParentOf(a, k);
        int inherited = p < 0 ? -1 : bodyOf[p];
        bodyOf[k] = (s8)inherited;
        const RagDollBoneData& r = data[k];
        // Weighted by size here and divided by the summed sizes later, so a body built from
        // several nodes gets their weighted mean as its centre.
        QEVector3 centre = (a->GetNodeOrigin(k) + QEVector(r.centreOffset[0], r.centreOffset[1], r.centreOffset[2])) *
                           r.size;
        if (k == root || BoneEnabled(k, enabled, data)) {
            if (made == MAX_BODIES) {
                OSReport("QECharacterDynamics: %s: refused: more than %d bodies\n", name, (int)MAX_BODIES);
                return false;
            }
            // Only body 0 may lack a parent. The joint passes start at body 1 and index pBodies
            // with the parent unchecked.
            if (made > 0 && inherited < 0) {
                OSReport("QECharacterDynamics: %s: refused: node %d lies outside the root's subtree\n", name, k);
                return false;
            }
            RigidBody& b = bodies[made];
            b.minAngles = V3(r.minAngles);
            b.maxAngles = V3(r.maxAngles);
            b.shapeMatrix = r.shapeMatrix;
            b.radii = V3(r.radii);
            b.parent = inherited;
            b.node = k;
            b.pos = a->GetNodeOrigin(k);
            b.pos.w = 0.0f;
            accumulator[made] = centre;
            sizeSum[made] = r.size;
            b.radius = r.size;
            bodyOf[k] = (s8)made++;
        } else if (inherited >= 0) {
            RigidBody& b = bodies[inherited];
            accumulator[inherited] = accumulator[inherited] + centre;
            sizeSum[inherited] += r.size;
            b.radius = r.size > b.radius ? r.size : b.radius;
            // A body whose own record has no ellipsoid takes the first one found among the nodes
            // folded into it.
            if (IsZero3(b.radii)) {
                b.radii = V3(r.radii);
                b.shapeMatrix = r.shapeMatrix;
            }
        }
    }

    pBodies = static_cast<RigidBody*>(PtrList_Alloc(sizeof(RigidBody) * (size_t)made));
    memcpy((void*)pBodies, bodies, sizeof(RigidBody) * (size_t)made);
    numBodies = numActiveBodies = made;

    for (int i = 0; i < numActiveBodies; i++) {
        RigidBody& b = pBodies[i];
        QEVector3 centre = sizeSum[i] != 0.0f ? accumulator[i] * (1.0f / sizeSum[i]) : accumulator[i];
        QEVector3 c = centre - b.pos;
        // Where there is an ellipsoid, its centre replaces the weighted mean as the centre of the
        // body.
        if (!IsZero3(b.radii)) {
            c = *b.shapeMatrix.Translation3();
        }
        c.w = 0.0f;
        b.pos = b.pos + c;
        // Moving the centre by c means the shape and the node must both be re-expressed from the
        // new centre, hence -c here and in nodeOffset.
        b.shapeMatrix.Translate(&b.shapeMatrix, c * -1.0f);
        b.nodeOffset = c * -1.0f;
        f32 cl = c.Magnitude();
        // The radius sets the inertia in BuildMasses, so it is made to reach at least from the
        // centre to the node.
        b.radius = cl > b.radius ? cl : b.radius;
        QEVector3 mid = (b.minAngles + b.maxAngles) * 0.5f;
        // The fast solver clamps around zero and takes the middle of the range out through
        // limitCentreInv. Limits of -0.2 and 1.0 have the middle 0.4 and become -0.6 and 0.6. The
        // normal solver keeps the limits as given.
        if (bFastSolver) {
            b.minAngles = b.minAngles - mid;
            b.maxAngles = b.maxAngles - mid;
        }
        const Matrix& jm = data[b.node].jointMatrix;
        QuatRotation q = jm.GetRotationQ();
        b.jointFrame.Normalise(&q);
        QuatRotation centreRot;
        // The middle is a vector in the joint frame; it is taken to the body's axes before it
        // becomes a rotation.
        centreRot.ConvertVector(ApplyRotMatrix(mid, &jm));
        b.limitCentreInv.Conjugate(&centreRot);
    }
    BuildMasses();
    return true;
}

void QECharacterDynamics::BuildMasses() {
    int joints[MAX_BODIES];
    for (int i = 0; i < numActiveBodies; i++) {
        // Counts one for the body itself, one for its parent joint and one per child. Since
        // parents come first, joints[p] is already set when a child adds to it.
        joints[i] = 1;
        int p = pBodies[i].parent;
        if (p >= 0) {
            joints[i]++;
            joints[p]++;
        }
    }
    for (int i = 0; i < numActiveBodies; i++) {
        RigidBody& b = pBodies[i];
        // More joints make a body heavier: a parent joint and two children give 1 / 4, so hubs
        // move less than the ends of limbs.
        b.invMass = 1.0f / (f32)joints[i];
        b.invInertia = 1.0f / (0.64f * b.radius * b.radius);
        tempData[i].matrix.SetIdentity();
    }
}

// Places one body at its node's animated world position and rotation. The parent body must already
// be placed, because its rotation decides the sign of this one.
void QECharacterDynamics::SetBodyToCurrentAnimation(int i) {
    RigidBody& b = pBodies[i];
    Matrix m;
    short n = (short)b.node;
    pModel->GetAnimation()->CalculateMatrices(&m, 1, &n, pModel->GetLocalToWorld());
    QuatRotation q = m.GetRotationQ();
    f32 side = b.parent >= 0 ? (pBodies[b.parent].rot.x * q.x + pBodies[b.parent].rot.y * q.y +
                                pBodies[b.parent].rot.z * q.z + pBodies[b.parent].rot.w * q.w)
                             : q.w;
    // q and -q are the same rotation. Taking the one on the parent's side keeps w of their
    // relative rotation positive, so RagDoll_RotationVector measures the short way round and the
    // limits are not triggered falsely.
    if (!(side > 0.0f)) {
        q = {-q.x, -q.y, -q.z, -q.w};
    }
    b.rot.Normalise(&q);
    b.pos = pModel->GetNodeWorldPosition(b.node) + ApplyRotMatrix(b.nodeOffset * -1.0f, &m);
    b.pos.w = 0.0f;
}

// Pending changes are left alone, so an impulse given before this call still acts in the next
// step.
void QECharacterDynamics::SetToCurrentPosition() {
    for (int i = 0; i < numActiveBodies; i++) {
        pBodies[i].vel = kZero;
        pBodies[i].angVel = kZero;
        SetBodyToCurrentAnimation(i);
    }
    for (int i = numActiveBodies; i < numBodies; i++) {
        pBodies[i].vel = kZero;
        pBodies[i].angVel = kZero;
    }
}

void QECharacterDynamics::BuildMatrices() {
    for (int i = 0; i < numBodies; i++) {
        Matrix& m = tempData[i].matrix;
        m.SetRotationQ(&pBodies[i].rot);
        m.m[3] = m.m[7] = m.m[11] = 0.0f;
        m.SetTranslation(pBodies[i].pos);
    }
}

// Finds where each joint sits on its parent body for the current pose. It walks from the node up
// to the parent body's node, applying the animated offset, scale and rotation of the bodiless
// nodes between them, and collects those nodes' rotations in animRot. For a direct child animRot
// stays the identity.
void QECharacterDynamics::BuildStuff() {
    if (bRootFollowsAnimation) {
        SetBodyToCurrentAnimation(0);
    }
    Animation* an = pModel->GetAnimation();
    for (int i = 0; i < numActiveBodies; i++) {
        RigidBody& b = pBodies[i];
        int n = b.node;
        int p = b.parent;
        int pn = p >= 0 ? pBodies[p].node : -1;
        int k = ParentOf(an, n);
        Animation::FrameInstance* fn = an->GetFrameInstance(n);
        QEVector3 a = k == -1 ? kZero : an->GetNodeOrigin(n) - an->GetNodeOrigin(k);
        a = Mul(a + fn->pos, fn->scale);
        QuatRotation animRot = kIdentity;
        while (k != pn && k != -1) {
            Animation::FrameInstance* fk = an->GetFrameInstance(k);
            QuatRotation qk = Quat(fk->rot);
            animRot.Multiply(&animRot, &qk);
            Matrix m;
            m.SetRotationQ(&qk);
            a = ApplyRotMatrix(a, &m);
            int k2 = ParentOf(an, k);
            a = a + an->GetNodeOrigin(k);
            if (k2 != -1) {
                a = a - an->GetNodeOrigin(k2);
            }
            a = Mul(a + fk->pos, fk->scale);
            k = k2;
        }
        // So far the anchor is measured from the parent's node; adding nodeOffset measures it from
        // the parent body's centre, as ApplyConnections expects.
        if (p != -1) {
            a = a + pBodies[p].nodeOffset;
        }
        a.w = 0.0f;
        b.jointAnchor = a;
        tempData[i].animRot = animRot;
    }
}

// Relies on tempData still holding this object's matrices, so it has to follow the solver in the
// same step.
void QECharacterDynamics::BuildAnimationFrame() {
    Animation* an = pModel->GetAnimation();
    an->bDirty = true;
    Animation::FrameInstance* f0 = an->GetFrameInstance(0);
    f0->pos = kZero;
    f0->rot = QEVector(0.0f, 0.0f, 0.0f, 1.0f);
    int r = pBodies[0].node;
    Animation::FrameInstance* fr = an->GetFrameInstance(r);
    if (!bRootFollowsAnimation) {
        Matrix* w = pModel->GetLocalToWorld();
        QuatRotation qw = w->GetRotationQ(), qm;
        qm.Normalise(&qw);
        Matrix winv;
        winv.Inverse(w);
        QuatRotation q = InverseAngleBetween(qm, pBodies[0].rot);
        fr->rot = QEVector(q.x, q.y, q.z, q.w);
        // The root node's world position, brought into model space and reduced by its rest origin,
        // since a frame position is an offset from rest.
        QEVector3 t = ApplyMatrix(ApplyMatrix(pBodies[0].nodeOffset, &tempData[0].matrix), &winv) - an->GetNodeOrigin(r);
        t.w = 0.0f;
        fr->pos = t;
    }
    fr->flags |= Animation::FRAME_VALID;
    // Only rotations go back for the other bodies. Bone lengths still come from the skeleton, so a
    // joint gap left by the solver does not stretch the mesh.
    for (int i = 1; i < numActiveBodies; i++) {
        RigidBody& b = pBodies[i];
        QuatRotation t;
        t.Multiply(&pBodies[b.parent].rot, &tempData[i].animRot);
        QuatRotation q = InverseAngleBetween(t, b.rot);
        Animation::FrameInstance* fi = an->GetFrameInstance(b.node);
        fi->rot = QEVector(q.x, q.y, q.z, q.w);
        fi->flags |= Animation::FRAME_VALID;
    }
}

void QECharacterDynamics::Draw() {
    if (!pModel || numBodies == 0) {
        return;
    }
    pModel->flags |= MODEL_FLAG_CUSTOM_MATRICES;
    Animation* an = pModel->GetAnimation();
    for (int n = 0; an && n < pModel->GetNmbrOfNodes(); n++) {
        an->SetNodeMatrix(n, nullptr, true);
    }
    pModel->Draw(nullptr);
}

// ------------------------------------------------------------------- solver

void QECharacterDynamics::Update() {
    f32 dt = gUpdateTimeDelta;
    // Written as !(dt > 0) so that a NaN stops here too; 1 / dt is used throughout the step.
    if (numBodies == 0 || !pModel || !pModel->GetAnimation() || !(dt > 0.0f)) {
        return;
    }
    int n = numIterations > 0 ? numIterations : 1;
    // One body is normalised per step, in turn, which bounds the quaternion drift cheaply: with 10
    // bodies each has its turn every 10 steps.
    RigidBody& nb = pBodies[normaliseIndex % numBodies];
    nb.rot.Normalise(&nb.rot);
    normaliseIndex = (normaliseIndex + 1) % numBodies;
    // Goes before BuildMatrices because it may place body 0 again when the root follows the
    // animation.
    BuildStuff();
    BuildMatrices();
    // Gravity and drag join the pending changes before these become
    // per-iteration shifts, so that a step adds a * dt to the velocity.
    if (!bLiteralForceOrder) {
        ApplyGlobalForces();
    }
    // Turns a velocity change into a shift per iteration. With gravity 500, dt = 1/60 and n = 4,
    // the change of -8.33 becomes a shift of -0.0347; dividing by dt adds -2.08 to the velocity in
    // each iteration, -8.33 in all.
    f32 scale = dt / (f32)n;
    for (int i = 0; i < numBodies; i++) {
        pBodies[i].pendingVel = pBodies[i].pendingVel * scale;
        pBodies[i].pendingAngVel = pBodies[i].pendingAngVel * scale;
    }
    if (bLiteralForceOrder) {
        ApplyGlobalForces();
    }
    // Bodies first move by their old velocities, so the sweep sees the predicted positions. Its
    // contacts then serve all iterations, which add only corrections.
    UpdateMatricesFromVelocities();
    InitialCollisionSweep();
    CalculateMuscleForces();
    f32 invDt = 1.0f / dt;
    for (int it = 0; it < n; it++) {
        for (int i = 0; i < numBodies; i++) {
            // Every iteration starts again from the pending share; the passes below add their
            // corrections to it, each seeing the shifts of the one before.
            tempData[i].shift = pBodies[i].pendingVel;
            tempData[i].angShift = pBodies[i].pendingAngVel;
        }
        if (!bFastSolver) {
            ApplyConnections();
            ApplyJointConstraints();
            if (bCollide) {
                ApplyCollisions();
            }
        } else {
            ApplyJointConstraintsFast();
            ApplyConnections();
            if (bCollide) {
                ApplyCollisionsNew();
            }
        }
        for (int i = 0; i < numBodies; i++) {
            pBodies[i].vel = pBodies[i].vel + tempData[i].shift * invDt;
            pBodies[i].angVel = pBodies[i].angVel + tempData[i].angShift * invDt;
        }
        UpdateMatricesFromShifts();
    }
    // Pending changes act in one step only.
    for (int i = 0; i < numBodies; i++) {
        pBodies[i].pendingVel = kZero;
        pBodies[i].pendingAngVel = kZero;
    }
    BuildAnimationFrame();
}

// Drag grows with the cube of speed and is scaled to balance gravity at terminalVelocity: by
// default k is 5e-7, so at speed 1000 it gives 500, equal to gravity.
void QECharacterDynamics::ApplyGlobalForces() {
    f32 dt = gUpdateTimeDelta;
    // With s at most 1 / dt, drag can at most cancel the velocity within a step and cannot reverse
    // it.
    f32 cap = 1.0f / dt;
    f32 k = gravity / (terminalVelocity * terminalVelocity * terminalVelocity);
    for (int i = 0; i < numBodies; i++) {
        RigidBody& b = pBodies[i];
        f32 s = k * b.vel.MagSquared();
        s = s < cap ? s : cap;
        QEVector3 a = b.vel * -s;
        a.y -= gravity;
        if (b.invMass != 0.0f) {
            b.pendingVel = b.pendingVel + a * dt;
        }
        f32 r = rotAirResistance * b.angVel.MagSquared();
        r = r < cap ? r : cap;
        b.pendingAngVel = b.pendingAngVel - b.angVel * (dt * r);
    }
}

void QECharacterDynamics::UpdateMatricesFromVelocities() {
    f32 dt = gUpdateTimeDelta;
    for (int i = 0; i < numBodies; i++) {
        RigidBody& b = pBodies[i];
        TransformMatrix(&b.rot, &tempData[i].matrix, b.vel * dt, b.angVel * dt, &b.pos);
    }
}

void QECharacterDynamics::UpdateMatricesFromShifts() {
    for (int i = 0; i < numBodies; i++) {
        RigidBody& b = pBodies[i];
        TransformMatrix(&b.rot, &tempData[i].matrix, tempData[i].shift, tempData[i].angShift, &b.pos);
    }
}

void QECharacterDynamics::CalculateMuscleForces() {
    f32 dt = gUpdateTimeDelta;
    f32 n = (f32)(numIterations > 0 ? numIterations : 1);
    for (int i = 1; i < numBodies; i++) {
        f32 s = pBodies[i].tone;
        // This is 1 - exp(-2 * damping * strength * dt * s / (n * (1 - s))). Tone 0 gives 0 and
        // tone near 1 gives about 1; tone 0.5 with the defaults and dt = 1/60 gives about 0.90.
        // Dividing by n keeps the damping of a whole step roughly independent of the iteration
        // count.
        tempData[i].dampingFraction = 1.0f - ApproxExp(-2.0f * muscleDamping * (dt * muscleStrength * s) / n, 1.0f - s);
    }
    groundFrictionFactor = 1.0f - ApproxExp(-groundDynamicFriction * dt / n, 1.0f);
}

namespace {

// The unit direction, in the ellipsoid's own axes, of its surface point
// facing a plane of normal n, scaled by the radii.
QEVector3 TouchDirection(const QEVector3& n, const Matrix& e, const QEVector3& radii) {
    // Callers negate the result and scale it by the radii to get the deepest point. Radii (10, 20,
    // 10) over a level floor give (0, -20, 0).
    return Normalise(Mul(InAxes(n, e), radii));
}

} // namespace

void QECharacterDynamics::InitialCollisionSweep() {
    QECollisionEllipsoid ellipsoids[MAX_BODIES];
    QECollisionResult results[MAX_BODIES];
    int bodyOf[MAX_BODIES];
    int count = 0;
    for (int i = 0; i < numActiveBodies; i++) {
        // Cleared before the radius test, so a body that is skipped cannot keep a contact from an
        // earlier step or another rag doll.
        tempData[i].bContact = 0;
        RigidBody& b = pBodies[i];
        if (b.radii.MagSquared() < 1e-4f) {
            continue;
        }
        Matrix e;
        e.Multiply(&b.shapeMatrix, &tempData[i].matrix);
        // The query uses radii enlarged by 10 so that surfaces a body may reach during the
        // iterations are found as well. The collision passes measure depth with the true radii and
        // ignore contacts not yet touched.
        ellipsoids[count].Init(e, b.radii + QEVector(10.0f, 10.0f, 10.0f));
        results[count].Init();
        // Skipped bodies leave no gap in the query arrays, so this maps a result back to its body.
        bodyOf[count++] = i;
    }
    // Bodies without radii take no part; with none left there is nothing to ask.
    if (count == 0) {
        return;
    }
    QECollision_CollideEllipsoids(ellipsoids, count, results, QECOLLISION_MODE_ALL, 0);
    queryCount++;
    for (int k = 0; k < count; k++) {
        if (!results[k].hit) {
            continue;
        }
        int i = bodyOf[k];
        RigidBody& b = pBodies[i];
        TempData& t = tempData[i];
        t.bContact = 1;
        t.contactNormal = results[k].normal;
        QEVector3 u = TouchDirection(t.contactNormal, ellipsoids[k].matrix, b.radii);
        // Kept in the body frame so that the fast solver can carry the point along as the body
        // moves.
        t.contactPoint = ApplyMatrix(Mul(u * -1.0f, b.radii), &b.shapeMatrix);
    }
}

// Closes the gap at each ball joint by moving and turning both bodies. Joints are solved in order
// from the root, each seeing the shifts already made by earlier ones.
void QECharacterDynamics::ApplyConnections() {
    for (int i = 1; i < numBodies; i++) {
        RigidBody& b = pBodies[i];
        int p = b.parent;
        RigidBody& pb = pBodies[p];
        TempData& ti = tempData[i];
        TempData& tp = tempData[p];
        QEVector3 ri = ApplyRotMatrix(b.nodeOffset, &ti.matrix);
        QEVector3 rp = ApplyRotMatrix(b.jointAnchor, &tp.matrix);
        // Applies the pending turn to first order, so the gap includes corrections made earlier in
        // this iteration.
        ri = ri + X(ri, ti.angShift);
        rp = rp + X(rp, tp.angShift);
        QEVector3 ai = *ti.matrix.Translation3() + ti.shift + ri;
        QEVector3 ap = *tp.matrix.Translation3() + tp.shift + rp;
        QEVector3 e = ai - ap;
        e.w = 0.0f;
        f32 e2 = e.MagSquared();
        // The small term keeps a closed joint, where e is 0, from dividing by zero.
        f32 u = 1.0f / (e2 + 1e-6f);
        f32 mi = b.invMass, mp = pb.invMass, ii = b.invInertia, ip = pb.invInertia;
        f32 ki = mi * ii * u * e.Dot(X(ri, X(e, ri)));
        f32 kp = mp * ip * u * e.Dot(X(rp, X(e, rp)));
        // The inverse of the joint's total mobility along the gap. With both inverse masses 0.5
        // and the gap in line with both levers, lambda is 1 and each body moves half the gap.
        f32 lambda = 1.0f / (mi + mp + ki + kp);
        // Wide gaps get less rotation: a gap of 10 halves it, which keeps a badly separated joint
        // from spinning its bodies.
        f32 lambdaRot = lambda / (1.0f + e2 / 100.0f);
        tp.shift = tp.shift + e * (mp * lambda);
        ti.shift = ti.shift - e * (mi * lambda);
        tp.angShift = tp.angShift + X(e, rp) * (mp * ip * lambdaRot);
        ti.angShift = ti.angShift - X(e, ri) * (mi * ii * lambdaRot);
    }
}

namespace {

// The limit excess of rotation vector a (world) in the joint frame J, back in
// the world.
QEVector3 LimitExcess(const QEVector3& a, const Matrix& j, const QEVector3& lo, const QEVector3& hi) {
    QEVector3 aj = InAxes(a, j);
    // Clamped minus actual, so it points back into the range and is zero inside it: an angle of
    // 1.2 with a limit of 1.0 gives -0.2.
    QEVector3 ex = Max(Min(aj, hi), lo) - aj;
    return *j.XAxis3() * ex.x + *j.YAxis3() * ex.y + *j.ZAxis3() * ex.z;
}

} // namespace

void QECharacterDynamics::ApplyJointConstraints() {
    f32 dt = gUpdateTimeDelta;
    f32 h = hardnessMultiplier;
    for (int i = 1; i < numBodies; i++) {
        RigidBody& b = pBodies[i];
        int p = b.parent;
        RigidBody& pb = pBodies[p];
        TempData& ti = tempData[i];
        QuatRotation qp = pb.rot;
        // Rotations below about 5 degrees are treated as none.
        if (ti.animRot.w < 0.999f) {
            qp.Multiply(&qp, &ti.animRot);
        }
        QEVector3 a = RagDoll_RotationVector(AngleBetween(qp, b.rot));
        QEVector3 d = (b.angVel - pb.angVel) * (dt * ti.dampingFraction);
        QuatRotation jq;
        jq.Multiply(&b.jointFrame, &b.rot);
        Matrix j;
        j.SetRotationQ(&jq);
        QEVector3 e = LimitExcess(a, j, b.minAngles, b.maxAngles);
        f32 de = d.Dot(e), ee = e.MagSquared();
        // Replaces the part of d along the excess by the full correction. On one axis, d = 0.1 and
        // e = -0.2 give d = 0.2, which the child then receives negated. Inside the limits both
        // products are 0 and plain damping remains.
        if (de < ee) {
            d = d - e * (1.0f + de / (ee + 1e-6f));
        }
        f32 c = jointHardness * h / (b.invInertia + pb.invInertia);
        ti.angShift = ti.angShift - d * (c * b.invInertia * b.invMass);
        tempData[p].angShift = tempData[p].angShift + d * (c * pb.invInertia * pb.invMass);
    }
}

void QECharacterDynamics::ApplyJointConstraintsFast() {
    f32 dt = gUpdateTimeDelta;
    for (int i = 1; i < numBodies; i++) {
        RigidBody& b = pBodies[i];
        int p = b.parent;
        RigidBody& pb = pBodies[p];
        TempData& ti = tempData[i];
        TempData& tp = tempData[p];
        QuatRotation qp = pb.rot;
        QEVector3 wp = tp.angShift;
        if (ti.animRot.w < 0.999f) {
            qp.Multiply(&qp, &ti.animRot);
            wp = ApplyQuatRotation(wp, ti.animRot);
        }
        QuatRotation qc;
        qc.Multiply(&b.limitCentreInv, &b.rot);
        // Brings both rotations to the same side, as the short way round is needed for the limit
        // test.
        if (qp.x * qc.x + qp.y * qc.y + qp.z * qc.z + qp.w * qc.w < 0.0f) {
            qc = {-qc.x, -qc.y, -qc.z, -qc.w};
        }
        QEVector3 a = RagDoll_RotationVector(AngleBetween(qp, qc)) + (ApplyQuatRotation(ti.angShift, b.limitCentreInv) - wp);
        QuatRotation jq;
        jq.Multiply(&b.jointFrame, &b.rot);
        Matrix j;
        j.SetRotationQ(&jq);
        QEVector3 e = LimitExcess(a, j, b.minAngles, b.maxAngles);
        f32 wi = b.invInertia * b.invMass, wpp = pb.invInertia * pb.invMass;
        // The shares add up to 1, so the lighter body turns more and together they correct the
        // whole excess.
        f32 ki = wi / (wi + wpp), kp = wpp / (wi + wpp);
        ti.angShift = ti.angShift + e * (ki * jointHardness);
        tp.angShift = tp.angShift - e * (kp * jointHardness);
        QEVector3 dv = (b.angVel - pb.angVel) + (ti.angShift - tp.angShift) * (1.0f / dt);
        QEVector3 dd = dv * (0.5f * ti.dampingFraction);
        // Damping acts on the velocities here, not on the shifts, so it changes the orientation
        // only from the next step on.
        b.angVel = b.angVel - dd * ki;
        pb.angVel = pb.angVel + dd * kp;
    }
}

void QECharacterDynamics::ApplyCollisions() {
    f32 dt = gUpdateTimeDelta;
    f32 h = hardnessMultiplier;
    for (int i = 0; i < numActiveBodies; i++) {
        TempData& t = tempData[i];
        if (!t.bContact) {
            continue;
        }
        RigidBody& b = pBodies[i];
        Matrix e;
        e.Multiply(&b.shapeMatrix, &t.matrix);
        QEVector3 n = t.contactNormal;
        // The touch point is found anew in each iteration from the current orientation, unlike in
        // ApplyCollisionsNew.
        QEVector3 u = TouchDirection(n, e, b.radii);
        QEVector3 p = ApplyMatrix(Mul(u * -1.0f, b.radii), &e);
        // The plane is n . x = n.w, so depth is positive behind it: a level floor at height 0 and
        // a lowest point at -2 give 2.
        f32 depth = n.w - n.Dot(p);
        if (depth <= 0.0f) {
            continue;
        }
        QEVector3 v = GetPointVel(i, p);
        QEVector3 tn = QEVector(n.x, n.y, n.z);
        f32 v2 = v.MagSquared();
        // On slopes under about 37 degrees a slow body loses the sideways part of the push, so it
        // can rest without creeping downhill. At speed 10, v2 is 100 and a quarter of it remains.
        if (n.y > 0.8f && v2 < groundStaticFriction) {
            tn.x *= v2 / groundStaticFriction;
            tn.z *= v2 / groundStaticFriction;
        }
        QEVector3 vt = v - QEVector(n.x, n.y, n.z) * n.Dot(v);
        PushBody(i, p, vt * (-dt * 0.75f * groundPush * groundFrictionFactor));
        QEVector3 s = tn * (h * depth * b.invMass);
        QEVector3 r = p - b.pos;
        QEVector3 w = X(s, r) * b.invInertia;
        t.shift = t.shift + s;
        t.angShift = t.angShift + w;
        QEVector3 dp = X(r, t.angShift) + t.shift;
        QEVector3 dpv = dp * (1.0f / dt);
        f32 c = (dpv + vt).Dot(tn) / Guard(dpv.Dot(tn));
        c = c < 0.0f ? 0.0f : (c > 1.0f ? 1.0f : c);
        b.vel = b.vel - s * c;
        b.angVel = b.angVel - w * c;
    }
}

void QECharacterDynamics::ApplyCollisionsNew() {
    f32 dt = gUpdateTimeDelta;
    for (int i = 0; i < numActiveBodies; i++) {
        TempData& t = tempData[i];
        if (!t.bContact) {
            continue;
        }
        RigidBody& b = pBodies[i];
        f32 m = b.invMass, mI = b.invMass * b.invInertia;
        QEVector3 n = QEVector(t.contactNormal.x, t.contactNormal.y, t.contactNormal.z);
        QEVector3 r0 = ApplyRotMatrix(t.contactPoint, &t.matrix);
        // Follows the stored point through this iteration's shifts, so the depth already reflects
        // what the joint passes did.
        QEVector3 r = r0 + X(r0, t.angShift);
        QEVector3 p = *t.matrix.Translation3() + t.shift + r;
        f32 depth = t.contactNormal.w - n.Dot(p);
        if (depth <= 0.0f) {
            continue;
        }
        QEVector3 v = GetPointVel2(i, r);
        QEVector3 vt = v - n * n.Dot(v);
        PushBodyVel(i, r, vt * -groundFrictionFactor);
        QEVector3 tn = n;
        f32 vt2 = vt.MagSquared();
        if (n.y > 0.8f && vt2 < groundStaticFriction) {
            tn.x *= vt2 / groundStaticFriction;
            tn.z *= vt2 / groundStaticFriction;
        }
        QEVector3 s = tn * depth;
        QEVector3 q = X(s, r);
        // Solves for half of the depth: with no lever arm, a depth of 2 gives a shift of 1
        // whatever the mass. The remainder is left to later iterations.
        f32 k = 0.5f / Guard(m + mI * s.Dot(X(r, q)) / (s.MagSquared() + 1e-6f));
        QEVector3 dl = s * (k * m);
        QEVector3 dw = q * (k * mI);
        t.shift = t.shift + dl;
        t.angShift = t.angShift + dw;
        QEVector3 dp = X(r0, t.angShift) + t.shift;
        QEVector3 dpv = dp * (1.0f / dt);
        f32 c = (dpv + vt).Dot(tn) / Guard(dpv.Dot(tn));
        c = c < 0.0f ? 0.0f : (c > 1.0f ? 1.0f : c);
        b.vel = b.vel - dl * c;
        b.angVel = b.angVel - dw * c;
    }
}

// Takes a world point and writes to the shared shifts, so it has an effect only inside an
// iteration.
void QECharacterDynamics::PushBody(int i, const QEVector3& point, const QEVector3& push) {
    RigidBody& b = pBodies[i];
    f32 h = hardnessMultiplier;
    tempData[i].shift = tempData[i].shift + push * (h * b.invMass);
    tempData[i].angShift = tempData[i].angShift + X(b.pos - point, push) * (h * b.invMass * b.invInertia);
}

void QECharacterDynamics::PushBodyVel(int i, const QEVector3& r, const QEVector3& dv) {
    RigidBody& b = pBodies[i];
    f32 m = b.invMass, mI = b.invMass * b.invInertia;
    // Chosen so that the velocity of the point at r changes by dv along dv, counting both
    // translation and spin. A zero dv gives no change.
    f32 k = 1.0f / Guard(m + mI * dv.Dot(X(r, X(dv, r))) / (dv.MagSquared() + 1e-6f));
    b.vel = b.vel + dv * (k * m);
    b.angVel = b.angVel + X(dv, r) * (k * mI);
}

QEVector3 QECharacterDynamics::GetPointVel(int i, const QEVector3& p) {
    return pBodies[i].vel + X(p - pBodies[i].pos, pBodies[i].angVel);
}

// Takes an offset from the centre, not a world point, and includes the velocity that this
// iteration's shifts will add.
QEVector3 QECharacterDynamics::GetPointVel2(int i, const QEVector3& r) {
    f32 inv = 1.0f / gUpdateTimeDelta;
    return pBodies[i].vel + tempData[i].shift * inv + X(r, pBodies[i].angVel + tempData[i].angShift * inv);
}

// Adds to the pending change, so several impulses before a step accumulate. An impulse of 400 on a
// body with invMass 0.25 adds 100 to its speed.
void QECharacterDynamics::AddIKImpulse(int i, const QEVector3& point, const QEVector3& impulse) {
    RigidBody& b = pBodies[i];
    b.pendingVel = b.pendingVel + impulse * b.invMass;
    b.pendingAngVel = b.pendingAngVel + X(b.pos - point, impulse) * (b.invMass * b.invInertia);
}

void QECharacterDynamics::ApplyImpulse(const QEVector3& point, const QEVector3& impulse, f32 radius) {
    if (numActiveBodies == 0 || !(radius > 0.0f)) {
        return;
    }
    f32 w[MAX_BODIES], total = 0.0f;
    f32 inv = 1.0f / (radius * radius);
    for (int i = 0; i < numActiveBodies; i++) {
        // 1 at the point, 0.5 at distance radius and 0.2 at twice that. It does not reach zero, so
        // distant bodies also get a small share.
        w[i] = 1.0f / (1.0f + (point - pBodies[i].pos).MagSquared() * inv);
        total += w[i];
    }
    if (!(total > 0.0f)) {
        return;
    }
    for (int i = 0; i < numActiveBodies; i++) {
        // Dividing by the total makes the shares add up to the given impulse. A near body is hit
        // close to its centre and hardly spins; for a far one the place of action moves towards
        // the given point, which lengthens the lever.
        AddIKImpulse(i, point + (pBodies[i].pos - point) * w[i], impulse * (w[i] / total));
    }
}

f32 QECharacterDynamics::GetAverageSpeed() {
    if (numBodies == 0) {
        return 0.0f;
    }
    f32 sum = 0.0f;
    for (int i = 0; i < numBodies; i++) {
        sum += pBodies[i].vel.MagSquared();
    }
    return sqrtf(sum / (f32)numBodies);
}

BoundingVolume QECharacterDynamics::GetCurrentVolume() {
    BoundingVolume v;
    v.min = kZero;
    v.size = kZero;
    if (numActiveBodies == 0 || !pModel) {
        return v;
    }
    QEVector3 centre = kZero;
    for (int i = 0; i < numActiveBodies; i++) {
        centre = centre + pBodies[i].pos;
    }
    centre = centre * (1.0f / (f32)numActiveBodies);
    f32 rho2 = 0.0f, radius = 0.0f;
    for (int i = 0; i < numActiveBodies; i++) {
        f32 d = (pBodies[i].pos - centre).MagSquared();
        rho2 = d > rho2 ? d : rho2;
        radius = pBodies[i].radius > radius ? pBodies[i].radius : radius;
    }
    // Adds the largest radius to the largest distance even when they belong to different bodies,
    // so the bound may be loose but not too small: 30 and 8 give 38, a cube of side 76.
    f32 r = radius + sqrtf(rho2);
    Matrix winv;
    winv.Inverse(pModel->GetLocalToWorld());
    QEVector3 c = ApplyMatrix(centre, &winv);
    v.min = QEVector(c.x - r, c.y - r, c.z - r);
    v.min.w = r; // every body lies within r of the centre
    v.size = QEVector(2.0f * r, 2.0f * r, 2.0f * r);
    return v;
}
