// Textures.
#pragma once

// Declares a class whose sole member is a static start-up hook.
class Texture {
public:
    static void InitModule();
};
