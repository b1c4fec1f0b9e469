// The message box: its shared child entities, measuring and layout, and button and key
// answers.
#include "engine/gui/PXEntityMessageBox.h"

#include <algorithm>

#include "engine/base/PXEvent.h"
#include "engine/base/PXGlobals.h"
#include "engine/base/PXInputMap.h"
#include "engine/entity/PXDefinitionBlock.h"
#include "engine/entity/PXEntityRegistry.h"
#include "engine/gui/PXEntityDialogFrame.h"
#include "engine/gui/PXPropertyIds.h"

namespace {

// Result of each button, in button order.
constexpr int32_t ButtonResults[PXEntityMessageBoxType::ButtonCount] = {1, 2, 3, 4};
// The result when Back closes a box that shows no Cancel button.
constexpr int32_t EscapeResult = 0;

}  // namespace

PXEntityMessageBoxType::PXEntityMessageBoxType(const PXDefinitionBlock* block) : PXEntityDialogBoxType(block)
{
    // The text key comes first, then one key per button in button order.
    static const char* const keys[1 + ButtonCount] = {"TextEnt", "OKButtonEnt", "YesButtonEnt", "NoButtonEnt",
                                                      "CancelButtonEnt"};
    ReadChildRefs(block, keys, 1 + ButtonCount);
}

std::unique_ptr<PXEntityBase> PXEntityMessageBoxType::CreateEntity()
{
    return std::make_unique<PXEntityMessageBox>(this);
}

bool PXEntityMessageBoxType::IsA(uint32_t kind) const
{
    // The box answers for its own kind and passes every other kind to the dialog box.
    return kind == PXKind::MessageBox || PXEntityDialogBoxType::IsA(kind);
}

PXEntityMessageBox::PXEntityMessageBox(PXEntityBaseType* type) : PXEntityDialogBox(type)
{
    // The shared type is loaded before first use; every other entry point also loads it.
    BoxType()->Load(false);
}

PXEntityMessageBox::~PXEntityMessageBox()
{
    // The buttons belong to the type, which every box of it shares.
    m_focus.Release(FocusElements());
}

void PXEntityMessageBox::SetMessage(const std::string& text)
{
    BoxType()->Load(false);
    m_message = text;
    // The text is drawn only after a message has been set.
    m_textShown = true;
    if (PXEntity2DGUIElement* element = BoxType()->GetText()) {
        element->SetStringProperty(PXTextProp::Text, text);
        // A text element measures itself when it updates.
        element->Update(0.0f);
        // The measured text size is stored for Resize and for the button row's top.
        element->GetProperty(PXTextProp::Width, &m_textWidth);
        element->GetProperty(PXTextProp::Height, &m_textHeight);
    }
    Resize();
}

void PXEntityMessageBox::SetButtons(int32_t style)
{
    BoxType()->Load(false);
    for (int i = 0; i < PXEntityMessageBoxType::ButtonCount; ++i) {
        // Bit i of style shows button i: style 6 (binary 0110) shows buttons 1 and 2.
        m_shown[static_cast<size_t>(i)] = (style & (1 << i)) != 0;
    }
    if (style != 0) {
        m_buttonsWidth = 0;
        m_buttonsHeight = 0;
        for (int i = 0; i < PXEntityMessageBoxType::ButtonCount; ++i) {
            PXEntity2DGUIElement* button = BoxType()->GetButton(i);
            if (!m_shown[static_cast<size_t>(i)] || button == nullptr) {
                continue;
            }
            // A button takes its size from its picture when it updates.
            button->Update(0.0f);
            m_buttonsHeight = std::max(m_buttonsHeight, button->GetHeight());
            // Each shown button adds its width plus a Gap, and the last Gap is taken off below:
            // buttons 60 and 80 wide with Gap 10 give 160 - 10 = 150.
            m_buttonsWidth += button->GetWidth() + Gap;
        }
        if (m_buttonsHeight != 0) {
            // The Gap above the row counts only when some shown button has a height.
            m_buttonsHeight += Gap;
        }
        if (m_buttonsWidth != 0) {
            m_buttonsWidth -= Gap;
        }
    }
    Resize();
}

void PXEntityMessageBox::Resize()
{
    const PXEntityDialogFrame* frame = GetFrame();
    const int32_t extraWidth = frame != nullptr ? frame->GetExtraWidth() : 0;
    const int32_t extraHeight = frame != nullptr ? frame->GetExtraHeight() : 0;
    // The width is the wider of the text and the button row, the height the text stacked over the
    // row, each plus the frame's extra size.
    SetSize(std::max(m_textWidth, m_buttonsWidth) + extraWidth, m_textHeight + m_buttonsHeight + extraHeight);
}

void PXEntityMessageBox::SetSize(int32_t width, int32_t height)
{
    // The size is clamped up to MinWidth and MinHeight before any offset is worked out from it.
    width = std::max(width, MinWidth);
    height = std::max(height, MinHeight);
    const PXPoint c = GetClientOffset();
    // The text's offset starts at half the box width, less the client offset.
    m_textPos = PXPoint{width / 2 - c.x, 0};
    // The row is centred: width 300, buttons 150 wide and c.x 10 give a first button x of 65.
    int32_t x = (width - m_buttonsWidth) / 2 - c.x;
    for (int i = 0; i < PXEntityMessageBoxType::ButtonCount; ++i) {
        PXEntity2DGUIElement* button = BoxType()->GetButton(i);
        if (!m_shown[static_cast<size_t>(i)] || button == nullptr) {
            continue;
        }
        // The buttons sit one Gap below the text.
        m_buttonPos[static_cast<size_t>(i)] = PXPoint{x, m_textHeight + Gap};
        x += button->GetWidth() + Gap;
    }
    // The base dialog gets the clamped size.
    PXEntityDialogBox::SetSize(width, height);
}

void PXEntityMessageBox::Place(PXEntity2DGUIElement* child, const PXPoint& offset) const
{
    if (child != nullptr) {
        const PXPoint c = GetClientOffset();
        // The final position is the box position plus the client offset plus the child's offset.
        child->SetPosition({m_x + offset.x + c.x, m_y + offset.y + c.y});
    }
}

void PXEntityMessageBox::PlaceChildren()
{
    // The text and buttons are shared by every box of the type, so they are placed again each
    // time.
    Place(BoxType()->GetText(), m_textPos);
    for (int i = 0; i < PXEntityMessageBoxType::ButtonCount; ++i) {
        Place(BoxType()->GetButton(i), m_buttonPos[static_cast<size_t>(i)]);
    }
}

bool PXEntityMessageBox::Update(float elapsedMs)
{
    BoxType()->Load(false);
    PlaceChildren();
    if (PXEntity2DGUIElement* text = BoxType()->GetText()) {
        text->Update(elapsedMs);
    }
    for (int i = 0; i < PXEntityMessageBoxType::ButtonCount; ++i) {
        if (PXEntity2DGUIElement* button = BoxType()->GetButton(i)) {
            button->Update(elapsedMs);
        }
    }
    return PXEntityDialogBox::Update(elapsedMs);
}

bool PXEntityMessageBox::Draw()
{
    BoxType()->Load(false);
    PXEntityDialogBox::Draw();
    PlaceChildren();
    PXEntity2DGUIElement* text = BoxType()->GetText();
    if (m_textShown && text != nullptr) {
        text->Draw();
    }
    for (int i = 0; i < PXEntityMessageBoxType::ButtonCount; ++i) {
        PXEntity2DGUIElement* button = BoxType()->GetButton(i);
        // Hidden buttons are still placed and updated, but not drawn.
        if (m_shown[static_cast<size_t>(i)] && button != nullptr) {
            button->Draw();
        }
    }
    return true;
}

bool PXEntityMessageBox::DialogMouseUp(const PXPoint* point, int button)
{
    if (point != nullptr) {
        for (int i = 0; i < PXEntityMessageBoxType::ButtonCount; ++i) {
            PXEntity2DGUIElement* element = BoxType()->GetButton(i);
            // Hidden buttons ignore clicks; the first shown button that is hit answers.
            if (m_shown[static_cast<size_t>(i)] && element != nullptr && element->Click(*point)) {
                Answer(i);
                break;
            }
        }
    }
    // The base dialog gets the release after any answer.
    return PXEntityDialogBox::DialogMouseUp(point, button);
}

PXFocusGroup::Elements PXEntityMessageBox::FocusElements() const
{
    PXFocusGroup::Elements elements;
    for (int i = 0; i < PXEntityMessageBoxType::ButtonCount; ++i) {
        PXEntity2DGUIElement* element = BoxType()->GetButton(i);
        // Focus follows button order and skips hidden buttons.
        if (m_shown[static_cast<size_t>(i)] && element != nullptr) {
            elements.push_back(element);
        }
    }
    return elements;
}

void PXEntityMessageBox::Answer(int index)
{
    // index must lie in 0..ButtonCount-1; it picks the result from ButtonResults.
    CloseWithResult(ButtonResults[index]);
}

void PXEntityMessageBox::OnFocusPressed(PXEntity2DGUIElement* element)
{
    for (int i = 0; i < PXEntityMessageBoxType::ButtonCount; ++i) {
        // An element that is not a shown button of this box does nothing.
        if (m_shown[static_cast<size_t>(i)] && BoxType()->GetButton(i) == element) {
            Answer(i);
            return;
        }
    }
}

bool PXEntityMessageBox::OnDialogAction(PXInputAction action)
{
    if (action == PXInputAction::Back) {
        // Back gives Cancel's result when Cancel is shown, otherwise EscapeResult.
        CloseWithResult(m_shown[PXEntityMessageBoxType::ButtonCancel]
                            ? ButtonResults[PXEntityMessageBoxType::ButtonCancel]
                            : EscapeResult);
        return true;
    }
    return PXEntityDialogBox::OnDialogAction(action);
}

bool PXEntityMessageBox::DialogKeyDown(int key)
{
    // Any key stops a count-down.
    PXEntityDialogBox::DialogKeyDown(key);
    const auto shown = [this](int index) { return m_shown[static_cast<size_t>(index)]; };
    const PXInputAction action = g_inputMap.ForKey(PXInputContext::Menu, key);
    // The Y and N letters are tested before the mapped action, so they answer even when the key is
    // also mapped; each needs its button to be shown.
    if ((key == 'N' || key == 'n') && shown(PXEntityMessageBoxType::ButtonNo)) {
        Answer(PXEntityMessageBoxType::ButtonNo);
    } else if ((key == 'Y' || key == 'y') && shown(PXEntityMessageBoxType::ButtonYes)) {
        Answer(PXEntityMessageBoxType::ButtonYes);
    } else if (action == PXInputAction::Press && !m_focus.IsShown() && shown(PXEntityMessageBoxType::ButtonOK)) {
        Answer(PXEntityMessageBoxType::ButtonOK);
    } else {
        // Every other action, including Back, goes to OnDialogAction.
        OnDialogAction(action);
    }
    // Every key is consumed.
    return true;
}
