// A bubble spawner ("CLS_BubbleSpawner") stands on the bottom of a body of
// water and sends a column of bubbles up to its surface. The column of
// radius 95 is an air supply: a hero inside it never drowns, gains one
// health segment after 1.5 s and another after each long interval.
// FunctionOff (267) stops bubbles and air, FunctionOn (268) resumes them.
//
// Main thread only.
#pragma once

#include "engine/render/model/BoundingVolume.h"
#include "game/props/base/GameProp.h"

class BubblePS;

// What the column does to the current hero; tests may replace the entries.
struct BubbleSpawnerHero {
    void (*ResetDrownTimer)();
    void (*GainHealth)(float segments);
};

class BubbleSpawner : public GameProp {
public:
    static constexpr f32 kColumnRadius = 95.0f;
    static constexpr f32 kFirstAirTime = 1.5f;
    // The later interval is 1.5 x the display's frame rate in SECONDS (90 s
    // at 60 Hz, 75 at 50), as the design states; it reads like frames taken
    // for seconds, but the long wait is the behaviour players know.
    static constexpr f32 kLaterAirFrames = 1.5f;
    static constexpr f32 kMaxBubbleLife = 25.0f;

    void LoadDone() override;
    void Deinit() override;
    void Resolve() override;
    void Update() override;
    void Message(QEMessage* message) override;

    // The spawner's own height when no water volume holds it: no rise, so
    // neither bubbles nor air.
    float GetSurfaceHeight() const { return surfaceHeight; }
    bool HeroInColumn() const;
    void SpawnBubble();

    static BoundingVolume sharedBox;
    static BubbleSpawnerHero hero;

    f32 surfaceHeight = 0.0f;
    f32 airTimer = kFirstAirTime;
    BubblePS* pBubbles = nullptr;
};
