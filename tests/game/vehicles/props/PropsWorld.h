// The rescue field with the land vehicles' scenery props: a sheep (a box
// 60 x 50 x 80 with "r_044_sheep" 60 up and a script of "walk", "idle",
// "panic" and a short "fallOver"), the ice chunk "Prop_0062_ice_03" and an
// ice block with two fragments each, a boat with "R_Cannon01" at +X and
// "R_Cannon02" at -X, a ring, the hero away, the path manager (paths
// made by Region are taken down with the test) and the prop resolver.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "../../craft/rescue/RescueWorld.h"
#include "engine/core/files/IniFixture.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/render/model/QEAnimScript.h"
#include "framework/PXPath.h"
#include "framework/physics/PXShatter.h"
#include "framework/physics/PXShatter2.h"
#include "game/actors/CharacterServices.h"
#include "game/flow/HeroDouble.h"
#include "game/props/PathProps.h"

// A prop that keeps the ids it hears; the ice tests' crystal (with the link
// the crystal lists run through) and the event targets.
class Listener : public QEProp {
public:
    Listener() {
        type.Init();
        pDescriptor = &type;
        QEProp::Init();
        chunkIndex = -1;
        matrix.SetIdentity();
        pLocalToWorld = &matrix;
    }
    ~Listener() override { pDescriptor = nullptr; }
    void Message(QEMessage* m) override { heard.push_back(m->id); }
    int Count(int id) const { return (int)std::count(heard.begin(), heard.end(), id); }

    QEPropDescriptor type;
    Matrix matrix;
    QEProp* link = nullptr;
    std::vector<int> heard;
};

inline MdlModel PropsWorld_Fragmented(float w, float h, float d) {
    MdlModel m;
    m.materials = {"ice_white"};
    m.subObjects.push_back(Rescue_Box("body", w, h, d));
    for (int i = 0; i < 2; i++) {
        m.subObjects.push_back(Rescue_Box("f_piece" + std::to_string(i), 0.3f * w, 0.3f * h, 0.3f * d,
                                          (i - 0.5f) * 0.3f * w, 0.7f * h, 0));
    }
    return m;
}

class PropsWorld : public RescueWorld {
protected:
    void AddModels() override {
        MdlModel sheep;
        sheep.materials = {"wool"};
        sheep.subObjects.push_back(Rescue_Box("body", 60, 50, 80));
        sheep.refPoints.push_back(Rescue_Point("r_044_sheep", 0, 60, 0));
        AddModel("TestSheep", sheep);
        AddFile("TestSheep.bad.bni", CompileIniText("mesh TestSheep\nskeleton none\nanim walk\n0-30\ncycle loop\n"
                                                    "anim idle\n30-60\ncycle loop\nanim panic\n60-90\ncycle loop\n"
                                                    "anim fallOver\n90-96\n"));
        AddModel("Prop_0062_ice_03", PropsWorld_Fragmented(10, 30, 10));
        AddModel("TestIceBlock", PropsWorld_Fragmented(100, 100, 100));
        MdlModel boat;
        boat.materials = {"planks"};
        boat.subObjects.push_back(Rescue_Box("hull", 100, 40, 300));
        boat.refPoints.push_back(Rescue_Point("R_Cannon01", 60, 40, 0));
        boat.refPoints.push_back(Rescue_Point("R_Cannon02", -60, 40, 0));
        AddModel("TestBoat", boat);
        MdlModel ring;
        ring.materials = {"ring_gold"};
        ring.subObjects.push_back(Rescue_Box("ring", 400, 400, 10));
        AddModel("TestRing", ring);
    }
    void SetUp() override {
        RescueWorld::SetUp();
        QEAnimScript_InitModule();
        PXShatter_Init();
        PXShatter2::InitModule();
        PXPathManager::Init(4);
        QESceneManager::PropResolver_Init();
        savedServices = gCharacterServices;
        gb.pHeroInterface = &hero;
        hero.matrix.SetTranslation(QEVector(-2500.0f, 0.0f, 2500.0f));
    }
    void TearDown() override {
        maker.Clear();
        for (PXPathSegmentProp* p : paths) {
            p->Deinit();
            ::operator delete(p);
        }
        paths.clear();
        QESceneManager::PropResolver_Deinit();
        PXPathManager::Deinit();
        PXShatter2::DeinitModule();
        PXShatter_Deinit();
        gCharacterServices = savedServices;
        RescueWorld::TearDown();
        QEAnimScript::templates.Deinit();
    }
    // A type-1 path (a sheep's fenced region) through the points.
    void Region(const std::vector<QEVector3>& pts) { paths.push_back(PathProps_Make(1, pts)); }
    // As a chunk links the instances of a type.
    static void Link(QEProp* p) {
        p->pNextInstance = p->pDescriptor->pFirstInstance;
        p->pDescriptor->pFirstInstance = p;
    }

    HeroDouble hero;
    CharacterServices savedServices;
    std::vector<PXPathSegmentProp*> paths;
};
