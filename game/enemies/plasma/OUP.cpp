/*
 * Animates an orb of seventeen model pieces and turns hurts into laser volleys. LoadDone creates
 * the lasers disabled, registers the collision sphere and gives the pieces their spins; Update
 * then turns the pieces and feeds the two sounds. A hurt arrives through Message, and LooseHealth
 * either spawns the lasers or, at zero health, stops the sounds. The health drives the visible
 * fragments in Draw, and the laser list belongs to the descriptor, so several orbs work on the
 * same lasers.
 */
#include "game/enemies/plasma/OUP.h"

#include "engine/collision/QECollision.h"
#include "engine/collision/QECollisionManager.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/math/QERand.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/render/model/Model.h"
#include "framework/PXMath.h"
#include "framework/PropFlags.h"
#include "game/actors/HurtMessage.h"
#include "game/enemies/plasma/OUPLaser.h"
#include "game/flow/services/GameGlobals.h"
#include "game/props/base/PropEffects.h"

namespace {

const float kTwoPi = 6.2831853f;
const int kExplosionSound = 49;
const int kHumSound = 643;
const int kOrbSound = 642;
// Indices into kPieceNames and pieces, so they have to change along with the order of the names.
const int kStreak = 6, kRing1 = 7, kRing2 = 8, kCrust = 4;

// The ground straight below the orb within the ray's reach.
bool GroundBelow(const QEVector3& from, QECollisionMode mode, QECollisionResult* out) {
    return QECollision_RayCollide(from, from - QEVector(0.0f, OUP::kGroundReach, 0.0f), out, mode, 0);
}

float WrapAngle(float a) {
    // One correction is enough because an angle moves by at most 0.1 per frame: 6.33 becomes about
    // 0.047, and -0.05 becomes about 6.233.
    if (a > kTwoPi) {
        return a - kTwoPi;
    }
    return a < 0.0f ? a + kTwoPi : a;
}

} // namespace

// The order carries meaning: 0 to 3 are the fragments that Draw shows by health, 4 to 8 turn in
// place, and 9 to 16 are the orbiting rocks.
const char* const OUP::kPieceNames[PIECE_COUNT] = {
    "F_Frag00",          "F_Frag01",          "F_Frag02",          "F_Frag03",          "M_Crust_X07",
    "M_Shadow_X07",      "M_Streak_X07",      "M_Ring01_X07",      "M_Ring02_X07",      "M_RockPiece00_X07",
    "M_RockPiece01_X07", "M_RockPiece02_X07", "M_RockPiece04_X07", "M_RockPiece05_X06", "M_RockPiece05_X07",
    "M_RockPiece06_X07", "M_RockPiece08_X07",
};
const float OUP::kInvulnerableTime = 2.0f;
const float OUP::kGroundReach = 3000.0f;
const float OUP::kLaserLife = 10.0f;

void OUPDescriptor::Init() {
    GamePropDescriptor::Init();
    laserCount = 6;
    // Matches the four fragments. With a maximum of 6, the first two hurts would leave health at 5
    // and 4 and remove nothing visible.
    maxHealth = 4;
}

bool OUPDescriptor::LoadLine(QEIniLine* line) {
    return line->LoadInt("laserCount", &laserCount) || line->LoadInt("maxHealth", &maxHealth) ||
           GamePropDescriptor::LoadLine(line);
}

void OUP::Init() {
    GameProp::Init();
    humPlayer.handle = orbPlayer.handle = 0;
    humPosition = QEVector(0.0f, 0.0f, 0.0f);
    bSoundsOn = false;
    lasers = nullptr;
    for (Piece& p : pieces) {
        p.mesh = -1;
        p.local.SetIdentity();
        p.spin = QEVector(0.0f, 0.0f, 0.0f);
    }
    for (QEVector3& a : orbitAngles) {
        a = QEVector(0.0f, 0.0f, 0.0f);
    }
    ClearData();
}

void OUP::ClearData() {
    // Reads the descriptor, so pDescriptor must be set before Init or Reset runs.
    health = GetDescriptor()->maxHealth;
    invulnerableUntil = 0.0f;
}

void OUP::LoadDone() {
    GameProp::LoadDone();
    OUPDescriptor* d = GetDescriptor();
    QESceneManager* scene = QESceneManager::GetInstance();
    QEProp* made = nullptr;
    for (int i = 0; scene && i < d->laserCount; i++) {
        if (QEProp* laser = scene->CreateProp("CLS_OUPLaser")) {
            // A laser waits disabled until SpawnLasers wakes it through Spawn.
            laser->Disable();
            made = laser;
        }
    }
    if (made && made->pDescriptor) {
        // Takes the head of the type's instance list, not just the lasers made here. When none
        // could be created the pointer stays null and the loops over it do nothing.
        lasers = static_cast<OUPLaser*>(made->pDescriptor->pFirstInstance);
    }
    if (QECollisionManager* manager = scene ? scene->GetCollisionManager() : nullptr; manager && pLocalToWorld) {
        // Registered under this prop's collisionInfo, which SpawnLasers later hands to the lasers
        // as the collision to ignore.
        manager->AddSphere(GetPosPtr(), 160.0f, 0.0f, QEVector(1.0f, 1.0f, 1.0f, 1.0f), QECOLLISION_MODE_STATIC,
                           &collisionInfo, (unsigned int)d->materialID);
    }
    for (int i = 0; i < PIECE_COUNT; i++) {
        Piece& p = pieces[i];
        p.mesh = pModel ? pModel->GetSubObjectIndex(SUBOBJECT_MESH, kPieceNames[i]) : -1;
        p.local.SetIdentity();
        if (p.mesh >= 0) {
            // Update later changes p.local in place and does not hand the matrix over again.
            pModel->SetSubObjectLocalMatrix(p.mesh, &p.local);
        }
    }
    if (pModel && pieces[kCrust].mesh >= 0) {
        pModel->EnableSubObject(SUBOBJECT_MESH, pieces[kCrust].mesh, false, 1);
    }
    // Pieces 0 to 5 share one random spin and start from identity, so the fragments, crust and
    // shadow turn as one body.
    const QEVector3 shared = QERand_UnitVector() * 0.1f;
    for (int i = 0; i <= 5; i++) {
        pieces[i].spin = shared;
    }
    pieces[kStreak].spin = QEVector(0.0f, 0.0f, 0.0f);
    pieces[kRing1].spin = QEVector(0.0f, 0.01f, 0.0f);
    pieces[kRing2].spin = QEVector(0.0f, 0.005f, 0.0f);
    for (int i = 0; i < ROCK_COUNT; i++) {
        QEVector3 s = QERand_UnitVector() * 0.1f;
        // With no y spin the y orbit angle stays 0, and a rock circles through its x and z angles
        // alone.
        s.y = 0.0f;
        pieces[ROCK_FIRST + i].spin = s;
        orbitAngles[i] = QEVector(0.0f, 0.0f, 0.0f);
    }
}

void OUP::Deinit() {
    humPlayer.Stop();
    orbPlayer.Stop();
    // The lasers are props of the chunk, which takes them down.
    lasers = nullptr;
    GameProp::Deinit();
}

void OUP::Reset() {
    ClearData();
    for (QEProp* l = lasers; l; l = l->pNextInstance) {
        l->Reset();
    }
    // The hum's place is worked out at a reset and not per frame.
    DetermineBassSoundPos();
}

void OUP::Update() {
    GameProp::Update();
    // Per frame, not per second: the spins were tuned that way.
    for (int i = 0; i < ROCK_FIRST; i++) {
        Piece& p = pieces[i];
        // The rotation reads from a copy because its result is written back into p.local.
        const Matrix was = p.local;
        p.local.RotatePYR(&was, p.spin);
    }
    for (int i = 0; i < ROCK_COUNT; i++) {
        Piece& p = pieces[ROCK_FIRST + i];
        Matrix orbit;
        orbit.SetIdentity();
        orbit.SetRotationPYR(orbitAngles[i]);
        // A rock is a point on the y axis turned by its orbit angles, so its distance from the
        // centre is fixed by its index: i = 0 starts at -100, i = 4 at -40 and i = 7 at 5. Only
        // the translation is set, so the rock itself does not turn.
        p.local.SetTranslation(ApplyRotMatrix(QEVector(0.0f, 15.0f * i - 100.0f, 0.0f), &orbit));
        QEVector3& a = orbitAngles[i];
        a = a + p.spin;
        a.x = WrapAngle(a.x);
        a.y = WrapAngle(a.y);
        a.z = WrapAngle(a.z);
    }
    UpdateSounds();
}

void OUP::Draw() {
    if (!pModel) {
        return;
    }
    for (int i = 0; i < FRAGMENT_COUNT; i++) {
        if (pieces[i].mesh >= 0) {
            // Health 2 shows fragments 0 and 1 and hides 2 and 3.
            pModel->EnableSubObject(SUBOBJECT_MESH, pieces[i].mesh, i < health, 1);
        }
    }
    pModel->Draw();
}

void OUP::Message(QEMessage* message) {
    // A hurt inside the invulnerable time costs nothing here, but like the other messages it still
    // reaches GameProp below.
    if (message->id == HurtMessage::ID && gb.gameTime > invulnerableUntil) {
        LooseHealth();
    } else if (message->id == PROPFLAG_MSG_ENABLE) {
        Enable();
    } else if (message->id == -4) {
        humPlayer.Message(message);
        orbPlayer.Message(message);
    }
    GameProp::Message(message);
}

void OUP::Enable() {
    PXProp::Enable();
    bSoundsOn = true;
}

void OUP::LooseHealth() {
    // A dead orb ignores further hurts, so the explosion and StopSounds happen once per life.
    if (health <= 0) {
        return;
    }
    invulnerableUntil = gb.gameTime + kInvulnerableTime;
    health--;
    if (gb.pExplosionDesc && gPropEffectServices.SpawnExplosion) {
        ExplosionInit init;
        init.Init(GetPos(), this, kExplosionSound, true);
        gPropEffectServices.SpawnExplosion(gb.pExplosionDesc, init);
    }
    // With 4 health the first three hurts spawn lasers, and the fourth only silences the orb.
    if (health > 0) {
        SpawnLasers();
    } else {
        StopSounds();
    }
}

void OUP::SpawnLasers() {
    const int count = GetDescriptor()->laserCount;
    // Also guards the division below.
    if (count <= 0) {
        return;
    }
    const float step = kTwoPi / (float)count;
    const QEVector3 from = GetPos();
    QECollisionResult ground;
    // An orb with no ground within 3000 units below still loses health but fires nothing.
    if (!GroundBelow(from, QECOLLISION_MODE_GROUND, &ground)) {
        return;
    }
    // The aim points lie 100 below the ground under the orb, so over level ground the beam crosses
    // the surface before it reaches its end point.
    const QEVector3 centre = QEVector(from.x, ground.pos.y - 100.0f, from.z);
    int k = 0;
    for (QEProp* p = lasers; p; p = p->pNextInstance, k++) {
        // Gives a laser a random angle inside its own sector. With six lasers a sector is 1.047
        // radians, so k = 2 falls between 2.094 and 3.142.
        const float angle = k * step + QERand_Float(0.0f, step);
        const float distance = QERand_Float(300.0f, 2000.0f);
        const QEVector3 end = centre + PXMath_GetDirection(angle) * distance;
        static_cast<OUPLaser*>(p)->Spawn(from, end, &collisionInfo, kLaserLife, QECOLLISION_MODE_GROUND, true);
    }
}

void OUP::DetermineBassSoundPos() {
    QECollisionResult ground;
    // Without ground below the hum sits at the orb.
    humPosition = pLocalToWorld ? GetPos() : QEVector(0.0f, 0.0f, 0.0f);
    if (pLocalToWorld && GroundBelow(GetPos(), QECOLLISION_MODE_STATIC, &ground)) {
        humPosition = ground.pos + QEVector(0.0f, 100.0f, 0.0f);
    }
}

void OUP::UpdateSounds() {
    // Without this check the next Update would go on feeding the sounds that LooseHealth has just
    // stopped.
    if (health <= 0) {
        return;
    }
    humPlayer.Update(kHumSound, true, bSoundsOn, nullptr, &humPosition, 0, -1);
    orbPlayer.Update(kOrbSound, true, bSoundsOn, this, nullptr, 0, -1);
}

void OUP::StopSounds() {
    humPlayer.Stop();
    orbPlayer.Stop();
    for (QEProp* l = lasers; l; l = l->pNextInstance) {
        static_cast<OUPLaser*>(l)->StopSounds();
    }
    bSoundsOn = false;
}
