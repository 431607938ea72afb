// The level-wide marker prop ("Exclamation", kept in gb.pExclamation): an
// exclamation mark or one of its variants floating over a tracked
// position (a friend with a mission, the hero at a trigger's prompt). Two
// slots, so two markers can show at once. A marker pops in, faces the
// camera, follows its position, lasts 3 s unless spawned again and fades
// over its last second or when stopped; a starting cutscene removes it.
//
// Main thread only.
#pragma once

#include "engine/core/scene/QEProp.h"

class Model;

// Creation table row "CLS_Exclamation".
class ExclamationDescriptor : public QEPropDescriptor {
public:
    enum { MAX_SUB_OBJECTS = 5, NAME_LENGTH = 32 };
    void Init() override;
    // "subObjects": up to five mesh sub-object names.
    bool LoadLine(QEIniLine* line) override;
    // The names become indices of the model's mesh sub-objects (-1 when
    // missing).
    void LoadDone() override;

    s32 subObjects[MAX_SUB_OBJECTS];
    // Held from LoadLine to LoadDone (the model may come after the key).
    char subObjectNames[MAX_SUB_OBJECTS][NAME_LENGTH];
};

class Exclamation : public QEProp {
public:
    enum { SLOTS = 2, POP_IN_STEPS = 10 };
    static constexpr float LIFE = 3.0f;
    static constexpr float STOP_FADE = 0.99f;
    static constexpr float POP_IN_RATE = 30.0f; // steps per second
    static const float popInScale[POP_IN_STEPS];

    struct Slot {
        QEVector3 position;
        QEVector4 colour;
        QEVector3* pTracked; // null: free
        s32 kind;            // bit k shows sub-object k
        f32 scale;
        f32 endTime;
        f32 heightOffset;
        f32 popInTime;
        bool bStopping;
    };

    void Init() override;
    void CreateGeometry() override;
    void Deinit() override;
    void Update() override;
    void Draw() override;

    // Fills every free slot with the marker; none free: nothing.
    void Spawn(int kind, QEVector3* tracked, float heightOffset);
    // With fadeOut a marker not yet ended fades over 0.99 s, else it goes
    // at the next update.
    void Stop(QEVector3* tracked, bool fadeOut);

    Model* pMarker;
    Slot slots[SLOTS];

private:
    void DrawSlot(Slot& slot);
};

QEPropDescriptor* Exclamation_CreateDescriptor();
QEProp* Exclamation_Create(QEPropDescriptor* descriptor);
