/*
 * Runs a pooled ice cluster from growth to break-up. The descriptor's Spawn takes an instance
 * whose models, shatter records and collision sphere LoadDone has already built, and the
 * instance's own Spawn only poses them. The state table then leads through intro, idle and shatter
 * until Destroy gives the instance back. Positions are kept in the host's frame when there is a
 * host and in world space otherwise, and PlaceModel turns them into matrices. LiveHost has to be
 * asked again each frame, as a host can vanish in between.
 */
#include "game/traversal/ice/IceCrystal.h"

#include "engine/collision/QECollisionManager.h"
#include "game/traversal/ice/IceShared.h"
#include "engine/core/math/QERand.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/Model.h"
#include "framework/PXDropShadow.h"
#include "framework/PXMath.h"
#include "framework/physics/PXShatter.h"
#include "framework/sound/PXSound.h"
#include "game/effects/particles/SpawnedParticles.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/services/GameGlobals.h"
#include "game/props/base/GameProp.h"

namespace {

// The row number is the State value, so the order must match the enum. STATE_FREE has the empty
// row: a free crystal runs no state code.
const PXStateMachine<IceCrystal>::State kStates[] = {
    {nullptr, nullptr, nullptr},
    {&IceCrystal::IntroEnter, nullptr, &IceCrystal::IntroUpdate},
    {&IceCrystal::IdleEnter, nullptr, &IceCrystal::IdleUpdate},
    {&IceCrystal::ShatterEnter, nullptr, &IceCrystal::ShatterUpdate},
};

const char* const kShardModel = "Prop_0062_ice_03";
// Rotation from pitch/yaw/roll, scaled, at a translation.
void Compose(Matrix* m, const QEVector3& pyr, float s, const QEVector3& at) {
    Matrix r;
    r.SetIdentity();
    r.SetRotationPYR(pyr);
    m->Scale3x3(&r, s);
    m->SetTranslation(at);
}

} // namespace

// ------------------------------------------------------------ descriptor

void IceCrystalDescriptor::Init() {
    QEPropDescriptor::Init();
    pShadow = nullptr;
}

void IceCrystalDescriptor::LoadDone() {
    QEPropDescriptor::LoadDone();
    Ice_RequestProp("IceEffectDropShadow", (QEProp**)&pShadow);
    searchMask |= TYPE_BITS;
}

IceCrystal* IceCrystalDescriptor::Spawn(const QEVector3& pos, const QEVector3& normal, QEProp* host,
                                        float lifetime) {
    IceCrystal* c = (IceCrystal*)CreateInstance();
    return c ? c->Spawn(pos, normal, host, lifetime) : nullptr;
}

// ------------------------------------------------------------- crystal

void IceCrystal::Init() {
    QEProp::Init();
    pMain = nullptr;
    pMainShatter = nullptr;
    for (Shard& s : shards) {
        s = Shard{};
    }
    orientation.SetIdentity();
    localPos = anchor = spin = rise = sphereCentre = QEVector(0.0f, 0.0f, 0.0f);
    normal = QEVector(0.0f, 1.0f, 0.0f);
    bShadow = 0;
    shatterStep = 0;
    timer = lifetime = scale = shadowSize = 0.0f;
    collision = QECollisionInfo{};
    host.Clear();
    pLink = nullptr;
    pSnow = nullptr;
    pLocalToWorld = nullptr;
}

void IceCrystal::LoadDone() {
    QEProp::LoadDone();
    Model* shared = pDescriptor ? pDescriptor->pModel : nullptr;
    pMain = shared ? Ice_MakeModel(shared->GetName()) : nullptr;
    if (pMain) {
        // The prop's transform is the main model's matrix itself, so placing pMain moves the prop
        // and GetPos follows.
        pLocalToWorld = pMain->GetLocalToWorld();
        pMainShatter = PXShatter_Add(pMain, 720.0f, 0.25f, 3.0f, 0.0f);
        if (pMainShatter) {
            pMainShatter->ignoreFlags = GROUND_STOP;
        }
    } else {
        // A type without its model still places, collides and times out.
        pLocalToWorld = &orientation;
    }
    collision.enabled = 1;
    collision.prop = this;
    if (QECollisionManager* manager = Ice_CollisionManager()) {
        // The sphere is added once, with the addresses of sphereCentre and collision. From then on
        // a spawn writes the centre and sets enabled, and nothing is registered again.
        manager->AddSphere(&sphereCentre, kSphereRadius, 0.0f, QEVector(1.0f, 1.0f, 1.0f, 1.0f),
                           QECOLLISION_MODE_DYNAMIC, &collision, SURFACE_CRYSTAL);
    }
    collision.enabled = 0;
    for (Shard& s : shards) {
        s.pModel = Ice_MakeModel(kShardModel);
        s.pShatter = s.pModel ? PXShatter_Add(s.pModel, 2600.0f, 0.25f, 3.0f, 0.0f) : nullptr;
        if (s.pShatter) {
            s.pShatter->ignoreFlags = GROUND_STOP;
        }
    }
    states.Init(kStates, this, nullptr);
    states.SetState(this, STATE_FREE, true);
    Ice_RequestProp("ZuSnowFlakePS", (QEProp**)&pSnow);
    host.Clear();
}

void IceCrystal::Deinit() {
    collision.enabled = 0;
    if (pMainShatter) {
        PXShatter_Remove(pMainShatter);
        pMainShatter = nullptr;
    }
    for (Shard& s : shards) {
        if (s.pShatter) {
            PXShatter_Remove(s.pShatter);
        }
        if (s.pModel) {
            s.pModel->Destroy();
        }
        s = Shard{};
    }
    if (pMain) {
        pMain->Destroy();
        pMain = nullptr;
    }
    pLocalToWorld = nullptr;
    states.Deinit();
    host.Clear();
    QEProp::Deinit();
}

void IceCrystal::Resolve() {
    QEProp::Resolve();
    if (pSnow) {
        pSnow->SetGravity(360.0f);
        // SpawnSnow hands over world positions, so the system's own matrix is set to identity.
        if (pSnow->pLocalToWorld) {
            pSnow->pLocalToWorld->SetIdentity();
        }
    }
}

QEProp* IceCrystal::LiveHost() {
    if (!host.pProp) {
        return nullptr;
    }
    QEProp* h = host.Get();
    if (!h || !h->pLocalToWorld) {
        host.Clear();
        return nullptr;
    }
    return h;
}

void IceCrystal::LeaveHost() {
    QEProp* h = LiveHost();
    // Cleared before the message goes out: if the host calls Destroy on this crystal from its
    // handler, LiveHost finds nothing and no second message is sent.
    host.Clear();
    if (h) {
        RemoveIceMessage leave;
        leave.pCrystal = this;
        h->Message(&leave);
    }
}

IceCrystal* IceCrystal::Spawn(const QEVector3& pos, const QEVector3& n, QEProp* h, float life) {
    normal = n;
    localPos = anchor = pos;
    host.Set(h && h->pLocalToWorld ? h : nullptr);
    pLink = nullptr;
    if (host.pProp) {
        const Matrix* hm = h->pLocalToWorld;
        Matrix rot;
        rot.SetIdentity();
        rot.SetRotationPYR(hm->GetRotationPYR());
        Matrix inv;
        inv.InverseSimple(&rot);
        // localPos undoes only the host's rotation and position, as ApplyPropTransform puts back
        // just those, while anchor undoes the whole matrix, as PlayAtAnchor applies the whole. For
        // an unrotated host at x 100 with scale 2 and a hit at x 120, localPos.x is 20 and
        // anchor.x is 10; both lead back to 120.
        localPos = ApplyRotMatrix(pos - *hm->Translation3(), &inv);
        const bool bEnemy = h->pDescriptor && (h->pDescriptor->searchMask & PROP_Enemy);
        if (bEnemy) {
            normal = ApplyRotMatrix(normal, &inv);
        }
        // Enemies give their crystals a shadow and other hosts do not. Without a host the normal
        // decides further down, where 0.8 allows a slope of about 37 degrees.
        bShadow = bEnemy ? 1 : 0;
        Matrix whole;
        whole.Inverse(hm);
        anchor = ApplyMatrix(pos, &whole);
    }
    // IntroEnter plays its sound at the anchor, so host and anchor have to be set before this.
    states.SetState(this, STATE_INTRO);
    timer = 0.0f;
    lifetime = life;
    if (!host.pProp) {
        bShadow = normal.y > 0.8f ? 1 : 0;
    }
    orientation.SetIdentity();
    PXMath_BuildMatrixFromUp(&orientation, normal, QEVector(0.0f, 0.0f, -1.0f));
    // rise is 25 units along the normal; the collision sphere sits one and a half times that, 37.5
    // units, off the main model's position.
    rise = ApplyRotMatrix(QEVector(0.0f, 25.0f, 0.0f), &orientation);
    scale = 0.01f;
    shadowSize = 0.0f;
    spin = QERand_UnitVector();
    QEProp* hp = LiveHost();
    PlaceModel(pMain, spin, scale, localPos, hp);
    if (pMainShatter) {
        pMainShatter->Reset();
    }
    sphereCentre = GetPos() + rise * 1.5f;
    collision.enabled = 1;

    for (Shard& s : shards) {
        s.bActive = 0;
    }
    // The upper bound must not exceed SHARDS, the size of the array indexed below.
    const int count = QERand_Int(2, 5);
    for (int i = 0; i < count; i++) {
        Shard& s = shards[i];
        s.bActive = 1;
        s.targetScale = QERand_Float(0.5f, 1.0f);
        s.growthRate = QERand_Float(6.0f, 12.0f);
        s.scale = 0.02f;
        QEVector3 offset = QERand_Box(5.0f);
        offset.y = 10.0f;
        Matrix r;
        r.SetIdentity();
        r.SetRotationPYR(QERand_Box(0.785398f));
        Matrix m;
        m.SetIdentity();
        // The tilt is applied first and the surface orientation second, so a shard leans relative
        // to the normal and not to the world.
        m.Multiply3x3(&r, &orientation);
        s.pyr = m.GetRotationPYR();
        s.localPos = localPos + ApplyRotMatrix(offset, &orientation);
        PlaceModel(s.pModel, s.pyr, s.scale, s.localPos, hp);
        if (s.pShatter) {
            s.pShatter->Reset();
        }
    }
    return this;
}

void IceCrystal::ApplyPropTransform(Matrix* m, QEProp* h) const {
    if (!h) {
        return;
    }
    // The host's rotation and position only: its scale would stretch the ice.
    Matrix hm;
    hm.SetIdentity();
    hm.SetRotationPYR(h->pLocalToWorld->GetRotationPYR());
    hm.SetTranslation(*h->pLocalToWorld->Translation3());
    Matrix out;
    out.Multiply(m, &hm);
    *m = out;
}

void IceCrystal::PlaceModel(Model* model, const QEVector3& pyr, float s, const QEVector3& at, QEProp* h) {
    if (!model) {
        return;
    }
    Matrix* m = model->GetLocalToWorld();
    Compose(m, pyr, s, at);
    ApplyPropTransform(m, h);
    model->SetLocalToWorldDirty();
}

void IceCrystal::Move(QEProp* h) {
    PlaceModel(pMain, spin, scale, localPos, h);
    for (Shard& s : shards) {
        PlaceModel(s.pModel, s.pyr, s.scale, s.localPos, h);
    }
    // GetPos reads the matrix that was just placed, so the sphere comes last.
    sphereCentre = GetPos() + rise * 1.5f;
}

void IceCrystal::Update() {
    if (IsDisabled()) {
        return;
    }
    states.Update(this);
    timer += gUpdateTimeDelta;
    const int s = states.GetState();
    // The state code may have called Destroy or begun the shatter, so both are checked afresh.
    // Without a host the crystal stays where it was put.
    if (!IsDisabled() && (s == STATE_INTRO || s == STATE_IDLE)) {
        if (QEProp* h = LiveHost()) {
            Move(h);
        }
    }
    IceCrystalDescriptor* d = GetDescriptor();
    if (bShadow && d && d->pShadow) {
        QEVector3 n = normal;
        d->pShadow->Add(GetPos() + QEVector(0.0f, 3.0f, 0.0f) - rise, n, shadowSize, 1.0f);
    }
}

void IceCrystal::Draw() {
    if (IsDisabled() || states.GetState() == STATE_SHATTER) {
        return; // the shatter records draw the fragments
    }
    for (Shard& s : shards) {
        if (s.bActive && s.pModel) {
            s.pModel->SetColour(1.0f, 1.0f, 1.0f, 1.0f);
            s.pModel->Draw();
        }
    }
    if (pMain) {
        pMain->SetColour(1.0f, 1.0f, 1.0f, 1.0f);
        pMain->Draw();
    }
}

void IceCrystal::Message(QEMessage* m) {
    if (IsDisabled()) {
        return;
    }
    switch (m->id) {
    case 2:   // ExplodeMsg
    case 4:   // RadizuPunchMsg
    case 75:  // CollisionObjectCollideMsg
    case 157: // KnockMessage
    case 196: // AOEMessage
    case 230: // liquid fire
    case MSG_SHATTER:
        // A crystal that is already breaking ignores further blows; a second pass through
        // ShatterEnter would start its explosion and sound again.
        if (states.GetState() != STATE_SHATTER) {
            QuickShatter();
        }
        break;
    default:
        break;
    }
    QEProp::Message(m);
}

void IceCrystal::Destroy() {
    LeaveHost();
    if (pDescriptor && !IsDisabled()) {
        pDescriptor->DestroyInstance(this);
    }
    collision.enabled = 0;
    states.SetState(this, STATE_FREE);
}

bool IceCrystal::IsEnabled() const {
    if (IsDisabled()) {
        return false;
    }
    // QuickShatter sets the step to SHARDS at once, so a struck crystal reads false immediately.
    // One that timed out reaches that count after five steps of at least 0.08 s, no sooner than
    // 0.4 s.
    return !(states.GetState() == STATE_SHATTER && shatterStep >= SHARDS);
}

void IceCrystal::PlayAtAnchor(int sound) {
    QEVector3 at = anchor;
    if (QEProp* h = LiveHost()) {
        at = ApplyMatrix(anchor, h->pLocalToWorld);
    }
    PXSound_Play3d(sound, &at);
}

// ------------------------------------------------------------- states

void IceCrystal::IntroEnter() { PlayAtAnchor(SND_GROW); }

void IceCrystal::IntroUpdate() {
    const float dt = gUpdateTimeDelta;
    QEProp* h = LiveHost();
    for (Shard& s : shards) {
        if (s.bActive) {
            s.scale = PXMath_Smooth(s.scale, s.targetScale, s.growthRate, dt);
            PlaceModel(s.pModel, s.pyr, s.scale, s.localPos, h);
        }
    }
    scale = PXMath_Smooth(scale, 0.9f, 12.0f, dt);
    PlaceModel(pMain, spin, scale, localPos + rise * scale, h);
    shadowSize = PXMath_Smooth(shadowSize, 100.0f, 1.2f, dt);
    if (timer > kIntroTime) {
        states.SetState(this, STATE_IDLE);
    }
}

// The lifetime counts from here and not from the spawn: a lifetime of 5 gives about 7 s in all,
// the 2 s of growth included.
void IceCrystal::IdleEnter() { timer = 0.0f; }

void IceCrystal::IdleUpdate() {
    if (timer > lifetime) {
        states.SetState(this, STATE_SHATTER);
    }
}

void IceCrystal::ShatterEnter() {
    shatterStep = 0;
    // A blow can land while the crystal is still growing, so all sizes jump to their final values
    // and the models are placed before the record explodes.
    scale = 0.9f;
    for (Shard& s : shards) {
        s.scale = s.targetScale;
    }
    Move(LiveHost());
    if (pMainShatter) {
        pMainShatter->Explode(nullptr, 6.0f, 180.0f, false, 0);
    }
    collision.enabled = 0;
    timer = 0.0f;
    bShadow = 0;
    // With a host the anchor is in the host's frame, so the sound has to come before LeaveHost
    // drops the host.
    PlayAtAnchor(SND_SHATTER);
    LeaveHost();
}

void IceCrystal::ShatterUpdate() {
    if (timer < kShardStep) {
        return;
    }
    timer = 0.0f;
    // Steps are counted for unused shards as well, and the count can run on past SHARDS while the
    // main record is still active; hence the check.
    if (shatterStep < SHARDS) {
        Shard& s = shards[shatterStep];
        ShatterShard(shatterStep);
        if (s.pModel) {
            const QEVector3 top = ApplyMatrix(QEVector(0.0f, 130.0f, 0.0f), s.pModel->GetLocalToWorld());
            for (int i = 0; i < 4; i++) {
                SpawnSnow(top);
            }
        }
    }
    shatterStep++;
    if (!pMainShatter || !pMainShatter->IsActive()) {
        Destroy();
    }
}

void IceCrystal::ShatterShard(int i) {
    Shard& s = shards[i];
    if (!s.bActive) {
        return;
    }
    QEVector3 v = *orientation.YAxis3() * QERand_Float(120.0f, 240.0f);
    v.y *= 2.0f;
    if (s.pModel) {
        Matrix* m = s.pModel->GetLocalToWorld();
        Matrix scaled;
        scaled.Scale3x3(m, s.targetScale);
        scaled.SetTranslation(*m->Translation3());
        *m = scaled;
        s.pModel->SetLocalToWorldDirty();
    }
    if (s.pShatter) {
        s.pShatter->Explode(&v, 6.28319f, 600.0f, false, 0);
    }
    s.bActive = 0;
}

void IceCrystal::QuickShatter() {
    // ShatterEnter does the main break here, with the sound and the leaving of the host. The loop
    // below then breaks the shards in the same frame, and the full count leaves ShatterUpdate
    // nothing to do but wait for the main record.
    states.SetState(this, STATE_SHATTER);
    const QEVector3 p = GetPos();
    for (int i = 0; i < 10; i++) {
        SpawnSnow(p);
    }
    for (int i = 0; i < SHARDS; i++) {
        ShatterShard(i);
    }
    shatterStep = SHARDS;
}

void IceCrystal::SpawnSnow(const QEVector3& p) {
    if (!pSnow) {
        return;
    }
    const QEVector3 at = p + QERand_Box(60.0f);
    QEVector3 dir = QEVector(0.0f, 10.0f, 0.0f) + QERand_Box(10.0f);
    dir.Normalise();
    dir = ApplyRotMatrix(dir * QERand_Float(1.25f, 2.5f), &orientation);
    // Snow thrown straight up gets a speed of 150 to 300: 1.25 to 2.5, doubled here, times 60.
    dir.y *= 2.0f;
    dir *= 60.0f;
    pSnow->Spawn(at, &dir, QERand_Float(1.0f, 2.0f));
}
