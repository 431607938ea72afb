/*
 * Runs the wobble bones and feeds their turned nodes into the animations. AddModel checks each
 * record and makes a pool entry of it, Update steps the entries once a frame, and GetBoneData is
 * the cursor with which Enable and ResetModel walk the list. Entries hold a bare Model pointer
 * that Update dereferences, so RemoveModel has to run before the model goes away. Init comes
 * first: without a pool, the methods that walk or fill the list do nothing.
 */
#include "engine/collision/QEDynamicBones.h"

#include <math.h>
#include <string.h>

#include "engine/core/System_GC.h"
#include "engine/render/model/Animation.h"
#include "engine/render/model/Model.h"
#include "platform/os.h"

QEDynamicBoneSystem gDynamicBones;
int gDynamicBoneEnable = 1;

namespace {

// a x b in the usual right-handed sense (the engine's Cross returns b x a).
QEVector3 RightCross(const QEVector3& a, const QEVector3& b) { return Cross(b, a); }

u32 Swap32(u32 v) { return __builtin_bswap32(v); }

// Swaps count 4-byte words of one object (a vector, a matrix, a float).
void SwapWords(void* object, int count) {
    // The words move as integers through memcpy, since loading a swapped pattern as a float could
    // change its bits.
    u8* at = (u8*)object;
    for (int i = 0; i < count; i++) {
        u32 v;
        memcpy(&v, at + 4 * i, 4);
        v = Swap32(v);
        memcpy(at + 4 * i, &v, 4);
    }
}

// The node's world matrix for the current frame under the model's matrix.
void NodeWorld(Model* model, int node, Matrix* out) {
    short n = (short)node;
    model->GetAnimation()->CalculateMatrices(out, 1, &n, model->GetLocalToWorld());
}

} // namespace

// ------------------------------------------------------------------- bone

void QEDynamicBone::CopyData(QEDynamicBone* other) const {
    other->matrix = matrix;
    other->tip = tip;
    other->prevTip = prevTip;
}

void QEDynamicBone::SwapByteOrder() {
    // Field by field: a run from one field across the next writes past the
    // first as far as the compiler can tell.
    SwapWords(matrix.m, 16);
    SwapWords(&drift, 4);
    SwapWords(&tip, 4);
    SwapWords(&prevTip, 4);
    // The index has only two bytes and is swapped on its own; bEnabled is left out because
    // AddModel sets it itself.
    node = __builtin_bswap16(node);
    SwapWords(&length, 1);
    SwapWords(&stiffness, 1);
    SwapWords(&damping, 1);
}

void QEDynamicBone::Reset(Model* model) {
    Animation* a = model->GetAnimation();
    // Drops the custom matrix so that NodeWorld sees the animated pose and not an earlier wobble.
    a->SetNodeMatrix(node, nullptr, false);
    Matrix n, b;
    NodeWorld(model, node, &n);
    b.Multiply(&matrix, &n);
    tip = *b.Translation3() + Normalise(*b.YAxis3()) * length;
    prevTip = tip;
}

void QEDynamicBone::Update(Model* model) {
    Animation* a = model->GetAnimation();
    int parent = a->GetFrameInstance(node)->node->parent;
    Matrix p;
    if (parent >= 0) {
        NodeWorld(model, parent, &p);
    } else {
        p = *model->GetLocalToWorld(); // the root's parent is the model
    }
    a->SetNodeMatrix(node, nullptr, false);
    Matrix n;
    NodeWorld(model, node, &n);
    Matrix r = n;
    if (gDynamicBoneEnable && bEnabled) {
        f32 dt = gUpdateTimeDelta;
        Matrix b;
        b.Multiply(&matrix, &n);
        QEVector3 o = *b.Translation3();
        QEVector3 rest = o + Normalise(*b.YAxis3()) * length;

        QEVector3 old = tip;
        // The velocity is implied by the last two tips. With damping 3 and dt 1/30, 0.9 of the
        // last step is carried on.
        tip = tip + (tip - prevTip) * (1.0f - damping * dt) + QEVector(drift.x, drift.y, drift.z) * dt;
        prevTip = old;
        // Past 1 the tip overshoots its rest every frame, and long frames
        // would make a stiff bone diverge.
        f32 k = stiffness * dt;
        tip = tip + (rest - tip) * (k < 1.0f ? k : 1.0f);
        // Puts the tip back at its fixed distance from the origin; the correction becomes part of
        // the next frame's velocity.
        tip = o + Normalise(tip - o) * length;

        QEVector3 va = rest - o;
        QEVector3 vb = tip - o;
        QEVector3 c = RightCross(va, vb);
        f32 cl = c.Magnitude();
        // Both arguments carry the same factor, length squared, so it cancels and the angle runs
        // from 0 to pi.
        f32 angle = atan2f(cl, va.Dot(vb));
        if (angle != 0.0f) {
            Matrix rot = Matrix::identity;
            // Parallel vectors give no axis to normalise, so the node then stays unturned. At
            // length 0.1, cl is 0.01 times the sine, so turns below about 0.01 radians are left
            // out.
            if (cl > 0.0001f) {
                rot.SetRotateAroundAxis(c * (1.0f / cl), angle);
            }
            QEVector3 w = ApplyMatrix(a->GetNodeOrigin(node), &n);
            *r.Translation3() = *r.Translation3() - w;
            r.Multiply(&r, &rot);
            *r.Translation3() = *r.Translation3() + w;
            // A QEVector3 has a fourth float, so assigning the translation can touch element 15.
            r.m[15] = 1.0f;
        }
    }
    // With row vectors, world times inverse parent leaves the pose relative to the parent. With
    // wobble off this writes the plain animated pose.
    Matrix inv;
    inv.Inverse(&p);
    r.Multiply(&r, &inv);
    a->SetNodeMatrix(node, &r, true);
}

// ----------------------------------------------------------------- system

void QEDynamicBoneSystem::Init() {
    if (pool.pFirst) {
        pool.Deinit();
    }
    pool.Init("DynamicBones", MAX_BONES);
}

void QEDynamicBoneSystem::Deinit() { pool.Deinit(); }

void QEDynamicBoneSystem::Update() {
    if (!pool.pFirst) {
        return;
    }
    for (QEDynamicBoneData** p = pool.Begin(); *p; p++) {
        Model* m = (*p)->pModel;
        if (m->GetAnimation()) {
            (*p)->bone.Update(m);
        }
    }
}

void QEDynamicBoneSystem::AddModel(Model* model) {
    Animation* a = model ? model->GetAnimation() : nullptr;
    if (!a || !pool.pFirst) {
        return;
    }
    a->EnableCustomMatrices(true);
    const ModelCustomDataEntry* e = model->pTemplate->FindCustomData(MODEL_CUSTOM_WOBBLE_BONES);
    if (!e) {
        return;
    }
    const u8* records = e->pData.Get();
    for (int r = 0; r < e->count; r++) {
        QEDynamicBone bone;
        // Works on a copy, as swapping and scaling must not change the model's own data: a second
        // AddModel reads it again.
        memcpy(&bone, records + MODEL_WOBBLE_RECORD_SIZE * r, sizeof(bone));
        bone.bEnabled = 1;
        if (bone.matrix.m[15] != 1.0f) {
            bone.SwapByteOrder();
            // 1.0 is 0x3F800000 and reads 0x0000803F in the other order; a mark that is wrong both
            // ways condemns just this record.
            if (bone.matrix.m[15] != 1.0f) {
                OSReport("QEDynamicBoneSystem: %s: wobble bone %d refused: no byte-order mark\n", model->GetName(), r);
                continue;
            }
        }
        if (bone.node >= a->GetNmbrOfNodes()) {
            OSReport("QEDynamicBoneSystem: %s: wobble bone %d refused: node %d outside the %d nodes\n",
                     model->GetName(), r, bone.node, a->GetNmbrOfNodes());
            continue;
        }
        QEDynamicBoneData* d = pool.Get();
        if (!d) {
            OSReport("QEDynamicBoneSystem: %s: wobble bone %d refused: all %d in use\n", model->GetName(), r,
                     (int)MAX_BONES);
            return;
        }
        d->bone = bone;
        d->pModel = model;
        // A share per frame at 30 frames a second becomes a rate: 0.2 gives 6, and Update pulls by
        // 6 * dt, again 0.2 at dt 1/30.
        d->bone.stiffness *= 30.0f;
        d->bone.Reset(model);
    }
}

void QEDynamicBoneSystem::RemoveModel(Model* model) {
    if (!pool.pFirst) {
        return;
    }
    // A freed slot takes the head's entry, which is then looked at again.
    for (QEDynamicBoneData** p = pool.Begin(); *p;) {
        if ((*p)->pModel == model) {
            (*p)->pModel = nullptr;
            pool.Destroy(p);
            // Freeing the head moves Begin forward, which leaves p in front of the list.
            if (p < pool.Begin()) {
                p = pool.Begin();
            }
        } else {
            p++;
        }
    }
}

void QEDynamicBoneSystem::Enable(Model* model, bool enable) {
    for (QEDynamicBoneData** p = GetBoneData(model, nullptr); p; p = GetBoneData(model, p)) {
        (*p)->bone.bEnabled = enable ? 1 : 0;
    }
}

void QEDynamicBoneSystem::ResetModel(Model* model) {
    if (!model || !model->GetAnimation()) {
        return;
    }
    for (QEDynamicBoneData** p = GetBoneData(model, nullptr); p; p = GetBoneData(model, p)) {
        (*p)->bone.Reset(model);
    }
}

QEDynamicBoneData** QEDynamicBoneSystem::GetBoneData(Model* model, QEDynamicBoneData** cursor) {
    if (!pool.pFirst) {
        return nullptr;
    }
    // A cursor on an entry continues behind it; one on the closing null stays there and yields
    // null.
    QEDynamicBoneData** p = cursor ? (*cursor ? cursor + 1 : cursor) : pool.Begin();
    for (; *p; p++) {
        if ((*p)->pModel == model) {
            return p;
        }
    }
    return nullptr;
}

int QEDynamicBoneSystem::GetBoneCount(const Model* model) const {
    if (!pool.pFirst) {
        return 0;
    }
    int n = 0;
    for (QEDynamicBoneData** p = pool.Begin(); *p; p++) {
        n += (*p)->pModel == model;
    }
    return n;
}
