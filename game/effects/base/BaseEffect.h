// The plain base of effect props that are not particle systems, and the
// message that asks one to spawn at a point.
//
// Main thread only.
#pragma once

#include "engine/core/scene/QEProp.h"

// "Spawn" (255) with the point where the effect appears.
struct BaseEffectMessage : QEMessage {
    enum { ID = 255 };
    void Init(const QEVector3& at) {
        id = ID;
        position = at;
    }
    QEVector3 position;
};

class BaseEffect : public QEProp {
public:
    // The effect's directional spawn: at pos, moving along dir, tinted by
    // colour. The base shows nothing.
    virtual void Spawn(const QEVector3& pos, const QEVector3& dir, QEVector4 colour) {
        (void)pos;
        (void)dir;
        (void)colour;
    }
};
