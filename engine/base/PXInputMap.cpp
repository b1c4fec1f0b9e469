// The default bindings and the look-ups through them.
#include "engine/base/PXInputMap.h"

// Built during static initialisation, holding the defaults before any code reads it.
PXInputMap g_inputMap;

namespace {

using Action = PXInputAction;
using Context = PXInputContext;

// Listed codes fill each array from the front and unlisted slots stay 0. No code repeats within
// one context, so Lookup's first match is the only one; the same key may serve both contexts, e.g.
// Escape is Quit in Play and Back in Menu.
std::vector<PXInputBinding> DefaultBindings()
{
    return {
        {Context::Play, Action::MoveLeft, "Left", {KeyArrowLeft}, {PadLeft}},
        {Context::Play, Action::MoveRight, "Right", {KeyArrowRight}, {PadRight}},
        {Context::Play, Action::Turn, "Turn", {' ', KeyArrowUp}, {PadSouth}},
        {Context::Play, Action::Drop, "Drop", {KeyArrowDown}, {PadEast, PadDown}},
        {Context::Play, Action::Pause, "Pause", {'p'}, {PadStart}},
        {Context::Play, Action::Quit, "Quit", {KeyEscape}, {PadBack}},
        {Context::Play, Action::ToggleSound, "Sound", {'s'}, {}},
        {Context::Play, Action::SwapControls, "SwapControls", {'c'}, {}},
        {Context::Menu, Action::FocusUp, "Up", {KeyArrowUp}, {PadUp}},
        {Context::Menu, Action::FocusDown, "Down", {KeyArrowDown}, {PadDown}},
        {Context::Menu, Action::FocusLeft, "Left", {KeyArrowLeft}, {PadLeft}},
        {Context::Menu, Action::FocusRight, "Right", {KeyArrowRight}, {PadRight}},
        {Context::Menu, Action::FocusNext, "Next", {KeyTab}, {PadRightShoulder}},
        {Context::Menu, Action::FocusPrevious, "Previous", {}, {PadLeftShoulder}},
        {Context::Menu, Action::Press, "Press", {KeyReturn, ' '}, {PadSouth, PadStart}},
        {Context::Menu, Action::Back, "Back", {KeyEscape}, {PadEast, PadBack}},
        {Context::Menu, Action::PageUp, "PageUp", {KeyPageUp}, {}},
        {Context::Menu, Action::PageDown, "PageDown", {KeyPageDown}, {}},
        {Context::Menu, Action::Home, "Home", {KeyHome}, {}},
        {Context::Menu, Action::End, "End", {KeyEnd}, {}},
    };
}

// The action of `context` whose `slots` (keys or pads) hold `code`, or None.
template <typename Slots>
Action Lookup(const std::vector<PXInputBinding>& bindings, Context context, int32_t code, Slots slots)
{
    // 0 marks an empty slot and must never match, or looking up 0 would answer with the first
    // action that has a free slot.
    if (code == 0) {
        return Action::None;
    }
    for (const PXInputBinding& binding : bindings) {
        if (binding.context != context) {
            continue;
        }
        // Rows are scanned in table order and the first slot holding the code decides.
        for (int32_t bound : slots(binding)) {
            if (bound == code) {
                return binding.action;
            }
        }
    }
    return Action::None;
}

// Selectors passed to Lookup so one search serves both the key and the pad arrays.
const auto KeysOf = [](const PXInputBinding& binding) -> const auto& { return binding.keys; };
const auto PadsOf = [](const PXInputBinding& binding) -> const auto& { return binding.pads; };

}  // namespace

PXInputMap::PXInputMap() : m_bindings(DefaultBindings()) {}

// Replaces the whole table, dropping every edit made through BindKey or BindPad.
void PXInputMap::RestoreDefaults() { m_bindings = DefaultBindings(); }

// Only A..Z fold: 'P' (80) becomes 'p' (112); every other code, the negative upper-half bytes
// included, is unchanged.
int32_t PXInputMap::NormalizeKey(int32_t key) { return key >= 'A' && key <= 'Z' ? key - 'A' + 'a' : key; }

// The key is folded first, so a shifted 'P' still finds Pause bound as 'p'.
PXInputAction PXInputMap::ForKey(PXInputContext context, int32_t key) const
{
    return Lookup(m_bindings, context, NormalizeKey(key), KeysOf);
}

PXInputAction PXInputMap::ForPad(PXInputContext context, int32_t button) const
{
    return Lookup(m_bindings, context, button, PadsOf);
}

const PXInputBinding* PXInputMap::Find(PXInputContext context, PXInputAction action) const
{
    for (const PXInputBinding& binding : m_bindings) {
        if (binding.context == context && binding.action == action) {
            return &binding;
        }
    }
    return nullptr;
}

PXInputBinding* PXInputMap::FindMutable(PXInputContext context, PXInputAction action)
{
    // The row lives in the non-const m_bindings, so writing through the pointer with const cast
    // away is allowed.
    return const_cast<PXInputBinding*>(static_cast<const PXInputMap*>(this)->Find(context, action));
}

bool PXInputMap::BindKey(PXInputContext context, PXInputAction action, size_t slot, int32_t key,
                         PXInputAction* conflict)
{
    // Folded before storing, so bound letters stay lower case as ForKey expects.
    return Bind(context, action, slot, NormalizeKey(key), &PXInputBinding::keys, conflict);
}

bool PXInputMap::BindPad(PXInputContext context, PXInputAction action, size_t slot, int32_t button,
                         PXInputAction* conflict)
{
    return Bind(context, action, slot, button, &PXInputBinding::pads, conflict);
}

// The member pointer chooses the keys or the pads array of a row; Slots is that std::array type.
template <typename Slots>
bool PXInputMap::Bind(PXInputContext context, PXInputAction action, size_t slot, int32_t code,
                      Slots PXInputBinding::*slots, PXInputAction* conflict)
{
    PXInputBinding* binding = FindMutable(context, action);
    // An unknown row or a slot at or past KeySlots (3) or PadSlots (2) is refused before anything
    // changes.
    if (binding == nullptr || slot >= (binding->*slots).size()) {
        return false;
    }
    // Who already holds the code in this context; for code 0 Lookup answers None, so clearing a
    // slot never conflicts.
    const PXInputAction holder =
        Lookup(m_bindings, context, code, [slots](const PXInputBinding& b) -> const Slots& { return b.*slots; });
    // A holder equal to `action` is this row moving the code between its own slots, which goes
    // ahead.
    if (holder != PXInputAction::None && holder != action) {
        if (conflict != nullptr) {
            *conflict = holder;
        }
        return false;
    }
    // The code leaves any other slot of the action, so it is bound once.
    for (int32_t& bound : binding->*slots) {
        // E.g. Turn keys {' ', Up, 0}, binding ' ' to slot 2: slot 0 is cleared, then slot 2 is
        // set, giving {0, Up, ' '}.
        if (bound == code) {
            bound = 0;
        }
    }
    (binding->*slots)[slot] = code;
    return true;
}
