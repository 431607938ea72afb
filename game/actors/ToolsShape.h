// Small shape tests that actors and props share (a downward floor ray, a
// point in a cylinder, a point in a capsule), a sorted query of the props
// around a point, and Tools_SendMessageHelper, with which a player's actor
// collects the props around it once and then messages those within various
// ranges. Main thread only.
#pragma once

#include "engine/collision/QECollision.h"
#include "engine/core/math/QEVector.h"

class QEProp;
struct QEMessage;

// A ray from pos straight down by depth (QECollision_RayCollide with mode);
// the hit goes into result (a scratch record when null), which the caller
// Init-s.
bool Tools_TestFloor(const QEVector3& pos, QECollisionResult* result, float depth, QECollisionMode mode);
// The squared distance from p to the axis a..b when p lies in the cylinder
// of that radius with flat ends (strictly past a, up to b), else -1.
float Tools_CylinderTest(const QEVector3& a, const QEVector3& b, float radius, const QEVector3& p);
// p strictly within endRadius of a or b, or in the cylinder of sideRadius.
bool Tools_CapsuleTest(const QEVector3& a, const QEVector3& b, float endRadius, float sideRadius, const QEVector3& p);
// At most max props of the type bits mask within range of pos (the chunk
// scene manager's search), nearest first (equal distances in no defined
// order); returns their number.
int Tools_GetClosestPropsInRange(QEProp** out, int max, const QEVector3& pos, float range, int mask);

// The props around a point, gathered once from the broadcast prop lists and
// then messaged by range. About 8 KB: keep it in its owner, not on a stack.
class Tools_SendMessageHelper {
public:
    enum { MAX_PROPS = 511 };

    struct Entry {
        QEProp* prop;
        float distSq; // to the position of the last StoreClosestProps
    };

    // With PROP_Enemy in mask: the enemy list's props within range; then,
    // with room left and any prop, friend, trap, hero, shatterable or
    // explode-message bit, the prop list's props of mask. Props the chunk
    // scene manager reports enabled in the working chunk are kept, in the
    // order found, unsorted.
    void StoreClosestProps(const QEVector3& pos, float range, int mask);
    // The message to each stored prop strictly within range, in order.
    // With a non-zero mask, props whose descriptor searchMask shares no bit
    // with it and disabled props are skipped. Receivers share the one
    // message, so later ones overwrite a reply field.
    void SendMessage(QEMessage* msg, int mask, float range);
    void ClearData();
    void Reset() { ClearData(); }

    int GetCount() const { return count; }
    const Entry& GetEntry(int i) const { return entries[i]; }

private:
    Entry entries[MAX_PROPS] = {};
    int count = 0;
};
