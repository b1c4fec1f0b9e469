// The push button: its images and sounds, mouse tracking, the draw choice for hover, press,
// latch and disabled, and the click test.
#include "engine/gui/PXEntity2DGUIButton.h"

#include "engine/base/PXGlobals.h"
#include "engine/entity/PXDefinitionBlock.h"
#include "engine/entity/PXDefinitionRead.h"
#include "engine/entity/PXEntityRegistry.h"
#include "engine/gui/PXEntity2DGUISprite.h"
#include "engine/resources/PXResourceCache.h"
#include "engine/sound/PXSoundManager.h"

// The result is true only when a channel was created and started. Without a sound or a sound
// manager, nothing plays.
bool PXPlaySound(const PXSoundEntry* sound)
{
    if (!sound || !g_soundManager)
        return false;
    uint32_t channel = 0;
    if (g_soundManager->CreateChannel(sound->soundId, channel, false) != 1)
        return false;
    return g_soundManager->PlayChannel(channel) == 1;
}

PXEntity2DGUIButtonType::PXEntity2DGUIButtonType(const PXDefinitionBlock* block)
    : PXEntity2DGUIElementType(block)
{
    if (!block)
        return;
    ReadRef(block, "MainImageEnt", &m_mainImageRef);
    ReadRef(block, "DownImageEnt", &m_downImageRef);
    ReadRef(block, "HighlightImageEnt", &m_highlightImageRef);
    ReadRef(block, "DisabledImageEnt", &m_disabledImageRef);
    ReadFlag(block, "HighlightAsFrame", &m_highlightAsFrame, true);
    ReadText(block, "ContentSound", &m_contentSoundName);
    ReadText(block, "ClickSound", &m_clickSoundName);
    ReadText(block, "DownSound", &m_downSoundName);
}

PXEntity2DGUIButtonType::~PXEntity2DGUIButtonType()
{
    // The qualified call always runs this class's Unload, not an override.
    PXEntity2DGUIButtonType::Unload();
}

std::unique_ptr<PXEntityBase> PXEntity2DGUIButtonType::CreateEntity()
{
    return std::make_unique<PXEntity2DGUIButton>(this);
}

PXEntity2DGUIElement* PXEntity2DGUIButtonType::AsElement(const std::unique_ptr<PXEntityBase>& entity)
{
    // The result is null for a part that is not a GUI element.
    return dynamic_cast<PXEntity2DGUIElement*>(entity.get());
}

bool PXEntity2DGUIButtonType::Load(bool reload)
{
    LoadScope scope(*this);
    // LoadWith runs only when the scope was entered; otherwise Load returns false without loading
    // anything.
    return scope.Entered() && LoadWith(reload, [this] { AcquireParts(); });
}

void PXEntity2DGUIButtonType::AcquireParts()
{
    if (g_entityRegistry) {
        const std::pair<const PXEntityRef*, std::unique_ptr<PXEntityBase>*> images[] = {
            {&m_mainImageRef, &m_mainImage},
            {&m_downImageRef, &m_downImage},
            {&m_highlightImageRef, &m_highlightImage},
            {&m_disabledImageRef, &m_disabledImage},
        };
        for (const auto& image : images) {
            // Only empty slots are filled, so repeated loads keep existing parts, and a part that
            // failed to create is tried again on the next load.
            if (!*image.second)
                *image.second = g_entityRegistry->CreateEntity(*image.first, PXKind::Unknown);
        }
    }
    if (g_resources) {
        const std::pair<const std::string*, PXSoundEntry**> sounds[] = {
            {&m_contentSoundName, &m_contentSound},
            {&m_clickSoundName, &m_clickSound},
            {&m_downSoundName, &m_downSound},
        };
        for (const auto& sound : sounds) {
            // An empty sound name is skipped; that sound stays null, and PXPlaySound then does
            // nothing.
            if (!*sound.second && !sound.first->empty())
                *sound.second = g_resources->AcquireSound(*sound.first);
        }
    }
}

bool PXEntity2DGUIButtonType::Unload()
{
    return UnloadWith([this] {
        m_mainImage.reset();
        m_downImage.reset();
        m_highlightImage.reset();
        m_disabledImage.reset();
        for (PXSoundEntry** sound : {&m_contentSound, &m_clickSound, &m_downSound}) {
            // A sound is released only when the cache exists, but its pointer is cleared either
            // way.
            if (*sound && g_resources)
                g_resources->ReleaseSound(*sound);
            *sound = nullptr;
        }
    });
}

bool PXEntity2DGUIButtonType::IsA(uint32_t kind) const
{
    return kind == PXKind::Button || PXEntity2DGUIElementType::IsA(kind);
}

PXEntity2DGUIButton::PXEntity2DGUIButton(PXEntityBaseType* type) : PXEntity2DGUIElement(type) {}

bool PXEntity2DGUIButton::SetAltProperty(int32_t id, int32_t value)
{
    // Loading here makes sure the main image exists for the forwarding below.
    if (!ButtonType()->GetMainImage())
        ButtonType()->Load(false);
    if (id == PXButtonProp::Latched) {
        const bool latched = value != 0;
        if (latched != m_latched) {
            m_latched = latched;
            Invalidate();
        }
        return true;
    }
    PXEntity2DGUIElement* main = ButtonType()->GetMainImage();
    // Every property except Latched goes to the main image, so a button reports and changes its
    // main image's values, Width and Height among them.
    return main ? main->SetAltProperty(id, value) : PXEntity2DGUIElement::SetAltProperty(id, value);
}

bool PXEntity2DGUIButton::GetAltProperty(int32_t id, int32_t* out)
{
    if (!out)
        return false;
    if (!ButtonType()->GetMainImage())
        ButtonType()->Load(false);
    if (id == PXButtonProp::Latched) {
        *out = m_latched ? 1 : 0;
        return true;
    }
    PXEntity2DGUIElement* main = ButtonType()->GetMainImage();
    return main ? main->GetAltProperty(id, out) : PXEntity2DGUIElement::GetAltProperty(id, out);
}

bool PXEntity2DGUIButton::IsInsideHitRect(int32_t x, int32_t y) const
{
    // The edges do not count: for left 10 and right 50, x = 10 misses, while 11 and 49 hit.
    return m_hitRect.left < x && x < m_hitRect.right && m_hitRect.top < y && y < m_hitRect.bottom;
}

bool PXEntity2DGUIButton::Update(float elapsedMs)
{
    PXEntity2DGUIButtonType* type = ButtonType();
    // This runs on every update; AcquireParts fills only missing parts, so the cost after the
    // first load is small.
    type->Load(false);
    if (PXEntity2DGUIElement* main = type->GetMainImage()) {
        main->Update(elapsedMs);
        int32_t width = 0;
        int32_t height = 0;
        main->GetAltProperty(PXSpriteProp::Width, &width);
        main->GetAltProperty(PXSpriteProp::Height, &height);
        // The hit rectangle follows the main image's current size at the button's position. PXRect
        // is ordered left, right, top, bottom.
        m_hitRect = PXRect{m_x, m_x + width, m_y, m_y + height};
        m_width = width;
        m_height = height;
    }
    for (PXEntity2DGUIElement* image :
         {type->GetDownImage(), type->GetHighlightImage(), type->GetDisabledImage()}) {
        if (image)
            image->Update(elapsedMs);
    }

    if (IsInsideHitRect(g_mouseX, g_mouseY)) {
        if (!m_hovered) {
            m_hovered = true;
            m_highlightDirty = true;
            // The hover sound plays once each time the pointer enters. When silent, the sound is
            // skipped but still marked as played, so it does not play later in the same visit.
            if (!m_hoverSoundPlayed && type->GetContentSound()) {
                if (!m_silent)
                    PXPlaySound(type->GetContentSound());
                m_hoverSoundPlayed = true;
            }
        }
        if (g_leftButtonDown) {
            // While the mouse button is held over the button, the down image is invalidated on
            // every update.
            InvalidateImage(type->GetDownImage());
            if (!m_downSoundPlayed && type->GetDownSound()) {
                if (!m_silent)
                    PXPlaySound(type->GetDownSound());
                m_downSoundPlayed = true;
            }
        }
    } else {
        if (m_hovered) {
            m_hovered = false;
            m_highlightDirty = true;
        }
        // Leaving the button re-arms both sounds for the next visit.
        m_hoverSoundPlayed = false;
        m_downSoundPlayed = false;
    }
    if (m_highlightDirty && type->GetHighlightImage()) {
        // The highlight is invalidated once per change of hover, not on every update.
        InvalidateImage(type->GetHighlightImage());
        m_highlightDirty = false;
    }
    return PXEntity2DGUIElement::Update(elapsedMs);
}

void PXEntity2DGUIButton::DrawImage(PXEntity2DGUIElement* image)
{
    if (!image)
        return;
    // The images belong to the type, not to the button, so each one is moved to this button and
    // given its alpha just before it is drawn.
    image->SetPosition(PXPoint{m_x, m_y});
    image->SetAlpha(m_alpha);
    image->Draw();
}

void PXEntity2DGUIButton::InvalidateImage(PXEntity2DGUIElement* image)
{
    if (!image)
        return;
    image->SetPosition(PXPoint{m_x, m_y});
    image->Invalidate();
}

bool PXEntity2DGUIButton::ShowsPressed() const
{
    // A button lit only by the focus is not under the held mouse button.
    return ((m_hovered && g_leftButtonDown) || m_latched) && ButtonType()->GetDownImage();
}

bool PXEntity2DGUIButton::Draw()
{
    if (!m_visible)
        return false;
    PXEntity2DGUIButtonType* type = ButtonType();
    if (m_disabled) {
        // A button with no disabled image draws its main image.
        DrawImage(type->GetDisabledImage() ? type->GetDisabledImage() : type->GetMainImage());
        return true;
    }
    if (!IsLit()) {
        if (m_latched && type->GetDownImage()) {
            DrawImage(type->GetDownImage());
        } else if (PXEntity2DGUIElement* main = type->GetMainImage()) {
            // Only the unlit main image is given the pulse values.
            main->SetPulseState(m_pulseValue, m_pulseSpeed);
            DrawImage(main);
        }
        return true;
    }
    PXEntity2DGUIElement* highlight = type->GetHighlightImage();
    if (!type->IsHighlightAsFrame() && highlight) {
        // The hover picture replaces the normal one.
        DrawImage(ShowsPressed() ? type->GetDownImage() : highlight);
    } else {
        // In frame mode, or when there is no separate highlight image, the highlight is drawn on
        // top of the normal or pressed image.
        DrawImage(ShowsPressed() ? type->GetDownImage() : type->GetMainImage());
        DrawImage(highlight);
    }
    // The next Update sets hovered again while the mouse stays.
    m_hovered = false;
    // This makes the next Update invalidate the highlight again.
    m_highlightDirty = true;
    return true;
}

void PXEntity2DGUIButton::Invalidate()
{
    PXEntity2DGUIButtonType* type = ButtonType();
    // These choices mirror Draw's, so the areas invalidated match the areas that are drawn.
    if (!IsLit()) {
        InvalidateImage(type->GetMainImage());
        if (type->IsHighlightAsFrame())
            InvalidateImage(type->GetHighlightImage());
        return;
    }
    InvalidateImage(ShowsPressed() ? type->GetDownImage() : type->GetMainImage());
    InvalidateImage(type->GetHighlightImage());
}

void PXEntity2DGUIButton::SetPosition(const PXPoint& point)
{
    PXEntity2DGUIButtonType* type = ButtonType();
    // The disabled image is not moved here; DrawImage positions it when it is drawn.
    for (PXEntity2DGUIElement* image :
         {type->GetMainImage(), type->GetDownImage(), type->GetHighlightImage()}) {
        if (image)
            image->SetPosition(point);
    }
    PXEntity2DGUIElement::SetPosition(point);
}

bool PXEntity2DGUIButton::Click(const PXPoint& point)
{
    // A click counts only inside the hit rectangle and when OnInputAction accepts the press; a
    // disabled button refuses it.
    return IsInsideHitRect(point.x, point.y) && OnInputAction(PXInputAction::Press) == PXActionResult::Pressed;
}

bool PXEntity2DGUIButton::CanTakeFocus() const
{
    return m_visible && !m_disabled;
}

void PXEntity2DGUIButton::SetFocused(bool focused)
{
    if (focused == m_focused)
        return;
    // The lit pictures are invalidated before and after the change.
    Invalidate();
    // Under the pointer the hover sounds already (the pointer is what brought the focus).
    if (focused && !m_silent && !IsInsideHitRect(g_mouseX, g_mouseY))
        PXPlaySound(ButtonType()->GetContentSound());
    // The base class records the new focus between the two invalidations, so both the old and the
    // new look are redrawn.
    PXEntity2DGUIElement::SetFocused(focused);
    Invalidate();
}

PXActionResult PXEntity2DGUIButton::OnInputAction(PXInputAction action)
{
    if (action != PXInputAction::Press || m_disabled)
        return PXActionResult::Ignored;
    // The click sound plays before the down image is invalidated; with no click sound, nothing
    // plays.
    PXPlaySound(ButtonType()->GetClickSound());
    InvalidateImage(ButtonType()->GetDownImage());
    return PXActionResult::Pressed;
}

bool PXEntity2DGUIButton::IsOver(const PXPoint& point)
{
    return IsInsideHitRect(point.x, point.y);
}

bool PXEntity2DGUIButton::IsPressed()
{
    // Unlike ShowsPressed, this does not depend on a down image existing.
    return (m_hovered && g_leftButtonDown) || m_latched;
}
