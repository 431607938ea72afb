// Enemies: the attack manager reaches the stand-in enemy's ring record,
// position and line width.
#include "game/standins/StandInEnemies.h"

#include "game/standins/StandIns.h"

namespace {
EnemyAttackData* Enemy_GetAttackData(Enemy* enemy) { return &enemy->attack; }
QEVector3 Enemy_GetPos(Enemy* enemy) { return enemy->GetPos(); }
f32 Enemy_GetAttackWidth(Enemy* enemy) { return enemy->charaColRadius * enemy->attackSpaceMultiplier; }
} // namespace

void StandInEnemies_Install() {
    gAttackerServices.GetAttackData = Enemy_GetAttackData;
    gAttackerServices.GetPos = Enemy_GetPos;
    gAttackerServices.GetAttackWidth = Enemy_GetAttackWidth;
}
