// The input box: its shared children, layout, typing into the field and its two results.
#include "engine/gui/PXEntityInputBox.h"

#include <algorithm>

#include "engine/base/PXEvent.h"
#include "engine/base/PXGlobals.h"
#include "engine/base/PXInputMap.h"
#include "engine/entity/PXDefinitionBlock.h"
#include "engine/entity/PXEntityRegistry.h"
#include "engine/gui/PXEntity2DGUIText.h"
#include "engine/gui/PXEntityDialogFrame.h"
#include "engine/gui/PXPropertyIds.h"

namespace {

// Size of a child once it has updated: a text reports its laid-out text, others their box.
PXPoint ChildSize(PXEntity2DGUIElement* child)
{
    // A missing child measures 0 by 0, and LayOut reads a zero size as "absent": with no prompt,
    // for example, prompt.y is 0 and the field starts at the top.
    if (child == nullptr) {
        return PXPoint{};
    }
    // An update with no elapsed time lets the child lay itself out, so the size read next is
    // current.
    child->Update(0.0f);
    int32_t w = child->GetWidth();
    int32_t h = child->GetHeight();
    // For a text, the laid-out text size replaces the element's box size.
    if (child->GetType()->IsA(PXKind::Text)) {
        child->GetProperty(PXTextProp::Width, &w);
        child->GetProperty(PXTextProp::Height, &h);
    }
    return PXPoint{w, h};
}

}  // namespace

PXEntityInputBoxType::PXEntityInputBoxType(const PXDefinitionBlock* block) : PXEntityDialogBoxType(block)
{
    // One definition key per child: the prompt, the field's frame, the field, then the two
    // buttons.
    static const char* const keys[ChildCount] = {"InstructionsEnt", "InputFrameEnt", "InputEnt",
                                                 "OKButtonEnt", "CancelButtonEnt"};
    ReadChildRefs(block, keys, ChildCount);
}

std::unique_ptr<PXEntityBase> PXEntityInputBoxType::CreateEntity()
{
    return std::make_unique<PXEntityInputBox>(this);
}

bool PXEntityInputBoxType::IsA(uint32_t kind) const
{
    // The box answers for its own kind and passes every other kind to the dialog box, so it also
    // counts as each kind a dialog box does.
    return kind == PXKind::InputBox || PXEntityDialogBoxType::IsA(kind);
}

PXEntityInputBox::PXEntityInputBox(PXEntityBaseType* type) : PXEntityDialogBox(type)
{
    // Every entry point loads the shared type first, so the children exist whichever method runs
    // first.
    InputType()->Load(false);
    // The field is put into editing mode as soon as the box exists.
    if (PXEntity2DGUIElement* input = InputType()->GetChild(PXEntityInputBoxType::Input)) {
        input->SetProperty(PXTextProp::Editing, 1);
    }
}

PXEntityInputBox::~PXEntityInputBox()
{
    // The buttons belong to the type, which every box of it shares.
    m_focus.Release(FocusElements());
}

void PXEntityInputBox::SetPrompt(const std::string& prompt)
{
    InputType()->Load(false);
    // The prompt text is kept here and also pushed into the shared instructions child.
    m_prompt = prompt;
    if (PXEntity2DGUIElement* instructions = InputType()->GetChild(PXEntityInputBoxType::Instructions)) {
        instructions->SetStringProperty(PXTextProp::Text, prompt);
    }
    // The prompt's size moves the field and the buttons, so the layout is redone.
    LayOut();
}

void PXEntityInputBox::SetDefaultText(const std::string& text)
{
    InputType()->Load(false);
    // The text is cut to the limit, and a negative limit counts as 0: with m_maxLength 32, a
    // 40-character name keeps its first 32; with a limit of 0 the text is empty.
    m_text = text.substr(0, static_cast<size_t>(std::max(m_maxLength, 0)));
    if (PXEntity2DGUIElement* input = InputType()->GetChild(PXEntityInputBoxType::Input)) {
        input->SetStringProperty(PXTextProp::Text, m_text);
        // Editing is set again here as well as in the constructor.
        input->SetProperty(PXTextProp::Editing, 1);
    }
    LayOut();
}

void PXEntityInputBox::SetMaxLength(int32_t maxLength)
{
    // A negative limit becomes 0.
    m_maxLength = std::max(maxLength, 0);
    // A text longer than the new limit is cut through SetDefaultText, which also updates the
    // field: "ABCDEF" with a limit of 4 becomes "ABCD".
    if (m_text.size() > static_cast<size_t>(m_maxLength)) {
        SetDefaultText(m_text);
    }
    if (PXEntity2DGUIElement* input = InputType()->GetChild(PXEntityInputBoxType::Input)) {
        // The field gets the limit here, and again before each key in DialogKeyDown.
        input->SetProperty(PXTextProp::MaxLength, m_maxLength);
    }
}

void PXEntityInputBox::LayOut()
{
    PXEntityInputBoxType* type = InputType();
    const PXPoint prompt = ChildSize(type->GetChild(PXEntityInputBoxType::Instructions));
    const PXPoint field = ChildSize(type->GetChild(PXEntityInputBoxType::InputFrame));
    const PXPoint ok = ChildSize(type->GetChild(PXEntityInputBoxType::OKButton));
    const PXPoint cancel = ChildSize(type->GetChild(PXEntityInputBoxType::CancelButton));
    // The field sits one Gap below the prompt, or at the top when there is no prompt: a prompt 20
    // high puts the field at 20 + Gap.
    const int32_t fieldTop = prompt.y > 0 ? prompt.y + Gap : 0;
    const int32_t buttonsTop = fieldTop + field.y + Gap;
    // A Gap between the buttons is counted only when both of them have a width.
    const int32_t buttonsWidth = ok.x + cancel.x + (ok.x > 0 && cancel.x > 0 ? Gap : 0);
    const int32_t contentWidth = std::max({prompt.x, field.x, buttonsWidth});
    // The content ends at the bottom of the taller button.
    const int32_t contentHeight = buttonsTop + std::max(ok.y, cancel.y);

    m_offsets[PXEntityInputBoxType::Instructions] = PXPoint{0, 0};
    m_offsets[PXEntityInputBoxType::InputFrame] = PXPoint{0, fieldTop};
    // The text sits a little inside its frame.
    m_offsets[PXEntityInputBoxType::Input] = PXPoint{3, fieldTop + 2};
    // The button row is centred in the content: content 200 wide and buttons 150 wide give
    // buttonsLeft 25.
    const int32_t buttonsLeft = (contentWidth - buttonsWidth) / 2;
    m_offsets[PXEntityInputBoxType::OKButton] = PXPoint{buttonsLeft, buttonsTop};
    // Cancel follows OK, with a Gap only when OK has a width.
    m_offsets[PXEntityInputBoxType::CancelButton] =
        PXPoint{buttonsLeft + ok.x + (ok.x > 0 ? Gap : 0), buttonsTop};

    const PXEntityDialogFrame* frame = GetFrame();
    const int32_t extraWidth = frame != nullptr ? frame->GetExtraWidth() : 0;
    const int32_t extraHeight = frame != nullptr ? frame->GetExtraHeight() : 0;
    // The frame's extra size is added, and the box never shrinks below its current width and
    // height.
    SetSize(std::max(contentWidth + extraWidth, m_width), std::max(contentHeight + extraHeight, m_height));
}

void PXEntityInputBox::PlaceChildren()
{
    // The offsets are relative to the client area, which starts at the frame's client offset.
    const PXPoint c = GetClientOffset();
    for (int i = 0; i < PXEntityInputBoxType::ChildCount; ++i) {
        // The children belong to the type and every box of that type shares them, so each box puts
        // them back in its own place before it uses them.
        if (PXEntity2DGUIElement* child = InputType()->GetChild(i)) {
            const PXPoint& offset = m_offsets[static_cast<size_t>(i)];
            child->SetPosition({m_x + offset.x + c.x, m_y + offset.y + c.y});
        }
    }
}

bool PXEntityInputBox::Update(float elapsedMs)
{
    InputType()->Load(false);
    // The children are placed before they update.
    PlaceChildren();
    for (int i = 0; i < PXEntityInputBoxType::ChildCount; ++i) {
        if (PXEntity2DGUIElement* child = InputType()->GetChild(i)) {
            child->Update(elapsedMs);
        }
    }
    return PXEntityDialogBox::Update(elapsedMs);
}

bool PXEntityInputBox::Draw()
{
    InputType()->Load(false);
    // The base dialog is drawn first, so the children drawn after it appear over it.
    PXEntityDialogBox::Draw();
    // The children are placed again, because another box of the type may have moved them since
    // this box's last update.
    PlaceChildren();
    for (int i = 0; i < PXEntityInputBoxType::ChildCount; ++i) {
        PXEntity2DGUIElement* child = InputType()->GetChild(i);
        if (child != nullptr && child->IsVisible()) {
            child->Draw();
        }
    }
    return true;
}

bool PXEntityInputBox::DialogMouseUp(const PXPoint* point, int button)
{
    if (point != nullptr) {
        PXEntity2DGUIElement* ok = InputType()->GetChild(PXEntityInputBoxType::OKButton);
        PXEntity2DGUIElement* cancel = InputType()->GetChild(PXEntityInputBoxType::CancelButton);
        // OK is tested before Cancel, so a single release gives at most one result.
        if (ok != nullptr && ok->Click(*point)) {
            CloseWithResult(ResultOK);
        } else if (cancel != nullptr && cancel->Click(*point)) {
            CloseWithResult(ResultCancel);
        }
    }
    // The base dialog also gets the release, even after a result has been set.
    return PXEntityDialogBox::DialogMouseUp(point, button);
}

PXFocusGroup::Elements PXEntityInputBox::FocusElements() const
{
    PXFocusGroup::Elements elements;
    // Only the two buttons take part in focus, OK before Cancel; the field does not.
    for (int child : {PXEntityInputBoxType::OKButton, PXEntityInputBoxType::CancelButton}) {
        if (PXEntity2DGUIElement* button = InputType()->GetChild(child)) {
            elements.push_back(button);
        }
    }
    return elements;
}

void PXEntityInputBox::OnFocusPressed(PXEntity2DGUIElement* element)
{
    // Any element other than Cancel counts as OK.
    CloseWithResult(element == InputType()->GetChild(PXEntityInputBoxType::CancelButton) ? ResultCancel : ResultOK);
}

bool PXEntityInputBox::OnDialogAction(PXInputAction action)
{
    // Press closes with OK only when no focus is shown; otherwise the base dialog handles it.
    if (action == PXInputAction::Press && !m_focus.IsShown()) {
        CloseWithResult(ResultOK);
        return true;
    }
    // Back cancels whether or not a focus is shown.
    if (action == PXInputAction::Back) {
        CloseWithResult(ResultCancel);
        return true;
    }
    return PXEntityDialogBox::OnDialogAction(action);
}

bool PXEntityInputBox::DialogKeyDown(int key)
{
    // The base dialog sees each key first.
    PXEntityDialogBox::DialogKeyDown(key);
    // Characters type (space included); of the other keys, those of the dialog's actions act
    // and the rest (Backspace, the arrows) edit the field.
    const PXInputAction action =
        PXEntity2DGUIText::IsCharacterKey(key) ? PXInputAction::None : g_inputMap.ForKey(PXInputContext::Menu, key);
    // These four actions go to OnDialogAction and never reach the field.
    if (action == PXInputAction::Press || action == PXInputAction::Back || action == PXInputAction::FocusNext ||
        action == PXInputAction::FocusPrevious) {
        OnDialogAction(action);
        return true;
    }
    PXEntity2DGUIElement* input = InputType()->GetChild(PXEntityInputBoxType::Input);
    // The field is edited only when it is a PXEntity2DGUIText and its type is also of the Text
    // kind.
    auto* editor = dynamic_cast<PXEntity2DGUIText*>(input);
    if (editor != nullptr && input->GetType()->IsA(PXKind::Text)) {
        // The limit is applied again before each key, because the shared field may have been given
        // another box's limit.
        input->SetProperty(PXTextProp::MaxLength, m_maxLength);
        editor->OnTextKey(key);
        // m_text is read back after each key, so it always matches the field.
        input->GetStringProperty(PXTextProp::GetText, &m_text);
    }
    // Every key is consumed, whether or not it changed anything.
    return true;
}
