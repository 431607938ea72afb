// A swarm heard as one group: a looping formed sound that follows the
// field's first critter, and scattered faders kept silent.
#pragma once

#include "engine/core/math/QEVector.h"
#include "platform/types.h"

class CSCritterField;
class PXSoundFader;
struct QEIniLine;
struct QEMessage;

class CSCritterGridSoundSystemDescriptor {
public:
    enum {
        FLAG_SCATTERED = 0x20,
        FLAG_FORMED = 0x80,
        FLAG_ENABLED = 0x800,
    };
    void Init();
    bool LoadLine(QEIniLine* line);
    void Deinit() {}

    u32 flags;
    int sndScattered;
    int sndFormed; // absent: no sound
};

enum { CS_SCATTERED_FADERS = 5 };

class CSCritterGridSoundSystem {
public:
    void Init(CSCritterField* field);
    void LoadDone() {}
    void Update();
    // -4 (the field leaves the updated props) stops every voice.
    void Message(QEMessage* message);
    void Deinit();

    CSCritterGridSoundSystemDescriptor* desc = nullptr;
    CSCritterField* field = nullptr;
    QEVector3 position = {};
    PXSoundFader* pFormed = nullptr;
    PXSoundFader* pScattered[CS_SCATTERED_FADERS] = {};
};
