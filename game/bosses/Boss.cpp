/*
 * Adds a hit count and an optional HUD health bar to a character. The descriptor's values are
 * copied into the boss in LoadDone, which also builds the bar; bHealthBarSetUp then guards each
 * use of the bar until Deinit takes it down. The count and the bar are separate, so code that
 * changes one must change the other itself.
 */
#include "game/bosses/Boss.h"

#include "engine/core/files/QEIni.h"
#include "framework/ui/UIObject.h"
#include "game/flow/services/GameGlobals.h"
#include "game/hud/Hud.h"

void BossDescriptor::Init() {
    CharacterDescriptor::Init();
    maxHealth = 10;
    hudMaterialName = nullptr;
    // Adds to the bits the base Init has set, so the base call must come first.
    searchMask |= (u32)PROP_Enemy | (u32)PROP_CutScene;
    colObjDesc.maxIterations = 3;
    colObjDesc.queryFlags |= 0x100;
}

bool BossDescriptor::LoadLine(QEIniLine* line) {
    // The base is offered the line first, and the chain stops at the first reader that accepts it.
    return CharacterDescriptor::LoadLine(line) || line->LoadInt("MaxHealth", &maxHealth) ||
           line->LoadString("HUDMaterialName", &hudMaterialName);
}

void BossDescriptor::LoadDone() { CharacterDescriptor::LoadDone(); }

void BossDescriptor::Deinit() { CharacterDescriptor::Deinit(); }

void Boss::Init() {
    Character::Init();
    health = maxHealth = 10;
    bHealthBarSetUp = false;
}

bool Boss::LoadLine(QEIniLine* line) { return Character::LoadLine(line); }

void Boss::LoadDone() {
    Character::LoadDone();
    BossDescriptor* d = GetBossDescriptor();
    // The flag keeps a repeated LoadDone from adding the same bar to the HUD twice.
    if (d->hudMaterialName && !bHealthBarSetUp) {
        healthBar.Init();
        healthBar.Setup(d->hudMaterialName, d->maxHealth);
        healthBar.LoadResources();
        healthBar.SendMessage(UIMSG_HIDE);
        Hud_AddItem(&healthBar, HUD_CENTRE);
        bHealthBarSetUp = true;
    }
    // Set with or without a bar, replacing the placeholder 10 from Init.
    maxHealth = d->maxHealth;
    health = d->maxHealth;
}

void Boss::Deinit() {
    if (bHealthBarSetUp) {
        // The HUD holds a pointer to the bar, so the bar leaves it before its resources are freed.
        Hud_RemoveItem(&healthBar);
        healthBar.FreeResources();
        healthBar.Deinit();
        bHealthBarSetUp = false;
    }
    Character::Deinit();
}

void Boss::Resolve() { Character::Resolve(); }

void Boss::Update() {
    Character::Update();
    if (bHealthBarSetUp) {
        healthBar.Update();
    }
    // States run before velocity and movement, so what they change there counts in the same frame.
    stateMachine.Update(this);
    UpdateVelocity();
    UpdateMovement();
}

void Boss::Draw() { Character::Draw(); }

void Boss::Message(QEMessage* message) { Character::Message(message); }

void Boss::DecrementBossHealth() {
    if (bHealthBarSetUp) {
        healthBar.Decrement(1.0f);
    }
}

void Boss::ResetBossHealth(float value) {
    if (bHealthBarSetUp) {
        healthBar.Reset(value);
    }
}

void Boss::ShowBossHealth() {
    if (bHealthBarSetUp) {
        healthBar.SendMessage(UIMSG_SHOW);
    }
}

void Boss::HideBossHealth() {
    if (bHealthBarSetUp) {
        healthBar.SendMessage(UIMSG_HIDE);
    }
}
