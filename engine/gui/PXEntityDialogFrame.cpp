// The dialog frame: title bar dragging, the title text and the frame's client offset.
#include "engine/gui/PXEntityDialogFrame.h"

#include "engine/base/PXGlobals.h"
#include "engine/entity/PXDefinitionBlock.h"
#include "engine/entity/PXDefinitionRead.h"
#include "engine/entity/PXEntityRegistry.h"
#include "engine/gui/PXPropertyIds.h"
#include "engine/gui/PXSceneDialog.h"

// Reads the frame's settings from the definition. A null block keeps the defaults: no title, a
// 12-pixel title bar and a title offset of (3, 3).
PXEntityDialogFrameType::PXEntityDialogFrameType(const PXDefinitionBlock* block)
    : PXEntity2DGUIElementType(block)
{
    if (block == nullptr) {
        return;
    }
    int value = 0;
    // HasTitle changes only when the key exists and one integer is read; any nonzero value turns
    // the title bar on.
    if (block->FindKey("HasTitle") && block->ReadInts(&value, 1)) {
        m_hasTitle = value != 0;
    }
    ReadInt(block, "TitleHeight", &m_titleHeight);
    if (block->FindKey("TitleOffset")) {
        // The array starts from the current offset, and whatever it holds after the read becomes
        // the new title offset.
        int offset[2] = {m_titleOffset.x, m_titleOffset.y};
        block->ReadInts(offset, 2);
        m_titleOffset = PXPoint{offset[0], offset[1]};
    }
    ReadRef(block, "TitleTextEnt", &m_titleTextRef);
}

std::unique_ptr<PXEntityBase> PXEntityDialogFrameType::CreateEntity()
{
    return std::make_unique<PXEntityDialogFrame>(this);
}

bool PXEntityDialogFrameType::IsA(uint32_t kind) const
{
    return kind == PXKind::DialogFrame || PXEntity2DGUIElementType::IsA(kind);
}

PXEntityDialogFrame::PXEntityDialogFrame(PXEntityBaseType* type) : PXEntity2DGUIElement(type)
{
    // The title text comes from the type's reference, with its type loaded. When creation yields
    // null, m_titleText stays null, and every later use checks for that.
    m_titleText = CreateEntityAs<PXEntity2DGUIElement>(g_entityRegistry, FrameType()->GetTitleTextRef(),
                                                       PXKind::GuiElement);
    if (m_titleText != nullptr) {
        m_titleText->GetType()->Load(false);
    }
}

PXEntityDialogFrame::~PXEntityDialogFrame() = default;

bool PXEntityDialogFrame::Update(float elapsedMs)
{
    if (m_titleText != nullptr) {
        m_titleText->Update(elapsedMs);
    }
    return PXEntity2DGUIElement::Update(elapsedMs);
}

// Draws only the title text and returns true, so this frame draws no border of its own.
bool PXEntityDialogFrame::Draw()
{
    if (m_titleText != nullptr && m_titleText->IsVisible()) {
        m_titleText->Draw();
    }
    return true;
}

void PXEntityDialogFrame::SetPosition(const PXPoint& point)
{
    // The base moves first, then the title text follows at the type's offset. For example, a frame
    // at (100, 50) with the default offset puts the title at (103, 53).
    PXEntity2DGUIElement::SetPosition(point);
    if (m_titleText != nullptr) {
        const PXPoint& offset = FrameType()->GetTitleOffset();
        m_titleText->SetPosition({point.x + offset.x, point.y + offset.y});
    }
}

// Goes through this class's SetPosition rather than the base SetRect, so the title text moves with
// the frame.
void PXEntityDialogFrame::SetRect(int32_t x, int32_t y, int32_t width, int32_t height)
{
    SetPosition({x, y});
    SetSize(width, height);
}

void PXEntityDialogFrame::Invalidate()
{
    if (m_owner != nullptr) {
        m_owner->Invalidate();
    }
}

bool PXEntityDialogFrame::StrictlyInside(const PXPoint& p, const PXRect& r)
{
    // A point on any edge counts as outside. With left 10 and right 20, only x from 11 to 19
    // passes.
    return p.x > r.left && p.x < r.right && p.y > r.top && p.y < r.bottom;
}

bool PXEntityDialogFrame::FrameMouseUp(const PXPoint& /*point*/, int /*button*/)
{
    if (m_owner != nullptr) {
        m_owner->StopDragging();
    }
    return false;
}

bool PXEntityDialogFrame::FrameMouseDown(const PXPoint& point, int /*button*/)
{
    const PXRect titleBar{m_x, m_x + m_width, m_y, m_y + FrameType()->GetTitleHeight()};
    // Returns false when there is no title, no owner, or the press is outside the bar, so the
    // press is left for other handlers.
    if (!FrameType()->HasTitle() || m_owner == nullptr || !StrictlyInside(point, titleBar)) {
        return false;
    }
    m_owner->StartDragging(point);
    return true;
}

void PXEntityDialogFrame::SetTitle(const std::string& title)
{
    m_title = title;
    if (m_titleText != nullptr) {
        // The title is justified each time before its text is set.
        m_titleText->SetProperty(PXFontProp::Justify, 1);
        m_titleText->SetStringProperty(PXTextProp::Text, title);
    }
    // Forwards to the owner, so the whole dialog is redrawn with the new title.
    Invalidate();
}

PXPoint PXEntityDialogFrame::GetClientOffset() const
{
    // The offset is 1 across and the title height down, even when HasTitle is false.
    return PXPoint{1, FrameType()->GetTitleHeight()};
}

// The base frame adds nothing round the content in either direction.
int32_t PXEntityDialogFrame::GetExtraWidth() const
{
    return 0;
}

int32_t PXEntityDialogFrame::GetExtraHeight() const
{
    return 0;
}
