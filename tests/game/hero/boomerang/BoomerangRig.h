// The boomerang tests' world: the hero rig's disc and missions (items i1,
// i2, i3), a scene whose creation table has "CLS_Boomerang" and whose
// descriptor ini has the kinds given, stone collections made directly
// (name and ability word with a level), a boomerang model "rang" with its
// reference points, and a hand script "rangs" with the four hand clips and
// their events on the rig's skeleton.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene/SceneFixture.h"
#include "game/flow/records/RadizuStone.h"
#include "game/hero/ZuRig.h"
#include "game/hero/boomerang/Boomerang.h"
#include "game/hero/boomerang/BoomerangDescriptor.h"
#include "game/hero/boomerang/BoomerangManager.h"

// Receives the boomerangs' status messages.
class RangOwner : public QEProp {
public:
    void Message(QEMessage* m) override {
        if (m->id == MSG_BOOMERANG_STATUS) {
            statuses.push_back(((BoomerangStatusMessage*)m)->status * (((BoomerangStatusMessage*)m)->bLeft ? -1 : 1));
        }
    }
    std::vector<int> statuses; // status, negative for the left hand
};

// A boomerang whose throw only leaves the hand (the flights come later):
// it locks its kind and is fired, or refuses while bRefuse is set.
class FlyingRang : public Boomerang {
public:
    bool Fire(QEVector3*, QEVector3*) override {
        if (bRefuse) {
            return false;
        }
        GetDescriptor()->LockAbilities();
        flags |= FLAG_LOCKED;
        state = STATE_FIRED;
        return true;
    }
    static QEProp* Create(QEPropDescriptor*) { return QE_NEW FlyingRang(); }
    static inline bool bRefuse = false;
};

class BoomerangWorld : public ZuWorld {
protected:
    void SetUp() override {
        MdlModel rang = BoxModel({"wood"}, {{0}, {0}});
        rang.subObjects[1].name = "a_motion";
        MdlRefPoint attach;
        attach.name = "R_RangAttach";
        attach.origin[0] = 0.0f;
        attach.origin[1] = 0.0f;
        attach.origin[2] = 10.0f;
        MdlRefPoint tip1 = attach, tip2 = attach;
        tip1.name = "r_rang01";
        tip1.origin[2] = -20.0f;
        tip2.name = "r_rang02";
        tip2.origin[2] = 20.0f;
        rang.refPoints = {attach, tip1, tip2};
        AddModel("rang", rang);
        AddFile("rangs.bad.bni",
                CompileIniText("mesh hero\nskeleton hero\nanim leftThrow\n0-1\nevent leftThrowBoomerang 1\n"
                               "anim rightThrow\n0-1\nevent rightThrowBoomerang 1\nanim leftCatch\n0-1\n"
                               "event leftCatch 1\nanim rightCatch\n0-1\nevent rightCatch 1\nanim noEvent\n0-1\n"));
        ZuWorld::SetUp();
        FlyingRang::bRefuse = false;
        owner.flags = 0;
        owner.groupMask = 1;
        savedHeroProp = gb.pHero;
        gb.pHero = nullptr;
    }
    void TearDown() override {
        manager.Deinit();
        if (owner.script) {
            owner.script->Deinit();
            owner.script.reset();
        }
        if (owner.model) {
            owner.model->Destroy();
            owner.model = nullptr;
        }
        for (QEProp* p : scene.props) {
            p->Deinit();
            delete p;
        }
        scene.props.clear();
        for (QEPropDescriptor* d : scene.descriptors) {
            d->Deinit();
            delete d;
        }
        scene.descriptors.clear();
        if (bScene) {
            scene.Deinit();
        }
        GetRadizuStoneManager()->Deinit();
        Boomerang::sounds.Deinit();
        gb.pHero = savedHeroProp;
        ZuWorld::TearDown();
    }

    // Stone collections by name, each with one basic ability word (ability
    // bits and a level in the low three bits).
    void Stones(const std::vector<std::pair<std::string, s32>>& list) {
        RadizuStoneManager* st = GetRadizuStoneManager();
        st->Deinit();
        st->collectionCount = st->abilityCount = (s32)list.size();
        st->collections = QEHeap_NewZeroedArray<RadizuStoneCollection>((int)list.size());
        st->abilities = QEHeap_NewZeroedArray<RadizuStoneAbility>((int)list.size());
        for (size_t i = 0; i < list.size(); i++) {
            RadizuStoneCollection* c = &st->collections[i];
            c->SetDefaults(st);
            c->nameCrc = RadizuStoneManager::NameCrc(list[i].first.c_str());
            st->abilities[i].SetDefaults();
            st->abilities[i].flags = list[i].second;
            c->pBasicAbility = &st->abilities[i];
            c->CalculateCurrentAbilities();
        }
    }
    // The scene over these kind sections (each becomes "[name]\nalias =
    // CLS_Boomerang\n" and its keys).
    void Kinds(const std::vector<std::pair<std::string, std::string>>& kinds) {
        std::string text;
        for (auto& k : kinds) {
            text += "[" + k.first + "]\nalias = CLS_Boomerang\n" + k.second;
        }
        kindIni.Load(text);
        QESceneManagerInit init = {};
        init.pDescriptorIni = &kindIni.ini;
        init.pCreationTable = table;
        scene.Init(&init);
        bScene = true;
    }
    BoomerangDescriptor* Kind(const char* name) { return (BoomerangDescriptor*)scene.CreateDescriptor(name, nullptr); }
    // The manager over the kinds named, owned by the rig's owner prop; with
    // bScript the owner plays the hand clips.
    void StartManager(const std::vector<const char*>& names, bool bScript = false, u32 initialType = 0) {
        kindNames = names;
        BoomerangManagerInit init;
        init.rangNames = kindNames.data();
        init.numTypes = (u32)kindNames.size();
        init.initialType = initialType;
        init.pOwner = &owner;
        if (bScript) {
            owner.model = Model::Create("hero", "hero");
            owner.script = std::make_unique<QEAnimScript>();
            owner.script->Init("rangs", owner.model);
            init.pAnimScript = owner.script.get();
            init.waistNode = 0;
            init.bicepNode[0] = 1;
            init.bicepNode[1] = 2;
            init.anims.pBothThrowAnim = owner.script->GetAnim("leftThrow");
            for (int s = 0; s < 2; s++) {
                init.anims.pThrowAnim[s] = owner.script->GetAnim(s ? "rightThrow" : "leftThrow");
                init.anims.pCatchAnim[s] = owner.script->GetAnim(s ? "rightCatch" : "leftCatch");
            }
        }
        manager.Init(&init);
    }
    // One frame: the manager's update with both hands at the origin, then
    // its animation step.
    void Frame() {
        Matrix hand;
        hand.SetIdentity();
        QEVector4 colour = {1.0f, 1.0f, 1.0f, 1.0f};
        manager.Update(&hand, &hand, &colour, false, true);
        manager.UpdateAnimation(owner.model);
    }
    // The front boomerang of the held kind's hand leaves it, as a throw
    // does.
    Boomerang* Fly(int side) {
        BoomerangWeapon* w = manager.GetCurrentWeapon(side);
        Boomerang* b = w->GetLoaded(0);
        w->DoFire();
        return b;
    }

    QEPropCreationTable table[2] = {{"CLS_Boomerang", Boomerang_CreateDescriptor, FlyingRang::Create},
                                    {nullptr, nullptr, nullptr}};
    struct Owner : RangOwner {
        Model* model = nullptr;
        std::unique_ptr<QEAnimScript> script;
    } owner;
    CompiledIni kindIni;
    TestScene scene;
    bool bScene = false;
    std::vector<const char*> kindNames;
    BoomerangManager manager;
    QEProp* savedHeroProp = nullptr;
};
