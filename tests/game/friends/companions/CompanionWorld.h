// The companions' room: the friends' room with a companion rig "pal" (a
// root, head, aim and two hand nodes; a muzzle, two fist spheres and a
// driver's seat) on a script whose jump clip fires "Jump" and "LeftFoot"
// on its frame 3 and whose firing clip fires "Fire", a second script
// "plain" on the same rig without any event, level paths of the test's
// points, enemy stand-ins that answer the boomerang target request, a
// scene that delivers ranged messages, a camera that keeps the hero data
// it is sent, and projectile props made as their row makes them.
#pragma once

#include <memory>
#include <new>
#include <string>
#include <vector>

#include "engine/collision/QECollisionManager.h"
#include "engine/core/scene/SceneFixture.h"
#include "engine/render/ModelFixture.h"
#include "engine/render/model/QEAnimScript.h"
#include "framework/input/PXInput.h"
#include "framework/PXPath.h"
#include "game/props/PathProps.h"
#include "game/camera/PXCameraMessages.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/flow/properties/AttackManager.h"
#include "game/flow/services/GameCamera.h"
#include "game/friends/FriendWorld.h"
#include "game/friends/companions/SmartFriend.h"
#include "game/hero/boomerang/Boomerang.h"
#include "game/hero/boomerang/BoomerangDescriptor.h"
#include "game/props/hits/Projectile.h"
#include "tools/anm/AnmWriter.h"
#include "tools/mdl/MdlWriter.h"

namespace {

// Clips of one 150-frame timeline, 30 frames a second.
const char* const kPalClips = "anim relaxIdle\n0-30\ncycle loop\n"
                              "anim run\n30-50\ncycle loop\n"
                              "anim JumpLoop\n60-70\ncycle loop\n"
                              "anim JumpLand\n70-80\n"
                              "anim Flinch\n80-90\n"
                              "anim PunchLeft\n90-100\nanim PunchRight\n100-110\n"
                              "anim shoot_left\n90-100\nanim shoot_right\n100-110\n"
                              "anim SurfaceSwim\n120-130\ncycle loop\nanim SurfaceSwimIdle\n130-140\ncycle loop\n";
const std::string kPalScript = std::string("mesh pal\nskeleton pal\n") + kPalClips +
                               "anim jump\n50-60\nevent Jump 53-54\nevent LeftFoot 53-54\n"
                               "anim StandingFire\n110-120\nevent Fire 114-115\n";
const std::string kPlainScript = std::string("mesh pal\nskeleton pal\n") + kPalClips + "anim jump\n50-60\n";

// An enemy stand-in: answers 79 with its position (as a main attacker
// when asked to) and notes the other messages.
class EnemyStub : public QEProp {
public:
    EnemyStub() {
        pDescriptor = &type;
        type.searchMask = PROP_Enemy;
        matrix.SetIdentity();
        pLocalToWorld = &matrix;
        pModel = nullptr;
        flags = 0;
        id = 0;
        chunkIndex = -1;
        groupMask = 0;
    }
    void Message(QEMessage* m) override {
        if (m->id == MSG_TARGET_REQUEST_RANG) {
            TargetRequestMsg::TargetNode n = {};
            n.pos = n.pos2 = GetPos();
            n.pProp = this;
            n.flags[1] = bMainAttacker ? 1 : 0;
            n.flags[2] = 1;
            ((TargetRequestMsg*)m)->answers.Add(n);
            return;
        }
        ids.push_back(m->id);
    }
    void At(const QEVector3& p) { matrix.SetTranslation(p); }
    int Count(int id) const {
        int c = 0;
        for (int i : ids) {
            c += i == id;
        }
        return c;
    }
    QEPropDescriptor type = {};
    Matrix matrix;
    bool bMainAttacker = false;
    std::vector<int> ids;
};

// A camera that keeps the hero data it is sent.
class CameraSpy : public GameCameraBase {
public:
    CameraSpy() {
        pDescriptor = nullptr;
        pModel = nullptr;
        matrix.SetIdentity();
        pLocalToWorld = &matrix;
        flags = 0;
        id = 0;
        chunkIndex = -1;
        groupMask = 0;
    }
    void UpdateCamera() override {}
    void Use() override {}
    float GetFieldOfView() override { return 1.0f; }
    void Message(QEMessage* m) override {
        if (m->id == MSG_CAMERA_HERO_DATA) {
            data.push_back(*(HeroDataMessage*)m);
        }
    }
    Matrix matrix;
    std::vector<HeroDataMessage> data;
};

// A creation row that names its two classes.
template <class D, class P> struct CompanionRow : PXPropExCreationRow<D, P> {
    typedef D Descriptor;
    typedef P Prop;
};

class CompanionWorld : public FriendWorld {
protected:
    void SetUp() override {
        // A body 160 high, so that its centre (where it looks from) stands
        // clear of the floor.
        MdlModel body;
        body.materials = {"wood"};
        MdlSubObject box;
        box.name = "body";
        MdlPart part;
        part.material = 0;
        const float size[3] = {20, 80, 20}, centre[3] = {0, 80, 0};
        const uint8_t white[4] = {255, 255, 255, 255};
        Mdl_AddBox(&part, size, centre, white);
        box.parts.push_back(part);
        body.subObjects.push_back(box);
        const char* names[] = {"root", "z_pal_head", "z_pal_aim", "z_A321_Hand_L", "z_A321_Hand_R"};
        std::vector<AnmNode> nodes(5);
        for (int i = 0; i < 5; i++) {
            body.nodeOrigins.push_back({0, 0, 0, 0});
            nodes[i].name = names[i];
            nodes[i].parent = i == 0 ? -1 : 0;
            nodes[i].keys.resize(2);
            nodes[i].keys[1].frame = 150;
        }
        nodes[1].origin[1] = 80.0f;
        nodes[3].origin[0] = -30.0f;
        nodes[3].origin[1] = 60.0f;
        nodes[4].origin[0] = 30.0f;
        nodes[4].origin[1] = 60.0f;
        body.refPoints = {Point("r_muzzle", 0, 60, -40, 5), Point("r_A321_SphereArmL03", -40, 60, -60, 40),
                          Point("r_A321_SphereArmR03", 40, 60, -60, 40), Point("r_seat", 0, 100, 0, 5)};
        std::vector<u8> anm, ang;
        std::string error;
        ASSERT_TRUE(Anm_Write(nodes, &anm, &ang, &error)) << error;
        AddFile("pal.anm", anm);
        AddFile("pal.ang", ang);
        AddModel("pal", body);
        AddFile("pal.bad.bni", CompileIniText(kPalScript));
        AddFile("plain.bad.bni", CompileIniText(kPlainScript));
        FriendWorld::SetUp();
        QEAnimScript_InitModule();
        PXPathManager::Init(8);
        gAttackManager.Init();
        QESceneManagerInit init = {};
        init.loadTimeSlice = 2.0f;
        scene.Init(&init);
        scene.bDeliverRanged = true;
        savedCamera = gb.pCamera;
        gb.pCamera = &camera;
    }
    void TearDown() override {
        FriendWorld::TearDown(); // the companions go before their paths and shots
        for (Projectile* p : shots) {
            p->Deinit();
            p->~Projectile();
            ::operator delete((void*)p);
        }
        for (ProjectileDescriptor* d : shotTypes) {
            d->Deinit();
            delete d;
        }
        for (PXPathSegmentProp* p : paths) {
            p->Deinit();
            ::operator delete(p);
        }
        PXPathManager::Deinit();
        gb.pCamera = savedCamera;
        scene.props.clear();
        scene.Deinit();
        QEAnimScript::templates.Deinit();
    }
    static MdlRefPoint Point(const char* name, float x, float y, float z, float radius) {
        MdlRefPoint p;
        p.name = name;
        p.origin[0] = x;
        p.origin[1] = y;
        p.origin[2] = z;
        p.radius = radius;
        p.node = 0;
        return p;
    }
    // A companion type of the row on the rig (script "pal" or "plain").
    template <class Row> typename Row::Descriptor* CompanionType(const std::string& lines = "", const char* script = "pal") {
        inis.push_back(std::make_unique<CompiledIni>());
        auto* d = (typename Row::Descriptor*)CharacterType_Load(
            inis.back().get(), Row::CreateDescriptor,
            std::string("[pal]\nBadFile = ") + script + "\ncharacterPrefix = pal\n" + lines);
        types.push_back(d);
        return d;
    }
    // Placed at pos, enabled and functioning, reset and in Idle.
    template <class Row> typename Row::Prop* Companion(typename Row::Descriptor* d, const QEVector3& pos,
                                                      const std::string& placement = "") {
        auto* f = (typename Row::Prop*)Row::CreateProp(d);
        f->chunkIndex = -1;
        char at[96];
        snprintf(at, sizeof(at), "pos = %g %g %g\n", pos.x, pos.y, pos.z);
        CharacterPlacement_Load(f, d, at + placement);
        f->flags |= PROPFLAG_ENABLED | PROPFLAG_FUNCTIONING;
        f->defaultFlags |= PROPFLAG_ENABLED | PROPFLAG_FUNCTIONING;
        friends.push_back(f);
        f->Resolve();
        f->Reset();
        return f;
    }
    // A level path of the type through the points.
    void Path(int type, const std::vector<QEVector3>& pts) {
        PXPathSegmentProp* p = PathProps_Make(type, pts);
        paths.push_back(p);
    }
    EnemyStub* Enemy(const QEVector3& at, bool bMainAttacker = false) {
        enemies.push_back(std::make_unique<EnemyStub>());
        EnemyStub* e = enemies.back().get();
        e->At(at);
        e->bMainAttacker = bMainAttacker;
        scene.props.push_back(e);
        return e;
    }
    // The stand-in as a sphere of radius 20 in the room's collision.
    EnemyStub* Solid(EnemyStub* e) {
        infos.push_back(std::make_unique<QECollisionInfo>());
        infos.back()->prop = e;
        QECollision_GetManager(0)->AddSphere(e->matrix.Translation3(), 20.0f, 0.0f, QEVector(1, 1, 1, 1),
                                             QECOLLISION_MODE_DYNAMIC, infos.back().get(), 0);
        return e;
    }
    // The scene again, now with the boomerang row and the thrower's kind
    // "CLS_ZidRang" (a plain boomerang).
    void ZidRangs() {
        scene.Deinit();
        rangIni.Load("[CLS_ZidRang]\nalias = CLS_Boomerang\n");
        QESceneManagerInit init = {};
        init.loadTimeSlice = 2.0f;
        init.pDescriptorIni = &rangIni.ini;
        init.pCreationTable = rangRows;
        scene.Init(&init);
    }
    // A projectile prop as its row makes it, idle.
    Projectile* Shot() {
        if (shotTypes.empty()) {
            inis.push_back(std::make_unique<CompiledIni>());
            inis.back()->Load("[shot]\nbCheckHero = false\nenableCollisionDelay = 100\nspeedXZ = 1500\n");
            ProjectileDescriptor* d = (ProjectileDescriptor*)Projectile_CreateDescriptor();
            d->Init();
            d->ParseGMSection(&inis.back()->ini, inis.back()->ini.GetFirstLine());
            d->CreateGeometry();
            d->LoadDone();
            d->Resolve();
            shotTypes.push_back(d);
        }
        ProjectileDescriptor* d = shotTypes[0];
        const size_t size =
            d->propertySet.instanceSize > (s32)sizeof(Projectile) ? (size_t)d->propertySet.instanceSize : sizeof(Projectile);
        Projectile* p = new (::operator new(size, __FILE__, __LINE__)) Projectile();
        p->pDescriptor = d;
        p->Init();
        p->CreateGeometry();
        p->LoadDone();
        p->Resolve();
        p->Reset();
        shots.push_back(p);
        return p;
    }
    // Frames of the companion's update.
    static void Frames(SmartFriend* f, int n) {
        for (int i = 0; i < n; i++) {
            f->Update();
        }
    }
    void SetHeroAt(const QEVector3& p) { SetHero(p); }

    TestScene scene;
    CameraSpy camera;
    GameCameraBase* savedCamera = nullptr;
    std::vector<PXPathSegmentProp*> paths;
    std::vector<std::unique_ptr<EnemyStub>> enemies;
    std::vector<std::unique_ptr<QECollisionInfo>> infos;
    CompiledIni rangIni;
    QEPropCreationTable rangRows[2] = {{"CLS_Boomerang", Boomerang_CreateDescriptor, Boomerang_Create},
                                       {nullptr, nullptr, nullptr}};
    std::vector<ProjectileDescriptor*> shotTypes;
    std::vector<Projectile*> shots;
};

} // namespace
