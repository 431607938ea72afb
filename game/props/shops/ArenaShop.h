// Two shops that sell entry to events instead of items. ArenaShopProp
// sells the first of up to three arena missions at "Cost" ("RetryCost" once
// completed) and, after that first completion, two secondary missions at
// "SecondaryCost"; leaving after a purchase sends the chosen row's message.
// RadizuRunShop offers two rows free of charge, each with its message.
// Everything else is the shop of ShopProp.
//
// Main thread only.
#pragma once

#include "game/props/shops/ShopProp.h"

class Mission;

class ArenaShopPropDescriptor : public ShopPropDescriptor {
public:
    void Init() override;
    // The shop's keys, then "RetryCost" and "SecondaryCost".
    bool LoadLine(QEIniLine* line) override;

    s32 retryCost;
    s32 secondaryCost;
};

class ArenaShopProp : public ShopProp {
public:
    enum {
        MISSIONS = 3,
        SECONDARIES = 2,
        TEXT_ROW1 = 507,
        TEXT_ROW2 = 508,
        TEXT_ROW3 = 509,
        TEXT_NO_REWARD = 890,
        TEXT_REWARD = 891,
    };

    void Init() override;
    // The shop's keys, then "MissionID01" to "03", "Secondary01" and "02".
    bool LoadLine(QEIniLine* line) override;
    void Resolve() override;
    void SellNonStandardItem() override;
    void UpdateTextItems() override;
    bool SendRaceMessage() override;

    ArenaShopPropDescriptor* GetDesc() const { return (ArenaShopPropDescriptor*)pDescriptor; }
    // The selected row, 1 to 3 (top row -2 to 0).
    int SelectedRow() const { return topRow + 3; }

    s32 missionIds[MISSIONS];
    EventMessage secondaryMessages[SECONDARIES];

private:
    Mission* FindMission(int row) const;
    bool FirstCompleted() const;
    int FirstPrice() const;
};

class RadizuRunShop : public ShopProp {
public:
    enum { TEXT_ROW1 = 510, TEXT_ROW2 = 511 };

    void Init() override;
    // The shop's keys, then "Secondary".
    bool LoadLine(QEIniLine* line) override;
    void SellNonStandardItem() override;
    void UpdateTextItems() override;
    bool SendRaceMessage() override;

    EventMessage secondaryMessage;
};
