// The options screen: its element records, the controls' values and the binding of keys
// and pad buttons.
#include "game/SFEntityOptionsMenuScene.h"

#include <algorithm>
#include <cstdio>

#include "engine/base/PXEvent.h"
#include "engine/base/PXGlobals.h"
#include "engine/base/PXKeyNames.h"
#include "engine/base/PXLog.h"
#include "engine/entity/PXDefinitionBlock.h"
#include "engine/graphics/PXScreen2D.h"
#include "engine/gui/PXEntity2DGUISlider.h"
#include "engine/gui/PXPropertyIds.h"
#include "engine/shell/PXGame.h"
#include "game/SFGameServices.h"

// Runs the options screen. The type adds slots in three passes: the volume, key-repeat,
// full-screen and swap-mouse records, then up to MaxOptionRows numbered option rows, then the
// binding plates, message and buttons, so the base list holds them in focus order. The scene works
// on the options of the services when there are any, else on its own copy. It writes them into
// texts and sliders in Refresh, and after a change it calls OptionsChanged, which applies them
// through the services and refreshes. Rebinding is a small state machine: a binding plate starts a
// capture for one action, the next key or pad press goes to BindCaptured, and Escape, Back, a
// mouse release or OnBack end it.
SFEntityOptionsMenuScenePrototype g_optionsMenuScenePrototype;

using Options = SFEntityOptionsMenuSceneType;

namespace {

// Definition key prefixes, one per slot and in slot order.
constexpr const char* SlotPrefixes[Options::SlotCount] = {
    "MusicVolume", "MusicVolumeText", "EffectsVolume", "EffectsVolumeText", "KeyRepeat", "KeyRepeatText",
    "FullScreen",  "FullScreenText",  "SwapMouse",     "SwapMouseText",     "LeftKey",   "LeftKeyText",
    "LeftPad",     "LeftPadText",     "RightKey",      "RightKeyText",      "RightPad",  "RightPadText",
    "TurnKey",     "TurnKeyText",     "TurnPad",       "TurnPadText",       "DropKey",   "DropKeyText",
    "DropPad",     "DropPadText",     "PauseKey",      "PauseKeyText",      "PausePad",  "PausePadText",
    "Message",     "Defaults",        "Done"};

// What a plate shows while it waits for its key or button.
constexpr const char* Waiting = "...";

// Joins the names of the non-zero codes with ", ". For codes {a, 0, b} the text is "name(a),
// name(b)", and when every code is 0 it is "-".
template <typename Slots, typename Name>
std::string JoinNames(const Slots& slots, Name name)
{
    std::string text;
    for (int32_t code : slots) {
        if (code != 0) {
            text += (text.empty() ? "" : ", ") + name(code);
        }
    }
    return text.empty() ? "-" : text;
}

}  // namespace

// Each row names an action and its key and pad plate slots. Refresh and PressPlate rely on the
// text slot of each plate being the next slot, so key + 1 is the key text.
const std::array<SFEntityOptionsMenuScene::BindingRow, 5> SFEntityOptionsMenuScene::BindingRows = {{
    {PXInputAction::MoveLeft, Options::LeftKey, Options::LeftPad},
    {PXInputAction::MoveRight, Options::RightKey, Options::RightPad},
    {PXInputAction::Turn, Options::TurnKey, Options::TurnPad},
    {PXInputAction::Drop, Options::DropKey, Options::DropPad},
    {PXInputAction::Pause, Options::PauseKey, Options::PausePad},
}};

SFEntityOptionsMenuSceneType::SFEntityOptionsMenuSceneType(const PXDefinitionBlock* block, SFGameServices* services)
    : PXEntity2DSceneType(block), m_services(services)
{
    // -1 stands for a slot with no record, and every slot keeps it when there is no block.
    m_slots.fill(-1);
    if (block == nullptr) {
        return;
    }
    // The option rows come between the swapped buttons and the bindings, in the focus order.
    for (size_t slot = 0; slot < LeftKey; ++slot) {
        m_slots[slot] = AddSlot(SlotPrefixes[slot], *block);
    }
    // The option rows' slots are kept in m_optionRows, not in m_slots, so SlotOfElement never
    // returns them.
    AddOptionRows(*block);
    for (size_t slot = LeftKey; slot < SlotCount; ++slot) {
        m_slots[slot] = AddSlot(SlotPrefixes[slot], *block);
    }
}

void SFEntityOptionsMenuSceneType::AddOptionRows(const PXDefinitionBlock& block)
{
    // Reads "Option1", "Option2" and so on, and stops at the first number that is missing or
    // unreadable. A gap therefore hides every later row, while a row naming a wrong option is only
    // skipped.
    for (int n = 1; n <= MaxOptionRows; ++n) {
        char key[32];
        std::snprintf(key, sizeof key, "Option%d", n);
        std::string name;
        if (!block.FindKey(key) || !block.ReadString(&name)) {
            return;
        }
        const SFOptionRow* option = SFOptions::FindRow(name);
        if (option == nullptr || (option->type != SFOptionType::Flag && option->type != SFOptionType::Choice)) {
            LogF("Options screen: %s \"%s\" is no switch or choice of the options; row left out", key, name.c_str());
            continue;
        }
        char words[32];
        std::snprintf(words, sizeof words, "Option%dWords", n);
        // The plate is the "OptionN" record. The text and label slots are -1 until their records
        // are added below.
        OptionRow row{option, AddSlot(key, block), -1, -1, name};
        if (block.FindKey(words)) {
            // When "OptionNWords" is given, it replaces row.words, which RefreshOptionRows writes
            // into the label.
            block.ReadString(&row.words);
        }
        char text[32];
        std::snprintf(text, sizeof text, "Option%dText", n);
        row.text = AddSlot(text, block);
        char label[32];
        std::snprintf(label, sizeof label, "Option%dLabel", n);
        row.label = AddSlot(label, block);
        m_optionRows.push_back(row);
    }
}

const SFEntityOptionsMenuSceneType::OptionRow*
SFEntityOptionsMenuSceneType::OptionRowOf(const PXEntity2DGUIElement* element) const
{
    for (const OptionRow& row : m_optionRows) {
        for (int slot : {row.plate, row.text, row.label}) {
            // The null test keeps a null element from matching a slot that has no entity. Any of
            // the three elements of a row finds it, so clicking the value or the label steps the
            // option too.
            if (element != nullptr && SlotEntity(slot) == element) {
                return &row;
            }
        }
    }
    return nullptr;
}

std::unique_ptr<PXEntityBase> SFEntityOptionsMenuSceneType::CreateEntity()
{
    return std::make_unique<SFEntityOptionsMenuScene>(this);
}

PXEntity2DGUIElement* SFEntityOptionsMenuSceneType::GetSlotEntity(Slot slot)
{
    return slot < SlotCount ? SlotEntity(m_slots[slot]) : nullptr;
}

int SFEntityOptionsMenuSceneType::SlotOfElement(const PXEntity2DGUIElement* element) const
{
    return IndexOfSlot(element, m_slots.data(), SlotCount);
}

std::unique_ptr<PXEntityBaseType> SFEntityOptionsMenuScenePrototype::CreateType(const PXDefinitionBlock* block) const
{
    return std::make_unique<SFEntityOptionsMenuSceneType>(block, m_services);
}

SFEntityOptionsMenuScene::SFEntityOptionsMenuScene(SFEntityOptionsMenuSceneType* type) : PXEntity2DScene(type)
{
    Refresh();
}

SFOptions& SFEntityOptionsMenuScene::Options()
{
    // Without services, the screen edits m_ownOptions, and no change is applied anywhere.
    return Services() != nullptr ? Services()->Options() : m_ownOptions;
}

const char* SFEntityOptionsMenuScene::ActionWords(PXInputAction action)
{
    switch (action) {
    case PXInputAction::MoveLeft:
        return "Left";
    case PXInputAction::MoveRight:
        return "Right";
    case PXInputAction::Turn:
        return "Turn";
    case PXInputAction::Drop:
        return "Drop";
    case PXInputAction::Pause:
        return "Pause";
    case PXInputAction::Quit:
        return "Quit";
    case PXInputAction::ToggleSound:
        return "Sound on/off";
    case PXInputAction::SwapControls:
        return "Swap mouse buttons";
    default:
        // Used in the capture messages. An action outside the list reads as "another action".
        return "another action";
    }
}

std::string SFEntityOptionsMenuScene::KeysText(const PXInputBinding& binding)
{
    return JoinNames(binding.keys, PXKeyName);
}

std::string SFEntityOptionsMenuScene::PadsText(const PXInputBinding& binding)
{
    return JoinNames(binding.pads, PXPadButtonName);
}

void SFEntityOptionsMenuScene::SetText(Options::Slot slot, const std::string& text)
{
    if (PXEntity2DGUIElement* element = OptionsType()->GetSlotEntity(slot)) {
        element->SetStringProperty(PXTextProp::Text, text);
    }
}

void SFEntityOptionsMenuScene::SetSlider(Options::Slot slot, int32_t value)
{
    // The slot's entity is set only when it really is a slider; otherwise the call does nothing.
    if (auto* slider = dynamic_cast<PXEntity2DGUISlider*>(OptionsType()->GetSlotEntity(slot))) {
        slider->SetValue(value, false);
    }
}

void SFEntityOptionsMenuScene::Refresh()
{
    const SFOptions& options = Options();
    SetSlider(Options::MusicVolume, options.musicVolume);
    SetText(Options::MusicVolumeText, std::to_string(options.musicVolume) + "%");
    SetSlider(Options::EffectsVolume, options.effectsVolume);
    SetText(Options::EffectsVolumeText, std::to_string(options.effectsVolume) + "%");
    // The slider holds a step index rather than a delay: the current global delay is mapped to its
    // nearest step, and OnElementChanged maps the index back through KeyRepeatDelays.
    const size_t step = SFOptions::NearestKeyRepeatStep(g_keyRepeatDelay);
    SetSlider(Options::KeyRepeat, static_cast<int32_t>(step));
    SetText(Options::KeyRepeatText, SFOptions::KeyRepeatName(step));
    // The real screen state wins over the stored flag when a screen exists.
    const bool fullScreen = g_screen != nullptr ? g_screen->IsFullScreen() : options.fullScreen != 0;
    SetText(Options::FullScreenText, fullScreen ? "On" : "Off");
    SetText(Options::SwapMouseText, options.swapControls != 0 ? "On" : "Off");
    RefreshOptionRows(options);
    for (const BindingRow& row : BindingRows) {
        const PXInputBinding* binding = g_inputMap.Find(PXInputContext::Play, row.action);
        // An action with no Play binding leaves its two texts as they were.
        if (binding == nullptr) {
            continue;
        }
        // Only the plate that is waiting shows "..."; its other plate keeps showing the bound
        // names.
        const bool waiting = row.action == m_captureAction;
        SetText(static_cast<Options::Slot>(row.key + 1),
                waiting && m_capture == Capture::Key ? Waiting : KeysText(*binding));
        SetText(static_cast<Options::Slot>(row.pad + 1),
                waiting && m_capture == Capture::Pad ? Waiting : PadsText(*binding));
    }
    SetText(Options::Message, m_message);
}

void SFEntityOptionsMenuScene::RefreshOptionRows(const SFOptions& options)
{
    for (const Options::OptionRow& row : OptionsType()->GetOptionRows()) {
        if (PXEntity2DGUIElement* text = OptionsType()->GetOptionEntity(row.text)) {
            text->SetStringProperty(PXTextProp::Text, options.Words(*row.option));
        }
        if (PXEntity2DGUIElement* label = OptionsType()->GetOptionEntity(row.label)) {
            label->SetStringProperty(PXTextProp::Text, row.words);
        }
    }
}

void SFEntityOptionsMenuScene::ShowMessage(const std::string& text)
{
    m_message = text;
    SetText(Options::Message, m_message);
}

void SFEntityOptionsMenuScene::OptionsChanged()
{
    if (Services() != nullptr) {
        Services()->ApplyOptions();
    }
    Refresh();
}

bool SFEntityOptionsMenuScene::OnElementChanged(PXEntity2DGUIElement* element)
{
    auto* slider = dynamic_cast<PXEntity2DGUISlider*>(element);
    // Without services, slider moves are not taken, and the slider's own value is all that
    // changes.
    if (slider == nullptr || Services() == nullptr) {
        return false;
    }
    SFOptions& options = Options();
    const int32_t value = slider->GetValue();
    switch (OptionsType()->SlotOfElement(element)) {
    case Options::MusicVolume:
        options.musicVolume = std::clamp(value, 0, 100);
        break;
    case Options::EffectsVolume:
        options.effectsVolume = std::clamp(value, 0, 100);
        break;
    case Options::KeyRepeat: {
        const int32_t last = static_cast<int32_t>(SFOptions::KeyRepeatDelays.size()) - 1;
        // The slider value is clamped to a valid index. With four delays, a value of 9 picks index
        // 3, the last delay.
        options.keyRepeatDelay = SFOptions::KeyRepeatDelays[static_cast<size_t>(std::clamp(value, 0, last))];
        break;
    }
    default:
        return false;
    }
    OptionsChanged();
    return true;
}

bool SFEntityOptionsMenuScene::OnElementPressed(PXEntity2DGUIElement* element)
{
    // Option rows are tried first because their elements have no slot in m_slots.
    if (const Options::OptionRow* row = OptionsType()->OptionRowOf(element)) {
        Options().Step(*row->option);
        OptionsChanged();
        return true;
    }
    int slot = OptionsType()->SlotOfElement(element);
    if (slot < 0) {
        return false;
    }
    // A text over a plate presses the plate.
    switch (slot) {
    case Options::FullScreenText:
    case Options::SwapMouseText:
    case Options::LeftKeyText:
    case Options::LeftPadText:
    case Options::RightKeyText:
    case Options::RightPadText:
    case Options::TurnKeyText:
    case Options::TurnPadText:
    case Options::DropKeyText:
    case Options::DropPadText:
    case Options::PauseKeyText:
    case Options::PausePadText:
        // Each listed text directly follows its plate, so LeftKeyText (slot 11) presses LeftKey
        // (slot 10). The volume texts are left out and reach PressPlate unchanged, which ignores
        // them.
        --slot;
        break;
    default:
        break;
    }
    return PressPlate(slot);
}

bool SFEntityOptionsMenuScene::PressPlate(int slot)
{
    switch (slot) {
    case Options::FullScreen:
        if (Services() != nullptr) {
            Services()->ToggleFullScreen();
        }
        Refresh();
        return true;
    case Options::SwapMouse:
        // Flips the flag between 0 and 1 and only refreshes the screen.
        Options().swapControls = Options().swapControls != 0 ? 0 : 1;
        Refresh();
        return true;
    case Options::Defaults:
        RestoreDefaults();
        return true;
    case Options::Done:
        return OnBack();
    default:
        break;
    }
    // Any other slot can only be a binding plate: the key plate waits for a key and the pad plate
    // for a pad button.
    for (const BindingRow& row : BindingRows) {
        if (slot == static_cast<int>(row.key) || slot == static_cast<int>(row.pad)) {
            StartCapture(slot == static_cast<int>(row.key) ? Capture::Key : Capture::Pad, row.action);
            return true;
        }
    }
    return false;
}

void SFEntityOptionsMenuScene::StartCapture(Capture capture, PXInputAction action)
{
    m_capture = capture;
    m_captureAction = action;
    m_message = capture == Capture::Key
                    ? std::string("Press a key for ") + ActionWords(action) + " (Escape cancels)"
                    : std::string("Press a pad button for ") + ActionWords(action) + " (Back cancels)";
    Refresh();
}

void SFEntityOptionsMenuScene::EndCapture(const std::string& message)
{
    m_capture = Capture::None;
    m_captureAction = PXInputAction::None;
    m_message = message;
    Refresh();
}

void SFEntityOptionsMenuScene::BindCaptured(int32_t code)
{
    const bool key = m_capture == Capture::Key;
    const PXInputAction action = m_captureAction;
    // Escape for keys, or Back for pad buttons, cancels the wait with an empty message.
    if (code == (key ? static_cast<int32_t>(KeyEscape) : static_cast<int32_t>(PadBack))) {
        EndCapture("");
        return;
    }
    const std::string retry =
        key ? ". Press another key, or Escape to cancel." : ". Press another button, or Back to cancel.";
    // F7 is refused because the game keeps it for switching full screen. The wait goes on.
    if (key && code == KeyF7) {
        ShowMessage("F7 switches full screen" + retry);
        return;
    }
    // Binds the code into one binding slot of the action in the Play context. holder, when given,
    // receives the action that already uses the code.
    auto bind = [&](size_t slot, int32_t value, PXInputAction* holder) {
        return key ? g_inputMap.BindKey(PXInputContext::Play, action, slot, value, holder)
                   : g_inputMap.BindPad(PXInputContext::Play, action, slot, value, holder);
    };
    const std::string name = key ? PXKeyName(PXInputMap::NormalizeKey(code)) : PXPadButtonName(code);
    PXInputAction holder = PXInputAction::None;
    // On refusal, the capture stays open so that another key or button can be tried.
    if (!bind(0, code, &holder)) {
        ShowMessage(name + " is already used for " + ActionWords(holder) + retry);
        return;
    }
    // The new key (or button) is the action's only one.
    const size_t slots = key ? PXInputBinding::KeySlots : PXInputBinding::PadSlots;
    // Clearing slots 1 and up with 0 leaves the new code alone, and JoinNames skips the zeros.
    for (size_t slot = 1; slot < slots; ++slot) {
        bind(slot, 0, nullptr);
    }
    // The capture is cleared here rather than through EndCapture, so that OptionsChanged applies
    // and refreshes once, with the new message.
    m_capture = Capture::None;
    m_captureAction = PXInputAction::None;
    m_message = std::string(ActionWords(action)) + (key ? " is now " : " is now pad ") + name;
    OptionsChanged();
}

void SFEntityOptionsMenuScene::RestoreDefaults()
{
    // Any open wait is dropped first, so no plate keeps showing "..." after the reset.
    m_capture = Capture::None;
    m_captureAction = PXInputAction::None;
    // The game's defaults are the table's under config.cfg's; full screen among them.
    Options().RestoreDefaults(Services() != nullptr ? Services()->DefaultOptions() : SFOptions());
    m_message = "Every choice is back to its default";
    OptionsChanged();
}

bool SFEntityOptionsMenuScene::OnKeyDown(int key)
{
    // While a key is awaited, every key goes to BindCaptured, including Escape, which cancels
    // there.
    if (m_capture == Capture::Key) {
        BindCaptured(key);
        return true;
    }
    // While a pad button is awaited, keys are swallowed, so they neither move the focus nor leave
    // the screen.
    if (m_capture == Capture::Pad) {
        // The keyboard can still call a pad wait off.
        if (key == KeyEscape) {
            EndCapture("");
        }
        return true;
    }
    if (key == KeyF7) {
        // The game switched the screen before the scene heard the key.
        Refresh();
        return true;
    }
    if (g_inputMap.ForKey(PXInputContext::Menu, key) == PXInputAction::Back) {
        return OnBack();
    }
    return PXEntity2DScene::OnKeyDown(key);
}

bool SFEntityOptionsMenuScene::OnPadDown(int button)
{
    if (m_capture == Capture::Pad) {
        BindCaptured(button);
        return true;
    }
    if (m_capture == Capture::Key) {
        // While a key is awaited, pad buttons are swallowed, and only Back ends the wait.
        if (button == PadBack) {
            EndCapture("");
        }
        return true;
    }
    return PXEntity2DScene::OnPadDown(button);
}

bool SFEntityOptionsMenuScene::OnMouseUp(const PXPoint* point, int button)
{
    // A click ends any wait before the base scene handles it. Clicking another plate then starts a
    // fresh capture for that plate.
    if (m_capture != Capture::None) {
        EndCapture("");
    }
    return PXEntity2DScene::OnMouseUp(point, button);
}

bool SFEntityOptionsMenuScene::OnBack()
{
    // Back or Done first cancels a wait, so the screen is left only when nothing is waiting.
    if (m_capture != Capture::None) {
        EndCapture("");
        return true;
    }
    if (g_game != nullptr) {
        g_game->ChangeScene("SFMainMenuScene", "mainmenu", SceneType()->GetTransitionStyle());
    }
    return true;
}
