// The mech's bay (bringing the mech home, unless it is parked in the box
// already or driven) and the force-field walls (fading in near a driven
// mech, shoving it back with damage, harmless to the hero on foot).
#include "game/mech/RadizuBay.h"

#include <math.h>

#include "engine/core/scene/QESceneManager.h"
#include "engine/render/model/Model.h"
#include "framework/PXPath.h"
#include "game/actors/HurtMessage.h"
#include "game/flow/HeroDouble.h"
#include "game/mech/RadizuWorld.h"
#include "game/props/PropMaker.h"

namespace {

// The current hero as the force field sees it: on foot (type 0) or a
// mech (type 1) standing at a point; it keeps the hurts it is sent.
class StandingHero : public HeroDouble {
public:
    // The hurts are kept as copies, so a test can still read them after the call that delivered
    // the message has returned.
    struct Body : QEProp {
        void Message(QEMessage* m) override {
            if (m->id == HurtMessage::ID) {
                hurts.push_back(*(HurtMessage*)m);
            }
        }
        std::vector<HurtMessage> hurts;
    };
    // The prop shares the hero's own matrix, so At() moves both at once. A copied StandingHero
    // would still point at the matrix of the first.
    StandingHero() { body.pLocalToWorld = &matrix; }
    int GetHeroType() override { return type; }
    QEProp* GetProp() override { return &body; }
    // The force field scales its reach by this radius: at 80 the shove starts within 1.8 x 80 =
    // 144 of the wall's line.
    float GetCollideRadius() override { return 80.0f; }
    void At(const QEVector3& p) {
        matrix.SetIdentity();
        matrix.SetTranslation(p);
    }
    int type = 1;
    Body body;
};

class RadizuBase : public RadizuWorld {
protected:
    // The bay's pad: a box 200 across (x and z -100..100), 20 tall.
    void AddModels() override {
        MdlModel pad;
        pad.materials = {"bay"};
        MdlSubObject s;
        s.name = "pad";
        MdlPart p;
        p.material = 0;
        const uint8_t white[4] = {255, 255, 255, 255};
        // The centre is at half the height, so the pad rests on y = 0 instead of reaching below
        // it.
        const float size[3] = {200.0f, 20.0f, 200.0f}, at[3] = {0.0f, 10.0f, 0.0f};
        Mdl_AddBox(&p, size, at, white);
        s.parts.push_back(p);
        pad.subObjects.push_back(s);
        AddModel("TestBay", pad);
    }
    void SetUp() override {
        RadizuWorld::SetUp();
        // Saved before RadizuBay_Install, which fills in gMechServices. TearDown writes the whole
        // struct back so that the bay's functions do not stay behind for other tests.
        savedServices = gMechServices;
        RadizuBay_Install();
        QESceneManager::PropResolver_Init();
        // The current bay is a static that outlives the test, so it is cleared here and again in
        // TearDown.
        RadizuBay::currentBayID = 0;
        gb.pHeroInterface = &hero;
        hero.At(V(0, 0, 0));
        PXPathManager::Init(21);
    }
    void TearDown() override {
        // The fields go first, then the paths they were resolved over, and the path manager last,
        // because RemovePath still needs it.
        for (RadizuForceField* f : fields) {
            f->Deinit();
            delete f;
        }
        for (PXPathSegment* s : paths) {
            PXPathManager::RemovePath(s);
            s->Deinit();
            delete s;
        }
        PXPathManager::Deinit();
        maker.Clear();
        RadizuBay::currentBayID = 0;
        QESceneManager::PropResolver_Deinit();
        gMechServices = savedServices;
        RadizuWorld::TearDown();
    }
    // A parked mech of prop id 77 at the point and a bay of id 88 for it.
    RadizuBay* BayFor(Radizu** mech, const QEVector3& mechAt, const std::string& bayType = "") {
        Radizu* m = Place(Type(), "pos = 0 0 -200\n");
        m->id = 77;
        m->chunkIndex = -1;
        QESceneManager::PropResolver_Add(m, "mech");
        // The mech is first placed at one fixed spot and only then moved to the wanted one, so its
        // placement is the same in every test.
        m->TeleportPos(mechAt, nullptr);
        *mech = m;
        RadizuBayDescriptor* d = maker.Type<RadizuBayDescriptor, RadizuBay>(bayType);
        RadizuBay* bay = maker.Make<RadizuBayDescriptor, RadizuBay>(d, "radizuID = 77\n");
        // The bay knows its mech only by this id, which the prop resolver looks up. That is why
        // the mech gets id 77 and is added to the resolver.
        bay->id = 88;
        bay->chunkIndex = -1;
        QESceneManager::PropResolver_Add(bay, "bay");
        // One matrix serves every bay of a test, so they all stand at (-500, 0, 300). With the pad
        // as model, the box there covers x -600..-400 and z 200..400.
        bayMatrix.SetIdentity();
        bayMatrix.SetTranslation(V(-500, 0, 300));
        bay->pLocalToWorld = &bayMatrix;
        return bay;
    }
    // A type-20 path through the points and a force field over it, resolved.
    RadizuForceField* Field(const std::vector<QEVector3>& points) {
        // With no points no path is added, but paths from earlier calls in the same test are still
        // in the manager.
        if (!points.empty()) {
            std::string text = "type = 20\nwaypoints {\n";
            char line[96];
            for (const QEVector3& p : points) {
                snprintf(line, sizeof(line), " waypoint = %g %g %g\n", p.x, p.y, p.z);
                text += line;
            }
            text += "}\n";
            inis.push_back(std::make_unique<CompiledIni>());
            inis.back()->Load(text);
            PXPathSegment* s = new PXPathSegment;
            s->Init();
            for (QEIniLine* l = (*inis.back())->GetFirstLine(); l; l = (*inis.back())->GetNextLine(l)) {
                s->LoadLine(l, "waypoints");
            }
            s->LoadDone();
            PXPathManager::AddPath(s);
            paths.push_back(s);
        }
        descriptor.Init();
        RadizuForceField* f = new RadizuForceField;
        f->pDescriptor = &descriptor;
        f->Init();
        // Resolving looks the path up, so it has to come after LoadDone and AddPath.
        f->ResolveForceField();
        fields.push_back(f);
        return f;
    }

    MechServices savedServices = {};
    StandingHero hero;
    PropMaker maker;
    Matrix bayMatrix;
    QEPropDescriptor descriptor;
    // TearDown deletes whatever is listed here. A test that deletes a field itself must also take
    // it out of the list, or it would be freed twice.
    std::vector<RadizuForceField*> fields;
    std::vector<PXPathSegment*> paths;
};

} // namespace

TEST_F(RadizuBase, SwitchingOnABayMakesItCurrentAndBringsTheParkedMech) {
    hero.type = 0; // on foot: nobody drives the mech
    Radizu* m = nullptr;
    RadizuBay* bay = BayFor(&m, V(100, 0, -200));
    EXPECT_EQ(RadizuBay::GetCurrent(), nullptr);
    bay->SimpleMessage(PROPFLAG_MSG_FUNCTION_ON);
    EXPECT_EQ(RadizuBay::GetCurrent(), bay);
    EXPECT_NEAR(m->GetPos().x, -500.0f, 1e-3f);
    EXPECT_NEAR(m->GetPos().y, 30.0f, 1e-3f) << "30 above the bay";
    EXPECT_EQ(m->fade, 0.0f) << "it grows in afresh";
    // Through the mech's services, as checkpoints ask.
    ASSERT_NE(gMechServices.GetCurrentBay, nullptr);
    EXPECT_EQ(gMechServices.GetCurrentBay(), bay);
    gMechServices.LevelUnload();
    EXPECT_EQ(RadizuBay::GetCurrent(), nullptr) << "a stale id would name a prop of the next level";
}

TEST_F(RadizuBase, ABaySwitchedOnWhileTheMechIsDrivenWaitsForTheRespawn) {
    hero.type = 1;
    Radizu* m = nullptr;
    RadizuBay* bay = BayFor(&m, V(100, 0, -200));
    bay->SimpleMessage(PROPFLAG_MSG_FUNCTION_ON);
    EXPECT_EQ(RadizuBay::GetCurrent(), bay);
    EXPECT_NEAR(m->GetPos().x, 100.0f, 1e-3f) << "left where it is";
    // With false the mech is moved although the hero still counts as driving, and it arrives at
    // fade 1. With true, as in the next test, a moved mech starts again from fade 0.
    bay->MoveRadizuToHere(false); // the respawn's call
    EXPECT_NEAR(m->GetPos().x, -500.0f, 1e-3f);
    EXPECT_EQ(m->fade, 1.0f);
}

TEST_F(RadizuBase, AMechParkedInsideTheBaysBoxIsLeftAloneWhateverItsHeight) {
    hero.type = 0;
    const struct {
        QEVector3 at;
        bool bMoved;
    } cases[] = {
        {V(-500, 0, 300), false},   {V(-420, 250, 220), false}, // inside in x and z, height ignored
        {V(-390, 0, 300), true},    {V(-500, 0, 410), true},
    };
    for (const auto& c : cases) {
        Radizu* m = nullptr;
        RadizuBay* bay = BayFor(&m, c.at, "Model = TestBay\n");
        ASSERT_NE(bay->pModel, nullptr);
        // Starting from 1 tells the two outcomes apart: a move drops the fade to 0, a mech left
        // alone keeps it.
        m->fade = 1.0f;
        bay->MoveRadizuToHere(true);
        EXPECT_NEAR(m->GetPos().x, c.bMoved ? -500.0f : c.at.x, 1e-3f) << c.at.x << " " << c.at.z;
        EXPECT_NEAR(m->GetPos().y, c.bMoved ? 30.0f : c.at.y, 1e-3f) << c.at.x << " " << c.at.z;
        EXPECT_EQ(m->fade, c.bMoved ? 0.0f : 1.0f);
        // The next round registers a new mech and bay under the same ids 77 and 88, so the old
        // pair must not be there to answer the lookup.
        QESceneManager::PropResolver_Remove(m);
        QESceneManager::PropResolver_Remove(bay);
    }
}

TEST_F(RadizuBase, ABayWithoutItsMechDoesNothing) {
    hero.type = 0;
    Radizu* m = nullptr;
    RadizuBay* bay = BayFor(&m, V(100, 0, -200));
    bay->radizuID = 0;
    bay->MoveRadizuToHere(true);
    // Unlike 0, this id does resolve to a prop, so finding something is not enough: the bay must
    // also see that it is no mech.
    bay->radizuID = 88; // the bay itself: no mech
    bay->MoveRadizuToHere(true);
    EXPECT_NEAR(m->GetPos().x, 100.0f, 1e-3f);
}

TEST_F(RadizuBase, AWallSectionFadesInNearADrivenMechAndShovesItBackWithDamage) {
    RadizuForceField* f = Field({V(-1000, 0, 0), V(1000, 0, 0)});
    ASSERT_EQ(f->sectionCount, 1);
    EXPECT_FLOAT_EQ(f->sections[0].tiling, 10.0f);
    hero.At(V(0, 0, 599));
    // Twelve frames of 1/30 s are 0.4 s, and 0.4 x 1.25 = 0.5. Twelve more bring the alpha to 1.
    for (int i = 0; i < 12; i++) {
        f->UpdateForceField();
    }
    EXPECT_NEAR(f->sections[0].alpha, 0.5f, 1e-4f) << "1.25 a second";
    for (int i = 0; i < 12; i++) {
        f->UpdateForceField();
    }
    EXPECT_NEAR(f->sections[0].alpha, 1.0f, 1e-4f) << "fully visible after 0.8 s";
    EXPECT_TRUE(hero.body.hurts.empty());

    // The hero is 100 from the line and off the section's middle, so the shove must start from the
    // nearest point, (300, 0), to point along z alone. The source is that point at the hero's
    // height of 40.
    hero.At(V(300, 40, 100)); // within 1.8 x 80 of the wall's line
    f->UpdateForceField();
    ASSERT_EQ(hero.body.hurts.size(), 1u);
    const HurtMessage& h = hero.body.hurts[0];
    EXPECT_EQ(h.type, (u32)HurtMessage::TYPE_KNOCK_BACK);
    EXPECT_EQ(h.amount, 2.0f);
    EXPECT_EQ(h.pSource, nullptr);
    EXPECT_NEAR(h.knockBack.x, 0.0f, 1e-3f);
    EXPECT_NEAR(h.knockBack.y, 20.0f, 1e-4f);
    EXPECT_NEAR(h.knockBack.z, 200.0f, 1e-4f) << "straight away from the wall's line";
    EXPECT_NEAR(h.sourcePos.x, 300.0f, 1e-3f);
    EXPECT_NEAR(h.sourcePos.y, 40.0f, 1e-3f);
    EXPECT_NEAR(h.sourcePos.z, 0.0f, 1e-3f);
}

TEST_F(RadizuBase, TheHeroOnFootWalksThroughAnUnseenHarmlessWall) {
    RadizuForceField* f = Field({V(-1000, 0, 0), V(1000, 0, 0)});
    hero.type = 0;
    // Ten units from the line is deep inside the reach of 144, and the 30 frames last longer than
    // a full fade, so only the hero's type keeps the wall unseen.
    hero.At(V(0, 0, 10));
    for (int i = 0; i < 30; i++) {
        f->UpdateForceField();
    }
    EXPECT_EQ(f->sections[0].alpha, 0.0f);
    EXPECT_TRUE(hero.body.hurts.empty());
}

TEST_F(RadizuBase, PathsBeyond30SectionsAreCutAndNoPathGivesNoWall) {
    std::vector<QEVector3> points;
    // Forty points make 39 sections, nine more than are kept.
    for (int i = 0; i < 40; i++) {
        points.push_back(V(100.0f * (float)i, 0, 0));
    }
    EXPECT_EQ(Field(points)->sectionCount, RadizuForceField::MAX_SECTIONS);
    // Taken out of the manager so that the next field finds no path. They stay in the list, since
    // TearDown still has to delete them.
    for (PXPathSegment* s : paths) {
        PXPathManager::RemovePath(s);
    }
    RadizuForceField* none = Field({});
    EXPECT_EQ(none->sectionCount, 0);
    none->UpdateForceField();
}

TEST_F(RadizuBase, MoveHomeBringsAParkedMechToItsBayAndFinishesItEvenWhenBoarded) {
    hero.type = 0;
    Radizu* m = nullptr;
    RadizuBay* bay = BayFor(&m, V(100, 0, -200));
    m->flags |= PROPFLAG_UPDATING;
    // Set directly, because switching the bay on would already bring the mech over and leave
    // nothing for message 301 to move.
    RadizuBay::currentBayID = bay->id;
    m->SimpleMessage(301);
    EXPECT_NEAR(m->GetPos().x, -500.0f, 1e-3f);
    EXPECT_EQ(m->GetState(), Radizu::STATE_FINISH);
    EXPECT_EQ(m->health, 0.0f);
    // Boarded, it stays where it is but is finished all the same: the
    // level asks for it.
    m->TeleportPos(V(100, 0, -200), nullptr);
    m->bBoarded = true;
    m->health = 1.0f;
    m->SimpleMessage(301);
    EXPECT_NEAR(m->GetPos().x, 100.0f, 1e-3f);
    EXPECT_EQ(m->GetState(), Radizu::STATE_FINISH);
    EXPECT_EQ(m->health, 0.0f);
    m->bBoarded = false;
}

TEST_F(RadizuBase, TheWallMaterialLastsWhileAnyForceFieldHoldsIt) {
    RadizuForceField* a = Field({V(0, 0, 0), V(100, 0, 0)});
    RadizuForceField* b = Field({});
    // Field() only resolves, so it is LoadDone that takes a share of the material, and Deinit that
    // gives it back.
    a->LoadDone();
    b->LoadDone();
    a->LoadDone(); // a second LoadDone takes no second share
    Material* shared = RadizuForceField::pMaterial;
    EXPECT_EQ(RadizuForceField::materialUsers, 2);
    a->Deinit();
    fields.erase(fields.begin());
    delete a;
    EXPECT_EQ(RadizuForceField::pMaterial, shared) << "the other field still draws with it";
    EXPECT_EQ(RadizuForceField::materialUsers, 1);
    b->Draw();
    b->Deinit();
    fields.clear();
    delete b;
    EXPECT_EQ(RadizuForceField::pMaterial, nullptr);
    EXPECT_EQ(RadizuForceField::materialUsers, 0);
}
