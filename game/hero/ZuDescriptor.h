// The player hero's type: the hero keys, the name prefixes under which it
// finds its nodes, sub-objects and reference points, its collision
// settings, the boomerang kinds, the cloth tuning, the warp shield, and the
// mission items that give it the gauntlet and its extra health paws.
// Main thread only.
#pragma once

#include "framework/physics/PXCloth.h"
#include "game/actors/CollisionObject.h"
#include "game/hero/HeroDescriptor.h"

class Item;
class Material;
class Model;

class ZuDescriptor : public HeroDescriptor {
public:
    enum { NUM_HEALTH_PAWS = 2, BASE_HEALTH_SEGMENTS = 4, SEGMENTS_PER_PAW = 4, PREFIX_LENGTH = 32 };

    // The hero's, then the collision settings and the defaults.
    void Init() override;
    // The hero keys first, then the player hero's.
    bool LoadLine(QEIniLine* line) override;
    // The base's; the warp-shield model, when one was named.
    void CreateGeometry() override;
    // The hero's; flags |= 0x40; the item ids found as items; the
    // warp-shield material.
    void LoadDone() override;
    // Releases the names, the material and the model, then the hero's.
    void Deinit() override;
    // 4 segments, 4 more per gained health paw, given to every hero of this
    // type.
    void Resolve() override;

    // No gauntlet item (none configured, or its id names no item), or the
    // item is gained.
    bool HasGauntlet() const;
    // The cloth settings found on the model and applied to it. They are
    // looked up on the first call only: the lookup consumes the sub-object
    // name, and a second hero of this type shares the model.
    void SetClothProperties(Model* model);
    // Gives (true) or takes back (false) the gauntlet item.
    void SetGauntletEnabled(bool on);
    static constexpr int kMaxGauntletRaises = 2;

    ColObjDescriptor colObj;
    s32 maxHealthSegments;
    // The ids as read (a letter in the top 8 bits, a number below) and
    // the items found for them at LoadDone (null: none, or not found).
    s32 healthPawItemIds[NUM_HEALTH_PAWS];
    s32 gauntletItemId;
    Item* healthPawItems[NUM_HEALTH_PAWS];
    Item* gauntletItem;
    char** rangNames; // owned copies; null when none
    s32 numRangNames;
    Material* warpShieldMaterial;
    const char* warpShieldModelName; // into the ini, until CreateGeometry
    Model* pWarpShieldModel;
    PXClothDescriptor cloth;
    // Copies ("" when the key is absent or empty; longer ones are cut).
    char nodePrefix[PREFIX_LENGTH];
    char subObjectPrefix[PREFIX_LENGTH];
    char refPtPrefix[PREFIX_LENGTH];
    f32 breakAndTurnTimer;
    f32 battleHudDisplayTime;

private:
    void FreeRangNames();
    bool LoadRangNames(QEIniLine* line);
    bool LoadCloth(QEIniLine* line);
    bool LoadItemIds(QEIniLine* line);

    bool bClothResolved;
};
