// Animation scripts: one skeleton animation cut into named anims (frame
// ranges with a play mode and an optional root motion) carrying events on
// frames: code events that game code tests or receives as callbacks, sound
// events the framework plays, sub-object events and alias-material events.
//
// Two file forms give the same template: the binary <name>.bbi and the text
// <name>.bad (a compiled ini). A template is shared by name and resource
// scope and reference counted; it is one block holding the anims, the four
// event arrays and a pooled string table, in host records.
#pragma once

#include "engine/core/PtrList.h"
#include "engine/core/scene/QEChunkSceneManager.h"
#include "engine/core/math/QEVector.h"
#include "engine/render/model/Animation.h"
#include "platform/types.h"

class Model;
class Material;
class QEIni;
class QEAnimScript;

// Creates the template list (256 entries) and fills the prop geometry
// table's script entries.
void QEAnimScript_InitModule();

typedef void (*QEAnimScriptCallbackFn)(QEAnimScript* script, void* data);

// One callback of a code event; two share each allocated block.
struct QEAnimScriptCallback {
    QEAnimScriptCallbackFn fn;
    void* data;
    QEAnimScriptCallback* next;
    QEAnimScriptCallback* blockFirst; // the first node of this one's block
};

struct QEAnimScriptedEvent {
    enum EventType {
        CODE = 0,
        SOUND = 1,
        SUBOBJECT_ENABLE = 2,
        SUBOBJECT_DISABLE = 3,
        SUBOBJECT_ENABLE_ALL = 4,
        SUBOBJECT_DISABLE_ALL = 5,
        ALIAS_MATERIAL = 6,
    };
    enum AnimationSwitch {
        ON_EXIT = -1,
        ON_ENTER = -2,
    };

    // The first field: the name (code events; the sub-object, null for the
    // all-events; the material), or for sound events the sound id in the
    // pointer's place (read it back with GetSoundId).
    const char* name;
    s16 type;
    s16 frame;       // start frame, or ON_EXIT / ON_ENTER
    s32 index;       // code: event number (-1 none); sub-object: its index (-1 none); sound: -1
    s32 end;         // code: end frame; sound: the frame; others 0
    Material* material;    // alias events: the event's own material, null when not found
    const char* aliasName; // alias events: null when the event clears the alias
    Material* alias;
    // References the text form took (released with the template).
    Material* heldMaterial;
    Material* heldAlias;
    QEAnimScriptCallback* callbacks;

    int GetSoundId() const { return (int)(intptr_t)name; }
};

struct QEAnim {
    enum Mode { STOP = 0, LOOP = 1, REBOUND = 2 };
    // The four event lists: code, sound, sub-object (types 2 to 5), alias.
    enum { LIST_CODE, LIST_SOUND, LIST_SUBOBJECT, LIST_ALIAS, LIST_COUNT };

    const char* name;
    s16 length; // end - start summed over the anim's range lines
    u8 mode;
    u8 lveMode; // QELVEMode
    s16 start;
    s16 end;
    s16 eventCount[LIST_COUNT];
    QEAnimScriptedEvent* events[LIST_COUNT];

    static int ListOf(QEAnimScriptedEvent::EventType type);
    QEAnimScriptedEvent* GetFirstEvent(QEAnimScriptedEvent::EventType type) const;
    int GetNumberOfEvents(QEAnimScriptedEvent::EventType type) const;
};

struct QEAnimScriptTemplate : QEResource {
    s32 refCount;
    s32 dataSize; // bytes of the script data, through the string table
    const char* meshName;
    const char* skeletonName;
    u16 animCount;
    bool bTextForm; // the alias materials were taken with a reference
    QEAnim* anims;
    QEAnimScriptedEvent* events[QEAnim::LIST_COUNT]; // the whole arrays
    s32 eventTotal[QEAnim::LIST_COUNT];
    char* strings; // pooled names, ended by an empty string
};

struct QEAnimScript_AnimInfo {
    enum {
        FINISHED = 1,
        WRAPPED = 2,
        TWEENING = 4,
        EASE_TO_END = 8,
    };
    QEAnim* anim;
    f32 position; // 0 at the start frame, 1 at the end frame
    f32 rate;     // position units per second
    u32 flags;
};

// One step's record for root travel.
struct QEAnimScript_LVECalc {
    f32 before;
    f32 after;
    f32 wrapStart;
    f32 wrapEnd;
    bool wrapped;
};

class QEAnimScript {
public:
    // SetAnim flags.
    enum {
        KEEP_POSITION = 1,
        TWEEN_FROM_PREVIOUS = 2,
        RESTART = 4,
        EASE_TO_END = 8,
        KEEP_PREVIOUS = 16,
        NO_APPLY = 32,
    };
    enum { MAX_TEMPLATES = 256 };

    QEAnimScript() : pTemplate(nullptr) {}

    // A new script with its own model (and that model's animation). Null
    // when the script or its model cannot be made.
    static QEAnimScript* Create(const char* name, int modelFlags);
    void Destroy();
    // Shares or loads the template (no template when neither file exists or
    // the file is refused) and resets the playing state.
    void Init(const char* name, Model* model);
    void Init(QEAnimScript* other, Model* model);
    void Deinit();

    void SetAnimation(Animation* animation);
    void InitLVE();
    // The model-dependent fields of the shared template.
    void CalculateSubObjectIndices();
    void SetupAliasMaterials();

    QEAnim* GetAnim(const char* name);
    QEAnim* GetAnim(int index);
    bool Exists(const char* name) { return GetAnim(name) != nullptr; }
    const char* GetName() const { return pTemplate ? pTemplate->name : nullptr; }
    const char* GetMeshName() const { return pTemplate->meshName; }
    const char* GetAnimName() const { return pTemplate->skeletonName; }
    Model* GetModel() const { return pModel; }
    Animation* GetAnimation() const;
    void GetStartAndEnd(QEAnim* anim, short* start, short* end);
    int GetEventCount(QEAnimScriptedEvent::EventType type);
    const char* GetEventFromList(int n, QEAnimScriptedEvent::EventType type);
    const char* GetEventByName(const char* name, QEAnimScriptedEvent::EventType type);

    // Playback.
    void SetAnim(QEAnim* anim, f32 speed, f32 tweenTime, int flags);
    QEVector3 Animate(Animation* animation, int node);
    void Apply(Animation* animation, int node);
    void JumpToPos(f32 position, int node);
    void SetCurrentFrame(int frame);
    void SetCurrentFrame(f32 frame, bool noEvents);
    int GetCurrentFrame() const;
    f32 GetLength() const;
    QEAnim* GetCurrentAnim() const { return current.anim; }
    const char* GetCurrentAnimName() const { return current.anim->name; }
    f32 GetCurrentTweenAmount() const { return tweenAmount; }
    void InitEvents(const char** names);
    bool CheckEvent(int n) const { return n >= 0 && n < 64 && ((firedEvents >> n) & 1); }
    void AddEventCallback(const char* name, QEAnimScriptCallbackFn fn, void* data);
    int GetEvents(QEAnimScriptedEvent::EventType type, const char** out, int max);
    const char* GetEvent(int n, QEAnimScriptedEvent::EventType type);
    void ApplyLVE();

    // Fields in the documented order.
    bool bOwnsModel;
    QEAnimScriptTemplate* pTemplate;
    Model* pModel;
    Animation* pAnimation;
    QEAnimScript_AnimInfo previous;
    QEAnimScript_AnimInfo current;
    f32 tweenAmount;
    f32 tweenRate;
    f32 speed;
    QEVector3 lveReference;
    bool bLVEActive;
    s32 lastFrame;
    s32 currentFrame;
    s32 loopCount;
    u64 firedEvents;
    s32 entryFrame;
    u32 touchedSubObjects;

    static PtrList<QEAnimScriptTemplate> templates;

private:
    void ResetPlayState();
    void CheckEvents();
    void CheckSwitch(int which);
    void FireSubObject(QEAnimScriptedEvent* e);
    void FireAlias(QEAnimScriptedEvent* e);
};

// Checks a big-endian .bbi image and builds its template from the current
// heap (sound names resolved, materials looked up). Null with a message in
// *error when the image is damaged.
QEAnimScriptTemplate* QEAnimScript_LoadBinary(const u8* image, int size, const char** error);
// Builds the template of a loaded .bad ini (sound names resolved, alias
// materials created). Null when the ini has no lines.
QEAnimScriptTemplate* QEAnimScript_ParseBadFile(QEIni* ini);
// Frees a template made by either loader: its alias references, callback
// blocks and block (not its place in the template list).
void QEAnimScript_FreeTemplate(QEAnimScriptTemplate* t);
