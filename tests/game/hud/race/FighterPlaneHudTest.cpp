// The fighter-plane HUD: a slot with no count and a part charge, the
// one-player kills line beside "Player Two", the score line of large and
// negative values, the radar's dots (32 at most in the table's order, only
// the blocker among the damageable props, the rest cleared) and the
// wide-screen re-layout at the next draw.
#include "game/hud/race/FighterPlaneHud.h"

#include <string>
#include <vector>

#include "../HudFixture.h"
#include "engine/core/scene/QEProp.h"
#include "game/flow/records/GameData.h"
#include "game/flow/services/GameServices.h"
#include "game/hud/Map.h"
#include "game/hud/Maps.h"
#include "game/hud/MechHud.h"
#include "game/hud/OpalHud.h"
#include "game/hud/UITools.h"

namespace {

// Descriptors of one target kind, each with its instances linked.
struct FakeKind {
    // New instances go in at the head, so the list runs backwards: for two instances
    // pFirstInstance is the second one made and its pNextInstance the first. The name is kept by
    // address, which suits the string literals passed here.
    void Add(const char* name, int instances) {
        descriptors.push_back(new QEPropDescriptor());
        QEPropDescriptor* d = descriptors.back();
        d->name = name ? (char*)name : nullptr;
        d->pFirstInstance = nullptr;
        for (int i = 0; i < instances; i++) {
            props.push_back(new QEProp());
            QEProp* p = props.back();
            p->pNextInstance = d->pFirstInstance;
            d->pFirstInstance = p;
        }
    }
    // Follows the walk the HUD expects: null asks for the first descriptor, and each answer is
    // passed back to get the one after it. The last descriptor, or one not in the list, gives
    // nullptr and ends the walk.
    QEPropDescriptor* Next(QEPropDescriptor* after) const {
        if (!after) {
            return descriptors.empty() ? nullptr : descriptors[0];
        }
        for (size_t i = 0; i + 1 < descriptors.size(); i++) {
            if (descriptors[i] == after) {
                return descriptors[i + 1];
            }
        }
        return nullptr;
    }
    ~FakeKind() {
        for (QEPropDescriptor* d : descriptors) {
            d->name = nullptr; // not the scene manager's
            delete d;
        }
        // Props are freed from their own list and not through the instance links, so the
        // descriptors can go first.
        for (QEProp* p : props) {
            delete p;
        }
    }
    std::vector<QEPropDescriptor*> descriptors;
    std::vector<QEProp*> props;
};

// The walks are plain function pointers and cannot carry a FakeKind, so they reach it through
// these globals. NextTurret and NextDamageable do not check for null: set the global before
// installing its walk.
FakeKind* gTurrets = nullptr;
FakeKind* gDamageable = nullptr;
QEPropDescriptor* NextTurret(QEPropDescriptor* after) { return gTurrets->Next(after); }
QEPropDescriptor* NextDamageable(QEPropDescriptor* after) { return gDamageable->Next(after); }

// Builds a one-HUD fixture in the normal screen shape. The whole table of prop services is copied
// before a test changes it and put back afterwards, since the walks installed by a test lead to
// FakeKind objects that live only in its body.
class FighterPlaneHudTest : public HudUITest {
protected:
    void SetUp() override {
        HudUITest::SetUp();
        savedProps = gPropServices;
        GetGameData()->GetGameSettings()->bWideScreen = 0;
        hud = FighterPlaneHud::Create("fe_999_p1icon");
        ASSERT_TRUE(hud);
    }
    void TearDown() override {
        // A fatal failure in SetUp skips the test body but not TearDown, so the HUD can be null
        // here.
        if (hud) {
            hud->Destroy();
        }
        gPropServices = savedProps;
        gTurrets = gDamageable = nullptr;
        GetGameData()->GetGameSettings()->bWideScreen = 0;
        HudUITest::TearDown();
    }
    // The container's first MAX_DOTS children are the radar dots, so the cast holds for 0 to 31
    // only; the racers' arrows are children of the same container.
    MapDot* Dot(int i) const { return (MapDot*)hud->radar->dotContainer->GetChild(i); }
    FighterPlaneHud* hud = nullptr;
    PropServices savedProps;
};

TEST_F(FighterPlaneHudTest, ASlotWithoutCountShowsItsIconLabelAndRoundedUpCharge) {
    hud->SetUpHudPositions(1);
    hud->ShowHud(1, false, false);
    // Player 0, slot 1, shown. The count of -1 means that there is none, so countText stays
    // hidden, while the charge of 2.5 is rounded up to "3". Visibility changes at once, but the
    // line is written by Update.
    hud->SetPickupHud(0, 1, true, -1, 2.5f);
    const FighterPickupSlot& s = hud->players[0].slots[1];
    EXPECT_TRUE(s.icon->bVisible);
    EXPECT_TRUE(s.label->bVisible);
    EXPECT_TRUE(s.chargeText->bVisible);
    EXPECT_FALSE(s.countText->bVisible);
    hud->Update();
    EXPECT_STREQ(s.chargeLine, "3");
    EXPECT_STREQ(s.icon->textureName, "fe_999_turbolaser");
    // The first shown slot of one player stacks at the top, 48 units.
    EXPECT_EQ(s.icon->attributes.position.x, 70.0f);
    EXPECT_EQ(s.icon->attributes.position.y, 190.0f);
    EXPECT_EQ(s.icon->attributes.width, 48.0f);
    // The hide flag wins over the values: a count of 2 and a charge of 1 are given, yet both texts
    // stay hidden.
    hud->SetPickupHud(0, 1, false, 2, 1.0f);
    EXPECT_FALSE(s.icon->bVisible);
    EXPECT_FALSE(s.chargeText->bVisible);
    EXPECT_FALSE(s.countText->bVisible);
}

TEST_F(FighterPlaneHudTest, OnePlayerWithKillsShowsTheOpponentsKillsBesidePlayerTwo) {
    hud->SetUpHudPositions(1);
    hud->ShowHud(1, true, true);
    EXPECT_TRUE(hud->opponentLabel->bVisible);
    EXPECT_STREQ(hud->opponentName, "Player Two");
    EXPECT_TRUE(hud->players[1].killText->bVisible);
    EXPECT_TRUE(hud->players[1].icon->bVisible);
    EXPECT_TRUE(hud->players[0].killText->bVisible);
    EXPECT_TRUE(hud->scoreText->bVisible);
    EXPECT_FALSE(hud->players[1].meter->bVisible) << "one plane, one meter";
    // With one plane the second block serves the opponent: its kill count is set and drawn
    // although its meter is hidden. The text changes at the next Update, which is why one precedes
    // each check of a line.
    hud->SetKillCount(1, 4);
    hud->SetKillCount(0, 7);
    hud->Update();
    EXPECT_STREQ(hud->players[1].killLine, "4");
    EXPECT_STREQ(hud->players[0].killLine, "7");
    EXPECT_EQ(hud->players[1].killText->attributes.position.x, 570.0f);
    EXPECT_EQ(hud->players[1].killText->attributes.position.y, 68.0f);
    hud->Reset();
    hud->Update();
    EXPECT_STREQ(hud->players[1].killLine, "0");
    hud->HideHud();
    EXPECT_FALSE(hud->opponentLabel->bVisible);
    EXPECT_FALSE(hud->players[0].meter->bVisible);
}

TEST_F(FighterPlaneHudTest, TheScoreLineHoldsAnyNumber) {
    hud->ShowHud(1, false, true);
    // The values sit on both sides of a change in length, such as 999 and 1000 or -99 and -100.
    // The smallest int is written as a difference because 2147483648 does not fit an int; it gives
    // the longest line, 11 characters and the terminator.
    for (int value : {0, 999, 1000, 123456789, -99, -100, -2147483647 - 1}) {
        hud->scoreValue = value;
        hud->Update();
        EXPECT_EQ(std::string(hud->scoreLine), std::to_string(value));
    }
}

TEST_F(FighterPlaneHudTest, MoreThan32TargetsGiveTheFirst32InOrderAndClearTheRest) {
    FakeKind turrets, damageable;
    // 20 and 13 make 33 turrets for 32 dots, so the last turret and both blockers go without. Dots
    // 0 to 19 take the first descriptor and dot 20 starts the second.
    turrets.Add("Turret", 20);
    turrets.Add("Turret2", 13);
    damageable.Add("P1446_M21Blocker", 2);
    gTurrets = &turrets;
    gDamageable = &damageable;
    // The walks must be in place before ShowHud, which already hands out the dots: they are
    // checked below without an Update between.
    gPropServices.TurretPropNextDesc = NextTurret;
    gPropServices.DamageablePropNextDesc = NextDamageable;
    hud->ShowHud(1, false, false);
    for (int i = 0; i < FighterPlaneHud::MAX_DOTS; i++) {
        ASSERT_TRUE(Dot(i)->prop) << i;
        EXPECT_EQ(Dot(i)->attributes.colour.y, 1.0f) << "turrets are yellow";
    }
    EXPECT_EQ(Dot(20)->prop, turrets.descriptors[1]->pFirstInstance) << "the second descriptor follows the first";
    EXPECT_EQ(hud->radar->dotContainer->GetChildCount(), (int)FighterPlaneHud::MAX_DOTS + (int)RaceMap::MAX_RACERS)
        << "the dots beside the arrows, no more";
    // Fewer targets the next time: the dots after the last are cleared.
    EXPECT_EQ(Dot(0)->prop, turrets.descriptors[0]->pFirstInstance);
    // A null walk counts as a kind without targets. Only the two blockers remain, so GiveOutDots
    // returns 2, dots 0 and 1 are reused, and dots 2 to 31 must lose the turrets they held.
    gPropServices.TurretPropNextDesc = nullptr;
    EXPECT_EQ(hud->GiveOutDots(), 2);
    EXPECT_EQ(Dot(0)->prop, damageable.descriptors[0]->pFirstInstance);
    EXPECT_EQ(Dot(0)->attributes.colour.x, 0.7f) << "the blocker's colour";
    EXPECT_FALSE(Dot(2)->prop);
    EXPECT_FALSE(Dot(31)->prop);
}

TEST_F(FighterPlaneHudTest, OnlyTheBlockerAmongTheDamageablePropsGetsDots) {
    FakeKind damageable;
    damageable.Add("P1446_Crate", 3);
    // A descriptor without a name must be passed over, not compared. Of the six props in the three
    // descriptors only the one named as the blocker gets a dot.
    damageable.Add(nullptr, 2);
    damageable.Add("P1446_M21Blocker", 1);
    gDamageable = &damageable;
    gPropServices.DamageablePropNextDesc = NextDamageable;
    EXPECT_EQ(hud->GiveOutDots(), 1);
    EXPECT_EQ(Dot(0)->prop, damageable.descriptors[2]->pFirstInstance);
    EXPECT_EQ(Dot(0)->attributes.colour.x, 0.7f);
    EXPECT_EQ(Dot(0)->attributes.colour.y, 0.3f);
    // Without walks there are no targets.
    gPropServices.DamageablePropNextDesc = nullptr;
    EXPECT_EQ(hud->GiveOutDots(), 0);
    EXPECT_FALSE(Dot(0)->prop);
}

TEST_F(FighterPlaneHudTest, AWideScreenSwitchReLaysTheHudOutAtTheNextDraw) {
    hud->SetUpHudPositions(2);
    hud->ShowHud(2, true, false);
    EXPECT_EQ(hud->players[0].icon->attributes.position.x, 572.0f);
    EXPECT_EQ(hud->players[1].meter->attributes.position.y, 276.0f);
    // The HUD does not watch the setting; Draw compares it with the HUD's own bWideScreen and lays
    // out again when they differ.
    GetGameData()->GetGameSettings()->bWideScreen = 1;
    EXPECT_EQ(hud->players[0].icon->attributes.position.x, 572.0f) << "nothing moves before the draw";
    StartDrawing();
    hud->Draw(RenderContext());
    EXPECT_TRUE(hud->bWideScreen);
    // An x is scaled from 640 to 856 units and then moved left by 108: 572 becomes 765.05 and then
    // 657.05. The meter's 45 ends at about -47.8, left of zero, which is intended.
    EXPECT_FLOAT_EQ(hud->players[0].icon->attributes.position.x, 856.0f * 572.0f / 640.0f - 108.0f);
    EXPECT_FLOAT_EQ(hud->players[1].meter->attributes.position.x, 856.0f * 45.0f / 640.0f - 108.0f);
    EXPECT_EQ(hud->players[0].scoreCounter->attributes.position.x, 595.0f) << "score counters keep their x";
    // Once the HUD is wide, laying it out for another number of players uses the wide formula
    // directly, without a draw. The score text takes a further 5 off and the opponent's label adds
    // 20, so 495 ends at about 574.06.
    hud->SetUpHudPositions(1);
    EXPECT_FLOAT_EQ(hud->scoreText->attributes.position.x, 856.0f * 58.0f / 640.0f - 108.0f - 5.0f);
    EXPECT_FLOAT_EQ(hud->opponentLabel->attributes.position.x, 856.0f * 495.0f / 640.0f - 108.0f + 20.0f);
}

} // namespace
