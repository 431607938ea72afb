#include "engine/render/View.h"

View* View::pDefaultView = nullptr;
View* View::pCurrentView = nullptr;

void View::InitModule() {
    static View defaultView;
    pDefaultView = &defaultView;
    pCurrentView = nullptr;
}

void View::Use() { pCurrentView = this; }
