// Lightning, two unrelated things: LightningProp draws one animated bolt
// between two points as two crossed ribbons through a jittered chain of
// nodes (owners shape it once, disable it so the scene leaves it alone,
// then place and draw it themselves each frame); Lightning is a weather
// type's distant flashes, models shown at random places around the camera
// in bursts.
//
// Main thread only.
#pragma once

#include "engine/core/scene/QEProp.h"
#include "engine/core/math/QEVector.h"

class Material;
class Model;
class View;

class LightningPropDescriptor : public QEPropDescriptor {
public:
    void Init() override;
    void Deinit() override;

    Material* pMaterial; // "LightningMaterial"
};

class LightningProp : public QEProp {
public:
    struct Node {
        QEVector3 position;
        f32 u; // along the bolt, in texture repeats
        f32 unused;
    };

    void Init() override;
    void Deinit() override;
    void Reset() override;
    void Update() override;
    void Draw() override;

    // A second call frees the first node list. Fewer than two nodes would
    // leave no segment: two at least.
    void Create(int nodes);
    void SetParameters(float width, float textureLength, float scrollSpeed, float arc, float jitter);
    void SetPositions(const QEVector3& start, const QEVector3& end);
    // The side directions and nodes of this frame (Draw's first two steps).
    void BuildNodes();

    LightningPropDescriptor* GetDescriptor() const { return (LightningPropDescriptor*)pDescriptor; }

    QEVector3 start, end;
    s32 nodeCount;
    f32 width;
    f32 textureLength;
    f32 scrollSpeed; // world units a second
    f32 arc;
    f32 jitter;
    bool bCreated;
    QEVector3 side[2];
    f32 phase[2];
    Node* pNodes;
};

// A weather type's lightning settings (read from "weather.ini").
struct LightningInit {
    const char** modelNames; // the model list's first name
    s32 modelCount;
    s32 numFlashes;
    f32 minSpawnDelay, maxSpawnDelay; // seconds
    QEVector4 minColour, maxColour;
    f32 innerRadius, outerRadius;
    f32 flashOffTime, flashOnTime; // seconds
};

class Lightning {
public:
    // Delays are kept in display frames (gFrameCounter) converted at the
    // display's rate: with the 30-frame lock the flashes last twice as long,
    // which is the look the data was tuned to.
    void Init(LightningInit* settings);
    void Deinit();
    void Update();
    void Draw(View* view);

    LightningInit init;
    bool bOn;
    u32 nextChange; // frame counter value
    s32 minDelay, maxDelay, offTime, onTime; // frames
    s32 flashesDone;
    s32 model;       // index, -1 with no models
    s32 secondModel; // negative for none
    Model** ppModels;
    QEVector3 centre;
    QEVector3 spawnPos; // y always 0
    s32 seed;           // the flashes' own random sequence

private:
    void StartBurst();
    void ChooseSpawnPoint();
};
