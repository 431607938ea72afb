// The debug menu's registration call. The menu itself is not part of this
// game: registering does nothing, so no option is shown or changed and no
// callback runs.
#pragma once

class QEDebugMenuSystem {
public:
    enum OptionType { OPTION_INT = 0, OPTION_FLOAT = 1, OPTION_BOOL = 2 };
    union ModifyAmount {
        int i;
        float f;
    };
    static void AddOption(const char* menu, const char* label, OptionType type, void* value, ModifyAmount step,
                          void (*onChange)(void*), void* context);
};
