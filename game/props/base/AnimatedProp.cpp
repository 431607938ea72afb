/*
 * Drives the secondary behaviour of three kinds of prop. An animated prop's type takes its event
 * names from the first script that has some; each instance then binds its own event manager to
 * that table and, where the type asks for it, builds its own platform. A cloth prop moves its
 * cloth after the base's prop update, under wind the type advances. The rag doll prop switches
 * between the framework's update and drawing and those of its dynamics, with bActive choosing the
 * path. What these classes allocate is deleted in the matching Deinit, ahead of the base's.
 */
#include "game/props/base/AnimatedProp.h"

#include <cmath>
#include <cstring>

#include "engine/core/QEHeap.h"
#include "engine/core/files/QEIni.h"
#include "engine/render/model/Model.h"
#include "engine/render/model/QEAnimScript.h"
#include "framework/input/PXInput.h"
#include "framework/PropFlags.h"
#include "game/flow/messages/GameMessages.h"
#include "platform/os.h"

namespace {

const QEAnimScriptedEvent::EventType kNamedEvents = QEAnimScriptedEvent::CODE;
const int MSG_ENTERS_UPDATE_SET = -3;

} // namespace

// ------------------------------------------------------------------ animated prop

void AnimatedPropDescriptor::Init() {
    GamePropDescriptor::Init();
    animEventCount = 0;
    animEventTable = nullptr;
    animEventNames = nullptr;
    pPlatformDesc = nullptr;
    bUsePlatformObject = bStartCollisionDisabled = false;
    animEventDesc.entries = nullptr;
    animEventDesc.count = 0;
}

bool AnimatedPropDescriptor::LoadLine(QEIniLine* line) {
    return GamePropDescriptor::LoadLine(line) || line->LoadBool("UsePlatformObject", &bUsePlatformObject) ||
           line->LoadBool("bStartCollisionDisabled", &bStartCollisionDisabled);
}

void AnimatedPropDescriptor::LoadDone() {
    GamePropDescriptor::LoadDone();
    // The null check keeps a repeated LoadDone from replacing, and so leaking, the first
    // description.
    if (bUsePlatformObject && !pPlatformDesc) {
        pPlatformDesc = QE_NEW PlatformObjectDesc();
        pPlatformDesc->maxTiltAngle = 0.0f;
        pPlatformDesc->fullTiltDistance = kWeightRange;
        pPlatformDesc->levelDistance = kDeadZone;
        pPlatformDesc->tiltSpeed = kSmoothing;
        pPlatformDesc->flag = 0;
        pPlatformDesc->collisionModelCount = 0;
    }
}

void AnimatedPropDescriptor::Deinit() {
    // The entries' names point into animEventNames, so both arrays go together.
    delete[] animEventTable;
    delete[] animEventNames;
    animEventTable = nullptr;
    animEventNames = nullptr;
    animEventCount = 0;
    delete pPlatformDesc;
    pPlatformDesc = nullptr;
    GamePropDescriptor::Deinit();
}

// The distinct names in script order (later duplicates dropped, exact
// compare), kept by the type.
void AnimatedProp::BuildEventTable() {
    // Works in two passes: the first collects pointers to the distinct names and adds up their
    // bytes, the second copies the text into one block the type owns, so the table doesn't rely on
    // the script's own strings. Names "Hit", "Step", "Hit" give a count of 2 and 4 + 5 = 9 bytes,
    // terminators included.
    AnimatedPropDescriptor* d = GetDescriptor();
    const char* names[AnimatedPropDescriptor::MAX_EVENTS];
    int count = 0;
    size_t bytes = 0;
    const int n = animScript->GetEventCount(kNamedEvents);
    for (int i = 0; i < n && count < AnimatedPropDescriptor::MAX_EVENTS; i++) {
        const char* name = animScript->GetEventFromList(i, kNamedEvents);
        // A null name is marked as seen, which keeps it out of both strcmp and the table.
        bool bSeen = !name;
        for (int j = 0; j < count && !bSeen; j++) {
            bSeen = !strcmp(names[j], name);
        }
        if (!bSeen) {
            names[count++] = name;
            bytes += strlen(name) + 1;
        }
    }
    // The table stays null here, so the next instance of the type tries again with its own script.
    if (count == 0) {
        return;
    }
    d->animEventTable = QE_NEW AnimEventEntry[count];
    d->animEventNames = QE_NEW char[bytes];
    char* at = d->animEventNames;
    for (int i = 0; i < count; i++) {
        const size_t len = strlen(names[i]) + 1;
        memcpy(at, names[i], len);
        d->animEventTable[i].name = at;
        d->animEventTable[i].event = nullptr;
        at += len;
    }
    d->animEventCount = count;
}

void AnimatedProp::LoadDone() {
    GameProp::LoadDone();
    AnimatedPropDescriptor* d = GetDescriptor();
    if (animScript) {
        if (!d->animEventTable) {
            BuildEventTable();
        } else {
            // The table is the first instance's: events it names that this
            // script lacks never raise here.
            for (int i = 0; i < d->animEventCount; i++) {
                if (!animScript->GetEventByName(d->animEventTable[i].name, kNamedEvents)) {
                    OSReport("AnimatedProp %d: its script has no event \"%s\" of its type's table\n", id,
                             d->animEventTable[i].name);
                }
            }
        }
        // Also reached with a null table and a count of 0, when the script has no named events.
        d->animEventDesc.Init(d->animEventTable, d->animEventCount, animScript);
        animEvents.Init(&d->animEventDesc);
    }
    // The description is shared by the type, but each prop needs a platform of its own, tied to
    // its collision info, transform and handles.
    if (d->pPlatformDesc && !pPlatform) {
        pPlatform = QE_NEW PlatformObject();
        pPlatform->Init(d->pPlatformDesc, &collisionInfo);
        pPlatform->LoadDone(pLocalToWorld, collisionHandles, nullptr);
        pPlatform->Reset();
    }
}

void AnimatedProp::Reset() {
    GameProp::Reset();
    // Has to follow the base Reset, which sets the same byte from the collide-on flag and would
    // switch the collision on again.
    if (GetDescriptor()->bStartCollisionDisabled) {
        collisionInfo.enabled = 0;
    }
}

void AnimatedProp::Update() {
    if (pPlatform) {
        // BeginUpdate and EndUpdate enclose the base update, so the model's move falls between
        // them and can be passed on to the riders.
        pPlatform->BeginUpdate();
    }
    GameProp::Update();
    if (animScript && animEvents.desc) {
        animEvents.Update(animScript);
    }
    if (pPlatform) {
        // EndUpdate refreshes the collision before it moves the riders.
        pPlatform->EndUpdate();
    }
}

void AnimatedProp::Message(QEMessage* message) {
    if (!message) {
        return;
    }
    // Switching on brings the collision back for a type that started without it, but only if the
    // type has an enable animation.
    if (message->id == PROPFLAG_MSG_FUNCTION_ON && GetDescriptor()->pAnimEnable) {
        collisionInfo.enabled = 1;
    }
    // Both ends of the range are included, and the message still goes on to the base afterwards.
    if (pPlatform && message->id >= MSG_PLATFORM_MOVE && message->id <= MSG_PLATFORM_DETACH) {
        pPlatform->Message(message);
    }
    GameProp::Message(message);
}

void AnimatedProp::Deinit() {
    if (pPlatform) {
        // The platform was given this prop's collision info and handles, so it is taken down
        // before the base releases the prop.
        pPlatform->Deinit();
        delete pPlatform;
        pPlatform = nullptr;
    }
    GameProp::Deinit();
}

// ------------------------------------------------------------------ cloth

void ClothPropDescriptor::Init() {
    GamePropDescriptor::Init();
    friction = 0.9f;
    windMultiplier = 1.0f;
    passes = 3;
    gravity = 0.0f;
    pClothDesc = QE_NEW ClothObjectDescriptor();
    pClothDesc->InitWind();
}

bool ClothPropDescriptor::LoadLine(QEIniLine* line) {
    if (GamePropDescriptor::LoadLine(line) || line->LoadFloat("Friction", &friction) ||
        line->LoadInt("PassesOnFlag", &passes)) {
        return true;
    }
    // A value that is not a number would spread through every cloth point.
    float f = 0.0f;
    // Both keys are read into f, and IsField then picks the field to set. A value that isn't
    // finite becomes 0, so a bad "WindMultiplier" means no wind rather than the default 1.
    if (line->LoadFloat("WindMultiplier", &f) || line->LoadFloat("Gravity", &f)) {
        (line->IsField("Gravity") ? gravity : windMultiplier) = std::isfinite(f) ? f : 0.0f;
        return true;
    }
    return false;
}

void ClothPropDescriptor::Update() {
    GamePropDescriptor::Update();
    if (pClothDesc) {
        pClothDesc->UpdateWind();
    }
}

void ClothPropDescriptor::Deinit() {
    delete pClothDesc;
    pClothDesc = nullptr;
    GamePropDescriptor::Deinit();
}

void ClothProp::LoadDone() {
    GameProp::LoadDone();
    cloth.Init(pModel, GetDesc()->pClothDesc, true);
    cloth.SetFriction(kFriction);
    cloth.SetIterations(kIterations);
    windMultiplier = GetDesc()->windMultiplier;
    cloth.windScale = windMultiplier;
    // The type's value is scaled by 16: "Gravity" 2 reaches the cloth as 32.
    cloth.SetGravity(ClothPropDescriptor::kGravityScale * GetDesc()->gravity);
}

void ClothProp::PropUpdate() {
    GameProp::PropUpdate();
    cloth.Update();
}

void ClothProp::Message(QEMessage* message) {
    // A null message skips the restart and is left to the base, which returns on it.
    if (message && (message->id == MSG_PLAY_STARTS || message->id == MSG_ENTERS_UPDATE_SET)) {
        cloth.Reset();
    }
    GameProp::Message(message);
}

void ClothProp::Deinit() {
    cloth.Deinit();
    GameProp::Deinit();
}

// ------------------------------------------------------------------ rag doll

void RagDollTest::Init() {
    PXPropEx::Init();
    dynamics.Init();
    bActive = false;
    bounds.min = bounds.size = QEVector(0.0f, 0.0f, 0.0f);
}

void RagDollTest::LoadDone() {
    PXPropEx::LoadDone();
    if (pModel) {
        dynamics.Load(pModel);
    }
    // These are static members, so the values apply to every QECharacterDynamics and not just to
    // this prop's.
    QECharacterDynamics::hardnessMultiplier = kHardnessMultiplier;
    QECharacterDynamics::groundDynamicFriction = kGroundDynamicFriction;
}

// A development prop: the drop answers player one's up wherever data
// places it (only test levels do).
void RagDollTest::Update() {
    const PXInput* pad = PXInput::GetCurrentInput();
    // Pressing up during a drop starts it again from the current position.
    if (pad && pad->WasPressed(ZU_UP) && pModel) {
        dynamics.SetToCurrentPosition();
        bActive = true;
        // Swaps the type's shared volume for this prop's own bounds, which are refreshed below on
        // each active frame.
        pBoundingVolume = &bounds;
    }
    if (!bActive) {
        PXPropEx::Update();
        return;
    }
    if (pad && pad->WasPressed(ZU_DOWN)) {
        Reset();
        bActive = false;
        // Points back at the type's volume, as bounds is no longer refreshed once the doll is
        // inactive.
        pBoundingVolume = pDescriptor->pBoundingVolume;
        return;
    }
    dynamics.Update();
    bounds = dynamics.GetCurrentVolume();
    // Calls the engine's base directly; the framework's PXPropEx::Update runs only while the doll
    // is inactive.
    QEProp::Update();
}

void RagDollTest::Draw() {
    if (bActive) {
        dynamics.Draw();
    } else {
        PXPropEx::Draw();
    }
}

void RagDollTest::Deinit() {
    dynamics.Deinit();
    PXPropEx::Deinit();
}
