// The animated sprite: image-list and mask loading, frame stepping with a true modulo, the
// frame property and the draw choice with one reload and retry.
#include "engine/gui/PXEntity2DGUIAnimSprite.h"

#include <algorithm>
#include <cmath>

#include "engine/base/PXGlobals.h"
#include "engine/entity/PXDefinitionBlock.h"
#include "engine/entity/PXDefinitionRead.h"
#include "engine/files/PXFile.h"
#include "engine/files/PXFileSystem.h"
#include "engine/graphics/PXBitmap.h"
#include "engine/graphics/PXScreen2D.h"
#include "engine/resources/PXResourceCache.h"

PXEntity2DGUIAnimSpriteType::PXEntity2DGUIAnimSpriteType(const PXDefinitionBlock* block)
    : PXEntity2DGUIImageType(block)
{
    if (!block)
        return;
    // Update multiplies this rate by elapsed seconds, so it is in frames per second; a negative
    // rate plays the frames backwards.
    ReadFloat(block, "FrameRate", &m_frameRate);
}

PXEntity2DGUIAnimSpriteType::~PXEntity2DGUIAnimSpriteType()
{
    Unload();
}

std::unique_ptr<PXEntityBase> PXEntity2DGUIAnimSpriteType::CreateEntity()
{
    return std::make_unique<PXEntity2DGUIAnimSprite>(this);
}

static std::string LowerExtension(const std::string& name)
{
    // Only the text after the last dot counts, and only A to Z are lowered: "a.b.IMG" gives "img",
    // and a name with no dot gives an empty string.
    const size_t dot = name.rfind('.');
    std::string ext = dot == std::string::npos ? std::string() : name.substr(dot + 1);
    for (char& c : ext) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return ext;
}

void PXEntity2DGUIAnimSpriteType::LoadMasks()
{
    if (m_alphaImageName.empty() || !g_fileSystem)
        return;
    if (LowerExtension(m_alphaImageName) != "img") {
        // Any other extension is read as a single mask; if the read yields nothing, no mask is
        // added.
        if (auto mask = PXReadAlphaMask(m_alphaImageName))
            m_masks.push_back(std::move(mask));
        return;
    }
    PXFile* file = g_fileSystem->Open(m_alphaImageName, FileModeRead | FileModeBinary);
    if (!file)
        return;
    uint32_t count = 0;
    std::unique_ptr<PXBitmapDesc[]> images;
    // Each image in the list becomes one mask in file order, so mask i pairs with frame i. The
    // file is closed whether or not the read succeeds.
    if (ReadImageList(file, &count, &images, 0) == 1 && images) {
        for (uint32_t i = 0; i < count; ++i) {
            auto mask = std::make_unique<PXBitmapDesc>(std::move(images[i]));
            m_masks.push_back(std::move(mask));
        }
    }
    g_fileSystem->Close(file);
}

void PXEntity2DGUIAnimSpriteType::AcquireImage()
{
    // The list is acquired at most once, and masks load only when there are none yet, so repeated
    // calls do not add duplicates.
    if (!m_imageList && g_resources)
        m_imageList = g_resources->AcquireImageList(m_imageName, GetImageLoadFlags());
    if (m_masks.empty())
        LoadMasks();
}

void PXEntity2DGUIAnimSpriteType::ReleaseImage()
{
    if (m_imageList && g_resources)
        g_resources->ReleaseImageList(m_imageList);
    // The pointer is cleared even without g_resources, so a later AcquireImage asks for the list
    // again.
    m_imageList = nullptr;
    m_masks.clear();
}

uint32_t PXEntity2DGUIAnimSpriteType::GetFrameCount() const
{
    if (!m_imageList)
        return 0;
    // The smaller of the stated count and the number of ids is used, so every index below the
    // result has an id.
    return std::min<uint32_t>(m_imageList->count, static_cast<uint32_t>(m_imageList->imageIds.size()));
}

const PXBitmapDesc* PXEntity2DGUIAnimSpriteType::GetUsableMask(uint32_t frame) const
{
    if (m_masks.empty() || frame >= GetFrameCount())
        return nullptr;
    // With fewer masks than frames, the last mask stands in for the remaining frames. It must
    // still pass the size check below, so it serves only frames of its own size.
    const PXBitmapDesc* mask = m_masks[std::min<size_t>(frame, m_masks.size() - 1)].get();
    // The masked blits take only 8-bit masks of exactly the frame's size.
    if (!mask || mask->bitsPerPixel != 8 || !mask->data || mask->width != m_imageList->widths[frame] ||
        mask->height != m_imageList->heights[frame])
        return nullptr;
    return mask;
}

PXEntity2DGUIAnimSprite::PXEntity2DGUIAnimSprite(PXEntityBaseType* type) : PXEntity2DGUIImage(type) {}

PXImageListEntry* PXEntity2DGUIAnimSprite::EnsureList()
{
    // The list is loaded on first use, so properties can be read before the sprite has ever been
    // drawn.
    if (!AnimType()->GetImageList())
        AnimType()->Load(false);
    return AnimType()->GetImageList();
}

uint32_t PXEntity2DGUIAnimSprite::DrawnFrame() const
{
    const uint32_t count = AnimType()->GetFrameCount();
    // m_frame can outlast a reload that leaves fewer frames, so it is clamped here: 3 frames and
    // m_frame 7 draw frame 2.
    return count == 0 ? 0 : std::min(m_frame, count - 1);
}

bool PXEntity2DGUIAnimSprite::SetAltProperty(int32_t id, int32_t value)
{
    switch (id) {
    case PXSpriteProp::Frame: {
        const uint32_t count = EnsureList() ? AnimType()->GetFrameCount() : 0;
        if (count > 0) {
            // Compared unsigned, so a negative frame selects the last one.
            m_frame = std::min(static_cast<uint32_t>(value), count - 1);
            // The position is reset too; otherwise the next Update would continue from the old
            // fractional position.
            m_framePosition = static_cast<float>(m_frame);
        }
        Invalidate();
        return true;
    }
    case PXSpriteProp::Animating:
        EnsureList();
        m_animating = value != 0;
        return false;
    default:
        return PXEntity2DGUIImage::SetAltProperty(id, value);
    }
}

bool PXEntity2DGUIAnimSprite::GetAltProperty(int32_t id, int32_t* out)
{
    if (!out)
        return false;
    EnsureList();
    if (id == PXSpriteProp::Frame) {
        *out = static_cast<int32_t>(m_frame);
        return true;
    }
    return PXEntity2DGUIImage::GetAltProperty(id, out);
}

bool PXEntity2DGUIAnimSprite::DrawnSize(int32_t* width, int32_t* height) const
{
    const PXImageListEntry* list = AnimType()->GetImageList();
    if (!list || AnimType()->GetFrameCount() == 0)
        return false;
    *width = static_cast<int32_t>(list->widths[DrawnFrame()]);
    *height = static_cast<int32_t>(list->heights[DrawnFrame()]);
    return true;
}

bool PXEntity2DGUIAnimSprite::Update(float elapsedMs)
{
    if (m_animating && !m_disabled && m_visible) {
        // The position is counted in frames: 50 ms at 12 frames per second adds 0.6.
        m_framePosition += elapsedMs / 1000.0f * AnimType()->GetFrameRate();
        const uint32_t count = AnimType()->GetFrameCount();
        if (count > 0) {
            // A true modulo: a negative frame rate runs backwards through the frames.
            m_framePosition = std::fmod(m_framePosition, static_cast<float>(count));
            if (m_framePosition < 0.0f)
                m_framePosition += static_cast<float>(count);
            // An infinite position makes fmod return NaN; NaN and infinite values restart from
            // frame 0.
            if (!std::isfinite(m_framePosition))
                m_framePosition = 0.0f;
            // The clamp covers float rounding, where a tiny negative plus 4 gives 4.0f; frame 4
            // would then become 3.
            const uint32_t frame = std::min(static_cast<uint32_t>(m_framePosition), count - 1);
            if (frame != m_frame) {
                // Both the old and the new frame are invalidated because frames can differ in
                // size.
                Invalidate();
                m_frame = frame;
                Invalidate();
            }
        }
    }
    return PXEntity2DGUIElement::Update(elapsedMs);
}

uint32_t PXEntity2DGUIAnimSprite::BlitOnce(int32_t x, int32_t y)
{
    PXImageListEntry* list = AnimType()->GetImageList();
    if (!list || AnimType()->GetFrameCount() == 0 || !g_screen)
        return 0;
    const uint32_t frame = DrawnFrame();
    const uint32_t id = list->imageIds[frame];
    // Any other failure returns what the blit returns, and a null mask means an unmasked blit.
    if (id == PXNoImage)
        return 1;  // a frame that failed to convert draws nothing; reloading would not help
    // Never mirrored; a blended frame is always colour-keyed.
    return PXBlitSpriteImage(id, x, y, false, m_alpha, true, AnimType()->IsTransparent(),
                             AnimType()->GetUsableMask(frame));
}
