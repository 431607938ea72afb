// The hero rig with the player hero: a ZuDescriptor type over the rig's
// model and Zu heroes taken through a chunk load's steps (no state entered
// yet), over a loaded mission table of three items (i1, i2, i3). A type
// with "BadFile = zu" plays the rig's script: three clips on the rig's
// model and skeleton, and two of the hero's events.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/render/model/QEAnimScript.h"
#include "game/flow/records/GameData.h"
#include "game/flow/records/MissionData.h"
#include "game/hero/HeroRig.h"
#include "game/hero/Zu.h"
#include "game/hero/ZuDescriptor.h"

class ZuWorld : public HeroWorld {
protected:
    void SetUp() override {
        AddFile("zu.bad.bni", CompileIniText("mesh hero\nskeleton hero\nanim relaxIdle\n0-1\ncycle loop\n"
                                             "anim leftThrow\n0-1\nevent LookAtOn 0\nanim rightCatch\n0-1\n"
                                             "event BiteHeadOn 1\n"));
        MdlModel zuhero = ModelFixture_SkinnedArm();
        MdlSubObject part = zuhero.subObjects[0];
        zuhero.subObjects.clear();
        for (const char* name : {"zu_Head", "zu_BiteHead", "zu_Glove"}) {
            part.name = name;
            zuhero.subObjects.push_back(part);
        }
        AddModel("zuhero", zuhero);
        HeroWorld::SetUp();
        QEAnimScript_InitModule();
        savedCreateMaterial = MissionData::pfnCreateMaterial;
        savedHero = gb.pHero;
        MissionData::pfnCreateMaterial = nullptr;
        missions.Load("missionData {\n items {\n  item {\n   id = i1\n  }\n  item {\n   id = i2\n  }\n"
                      "  item {\n   id = i3\n  }\n }\n}\n");
        GetMissionData()->InitFromIni(&missions.ini);
    }
    void TearDown() override {
        for (auto& z : zus) {
            z->Deinit();
        }
        zus.clear();
        HeroWorld::TearDown();
        EXPECT_TRUE(QEAnimScript::templates.IsEmpty()) << "every script released";
        QEAnimScript::templates.Deinit();
        GetMissionData()->Deinit();
        MissionData::pfnCreateMaterial = savedCreateMaterial;
        gb.pHero = savedHero;
    }
    // A player hero type of the section's keys, through a chunk load's steps.
    ZuDescriptor* ZuType(const std::string& keys = "", const std::string& model = "hero") {
        inis.push_back(std::make_unique<CompiledIni>());
        inis.back()->Load("[Zu]\nModel = " + model + "\n" + keys);
        auto d = std::make_unique<ZuDescriptor>();
        ZuDescriptor* z = d.get();
        z->Init();
        z->ParseGMSection(&inis.back()->ini, inis.back()->ini.GetFirstLine());
        z->CreateGeometry();
        if (!z->pAnimScript && z->pModel) {
            // Made again with the rig's skeleton.
            z->pModel->Destroy();
            z->pModel = Model::Create(model.c_str(), "hero");
            z->pAnimation = z->pModel ? z->pModel->GetAnimation() : nullptr;
        }
        z->LoadDone();
        z->Resolve();
        types.push_back(std::move(d));
        return z;
    }
    // A hero of type d placed by the lines, up to and including Resolve.
    Zu* PlaceZu(ZuDescriptor* d, const std::string& lines = "pos = 0 0 0\n") {
        CompiledIni placement(lines);
        auto z = std::make_unique<Zu>();
        z->pDescriptor = d;
        z->Init();
        for (QEIniLine* l = placement->GetFirstLine(); l; l = placement->GetNextLine(l)) {
            z->LoadLine(l);
        }
        z->CreateGeometry();
        z->LoadDone();
        z->pNextInstance = d->pFirstInstance;
        d->pFirstInstance = z.get();
        z->Resolve();
        zus.push_back(std::move(z));
        return zus.back().get();
    }
    static Item* FindItem(int number) { return GetMissionData()->FindItem(('i' << 24) | number); }

    CompiledIni missions;
    Material* (*savedCreateMaterial)(const char*, u32) = nullptr;
    QEProp* savedHero = nullptr;
    std::vector<std::unique_ptr<Zu>> zus;
};
