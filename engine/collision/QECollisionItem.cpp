/*
 * Answers collision queries for things placed in the world, either by running a shared collision
 * model's tests or by working the contact out from a sphere or capsule. A model item carries the
 * query into model space with its cached inverse matrix, runs the model's test, and returns
 * world-space contacts marked with its own identity. Some of those tests are also given the world
 * matrix for the length of one call, and the conversion back depends on whether it is set. The
 * analytic shapes compute each contact directly from their stored centre or end points. Placement
 * is cached by Init and refreshed by Update, so queries see a moved owner only after Update has
 * run.
 */
#include "engine/collision/QECollisionItem.h"

#include <assert.h>
#include <float.h>
#include <math.h>
#include <string.h>

#include "engine/collision/QECollisionModel.h"
#include "engine/collision/QECollisionPrims.h"
#include "engine/render/model/Model.h"

// ------------------------------------------------------------------ base

void QECollisionItem::Init(QECollisionInfo* pInfo, int linkCount, unsigned int itemFlags) {
    nextDynamic = nullptr;
    testId = 0;
    flags = itemFlags;
    info = pInfo;
    if (info) {
        info->handle = this;
    }
    links.Init("collision links", linkCount);
    cellKey = ~0u;
}

void QECollisionItem::UnlinkAll() {
    if (!links.pFirst) {
        return;
    }
    // Takes the first slot again each round, because Destroy removes it from the list. Unlink must
    // come before Destroy: it reads the node's own prev and next, and the neighbours in the cell
    // would otherwise keep pointing at a node already given back.
    while (!links.IsEmpty()) {
        QECollisionLink** slot = links.Begin();
        (*slot)->Unlink();
        links.Destroy(slot);
    }
}

void QECollisionItem::Deinit() {
    // The cells hold pointers into the link block, so the nodes must leave them before the block
    // is freed.
    UnlinkAll();
    // The pool's block goes back to whichever heap holds it.
    links.Deinit();
    // Back to the value Init sets, so the key no longer describes a range of cells the item has
    // left.
    cellKey = ~0u;
}

bool QECollisionItem::GetGroundPoint(const QECollisionRay&, QECollisionResult*, QECollisionGroundHint*) {
    return false;
}

bool QECollisionItem::GetVerts(unsigned int, QEVector3*) { return false; }

// ------------------------------------------------------------ model item

namespace {

// Sets a model's per-query pointers and always clears them as it goes.
struct PlacedQuery {
    QECollisionModel* model;
    // testRay is null for queries that have no ray, such as box sweeps, ellipsoids and vertex
    // reads.
    PlacedQuery(QECollisionModel* m, Matrix* vertexMatrix, const QECollisionRay* testRay) : model(m) {
        model->pVertexMatrix = vertexMatrix;
        model->pTestRay = testRay;
    }
    ~PlacedQuery() {
        model->pVertexMatrix = nullptr;
        model->pTestRay = nullptr;
    }
};

// The length of a matrix row is the scale along that axis; a fourth component plays no part.
float AxisLength(const QEVector3* row) { return sqrtf(row->x * row->x + row->y * row->y + row->z * row->z); }

// The query sphere (ray.start, ray.radius) against a sphere of radius at
// centre: one contact on that sphere's surface, facing the query's centre,
// with the overlap as its distance (no normal when the centres meet).
int SphereContact(const QECollisionRay& ray, const QEVector3& centre, float radius, const QEVector4& color,
                  u32 flags, QECollisionInfo* info, QECollisionResult* r) {
    const QEVector3 d = ray.start - centre;
    // With a query radius of 1, an item radius of 2 and centres 2 apart, reach is 3 and d2 is 4,
    // so the contact has dist 1 and lies 2 units from centre. At exactly 3 apart the spheres only
    // touch, which counts as a miss and leaves the record unwritten.
    const float reach = ray.radius + radius;
    const float d2 = d.MagSquared();
    if (d2 >= reach * reach) {
        return 0;
    }
    r->color = color;
    r->collisionFlags = flags;
    float length = 0.0f;
    // Centres closer than 0.001 give no usable direction: length stays 0, the contact sits at the
    // centre and dist is the full reach.
    if (d2 > 1e-6f) {
        length = sqrtf(d2);
        r->normal = d / length;
    } else {
        r->normal = QEVector(0.0f, 0.0f, 0.0f);
    }
    r->info = info;
    r->pos = centre + r->normal * radius;
    r->dist = reach - length;
    return 1;
}

} // namespace

// Guards every query of the model item. UnLoad clears model, and a collision model without pData
// has nothing to test.
bool QECollisionModelItem::IsLive() const { return model && collisionModel && collisionModel->pData; }

void QECollisionModelItem::Stamp(QECollisionResult* result) const {
    result->info = info;
    // Adds the item's bits to those already in the record, where the analytic shapes overwrite
    // them.
    result->collisionFlags |= flags;
    result->subObject = subObject;
    result->model = model;
}

// Both pointers must be non-null: the placement is read from the model, and the world box is built
// from the collision model's bounds, before Init returns.
void QECollisionModelItem::Init(QECollisionModel* pCollisionModel, Model* pModel, int sub, QECollisionMode,
                                QECollisionInfo* pInfo, int linkCount, unsigned int itemFlags) {
    model = pModel;
    subObject = sub;
    QECollisionItem::Init(pInfo, linkCount, itemFlags);
    collisionModel = pCollisionModel;
    model->GetSubObjectLocalToWorldMatrix(SUBOBJECT_MESH, subObject, &matrix);
    invMatrix.Inverse(&matrix);
    // Makes the first Update a no-op unless the sub-object has moved since.
    lastMatrix = matrix;
    float shortest = AxisLength(matrix.XAxis3());
    const float y = AxisLength(matrix.YAxis3());
    const float z = AxisLength(matrix.ZAxis3());
    shortest = y < shortest ? y : shortest;
    shortest = z < shortest ? z : shortest;
    // Dividing by the shortest axis gives the largest radius the query sphere can have in model
    // space, so with perpendicular axes of unequal scale the local sphere still covers the real
    // one. Axis lengths 2, 0.5 and 4 give 2, and a world radius of 1 is tested as 2. A zero-length
    // axis falls back to 1 to avoid dividing by zero.
    invScale = shortest > 0.0f ? 1.0f / shortest : 1.0f;
    const QECollisionAABB bounds = {collisionModel->boundsMin, collisionModel->boundsMax};
    QECollision_CalcAABB(&matrix, bounds, &aabb);
}

void QECollisionModelItem::Update() {
    if (!model) {
        return;
    }
    model->GetSubObjectLocalToWorldMatrix(SUBOBJECT_MESH, subObject, &matrix);
    // The comparison is by bytes, so even a change from 0.0 to -0.0 counts as movement; that costs
    // only a recomputation.
    if (!memcmp(matrix.m, lastMatrix.m, sizeof(matrix.m))) {
        return;
    }
    lastMatrix = matrix;
    invMatrix.Inverse(&matrix);
    const QECollisionAABB bounds = {collisionModel->boundsMin, collisionModel->boundsMax};
    QECollision_CalcAABB(&matrix, bounds, &aabb);
}

QECollisionRay QECollisionModelItem::LocaliseRay(const QECollisionRay& ray) const {
    QECollisionRay local;
    // Both ends are transformed as points. An affine map keeps fractions along a segment, so the
    // point halfway along the world ray is also halfway along the local one.
    local.Init(ApplyMatrix(ray.start, &invMatrix), ApplyMatrix(ray.end, &invMatrix), ray.radius * invScale, ray.flags);
    return local;
}

void QECollisionModelItem::ToWorldResult(const QECollisionResult& local, QECollisionResult* out) const {
    // BoxCollide converts its records in place, so both arguments may name the same record.
    if (&local != out) {
        *out = local;
    }
    // With pVertexMatrix set, the test has already worked on world-space vertices, and
    // transforming again would apply the placement twice. Only normal and pos are converted; dist
    // stays as the test wrote it.
    if (!collisionModel->pVertexMatrix) {
        out->normal = ApplyRotMatrix(local.normal, &matrix);
        out->pos = ApplyMatrix(local.pos, &matrix);
    }
}

bool QECollisionModelItem::RayCollide(QECollisionRay& ray, QECollisionResult* result) {
    if (!IsLive()) {
        return false;
    }
    const QECollisionRay local = LocaliseRay(ray);
    // The test fills a local record, so the caller's result is untouched on a miss.
    QECollisionResult record;
    record.Init();
    if (!collisionModel->RayTest(local, &record)) {
        return false;
    }
    ToWorldResult(record, result);
    Stamp(result);
    return true;
}

bool QECollisionModelItem::GetGroundPoint(const QECollisionRay& ray, QECollisionResult* result,
                                          QECollisionGroundHint* hint) {
    if (!IsLive()) {
        return false;
    }
    const QECollisionRay local = LocaliseRay(ray);
    QECollisionResult record;
    record.Init();
    bool bHit;
    {
        // ToWorldResult has to run inside this block. Once placed is destroyed pVertexMatrix is
        // null, and a contact already in world space would be taken for a model-space one and
        // moved again.
        PlacedQuery placed(collisionModel, &matrix, &ray);
        bHit = collisionModel->GetGroundPoint(local, &record, hint);
        if (bHit) {
            ToWorldResult(record, result);
        }
    }
    if (bHit) {
        Stamp(result);
    }
    return bHit;
}

bool QECollisionModelItem::SweepSphereCollide(QECollisionRay& ray, QECollisionResult* result) {
    if (!IsLive()) {
        return false;
    }
    const QECollisionRay local = LocaliseRay(ray);
    QECollisionResult record;
    record.Init();
    bool bHit;
    {
        // The same scope rule as in GetGroundPoint: the conversion must see the matrix still set.
        PlacedQuery placed(collisionModel, &matrix, &ray);
        bHit = collisionModel->SweepSphereTest(local, &record);
        if (bHit) {
            ToWorldResult(record, result);
        }
    }
    if (bHit) {
        Stamp(result);
    }
    return bHit;
}

int QECollisionModelItem::SphereCollide(QECollisionRay& ray, QECollisionResult* results, int count) {
    if (!IsLive()) {
        return 0;
    }
    const QECollisionRay local = LocaliseRay(ray);
    int n;
    {
        PlacedQuery placed(collisionModel, &matrix, &ray);
        // Writes straight into the caller's array. The world matrix is set during the test, so no
        // conversion follows, only the stamping.
        n = collisionModel->SphereTest(local, results, count);
    }
    for (int i = 0; i < n; i++) {
        Stamp(&results[i]);
    }
    return n;
}

int QECollisionModelItem::BoxCollide(QECollisionBox& box, QECollisionResult* results, int count) {
    if (!IsLive()) {
        return 0;
    }
    Matrix localMatrix;
    // Chains box-to-world with world-to-model, giving the box's pose in model space. The half size
    // is passed on unscaled.
    localMatrix.Multiply(&box.matrix, &invMatrix);
    QECollisionBox local;
    local.Init(localMatrix, box.halfSize, box.flags);
    const int n = collisionModel->BoxTest(local, results, count);
    for (int i = 0; i < n; i++) {
        // No PlacedQuery is made here, so the contacts arrive in model space and each is converted
        // where it lies.
        ToWorldResult(results[i], &results[i]);
        Stamp(&results[i]);
    }
    return n;
}

void QECollisionModelItem::SweepBoxCollide(const QESweptBox& box, QEBestResult* corners, QEBestResult* edges,
                                           QEBestResult* faces, int ignoreMask) {
    if (!IsLive()) {
        return;
    }
    // Only the copy's box goes to model space, for the grid walk; corners,
    // faces and edges stay in world space with the world vertices.
    QESweptBox local = box;
    Matrix endMatrix;
    endMatrix.Multiply(&box.endMatrix, &invMatrix);
    local.SetAABB(endMatrix, box.halfSize, ApplyMatrix(box.start, &invMatrix), box.startScale);
    // Records claimed before (by other items too) keep their model: only
    // those this test changes get ours. The test only ever replaces a
    // record by a strictly nearer one, so a changed record is one whose
    // fraction fell (the other fields of a record nobody claimed may never
    // have been written).
    f32 before[QESweptBox::CORNERS + QESweptBox::EDGES + QESweptBox::FACES];
    QEBestResult* arrays[3] = {corners, edges, faces};
    const int sizes[3] = {QESweptBox::CORNERS, QESweptBox::EDGES, QESweptBox::FACES};
    // k runs through the three arrays as one flat index: corners take 0 to 7, edges 8 to 19 and
    // faces 20 to 25. The loop after the test must walk them in the same order.
    for (int a = 0, k = 0; a < 3; a++) {
        for (int i = 0; i < sizes[a]; i++) {
            before[k++] = arrays[a][i].dist;
        }
    }
    {
        PlacedQuery placed(collisionModel, &matrix, nullptr);
        collisionModel->SweepBoxTest(local, corners, edges, faces, ignoreMask, info);
    }
    for (int a = 0, k = 0; a < 3; a++) {
        for (int i = 0; i < sizes[a]; i++, k++) {
            QEBestResult& r = arrays[a][i];
            // If a record falls from 0.8 to 0.3 during the test it gets this item's model; one
            // still at 0.8 keeps the model of whoever claimed it. A record without info is left
            // alone even if its fraction changed.
            if (r.info && r.dist != before[k]) {
                r.model = model;
            }
        }
    }
}

void QECollisionModelItem::EllipsoidsTest(QECollisionEllipsoid* ellipsoids, int count, QECollisionAABB,
                                          QECollisionResult* results) {
    if (!IsLive() || count <= 0) {
        return;
    }
    assert(count <= QECOLLISION_MAX_ITEM_ELLIPSOIDS);
    // Where assert is compiled out, this clamp keeps the fixed-size arrays below from overflowing;
    // ellipsoids past the limit are then not tested.
    if (count > QECOLLISION_MAX_ITEM_ELLIPSOIDS) {
        count = QECOLLISION_MAX_ITEM_ELLIPSOIDS;
    }
    QECollisionAABB saved[QECOLLISION_MAX_ITEM_ELLIPSOIDS];
    f32 distBefore[QECOLLISION_MAX_ITEM_ELLIPSOIDS];
    u8 hitBefore[QECOLLISION_MAX_ITEM_ELLIPSOIDS];
    Matrix inverse;
    inverse.Inverse(&matrix);
    for (int i = 0; i < count; i++) {
        // CreateAABB replaces each ellipsoid's world box with a model-space one for this test. The
        // world box is kept so that the caller gets its ellipsoids back unchanged.
        saved[i] = {ellipsoids[i].min, ellipsoids[i].max};
        distBefore[i] = results[i].dist;
        hitBefore[i] = results[i].hit;
        ellipsoids[i].CreateAABB(&inverse);
    }
    {
        PlacedQuery placed(collisionModel, &matrix, nullptr);
        collisionModel->EllipsoidsTest(ellipsoids, count, QECollisionEllipsoid::GetTotalAABB(ellipsoids, count),
                                       results);
    }
    for (int i = 0; i < count; i++) {
        // A result belongs to this item if it was not a hit before or its dist moved. One that was
        // a hit at 0.4 and is still at 0.4 keeps its earlier model.
        if (results[i].hit && (!hitBefore[i] || results[i].dist != distBefore[i])) {
            results[i].model = model;
        }
        ellipsoids[i].min = saved[i].min;
        ellipsoids[i].max = saved[i].max;
    }
}

bool QECollisionModelItem::GetVerts(unsigned int triIndex, QEVector3* verts) {
    if (!IsLive()) {
        return false;
    }
    PlacedQuery placed(collisionModel, &matrix, nullptr);
    // The return value is computed before placed is destroyed, so the matrix stays set for the
    // whole call and the vertices come out in world space.
    return collisionModel->GetVerts(triIndex, verts);
}

// ----------------------------------------------------------- sphere item

void QECollisionSphereItem::SetBox() {
    const QEVector3 r = {radius, radius, radius, 0.0f};
    aabb.min = centre - r;
    aabb.max = centre + r;
}

void QECollisionSphereItem::Init(QEVector3* position, float r, float offset, const QEVector4& c,
                                 QECollisionMode mode, QECollisionInfo* pInfo, int linkCount, unsigned int itemFlags) {
    QECollisionItem::Init(pInfo, linkCount, itemFlags);
    color = c;
    heightOffset = offset;
    centre = *position + QEVector(0.0f, heightOffset, 0.0f);
    radius = r;
    // A null pointer is what marks the item as static: Update returns at once, and the centre
    // copied above stays.
    pPos = (mode & QECOLLISION_MODE_DYNAMIC) ? position : nullptr;
    SetBox();
}

void QECollisionSphereItem::Update() {
    if (!pPos) {
        return;
    }
    centre = *pPos + QEVector(0.0f, heightOffset, 0.0f);
    // The box is derived from the centre, so it must be rebuilt after every move.
    SetBox();
}

bool QECollisionSphereItem::RayCollide(QECollisionRay& ray, QECollisionResult* result) {
    // The identity fields are written before the test and stay written on a miss, so only the
    // return value tells whether the record holds a hit.
    result->color = color;
    result->info = info;
    result->collisionFlags = flags;
    return QECollision_RayToSphere(ray, centre, radius, result);
}

bool QECollisionSphereItem::SweepSphereCollide(QECollisionRay& ray, QECollisionResult* result) {
    // The qualified name bypasses virtual dispatch, so a subclass overriding RayCollide does not
    // change the sweep.
    return QECollisionSphereItem::RayCollide(ray, result);
}

int QECollisionSphereItem::SphereCollide(QECollisionRay& ray, QECollisionResult* results, int) {
    return SphereContact(ray, centre, radius, color, flags, info, results);
}

int QECollisionSphereItem::BoxCollide(QECollisionBox& box, QECollisionResult* results, int) {
    const float r = radius;
    const QEVector3 c = centre;
    float depth[QECollisionBox::FACE_COUNT];
    int outside[QECollisionBox::FACE_COUNT];
    int outsideCount = 0;
    float minD = 1e11f;
    QEVector3 v = QEVector(0.0f, 0.0f, 0.0f);
    for (int i = 0; i < QECollisionBox::FACE_COUNT; i++) {
        const QECollisionBox::Face& face = box.faces[i];
        // How deep the sphere reaches behind this face. For a radius of 1, a centre 0.4 in front
        // of the face gives 0.6, and one 0.4 behind it gives 1.4.
        const float d = r + (face.point - c).Dot(face.normal);
        if (d < 0.0f) {
            return 0; // wholly in front of this face
        }
        depth[i] = d;
        // Most weight to the faces the sphere reaches least through.
        const float w = d >= r ? (d - r) + 0.1f * r : 0.1f * d;
        // With radius 1, a face the centre is 0.4 in front of has w 0.06 and weight about 14,
        // while one it is 0.4 behind has w 0.5 and weight about 2. The two formulas for w meet at
        // d equal to r, so the normal does not jump as the centre crosses a face. The 0.01 caps
        // the weight at 100. Subtracting makes v point from the sphere into the box.
        v -= face.normal * (1.0f / (0.01f + w));
        if (d < r) {
            outside[outsideCount++] = i;
        }
        minD = d < minD ? d : minD;
    }
    // Opposite faces can cancel out, as at the middle of a box; the normal is then zero rather
    // than a division by almost nothing.
    v = v.MagSquared() > 1e-6f ? v / sqrtf(v.MagSquared()) : QEVector(0.0f, 0.0f, 0.0f);
    float hitDepth = minD;
    if (outsideCount == 2 || outsideCount == 3) {
        // Facing an edge or a corner: the distance to it decides.
        float q2 = 0.0f;
        for (int k = 0; k < outsideCount; k++) {
            const float e = r - depth[outside[k]];
            q2 += e * e;
        }
        // With radius 1 and the centre 0.3 and 0.4 beyond two faces, the edge is 0.5 away, so the
        // depth is 0.5 and not the 0.6 the faces suggest. At 0.8 beyond both, each face alone
        // shows 0.2, but the edge is about 1.13 away and the sphere misses.
        hitDepth = r - sqrtf(q2);
        if (hitDepth < 0.0f) {
            return 0;
        }
    }
    QECollisionResult* out = results;
    out->normal = v;
    // Distance from the centre to the contact. Once the depth exceeds the radius it would turn
    // negative, so the contact stays at the centre.
    const float back = r - hitDepth;
    out->pos = c + v * (back > 0.0f ? back : 0.0f);
    out->dist = hitDepth;
    out->info = info;
    out->collisionFlags = flags;
    out->color = color;
    return 1;
}

void QECollisionSphereItem::SweepBoxCollide(const QESweptBox& box, QEBestResult*, QEBestResult* edges, QEBestResult*,
                                            int) {
    const float r = radius;
    const QEVector3 h = box.halfSize;
    Matrix toBox;
    toBox.InverseSimple(&box.endMatrix);
    const QEVector3 c = ApplyMatrix(centre, &toBox);
    // Nearest point of the box to the sphere's centre, in box space: with a half size of 2, a
    // coordinate of 5 clamps to 2 and one of 1 stays. A centre inside the box is its own nearest
    // point, so cq is zero.
    const QEVector3 q = {fminf(fmaxf(c.x, -h.x), h.x), fminf(fmaxf(c.y, -h.y), h.y), fminf(fmaxf(c.z, -h.z), h.z),
                         0.0f};
    const QEVector3 cq = q - c;
    const float cq2 = cq.MagSquared();
    if (cq2 >= r * r) {
        return;
    }
    QEVector3 n = Normalise(-c);
    if (cq.x != 0.0f || cq.y != 0.0f || cq.z != 0.0f) {
        // Toward the nearest point for a grazing contact, toward the centre
        // for a deep one.
        float length = 0.0f;
        QEVector3 u = QEVector(0.0f, 0.0f, 0.0f);
        if (cq2 > 1e-6f) {
            length = sqrtf(cq2);
            u = cq / length;
        }
        // At a distance of 0.9 r the normal is nine tenths the direction to the nearest point, and
        // it turns toward the box's centre as the distance shrinks. Blending shortens the vector,
        // hence the normalising that follows.
        n = n + (u - n) * (length / r);
    }
    n = n.MagSquared() > 1e-6f ? n / sqrtf(n.MagSquared()) : QEVector(0.0f, 0.0f, 0.0f);
    const QEVector3 p = c + n * r;
    const float e = sqrtf((p - q).MagSquared());
    // The deeper the sphere lies in the box (against the box's size toward
    // it), the earlier the sweep met it; kept inside (0, 1) so that the
    // front end counts it.
    const float reach = sqrtf(q.MagSquared()) + e;
    // With e 1 and q 3 from the box's centre, reach is 4 and t is 0.99 - 0.98 * 0.25, or 0.745. A
    // bare graze gives 0.99, and a nearest point at the box's centre gives 0.01.
    float t = 0.99f - 0.98f * (reach > 0.0f ? e / reach : 1.0f);
    t = fminf(fmaxf(t, 0.01f), 0.99f);
    const QEVector3 worldP = ApplyMatrix(p, &box.endMatrix);
    const QEVector3 worldN = ApplyRotMatrix(n, &box.endMatrix);
    for (int i = 0; i < QESweptBox::EDGES; i++) {
        QEBestResult& b = edges[i];
        // A fraction strictly between 0 and 1 marks a claimed record. Since t lies in that range,
        // the next item will pass over this one. When all the edge records are claimed, the
        // contact is dropped.
        if (b.dist <= 0.0f || b.dist >= 1.0f) {
            b.planeDist = e;
            b.otherPos = worldP;
            // Steps back by the depth; when the normal points straight at the nearest point, this
            // lands on that point of the box.
            b.pos = worldP - worldN * e;
            b.dist = t;
            b.normal = worldN;
            b.collisionFlags = flags;
            b.info = info;
            b.color = color;
            return;
        }
    }
}

// ---------------------------------------------------------- capsule item

void QECollisionCapsuleItem::SetBox() {
    const QEVector3 r = {radius, radius, radius, 0.0f};
    // The box around both end spheres also holds everything between them.
    aabb.min = Min(end0, end1) - r;
    aabb.max = Max(end0, end1) + r;
}

void QECollisionCapsuleItem::Init(QEVector3* p0, QEVector3* p1, float r, const QEVector4& c0, const QEVector4& c1,
                                  QECollisionMode mode, QECollisionInfo* pInfo, int linkCount,
                                  unsigned int itemFlags) {
    QECollisionItem::Init(pInfo, linkCount, itemFlags);
    color0 = c0;
    color1 = c1;
    end0 = *p0;
    end1 = *p1;
    radius = r;
    const bool bDynamic = (mode & QECOLLISION_MODE_DYNAMIC) != 0;
    pEnd0 = bDynamic ? p0 : nullptr;
    pEnd1 = bDynamic ? p1 : nullptr;
    SetBox();
}

void QECollisionCapsuleItem::Update() {
    if (!pEnd0 || !pEnd1) {
        return;
    }
    end0 = *pEnd0;
    end1 = *pEnd1;
    SetBox();
}

bool QECollisionCapsuleItem::RayCollide(QECollisionRay& ray, QECollisionResult* result) {
    result->info = info;
    result->collisionFlags = flags;
    QECollisionRay grown = ray;
    // Sweeping a sphere against a capsule is the same as sweeping one of the summed radius against
    // the bare axis: 0.5 against a 0.25 capsule becomes 0.75 against a line.
    grown.radius += radius;
    float edgeT = 0.5f;
    result->dist = 1.0f;
    bool bHit = QECollision_SweepSphereToEdge(grown, end0, end1, result, &edgeT);
    if (bHit) {
        result->normal = result->normal.MagSquared() > 1e-6f ? result->normal / sqrtf(result->normal.MagSquared())
                                                             : QEVector(0.0f, 0.0f, 0.0f);
        // Moves the contact out from the axis by the capsule's own radius.
        result->pos = result->pos + result->normal * radius;
    }
    // The end caps; the spare record is not refreshed between them.
    QECollisionResult spare = *result;
    // The caps are tested with the original ray, since their radius is passed separately. The
    // spare record was copied from result, so it already carries info and flags. On equal
    // distances a cap replaces the body hit, and end1 replaces end0.
    if (QECollision_RayToSphere(ray, end0, radius, &spare) && spare.dist <= result->dist) {
        *result = spare;
        edgeT = 0.0f;
        bHit = true;
    }
    if (QECollision_RayToSphere(ray, end1, radius, &spare) && spare.dist <= result->dist) {
        *result = spare;
        edgeT = 1.0f;
        bHit = true;
    }
    if (bHit) {
        // edgeT runs from 0 at end0 to 1 at end1, so a cap hit takes the pure colour of its end.
        result->color = InterpolateLinear(color0, color1, fminf(fmaxf(edgeT, 0.0f), 1.0f));
    }
    return bHit;
}

int QECollisionCapsuleItem::SphereCollide(QECollisionRay& ray, QECollisionResult* results, int) {
    const QEVector3 s = ray.start;
    const QEVector3 ab = end1 - end0;
    const float abab = ab.Dot(ab);
    // Position of the nearest axis point: on an axis from x 0 to 4, a query at x 1 gives 0.25, and
    // one at x 6 gives 1.5, clamped to 1. A capsule of zero length gives 0 and acts as a sphere at
    // end0.
    float u = abab > 0.0f ? (s - end0).Dot(ab) / abab : 0.0f;
    u = fminf(fmaxf(u, 0.0f), 1.0f);
    // The nearest point of the axis stands in for a sphere's centre.
    return SphereContact(ray, end0 + ab * u, radius, InterpolateLinear(color0, color1, u), flags, info, results);
}

int QECollisionCapsuleItem::BoxCollide(QECollisionBox& box, QECollisionResult* results, int) {
    const float r = radius;
    const QEVector3 h = box.halfSize;
    const QEVector3 a = ApplyMatrix(end0, &box.invMatrix);
    const QEVector3 b = ApplyMatrix(end1, &box.invMatrix);
    const QEVector3 d = b - a;
    QECollisionResult* out = results;
    // Written before any test, so it is changed even on a miss; the depth check further down
    // compares against it.
    out->dist = 0.0f;
    float tEnter, tExit;
    if (!QECollision_Clip3D(a, d, h + QEVector(r, r, r), tEnter, tExit)) {
        return 0;
    }
    // Middle of the stretch of axis within the box grown by the radius. It must be taken before
    // the next clip, which reuses tEnter and tExit.
    float m = (tEnter + tExit) * 0.5f;
    if (QECollision_Clip3D(a, d, h, tEnter, tExit)) {
        // If the axis also passes through the real box, the sample is pulled into that part: a
        // middle of 0.4 with a stretch of 0.5 to 0.55 becomes 0.5.
        m = fminf(fmaxf(m, tEnter), tExit);
    }
    const QEVector3 p = a + d * m;
    // Distances from p to the grown box's faces, in the order of box.faces, because the loop pairs
    // them by index. With h.x 2, r 0.5 and p.x 1.8, the first two are 0.7 and 4.3.
    const float depths[QECollisionBox::FACE_COUNT] = {
        (h.x + r) - p.x, p.x + (h.x + r), (h.y + r) - p.y, p.y + (h.y + r), (h.z + r) - p.z, p.z + (h.z + r),
    };
    QEVector3 v = QEVector(0.0f, 0.0f, 0.0f);
    float minD = 1e11f;
    for (int i = 0; i < QECollisionBox::FACE_COUNT; i++) {
        // The nearer a face, the more it counts: depths of 0.7 and 4.3 weigh about 1.4 and 0.23.
        // The 0.01 keeps a depth of zero from dividing by zero.
        v += box.faces[i].normal * (1.0f / (0.01f + depths[i]));
        minD = depths[i] < minD ? depths[i] : minD;
    }
    if (minD <= out->dist) {
        return 0;
    }
    out->collisionFlags = flags;
    // The weighted sum points out of the box through its nearest faces, so the negated normal
    // points from the capsule into the box.
    out->normal = -Normalise(v);
    const float back = r - minD;
    // The axis point is in box space and goes to world space first. For r 0.5 and a depth of 0.7,
    // back is negative and the contact stays on the axis.
    out->pos = ApplyMatrix(p, &box.matrix) + out->normal * (back > 0.0f ? back : 0.0f);
    out->dist = minD;
    out->info = info;
    return 1;
}
