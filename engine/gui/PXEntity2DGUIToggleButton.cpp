// The toggle button: its own inner buttons, state cycling on click and the state property.
#include "engine/gui/PXEntity2DGUIToggleButton.h"

#include <algorithm>
#include <string>

#include "engine/base/PXGlobals.h"
#include "engine/entity/PXDefinitionBlock.h"
#include "engine/entity/PXDefinitionRead.h"
#include "engine/entity/PXEntityRegistry.h"
#include "engine/gui/PXEntity2DGUIButton.h"

// A toggle button that owns one inner button entity per state and presents only the current one.
// The type reads a state count from its definition block, clamped to 0..MaxStates, and one entity
// reference per state. Each toggle instance creates its inner buttons from those references
// through the global registry. Update keeps every inner button at the toggle's position and copies
// the current button's size and tooltip. Drawing, clicks, focus and input actions go to the
// current button, and a click or press it accepts advances the state cyclically.
PXEntity2DGUIToggleButtonType::PXEntity2DGUIToggleButtonType(const PXDefinitionBlock* block)
    : PXEntity2DGUIElementType(block)
{
    if (!block)
        return;
    ReadInt(block, "NumStates", &m_numStates);
    // Clamping keeps the loop below within MaxStates references; a missing or negative count gives
    // zero states.
    m_numStates = std::clamp(m_numStates, 0, MaxStates);
    for (int32_t i = 0; i < m_numStates; ++i) {
        // Keys are numbered from 1, so state 0 reads "Button1Ent" and state 2 reads "Button3Ent".
        const std::string key = "Button" + std::to_string(i + 1) + "Ent";
        ReadRef(block, key.c_str(), &m_buttonRefs[static_cast<size_t>(i)]);
    }
}

std::unique_ptr<PXEntityBase> PXEntity2DGUIToggleButtonType::CreateEntity()
{
    return std::make_unique<PXEntity2DGUIToggleButton>(this);
}

PXEntity2DGUIToggleButton::PXEntity2DGUIToggleButton(PXEntityBaseType* type) : PXEntity2DGUIElement(type)
{
    // Without a registry no inner buttons are made and every slot stays empty.
    if (!g_entityRegistry)
        return;
    for (int32_t i = 0; i < ToggleType()->GetNumStates(); ++i)
        m_buttons[static_cast<size_t>(i)] =
            g_entityRegistry->CreateEntity(ToggleType()->GetButtonRef(i), PXKind::Button);
}

PXEntity2DGUIToggleButton::~PXEntity2DGUIToggleButton() = default;

PXEntity2DGUIElement* PXEntity2DGUIToggleButton::GetButton(uint32_t i) const
{
    if (i >= m_buttons.size())
        return nullptr;
    // Gives null for an index past the array, for a slot that was never filled, and for an entity
    // that is not a GUI element.
    return dynamic_cast<PXEntity2DGUIElement*>(m_buttons[i].get());
}

bool PXEntity2DGUIToggleButton::SetProperty(int32_t id, int32_t value)
{
    if (id != PXToggleProp::State)
        return PXEntity2DGUIElement::SetProperty(id, value);
    const int32_t states = ToggleType()->GetNumStates();
    // Without states there is nothing to select; the state stays 0.
    if (states == 0)
        return true;
    // Compared unsigned, so a negative value selects the last state.
    const uint32_t state = std::min(static_cast<uint32_t>(value), static_cast<uint32_t>(states - 1));
    // The two Invalidate calls bracket the change: the first marks the old button's area dirty,
    // the second the new one's. For example, with 3 states a value of 5 is clamped to state 2.
    if (state != m_state) {
        Invalidate();
        m_state = state;
        Invalidate();
    }
    return true;
}

bool PXEntity2DGUIToggleButton::GetProperty(int32_t id, int32_t* out)
{
    if (id == PXToggleProp::State && out) {
        *out = static_cast<int32_t>(m_state);
        return true;
    }
    return PXEntity2DGUIElement::GetProperty(id, out);
}

bool PXEntity2DGUIToggleButton::GetAltProperty(int32_t id, int32_t* out)
{
    PXEntity2DGUIElement* first = GetButton(0);
    // Alternate properties are answered by the first inner button whenever it exists, whatever the
    // current state is.
    return first ? first->GetAltProperty(id, out) : PXEntity2DGUIElement::GetAltProperty(id, out);
}

bool PXEntity2DGUIToggleButton::Update(float elapsedMs)
{
    if (m_type)
        m_type->Load(false);
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        PXEntity2DGUIElement* button = GetButton(static_cast<uint32_t>(i));
        if (!button)
            continue;
        // Hidden buttons are moved too, so a state switch needs no repositioning.
        button->SetPosition(PXPoint{m_x, m_y});
        // The toggle raises the tooltip; its buttons never do.
        button->ResetHover();
        // All of them track the mouse (the next state must not greet it again after a
        // click), but only the shown one sounds.
        if (auto* push = dynamic_cast<PXEntity2DGUIButton*>(button))
            push->SetSilent(i != m_state);
        button->Update(elapsedMs);
    }
    // The toggle's own width and height follow the current button. Its tooltip is replaced only
    // when that button reports one; otherwise the previous text stays.
    if (PXEntity2DGUIElement* current = Current()) {
        m_width = current->GetWidth();
        m_height = current->GetHeight();
        std::string toolTip;
        if (current->GetStringProperty(PXGuiProp::ToolTip, &toolTip))
            SetStringProperty(PXGuiProp::ToolTip, toolTip);
    }
    return PXEntity2DGUIElement::Update(elapsedMs);
}

bool PXEntity2DGUIToggleButton::Draw()
{
    PXEntity2DGUIElement* current = Current();
    if (!current)
        return true;
    current->SetPosition(PXPoint{m_x, m_y});
    // Alpha is pushed at draw time, so a fade set on the toggle reaches whichever button is
    // current.
    current->SetAlpha(m_alpha);
    return current->Draw();
}

void PXEntity2DGUIToggleButton::Invalidate()
{
    if (PXEntity2DGUIElement* current = Current())
        current->Invalidate();
}

void PXEntity2DGUIToggleButton::SetDisabled(bool disabled)
{
    // Every inner button gets the flag, so a state reached later is disabled too.
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        if (PXEntity2DGUIElement* button = GetButton(static_cast<uint32_t>(i)))
            button->SetDisabled(disabled);
    }
    PXEntity2DGUIElement::SetDisabled(disabled);
}

bool PXEntity2DGUIToggleButton::Click(const PXPoint& point)
{
    PXEntity2DGUIElement* current = Current();
    const int32_t states = ToggleType()->GetNumStates();
    // The current button sees the click first, and the state advances only if it accepted it. The
    // zero-state guard also keeps Advance from taking a modulo by zero.
    if (!current || states == 0 || !current->Click(point))
        return false;
    Advance();
    return true;
}

void PXEntity2DGUIToggleButton::Advance()
{
    Invalidate();
    // Wraps around: with 3 states, state 2 goes to 0.
    m_state = (m_state + 1) % static_cast<uint32_t>(ToggleType()->GetNumStates());
    // Re-applying the focus moves the focused look from the old button to the new one.
    SetFocused(m_focused);
    Invalidate();
}

bool PXEntity2DGUIToggleButton::CanTakeFocus() const
{
    const PXEntity2DGUIElement* current = Current();
    return m_visible && !m_disabled && current != nullptr && current->CanTakeFocus();
}

void PXEntity2DGUIToggleButton::SetFocused(bool focused)
{
    // Only the shown button draws the focus.
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        if (PXEntity2DGUIElement* button = GetButton(static_cast<uint32_t>(i)))
            button->SetFocused(focused && i == m_state);
    }
    PXEntity2DGUIElement::SetFocused(focused);
}

PXActionResult PXEntity2DGUIToggleButton::OnInputAction(PXInputAction action)
{
    PXEntity2DGUIElement* current = Current();
    // Only a Pressed answer advances the state; any other answer from the current button is
    // reported as Ignored.
    if (!current || ToggleType()->GetNumStates() == 0 || current->OnInputAction(action) != PXActionResult::Pressed)
        return PXActionResult::Ignored;
    Advance();
    return PXActionResult::Pressed;
}
