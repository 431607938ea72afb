// The level's objective pointer ("ObjectivePointer", kept in gb): one marker
// over up to eight target props, each drawn as an arrow above the target
// and a flare and a tube on it, sized like the target and fading as the
// hero comes close. Props add and remove themselves (the character
// services' ObjectivePointerAdd and Remove); targets that are no longer
// enabled drop out, and it hides during cutscenes.
//
// Main thread only.
#pragma once

#include "engine/core/scene/QEProp.h"

class StaticFXProp;

// 203: which sections to draw for a target (bit 0 arrow, bit 1 flare, bit 2
// tube); the target may clear bits and turn the arrow. The mask follows the
// id, where the trigger props read it.
enum { MSG_DRAW_POINTER_SECTION = 203 };
struct DrawPointerSectionMsg : QEMessage {
    u32 mask;
    QEProp* pSender;
    u32 word;
    QEVector3 rotation;
};

enum {
    POINTER_SECTION_ARROW = 1,
    POINTER_SECTION_FLARE = 2,
    POINTER_SECTION_TUBE = 4,
};

class ObjectivePointerDescriptor : public QEPropDescriptor {
public:
    void Init() override;
};

class ObjectivePointer : public QEProp {
public:
    enum { MAX_TARGETS = 8 };
    static constexpr float kFadeDistance = 750.0f;
    static constexpr float kTubeShrinkDistance = 1500.0f;

    // The three sections asked of the scene by type name.
    void Init() override;
    // Disabled; the arrow placed at the origin at scale 2 and hidden from
    // its chunk's drawing.
    // No longer the level's pointer.
    void Deinit() override;
    void Resolve() override;
    // Drops targets no longer enabled; disabled once none is left.
    void Update() override;
    // Each target's sections, as the target answers 203.
    void Draw() override;
    // 118 hides, 119 shows; nothing else.
    void Message(QEMessage* message) override;
    void Enable() override;
    void Disable() override;

    // A null or held prop, or a ninth, changes nothing.
    void SetProp(QEProp* prop, bool bOn);
    void MoveToProp(QEProp* target);
    void UpdateScale(QEProp* target);
    int FindProp(QEProp* prop) const;

    // Fills the character services' add and remove with the level's
    // pointer (gb.pObjectivePointer).
    static void InstallServices();

    static const char* const pElementNames[3];
    // The pointer made last (the level holds one); null once it is gone.
    static ObjectivePointer* pInstance;

    QEProp* targets[MAX_TARGETS];
    // Each a StaticFXProp of its type; null while the type is missing.
    QEProp* pArrow;
    QEProp* pFlare;
    QEProp* pTube;

private:
    StaticFXProp* Arrow() const;
};
