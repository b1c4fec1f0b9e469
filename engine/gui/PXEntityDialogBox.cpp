// The dialog box: frame ownership, dragging, the time-out with its counting title, and the
// base answers to the scene's input.
#include "engine/gui/PXEntityDialogBox.h"

#include <algorithm>
#include <cstdio>

#include "engine/base/PXGlobals.h"
#include "engine/base/PXInputMap.h"
#include "engine/entity/PXDefinitionBlock.h"
#include "engine/entity/PXDefinitionRead.h"
#include "engine/entity/PXEntityRegistry.h"
#include "engine/graphics/PXScreen2D.h"
#include "engine/gui/PXEntityDialogFrame.h"

PXEntityDialogBoxType::PXEntityDialogBoxType(const PXDefinitionBlock* block) : PXEntity2DGUIElementType(block)
{
    if (block == nullptr) {
        return;
    }
    ReadRef(block, "FrameEnt", &m_frameRef);
    ReadInt(block, "Width", &m_width);
    ReadInt(block, "Height", &m_height);
    ReadText(block, "Title", &m_title);
    ReadFloat(block, "TimeOut", &m_timeOut);
}

PXEntityDialogBoxType::~PXEntityDialogBoxType()
{
    PXEntityDialogBoxType::Unload();
}

void PXEntityDialogBoxType::ReadChildRefs(const PXDefinitionBlock* block, const char* const* keys,
                                          size_t count)
{
    // Every reference is reset first, so a missing key or a null block leaves an empty reference;
    // the child list is sized to match, so Load and Unload can index both lists with the same
    // position.
    m_childRefs.assign(count, PXEntityRef{});
    m_children.resize(count);
    for (size_t i = 0; block != nullptr && i < count; ++i) {
        ReadRef(block, keys[i], &m_childRefs[i]);
    }
}

std::unique_ptr<PXEntityBase> PXEntityDialogBoxType::CreateEntity()
{
    return std::make_unique<PXEntityDialogBox>(this);
}

bool PXEntityDialogBoxType::Load(bool reload)
{
    LoadScope scope(*this);
    // Nothing is created unless the load scope was entered. A reference that yields no entity
    // leaves a null child in its place, and that child is skipped when loading.
    return scope.Entered() && LoadWith(reload, [this] {
               for (size_t i = 0; i < m_childRefs.size(); ++i) {
                   m_children[i] = CreateEntityAs<PXEntity2DGUIElement>(g_entityRegistry, m_childRefs[i],
                                                                        PXKind::GuiElement);
                   if (m_children[i] != nullptr) {
                       m_children[i]->GetType()->Load(false);
                   }
               }
           });
}

bool PXEntityDialogBoxType::Unload()
{
    // The children are released but the list keeps its size, so each place still lines up with its
    // reference for a later Load.
    return UnloadWith([this] {
        for (auto& child : m_children) {
            child.reset();
        }
    });
}

bool PXEntityDialogBoxType::IsA(uint32_t kind) const
{
    return kind == PXKind::DialogBox || PXEntity2DGUIElementType::IsA(kind);
}

PXEntityDialogBox::PXEntityDialogBox(PXEntityBaseType* type) : PXSceneDialog(type)
{
    PXEntityDialogBoxType* dialogType = DialogType();
    // Without a frame the dialog still runs, but every step below that touches the frame (title,
    // position, size, frame mouse handling) is skipped.
    m_frame = CreateEntityAs<PXEntityDialogFrame>(g_entityRegistry, dialogType->GetFrameRef(), PXKind::DialogFrame);
    if (m_frame != nullptr) {
        m_frame->GetType()->Load(false);
        m_frame->SetOwner(this);
        m_frame->SetTitle(dialogType->GetTitle());
    }
    // The base version on purpose: a subclass sizes itself once its content is known.
    PXEntityDialogBox::SetSize(dialogType->GetDialogWidth(), dialogType->GetDialogHeight());
    // Only a positive time-out starts the countdown; zero or less leaves the dialog waiting.
    if (dialogType->GetTimeOut() > 0.0f) {
        m_timing = true;
        m_remainingMs = dialogType->GetTimeOut();
    }
}

PXEntityDialogBox::~PXEntityDialogBox() = default;

bool PXEntityDialogBox::Update(float elapsedMs)
{
    if (m_dragging) {
        // The offset keeps the grab point under the pointer: a box at x 100 pressed at 130 has
        // offset 30, so a pointer at 200 asks for x 170.
        const PXPoint wanted{g_mouseX - m_dragOffset.x, g_mouseY - m_dragOffset.y};
        if (wanted.x != m_x || wanted.y != m_y) {
            // The old area is redrawn before the move and the new one after it. The clamp keeps
            // the box on screen: on a 640-wide screen a 300-wide box stays within x 0 to 340, and
            // a box wider than the screen is pinned to 0.
            Invalidate();
            const int32_t x = std::max(0, std::min(wanted.x, ScreenWidth - m_width));
            const int32_t y = std::max(0, std::min(wanted.y, ScreenHeight - m_height));
            SetPosition({x, y});
            Invalidate();
        }
    }
    if (m_timing) {
        m_remainingMs -= elapsedMs;
        if (m_remainingMs <= 0.0f) {
            // Once: a callback that refuses the close is not asked again every frame.
            m_timing = false;
            CloseWithResult(TimeOutResult);
        }
        // The title is still written on the frame the time ran out, so it shows the count reaching
        // zero.
        if (m_frame != nullptr) {
            char seconds[24];
            // The cast truncates toward zero: 2500 ms shows " (2)", and a small negative remainder
            // such as -16 ms shows " (0)".
            std::snprintf(seconds, sizeof(seconds), " (%d)", static_cast<int>(m_remainingMs / 1000.0f));
            m_frame->SetTitle(DialogType()->GetTitle() + seconds);
        }
    }
    if (m_frame != nullptr) {
        m_frame->Update(elapsedMs);
    }
    // Each frame the focus follows the pointer over the elements that FocusElements offers.
    m_focus.FollowPointer({g_mouseX, g_mouseY}, FocusElements());
    return PXEntity2DGUIElement::Update(elapsedMs);
}

bool PXEntityDialogBox::Draw()
{
    if (m_frame != nullptr) {
        m_frame->Draw();
    }
    return true;
}

void PXEntityDialogBox::SetPosition(const PXPoint& point)
{
    PXEntity2DGUIElement::SetPosition(point);
    if (m_frame != nullptr) {
        m_frame->SetPosition(point);
    }
}

void PXEntityDialogBox::SetSize(int32_t width, int32_t height)
{
    PXEntity2DGUIElement::SetSize(width, height);
    if (m_frame != nullptr) {
        m_frame->SetSize(width, height);
    }
}

void PXEntityDialogBox::SetRect(int32_t x, int32_t y, int32_t width, int32_t height)
{
    PXEntityDialogBox::SetPosition({x, y});
    PXEntityDialogBox::SetSize(width, height);
}

void PXEntityDialogBox::Invalidate()
{
    if (g_screen != nullptr) {
        // The rectangle is given as left, right, top, bottom.
        g_screen->InvalidateRect(PXRect{m_x, m_x + m_width, m_y, m_y + m_height}, true);
    }
}

void PXEntityDialogBox::StartDragging(const PXPoint& point)
{
    m_dragging = true;
    m_dragOffset = PXPoint{point.x - m_x, point.y - m_y};
}

void PXEntityDialogBox::StopTiming()
{
    // The title is only restored when a countdown was actually running.
    if (!m_timing) {
        return;
    }
    m_timing = false;
    if (m_frame != nullptr) {
        m_frame->SetTitle(DialogType()->GetTitle());
    }
}

void PXEntityDialogBox::SetTimeout(float ms)
{
    // Zero or a negative value stops any countdown instead of starting one.
    if (ms > 0.0f) {
        m_timing = true;
        m_remainingMs = ms;
    } else {
        StopTiming();
    }
}

PXPoint PXEntityDialogBox::GetClientOffset() const
{
    return m_frame != nullptr ? m_frame->GetClientOffset() : PXPoint{};
}

bool PXEntityDialogBox::IsInside(const PXPoint* point) const
{
    // The comparisons are strict, so the edges count as outside: a box at x 100 and 50 wide takes
    // x 101 to 149. A null point is never inside.
    return point != nullptr && point->x > m_x && point->x < m_x + m_width && point->y > m_y &&
           point->y < m_y + m_height;
}

bool PXEntityDialogBox::DialogMouseUp(const PXPoint* point, int button)
{
    // Any release stops the countdown, even one outside the box. A release that ends a drag is
    // taken without reaching the frame.
    StopTiming();
    if (m_dragging) {
        m_dragging = false;
        return true;
    }
    if (m_frame != nullptr && point != nullptr) {
        m_frame->FrameMouseUp(*point, button);
    }
    return IsInside(point);
}

bool PXEntityDialogBox::DialogMouseAux(const PXPoint* /*point*/, int /*value*/)
{
    // Wheel and other extra mouse input is always taken, so nothing under the dialog sees it.
    return true;
}

bool PXEntityDialogBox::DialogMouseDown(const PXPoint* point, int button)
{
    if (m_frame != nullptr && point != nullptr) {
        m_frame->FrameMouseDown(*point, button);
    }
    return IsInside(point);
}

bool PXEntityDialogBox::DialogKeyAux(int /*value*/)
{
    return true;
}

bool PXEntityDialogBox::DialogKeyDown(int /*key*/)
{
    // A key stops the countdown, but the base leaves the key itself to whoever handles it next.
    StopTiming();
    return false;
}

bool PXEntityDialogBox::DialogKeyUp(int /*key*/)
{
    return false;
}

bool PXEntityDialogBox::DialogPadDown(int button)
{
    StopTiming();
    // The pad button is mapped in the menu context and handed to the focus.
    return OnDialogAction(g_inputMap.ForPad(PXInputContext::Menu, button));
}

bool PXEntityDialogBox::OnDialogAction(PXInputAction action)
{
    // Only a Pressed outcome reaches OnFocusPressed; a focus move also counts as taken, and only
    // Ignored does not.
    const PXFocusGroup::Outcome outcome = m_focus.Act(action, FocusElements());
    if (outcome.result == PXActionResult::Pressed) {
        OnFocusPressed(outcome.element);
    }
    return outcome.result != PXActionResult::Ignored;
}

PXFocusGroup::Elements PXEntityDialogBox::FocusElements() const
{
    // The base offers no elements, so its focus has nothing to move to or press.
    return {};
}

void PXEntityDialogBox::OnFocusPressed(PXEntity2DGUIElement* /*element*/) {}
