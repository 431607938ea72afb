// Bitmap fonts.
#pragma once

class QEFont {
public:
    static void InitModule();
    // The font of that name, made on first use; null when it has no pages.
    static QEFont* Create(const char* name);
};
