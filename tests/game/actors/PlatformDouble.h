// What the platform and character tests share: a prop that embeds a
// platform object as platforms do (passing 126 to 128 on and answering 205
// as any rider must), and the record of the platforms that are up, so that
// a rider double that goes can leave them first, as a character detaches in
// its Deinit, and no platform tells a prop that is gone.
#pragma once

#include <algorithm>
#include <vector>

#include "engine/core/scene/QEProp.h"
#include "game/actors/PlatformObject.h"
#include "game/flow/messages/GameMessages.h"

inline std::vector<PlatformObject*> sLivePlatforms;

inline void LeaveAllPlatforms(QEProp* prop) {
    for (PlatformObject* platform : sLivePlatforms) {
        while (platform->IsListed(prop)) {
            platform->Detach(prop); // one entry at a time: a duplicate rides twice
        }
    }
}

class PlatformProp : public QEProp {
public:
    // With no descriptor, its own all-zero one (no tilt).
    explicit PlatformProp(PlatformObjectDesc* d = nullptr, const QEVector3& at = QEVector(0, 0, 0)) {
        pDescriptor = nullptr;
        QEProp::Init();
        matrix.SetIdentity();
        matrix.SetTranslation(at);
        pLocalToWorld = &matrix;
        desc = {};
        platform.Init(d ? d : &desc, nullptr);
        platform.LoadDone(&matrix, nullptr, nullptr);
        sLivePlatforms.push_back(&platform);
    }
    ~PlatformProp() override {
        std::erase(sLivePlatforms, &platform);
        LeaveAllPlatforms(this);
        platform.Deinit();
    }
    void Message(QEMessage* m) override {
        if (m->id == MSG_GET_POS) {
            static_cast<GetPosMsg*>(m)->pPos = GetPosPtr();
        } else {
            platform.Message(m);
        }
    }
    // One owner move: turn by dYaw and go by d.
    void Move(const QEVector3& d, float dYaw) {
        platform.BeginUpdate();
        matrix.SetTranslation(*matrix.Translation3() + d);
        QEVector3 pyr = platform.GetPYR();
        pyr.y += dYaw;
        platform.SetPYR(pyr);
        platform.EndUpdate();
    }

    Matrix matrix;
    PlatformObjectDesc desc;
    PlatformObject platform;
};
