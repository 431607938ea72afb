/*
 * Reads the player hero's settings from ini lines, turns names and ids into models, materials and
 * mission items, and answers questions about what those items give. Init sets the defaults before
 * LoadLine is offered the lines; CreateGeometry then uses up the shield model's name, and LoadDone
 * looks up the items by id. Resolve and HasGauntlet depend on those item pointers, so they are
 * meaningful only after LoadDone. Deinit releases what the descriptor owns before the base class
 * is taken down.
 */
#include "game/hero/ZuDescriptor.h"

#include <cstring>

#include "engine/core/files/QEIni.h"
#include "engine/render/material/Material.h"
#include "engine/render/model/Model.h"
#include "game/flow/records/GameData.h"
#include "game/flow/records/MissionData.h"
#include "game/hero/Hero.h"

namespace {

void CopyPrefix(char* out, const char* text) {
    out[0] = '\0';
    if (text) {
        strncpy(out, text, ZuDescriptor::PREFIX_LENGTH - 1);
        // strncpy writes no terminator when the text fills the count, so it is set by hand; at
        // most 31 characters are kept.
        out[ZuDescriptor::PREFIX_LENGTH - 1] = '\0';
    }
}

bool LoadPrefix(QEIniLine* line, const char* key, char* out) {
    const char* text = nullptr;
    if (!line->IsField(key)) {
        return false;
    }
    // Text starts as null, so a key without a value gives an empty prefix.
    line->AsString(0, &text);
    CopyPrefix(out, text);
    return true;
}

char* CopyString(const char* text) {
    const size_t n = text ? strlen(text) : 0;
    // Null text still gets an allocated empty string, so FreeRangNames can delete each entry
    // alike.
    char* s = new char[n + 1];
    if (n) {
        memcpy(s, text, n);
    }
    s[n] = '\0';
    return s;
}

Item* FindItem(int id) { return id ? GetMissionData()->FindItem(id) : nullptr; }

} // namespace

void ZuDescriptor::Init() {
    HeroDescriptor::Init();
    colObj.Init();
    colObj.radius = 40.0f;
    colObj.heightOffset = 40.0f;
    colObj.mode = QECOLLISION_MODE_ALL;
    colObj.defaultResponse = COLOBJ_RESPONSE_SLIDE;
    colObj.maxIterations = 4;
    colObj.spareByte = 0;
    colObj.queryFlags = 0x220;
    // The braces replace the whole struct, so the capacity is passed back in to keep what
    // colObj.Init set.
    colObj.floor = {0.5f, 0.5f, 1, 0x4000, colObj.floor.capacity};
    colObj.wall = {0.8f, -1.0f, 1, 1, colObj.wall.capacity};
    colObj.roof = {-0.8f, -1.0f, 1, 0, colObj.roof.capacity};
    maxHealthSegments = BASE_HEALTH_SEGMENTS;
    breakAndTurnTimer = 4.0f;
    battleHudDisplayTime = 0.0f;
    nodePrefix[0] = subObjectPrefix[0] = refPtPrefix[0] = '\0';
    for (int i = 0; i < NUM_HEALTH_PAWS; i++) {
        healthPawItemIds[i] = 0;
        healthPawItems[i] = nullptr;
    }
    gauntletItemId = 0;
    gauntletItem = nullptr;
    // Set to null without a release: Init must run on a new descriptor or after Deinit, or a
    // loaded name list is lost.
    rangNames = nullptr;
    numRangNames = 0;
    cloth.Init();
    bClothResolved = false;
    warpShieldMaterial = nullptr;
    warpShieldModelName = nullptr;
    pWarpShieldModel = nullptr;
}

bool ZuDescriptor::LoadLine(QEIniLine* line) {
    // The base class has first claim; a key it accepts is not seen by the code below.
    if (HeroDescriptor::LoadLine(line)) {
        return true;
    }
    if (LoadPrefix(line, "nodePrefix", nodePrefix) || LoadPrefix(line, "subObjectPrefix", subObjectPrefix) ||
        LoadPrefix(line, "refPtPrefix", refPtPrefix)) {
        return true;
    }
    if (line->LoadFloat("breakAndTurnTimer", &breakAndTurnTimer) ||
        line->LoadFloat("battleHudDisplayTime", &battleHudDisplayTime)) {
        return true;
    }
    if (line->IsField("warpShieldModel")) {
        // Cleared first, so a line with no value also drops a name from an earlier line.
        warpShieldModelName = nullptr;
        line->AsString(0, &warpShieldModelName);
        return true;
    }
    return LoadItemIds(line) || LoadCloth(line) || LoadRangNames(line);
}

bool ZuDescriptor::LoadItemIds(QEIniLine* line) {
    if (MissionData_LoadID(line, "gauntletItemID", &gauntletItemId)) {
        return true;
    }
    if (!line->IsField("healthPawItemIDs")) {
        return false;
    }
    for (int i = 0; i < NUM_HEALTH_PAWS; i++) {
        MissionData_GetMissionIDNumber(line->GetString(i), &healthPawItemIds[i]);
    }
    return true;
}

bool ZuDescriptor::LoadCloth(QEIniLine* line) {
    if (!line->IsField("*PXCloth")) {
        return false;
    }
    QEIni* ini = line->GetIni();
    // The lines nested under the key go to the cloth settings. One they don't accept is passed
    // over, and the key counts as handled even without an ini.
    for (QEIniLine* sub = ini ? ini->GetSubLine(line) : nullptr; sub; sub = ini->GetNextLine(sub)) {
        cloth.LoadLine(sub);
    }
    return true;
}

bool ZuDescriptor::LoadRangNames(QEIniLine* line) {
    if (!line->IsField("rangNames")) {
        return false;
    }
    // A second list replaces the first.
    FreeRangNames();
    const int n = line->wordCount > 0 ? line->wordCount : 0;
    if (n) {
        rangNames = new char*[n];
        for (int i = 0; i < n; i++) {
            rangNames[i] = CopyString(line->GetString(i));
        }
    }
    // The count is set after the array is filled, and an empty list leaves a null array with count
    // 0, as FreeRangNames expects.
    numRangNames = n;
    return true;
}

void ZuDescriptor::FreeRangNames() {
    for (int i = 0; i < numRangNames; i++) {
        delete[] rangNames[i];
    }
    delete[] rangNames;
    rangNames = nullptr;
    numRangNames = 0;
}

void ZuDescriptor::CreateGeometry() {
    HeroDescriptor::CreateGeometry();
    const char* name = warpShieldModelName;
    // The name points into the ini's text, so the pointer is dropped here and not kept past
    // loading.
    warpShieldModelName = nullptr;
    // A missing file leaves no shield model; the shield is then not drawn.
    pWarpShieldModel = name && name[0] ? Model::Create(name) : nullptr;
}

void ZuDescriptor::LoadDone() {
    HeroDescriptor::LoadDone();
    flags |= 0x40;
    for (int i = 0; i < NUM_HEALTH_PAWS; i++) {
        // An id of 0 gives null, which Resolve skips.
        healthPawItems[i] = FindItem(healthPawItemIds[i]);
    }
    gauntletItem = FindItem(gauntletItemId);
    warpShieldMaterial = Material::Create("fx_309_warp");
}

void ZuDescriptor::Resolve() {
    HeroDescriptor::Resolve();
    // None, one or two paws gained give 4, 8 or 12 segments. The number is stored, so a paw gained
    // later counts from the next Resolve.
    int gained = 0;
    for (Item* item : healthPawItems) {
        if (item && item->ObjectGained()) {
            gained++;
        }
    }
    maxHealthSegments = BASE_HEALTH_SEGMENTS + SEGMENTS_PER_PAW * gained;
    // Every instance of a hero type is a hero.
    for (QEProp* p = pFirstInstance; p; p = p->pNextInstance) {
        static_cast<Hero*>(p)->health.SetMaxSegments(maxHealthSegments, HERO_HEALTH);
    }
}

void ZuDescriptor::Deinit() {
    // The release clears pointer and count, so a second pass finds nothing to delete.
    FreeRangNames();
    if (warpShieldMaterial) {
        warpShieldMaterial->Destroy();
        warpShieldMaterial = nullptr;
    }
    if (pWarpShieldModel) {
        pWarpShieldModel->Destroy();
        pWarpShieldModel = nullptr;
    }
    HeroDescriptor::Deinit();
}

// A hero with no gauntlet item has the gauntlet from the start, and SetGauntletEnabled can't take
// it away. The item is asked afresh on each call, so a change shows at once.
bool ZuDescriptor::HasGauntlet() const { return !gauntletItem || gauntletItem->ObjectGained(); }

void ZuDescriptor::SetGauntletEnabled(bool on) {
    Item* item = gauntletItem;
    if (!item) {
        return;
    }
    if (on) {
        // At most twice: an item that never reports gained (its counts
        // wrapped, or another rule of the item) stops the raise there.
        for (int i = 0; i < kMaxGauntletRaises && !item->ObjectGained(); i++) {
            item->numPurchased++;
        }
        return;
    }
    // Both counts drop together in a pass: 2 purchased and 1 given go to 1 and 0, then to 0 and 0
    // if the item still reports gained. With both at 0 the loop ends whatever the item reports.
    while (item->ObjectGained() && (item->numPurchased > 0 || item->numGiven > 0)) {
        if (item->numPurchased > 0) {
            item->numPurchased--;
        }
        if (item->numGiven > 0) {
            item->numGiven--;
        }
    }
}

void ZuDescriptor::SetClothProperties(Model* model) {
    // Returns before the lookup, so a null model doesn't use up the single resolve.
    if (!model) {
        return;
    }
    if (!bClothResolved) {
        cloth.Resolve(model);
        bClothResolved = true;
    }
    cloth.Apply(model);
}
