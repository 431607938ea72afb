/*
 * Keeps a fixed table of attackable props and shares them out among enemies. An owner registers
 * its prop and refreshes its request; an asker then calls GetNearestAttackTarget, which scores the
 * slots, messages the asker and leaves the winning placement in useThisPropData.
 * AddAttackerToAttackList uses that shared placement, so it must follow the query made for the
 * same enemy and target. Line targets give each attacker an interval of their length in a circular
 * list, while point targets only have their prop noted in the enemy's record.
 */
#include "game/flow/properties/AttackManager.h"

#include <cfloat>

#include "engine/core/scene/QEChunkSceneManager.h"
#include "engine/core/scene/QESceneManager.h"

AttackManager gAttackManager;
// The callbacks through which enemy records are reached. Without them an enemy has no record,
// stands at zero and has width 0, so it cannot be attached to a target.
AttackerServices gAttackerServices;

// Scratch output of the distance functions, overwritten for each slot scored.
// GetNearestAttackTarget copies it to useThisPropData whenever a slot takes the lead, because the
// last slot scored need not be the winner.
AttackQueryData AttackManager::tempPropData;
AttackQueryData AttackManager::useThisPropData;

namespace {

const QEVector3 kZero = {0.0f, 0.0f, 0.0f, 0.0f};

// The area shapes' handicap: 0 for priority 2, more for lower priorities.
float PriorityBias(float p) { return 1.2f * (3.0f - p) / 3.0f; }

EnemyAttackData* DataOf(Enemy* enemy) {
    return enemy && gAttackerServices.GetAttackData ? gAttackerServices.GetAttackData(enemy) : nullptr;
}

QEVector3 PosOf(Enemy* enemy) { return gAttackerServices.GetPos ? gAttackerServices.GetPos(enemy) : kZero; }

float WidthOf(Enemy* enemy) { return gAttackerServices.GetAttackWidth ? gAttackerServices.GetAttackWidth(enemy) : 0.0f; }

// An enemy whose chunk went cannot be read (only detectable where chunks
// have heaps of their own).
bool EnemyGone(Enemy* enemy) { return gQE.IsStaleChunkPointer(enemy); }

QEVector3 LineAxis(QEProp* prop, const AttackLineData* line) {
    // The axis is used as the matrix holds it, without normalising.
    return line->bUseXAxis ? *prop->pLocalToWorld->XAxis3() : *prop->pLocalToWorld->ZAxis3();
}

bool RingHolds(Enemy* first, Enemy* enemy) {
    // Follows the next links until they return to first, so it relies on a closed ring. An empty
    // ring, a missing record or a null link ends the walk with false.
    Enemy* e = first;
    while (e) {
        if (e == enemy) {
            return true;
        }
        EnemyAttackData* d = DataOf(e);
        e = d ? d->pNextAttacker : nullptr;
        if (e == first) {
            break;
        }
    }
    return false;
}

// Moves the enemy's interval to [start, start + width] and its approach
// point with it, so that it still approaches the middle of what it owns.
void MoveInterval(EnemyAttackData* d, float start, float width, const QEVector3& axis) {
    // The shift is taken before the start is overwritten. Moving [8, 10] to start 6 with width 2
    // gives [6, 8] and moves the approach point by -2 along the axis.
    float m = start - d->intervalStart;
    d->intervalStart = start;
    d->intervalEnd = start + width;
    d->approachOffset += axis * m;
}

} // namespace

// ------------------------------------------------------------- records

void AttackRequestInfo::Init(QEProp* prop, const QEVector3& position, float r, bool flag, const QEVector3& direction,
                             bool flag0, bool flag1, bool flag2, bool flag3, bool flag4) {
    pProp = prop;
    pos = position;
    dir = direction;
    radius = r;
    bFlag = flag;
    matrix.SetIdentity();
    flags[0] = flag0;
    flags[1] = flag1;
    flags[2] = flag2;
    flags[3] = flag3;
    flags[4] = flag4;
    numAttackers = 0;
    numVorrath = 0;
    // The largest float lets the first real distance replace it.
    closestAttackerDistSq = FLT_MAX;
}

void AttackRequestMsg::Init(QEProp* prop, const QEVector3& position, float r, bool flag, const QEVector3& direction,
                            int p, bool flag0, bool flag1, bool flag2, bool flag3, bool flag4) {
    id = MSG_ID;
    word = 0;
    pTarget = prop;
    pos = position;
    dir = direction;
    radius = r;
    bFlag = flag;
    matrix.SetIdentity();
    flags[0] = flag0;
    flags[1] = flag1;
    flags[2] = flag2;
    flags[3] = flag3;
    flags[4] = flag4;
    // The counts start at 0 because the asker's handler can raise them, and GetNearestAttackTarget
    // adds them to the slot afterwards.
    numAttackers = 0;
    numVorrath = 0;
    priority = p;
}

void EnemyAttackData::Clear() {
    // A null target means the enemy attacks nothing, and a null next link means it is in no ring.
    // Other methods test both.
    pAttackTarget = nullptr;
    pNextAttacker = nullptr;
    pPrevAttacker = nullptr;
    approachOffset = kZero;
    intervalStart = 0.0f;
    intervalEnd = 0.0f;
}

// ------------------------------------------------------------- slots

void AttackManager::Init() {
    for (int i = 0; i < MAX_SLOTS; i++) {
        // A null key is what marks a slot as free. Rings are dropped here without touching the
        // enemies' records.
        pKeys[i] = nullptr;
        AttackableObject& o = objects[i];
        o.pProp = nullptr;
        o.bAttackable = false;
        o.priority = ATTACK_PRIORITY_DEFAULT;
        o.pData = nullptr;
        o.pDistFunc = nullptr;
        o.pAttachFunc = nullptr;
        o.group = -1;
        o.info.Init(nullptr, kZero, 0.0f, false, kZero, false, false, false, false, false);
        o.pFirstAttacker = nullptr;
        o.handle.Clear();
    }
}

// Has a side effect: a slot whose prop has gone is freed on the spot, its ring included. Callers
// must not go on using the slot after false.
bool AttackManager::IsLive(int slot) {
    QEProp* prop = pKeys[slot];
    if (!prop) {
        return false;
    }
    // A prop of the chunk still loading is kept: the prop resolver does not
    // list it yet, so its handle cannot tell (the hero registers in its own
    // LoadDone and was dropped by the next look at the list).
    const bool bLoading = prop->chunkIndex >= 0 && prop->chunkIndex == QESceneManager::WorkingChunkIndex();
    const bool gone = !bLoading && objects[slot].handle.Get() != prop;
    if (gone) {
        FreeSlot(slot);
    }
    return !gone;
}

int AttackManager::FindSlot(const QEProp* prop) {
    if (!prop) {
        return -1;
    }
    for (int i = 0; i < MAX_SLOTS; i++) {
        // Keys are compared first, so the handle is checked, and a slot perhaps freed, only for
        // the prop asked about.
        if (pKeys[i] == prop && IsLive(i)) {
            return i;
        }
    }
    return -1;
}

void AttackManager::FreeSlot(int slot) {
    AttackableObject& o = objects[slot];
    // The ring is unlinked member by member rather than through
    // RemoveAttackerFromAttackList, so that a member whose record does not
    // name this target cannot keep the loop going.
    Enemy* first = o.pFirstAttacker;
    Enemy* e = first;
    // An enemy that has gone ends the walk before its record is touched, since the link to the
    // next one lies in that record.
    while (e && !EnemyGone(e)) {
        EnemyAttackData* d = DataOf(e);
        if (!d) {
            break;
        }
        // Clear wipes the links, so the next enemy is read first.
        Enemy* next = d->pNextAttacker;
        d->Clear();
        e = next == first ? nullptr : next;
    }
    o.pFirstAttacker = nullptr;
    pKeys[slot] = nullptr;
    o.pProp = nullptr;
    o.bAttackable = false;
    o.group = -1;
    o.handle.Clear();
}

bool AttackManager::AddAttackObject(QEProp* prop, AttackPriority p, AttackAreaType area, void* data, int group) {
    if (!prop) {
        return false;
    }
    // Every slot is searched: a prop registered behind a freed slot must
    // not get in twice. Slots whose prop went are released on the way.
    int free = -1;
    for (int i = 0; i < MAX_SLOTS; i++) {
        if (IsLive(i)) {
            if (pKeys[i] == prop) {
                return false;
            }
        } else if (free < 0) {
            free = i;
        }
    }
    // A line needs its data for length and axis, so it is refused without them. For other areas
    // data is ignored.
    if (free < 0 || (area == ATTACK_AREA_LINE && !data)) {
        return false;
    }
    AttackableObject& o = objects[free];
    pKeys[free] = prop;
    o.pProp = prop;
    // The new slot can be chosen at once, before any call to SetAttackable.
    o.bAttackable = true;
    o.priority = p;
    o.group = group;
    o.handle.Set(prop);
    if (area == ATTACK_AREA_LINE) {
        AttackLineData* line = static_cast<AttackLineData*>(data);
        // GetDistFromLine receives only this record, so the priority is copied into it. The caller
        // keeps ownership, and the record must live as long as the registration because each query
        // reads and writes it.
        line->priority = (float)p;
        o.pData = line;
        o.pDistFunc = GetDistFromLine;
        o.pAttachFunc = AddPropToLine;
    } else {
        // Points into the slot itself, so the objects array must stay where it is while props are
        // registered.
        o.pData = &o.priority;
        o.pDistFunc = GetDistFromCircle;
        o.pAttachFunc = AddPropToCircle;
    }
    // Until the owner's first UpdateAttackInfo the request names this prop,
    // not the slot's previous one.
    QEVector3 pos = prop->pLocalToWorld ? prop->GetPos() : kZero;
    o.info.Init(prop, pos, 0.0f, false, kZero, false, false, false, false, false);
    o.pFirstAttacker = nullptr;
    return true;
}

bool AttackManager::RemoveAttackObject(QEProp* prop) {
    int i = FindSlot(prop);
    if (i < 0) {
        return false;
    }
    FreeSlot(i);
    return true;
}

bool AttackManager::SetAttackable(QEProp* prop, bool bAttackable) {
    int i = FindSlot(prop);
    if (i < 0) {
        return false;
    }
    objects[i].bAttackable = bAttackable;
    return true;
}

bool AttackManager::UpdateAttackInfo(QEProp* prop, const QEVector3& pos, float radius, bool flag, const QEVector3& dir,
                                     Matrix* m, bool flag0, bool flag1, bool flag2, bool flag3, bool flag4) {
    int i = FindSlot(prop);
    if (i < 0) {
        return false;
    }
    AttackRequestInfo& info = objects[i].info;
    // Init also zeroes the attacker counts and resets the closest distance, so these figures cover
    // the queries since the last update.
    info.Init(prop, pos, radius, flag, dir, flag0, flag1, flag2, flag3, flag4);
    // Has to follow Init, which sets the matrix to identity; a null m leaves it so.
    if (m) {
        info.matrix = *m;
    }
    return true;
}

int AttackManager::GetNumOfAttackers(QEProp* prop) {
    int i = FindSlot(prop);
    return i < 0 ? 0 : objects[i].info.numAttackers;
}

int AttackManager::GetNumOfVorrath(QEProp* prop) {
    int i = FindSlot(prop);
    return i < 0 ? 0 : objects[i].info.numVorrath;
}

float AttackManager::GetClosestAttackerDistSq(QEProp* prop) {
    int i = FindSlot(prop);
    // The figure includes the priority weighting of the distance functions, so it is not a plain
    // squared distance. FLT_MAX means the prop is not registered or no query has chosen it since
    // the last update.
    return i < 0 ? FLT_MAX : objects[i].info.closestAttackerDistSq;
}

// ------------------------------------------------------------- queries

float AttackManager::GetDistFromCircle(QEProp* prop, void* data, const QEVector3& pos) {
    tempPropData.areaType = ATTACK_AREA_POINT;
    tempPropData.offset = kZero;
    if (!prop->pLocalToWorld) {
        // A prop without a matrix can never win, because the query asks for a distance strictly
        // below FLT_MAX.
        return FLT_MAX;
    }
    float p = (float)*static_cast<const AttackPriority*>(data);
    // The bias is added to the squared distance. Priority 2 has a bias of 1.2 * 1 / 3 = 0.4, which
    // the subtraction cancels; priority 0 has 1.2 and ends 0.8 worse, and priority 3 ends 0.4
    // better, so the result can be below zero.
    return (prop->GetPos() - pos).MagSquared() - 0.4f + PriorityBias(p);
}

float AttackManager::GetDistFromLine(QEProp* prop, void* data, const QEVector3& pos) {
    AttackLineData* line = static_cast<AttackLineData*>(data);
    tempPropData.areaType = ATTACK_AREA_LINE;
    tempPropData.offset = kZero;
    tempPropData.t = 0.0f;
    if (!prop->pLocalToWorld) {
        return FLT_MAX;
    }
    QEVector3 axis = LineAxis(prop, line);
    QEVector3 at = prop->GetPos();
    QEVector3 span = axis * line->length;
    QEVector3 half = span * 0.5f;
    // The end points are worked out anew on each query, so they follow a moving prop.
    line->start = at - half;
    line->end = at + half;
    float spanSq = span.MagSquared();
    // A line of no length is its middle point.
    float t = spanSq > 0.0f ? (pos - line->start).Dot(span) / spanSq : 0.5f;
    // Stored unclamped: a position beyond an end gives a value below 0 or above 1, which
    // AddPropToLine limits later.
    tempPropData.t = t;
    // Here priority scales the distance instead of adding to it: priority 2 gives 0.4 + 0.6 = 1,
    // priority 3 gives 0.6 and priority 0 gives 1.8.
    float weight = PriorityBias(line->priority) + 0.6f;
    QEVector3 offset;
    if (t <= 0.0f) {
        offset = -half;
    } else if (t >= 1.0f) {
        offset = half;
    } else {
        // Measured from the middle of the line. With length 10 and t 0.3 the point lies 3 from the
        // start, so the offset is 3 - 5 = -2 along the axis.
        offset = axis * (t * line->length) - half;
    }
    tempPropData.offset = offset;
    return weight * (at + offset - pos).MagSquared();
}

bool AttackManager::GetNearestAttackTarget(QEProp* asker, QEVector3 pos, int group) {
    float best = FLT_MAX;
    int found = -1;
    for (int i = 0; i < MAX_SLOTS; i++) {
        AttackableObject& o = objects[i];
        // The asker is passed over so that it cannot target itself. IsLive comes last because it
        // can free the slot.
        if (!pKeys[i] || pKeys[i] == asker || !o.bAttackable || o.group != group || !IsLive(i)) {
            continue;
        }
        float d = o.pDistFunc(o.pProp, o.pData, pos);
        // On a tie the lower slot stays chosen.
        if (d < best) {
            best = d;
            found = i;
            useThisPropData = tempPropData;
        }
    }
    // With no target, useThisPropData still holds the placement of an earlier query, so callers
    // must heed the false.
    if (found < 0) {
        return false;
    }
    AttackableObject& o = objects[found];
    const AttackRequestInfo& info = o.info;
    AttackRequestMsg msg;
    msg.Init(info.pProp, info.pos, info.radius, info.bFlag, info.dir, o.priority, info.flags[0], info.flags[1],
             info.flags[2], info.flags[3], info.flags[4]);
    msg.matrix = info.matrix;
    if (asker) {
        // The asker learns of its target only through this message. Its handler has to fill the
        // counts before returning, as they are read right after; without an asker they stay 0.
        asker->Message(&msg);
    }
    o.info.numAttackers += msg.numAttackers;
    o.info.numVorrath += msg.numVorrath;
    if (best < o.info.closestAttackerDistSq) {
        o.info.closestAttackerDistSq = best;
    }
    return true;
}

// ------------------------------------------------------------- rings

bool AttackManager::AddAttackerToAttackList(Enemy* enemy, QEProp* target) {
    EnemyAttackData* d = DataOf(enemy);
    int i = FindSlot(target);
    if (!d || i < 0 || !objects[i].bAttackable) {
        return false;
    }
    AttackableObject& o = objects[i];
    // Already in this ring, the enemy keeps its interval; asking again does not move it.
    if (RingHolds(o.pFirstAttacker, enemy)) {
        return true;
    }
    // Linked into another ring, the enemy would break that one: it leaves
    // it first.
    if (d->pNextAttacker) {
        RemoveAttackerFromAttackList(enemy);
    }
    return o.pAttachFunc(enemy, &o.pFirstAttacker, &o);
}

void AttackManager::RemoveAttackerFromAttackList(Enemy* enemy) {
    EnemyAttackData* d = DataOf(enemy);
    if (!d || !d->pAttackTarget) {
        return;
    }
    for (int i = 0; i < MAX_SLOTS; i++) {
        AttackableObject& o = objects[i];
        // The target named in the record is not enough: the ring must really hold the enemy before
        // its links are changed.
        if (!pKeys[i] || o.pProp != d->pAttackTarget || !RingHolds(o.pFirstAttacker, enemy)) {
            continue;
        }
        Enemy* next = d->pNextAttacker;
        Enemy* prev = d->pPrevAttacker;
        if (o.pFirstAttacker == enemy) {
            // A lone member is its own next, and removing it empties the ring. Otherwise the next
            // member takes over as first.
            o.pFirstAttacker = next == enemy ? nullptr : next;
        }
        if (next != enemy) {
            DataOf(prev)->pNextAttacker = next;
            DataOf(next)->pPrevAttacker = prev;
        }
        // Comes after the neighbours are joined; the freed interval is a gap that a later attacker
        // can take.
        d->Clear();
        return;
    }
}

bool AttackManager::AddPropToCircle(Enemy* enemy, Enemy**, AttackableObject* slot) {
    // Point targets keep no ring: the enemy places itself.
    DataOf(enemy)->pAttackTarget = slot->pProp;
    return true;
}

// Finds a gap for the enemy's width and links it there, with neighbours in order of rising
// intervals and the highest leading back to the lowest. Intervals are measured from the start of
// the line and may hang over an end by half a width, so that the attacker's middle stays on the
// line. Until a gap is found nothing is written, so false leaves the record alone.
bool AttackManager::AddPropToLine(Enemy* enemy, Enemy** first, AttackableObject* slot) {
    EnemyAttackData* e = DataOf(enemy);
    const AttackLineData* line = static_cast<const AttackLineData*>(slot->pData);
    QEProp* target = slot->pProp;
    if (!target->pLocalToWorld) {
        return false;
    }
    float hw = 0.5f * WidthOf(enemy);
    float w = 2.0f * hw;
    // Only the interval needs this clamp, since the offset was already held to the ends by
    // GetDistFromLine.
    float t = useThisPropData.t < 0.0f ? 0.0f : (useThisPropData.t > 1.0f ? 1.0f : useThisPropData.t);
    float len = line->length;
    QEVector3 axis = LineAxis(target, line);

    // The desired placement, given again whenever the enemy is inserted.
    auto place = [&]() {
        // Centres the interval on the wanted point: length 10, t 0.3 and width 2 give [2, 4].
        e->intervalStart = len * t - hw;
        e->intervalEnd = len * t + hw;
        e->approachOffset = useThisPropData.offset;
        e->pAttackTarget = target;
    };
    auto link = [&](Enemy* before, Enemy* after) {
        // In a ring of one, before and after are the same enemy, and both of its links come to
        // point at the new one.
        DataOf(before)->pNextAttacker = enemy;
        DataOf(after)->pPrevAttacker = enemy;
        e->pPrevAttacker = before;
        e->pNextAttacker = after;
    };

    if (!*first) {
        // Linking the enemy to itself closes the ring, which the walks and the membership test
        // rely on.
        e->pNextAttacker = enemy;
        e->pPrevAttacker = enemy;
        *first = enemy;
        place();
        return true;
    }

    Enemy* a = *first;
    EnemyAttackData* ad = DataOf(a);
    // Which side of the first attacker the enemy stands on, by actual positions and not by
    // intervals.
    float s = axis.Dot(PosOf(enemy) - PosOf(a));
    // Starts towards the enemy's own side unless the first attacker leaves no room at that end.
    // With length 10, width 2 and a first interval of [0.5, 2.5], 0.5 - 1 is below 0, so an enemy
    // on the low side searches forwards.
    bool backwards = s <= 0.0f ? ad->intervalStart - hw >= 0.0f : ad->intervalEnd + hw > len;

    Enemy* cur = a;
    if (backwards) {
        for (;;) {
            EnemyAttackData* c = DataOf(cur);
            Enemy* p = c->pPrevAttacker;
            EnemyAttackData* pd = DataOf(p);
            // Wrapping: cur is the lowest interval and p the highest.
            bool wrap = pd->intervalEnd > c->intervalStart;
            // Between two neighbours the gap must take the full width. At the wrap, half a width
            // before either end is enough because the other half may hang over.
            bool fits = (!wrap && c->intervalStart - pd->intervalEnd >= w) ||
                        (wrap && (c->intervalStart >= hw || len - pd->intervalEnd >= hw));
            if (fits) {
                // The first gap that fits is taken, even if another lies nearer to the wanted
                // point.
                link(p, cur);
                if (cur == *first) {
                    *first = enemy;
                }
                place();
                if ((!wrap && e->intervalEnd > c->intervalStart) || (wrap && c->intervalStart >= hw)) {
                    MoveInterval(e, c->intervalStart - w, w, axis);
                } else if (!wrap && e->intervalStart < pd->intervalEnd) {
                    // The wanted place reached below the gap, so the interval is set against the
                    // neighbour under it.
                    MoveInterval(e, pd->intervalEnd, w, axis);
                } else if (wrap && len - pd->intervalEnd >= hw) {
                    *first = enemy;
                    MoveInterval(e, len - hw, w, axis);
                }
                return true;
            }
            cur = p;
            // Back at the first attacker, each gap has been tried and the target is full for this
            // width.
            if (cur == *first) {
                return false;
            }
        }
    }
    for (;;) {
        EnemyAttackData* c = DataOf(cur);
        Enemy* n = c->pNextAttacker;
        EnemyAttackData* nd = DataOf(n);
        // The next interval lying lower means cur is the highest and n the lowest. A lone attacker
        // is its own neighbour and also counts as a wrap.
        bool wrap = nd->intervalStart < c->intervalEnd;
        bool fits = (!wrap && nd->intervalStart - c->intervalEnd >= w) ||
                    (wrap && (len - c->intervalEnd >= hw || nd->intervalStart >= hw));
        if (fits) {
            link(cur, n);
            place();
            if ((!wrap && e->intervalStart < c->intervalEnd) || (wrap && len - c->intervalEnd >= hw)) {
                // Above the highest interval the enemy is packed against it rather than left where
                // it wished. With length 10, width 2 and [4, 6] taken, t 0.9 asks for [8, 10] and
                // gets [6, 8], leaving the rest of the line for others.
                MoveInterval(e, c->intervalEnd, w, axis);
            } else if (!wrap && e->intervalEnd > nd->intervalStart) {
                // In a gap from 2 to 8 with width 2, a wish for [7, 9] overlaps the upper
                // neighbour and becomes [6, 8]. A wish that lies wholly inside the gap is kept.
                MoveInterval(e, nd->intervalStart - w, w, axis);
            } else if (wrap && nd->intervalStart >= hw) {
                *first = enemy;
                // No room is left at the far end, so the enemy's middle goes on the very start of
                // the line. Being the lowest now, it becomes the first of the ring.
                MoveInterval(e, -hw, w, axis);
            }
            return true;
        }
        cur = n;
        // A full turn without a gap: the enemy is refused and no link has changed.
        if (cur == *first) {
            return false;
        }
    }
}
