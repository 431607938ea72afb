// The weapon shooters' room: the ground enemies' room with a soldier type
// on a script of its own (one node, a "r_taser" muzzle 50 ahead at chest
// height; ten-frame clips, the shooting ones firing on their frames 4 to
// 6), shooter boxes built as a chunk builds them with the test's shooters
// in their slots, and a frame that runs the level's reset of the shots.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene/QESceneManager.h"
#include "engine/render/View.h"
#include "framework/PropFlags.h"
#include "game/enemies/LandEnemyRig.h"
#include "game/enemies/troopers/WeaponShooter.h"
#include "game/enemies/troopers/ZombieFrill.h"
#include "game/flow/level/PropCreation.h"

namespace {

const char* const kSoldierScript = "mesh soldier\nskeleton soldier\n"
                                   "anim standidle01\n0-10\nanim standidle02\n10-20\nanim standidle03\n20-30\n"
                                   "anim kneelidle01\n30-40\nanim kneelidle02\n40-50\nanim layidle01\n50-60\n"
                                   "anim standshoot01\n60-70\nevent shoot 64-66\n"
                                   "anim kneelshoot01\n70-80\nevent shoot 74-76\n"
                                   "anim layshoot01\n80-90\nevent shoot 84-86\n"
                                   "anim strafeforward\n90-100\ncycle loop\nanim strafebackwards\n100-110\ncycle loop\n"
                                   "anim strafeleft\n110-120\ncycle loop\nanim straferight\n120-130\ncycle loop\n"
                                   "anim death\n130-140\n";

typedef PXPropExCreationRow<WeaponShooterDescriptor, WeaponShooter> ShooterRow;

class ShooterRoom : public LandEnemyRig {
protected:
    void SetUp() override {
        MdlModel body = BoxModel({"wood"}, {{0}});
        body.nodeOrigins.push_back({0, 0, 0, 0});
        MdlRefPoint muzzle;
        muzzle.name = "r_taser";
        muzzle.origin[1] = 60.0f;
        muzzle.origin[2] = -50.0f;
        muzzle.radius = 5.0f;
        muzzle.node = 0;
        body.refPoints = {muzzle};
        std::vector<AnmNode> nodes(1);
        nodes[0].name = "root";
        nodes[0].keys.resize(2);
        nodes[0].keys[1].frame = 140;
        std::vector<u8> anm, ang;
        std::string error;
        ASSERT_TRUE(Anm_Write(nodes, &anm, &ang, &error)) << error;
        AddFile("soldier.anm", anm);
        AddFile("soldier.ang", ang);
        AddModel("soldier", body);
        AddFile("soldier.bad.bni", CompileIniText(kSoldierScript));
        LandEnemyRig::SetUp();
        ASSERT_TRUE(gAttackManager.AddAttackObject(&victim, 2, ATTACK_AREA_POINT, nullptr, 0));
        QESceneManager::PropResolver_Init();
        WeaponShooterProjectile::numThisFrame = 0;
        // No main view unless a test makes one: the dead come back unseen.
        savedView = View::pCurrentView;
        View::pCurrentView = nullptr;
    }
    void TearDown() override {
        Clear();
        for (WeaponShooterBoxDescriptor* d : boxTypes) {
            d->Deinit();
            delete d;
        }
        for (WeaponShooterDescriptor* d : shooterTypes) {
            d->Deinit();
            delete d;
        }
        QESceneManager::PropResolver_Deinit();
        View::pCurrentView = savedView;
        LandEnemyRig::TearDown();
    }
    WeaponShooterDescriptor* ShooterType(const std::string& lines = "bEnemy = true\n") {
        inis.push_back(std::make_unique<CompiledIni>());
        WeaponShooterDescriptor* d = (WeaponShooterDescriptor*)CharacterType_Load(
            inis.back().get(), ShooterRow::CreateDescriptor, "[soldier]\nBadFile = soldier\n" + lines);
        shooterTypes.push_back(d);
        return d;
    }
    WeaponShooterBoxDescriptor* BoxType(const std::string& lines = "") {
        inis.push_back(std::make_unique<CompiledIni>());
        inis.back()->Load("[box]\n" + lines);
        WeaponShooterBoxDescriptor* d =
            (WeaponShooterBoxDescriptor*)DescriptorCreatorHelper<WeaponShooterBoxDescriptor>::Create();
        d->Init();
        d->ParseGMSection(&inis.back()->ini, inis.back()->ini.GetFirstLine());
        d->LoadDone();
        boxTypes.push_back(d);
        return d;
    }
    // A box of count shooters along x (1000 apart, facing targets 3000
    // down -z), its placement lines after those; each slot gets a shooter
    // of type (a new standard one without).
    WeaponShooterBox* Box(int count, const std::string& lines = "", WeaponShooterBoxDescriptor* type = nullptr,
                          WeaponShooterDescriptor* shooterType = nullptr) {
        std::string text = "pos = 0 0 0\nscale = 8000 2000 8000\nshooterWaypoints {\n";
        for (int i = 0; i < count; i++) {
            text += " waypoint = " + std::to_string(1000 * i) + " 0 0\n";
        }
        text += "}\ntargetWaypoints {\n";
        for (int i = 0; i < count; i++) {
            text += " waypoint = " + std::to_string(1000 * i) + " 0 -3000\n";
        }
        text += "}\n" + lines;
        return BoxOf(text, type, shooterType);
    }
    WeaponShooterBox* BoxOf(const std::string& text, WeaponShooterBoxDescriptor* type = nullptr,
                            WeaponShooterDescriptor* shooterType = nullptr) {
        WeaponShooterBoxDescriptor* d = type ? type : BoxType();
        WeaponShooterBox* b = (WeaponShooterBox*)PropCreatorHelper<WeaponShooterBox>::Create(d);
        CompiledIni lines(text);
        b->pDescriptor = d;
        b->Init();
        for (QEIniLine* l = lines->GetFirstLine(); l; l = lines->GetNextLine(l)) {
            b->LoadLine(l);
        }
        b->LoadDone();
        WeaponShooterDescriptor* st = shooterType ? shooterType : (b->shooterCount ? ShooterType() : nullptr);
        for (int i = 0; i < b->shooterCount; i++) {
            b->shooters[i] = Shooter(st);
        }
        b->Resolve();
        b->Reset();
        boxes.push_back(b);
        return b;
    }
    WeaponShooter* Shooter(WeaponShooterDescriptor* d) {
        WeaponShooter* s = (WeaponShooter*)ShooterRow::CreateProp(d);
        CharacterPlacement_Load(s, d, "pos = 0 0 0\n");
        s->flags |= PROPFLAG_UPDATING | PROPFLAG_VISIBLE; // as the scene manager runs it
        shooters.push_back(s);
        return s;
    }
    // Every box and shooter gone (the types stay), for the next case.
    void Clear() {
        for (WeaponShooterBox* b : boxes) {
            b->Deinit();
            delete b;
        }
        boxes.clear();
        for (WeaponShooter* s : shooters) {
            s->Deinit();
            s->~WeaponShooter();
            ::operator delete((void*)s);
        }
        shooters.clear();
    }
    void HeroAt(const QEVector3& at) { victimMatrix.SetTranslation(at); }
    // One level frame: the shots of the frame reset, then every shooter
    // and box.
    void Frame() {
        WeaponShooter_NewFrame();
        for (WeaponShooter* s : shooters) {
            s->Update();
        }
        for (WeaponShooterBox* b : boxes) {
            b->Update();
        }
    }
    template <class Stop> float Run(float seconds, Stop stop) {
        float t = 0.0f;
        for (; t < seconds && !stop(); t += gUpdateTimeDelta) {
            Frame();
        }
        return t;
    }
    void Run(float seconds) {
        Run(seconds, [] { return false; });
    }
    static const char* AnimName(Character* c) {
        QEAnimScript* s = c->GetAnimScript();
        return s && s->GetCurrentAnim() ? s->GetCurrentAnimName() : "";
    }

    View* savedView = nullptr;
    std::vector<WeaponShooterBox*> boxes;
    std::vector<WeaponShooterBoxDescriptor*> boxTypes;
    std::vector<WeaponShooter*> shooters;
    std::vector<WeaponShooterDescriptor*> shooterTypes;
};

} // namespace
