/*
 * Sweeps a sphere through the world's collision and turns what is left of a move at each surface
 * it meets. Update, Teleport and TeleportPushOut add desc->centreOffset to get the sphere's
 * centre, work on that point and take the offset off again for pos. The static ResolveCollisions
 * does the moving: it sweeps, stops short of the contact, files it and lets CalculateNewVelocity
 * make the next move from the rest. Run for an object, it first clears the three lists. Init must
 * have bound a descriptor before these methods run, since they read desc unchecked.
 */
#include "framework/physics/PXCollisionObject.h"

#include <cassert>
#include <cmath>

#include "engine/collision/QECollisionManager.h"

namespace {

// Moves shorter than this (squared) are not swept.
constexpr float kMinMoveSquared = 0.0025f;
// Creases push away from both surfaces by this much.
constexpr float kCreasePush = 0.1f;

// Never 0, so a speed of exactly 0 along a normal still gets a full skin of push; -0.0 counts as
// negative.
float SignOf(float x) { return std::signbit(x) ? -1.0f : 1.0f; }

}  // namespace

PXCollisionObject::~PXCollisionObject() { assert(!sphere && "remove the registered sphere before freeing the object"); }

// response is left as it was: StoreResult chooses it again before it adds a contact.
void PXContextInfo::Clear() {
    count = 0;
    results[0].Init();
    results[1].Init();
}

void PXContextInfo::Add(QECollisionResult* result) {
    if (count < 2) {
        results[count++] = *result;
    }
}

void PXCollisionObject::ClearLists() {
    ground.Clear();
    wall.Clear();
    ceiling.Clear();
}

bool PXCollisionObject::Init(PXColObjDescriptor* descriptor, const QEVector3& start, QECollisionInfo* ownerInfo,
                             QECollisionManager* manager) {
    ClearLists();
    desc = descriptor;
    info = ownerInfo;
    radius = desc->radius;
    if (desc->addSphere == 1 && manager) {
        // The item is given the address of pos, so pos must hold the start first; it also keeps
        // that value when Teleport finds no free height.
        pos = start;
        sphere = manager->AddSphere(&pos, radius, desc->centreOffset, QEVector(1.0f, 1.0f, 1.0f, 1.0f), desc->mode,
                                    info, 0);
    }
    QECollisionResult result;
    result.Init();
    return Teleport(start, 10.0f, 100, &result);
}

void PXCollisionObject::Deinit() {
    ClearLists();
    desc = nullptr;
    pos = QEVector(0.0f, 0.0f, 0.0f);
}

PXCollisionObject::UpdateResult PXCollisionObject::Update(QEVector3* velocity, float) {
    QECollisionTempDisableHelper off(info, false);
    QEVector3 p = pos + QEVector(0.0f, desc->centreOffset, 0.0f);
    ResolveCollisions(&p, velocity, desc->iterations);
    pos = p - QEVector(0.0f, desc->centreOffset, 0.0f);
    // A move shorter than 0.05 is not swept, but the lists have been cleared by then, so it
    // answers NONE.
    return HasContacts() ? UPDATE_RESULT_TOUCHED : UPDATE_RESULT_NONE;
}

bool PXCollisionObject::Teleport(const QEVector3& target, float step, int count, QECollisionResult* result) {
    QECollisionTempDisableHelper off(info, false);
    QECollisionResult local;
    if (!result) {
        result = &local;
    }
    QEVector3 p = target + QEVector(0.0f, desc->centreOffset, 0.0f);
    while (count != 0) {
        result->Init();
        if (QECollision_SphereCollide(p, radius, result, 1, desc->mode, desc->ignoreFlags) == 0) {
            break;
        }
        p.y += step;
        // With step 10 and count 100 the last height tested is target + 990; the hundredth raise
        // gives up before pos is written.
        if (--count == 0) {
            return false;
        }
    }
    pos = p - QEVector(0.0f, desc->centreOffset, 0.0f);

    QEVector3 settle = QEVector(0.0f, -step, 0.0f);
    ResolveCollisions(&p, &settle, 1);
    // pos already holds the free height. The settled place replaces it only when the single sweep
    // down met a floor; over a drop, or against a wall, the object stays at the free height.
    if (ground.count > 0) {
        pos = p - QEVector(0.0f, desc->centreOffset, 0.0f);
    }
    return true;
}

PXCollisionObject::UpdateResult PXCollisionObject::TeleportPushOut(const QEVector3& target) {
    // Like Update and Teleport, the sphere must not push itself out of its
    // own item, which still stands where the object was.
    QECollisionTempDisableHelper off(info, false);
    pos = target + QEVector(0.0f, desc->centreOffset, 0.0f);
    UpdateResult result = UPDATE_RESULT_NONE;
    // Runs the sweep loop without an object, so the three lists still hold the contacts of the
    // move before.
    CalcPushOutPos(pos, &pos, desc, radius, &result);
    pos = pos - QEVector(0.0f, desc->centreOffset, 0.0f);
    return result;
}

bool PXCollisionObject::CalcPushOutPos(const QEVector3& start, QEVector3* out, int, float radius,
                                       QECollisionMode mode, int flags, UpdateResult* result) {
    QEVector3 p = start;
    bool bMoved = false;
    bool bFree = false;
    QECollisionResult contacts[PUSH_OUT_CONTACTS];
    for (int pass = 0; pass < PUSH_OUT_PASSES; pass++) {
        for (QECollisionResult& c : contacts) {
            c.Init();
        }
        int n = QECollision_SphereCollide(p, radius, contacts, PUSH_OUT_CONTACTS, mode, flags);
        // Only a pass that finds no contact answers true; the place reached by a push in the last
        // pass is not tested again.
        if (n <= 0) {
            bFree = true;
            break;
        }
        if (n > PUSH_OUT_CONTACTS) {
            n = PUSH_OUT_CONTACTS;
        }
        const QECollisionResult* deepest = &contacts[0];
        for (int i = 1; i < n; i++) {
            if (contacts[i].dist < deepest->dist) {
                deepest = &contacts[i];
            }
        }
        if (deepest->dist > PXCOLOBJ_SKIN) {
            bMoved = true;
            QEVector3 v = deepest->normal * (deepest->dist + PXCOLOBJ_SKIN);
            // The push is swept, not just added, so geometry on the way out turns it instead of
            // being passed through.
            ResolveCollisions(nullptr, &p, &v, 8, radius, mode, flags);
        }
    }
    if (result) {
        *result = bMoved ? UPDATE_RESULT_TOUCHED : UPDATE_RESULT_NONE;
    }
    if (out) {
        *out = p;
    }
    return bFree;
}

bool PXCollisionObject::CalcPushOutPos(const QEVector3& start, QEVector3* out, PXColObjDescriptor* descriptor,
                                       float radius, UpdateResult* result) {
    return CalcPushOutPos(start, out, 0, radius, descriptor->mode, descriptor->ignoreFlags, result);
}

void PXCollisionObject::ResolveCollisions(QEVector3* p, QEVector3* velocity, int iterations) {
    ResolveCollisions(this, p, velocity, iterations, radius, desc->mode, desc->ignoreFlags);
}

void PXCollisionObject::ResolveCollisions(PXCollisionObject* object, QEVector3* p, QEVector3* velocity,
                                          int iterations, float radius, QECollisionMode mode, int flags) {
    PXContextInfo local;
    if (object) {
        object->ClearLists();
    } else {
        local.Clear();
        local.response = PXCOLOBJ_RESPONSE_SLIDE;
    }
    // The direction first asked for, kept for all sweeps: slides are measured against it, so
    // repeated turns do not lead the move ever further off.
    const QEVector3 dir0 = Normalise(*velocity);
    QECollisionResult contact;
    QECollisionResult previous;
    bool bPrevious = false;
    for (int i = 0; i < iterations; i++) {
        QEVector3& v = *velocity;
        if (v.MagSquared() < kMinMoveSquared) {
            break;
        }
        const float length = v.Magnitude();
        const QEVector3 dir = v / length;
        contact.Init();
        if (!QECollision_SweepSphereCollide(*p, *p + v, radius, &contact, mode, flags)) {
            *p += v;
            break;
        }
        PXContextInfo* list = &local;
        if (object) {
            list = object->StoreResult(&contact, &dir);
        } else {
            local.Add(&contact);
        }

        float c = -dir.Dot(contact.normal);
        if (c < 1e-6f) {
            c = 1e-6f;
        }
        // contact.dist is a fraction of the sweep, and c the cosine between the sweep and the line
        // into the surface. Dividing by c makes the gap 0.05 along the normal: a sweep of 10 met
        // head-on at 0.4 advances 4 - 0.05 = 3.95, while at c = 0.5 it backs off 0.1. The lower
        // bound on c keeps grazing contacts from dividing by 0; they end with no advance.
        float advance = length * contact.dist - PXCOLOBJ_SKIN / c;
        if (advance < 0.0f) {
            advance = 0.0f;
        }
        if (advance > 0.0f) {
            *p += dir * advance;
        }
        const float remaining = length - advance;
        if (remaining < PXCOLOBJ_SKIN) {
            break;
        }
        CalculateNewVelocity(velocity, &dir, remaining, list, bPrevious ? &previous : nullptr, dir0);
        previous = contact;
        bPrevious = true;
    }
}

PXContextInfo* PXCollisionObject::StoreResult(QECollisionResult* result, const QEVector3* dir) {
    const float u = result->normal.y;
    PXContextInfo* list;
    const PXColObjSurfaceClass* surface;
    // The floor is tested first, and what neither limit claims is a wall. With both limits 0, a
    // normal with y 0.3 is floor, -0.3 ceiling and exactly 0 wall.
    if (u > desc->floor.limit) {
        list = &ground;
        surface = &desc->floor;
    } else if (u < desc->ceiling.limit) {
        list = &ceiling;
        surface = &desc->ceiling;
    } else {
        list = &wall;
        surface = &desc->wall;
    }
    // The dot product is -1 for a head-on hit and near 0 for a grazing one. With a responseLimit
    // of -0.5, a hit at -0.8 takes the surface's response and one at -0.3 the default.
    list->response = dir->Dot(result->normal) < surface->responseLimit ? surface->response : desc->defaultResponse;
    list->Add(result);
    return list;
}

void PXCollisionObject::CalculateNewVelocity(QEVector3* velocity, const QEVector3* dir, float remaining,
                                             PXContextInfo* list, QECollisionResult* previous,
                                             const QEVector3& dir0) {
    const QECollisionResult* last = list->Last();
    if (!last) {
        return;
    }
    const QEVector3 n = last->normal;
    QEVector3& v = *velocity;
    switch (list->response) {
    case PXCOLOBJ_RESPONSE_SLIDE: {
        v = dir0 * (remaining * dir->Dot(dir0));
        const float k = -v.Dot(n);
        // Cancels the motion along n and leaves one skin: (3, -4, 0) on a floor gives k = 4 and
        // becomes (3, 0.05, 0).
        v += n * (k + PXCOLOBJ_SKIN * SignOf(k));
        if (previous && previous->normal.Dot(v) < 0.0f) {
            // Between two surfaces: along the line they share, away from both.
            const QEVector3& pn = previous->normal;
            // Starts again from the unslid move, because v has already been bent along the newer
            // surface.
            v = dir0 * (remaining * dir->Dot(dir0));
            // Runs along both surfaces. Normals at a right angle give it length 1; parallel ones
            // give 0, and then only the push below is left.
            const QEVector3 crease = Cross(n, pn);
            v = crease * v.Dot(crease);
            v += (pn + n) * kCreasePush;
        }
        break;
    }
    case PXCOLOBJ_RESPONSE_PUSH_H:
    case PXCOLOBJ_RESPONSE_PUSH_H2: {
        v = *dir * remaining;
        QEVector3 h = QEVector(n.x, 0.0f, n.z);
        const float hLength = h.Magnitude();
        // A level surface has no horizontal way out: the move goes on as it was.
        if (hLength > 1e-6f) {
            h /= hLength;
            // Dividing by hLength lets a purely horizontal push cancel all motion into a slope,
            // with v.y untouched. For n = (0.6, 0.8, 0) and v = (0, -3, 0), k is 2.4 / 0.6 = 4 and
            // v becomes (4.05, -3, 0).
            const float k = -v.Dot(n) / hLength;
            v += h * (k + PXCOLOBJ_SKIN * SignOf(k));
        }
        break;
    }
    case PXCOLOBJ_RESPONSE_STOP:
        // The zero length ends the sweep loop at its next length test.
        v = QEVector(0.0f, 0.0f, 0.0f);
        break;
    case PXCOLOBJ_RESPONSE_BOUNCE:
        v = *dir * remaining;
        v += n * (-2.0f * v.Dot(n));
        break;
    default:  // PXCOLOBJ_RESPONSE_KEEP, and values no response knows
        break;
    }
}
