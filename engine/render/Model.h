// Models and model templates.
#pragma once

void Model_InitModule();

class Model {
public:
    // Frees the instances whose three-frame countdown ran out; once a frame.
    static void Purge();
};
