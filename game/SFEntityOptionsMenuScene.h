// Class "SFOptionsMenuScene": the options screen. Music and effects volume and the key
// repeat on sliders, full screen and the swapped mouse buttons on plates that switch them,
// the keys and pad buttons of the five moves (press the plate, then the key or button to
// bind; Escape or the pad's Back cancels; a key another action holds is refused and the
// message line says which), "Restore Defaults", and Done or Back to the main menu. Below the
// swapped buttons come the option rows the definition lists ("Option<n>" names a switch or
// a choice of SFOptions' table by its stored key; pressing the plate steps it). Every change
// takes effect at once and the game stores it; the look is all in the definition.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/PXInputMap.h"
#include "engine/gui/PXEntity2DScene.h"
#include "game/SFOptions.h"

class SFGameServices;

class SFEntityOptionsMenuSceneType : public PXEntity2DSceneType {
public:
    // The screen's own element records, in the order their keys are read (the focus order).
    // Each control is followed by the text written over it or beside it.
    enum Slot : size_t {
        MusicVolume,
        MusicVolumeText,
        EffectsVolume,
        EffectsVolumeText,
        KeyRepeat,
        KeyRepeatText,
        FullScreen,
        FullScreenText,
        SwapMouse,
        SwapMouseText,
        LeftKey,
        LeftKeyText,
        LeftPad,
        LeftPadText,
        RightKey,
        RightKeyText,
        RightPad,
        RightPadText,
        TurnKey,
        TurnKeyText,
        TurnPad,
        TurnPadText,
        DropKey,
        DropKeyText,
        DropPad,
        DropPadText,
        PauseKey,
        PauseKeyText,
        PausePad,
        PausePadText,
        Message,
        Defaults,
        Done,
        SlotCount
    };

    // One option row of the definition: the option and the slots of its plate, the text
    // over the plate and its label.
    struct OptionRow {
        const SFOptionRow* option;
        int plate, text, label;
        std::string words;
    };
    static constexpr int MaxOptionRows = 16;

    // `services` is the game's, or none (the screen then edits an options record of its own).
    explicit SFEntityOptionsMenuSceneType(const PXDefinitionBlock* block, SFGameServices* services = nullptr);

    std::unique_ptr<PXEntityBase> CreateEntity() override;
    SFGameServices* GetServices() const { return m_services; }
    const std::vector<OptionRow>& GetOptionRows() const { return m_optionRows; }
    // The slot entity of an option row's plate, text or label.
    PXEntity2DGUIElement* GetOptionEntity(int slot) const { return SlotEntity(slot); }
    // The option row one of whose elements is `element`, or none.
    const OptionRow* OptionRowOf(const PXEntity2DGUIElement* element) const;

    // The slot's entity, or none when it is missing or could not be created.
    PXEntity2DGUIElement* GetSlotEntity(Slot slot);
    // The slot whose entity is `element`, or -1.
    int SlotOfElement(const PXEntity2DGUIElement* element) const;

private:
    // Reads "Option<n>" from 1 on, until one is missing.
    void AddOptionRows(const PXDefinitionBlock& block);

    std::array<int, SlotCount> m_slots;  // the base type's slot of each record
    std::vector<OptionRow> m_optionRows;
    SFGameServices* m_services;
};

class SFEntityOptionsMenuScene : public PXEntity2DScene {
public:
    // One row of bindings: the play action and the slots of its key and pad plates (each
    // plate's text is the slot after it).
    struct BindingRow {
        PXInputAction action;
        SFEntityOptionsMenuSceneType::Slot key;
        SFEntityOptionsMenuSceneType::Slot pad;
    };
    static const std::array<BindingRow, 5> BindingRows;

    // What the screen is waiting for after a binding plate was pressed.
    enum class Capture { None, Key, Pad };

    explicit SFEntityOptionsMenuScene(SFEntityOptionsMenuSceneType* type);

    bool OnElementPressed(PXEntity2DGUIElement* element) override;
    bool OnElementChanged(PXEntity2DGUIElement* element) override;
    // While a binding waits, the next key binds (Escape cancels); otherwise Back leaves and
    // other keys move the focus.
    bool OnKeyDown(int key) override;
    // The same for pad buttons (Back cancels a wait).
    bool OnPadDown(int button) override;
    // A click anywhere ends a wait first.
    bool OnMouseUp(const PXPoint* point, int button) override;
    bool OnBack() override;

    Capture GetCapture() const { return m_capture; }
    PXInputAction GetCaptureAction() const { return m_captureAction; }
    const std::string& GetMessage() const { return m_message; }

    // The words the screen uses for a play action ("Left", "Sound on/off", ...).
    static const char* ActionWords(PXInputAction action);
    // The keys (or pad buttons) of a binding as the plates show them: "Space, Up".
    static std::string KeysText(const PXInputBinding& binding);
    static std::string PadsText(const PXInputBinding& binding);

private:
    SFEntityOptionsMenuSceneType* OptionsType() const { return static_cast<SFEntityOptionsMenuSceneType*>(m_type); }
    SFGameServices* Services() const { return OptionsType()->GetServices(); }
    // The game's options, or the screen's own without a game.
    SFOptions& Options();
    // Applies the options after a change (through the game) and shows them.
    void OptionsChanged();
    // Writes the option rows from the options.
    void RefreshOptionRows(const SFOptions& options);
    // Writes every control and text from the game's state.
    void Refresh();
    void SetText(SFEntityOptionsMenuSceneType::Slot slot, const std::string& text);
    void SetSlider(SFEntityOptionsMenuSceneType::Slot slot, int32_t value);
    void ShowMessage(const std::string& text);
    void StartCapture(Capture capture, PXInputAction action);
    void EndCapture(const std::string& message);
    // The key or pad button the wait was for: bound when it is free, refused with a message
    // when another play action holds it; Escape (or the pad's Back) ends the wait.
    void BindCaptured(int32_t code);
    void RestoreDefaults();
    bool PressPlate(int slot);

    Capture m_capture = Capture::None;
    PXInputAction m_captureAction = PXInputAction::None;
    std::string m_message;
    SFOptions m_ownOptions;
};

class SFEntityOptionsMenuScenePrototype : public PXEntityTypePrototype {
public:
    // The types it makes hand `services` to their scenes.
    explicit SFEntityOptionsMenuScenePrototype(SFGameServices* services = nullptr) : m_services(services) {}
    std::unique_ptr<PXEntityBaseType> CreateType(const PXDefinitionBlock* block) const override;

private:
    SFGameServices* m_services;
};

// A prototype without services (the game registers one of its own as class "SFOptionsMenuScene").
extern SFEntityOptionsMenuScenePrototype g_optionsMenuScenePrototype;
