// Views: a camera with its projection, render area, fog and lights.
#pragma once

class View {
public:
    static void InitModule();
    // Makes the view current and loads its state into the pipeline.
    void Use();

    static View* pDefaultView;
    static View* pCurrentView;
};
