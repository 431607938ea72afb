// Particle effects on reference points of an owner's model: each
// "particle" line of the owner's descriptor names an effect, a reference
// point, a group and whether it starts on; "particleBias" drops a random
// share of the lines per instance. Each kept line becomes an effect prop
// (created by name, deferred) that follows its reference point and is
// switched alone, by group or all together. The owner embeds the
// descriptor half in its descriptor and the instance half in itself.
//
// The effect props arrive at the scene manager's next loading step, so an
// emitter whose prop has not arrived is skipped by everything here.
//
// Main thread only.
#pragma once

#include "engine/core/scene/QEProp.h"
#include "engine/render/model/BoundingVolume.h"

class Model;
struct QEIniLine;

class RefPointParticleDescriptor {
public:
    struct Line {
        char effectName[64];
        char refPointName[32];
        s32 group;
        bool bStartsOn;
    };

    void Init();
    void Deinit();
    // "particle" (effect, ref point, group, starts on) or "particleBias";
    // true when the line was used.
    bool LoadLine(QEIniLine* line);

    Line* pLines;
    s32 lineCount;
    f32 bias;
};

class RefPointParticle {
public:
    enum { MSG_ENABLE = 277, MSG_DISABLE = 278, EMITTER_ON = 1 };

    struct Emitter {
        QEProp* pProp; // null until the deferred creation arrives
        s32 refPoint;
        s32 group;
        u32 flags;
        BoundingVolume box;
    };

    void Init();
    // Cancels the creations still pending and frees the arrays.
    void Deinit();
    // Draws this instance's share of the lines and requests their props.
    void LoadDone(RefPointParticleDescriptor* desc, Model* model);
    // Flags, box, group and on bit of each emitter that has arrived.
    void Resolve(RefPointParticleDescriptor* desc, Model* model, unsigned int propFlags);
    void Update(Model* model);
    // Group -1 switches every emitter, another only the first of that group.
    void Enable(bool bOn, int group);
    // Hides every emitter or shows those that are on.
    void Show(bool bShow);

    bool* pKept; // one per descriptor line
    s32 keptCount;
    Emitter* pEmitters;
    s32 emitterCount;
};
