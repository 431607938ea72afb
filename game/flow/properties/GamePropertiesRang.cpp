// The game's property classes that react to the hero's boomerangs by the
// abilities their kinds hold.
#include "game/flow/properties/GameProperties.h"

#include "engine/core/files/QEIni.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/services/GameServices.h"
#include "game/flow/records/RadizuStone.h"

// Compares the stones of a boomerang with filters from the data, and reveals a prop or triggers a
// response when they fit. A filter packs ability bits and a level into one number, which
// RadizuStoneAbility::LoadFlags fills and RangKind_HasFilter tests. The visibility class polls the
// hero's current boomerang on each update, while the two hit classes wait for MSG_BOOMERANG and
// take the stones from that message. One hit class keeps a single filter on the property; the
// other keeps numbered filters and an event message for each placement.
PXPropertyClassInfo RangVisibilityProperty::classInfo = {
    "RangVisibility", &PXPropertyConstructor<RangVisibilityProperty>::Construct, nullptr, nullptr};
PXPropertyClassInfo RangHitHandlerProperty::classInfo = {
    "RangHitHandler", &PXPropertyConstructor<RangHitHandlerProperty>::Construct, &PXMessageHandlerProperty::classInfo,
    nullptr};
PXPropertyClassInfo RangHitInstanceProperty::classInfo = {
    "RangHitInstance", &PXPropertyConstructor<RangHitInstanceProperty>::Construct,
    &PXMessageHandlerProperty::classInfo, nullptr};

bool RangKind_HasFilter(const RadizuStoneCollection* stones, s32 filter) {
    const s32 abilities = filter & STONE_ABILITY_MASK;
    // The boomerang needs the ability at the filter's level or higher: a filter level of 2 accepts
    // 2 and 3 but not 1. Null stones match nothing.
    return stones && stones->HasAbility(abilities) && stones->GetLevel(abilities) >= (filter & STONE_LEVEL_MASK);
}

namespace {

RadizuStoneCollection* HitStones(QEMessage* message) {
    // Without the service there are no stones, so any filter that is set will reject the hit.
    return gHeroServices.GetHitRangStones ? gHeroServices.GetHitRangStones(message) : nullptr;
}

} // namespace

// ------------------------------------------------------------ visibility

void RangVisibilityProperty::Init(const char* newName) {
    PXProperty::Init(newName);
    sets = nullptr;
    setCount = setsFilled = 0;
    bCounted = false;
    aliasName = nullptr;
    alias = nullptr;
}

void RangVisibilityProperty::Deinit() {
    // The array came from new[] and needs delete[]. bCounted stays set, so Init has to run before
    // another load can allocate sets.
    delete[] sets;
    sets = nullptr;
    setCount = setsFilled = 0;
}

bool RangVisibilityProperty::LoadLine(QEIniLine* line) {
    QEIni* ini = line->GetIni();
    if (!bCounted) {
        // The first line sees the whole block: one set per "set" line.
        bCounted = true;
        for (QEIniLine* l = line; ini && l; l = ini->GetNextLine(l)) {
            setCount += l->IsField("set") ? 1 : 0;
        }
        sets = setCount > 0 ? QE_NEW Set[setCount] : nullptr;
        for (int i = 0; i < setCount; i++) {
            sets[i].filter = 0;
            // A set that does not mention bFirstPerson applies just in the first-person view.
            sets[i].bFirstPersonOnly = 1;
        }
    }
    if (line->LoadString("aliasMatName", &aliasName)) {
        return true;
    }
    if (!line->IsField("set")) {
        return false;
    }
    // The check keeps writes inside the counted array. The line is still reported as handled when
    // nothing is stored.
    if (setsFilled < setCount && ini) {
        Set& set = sets[setsFilled++];
        for (QEIniLine* sub = ini->GetSubLine(line); sub; sub = ini->GetNextLine(sub)) {
            bool bFirstPerson;
            if (sub->IsField("rangType")) {
                RadizuStoneAbility::LoadFlags(sub, &set.filter);
            } else if (sub->LoadBool("bFirstPerson", &bFirstPerson)) {
                set.bFirstPersonOnly = bFirstPerson;
            }
        }
    }
    return true;
}

void RangVisibilityProperty::Resolve(PXPropertySet* set) {
    alias = property_cast<PXMaterialAliasProperty*>(set->Find(aliasName));
    aliasName = nullptr;
}

void RangVisibilityProperty::ResolveInstance() {
    if (alias) {
        // The alias begins switched off and waits for Update to find a matching set.
        alias->Command(PXMaterialAliasProperty::CMD_DEACTIVATE);
    }
}

bool RangVisibilityProperty::IsShownToHero() const {
    RadizuStoneCollection* stones = gHeroServices.GetCurrentRangStones ? gHeroServices.GetCurrentRangStones() : nullptr;
    const bool bFirstPerson = gHeroServices.IsInFirstPerson && gHeroServices.IsInFirstPerson();
    for (int i = 0; i < setCount; i++) {
        // One matching set is enough. With no sets, or no stones to test, the prop stays hidden.
        if (RangKind_HasFilter(stones, sets[i].filter) && (!sets[i].bFirstPersonOnly || bFirstPerson)) {
            return true;
        }
    }
    return false;
}

void RangVisibilityProperty::Update() {
    QEProp* owner = GetOwnerProp();
    // The hero is told on each update, whether or not the prop is visible at the moment.
    if (gb.pHeroInterface) {
        InvisibleObjectNearHeroMsg m = {};
        m.id = MSG_INVISIBLE_OBJECT_NEAR_HERO;
        m.pProp = owner;
        gb.pHeroInterface->Message(&m);
    }
    u8* bVisible = GetInstanceData();
    const bool bNow = IsShownToHero();
    // The alias is commanded just when the answer changes, not on each frame.
    if (bNow != (*bVisible != 0)) {
        if (alias) {
            alias->Command(bNow ? PXMaterialAliasProperty::CMD_ACTIVATE : PXMaterialAliasProperty::CMD_DEACTIVATE);
        }
        *bVisible = bNow;
    }
}

// ------------------------------------------------------------ handler

void RangHitHandlerProperty::Init(const char* newName) {
    PXMessageHandlerProperty::Init(newName);
    // 0 means no filter, so any boomerang hit counts.
    filter = 0;
}

bool RangHitHandlerProperty::LoadLine(QEIniLine* line) {
    if (line->IsField("rangType")) {
        RadizuStoneAbility::LoadFlags(line, &filter);
        return true;
    }
    return PXMessageHandlerProperty::LoadLine(line);
}

void RangHitHandlerProperty::Resolve(PXPropertySet* set) {
    PXMessageHandlerProperty::Resolve(set);
    message = MSG_BOOMERANG;
}

void RangHitHandlerProperty::Message(QEMessage* m) {
    if (m->id == MSG_BOOMERANG) {
        HandleRangHit(m);
    } else {
        PXMessageHandlerProperty::Message(m);
    }
}

void RangHitHandlerProperty::HandleRangHit(QEMessage* m) {
    // The test for 0 comes first so that an unfiltered handler triggers even when the hit brings
    // no stones.
    if (filter != 0 && !RangKind_HasFilter(HitStones(m), filter)) {
        return;
    }
    Trigger();
}

// ------------------------------------------------------------ per placement

void RangHitInstanceProperty::Resolve(PXPropertySet* set) {
    PXMessageHandlerProperty::Resolve(set);
    message = MSG_BOOMERANG;
}

void RangHitInstanceProperty::InitInstance() {
    Instance* in = GetInstance();
    // A filter left at 0 counts as unused when a hit is checked, so the slots have to be cleared
    // before loading.
    for (s32& f : in->filters) {
        f = 0;
    }
    in->onHit.Clear();
}

bool RangHitInstanceProperty::LoadLineInstance(QEIniLine* line) {
    QEIni* ini = line->GetIni();
    // The block is found by the property's own name, which lets a prop hold several of these side
    // by side.
    if (!name || !ini || !line->IsField(name)) {
        return false;
    }
    Instance* in = GetInstance();
    for (QEIniLine* sub = ini->GetSubLine(line); sub; sub = ini->GetNextLine(sub)) {
        if (in->onHit.LoadLine(sub, "onBoomerangHit")) {
            continue;
        }
        // "rangType1" to "rangType4"; other numbers name no filter.
        const char* field = sub->GetFieldName();
        static const char kKey[] = "rangType";
        bool bFilter = field != nullptr;
        for (int i = 0; bFilter && kKey[i]; i++) {
            // The loop stops at the first difference, including the end of a shorter name, so
            // field[8] is read just after all eight letters have matched. This comparison is
            // case-sensitive.
            bFilter = field[i] == kKey[i];
        }
        const int n = bFilter ? field[8] - '0' : 0;
        // "rangType3" gives 3 and passes. Plain "rangType" gives a negative number and is skipped,
        // and "rangType12" fails because a second digit follows the 1.
        if (!bFilter || n < 1 || n > 4 || field[9] != '\0') {
            continue;
        }
        for (QEIniLine* f = ini->GetSubLine(sub); f; f = ini->GetNextLine(f)) {
            if (f->IsField("ability") || f->IsField("level")) {
                // Ability and level lines go into the same filter, at index n - 1, so "rangType1"
                // fills the first slot.
                RadizuStoneAbility::LoadFlags(f, &in->filters[n - 1]);
            }
        }
    }
    return true;
}

void RangHitInstanceProperty::Message(QEMessage* m) {
    if (m->id == MSG_BOOMERANG) {
        HandleRangHit(m);
    }
}

void RangHitInstanceProperty::HandleRangHit(QEMessage* m) {
    Instance* in = GetInstance();
    bool bAny = false;
    bool bCounts = false;
    RadizuStoneCollection* stones = HitStones(m);
    for (s32 f : in->filters) {
        if (f != 0) {
            bAny = true;
            bCounts = bCounts || RangKind_HasFilter(stones, f);
        }
    }
    // With no filter set, any hit sends the message. With two set, fitting either one is enough.
    if (bCounts || !bAny) {
        in->onHit.Send(nullptr);
    }
}
