// What the camera's collision tests build their worlds and watch the
// camera with: quads of a collision soup wound to face a given way, a
// recorder of the camera's three logs, a prop that counts the fade
// messages it receives, and the fixture of a test camera over one world.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "CameraFixture.h"
#include "engine/collision/CgrSoup.h"
#include "engine/collision/CollisionWorld.h"
#include "engine/collision/QECollisionManager.h"
#include "engine/core/scene/QEProp.h"
#include "game/camera/PXCameraDebug.h"
#include "game/camera/PXCameraMessages.h"

inline QEVector3 V(float x, float y, float z) { return QEVector(x, y, z); }

// Two triangles of a quad, wound so that their normal is the one given.
inline void Quad(std::vector<SoupTri>* out, const QEVector3& a, const QEVector3& b, const QEVector3& c,
                 const QEVector3& d, const QEVector3& normal, int material = 0) {
    auto tri = [&](const QEVector3& p, QEVector3 q, QEVector3 r) {
        if (Cross(r - q, q - p).Dot(normal) > 0.0f) {
            std::swap(q, r);
        }
        SoupTri t;
        t.a = p;
        t.b = q;
        t.c = r;
        t.material = material;
        out->push_back(t);
    };
    tri(a, b, c);
    tri(a, c, d);
}

// What the camera's logs received (install RecordLog as pLogHook).
inline std::vector<std::pair<PXCameraDebug::LogKind, std::string>> gLogs;
inline void RecordLog(PXCameraDebug::LogKind kind, const char* text) { gLogs.emplace_back(kind, text); }
inline int LogCount(const char* text) {
    int n = 0;
    for (const auto& l : gLogs) {
        n += l.second == text ? 1 : 0;
    }
    return n;
}

// A prop that counts the fade messages it receives.
class FadeProp : public QEProp {
public:
    void Message(QEMessage* msg) override { fades += msg->id == MSG_CAMERA_FADE_PROP ? 1 : 0; }
    int fades = 0;
};

// A camera over a collision world of one manager, its logs recorded; the
// camera is taken down (TakeDownCamera) before the world.
class CameraLogWorld : public CollisionWorld {
protected:
    void SetUp() override {
        gLogs.clear();
        PXCameraDebug::pLogHook = RecordLog;
    }
    void TearDown() override {
        TakeDownCamera();
        // The debug module's camera list came from this test's heaps.
        PXCameraDebug::DeinitModule();
        PXCameraDebug::pLogHook = nullptr;
        CollisionWorld::TearDown();
    }
    virtual void TakeDownCamera() = 0;
    // The world of these triangles, one manager over it.
    void BuildWorld(const std::vector<SoupTri>& tris) {
        AddCgr("room_all", tris, 200);
        BeginWorld();
        pManager = ManagerOf({"room"});
    }

    QECollisionManager* pManager = nullptr;
};

// A test camera (rig) over a collision world; the rig is taken down with
// the world when it was started.
class CameraWorldTest : public CameraLogWorld {
protected:
    void TakeDownCamera() override {
        if (bStarted) {
            rig.Deinit();
        }
    }
    // A sphere item of a prop at *pos.
    void AddSphere(QEVector3* pos, float radius, QECollisionInfo* info, u32 flags = 0) {
        ASSERT_NE(pManager->AddSphere(pos, radius, 0.0f, QEVector(1, 1, 1, 1), QECOLLISION_MODE_STATIC, info, flags),
                  nullptr);
    }
    TestCamera& cam() { return rig.camera; }

    CameraRig rig;
    bool bStarted = false;
};
