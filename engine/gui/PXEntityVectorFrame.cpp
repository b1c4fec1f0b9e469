// The vector frame's colours, drawing, close box and its hover.
#include "engine/gui/PXEntityVectorFrame.h"

#include "engine/base/PXGlobals.h"
#include "engine/entity/PXDefinitionBlock.h"
#include "engine/graphics/PXScreen2D.h"
#include "engine/gui/PXSceneDialog.h"

PXEntityVectorFrameType::PXEntityVectorFrameType(const PXDefinitionBlock* block) : PXEntityDialogFrameType(block)
{
    // With no block the type keeps its default colours and close-box setting.
    if (block == nullptr) {
        return;
    }
    if (block->FindKey("Face")) {
        block->ReadColor(&m_face);
    }
    if (block->FindKey("Highlight")) {
        block->ReadColor(&m_highlight);
    }
    if (block->FindKey("Shadow")) {
        block->ReadColor(&m_shadow);
    }
    int value = 0;
    // SysClose changes only when the key is present and an integer is read; any non-zero value
    // turns the close box on.
    if (block->FindKey("SysClose") && block->ReadInts(&value, 1)) {
        m_sysClose = value != 0;
    }
}

std::unique_ptr<PXEntityBase> PXEntityVectorFrameType::CreateEntity()
{
    return std::make_unique<PXEntityVectorFrame>(this);
}

PXEntityVectorFrame::PXEntityVectorFrame(PXEntityBaseType* type) : PXEntityDialogFrame(type) {}

PXRect PXEntityVectorFrame::GetCloseBox() const
{
    const int32_t titleHeight = VectorType()->GetTitleHeight();
    // The close box is a square of side titleHeight - 3, three pixels below the top: titleHeight
    // 20 with a frame at x 100 and width 200 gives left 279 and right 296.
    const int32_t side = titleHeight - 3;
    const int32_t left = m_x + m_width - titleHeight - 1;
    const int32_t top = m_y + 3;
    return PXRect{left, left + side, top, top + side};
}

bool PXEntityVectorFrame::Update(float elapsedMs)
{
    // The frame is invalidated on every update.
    Invalidate();
    const bool hover = VectorType()->HasSysClose() && StrictlyInside({g_mouseX, g_mouseY}, GetCloseBox());
    if (hover != m_closeHover) {
        if (g_screen != nullptr) {
            PXRect box = GetCloseBox();
            // The area is widened by one pixel left and up, to take in the hover outline drawn
            // there.
            --box.left;
            --box.top;
            g_screen->InvalidateRect(box, false);
        }
        m_closeHover = hover;
    }
    return PXEntityDialogFrame::Update(elapsedMs);
}

bool PXEntityVectorFrame::Draw()
{
    if (g_screen == nullptr) {
        return true;
    }
    PXEntityVectorFrameType* type = VectorType();
    g_screen->DrawBevelRect(PXRect{m_x, m_x + m_width, m_y, m_y + m_height}, type->GetFace(),
                            type->GetHighlight(), type->GetShadow());
    if (type->HasTitle()) {
        g_screen->FillRect(PXRect{m_x + 2, m_x + m_width - 2, m_y + 2, m_y + 2 + type->GetTitleHeight()},
                           type->GetShadow());
    }
    if (type->HasSysClose()) {
        const PXRect box = GetCloseBox();
        // Light and dark swapped: the box looks pressed in.
        g_screen->DrawBevelRect(box, type->GetFace(), type->GetShadow(), type->GetHighlight());
        if (m_closeHover) {
            // The hover outline starts one pixel left of and above the box.
            g_screen->DrawRect(PXRect{box.left - 1, box.right, box.top - 1, box.bottom}, HoverColor);
        }
    }
    return PXEntityDialogFrame::Draw();
}

bool PXEntityVectorFrame::FrameMouseDown(const PXPoint& point, int button)
{
    const PXEntityVectorFrameType* type = VectorType();
    // A click closes only when both a title and the close box are on, although Draw shows the box
    // without a title.
    if (type->HasTitle() && type->HasSysClose() && m_owner != nullptr && StrictlyInside(point, GetCloseBox())) {
        // A closed dialog does not start a drag as well.
        m_owner->CloseWithResult(0);
        return true;
    }
    return PXEntityDialogFrame::FrameMouseDown(point, button);
}

PXPoint PXEntityVectorFrame::GetClientOffset() const
{
    // The client area starts 10 pixels in, and 8 pixels below the title's height.
    return PXPoint{10, VectorType()->GetTitleHeight() + 8};
}

int32_t PXEntityVectorFrame::GetExtraWidth() const
{
    // This is twice the 10-pixel left margin of GetClientOffset.
    return 20;
}

int32_t PXEntityVectorFrame::GetExtraHeight() const
{
    // Of the 20 pixels, 8 lie above the client area (see GetClientOffset) and 12 below it.
    return VectorType()->GetTitleHeight() + 20;
}
