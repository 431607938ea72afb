// The demo arm: an animation script ("DemoArm", or the meadow's centimetre
// "MeadowArm") playing its "wave" anim, then easing into "rest". The script
// owns its model and animation when the model is on the disc; without it the script drives a bare
// animation, so the playback and its events still run. Each arm is its own
// script, so two arms pose apart.
#pragma once

class Animation;
class Model;
class QEAnimScript;

class DemoArmScript {
public:
    // False, with a message, when the script or its skeleton cannot be made
    // (nothing is left to stop then).
    bool Start(const char* scriptName = "DemoArm");
    // One frame of playback; prints the first code events as they fire.
    void Update();
    void Stop();

    // The posed model to draw (null without the model) and its animation.
    Model* GetModel() const;
    Animation* GetAnimation() const;
    QEAnimScript* GetScript() const { return pScript; }

private:
    static void Report(QEAnimScript* script, void* data);

    struct Event {
        DemoArmScript* pOwner;
        const char* name;
    };

    QEAnimScript* pScript = nullptr;
    Animation* pBareAnimation = nullptr; // only when the script has no model
    Event events[3] = {};
    int reported = 0;
    bool bResting = false;
};
