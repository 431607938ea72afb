// The traps' neighbours until their own areas land: the "ShieldTurretLaser"
// beam (a line between two points the owner keeps, or from the owner's
// start to where the beam was placed, hurting the hero where it crosses his
// collision sphere), and the hero's answers the traps ask
// for (his floor contacts on a prop's sub-object, a point light on him).
#include <cmath>

#include "engine/core/QEHeap.h"
#include "engine/core/math/QEMatrix.h"
#include "engine/core/System_GC.h"
#include "engine/render/QEPrimitive.h"
#include "framework/PropFlags.h"
#include "game/actors/CollisionObject.h"
#include "game/actors/HurtMessage.h"
#include "game/enemies/troopers/FutureFrill.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/hero/Hero.h"
#include "game/hero/Zu.h"
#include "game/hero/ZuCollisionObject.h"
#include "game/standins/StandIns.h"

namespace {

// How far a point lies from the segment a..b; a segment of no length is
// its start point.
float SegmentDistance(const QEVector3& a, const QEVector3& b, const QEVector3& p) {
    const QEVector3 ab = b - a;
    const float len = ab.Dot();
    float t = len > 1e-6f ? (p - a).Dot(ab) / len : 0.0f;
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    return std::sqrt((a + ab * t - p).Dot());
}

bool FloorContactOnSubObject(QEProp* prop, int subObject) {
    Zu* zu = static_cast<Zu*>(gb.GetZu());
    CollisionObject* col = zu ? (CollisionObject*)zu->pCollisionObject : nullptr;
    if (!col || !col->floor.results) {
        return false;
    }
    for (int i = 0; i < col->floor.count; i++) {
        const QECollisionResult& r = col->floor.results[i];
        if (r.subObject == subObject && r.GetProp() == prop) {
            return true;
        }
    }
    return false;
}

} // namespace

class StandInLaser : public QEProp {
public:
    static constexpr float kHeroHitWidth = 10.0f;

    void Init() override {
        QEProp::Init();
        // Listed, so that an owner can tell a beam from another prop.
        pNextLaser = pFirstLaser;
        pFirstLaser = this;
        pStart = pEnd = nullptr;
        ownEnd = QEVector(0.0f, 0.0f, 0.0f);
        collisionStart = 0.0f;
        bOn = false;
        bHurts = true;
        colour = QEVector4{1.0f, 0.15f, 0.1f, 1.0f};
        // A matrix of its own, at the beam's start: the chunk updates and
        // draws a dynamic prop by its distance.
        matrix.SetIdentity();
        pLocalToWorld = &matrix;
    }
    // Where it was placed: the end of a beam whose owner keeps only its
    // start.
    void LoadDone() override {
        QEProp::LoadDone();
        ownEnd = loadInfo.pos;
        matrix.SetTranslation(ownEnd);
    }
    void Update() override {
        if (pStart) {
            matrix.SetTranslation(*pStart);
        }
        BaseHeroInterface* hero = gb.pHeroInterface;
        if (!bOn || !bHurts || !pStart || !pEnd || !hero || hero->IsInvincible()) {
            return;
        }
        const QEVector3 a = *pStart + (*pEnd - *pStart) * collisionStart;
        if (SegmentDistance(a, *pEnd, hero->GetCollideCentre()) < hero->GetCollideRadius() + kHeroHitWidth) {
            HurtMessage hurt;
            QEVector3 push = *pEnd - *pStart;
            push.y = 0.0f;
            push = push.Dot() > 1e-6f ? Normalise(push) * 200.0f : QEVector(0.0f, 0.0f, 0.0f);
            hurt.Init(HurtMessage::TYPE_KNOCK_BACK, this, push, false, HurtMessage::RUMBLE_LIGHT, 1.0f, false, true);
            hero->Message(&hurt);
        }
    }
    void Draw() override {
        if (!bOn || !pStart || !pEnd) {
            return;
        }
        Matrix identity;
        identity.SetIdentity();
        QEPrimitive(QEPRIM_LINES | QEPRIM_UNLIT | QEPRIM_NO_MATERIAL, 0);
        QESetMatrix(identity);
        QEBegin(2);
        QESetColor(colour);
        QESetPosition(*pStart);
        QESetColor(colour);
        QESetPosition(*pEnd);
        QEEnd();
        QEEndPrimitive();
    }

    // "FunctionOff" puts the beam out, as its owner's death sends it.
    void Message(QEMessage* message) override {
        if (message->id == PROPFLAG_MSG_FUNCTION_OFF) {
            Disable();
        }
        QEProp::Message(message);
    }

    void Deinit() override {
        for (StandInLaser** l = &pFirstLaser; *l; l = &(*l)->pNextLaser) {
            if (*l == this) {
                *l = pNextLaser;
                break;
            }
        }
        QEProp::Deinit();
    }
    static bool IsLaser(QEProp* p) {
        for (StandInLaser* l = pFirstLaser; l; l = l->pNextLaser) {
            if (l == p) {
                return true;
            }
        }
        return false;
    }

    static inline StandInLaser* pFirstLaser = nullptr;
    StandInLaser* pNextLaser;
    QEVector3* pStart;
    QEVector3* pEnd;
    QEVector3 ownEnd;
    float collisionStart;
    bool bOn;
    bool bHurts; // a targeting beam only shows where its owner aims
    QEVector4 colour;
    Matrix matrix;
};

// The gunship's targeting beam: drawn as the laser is, touching nothing.
class StandInTargetLaser : public StandInLaser {
public:
    void Init() override {
        StandInLaser::Init();
        bHurts = false;
    }
};

QEProp* StandInLaser_Create(QEPropDescriptor*) { return QE_NEW StandInLaser(); }
QEProp* StandInTargetLaser_Create(QEPropDescriptor*) { return QE_NEW StandInTargetLaser(); }

void StandInTraps_Install() {
    gEffectServices.LaserSetPosPtr = [](QEProp* laser, QEVector3* start, QEVector3* end, Model*, float from) {
        StandInLaser* l = static_cast<StandInLaser*>(laser);
        l->pStart = start;
        // Without an end from its owner the beam is the level's own: on
        // from the start, down to where it was placed.
        l->pEnd = end ? end : &l->ownEnd;
        if (!end) {
            l->bOn = true;
        }
        l->collisionStart = from;
    };
    gEffectServices.LaserStart = [](QEProp* laser) {
        static_cast<StandInLaser*>(laser)->bOn = true;
        laser->Enable();
    };
    gEffectServices.LaserEnd = [](QEProp* laser) { static_cast<StandInLaser*>(laser)->bOn = false; };
    // A line has no length to grow and no owner to skip: it hurts only the
    // hero, never the fortress hanging it.
    gEffectServices.LaserSetOwner = [](QEProp*, QEProp*, QECollisionInfo*) {};
    gEffectServices.LaserFullyExtended = [](QEProp*) { return true; };
    gEffectServices.LaserIs = StandInLaser::IsLaser;
    // The beam has no loops of its own to silence.
    gEnemyServices.LaserStopSounds = [](QEProp*) {};
    gEnemyServices.LaserReset = [](QEProp* laser) { static_cast<StandInLaser*>(laser)->bOn = false; };
    gHeroServices.FloorContactOnSubObject = FloorContactOnSubObject;
    gHeroServices.ApplyPointLight = Hero_ApplyPointLight;
}
