// "Anim": a weighted random sequence of the prop's animations.
#include "game/flow/properties/GameProperties.h"

#include "engine/core/files/QEIni.h"
#include "engine/core/math/QERand.h"
#include "engine/core/QEString.h"
#include "engine/render/model/QEAnimScript.h"

// Picks a prop's next animation by weighted random draw whenever the current one finishes or
// wraps. The entry list and weight total belong to the descriptor and are shared by its props,
// while each prop keeps its own active flag and current index. Loading fills names and weights,
// LoadDone derives the total and the heaviest entry, and Resolve turns names into animations.
// Update then relies on all three.
PXPropertyClassInfo AnimProperty::classInfo = {"Anim", &PXPropertyConstructor<AnimProperty>::Construct, nullptr,
                                               nullptr};

void AnimProperty::Init(const char* newName) {
    PXProperty::Init(newName);
    animScript = nullptr;
    entries = nullptr;
    count = 0;
    heaviest = 0;
    weightSum = 0.0f;
}

void AnimProperty::Deinit() {
    delete[] entries;
    entries = nullptr;
    count = 0;
}

bool AnimProperty::LoadLine(QEIniLine* line) {
    if (!line->IsField("AnimNames")) {
        return false;
    }
    QEIni* ini = line->GetIni();
    const int n = ini ? line->GetNmbrOfSubLines() : 0;
    delete[] entries;
    entries = n > 0 ? QE_NEW Entry[n] : nullptr;
    // Counts up only as entries are filled, so it never passes the n allocated. A later
    // "AnimNames" line replaces the earlier list.
    count = 0;
    for (QEIniLine* sub = n > 0 ? ini->GetSubLine(line) : nullptr; sub && count < n; sub = ini->GetNextLine(sub)) {
        Entry& e = entries[count++];
        e.anim = nullptr;
        e.name = sub->GetFieldName();
        e.weight = 0.0f;
        sub->AsFloat(0, &e.weight);
    }
    return true;
}

void AnimProperty::LoadDone() {
    weightSum = 0.0f;
    heaviest = 0;
    f32 most = 0.0f;
    for (int i = 0; i < count; i++) {
        weightSum += entries[i].weight;
        // Strictly greater, so the first of equal weights wins, and index 0 stands when no weight
        // is above 0.
        if (entries[i].weight > most) {
            most = entries[i].weight;
            heaviest = i;
        }
    }
}

void AnimProperty::Resolve(PXPropertySet* set) {
    animScript = property_cast<PXAnimScriptProperty*>(set->Find("defaultAnimScript"));
    QEAnimScript* script = animScript ? animScript->defaultValue : nullptr;
    for (int i = 0; i < count; i++) {
        // A name without an animation stays null here but keeps its weight, so it can still be
        // drawn; Update then sets nothing.
        entries[i].anim = script && entries[i].name ? script->GetAnim(entries[i].name) : nullptr;
        entries[i].name = nullptr; // into the ini image, which goes
    }
}

int AnimProperty::ResolveCommand(const char* command) const {
    return command && Str_CompareIgnoreCase(command, "Reset") == 0 ? CMD_RESET : 0;
}

void AnimProperty::InitInstance() {
    GetInstance()->bActive = 1;
    GetInstance()->current = 0;
}

void AnimProperty::Command(int c) {
    if (c == CMD_ACTIVATE || c == CMD_RESET) {
        GetInstance()->bActive = 1;
    } else if (c == CMD_DEACTIVATE) {
        GetInstance()->bActive = 0;
    }
}

// Walks the weights, subtracting each from r until one covers the rest. With weights 1, 3, 2 and r
// = 4.5, r falls to 3.5, then 0.5, and index 2 is drawn. A repeat is redrawn unless current is the
// heaviest, but after count tries the last draw stands.
int AnimProperty::Draw(int current) const {
    int drawn = current;
    for (int tries = 0; tries < count; tries++) {
        f32 r = QERand_Float(0.0f, weightSum);
        drawn = count - 1; // rounding may leave r just above the last weight
        for (int i = 0; i < count; i++) {
            if (entries[i].weight >= r) {
                drawn = i;
                break;
            }
            r -= entries[i].weight;
        }
        if (drawn != current || current == heaviest) {
            break;
        }
    }
    return drawn;
}

void AnimProperty::Update() {
    Instance* in = GetInstance();
    // Nothing to play without entries.
    if (!in->bActive || count < 1 || !animScript) {
        return;
    }
    QEAnimScript* script = animScript->GetAnimScript();
    if (!script || !(script->current.flags & (QEAnimScript_AnimInfo::FINISHED | QEAnimScript_AnimInfo::WRAPPED))) {
        return;
    }
    // A single entry skips the draw and simply replays.
    in->current = count > 1 ? Draw(in->current) : 0;
    if (QEAnim* anim = entries[in->current].anim) {
        script->SetAnim(anim, 1.0f, 0.0f, 0);
    }
}
