// The lava trap.
#include "game/traversal/turrets/LavaTrap.h"

#include "engine/core/files/QEIni.h"
#include "engine/core/math/QERand.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/core/System_GC.h"
#include "engine/render/effects/QEParticleSystem.h"
#include "framework/sound/PXSound.h"
#include "game/actors/HurtMessage.h"
#include "game/actors/ToolsShape.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kBlobSpread = 0.15f * 800.0f; // x and z within +-120

} // namespace

void LavaTrapDescriptor::Init() {
    PXPropExDescriptor::Init();
    blobRate = 80.0f;
}

void LavaTrap::Init() {
    PXPropEx::Init();
    state = WAITING;
    delay = 4.5f;
    timer = timeOffset = height = columnHeight = columnSpeed = blobsOwed = steamTimer = hurtTime = 0.0f;
    pBlobs = pSteam = nullptr;
}

bool LavaTrap::LoadLine(QEIniLine* line) {
    return PXPropEx::LoadLine(line) || line->LoadFloat("TimeOffset", &timeOffset) ||
           line->LoadFloat("Height", &height) || line->LoadFloat("Delay", &delay);
}

void LavaTrap::LoadDone() {
    PXPropEx::LoadDone();
    if (QESceneManager* scene = QESceneManager::GetInstance()) {
        // The scene fills these pointers in later, so the code that uses them has to cope with
        // null.
        scene->CreatePropDeferred("LavaBlobsPS", &pBlobs);
        scene->CreatePropDeferred("LavaSteamPS", &pSteam);
    }
}

void LavaTrap::Deinit() {
    if (QESceneManager* scene = QESceneManager::GetInstance()) {
        // The scene was given the addresses of these two members, so the requests are withdrawn
        // before the trap goes.
        scene->CancelPropDeferred(&pBlobs);
        scene->CancelPropDeferred(&pSteam);
    }
    PXPropEx::Deinit();
}

void LavaTrap::Reset() {
    PXProp::Reset();
    state = WAITING;
    blobsOwed = columnSpeed = columnHeight = 0.0f;
    // The offset shortens only the first wait, which sets traps with equal delays out of step: a
    // delay of 4.5 with an offset of 3 erupts after 1.5 s, later ones after the full wait.
    timer = timeOffset;
    steamTimer = hurtTime = 0.0f;
    if (pBlobs) {
        Blobs()->DestroyAllParticles();
    }
}

// Up to a height of 600 the factor is 1.65, so 600 gives 990. Above that it grows: for 1000 the
// extra is 0.28 and the speed 1930.
float LavaTrap::ThrowSpeed(float h) {
    const float extra = 0.0007f * (h - 600.0f);
    return h * (1.65f + (extra > 0.0f ? extra : 0.0f));
}

// Rises in a straight line with the height: 372 at 0, 496 at 500 and the full 620 at 1000.
float LavaTrap::ColumnGravity(float h) { return kGravity * (0.6f + 0.4f * h / 1000.0f); }

void LavaTrap::Update() {
    PXPropEx::Update();
    if (!pLocalToWorld) {
        return;
    }
    const float dt = gUpdateTimeDelta;
    hurtTime -= dt;
    if (hurtTime > 0.0f) {
        HurtHero();
    }
    // Runs in both states, because the column goes on rising and falling after the short eruption;
    // the next eruption sets height and speed afresh.
    columnHeight += columnSpeed * dt;
    columnSpeed -= ColumnGravity(height) * dt;
    timer += dt;
    Steam();
    if (state == WAITING) {
        if (timer > delay) {
            columnSpeed = ThrowSpeed(height);
            columnHeight = 0.0f;
            state = ERUPTING;
            timer = 0.0f;
            // Credits the first frame's blobs, about 1.33 at 80 a second and 1/60 s. ThrowBlobs
            // first runs on the next update.
            blobsOwed = GetDescriptor()->blobRate * dt;
            QEVector3 at = GetPos();
            PXSound_Play3d(SOUND_ERUPT, &at, 0, -1, 0.0f, false);
        }
    } else if (state == ERUPTING) {
        ThrowBlobs(dt);
        if (timer > kEruptTime) {
            state = WAITING;
            // The wait starts from zero here, so a full cycle is the delay plus the eruption: 4.5
            // s and 0.5 s make about 5 s.
            timer = 0.0f;
        }
    }
}

void LavaTrap::HurtHero() {
    BaseHeroInterface* hero = gb.pHeroInterface;
    QEProp* heroProp = hero ? hero->GetProp() : nullptr;
    if (!heroProp || !heroProp->pLocalToWorld) {
        return;
    }
    // The column height of the previous frame: the dangerous upper quarter.
    const QEVector3 vent = GetPos();
    // With the column at 1000 the capsule runs from 750 to 1000 above the vent.
    const QEVector3 lower = vent + QEVector(0.0f, 0.75f * columnHeight, 0.0f);
    const QEVector3 upper = vent + QEVector(0.0f, columnHeight, 0.0f);
    if (!Tools_CapsuleTest(lower, upper, kHurtReach, hero->GetCollideRadius(), heroProp->GetPos())) {
        return;
    }
    HurtMessage hurt;
    hurt.Init(HurtMessage::TYPE_KNOCK_TO_SAFETY, this, QEVector(0.0f, 10.0f, 0.0f), false,
              HurtMessage::RUMBLE_STRONG, 1.0f, false, true);
    heroProp->Message(&hurt);
    // The flag comes back in the message, so the sound plays only for a hit reported as having
    // hurt.
    if (hurt.bHurt) {
        QEVector3 at = vent;
        PXSound_Play3d(SOUND_HURT, &at, 0, -1, 0.0f, false);
    }
}

void LavaTrap::Steam() {
    steamTimer -= gUpdateTimeDelta;
    if (steamTimer > 0.0f) {
        return;
    }
    // Set before a particle is asked for, so a failed attempt also waits a full interval instead
    // of trying again each frame.
    steamTimer = kSteamInterval;
    QEParticleSystem* steam = SteamSystem();
    QEParticle* p = steam ? steam->CreateParticle() : nullptr;
    if (!p) {
        return; // no system or no free particle: the puff is skipped
    }
    p->position = GetPos();
    p->rotation = QERand_Float(-kPi, kPi);
    p->frame = 0.0f;
    QEParticleSystem::ParticleData* data = QEParticleSystem::Data(p);
    data->velocity = QEVector(0.0f, 200.0f * QERand_Float(1.0f, 2.0f), 0.0f);
    p->scale = QERand_Float(0.25f, 0.5f);
    data->spin = 0.25f * QERand_Float(-kPi, kPi);
    data->birthTime = steam->systemTime;
}

void LavaTrap::ThrowBlobs(float dt) {
    QEParticleSystem* blobs = Blobs();
    // Only whole blobs are thrown; the fraction stays owed. Of 1.33 one is thrown and 0.33 carries
    // over, which keeps the average rate right at any frame rate.
    const int n = (int)blobsOwed;
    for (int i = 0; blobs && i < n; i++) {
        QEParticle* p = blobs->CreateParticle();
        if (!p) {
            continue;
        }
        p->position = GetPos();
        p->rotation = QERand_Float(-kPi, kPi);
        p->frame = 0.0f;
        // Drawn in the order z, y, x. A vent of no height throws its blobs
        // straight up (the spread would divide by the height).
        QEVector3 v = QEVector(0.0f, 0.0f, 0.0f);
        if (height != 0.0f) {
            // The division cancels the multiplication by height below, so the sideways speed stays
            // within 120 either way for any height, while the upward speed scales with it.
            const float spread = kBlobSpread / height;
            v.z = height * QERand_Float(-spread, spread);
            v.y = height * QERand_Float(1.75f, 2.0f);
            v.x = height * QERand_Float(-spread, spread);
        }
        QEParticleSystem::Data(p)->velocity = v;
        p->scale = QERand_Float(0.8f, 1.2f);
        QEParticleSystem::Data(p)->spin = QERand_Float(-kPi, kPi);
    }
    // Subtracts all n even if the system had no free particle for some, so missed blobs are
    // dropped rather than saved up.
    blobsOwed = blobsOwed - (float)n + GetDescriptor()->blobRate * dt;
    // Renewed on each erupting frame, so the dangerous time counts from the last of them: 0.75 *
    // 2.5 = 1.875 s with the default age.
    hurtTime = 0.75f * (blobs ? blobs->maxParticleAge : kDefaultBlobAge);
}
