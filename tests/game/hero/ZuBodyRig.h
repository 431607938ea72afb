// The hero body tests' world: the hero rig with a course of its own beside
// the room (from x 2800), whose surfaces carry the hero's material bits
// (word 1 << index): a plain floor at y 0 (x 2800..3200, z -200..240) that
// ends in a drop to y -500, and a 30-degree ice ramp north of it rising
// toward -Z (z -200..-600). Props that own collision spheres (a spiked post,
// a platform top) are made on demand. Contacts can also be handed to the
// collision object directly, for the rules that read one contact, and both
// hands made ready on demand.
#pragma once

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <memory>
#include <vector>

#include "framework/support/PondDouble.h"
#include "game/actors/HurtMessage.h"
#include "game/hero/ZuCollisionObject.h"
#include "game/flow/level/ChunkManager.h"
#include "game/hero/ZuRig.h"
#include "game/hero/ZuState.h"
#include "game/hero/boomerang/BoomerangWeapon.h"

enum ZuCourseMaterial {
    COURSE_LIP = 0,    // 0x1: always a wall, a lip to the edge detector
    COURSE_ICE = 1,    // 0x2
    COURSE_PLAIN = 3,  // 0x8: nothing the hero tests
    COURSE_NO_WATER = 8, // 0x100
    COURSE_STEEP = 14, // 0x4000
    COURSE_SPIKES = 30, // 0x40000000
};

const float kCourseX = 2800.0f;
const float kEdgeX = 3200.0f;
const float kPi = 3.14159265f;

inline void ZuCourse_AddTris(std::vector<SoupTri>* tris) {
    // The floors reach a little further south than north, so that no
    // triangle's shared edge runs under the tests' spots on z = 0 (a ray
    // along such an edge can miss both triangles).
    Quad(tris, V(kCourseX, 0, -200), V(kEdgeX, 0, -200), V(kEdgeX, 0, 240), V(kCourseX, 0, 240), V(0, 1, 0),
         COURSE_PLAIN);
    Quad(tris, V(kEdgeX, -500, -200), V(kEdgeX + 800, -500, -200), V(kEdgeX + 800, -500, 240),
         V(kEdgeX, -500, 240), V(0, 1, 0), COURSE_PLAIN);
    const float rise = 400.0f * std::tan(kPi / 6.0f);
    const QEVector3 n = Normalise(V(0, 1, std::tan(kPi / 6.0f)));
    Quad(tris, V(kCourseX, 0, -200), V(kEdgeX, 0, -200), V(kEdgeX, rise, -600), V(kCourseX, rise, -600), n,
         COURSE_ICE);
}

// A prop that records the hurts and collide messages it gets, facing
// along its matrix's -Z.
class BodyRecorder : public QEProp {
public:
    BodyRecorder() {
        desc.Init();
        pDescriptor = &desc;
        QEProp::Init();
        matrix.SetIdentity();
        pLocalToWorld = &matrix;
    }
    void Message(QEMessage* m) override {
        ids.push_back(m->id);
        if (m->id == HurtMessage::ID) {
            hurts.push_back(*static_cast<HurtMessage*>(m));
        }
    }
    QEPropDescriptor desc;
    Matrix matrix;
    std::vector<int> ids;
    std::vector<HurtMessage> hurts;
};

// A collision sphere owned by a recording prop, with surface flags, in
// the grid of the manager whose ground lies around it.
struct OwnedSphere {
    // A dynamic one follows pos at every QECollision_Update.
    OwnedSphere(const QEVector3& at, float radius, u32 flags, QECollisionMode mode = QECOLLISION_MODE_STATIC)
        : pos(at) {
        info.prop = &owner;
        for (int i = 0; i < QECollision_GetManagerCount(); i++) {
            QECollisionManager* m = QECollision_GetManager(i);
            if (at.x >= m->min.x && at.x <= m->max.x && at.z >= m->min.z && at.z <= m->max.z) {
                m->AddSphere(&pos, radius, 0.0f, QEVector(1, 1, 1, 1), mode, &info, flags);
                return;
            }
        }
        ADD_FAILURE() << "no ground around the sphere";
    }
    BodyRecorder owner;
    QEVector3 pos;
    QECollisionInfo info;
};

// A land state that keeps the messages it is passed and what it was
// entered with.
class TellingState : public ZuState {
public:
    void Enter(QEMessage* msg) override {
        entered.push_back(msg ? msg->id : 0);
        if (LaunchMessage* launch = msg_cast<LaunchMessage>(msg)) {
            launches.push_back(launch->velocity);
        }
        if (ZuClimbMessage* climb = msg_cast<ZuClimbMessage>(msg)) {
            climbs.push_back(*climb);
        }
    }
    void Exit() override {}
    void Update() override {}
    void Transition() override {}
    void Message(QEMessage* msg) override {
        messages.push_back(msg->id);
        if (msg->id == MSG_STABLE_REPOSITION_HERO) {
            repositions.push_back(*static_cast<StableRepositionHero*>(msg));
        }
    }
    std::vector<int> entered;
    std::vector<int> messages;
    std::vector<StableRepositionHero> repositions;
    std::vector<QEVector3> launches;
    std::vector<ZuClimbMessage> climbs;
};

class ZuBodyWorld : public ZuWorld {
protected:
    void SetUp() override {
        // A script whose block clip the close-combat block tests play.
        AddFile("zublock.bad.bni", CompileIniText("mesh hero\nskeleton hero\nanim relaxIdle\n0-1\ncycle loop\n"
                                                  "anim CombatBlockInto\n0-1\ncycle loop\n"));
        std::vector<SoupTri> tris;
        ZuCourse_AddTris(&tris);
        AddCourseTris(&tris);
        AddCgr("course_all", tris, 100);
        ZuWorld::SetUp();
        ManagerOf({"course"});
    }
    // More of the course, for one world's tests.
    virtual void AddCourseTris(std::vector<SoupTri>*) {}
    // The hero's states made telling states (no state entered).
    void Tell(Zu* z) {
        for (int i = 0; i < Zu::NUM_STATES; i++) {
            rows[i] = Zu::stateCreators[i];
            rows[i].Create = &ZuStateCreator<TellingState>::Create;
        }
        z->stateMachine.Deinit();
        z->stateMachine.Init(z, rows, Zu::NUM_STATES);
    }
    static TellingState* StateOf(Zu* z, int id) {
        return static_cast<TellingState*>(z->stateMachine.GetStateObject(id));
    }
    // A plain ZuCollisionObject on the hero's collision settings.
    ZuCollisionObject* Body(const QEVector3& at, QEProp* owner = nullptr) {
        if (!heroType) {
            heroType = ZuType();
        }
        bodies.push_back(std::make_unique<ZuCollisionObject>());
        ZuCollisionObject* o = bodies.back().get();
        EXPECT_TRUE(o->Init(&heroType->colObj, at, false, nullptr, false, false, 0, owner));
        return o;
    }
    void TearDown() override {
        for (auto& z : zus) {
            z->rangManager.weapons[0] = z->rangManager.weapons[1] = nullptr;
        }
        for (auto& o : bodies) {
            o->Deinit();
        }
        bodies.clear();
        ZuWorld::TearDown();
    }
    // Both hands hold a boomerang of the one kind.
    void HandsReady(Zu* z) {
        for (int side = 0; side < 2; side++) {
            BoomerangWeapon& w = hands[side];
            w.bEnabled = 1;
            w.loadedRangs.SetCapacity(1);
            *w.loadedRangs.Add() = (Boomerang*)&w;
            w.stateMachine.current = BoomerangWeapon::STATE_IDLE;
            z->rangManager.weapons[side] = &hands[side];
        }
        z->rangManager.numTypes = 1;
        z->rangManager.currentType = 0;
        z->rangManager.bEnabled = 1;
    }
    // One contact record: position, normal and surface flags.
    static QECollisionResult Contact(const QEVector3& at, const QEVector3& normal, u32 flags) {
        QECollisionResult r;
        r.Init();
        r.pos = at;
        r.normal = normal;
        r.collisionFlags = flags;
        r.hit = 1;
        return r;
    }

    // A player hero (of a type that plays the block script) standing glued
    // on the course at the spot, facing yaw (its forward axis (sin yaw, 0,
    // -cos yaw)).
    Zu* Stand(const QEVector3& at, float yaw = 0.0f) {
        if (!heroType) {
            heroType = ZuType("BadFile = zublock\n");
        }
        char line[96];
        snprintf(line, sizeof(line), "pos = %g %g %g\n", at.x, at.y + 5.0f, at.z);
        Zu* z = PlaceZu(heroType, line);
        if (!z->bodyRotation.pModel) {
            z->bodyRotation.Init(z->pModel, -1);
        }
        Face(z, yaw);
        z->abilities |= ZU_ABILITY_GROUND_GLUE;
        z->pCollisionObject->Teleport(at, true, 30);
        z->SetPos(z->pCollisionObject->GetPos());
        return z;
    }
    static void Face(Zu* z, float yaw) {
        const QEVector3 at = *z->pLocalToWorld->Translation3();
        z->pLocalToWorld->SetRotationYaw(yaw);
        z->pLocalToWorld->SetTranslation(at);
        z->bodyRotation.pyr = V(0, yaw, 0);
    }
    // The hero's floor list holds exactly this contact.
    static void OnContact(Zu* z, const QEVector3& normal, u32 flags) {
        z->pCollisionObject->floor.count = 1;
        z->pCollisionObject->floor.results[0] = Contact(z->GetPos(), normal, flags);
        z->pCollisionObject->wall.count = 0;
    }

    ZuDescriptor* heroType = nullptr;
    std::vector<std::unique_ptr<ZuCollisionObject>> bodies;
    ZuStateCreatorTableEntry rows[Zu::NUM_STATES];
    BoomerangWeapon hands[2];
};
