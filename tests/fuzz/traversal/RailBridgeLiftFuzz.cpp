// Fuzzes the grind rail: every section of any ini (text when the first
// byte is '#', else a compiled image) is read as a rail type and its
// sub-lines as one placement of it (a "waypoints" block of any number of
// waypoints, spacings of any sign, any radius and side count), loaded,
// drawn, switched by messages, asked what the hero asks of it and taken
// down. A rail the hero may ride has a spline of two nodes or more whose
// every point is a number, posts only when it has a post model, never
// more capsules than its length asks for, and its collision byte follows
// Enable and Disable.
//
// The same sections are read as a rope bridge (two waypoints or fewer or
// more, any spacing and sag, no plank model) and run near the camera with
// pushes anywhere and ice messages: every node stays a number whenever the
// placement's numbers are of a sane size, and both ends stay where they
// were put.
//
// The same sections are then read as an elevator (its post moved without
// a model: the heights, speeds and waits of any value, reversed heights,
// riders of two types) and as a pressure pad (no animations, sounds or
// light, a hero double standing on it then leaving), run through calls and
// switches and taken down: the lift's height stays a number whenever its
// type's numbers are, and a pad is never both up and down.
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "FuzzPropSections.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/System_GC.h"
#include "framework/PropFlags.h"
#include "game/actors/CollisionObject.h"
#include "game/actors/PlatformObject.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/hero/HeroNeighbours.h"
#include "game/traversal/Elevator.h"
#include "game/traversal/GrindRail.h"
#include "game/traversal/PressurePad.h"
#include "game/traversal/RopeBridge.h"
#include "engine/render/View.h"

namespace {

void Check(bool ok) {
    if (!ok) {
        abort();
    }
}

bool Finite(const QEVector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

void ReadGrindRail(QEIni* ini, QEIniLine* section) {
    GrindRail::InstallHeroEntries();
    GrindRailDescriptor* d = new GrindRailDescriptor();
    d->Init();
    d->ParseGMSection(ini, section);
    d->CreateGeometry();
    d->LoadDone();
    Check(GrindRailDescriptor::pFirstDesc == d);
    GrindRail* rail = new GrindRail();
    rail->pDescriptor = d;
    rail->Init();
    for (QEIniLine* l = ini->GetSubLine(section); l; l = ini->GetNextLine(l)) {
        rail->LoadLine(l);
    }
    rail->CreateGeometry();
    rail->LoadDone();
    rail->Resolve();
    rail->Reset();
    const HeroGrindRailInfo* info = gHeroTraversal.GrindRailGetInfo(rail);
    Check((info != nullptr) == rail->HasSpline());
    if (info) {
        Check(info->pSpline->numNodes >= 2);
        for (float t = 0.0f; t <= 1.0f; t += 0.125f) {
            Check(Finite(rail->spline.GetPosition(t)));
        }
    }
    Check(rail->pPostModel || rail->postPositions.count == 0);
    Check(rail->numCapsules <= GrindRail::CapsuleCount(rail->spline.totalLength));
    rail->Draw();
    rail->SimpleMessage(PROPFLAG_MSG_DISABLE);
    Check(!rail->IsCollisionEnabled());
    rail->SimpleMessage(PROPFLAG_MSG_ENABLE);
    Check(rail->IsCollisionEnabled());
    gHeroTraversal.GrindRailSetCollision(rail, false);
    Check(!rail->IsCollisionEnabled());
    rail->Deinit();
    delete rail;
    d->Deinit();
    Check(GrindRailDescriptor::pFirstDesc == nullptr);
    delete d;
}

void ReadRopeBridge(QEIni* ini, QEIniLine* section) {
    RopeBridge_InstallHeroEntries();
    RopeBridgeDescriptor* d = new RopeBridgeDescriptor();
    d->Init();
    d->ParseGMSection(ini, section);
    d->CreateGeometry();
    d->LoadDone();
    Check(RopeBridge_IsDescriptor(d) && gHeroBody.RopeBridgeIsDescriptor(d));
    RopeBridge* b = new RopeBridge();
    b->pDescriptor = d;
    b->Init();
    for (QEIniLine* l = ini->GetSubLine(section); l; l = ini->GetNextLine(l)) {
        b->LoadLine(l);
    }
    b->CreateGeometry();
    b->LoadDone();
    b->Resolve();
    b->Reset();
    Check(b->plankCount >= 0 && b->plankCount <= RopeBridge::kMaxPlanks);
    Check((b->plankCount > 0) == (b->nodes != nullptr));
    View view;
    view.Init();
    view.cameraMatrix.SetTranslation(b->start);
    View* savedView = gb.pView;
    gb.pView = &view;
    const bool bSane = std::fabs(b->sagAmount) < 1e3f && b->start.MagSquared() < 1e12f &&
                       b->end.MagSquared() < 1e12f;
    for (int frame = 0; frame < 20 && b->plankCount > 0; frame++) {
        const float t = (float)(frame % 7) / 6.0f;
        const QEVector3 at = b->start + (b->end - b->start) * t + QEVector((float)(frame - 10) * 30.0f, 0.0f, 0.0f);
        ApplyForceMsg push(at, QEVector(0.0f, -500.0f * (float)frame, 100.0f));
        b->Message(&push);
        if (frame == 5) b->SimpleMessage(PXPROP_MSG_CAMERA_FADE);
        if (frame == 6) b->SimpleMessage(MSG_SHATTER);
        gb.gameTime += gUpdateTimeDelta;
        b->Update();
        b->Draw();
        Check(b->nodes[0].pos.x == 0.0f && b->nodes[0].pos.y == 0.0f && b->nodes[0].pos.z == 0.0f);
        for (int i = 0; bSane && i <= b->plankCount; i++) {
            Check(Finite(b->nodes[i].pos));
        }
    }
    gb.pView = savedView;
    b->Deinit();
    delete b;
    d->Deinit();
    Check(!RopeBridge_IsDescriptor(d));
    delete d;
}

// A hero standing at the origin of a bare prop.
class FuzzHero : public BaseHeroInterface {
public:
    int GetHeroType() override { return 0; }
    QEProp* GetProp() override { return prop; }
    void Message(QEMessage*) override {}
    void Enable() override {}
    void Disable() override {}
    PXInput* GetInput() override { return nullptr; }
    bool IsInvincible() override { return false; }
    bool IsDieing() override { return false; }
    QEProp* prop = nullptr;
};

// A bare prop of a type of its own, standing where its matrix says.
struct FuzzBody {
    FuzzBody() {
        type.pFirstInstance = &prop;
        prop.pDescriptor = nullptr;
        prop.Init();
        prop.pDescriptor = &type;
        prop.pNextInstance = nullptr;
        prop.chunkIndex = -1;
        matrix.SetIdentity();
        prop.pLocalToWorld = &matrix;
    }
    QEPropDescriptor type;
    QEProp prop;
    Matrix matrix;
};

template <class D, class P> P* Make(QEIni* ini, QEIniLine* section, D** out) {
    D* d = (D*)PXPropExCreationRow<D, P>::CreateDescriptor();
    d->Init();
    d->ParseGMSection(ini, section);
    d->CreateGeometry();
    d->LoadDone();
    *out = d;
    return (P*)PXPropExCreationRow<D, P>::CreateProp(d);
}

template <class D, class P> void Load(P* p, D* d, QEIni* ini, QEIniLine* section) {
    p->pDescriptor = d;
    p->Init();
    for (QEIniLine* l = ini->GetSubLine(section); l; l = ini->GetNextLine(l)) {
        p->LoadLine(l);
    }
    p->CreateGeometry();
    p->LoadDone();
    p->Resolve();
    p->Reset();
}

template <class D, class P> void TakeDown(P* p, D* d) {
    p->Deinit();
    p->~P();
    ::operator delete((void*)p);
    d->Deinit();
    delete d;
}

void Board(QEProp* lift, QEProp* rider, int id) {
    PlatformAttachDetachMsg m;
    m.Init(id, rider, nullptr, false);
    lift->Message(&m);
}

void ReadElevator(QEIni* ini, QEIniLine* section) {
    ElevatorDescriptor* d = nullptr;
    Elevator* e = Make<ElevatorDescriptor, Elevator>(ini, section, &d);
    // Without a model the type is refused; the post's motion is still
    // worth running, so it is let through (nothing is installed on a model).
    d->bUsable = true;
    Load(e, d, ini, section);
    const bool bFinite = std::isfinite(d->maxHeight) && std::isfinite(d->minHeight) &&
                         std::isfinite(d->maxUpSpeed) && std::isfinite(d->maxDownSpeed) &&
                         std::isfinite(d->postHeight) && std::isfinite(e->acceleration) &&
                         std::isfinite(e->startHeight) && std::fabs(d->maxUpSpeed) < 1e6f &&
                         std::fabs(d->maxDownSpeed) < 1e6f && std::fabs(e->acceleration) < 1e6f;
    FuzzBody crate, barrel;
    e->SimpleMessage(QEPROP_MSG_UPDATE_ON);
    const int calls[] = {MSG_ELEVATOR_UP, MSG_ELEVATOR_DOWN, PROPFLAG_MSG_FUNCTION_OFF, PROPFLAG_MSG_FUNCTION_ON};
    for (int frame = 0; frame < 240; frame++) {
        if (frame == 10) Board(e, &crate.prop, MSG_PLATFORM_ATTACH);
        if (frame == 20) Board(e, nullptr, MSG_PLATFORM_ATTACH);
        if (frame == 30) Board(e, &barrel.prop, MSG_PLATFORM_ATTACH);
        if (frame == 40) Board(e, &barrel.prop, MSG_PLATFORM_DETACH);
        if (frame == 41) Board(e, &barrel.prop, MSG_PLATFORM_DETACH);
        if (frame % 37 == 0) e->SimpleMessage(calls[(frame / 37) % 4]);
        gb.gameTime += gUpdateTimeDelta;
        e->Update();
        Check(!bFinite || std::isfinite(e->height));
        Check(e->riderCount >= 0);
    }
    Board(e, &crate.prop, MSG_PLATFORM_ATTACH);
    TakeDown(e, d);
}

void ReadPressurePad(QEIni* ini, QEIniLine* section) {
    PressurePadDescriptor* d = nullptr;
    PressurePad* p = Make<PressurePadDescriptor, PressurePad>(ini, section, &d);
    Load(p, d, ini, section);
    FuzzBody body;
    FuzzHero hero;
    hero.prop = &body.prop;
    BaseHeroInterface* saved = gb.pHeroInterface;
    gb.pHeroInterface = &hero;
    QECollisionInfo own;
    own.prop = p;
    for (int frame = 0; frame < 60; frame++) {
        body.matrix.SetTranslation(QEVector(frame < 30 ? 10.0f : 500.0f, 0.0f, 0.0f));
        if (frame % 3 == 0) {
            ApplyForceMsg push(QEVector(0.0f, 0.0f, 0.0f), QEVector(0.0f, -1.0f, 0.0f));
            p->Message(&push);
        } else {
            CollisionObjectCollideMsg bump(&own, nullptr);
            p->Message(&bump);
        }
        if (frame == 45) p->SimpleMessage(PROPFLAG_MSG_FUNCTION_OFF);
        if (frame == 50) p->SimpleMessage(PROPFLAG_MSG_FUNCTION_ON);
        gb.gameTime += gUpdateTimeDelta;
        p->Update();
        Check(!(p->bUp && p->bDown));
    }
    p->Reset();
    gb.pHeroInterface = saved;
    TakeDown(p, d);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return Fuzz_ReadPropSections(data, size, "props.ini", 8, [](QEIni* ini, QEIniLine* l) {
        ReadGrindRail(ini, l);
        ReadRopeBridge(ini, l);
        ReadElevator(ini, l);
        ReadPressurePad(ini, l);
    });
}
