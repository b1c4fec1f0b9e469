// Key and pad button names.
#include "engine/base/PXKeyNames.h"

#include "engine/base/PXEvent.h"

std::string PXKeyName(int32_t key)
{
    switch (key) {
    // 0 is an empty binding slot, shown as blank.
    case 0:
        return "";
    case KeyBackspace:
        return "Backspace";
    case KeyTab:
        return "Tab";
    case KeyReturn:
        return "Enter";
    case KeyEscape:
        return "Escape";
    // Space gets a word, since the bare character would show as a gap.
    case ' ':
        return "Space";
    case KeyArrowUp:
        return "Up";
    case KeyArrowDown:
        return "Down";
    case KeyArrowRight:
        return "Right";
    case KeyArrowLeft:
        return "Left";
    case KeyControl:
        return "Ctrl";
    case KeyShift:
        return "Shift";
    case KeyPageUp:
        return "Page Up";
    case KeyPageDown:
        return "Page Down";
    case KeyHome:
        return "Home";
    case KeyEnd:
        return "End";
    default:
        break;
    }
    // F keys are consecutive codes: KeyF5 (272) - KeyF1 (268) + 1 gives "F5".
    if (key >= KeyF1 && key <= KeyF12) {
        return "F" + std::to_string(key - KeyF1 + 1);
    }
    // Bindings store letters in lower case; the name shows the capital, e.g. 'p' gives "P".
    if (key >= 'a' && key <= 'z') {
        return std::string(1, static_cast<char>(key - 'a' + 'A'));
    }
    // Other printable characters, and the code page's upper half (arriving as -128..-1).
    if ((key > ' ' && key < 127) || (key >= -128 && key < 0 && key != -96 /* no-break space */)) {
        // The char cast turns a negative code back into its code-page byte, e.g. -23 becomes 0xE9.
        return std::string(1, static_cast<char>(key));
    }
    // Unnamed codes such as 266 and 267 (between End and F1), control bytes and 127 read "Key
    // <n>".
    return "Key " + std::to_string(key);
}

std::string PXPadButtonName(int32_t button)
{
    switch (button) {
    case 0:
        return "";
    case PadSouth:
        return "A";
    case PadEast:
        return "B";
    case PadWest:
        return "X";
    case PadNorth:
        return "Y";
    case PadBack:
        return "Back";
    case PadStart:
        return "Start";
    case PadUp:
        return "Up";
    case PadDown:
        return "Down";
    case PadLeft:
        return "Left";
    case PadRight:
        return "Right";
    case PadLeftShoulder:
        return "LB";
    case PadRightShoulder:
        return "RB";
    default:
        // Codes past PadRightShoulder (12), or negative ones, read "Button <n>".
        return "Button " + std::to_string(button);
    }
}
