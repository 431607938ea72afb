// The model's side of cloth: building its cloth objects from the template's
// cloth records, registering its global collision reference points, and
// tearing both down; the model cloth's update, bounds and draw.
#include <cmath>
#include <cstring>

#include "engine/collision/SoftBody.h"
#include "engine/core/QEHeap.h"
#include "engine/core/QEString.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/Animation.h"
#include "engine/render/model/ModelInternal.h"
#include "platform/os.h"

namespace {

// Sorts a template's cloth reference points into shapes held in a global table and shapes private
// to the model, then builds one simulated cloth per cloth record. Model_SetupCloth leaves the
// model's pCloth null when there is nothing to simulate, and the Model methods at the end test for
// that. ModelCloth::Update steps the cloths against the animation's matrices and refits the
// model-space bounds, while ModelCloth::Draw restarts cloths that were not drawn on the previous
// frame. Model_DestroyCloth has to run while the model can still report its reference point types,
// because these decide which pool a shape goes back to.
enum { MAX_LOCAL_REFPOINTS = 16 };

// The match covers six characters and ignores case, so "R_P_G_arm" is global; a null name counts
// as local.
bool IsGlobalPrimName(const char* name) { return name && strnicmp(name, "r_p_g_", 6) == 0; }

// Any type other than capsule or plane becomes a sphere. ReleaseFor must keep the same mapping, or
// an index would go back to a pool it did not come from.
int AllocateFor(int type) {
    return type == MODEL_REFPOINT_TYPE_CAPSULE ? QECloth::AllocateCapsule()
           : type == MODEL_REFPOINT_TYPE_PLANE ? QECloth::AllocatePlane()
                                               : QECloth::AllocateSphere();
}

void ReleaseFor(int type, int prim) {
    if (type == MODEL_REFPOINT_TYPE_CAPSULE) {
        QECloth::ReleaseCapsule(prim);
    } else if (type == MODEL_REFPOINT_TYPE_PLANE) {
        QECloth::ReleasePlane(prim);
    } else {
        QECloth::ReleaseSphere(prim);
    }
}

// A full table or pool skips the shape: -1 is never stored.
void RegisterGlobalPrim(Model* m, int refPoint) {
    for (QEClothGlobalPrim& g : QECloth::globalCollisionPrim) {
        if (g.bUsed) {
            continue;
        }
        int prim = AllocateFor(m->GetRefPointType(refPoint));
        // The shape is obtained before the entry is marked, so a failed allocation leaves the
        // entry free for a later model.
        if (prim < 0) {
            OSReport("Model %s: no global cloth shape left for %s\n", m->GetName(), m->GetRefPointName(refPoint));
            return;
        }
        g.bUsed = 1;
        g.model = m;
        g.refPoint = refPoint;
        g.prim = prim;
        return;
    }
    OSReport("Model %s: all %d global cloth registrations are used; %s skipped\n", m->GetName(),
             (int)QECloth::MAX_GLOBAL_PRIMS, m->GetRefPointName(refPoint));
}

// Why the record cannot be simulated on this model (its bones against the
// animation), or null.
const char* CheckBones(const Model* m, const ClothData* d) {
    Animation* a = m->GetAnimation();
    if (!a) {
        return nullptr; // every vertex is skinned by the model's matrix
    }
    int nodes = a->GetNmbrOfNodes();
    for (u32 v = 0; v < d->vertexCount; v++) {
        const ClothVertex& x = d->pVertices.Get()[v];
        // Node numbers start at 0: with 20 nodes, 19 passes and 20 is refused. Both bones have to
        // pass.
        if (x.bone1 >= nodes || x.bone2 >= nodes) {
            return "a vertex names a bone beyond the animation's nodes";
        }
    }
    return nullptr;
}

} // namespace

void Model_SetupCloth(Model* m) {
    // Cleared first so that each early return below leaves the model without cloth.
    m->pCloth = nullptr;
    ModelTemplate* t = m->pTemplate;
    const ModelCustomDataEntry* run = t->FindCustomData(MODEL_CUSTOM_CLOTH_REFPOINTS);
    int local[MAX_LOCAL_REFPOINTS], localCount = 0;
    if (run) {
        // The entry describes a run of consecutive reference points: word 5 with count 3 visits 5,
        // 6 and 7.
        for (int i = run->word; i < run->word + run->count; i++) {
            if (IsGlobalPrimName(m->GetRefPointName(i))) {
                // Global shapes are registered before any test of the cloth records, so a model
                // with no cloth of its own still contributes them.
                RegisterGlobalPrim(m, i);
            } else if (localCount < MAX_LOCAL_REFPOINTS) {
                local[localCount++] = i;
            } else {
                OSReport("Model %s: more than %d cloth collision points; %s skipped\n", m->GetName(),
                         (int)MAX_LOCAL_REFPOINTS, m->GetRefPointName(i));
            }
        }
    }
    const ModelCustomDataEntry* cloths = t->FindCustomData(MODEL_CUSTOM_CLOTH);

    if (!cloths || cloths->count < 1 || QECloth::clothCreateDisabled) {
        return;
    }
    ClothData* records = (ClothData*)cloths->pData.Get();
    // Every record is checked before anything is allocated. One bad record therefore refuses the
    // whole model's cloth, and the return has nothing to free.
    for (int c = 0; c < cloths->count; c++) {
        if (const char* why = CheckBones(m, &records[c])) {
            OSReport("Model %s: no cloth: %s\n", m->GetName(), why);
            return;
        }
    }
    ModelCloth* mc = QEHeap_NewZeroedArray<ModelCloth>(1);
    mc->clothCount = cloths->count;
    mc->bUpdateEnabled = 1;
    mc->bManualUpdate = 0;
    mc->lastDrawnFrame = 0;
    mc->bounds = t->pData->box;
    mc->pModel = m;
    mc->pCloths = QEHeap_NewZeroedArray<QECloth>(mc->clothCount);
    m->pCloth = mc;

    int capsules = 0, planes = 0;
    for (int k = 0; k < localCount; k++) {
        int type = m->GetRefPointType(local[k]);
        capsules += type == MODEL_REFPOINT_TYPE_CAPSULE;
        planes += type == MODEL_REFPOINT_TYPE_PLANE;
    }
    // Whatever is neither capsule nor plane counts as a sphere, matching the last branch of the
    // filling loop below: 5 points with 2 capsules and 1 plane leave 2 spheres.
    int spheres = localCount - capsules - planes;
    const ModelCustomDataEntry* hulls = t->FindCustomData(MODEL_CUSTOM_HULLS);
    for (int c = 0; c < mc->clothCount; c++) {
        QECloth* cloth = &mc->pCloths[c];
        ClothData* r = &records[c];
        cloth->pModel = m;
        cloth->pData = r;
        cloth->Init();
        // Strip 0's material is the only one drawn; the shared record is
        // never written.
        cloth->pMaterial = r->stripCount ? m->GetTemplateMaterial((int)r->pStrips.Get()[0].materialIndex) : nullptr;
        cloth->pNodes = QEHeap_NewZeroedArray<ClothNode>((int)r->nodeCount);
        // Each cloth gets its own copy of the constraints, while pData keeps pointing at the
        // template's record.
        cloth->pConstraints = QEHeap_NewZeroedArray<ClothConstraint>((int)r->constraintCount);
        if (r->constraintCount) {
            memcpy(cloth->pConstraints, r->pConstraints.Get(), sizeof(ClothConstraint) * r->constraintCount);
        }
        cloth->Create();
        if (localCount) {
            if (capsules) {
                cloth->CreateInternalCollisionCapsules(capsules);
            }
            if (planes) {
                cloth->CreateInternalCollisionPlanes(planes);
            }
            if (spheres) {
                cloth->CreateInternalCollisionSpheres(spheres);
            }
            // One counter per type packs each list from 0. The counters end at the totals passed
            // to the create calls above, so those totals and this loop must classify points alike.
            int nc = 0, np = 0, ns = 0;
            for (int k = 0; k < localCount; k++) {
                int type = m->GetRefPointType(local[k]);
                if (type == MODEL_REFPOINT_TYPE_CAPSULE) {
                    cloth->pCapsuleRefs[nc++] = local[k];
                } else if (type == MODEL_REFPOINT_TYPE_PLANE) {
                    cloth->pPlaneRefs[np++] = local[k];
                } else {
                    cloth->pSphereRefs[ns++] = local[k];
                }
            }
            // Runs after the reference lists are filled, since until then they name no points of
            // this model.
            cloth->UpdateCollisionPrims();
        }
        if (hulls && hulls->count > 0) {
            // The hulls are not copied: all of the model's cloths point at the same template data,
            // which has to outlive them.
            cloth->pHulls = (const ClothCollisionHull*)hulls->pData.Get();
            cloth->hullCount = hulls->count;
        }
    }
}

void Model_DestroyCloth(Model* m) {
    // This loop comes before the pCloth test because a model without cloth may still own global
    // registrations.
    for (QEClothGlobalPrim& g : QECloth::globalCollisionPrim) {
        if (!g.bUsed || g.model != m) {
            continue;
        }
        ReleaseFor(m->GetRefPointType(g.refPoint), g.prim);
        g.bUsed = 0;
        g.model = nullptr;
    }
    if (!m->pCloth) {
        return;
    }
    // The raw operator delete calls below run no destructors, so each cloth has to be closed by
    // hand first.
    for (int c = 0; c < m->pCloth->clothCount; c++) {
        m->pCloth->pCloths[c].Deinit();
    }
    ::operator delete(m->pCloth->pCloths);
    ::operator delete(m->pCloth);
    m->pCloth = nullptr;
}

// ------------------------------------------------------------ model cloth

void ModelCloth::Update() {
    // While updating is disabled the bounds also keep their last value.
    if (!bUpdateEnabled) {
        return;
    }
    // Update and Draw both create any cloth that is not yet created, so either may run first.
    for (int c = 0; c < clothCount; c++) {
        if (!pCloths[c].bCreated) {
            pCloths[c].Create();
        }
    }
    Animation* a = pModel->GetAnimation();
    Matrix* nodeMatrices = a ? a->CalculateMatrices(nullptr, a->GetNmbrOfNodes(), nullptr, pModel->GetLocalToWorld())
                             : nullptr;
    const BoundingVolume& tb = pModel->pTemplate->pData->box;
    QEVector3 far = tb.min + tb.size;
    // Ordering the two corners copes with a negative size: min 2 with size -3 gives lo -1 and hi
    // 2. The bounds start from the template's box, so cloth can enlarge them but not shrink them
    // below it.
    QEVector3 lo = Min(tb.min, far), hi = Max(tb.min, far);
    // All eight corners through the general inverse: two corners through a
    // rigid inverse under-size the box of a rotated or scaled model.
    Matrix inverse;
    inverse.Inverse(pModel->GetLocalToWorld());
    for (int c = 0; c < clothCount; c++) {
        QECloth& cloth = pCloths[c];
        cloth.UpdateInternal(nodeMatrices);
        // Written as a negated comparison so that a box holding a value that is not a number is
        // skipped too.
        if (!(cloth.boxMin.x <= cloth.boxMax.x) || cloth.boxMax.x >= 999999.0f) {
            continue; // not stepped yet (its box spans everything) or no nodes
        }
        for (int k = 0; k < 8; k++) {
            // The three bits of k pick the corner: k = 5 takes the largest x, the smallest y and
            // the largest z.
            QEVector3 corner = QEVector(k & 1 ? cloth.boxMax.x : cloth.boxMin.x, k & 2 ? cloth.boxMax.y : cloth.boxMin.y,
                                        k & 4 ? cloth.boxMax.z : cloth.boxMin.z);
            QEVector3 p = ApplyMatrix(corner, &inverse);
            lo = Min(lo, p);
            hi = Max(hi, p);
        }
    }
    bounds.min = lo;
    bounds.size = hi - lo;
    // The w of min carries the radius, half the box's diagonal: a size of 2, 3, 6 has diagonal 7
    // and radius 3.5.
    bounds.min.w = 0.5f * sqrtf(bounds.size.MagSquared());
}

void ModelCloth::Draw() {
    for (int c = 0; c < clothCount; c++) {
        if (!pCloths[c].bCreated) {
            pCloths[c].Create();
        }
    }
    // At frame 10, a cloth last drawn on frame 9 or 10 carries on and one last drawn on frame 8 is
    // reset. The signed 64-bit subtraction gives -1 at frame 0 instead of wrapping to a huge
    // value.
    bool bWasOutOfView = !bManualUpdate && (s64)lastDrawnFrame < (s64)gFrameCounter - 1;
    for (int c = 0; c < clothCount; c++) {
        if (bWasOutOfView) {
            pCloths[c].Reset();
        }
        pCloths[c].Draw();
    }
    lastDrawnFrame = (s32)gFrameCounter;
}

// Returning 0 for a model without cloth keeps the loop in InitialiseCloth from touching a null
// pCloth.
int Model::GetNmbrOfClothObjects() const { return pCloth ? pCloth->clothCount : 0; }

QECloth* Model::GetClothObject(int i) const {
    return (pCloth && i >= 0 && i < pCloth->clothCount) ? &pCloth->pCloths[i] : nullptr;
}

void Model::InitialiseCloth() {
    for (int c = 0; c < GetNmbrOfClothObjects(); c++) {
        pCloth->pCloths[c].Reset();
    }
}

void Model::UpdateCloth() {
    if (pCloth) {
        pCloth->Update();
    }
}

void Model::SetClothManualUpdate(bool bManual) {
    // A call on a model without cloth is dropped, not remembered. In this code the flag affects
    // the reset in Draw and does not stop Update.
    if (pCloth) {
        pCloth->bManualUpdate = bManual ? 1 : 0;
    }
}

void Model::EnableClothUpdate(bool bEnable) {
    if (pCloth) {
        pCloth->bUpdateEnabled = bEnable ? 1 : 0;
    }
}
