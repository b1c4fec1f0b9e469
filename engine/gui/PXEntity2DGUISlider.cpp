// The slider: its keys, the value grid, the knob's place along the track, the player's
// keys and pointer, and the track, fill and knob it draws.
#include "engine/gui/PXEntity2DGUISlider.h"

#include <algorithm>
#include <cstdint>

#include "engine/base/PXGlobals.h"
#include "engine/base/PXLog.h"
#include "engine/entity/PXDefinitionBlock.h"
#include "engine/entity/PXDefinitionRead.h"
#include "engine/entity/PXEntityRegistry.h"
#include "engine/graphics/PXScreen2D.h"
#include "engine/gui/PXEntity2DGUIButton.h"
#include "engine/gui/PXPropertyIds.h"
#include "engine/resources/PXResourceCache.h"

namespace {

// Two integers cut to 1..MaxSize; a missing field keeps its default.
void ReadSize(const PXDefinitionBlock* block, const char* key, int32_t* width, int32_t* height)
{
    // Without the key both sizes stay as they were; with it, the array is seeded with the current
    // values before the read and each result is clamped to 1..MaxSize.
    if (!block->FindKey(key))
        return;
    int size[2] = {*width, *height};
    block->ReadInts(size, 2);
    *width = std::clamp<int32_t>(size[0], 1, PXEntity2DGUISliderType::MaxSize);
    *height = std::clamp<int32_t>(size[1], 1, PXEntity2DGUISliderType::MaxSize);
}

void ReadColorKey(const PXDefinitionBlock* block, const char* key, PXColor* out, bool* given = nullptr)
{
    if (!block->FindKey(key))
        return;
    // The given flag is set only for a present key, so the type can tell an explicit colour from
    // its default.
    block->ReadColor(out);
    if (given)
        *given = true;
}

int32_t ImageSize(PXEntity2DGUIElement* image, int32_t id)
{
    // A null picture, or one that does not answer the property, yields 0; the result is kept
    // within 0..MaxSize.
    int32_t value = 0;
    if (image)
        image->GetAltProperty(id, &value);
    return std::clamp<int32_t>(value, 0, PXEntity2DGUISliderType::MaxSize);
}

// 1 << 20 is 1048576; SetPosition clamps both coordinates to plus or minus this.
constexpr int32_t MaxPosition = 1 << 20;

PXRect Union(const PXRect& a, const PXRect& b)
{
    // PXRect is built as left, right, top, bottom; the union is the smallest box holding both.
    return PXRect{std::min(a.left, b.left), std::max(a.right, b.right), std::min(a.top, b.top),
                  std::max(a.bottom, b.bottom)};
}

}  // namespace

PXEntity2DGUISliderType::PXEntity2DGUISliderType(const PXDefinitionBlock* block)
    : PXEntity2DGUIElementType(block)
{
    if (!block)
        return;
    // The range comes first because Step, PageStep and Value are all checked against the final
    // bounds.
    ReadRange(block);
    ReadSize(block, "Size", &m_width, &m_height);
    // The knob's height defaults to the slider's height as just read, and KnobSize, when present,
    // replaces it.
    m_knobHeight = m_height;
    ReadSize(block, "KnobSize", &m_knobWidth, &m_knobHeight);
    ReadColorKey(block, "TrackCol", &m_trackColor);
    ReadColorKey(block, "FillCol", &m_fillColor, &m_fillColorGiven);
    ReadColorKey(block, "KnobCol", &m_knobColor);
    ReadColorKey(block, "KnobFocusCol", &m_knobFocusColor);
    ReadRef(block, "TrackImageEnt", &m_track.ref);
    ReadRef(block, "KnobImageEnt", &m_knob.ref);
    ReadRef(block, "KnobFocusImageEnt", &m_knobFocus.ref);
    ReadText(block, "ChangeSound", &m_changeSoundName);
}

void PXEntity2DGUISliderType::ReadRange(const PXDefinitionBlock* block)
{
    // The type's name for the log lines, read before the cursor moves to the range.
    std::string name;
    ReadText(block, "type", &name);
    if (block->FindKey("Range")) {
        int range[2] = {m_min, m_max};
        block->ReadInts(range, 2);
        // A reversed range is swapped, so 100, 0 becomes 0, 100.
        if (range[0] > range[1]) {
            LogF("Slider %s: range %d, %d reversed; read as %d, %d", name.c_str(), range[0], range[1],
                 range[1], range[0]);
            std::swap(range[0], range[1]);
        }
        // Equal ends would give a zero span, which Snap and the knob geometry divide by, so the
        // previous bounds are kept.
        if (range[0] == range[1]) {
            LogF("Slider %s: empty range %d, %d refused; 0, 100 instead", name.c_str(), range[0], range[1]);
        } else {
            m_min = range[0];
            m_max = range[1];
        }
    }
    ReadInt(block, "Step", &m_step);
    // A missing or non-positive step becomes 1.
    if (m_step <= 0)
        m_step = 1;
    const int64_t span = int64_t{m_max} - m_min;
    // The span is taken in 64 bits because max minus min of two int32 values can exceed 32 bits;
    // the step never exceeds the span.
    m_step = static_cast<int32_t>(std::min<int64_t>(m_step, span));
    // A page is a tenth of the range unless given, in whole steps, at least one step.
    int32_t page = 0;
    ReadInt(block, "PageStep", &page);
    const int64_t wanted = page > 0 ? page : span / 10;
    // Example: range 0..100, step 3, no PageStep: wanted = 10, steps = (10 + 1) / 3 = 3, so the
    // page is 9.
    const int64_t steps = std::max<int64_t>(1, (wanted + m_step / 2) / m_step);
    // The page is also capped at the span and at INT32_MAX so it fits the int32 field.
    m_pageStep = static_cast<int32_t>(std::min({steps * m_step, span, int64_t{INT32_MAX}}));
    // The value defaults to the minimum, and whatever is read is snapped onto the step grid.
    m_value = m_min;
    ReadInt(block, "Value", &m_value);
    m_value = Snap(m_value);
}

PXEntity2DGUISliderType::~PXEntity2DGUISliderType()
{
    PXEntity2DGUISliderType::Unload();
}

std::unique_ptr<PXEntityBase> PXEntity2DGUISliderType::CreateEntity()
{
    return std::make_unique<PXEntity2DGUISlider>(this);
}

bool PXEntity2DGUISliderType::Load(bool reload)
{
    LoadScope scope(*this);
    // Load fails when the scope is not entered; otherwise LoadWith runs AcquireParts with the
    // reload flag.
    return scope.Entered() && LoadWith(reload, [this] { AcquireParts(); });
}

void PXEntity2DGUISliderType::AcquireParts()
{
    // Each picture is created from its reference only when it is still missing, so repeated loads
    // keep the existing ones.
    for (Picture* picture : {&m_track, &m_knob, &m_knobFocus}) {
        if (!picture->image)
            picture->image =
                CreateEntityAs<PXEntity2DGUIElement>(g_entityRegistry, picture->ref, PXKind::Unknown);
    }
    // The sound is acquired once, and not at all without a name or a resource cache.
    if (g_resources && !m_changeSound && !m_changeSoundName.empty())
        m_changeSound = g_resources->AcquireSound(m_changeSoundName);
}

bool PXEntity2DGUISliderType::Unload()
{
    // The pointer to the sound is cleared even when there is no cache to release it to.
    return UnloadWith([this] {
        for (Picture* picture : {&m_track, &m_knob, &m_knobFocus})
            picture->image.reset();
        if (m_changeSound && g_resources)
            g_resources->ReleaseSound(m_changeSound);
        m_changeSound = nullptr;
    });
}

int32_t PXEntity2DGUISliderType::Snap(int64_t value) const
{
    // The ends are returned as they are; inside the range a value rounds to the nearest step
    // counted from the minimum.
    if (value >= m_max)
        return m_max;
    if (value <= m_min)
        return m_min;
    // Example: min 0, step 10: 14 gives (14 + 5) / 10 = 1, so 10; 15 gives 2, so 20.
    const int64_t steps = (value - m_min + m_step / 2) / m_step;
    // The last step can pass the maximum: min 0, max 98, step 10, value 96 gives 100, which is cut
    // to 98.
    return static_cast<int32_t>(std::min<int64_t>(m_min + steps * m_step, m_max));
}

// ---- Element ----

PXEntity2DGUISlider::PXEntity2DGUISlider(PXEntity2DGUISliderType* type)
    : PXEntity2DGUIElement(type), m_value(type->GetInitialValue())
{
    // The element's size is copied from the type once, at creation.
    m_width = type->GetWidth();
    m_height = type->GetHeight();
}

void PXEntity2DGUISlider::SetValue(int32_t value, bool notify)
{
    // Snapping first means a request that lands on the current value changes nothing: no redraw,
    // no sound, no notice.
    const int32_t snapped = SliderType()->Snap(value);
    if (snapped == m_value)
        return;
    // Invalidating before and after the change covers both the old and the new knob place.
    Invalidate();
    m_value = snapped;
    Invalidate();
    if (notify) {
        // Loading first makes sure the change sound has been acquired before it is played.
        SliderType()->Load(false);
        PXPlaySound(SliderType()->GetChangeSound());
        NotifyChanged();
    }
}

void PXEntity2DGUISlider::StepBy(int64_t delta)
{
    // The sum is taken in 64 bits, and Snap clamps it, so stepping past an end stops on that end.
    SetValue(SliderType()->Snap(int64_t{m_value} + delta), true);
}

bool PXEntity2DGUISlider::SetProperty(int32_t id, int32_t value)
{
    if (id == PXSliderProp::Value) {
        // Writes through the property are silent: the value changes without the sound or the
        // change notice.
        SetValue(value, false);
        return true;
    }
    return PXEntity2DGUIElement::SetProperty(id, value);
}

bool PXEntity2DGUISlider::GetProperty(int32_t id, int32_t* out)
{
    if (!out)
        return false;
    // Value, Min, Max and Step, in the order of their ids.
    const int32_t values[] = {m_value, GetMin(), GetMax(), GetStep()};
    if (id < PXSliderProp::Value || id > PXSliderProp::Step)
        return PXEntity2DGUIElement::GetProperty(id, out);
    *out = values[id - PXSliderProp::Value];
    return true;
}

// ---- Geometry ----

PXRect PXEntity2DGUISlider::GetKnobRect() const
{
    const PXEntity2DGUISliderType* type = SliderType();
    PXEntity2DGUIElement* image = type->GetKnobImage();
    // A knob picture gives the knob's size through its properties; without one the type's knob
    // size is used.
    const int32_t w = image ? ImageSize(image, PXSpriteProp::Width) : type->GetKnobWidth();
    const int32_t h = image ? ImageSize(image, PXSpriteProp::Height) : type->GetKnobHeight();
    // Example: width 100 and knob 10 give a travel of 90; range 0..100 at value 50 puts the knob's
    // left edge 45 pixels in.
    const int32_t travel = std::max(0, m_width - w);
    const int64_t span = int64_t{type->GetMax()} - type->GetMin();
    // The product is 64-bit so a large span times the travel cannot overflow before the division.
    const int64_t along = (int64_t{m_value} - type->GetMin()) * travel / span;
    const int32_t left = m_x + static_cast<int32_t>(along);
    // The knob is centred vertically in the slider's height.
    const int32_t top = m_y + (m_height - h) / 2;
    return PXRect{left, left + w, top, top + h};
}

int32_t PXEntity2DGUISlider::KnobCentre() const
{
    const PXRect knob = GetKnobRect();
    return (knob.left + knob.right) / 2;
}

int32_t PXEntity2DGUISlider::Travel() const
{
    const PXRect knob = GetKnobRect();
    return std::max(0, m_width - (knob.right - knob.left));
}

int32_t PXEntity2DGUISlider::ValueAt(int32_t x) const
{
    const PXEntity2DGUISliderType* type = SliderType();
    // The travel is the same one GetKnobRect uses, taken from the knob's actual width.
    const int32_t travel = Travel();
    if (travel <= 0)
        return type->GetMin();
    const PXRect knob = GetKnobRect();
    // The pointer is measured from where the knob's centre sits at the minimum, clamped to
    // 0..travel; with m_x 0, knob 10 and x 50 that is 45.
    const int64_t along = std::clamp<int64_t>(int64_t{x} - (m_x + (knob.right - knob.left) / 2), 0, travel);
    const int64_t span = int64_t{type->GetMax()} - type->GetMin();
    // Rounded to the nearest value, then to the nearest step.
    return type->Snap(type->GetMin() + (along * span + travel / 2) / travel);
}

PXRect PXEntity2DGUISlider::TrackRect() const
{
    PXEntity2DGUIElement* image = SliderType()->GetTrackImage();
    // A track picture sets the thickness; without one it is a quarter of the height, at least 2
    // pixels.
    const int32_t thickness = image ? ImageSize(image, PXSpriteProp::Height) : std::max(2, m_height / 4);
    const int32_t top = m_y + (m_height - thickness) / 2;
    return PXRect{m_x, m_x + m_width, top, top + thickness};
}

// ---- Input ----

bool PXEntity2DGUISlider::CanTakeFocus() const
{
    return m_visible && !m_disabled;
}

PXActionResult PXEntity2DGUISlider::OnInputAction(PXInputAction action)
{
    // Hidden or disabled sliders ignore every action.
    if (!CanTakeFocus())
        return PXActionResult::Ignored;
    const PXEntity2DGUISliderType* type = SliderType();
    switch (action) {
    case PXInputAction::FocusLeft:
        // Left and Right move one step, PageUp and PageDown one page, Home and End jump to the
        // ends; every move notifies.
        StepBy(-int64_t{type->GetStep()});
        break;
    case PXInputAction::FocusRight:
        StepBy(type->GetStep());
        break;
    case PXInputAction::PageUp:
        StepBy(type->GetPageStep());
        break;
    case PXInputAction::PageDown:
        StepBy(-int64_t{type->GetPageStep()});
        break;
    case PXInputAction::Home:
        SetValue(type->GetMin(), true);
        break;
    case PXInputAction::End:
        SetValue(type->GetMax(), true);
        break;
    default:
        return PXActionResult::Ignored;
    }
    return PXActionResult::Used;
}

bool PXEntity2DGUISlider::IsOver(const PXPoint& point)
{
    // The comparisons are strict, so pixels on the slider's edges are not over it.
    return m_x < point.x && point.x < m_x + m_width && m_y < point.y && point.y < m_y + m_height;
}

bool PXEntity2DGUISlider::OnPointerDown(const PXPoint& point)
{
    if (!CanTakeFocus() || !IsOver(point))
        return false;
    // Dragging is set before the jump, so moves that follow keep following the pointer.
    m_dragging = true;
    Invalidate();
    SetValue(ValueAt(point.x), true);
    return true;
}

void PXEntity2DGUISlider::OnPointerDrag(const PXPoint& point)
{
    if (m_dragging)
        SetValue(ValueAt(point.x), true);
}

void PXEntity2DGUISlider::OnPointerUp(const PXPoint& point)
{
    // The release position is applied as a last drag move before dragging ends.
    OnPointerDrag(point);
    if (m_dragging) {
        m_dragging = false;
        Invalidate();
    }
}

// ---- Update and drawing ----

bool PXEntity2DGUISlider::Update(float elapsedMs)
{
    PXEntity2DGUISliderType* type = SliderType();
    // Loading first makes sure the pictures exist before they are updated.
    type->Load(false);
    for (PXEntity2DGUIElement* image :
         {type->GetTrackImage(), type->GetKnobImage(), type->GetKnobFocusImage()}) {
        if (image)
            image->Update(elapsedMs);
    }
    // Hover is read from the global mouse each frame and redraws only when it flips.
    const bool hovered = IsOver(PXPoint{g_mouseX, g_mouseY});
    if (hovered != m_hovered) {
        m_hovered = hovered;
        Invalidate();
    }
    return PXEntity2DGUIElement::Update(elapsedMs);
}

void PXEntity2DGUISlider::SetPosition(const PXPoint& point)
{
    // Far outside the frame is as good as any farther place, and keeps the sums of the
    // geometry inside 32 bits.
    const PXPoint kept{std::clamp(point.x, -MaxPosition, MaxPosition),
                       std::clamp(point.y, -MaxPosition, MaxPosition)};
    // The clamped position is compared, so a far-off move to the same clamped place does nothing.
    if (kept.x == m_x && kept.y == m_y)
        return;
    Invalidate();
    PXEntity2DGUIElement::SetPosition(kept);
    Invalidate();
}

PXColor PXEntity2DGUISlider::Faded(const PXColor& color) const
{
    PXColor c = color;
    // The colour's alpha is scaled by the clamped element alpha: 200 with m_alpha 128 gives 200 *
    // 128 / 255 = 100.
    c.alpha = static_cast<uint8_t>(color.alpha * std::clamp(m_alpha, 0, 255) / 255);
    return c;
}

void PXEntity2DGUISlider::DrawImage(PXEntity2DGUIElement* image, int32_t x, int32_t y)
{
    // Pictures are owned by the type, so each draw moves them to this slider's place and applies
    // its alpha first.
    image->SetPosition(PXPoint{x, y});
    image->SetAlpha(m_alpha);
    image->Draw();
}

bool PXEntity2DGUISlider::Draw()
{
    if (!m_visible || !g_screen)
        return false;
    const PXEntity2DGUISliderType* type = SliderType();
    const PXRect track = TrackRect();
    const PXRect knob = GetKnobRect();
    if (PXEntity2DGUIElement* image = type->GetTrackImage())
        DrawImage(image, track.left, track.top);
    else
        g_screen->FillRect(track, Faded(type->GetTrackColor()));
    // The fill runs from the track's left edge to the knob's centre; over a track picture it is
    // drawn only when FillCol was given.
    if (!type->GetTrackImage() || type->HasFillColor())
        g_screen->FillRect(PXRect{track.left, KnobCentre(), track.top, track.bottom},
                           Faded(type->GetFillColor()));

    PXEntity2DGUIElement* knobImage = type->GetKnobImage();
    // The focus picture replaces the knob picture only while lit; without pictures the knob colour
    // follows the lit state.
    if (IsLit() && type->GetKnobFocusImage())
        knobImage = type->GetKnobFocusImage();
    if (knobImage)
        DrawImage(knobImage, knob.left, knob.top);
    else
        g_screen->FillRect(knob, Faded(IsLit() ? type->GetKnobFocusColor() : type->GetKnobColor()));
    // The focus also frames the whole slider.
    if (m_focused)
        g_screen->DrawRect(PXRect{m_x, m_x + m_width - 1, m_y, m_y + m_height - 1},
                           Faded(type->GetKnobFocusColor()));
    return true;
}

void PXEntity2DGUISlider::Invalidate()
{
    if (!g_screen)
        return;
    // The knob and the track can reach past the element's box, so the dirty area is the union of
    // all three.
    PXRect area = Union(PXRect{m_x, m_x + m_width, m_y, m_y + m_height}, GetKnobRect());
    area = Union(area, TrackRect());
    g_screen->InvalidateRect(area, true);
}
