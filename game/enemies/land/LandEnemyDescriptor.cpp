// LandEnemyDescriptor: the ground enemy's keys, its six animations, its
// three attack patterns and the idle choice.
#include "game/enemies/land/LandEnemyDescriptor.h"

#include "engine/core/files/QEIni.h"
#include "engine/core/math/QERand.h"
#include "engine/render/model/Model.h"
#include "engine/render/model/QEAnimScript.h"
#include "game/flow/level/LevelInfo.h"

namespace {

// Used once, on chaseRotSpeed in LoadDone: the default of 180 degrees a second becomes about
// 3.1416 radians a second.
const float kDegToRad = 0.0174533f;
const float kAnimFramesPerSecond = 30.0f;

// Pairs an ini key with a pointer to the member it fills, so LoadLine takes a new float key from a
// new table row, without a branch of its own.
struct FloatKey {
    const char* key;
    f32 LandEnemyDescriptor::*field;
};
struct IntKey {
    const char* key;
    s32 LandEnemyDescriptor::*field;
};
struct BoolKey {
    const char* key;
    bool LandEnemyDescriptor::*field;
};
const FloatKey kFloatKeys[] = {
    {"attackDelay", &LandEnemyDescriptor::attackDelay},
    {"chaseMoveSpeed", &LandEnemyDescriptor::chaseMoveSpeed},
    {"chaseRotSpeed", &LandEnemyDescriptor::chaseRotSpeed},
    {"turnToRotSpeed", &LandEnemyDescriptor::turnToRotSpeed},
};
const IntKey kIntKeys[] = {
    {"rangedChance", &LandEnemyDescriptor::rangedChance},
    {"largeMeleeChance", &LandEnemyDescriptor::largeMeleeChance},
};
const BoolKey kBoolKeys[] = {
    {"bRangedBlockable", &LandEnemyDescriptor::bRangedBlockable},
    {"bMeleeBlockable", &LandEnemyDescriptor::bMeleeBlockable},
};

} // namespace

// Indexed by Slot, so the order must follow that enum: "taunt02Anim" stands at 2, which is
// TAUNT02. Swapping two strings would load clips into each other's slots.
const char* const LandEnemyAnims::kKeys[LandEnemyAnims::COUNT] = {
    "turnAnim", "meleeLargeAnim", "taunt02Anim", "taunt03Anim", "SpawnAnim", "SpawnLandAnim",
};

// The position of a name is its number in AnimEvent, so "Turn" is 2. The extra last entry holds
// the null that ends the list.
const char* LandEnemyDescriptor::LEanimEvents[LandEnemyDescriptor::EVENT_COUNT + 1] = {
    "Attack", "Land", "Turn", "TrailOn", "TrailOff", nullptr,
};

// ---------------------------------------------------------------- animations

void LandEnemyAnims::Init() {
    for (int i = 0; i < COUNT; i++) {
        names[i] = nullptr;
        anims[i] = nullptr;
    }
}

bool LandEnemyAnims::LoadLine(QEIniLine* line) {
    for (int i = 0; i < COUNT; i++) {
        if (line->IsField(kKeys[i])) {
            line->AsString(0, &names[i]);
            return true;
        }
    }
    return false;
}

// Writes each slot again, so a null descriptor, a null script or a name that was not read leaves
// nullptr there rather than an old pointer.
void LandEnemyAnims::LoadDone(EnemyDescriptor* descriptor) {
    QEAnimScript* script = descriptor ? descriptor->pAnimScript : nullptr;
    for (int i = 0; i < COUNT; i++) {
        anims[i] = script && names[i] ? script->GetAnim(names[i]) : nullptr;
    }
}

// The descriptor must not be null here, unlike in LoadDone. Each draw falls back towards the plain
// idle. With taunt 3 as the sole taunt the count is 2: draw 0 gives the second idle if the type
// has one, and draw 1 finds no taunt 2 and gives taunt 3.
QEAnim* LandEnemyAnims::SelectIdle(const EnemyDescriptor* descriptor, int idleCount) const {
    const EnemyBaseAnims& base = descriptor->baseAnims;
    QEAnim* idle = base.Get(EnemyBaseAnims::IDLE);
    QEAnim* t2 = anims[TAUNT02];
    QEAnim* t3 = anims[TAUNT03];
    switch (QERand_Int(0, idleCount)) {
    case 0:
        if (QEAnim* idle02 = base.Get(EnemyBaseAnims::IDLE02)) {
            return idle02;
        }
        return t2 ? t2 : (t3 ? t3 : idle);
    case 1:
        return t2 ? t2 : (t3 ? t3 : idle);
    case 2:
        return t3 ? t3 : idle;
    default:
        return idle;
    }
}

// ---------------------------------------------------------------- attack patterns

void LandEnemyAttackPattern::Init() {
    hitPointCount = 0;
    for (int i = 0; i < MAX_HIT_POINTS; i++) {
        // -1 marks a slot without a reference point.
        hitPoints[i] = -1;
        hitPointNames[i] = nullptr;
    }
    lungeDistance = lungeSpeed = 0.0f;
    lungeFirstFrame = lungeLastFrame = 0;
}

// The read counter ends the walk at the block's own n sub-lines, since GetNextLine is not told
// where the block stops. The result is true even for an empty block, because the key itself was
// recognised.
bool LandEnemyAttackPattern::LoadLine(QEIniLine* line) {
    QEIni* ini = line->GetIni();
    const int n = ini ? line->GetNmbrOfSubLines() : 0;
    int read = 0;
    for (QEIniLine* sub = n > 0 ? ini->GetSubLine(line) : nullptr; sub && read < n; sub = ini->GetNextLine(sub)) {
        read++;
        if (sub->IsField("refNode")) {
            for (int i = 0; i < MAX_HIT_POINTS; i++) {
                sub->AsString(i, &hitPointNames[i]);
            }
        } else if (!sub->LoadFloat("moveAttack_Distance", &lungeDistance)) {
            // A local int takes the read, so a frame field is written only once its own key has
            // matched.
            int frame = 0;
            if (sub->LoadInt("moveAttack_FrameStart", &frame)) {
                lungeFirstFrame = frame;
            } else if (sub->LoadInt("moveAttack_FrameEnd", &frame)) {
                lungeLastFrame = frame;
            }
        }
    }
    return true;
}

// Packs the points that were found to the front. If the first and third of three names are in the
// model, the count is 2 and hitPoints holds those two indices, then -1 three times. A position in
// hitPoints therefore need not match the same position in hitPointNames.
void LandEnemyAttackPattern::LoadDone(EnemyDescriptor* descriptor) {
    Model* model = descriptor ? descriptor->pModel : nullptr;
    hitPointCount = 0;
    for (int i = 0; i < MAX_HIT_POINTS; i++) {
        int index = -1;
        if (model && hitPointNames[i] && model->RefPointExists(hitPointNames[i], &index)) {
            hitPoints[hitPointCount++] = index;
        }
    }
    for (int i = hitPointCount; i < MAX_HIT_POINTS; i++) {
        hitPoints[i] = -1;
    }
    // A window whose last frame is not after its first has no speed to
    // give: no lunge, rather than a division by zero or a backward one.
    const int frames = lungeLastFrame - lungeFirstFrame;
    // A distance of 120 from frame 10 to frame 25 lasts 15 frames, half a second, and gives 120 x
    // 30 / 15 = 240 units a second.
    lungeSpeed = frames > 0 ? lungeDistance * kAnimFramesPerSecond / (float)frames : 0.0f;
}

// ---------------------------------------------------------------- descriptor

void LandEnemyDescriptor::Init() {
    // The base goes first, so that the defaults below, blockChance among them, have the last word.
    EnemyDescriptor::Init();
    anims.Init();
    attackDelay = 0.8f;
    chaseMoveSpeed = 180.0f;
    chaseRotSpeed = 180.0f;
    turnToRotSpeed = 580.0f;
    rangedChance = 0;
    largeMeleeChance = 0;
    bRangedBlockable = true;
    bMeleeBlockable = true;
    blockChance = 0;
    idleCount = 1;
    attackPatternMelee.Init();
    attackPatternMeleeLarge.Init();
    attackPatternRanged.Init();
}

// The first taker wins: a key that the base or the animations accept never reaches the tables or
// the patterns below.
bool LandEnemyDescriptor::LoadLine(QEIniLine* line) {
    if (EnemyDescriptor::LoadLine(line) || anims.LoadLine(line)) {
        return true;
    }
    // A key without its value is still taken and keeps the default.
    for (const FloatKey& k : kFloatKeys) {
        if (line->IsField(k.key)) {
            line->AsFloat(0, &(this->*k.field));
            return true;
        }
    }
    for (const IntKey& k : kIntKeys) {
        if (line->IsField(k.key)) {
            // Starts from the field's current value, so a read that delivers nothing writes the
            // default back.
            int v = this->*k.field;
            line->AsInt(0, &v);
            this->*k.field = v;
            return true;
        }
    }
    for (const BoolKey& k : kBoolKeys) {
        if (line->IsField(k.key)) {
            line->AsBool(0, &(this->*k.field));
            return true;
        }
    }
    if (line->IsField("attackPatternMelee")) {
        return attackPatternMelee.LoadLine(line);
    }
    if (line->IsField("attackPatternMeleeLarge")) {
        return attackPatternMeleeLarge.LoadLine(line);
    }
    if (line->IsField("attackPatternRanged")) {
        return attackPatternRanged.LoadLine(line);
    }
    return false;
}

// Meant to run once per load: the doubling and the change to radians work in place, so a second
// run would apply both again.
void LandEnemyDescriptor::LoadDone() {
    // The level whose chunk is loading, as the enemy's own range scaling
    // reads it: the current level may be another while a chunk streams in.
    const LevelInfo* level = Enemy_GetLoadingLevel();
    if (level && level->bArena) {
        chaseMoveSpeed *= 2.0f;
    }
    EnemyDescriptor::LoadDone();
    // Reads pAnimScript, and the patterns below read pModel, so both pointers have to be set by
    // this point.
    anims.LoadDone(this);
    chaseRotSpeed *= kDegToRad;
    // A radius of zero or less leaves the collision description as it was.
    if (collisionRadius > 0.0f) {
        colObjDesc.radius = collisionRadius;
    }
    if (pAnimScript) {
        pAnimScript->InitEvents(LEanimEvents);
    }
    // Counts the clips that were found, not the names that were read, so it has to follow
    // anims.LoadDone. Both taunts make 3, neither makes 1.
    idleCount = 1 + (anims.Get(LandEnemyAnims::TAUNT02) ? 1 : 0) + (anims.Get(LandEnemyAnims::TAUNT03) ? 1 : 0);
    attackPatternMelee.LoadDone(this);
    attackPatternMeleeLarge.LoadDone(this);
    attackPatternRanged.LoadDone(this);
}
