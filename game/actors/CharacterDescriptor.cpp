/*
 * Fills one character type's settings in stages: Init writes defaults, LoadLine overwrites them
 * one ini line at a time, LoadDone derives what needs the whole section, and Resolve picks the
 * shadow prop. Each of these runs the base class's version first. LoadLine tries a table of plain
 * keys, then the keys that need their own handling, and the first match consumes the line. The
 * rag-doll pool is built in LoadDone and freed in Deinit under the same flag bit, so that bit must
 * not change in between.
 */
#include "game/actors/CharacterDescriptor.h"

#include <cstdio>
#include <cstring>

#include "engine/collision/QECharacterDynamics.h"
#include "engine/core/QEHeap.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/core/QEString.h"
#include "engine/render/model/Animation.h"
#include "engine/render/model/Model.h"
#include "framework/PXDropShadow.h"
#include "game/flow/services/GameGlobals.h"
#include "platform/os.h"

namespace {

// Pi / 180: 90 degrees becomes about 1.5708 radians.
const f32 kDegreesToRadians = 0.017453292f;

// Passing null to a %s is undefined, so every report takes the name from here.
const char* NameOf(const CharacterDescriptor* d) { return d->name ? d->name : "(unnamed)"; }

// A key whose value is missing or short keeps its field.
void ReportKept(const CharacterDescriptor* d, const char* key) {
    OSReport("CharacterDescriptor %s: \"%s\" without a usable value; kept\n", NameOf(d), key);
}

// ---------------------------------------------------------- key table

// One plain key: the field it names and the member it fills (one of the
// three pointers is set).
struct CharacterKey {
    const char* key;
    // LoadKey tests pFloat, then pBool, and takes pInt when both are null, so a row must have
    // exactly one of them set.
    f32 CharacterDescriptor::*pFloat;
    bool CharacterDescriptor::*pBool;
    s32 CharacterDescriptor::*pInt;
};

// The overloads choose the slot from the member's type, so a table row cannot pair a field with
// the wrong reader.
constexpr CharacterKey Key(const char* key, f32 CharacterDescriptor::*m) { return {key, m, nullptr, nullptr}; }
constexpr CharacterKey Key(const char* key, bool CharacterDescriptor::*m) { return {key, nullptr, m, nullptr}; }
constexpr CharacterKey Key(const char* key, s32 CharacterDescriptor::*m) { return {key, nullptr, nullptr, m}; }

// In the order of the fields.
const CharacterKey kKeys[] = {
    Key("charaColRadius", &CharacterDescriptor::collisionRadius),
    Key("charaColOffsetY", &CharacterDescriptor::collisionOffsetY),
    Key("defaultRotSpeedLinear", &CharacterDescriptor::turnRateLinear),
    Key("defaultRotSpeedSmooth", &CharacterDescriptor::turnRateSmooth),
    Key("bNoRayCollideShadow", &CharacterDescriptor::bNoRayCollideShadow),
    Key("bEnableDropShadow", &CharacterDescriptor::bEnableDropShadow),
    Key("bShadowOnDynamicProp", &CharacterDescriptor::bShadowOnDynamicProp),
    Key("bFindGroundColour", &CharacterDescriptor::bFindGroundColour),
    Key("bStoreGroundColourResult", &CharacterDescriptor::bStoreGroundColourResult),
    Key("bChronorangable", &CharacterDescriptor::bChronorangable),
    Key("numOpals", &CharacterDescriptor::numOpals),
    Key("maxOpalsToSpawn", &CharacterDescriptor::maxOpalsToSpawn),
    Key("bSndFunctionOnOff", &CharacterDescriptor::bSndFunctionOnOff),
    Key("bDrawShadowInUpdate", &CharacterDescriptor::bDrawShadowInUpdate),
    Key("bFreezable", &CharacterDescriptor::bFreezable),
};

// True when the line names one of the keys; a key without a value keeps
// its field, with a message.
bool LoadKey(CharacterDescriptor* d, QEIniLine* line, const CharacterKey* keys, int count) {
    // The first matching row ends the search; a key listed twice would fill only the earlier row's
    // field.
    for (int i = 0; i < count; i++) {
        const CharacterKey& k = keys[i];
        if (!line->IsField(k.key)) {
            continue;
        }
        bool ok;
        if (k.pFloat) {
            ok = line->AsFloat(0, &(d->*k.pFloat));
        } else if (k.pBool) {
            ok = line->AsBool(0, &(d->*k.pBool));
        } else {
            // The integer goes through a local and reaches the field only after a good read, so
            // "numOpals" without a number leaves the default 1.
            int v = 0;
            ok = line->AsInt(0, &v);
            if (ok) {
                d->*k.pInt = v;
            }
        }
        if (!ok) {
            ReportKept(d, k.key);
        }
        // True even after a failed read: the key was recognised, so no later branch of LoadLine
        // should try the line.
        return true;
    }
    return false;
}

// ---------------------------------------------------------- flag words

struct FlagWord {
    const char* word;
    u32 bit;
};

const FlagWord kFlagWords[] = {
    {"glueToGround", CHARACTER_FLAG_GLUE_TO_GROUND},
    {"broadcastAttack", CHARACTER_FLAG_BROADCAST_ATTACK},
    {"ragdoll", CHARACTER_FLAG_RAGDOLL},
};

// Applies one word; false when it names no flag.
bool ApplyFlagWord(u32* flags, const char* word) {
    // "ragdoll-" has length 8 and ends in '-', so nameLength is 7 and bit 0x4 is cleared: flags
    // 0x5 become 0x1. A lone "-" gives nameLength 0, which matches no row.
    const int length = (int)strlen(word);
    const bool bClear = length > 0 && word[length - 1] == '-';
    const int nameLength = bClear ? length - 1 : length;
    for (const FlagWord& f : kFlagWords) {
        // The length test keeps "rag" from matching "ragdoll"; the limited compare leaves the
        // trailing '-' out.
        if ((int)strlen(f.word) == nameLength && strnicmp(word, f.word, nameLength) == 0) {
            if (bClear) {
                *flags &= ~f.bit;
            } else {
                *flags |= f.bit;
            }
            return true;
        }
    }
    return false;
}

// The index of "z_<prefix>_<suffix>" in the animation, or -1.
int FindBodyNode(const Animation* animation, const char* prefix, const char* suffix) {
    if (!animation) {
        return -1;
    }
    char nodeName[64];
    // snprintf returns the length it wanted to write: prefix "croc" and suffix "head" give
    // "z_croc_head", 11. A result of 64 or more means the name was cut, and a cut name must not be
    // looked up.
    const int n = snprintf(nodeName, sizeof(nodeName), "z_%s_%s", prefix ? prefix : "", suffix);
    if (n < 0 || n >= (int)sizeof(nodeName)) {
        return -1; // longer than any node name
    }
    return animation->GetNodeIndex(nodeName);
}

} // namespace

// ---------------------------------------------------------- descriptor

void CharacterDescriptor::Init() {
    // A key absent from the section leaves the value given here, so every field that LoadLine can
    // fill needs a default.
    PXPropExDescriptor::Init();
    collisionRadius = 30.0f;
    collisionOffsetY = 40.0f;
    turnRateLinear = 1.5707964f;
    turnRateSmooth = 6.0f;
    bNoRayCollideShadow = false;
    bEnableDropShadow = true;
    bShadowOnDynamicProp = false;
    bFindGroundColour = false;
    bStoreGroundColourResult = true;
    bQuickResolve = true;
    bChronorangable = true;
    numOpals = 1;
    maxOpalsToSpawn = 5;

    // The object's radius stays 40 although the registered sphere uses
    // "charaColRadius".
    CharacterDescriptor_InitWalker(&colObjDesc, &movementDesc);

    sndHitByHero = -2;
    bSndFunctionOnOff = false;
    bDrawShadowInUpdate = false;
    bFreezable = true;
    characterFlags = 0;
    attackPriority = 1;
    // LoadDone fills in the node and the radius; the position is set per character by
    // Character::UpdateDropShadow.
    defaultShadowPoint = CharacterRefPoint();
    pelvisNode = -1;
    headNode = -1;
    pCharacterPrefix = nullptr;
    ghostColour = {1.0f, 1.0f, 1.0f, 1.0f};
    pCollisionBodyNode = nullptr;
    // Empty slots make FindRagDoll answer null for a type whose pool is never built.
    ragDolls.InitData();
    bUseAdditiveShadow = false;
    shadowAlpha = 0.8f;
    pShadowProp = nullptr;
    // Resolve takes a non-null pointer as proof that the additive prop was made, so it has to
    // start as null.
    pAdditiveShadowProp = nullptr;
}

bool CharacterDescriptor::LoadLine(QEIniLine* line) {
    // A key that the base accepts never reaches this class. A false return at the end leaves the
    // line to the caller, such as a derived descriptor.
    if (PXPropExDescriptor::LoadLine(line)) {
        return true;
    }
    if (LoadKey(this, line, kKeys, (int)(sizeof(kKeys) / sizeof(kKeys[0])))) {
        return true;
    }
    if (line->IsField("movementGravity")) {
        // An overflowing number reads as no number (QEIniLine::AsFloat): an
        // infinite gravity times a zero step would make the fall NaN.
        if (!line->AsFloat(0, &movementDesc.gravity)) {
            ReportKept(this, "movementGravity");
        }
        return true;
    }
    if (line->IsField("characterPrefix")) {
        line->AsString(0, &pCharacterPrefix);
        return true;
    }
    int mask = 0;
    if (PropTypes_LoadLine(line, "searchMask", &mask)) {
        // The bits are or'ed in, so several lines add up and none removes an earlier bit: 0x1 and
        // then 0x4 give 0x5.
        searchMask |= (u32)mask;
        return true;
    }
    if (LoadCharacterFlags(&characterFlags, line)) {
        return true;
    }
    if (line->IsField("AttackPriority")) {
        if (!line->AsInt(0, &attackPriority)) {
            ReportKept(this, "AttackPriority");
        }
        return true;
    }
    if (line->IsField("ghostColour")) {
        if (!line->AsVector4(0, &ghostColour)) {
            ReportKept(this, "ghostColour"); // r g b [a]
        }
        return true;
    }
    if (line->IsField("CollisionBodyNode")) {
        line->AsString(0, &pCollisionBodyNode);
        return true;
    }
    if (line->IsField("bUseAdditiveShadow")) {
        if (!line->AsBool(0, &bUseAdditiveShadow)) {
            ReportKept(this, "bUseAdditiveShadow");
        }
        return true;
    }
    return false;
}

bool CharacterDescriptor::LoadCharacterFlags(u32* flags, QEIniLine* line) {
    if (!line->IsField("CharacterFlags")) {
        return false;
    }
    const char* word = nullptr;
    // Words are read by index until there are no more and apply in order, so "ragdoll" followed by
    // "ragdoll-" ends with the bit clear. Bits that no word names keep their value.
    for (int n = 0; line->AsString(n, &word); n++) {
        if (!ApplyFlagWord(flags, word)) {
            OSReport("CharacterDescriptor %s: CharacterFlags: \"%s\" is no flag; ignored\n", NameOf(this), word);
        }
    }
    return true;
}

// Must run once per load: the turn rate is converted in place, so a second run would scale it down
// again. A value of 180 from the data becomes about 3.1416.
void CharacterDescriptor::LoadDone() {
    PXPropExDescriptor::LoadDone();
    defaultShadowPoint.nodeIndex = -1;
    defaultShadowPoint.radius = collisionRadius;
    // Kept as the game has it, though flagged: the default (1.5707964) is
    // already radians, so a type without the key turns at 0.0274 rad/s. Data
    // always gives the key.
    turnRateLinear *= kDegreesToRadians;
    // The flag and the prefix can come in any order in the section, so the nodes can be looked up
    // only now.
    if (HasFlag(CHARACTER_FLAG_RAGDOLL)) {
        const Animation* animation = pModel ? pModel->GetAnimation() : nullptr;
        pelvisNode = FindBodyNode(animation, pCharacterPrefix, "pelvis");
        headNode = FindBodyNode(animation, pCharacterPrefix, "head");
        // A missing node is only reported. The pool is still built and the index stays -1, which
        // users such as SpawnGhost test for.
        if (pelvisNode < 0 || headNode < 0) {
            OSReport("CharacterDescriptor %s: rag doll without node z_%s_pelvis or z_%s_head\n", NameOf(this),
                     pCharacterPrefix ? pCharacterPrefix : "", pCharacterPrefix ? pCharacterPrefix : "");
        }
        ragDolls.Init(this);
    }
    // With a collision radius of exactly 0 the shadow would have no size, so it is taken from the
    // model's reference point. collisionRadius itself stays 0.
    if (collisionRadius == 0.0f && pCollisionBodyNode) {
        const int point = pModel ? pModel->GetRefPointIndex(pCollisionBodyNode) : -1;
        if (point >= 0) {
            defaultShadowPoint.radius = pModel->GetRefPointRadius(point);
        } else {
            OSReport("CharacterDescriptor %s: no reference point \"%s\"; shadow radius 0\n", NameOf(this),
                     pCollisionBodyNode);
        }
    }
    if (bUseAdditiveShadow) {
        if (QESceneManager* scene = QESceneManager::GetInstance()) {
            // The pointer is written later through this address, so the descriptor must stay where
            // it is until then, or cancel the request as Deinit does.
            scene->CreatePropDeferred("AdditiveDropShadow", &pAdditiveShadowProp);
        }
    }
}

void CharacterDescriptor::Resolve() {
    PXPropExDescriptor::Resolve();
    // Still null when no additive shadow was asked for or none was made; the level's shadow is
    // then used and shadowAlpha keeps its 0.8.
    if (pAdditiveShadowProp) {
        pShadowProp = (PXDropShadow*)pAdditiveShadowProp;
        shadowAlpha = 1.0f;
    } else {
        // The level's default is found by name when the global chunk
        // resolves: a PXDropShadow (row "CLS_PXDropShadow"), or null.
        pShadowProp = (PXDropShadow*)gb.pDropShadow;
    }
}

void CharacterDescriptor::Deinit() {
    // A request still in the ring would write into this descriptor after
    // it has gone.
    if (QESceneManager* scene = QESceneManager::GetInstance()) {
        scene->CancelPropDeferred(&pAdditiveShadowProp);
    }
    PXPropExDescriptor::Deinit();
    if (HasFlag(CHARACTER_FLAG_RAGDOLL)) {
        ragDolls.Deinit();
    }
}

// ---------------------------------------------------------- rag-doll pool

void CharacterDescriptor::RagDollPool::Init(CharacterDescriptor* descriptor) {
    // Overwrites the slots without freeing what they held, so the pool must be empty on entry, as
    // InitData leaves it.
    for (int i = 0; i < SIZE; i++) {
        QECharacterDynamics* doll = QE_NEW QECharacterDynamics;
        doll->Init();
        doll->Load(descriptor->pModel);
        QECharacterDynamics::hardnessMultiplier = 0.8f;
        QECharacterDynamics::groundDynamicFriction = 60.0f;
        QECharacterDynamics::terminalVelocity = 1000.0f;
        // A fixed value: the type's "movementGravity" does not reach the dolls. It is positive
        // here, while the movement settings hold -980.
        doll->gravity = 980.0f;
        pRagDolls[i] = doll;
        bInUse[i] = false;
    }
}

void CharacterDescriptor::RagDollPool::InitData() {
    for (int i = 0; i < SIZE; i++) {
        pRagDolls[i] = nullptr;
        bInUse[i] = false;
    }
}

QECharacterDynamics* CharacterDescriptor::RagDollPool::FindRagDoll() {
    for (int i = 0; i < SIZE; i++) {
        // With slots 0 and 1 lent this gives slot 2, and the next call gives null until a Clear.
        // Slots without a doll are passed over, so none is marked as lent.
        if (!bInUse[i] && pRagDolls[i]) {
            bInUse[i] = true;
            return pRagDolls[i];
        }
    }
    return nullptr;
}

void CharacterDescriptor::RagDollPool::Clear(QECharacterDynamics* ragDoll) {
    for (int i = 0; i < SIZE; i++) {
        // A doll from another pool matches nothing. Null matches only empty slots, which are free
        // already.
        if (pRagDolls[i] == ragDoll) {
            bInUse[i] = false;
        }
    }
}

void CharacterDescriptor::RagDollPool::Deinit() {
    for (int i = 0; i < SIZE; i++) {
        // bInUse is not consulted, so lent dolls are deleted too; no character may use one after
        // this.
        if (pRagDolls[i]) {
            pRagDolls[i]->Deinit();
            delete pRagDolls[i];
        }
        // Nulling the slot makes a second Deinit do nothing.
        pRagDolls[i] = nullptr;
        bInUse[i] = false;
    }
}

// Runs inside Init, before any line is read, so "movementGravity" from the data replaces the
// gravity set here.
void CharacterDescriptor_InitWalker(ColObjDescriptor* colObj, MovementObjectDescriptor* movement) {
    colObj->Init();
    colObj->radius = 40.0f;
    colObj->heightOffset = 40.0f;
    colObj->mode = QECOLLISION_MODE_ALL;
    colObj->defaultResponse = COLOBJ_RESPONSE_SLIDE;
    colObj->maxIterations = 2;
    colObj->queryFlags = 0x200;
    // 0.8 is the cosine of about 36.9 degrees, the steepest floor; the roof row mirrors it at
    // -0.8.
    colObj->floor = {0.8f, -1.0f, COLOBJ_RESPONSE_SLIDE, 0x4000, 4};
    colObj->wall = {0.0f, -1.0f, COLOBJ_RESPONSE_SLIDE, 1, 4};
    colObj->roof = {-0.8f, -1.0f, COLOBJ_RESPONSE_SLIDE, 0, 4};
    movement->spare0 = 550.0f;
    movement->copied = 9.0f;
    movement->gravity = -980.0f;
    movement->flags = MovementObjectDescriptor::FLAG_COLLIDE;
    movement->spareWord = 0;
}
