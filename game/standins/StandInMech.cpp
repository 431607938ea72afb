#include "game/standins/StandInMech.h"

#include "game/flow/services/GameServices.h"
#include "game/hero/HeroNeighbours.h"
#include "game/standins/StandIns.h"
#include "platform/os.h"

Radizu::Radizu() {
    pDescriptor = nullptr;
    QEProp::Init();
    matrix.SetIdentity();
    pLocalToWorld = &matrix;
    info.prop = this;
}

bool Radizu::CollidingWithSphere(const QEVector3& c, float r) const {
    const float reach = r + radius;
    return (centre - c).Dot() < reach * reach;
}

namespace {

QEProp* Mech_GetProp(Radizu* m) { return m; }
bool Mech_InAir(Radizu* m) { return m->bInAir; }
bool Mech_IsInvincible(Radizu* m) { return m->bInvincible; }
bool Mech_CollidingWithSphere(Radizu* m, const QEVector3& c, float r) { return m->CollidingWithSphere(c, r); }
float Mech_GetCollideRadius(Radizu* m) { return m->GetCollideRadius(); }
QEVector3 Mech_GetCollideCentre(Radizu* m) { return m->GetCollideCentre(); }
QECollisionInfo* Mech_GetCollisionInfo(Radizu* m) { return &m->info; }

// The mech bays until the mech's area lands: the current bay's id is kept
// (0 none) but no bay is ever loaded, so none is current and the mech is
// never moved; a move asked for anyway is logged.
int currentBayID = 0;
void Bay_SetCurrentID(int bayID) { currentBayID = bayID; }
QEProp* Bay_GetCurrent() { return nullptr; }
void Bay_MoveRadizuToHere(QEProp* bay, bool bActivating) {
    OSReport("mech bay %d: the mech would come here (%s)\n", bay ? bay->id : currentBayID,
             bActivating ? "activation" : "respawn");
}

} // namespace

void StandInMech_Install() {
    gHeroMech.GetProp = Mech_GetProp;
    gHeroMech.InAir = Mech_InAir;
    gHeroMech.IsInvincible = Mech_IsInvincible;
    gHeroMech.CollidingWithSphere = Mech_CollidingWithSphere;
    gHeroMech.GetCollideRadius = Mech_GetCollideRadius;
    gHeroMech.GetCollideCentre = Mech_GetCollideCentre;
    gHeroMech.GetCollisionInfo = Mech_GetCollisionInfo;
    gMechServices.SetCurrentBayID = Bay_SetCurrentID;
    gMechServices.GetCurrentBay = Bay_GetCurrent;
    gMechServices.MoveRadizuToHere = Bay_MoveRadizuToHere;
}
