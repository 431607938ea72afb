// Materials.
#pragma once

class Material {
public:
    static void InitModule();
    // Advances the material animations once a frame.
    static void Update();
    // Plain untextured, vertex-coloured drawing; the argument is ignored.
    static void UseNone(int);
};
