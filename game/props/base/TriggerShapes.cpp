// The shapes of the trigger family and the special boxes built on them.
#include "engine/core/files/QEIni.h"
#include "engine/core/scene/QESceneManager.h"
#include "framework/PXPath.h"
#include "framework/PropFlags.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/props/mission/TriggerProp.h"
#include "platform/os.h"

// Walks the linked list from pFirstTrigger, so only triggers already on it can be found, and the
// first match wins if two share an id. Ids below 1 never match, which lets a field left at 0 mean
// "none".
TriggerProp* TriggerProp::FindTrigger(int id) {
    if (id < 1) {
        return nullptr;
    }
    for (TriggerProp* t = pFirstTrigger; t; t = t->pNextTrigger) {
        if (t->id == id) {
            return t;
        }
    }
    return nullptr;
}

// The base is set up first, then pTrigger is aimed at the member shape; the other shape props
// follow the same pattern. The pointer leads into this very object, so a byte copy of the prop
// would still point at the source's box.
void TriggerBoxProp::Init() {
    TriggerProp::Init();
    box.Init();
    pTrigger = &box;
}

bool TriggerBoxProp::LoadLine(QEIniLine* line) { return TriggerProp::LoadLine(line) || box.LoadLine("box", line); }

void TriggerSphereProp::Init() {
    TriggerProp::Init();
    sphere.Init(0.0f);
    pTrigger = &sphere;
}

// The base has first claim on each line; the sphere is offered a line only when its field is
// "sphere".
bool TriggerSphereProp::LoadLine(QEIniLine* line) {
    return TriggerProp::LoadLine(line) || (line->IsField("sphere") && sphere.LoadLine("sphere", line));
}

void TriggerPlaneProp::Init() {
    TriggerProp::Init();
    plane.Init();
    planeGroupID = 0;
    pTrigger = &plane;
}

// The plane's own geometry is read from the key "box", the same key the box trigger uses.
bool TriggerPlaneProp::LoadLine(QEIniLine* line) {
    return line->LoadInt("planeGroupID", &planeGroupID) || TriggerProp::LoadLine(line) || plane.LoadLine("box", line);
}

// The group is looked up by id, so it must be on the trigger list before this runs. An id that
// names a trigger without a plane group is reported just like an unknown one, while 0 or less
// stays silently ungrouped.
void TriggerPlaneProp::Resolve() {
    TriggerProp::Resolve();
    TriggerProp* owner = FindTrigger(planeGroupID);
    TriggerPlaneGroupObject* group = owner ? owner->GetPlaneGroup() : nullptr;
    if (group) {
        group->AddPlane(&plane);
    } else if (planeGroupID > 0) {
        OSReport("trigger plane %d: no plane group %d; it stays ungrouped\n", (int)id, (int)planeGroupID);
    }
}

void TriggerPlaneGroupProp::Init() {
    TriggerProp::Init();
    group.Init();
    pTrigger = &group;
}

// No shape line is read here: planes join the group from TriggerPlaneProp::Resolve.
bool TriggerPlaneGroupProp::LoadLine(QEIniLine* line) { return TriggerProp::LoadLine(line); }

void TriggerPlaneMultiProp::Init() {
    TriggerProp::Init();
    planes.Init();
    pTrigger = &planes;
}

bool TriggerPlaneMultiProp::LoadLine(QEIniLine* line) { return TriggerProp::LoadLine(line); }

void TriggerPolyProp::Init() {
    TriggerProp::Init();
    poly.Init();
    pTrigger = &poly;
}

bool TriggerPolyProp::LoadLine(QEIniLine* line) {
    return TriggerProp::LoadLine(line) || (line->IsField("waypoints") && poly.LoadLine("waypoints", line));
}

void TriggerComboProp::Init() {
    TriggerProp::Init();
    combo.Init();
    pTrigger = &combo;
}

bool TriggerComboProp::LoadLine(QEIniLine* line) { return TriggerProp::LoadLine(line); }

// ------------------------------------------------------------ time attack

BoundingVolume TATriggerBox::sharedBox = {{-100.0f, -100.0f, -100.0f, 0.0f}, {200.0f, 200.0f, 200.0f, 0.0f}};

// One static volume serves every instance, so writing to sharedBox would affect all types that use
// it. The enabled flag is cleared before the base's LoadDone, which therefore already sees the
// prop switched off.
void TATriggerBox::LoadDone() {
    if (pDescriptor) {
        pDescriptor->pBoundingVolume = &sharedBox;
    }
    flags &= ~(u32)PROPFLAG_ENABLED;
    TriggerProp::LoadDone();
}

void TATriggerBox::Message(QEMessage* message) {
    switch (message->id) {
    case PROPFLAG_MSG_UPDATE_ON:
    case PROPFLAG_MSG_DRAW_ON:
    case PROPFLAG_MSG_COLLIDE_ON:
    case PROPFLAG_MSG_FUNCTION_ON:
    case PROPFLAG_MSG_ENABLE:
        // Switched on only by the time attack itself.
        return;
    // The message is written only when the position lies in the box; otherwise the sender's values
    // stay as they were. Either way it still goes on to the base.
    case MSG_IS_WITHIN: {
        IsWithInMessage* m = reinterpret_cast<IsWithInMessage*>(message);
        if (box.CheckPos(m->position)) {
            m->bAnswer = 1;
            m->kind = WITHIN_KIND;
        }
        break;
    }
    default:
        break;
    }
    TriggerProp::Message(message);
}

// ------------------------------------------------------------ override

namespace {

// 54: a race prop registers the props it loads.
constexpr int kRegisterMsg = 54;

} // namespace

void TAOverrideProp::Init() {
    TATriggerBox::Init();
    pathSegmentID = 0;
    point = 0;
    pPathSegment = nullptr;
    pRaceProp = nullptr;
    nearestPoint = 0;
}

bool TAOverrideProp::LoadLine(QEIniLine* line) {
    return line->LoadInt("pathSegmentID", &pathSegmentID) || line->LoadInt("Point", &point) ||
           TATriggerBox::LoadLine(line);
}

// pPathSegment is set only after the point has passed its range check, so elsewhere a non-null
// segment means that point is a usable index. An id that gives no segment leaves it null without a
// report.
void TAOverrideProp::Resolve() {
    TATriggerBox::Resolve();
    pPathSegment = nullptr;
    PXPathSegment* segment = PXPath_SegmentOfProp(QESceneManager::PropResolver_Resolve(pathSegmentID));
    if (!segment) {
        return;
    }
    if (point < 1 || point > segment->GetNumPoints()) {
        OSReport("time-attack override %d: point %d is not one of segment %d's %d points; refused\n", (int)id,
                 (int)point, (int)pathSegmentID, segment->GetNumPoints());
        return;
    }
    pPathSegment = segment;
    // The ini counts points from 1 and GetPoint from 0: with a segment of 5 points, 1 to 5 are
    // accepted and become 0 to 4, while 0 or 6 is refused above.
    point--;
}

// The within query is answered here in full and goes no further, unlike in the base box, because
// the answer also carries nearestPoint. Other messages still reach TATriggerBox, so the switch-on
// messages stay blocked for this type too.
void TAOverrideProp::Message(QEMessage* message) {
    if (message->id == MSG_IS_WITHIN) {
        IsWithInMessage* m = reinterpret_cast<IsWithInMessage*>(message);
        if (box.CheckPos(m->position)) {
            m->bAnswer = 1;
            m->kind = WITHIN_KIND;
            m->value = nearestPoint;
        }
        return;
    }
    if (message->id == kRegisterMsg && pPathSegment) {
        pRaceProp = box.GetTarget();
        // The lookup is an optional hook; without it, or without a target, nearestPoint keeps its
        // last value, which is 0 after Init.
        if (pRaceProp && gTriggerPropServices.RaceNearestPoint) {
            nearestPoint = gTriggerPropServices.RaceNearestPoint(pRaceProp, pPathSegment->GetPoint(point)->GetPos());
        }
    }
    TATriggerBox::Message(message);
}

// ------------------------------------------------------------ accelerator

void AccelleratorTriggerBoxProp::Init() {
    TriggerBoxProp::Init();
    accelleration = {0.0f, 0.0f, 0.0f, 0.0f};
}

bool AccelleratorTriggerBoxProp::LoadLine(QEIniLine* line) {
    return line->LoadVector3("accelleration", &accelleration) || TriggerBoxProp::LoadLine(line);
}

// The push is sent again on each update for as long as the box is enabled, occupied and has a
// target. The message lives on the stack, so a receiver must copy what it wants to keep.
void AccelleratorTriggerBoxProp::Update() {
    TriggerProp::Update();
    if (!box.IsEnabled() || !box.IsInside()) {
        return;
    }
    QEProp* target = box.GetTarget();
    if (!target) {
        return;
    }
    // The force is the acceleration, acting at the box's position.
    ApplyForceMsg push(*box.GetPos(), accelleration);
    target->Message(&push);
}
