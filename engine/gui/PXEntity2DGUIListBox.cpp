// The list box: its keys, items added by code or from a text file, selection and paging
// properties, the view that follows the selection or the dragged thumb, and the frame, track,
// thumb and highlight it draws around its text rows.
#include "engine/gui/PXEntity2DGUIListBox.h"

#include <algorithm>

#include "engine/base/PXGlobals.h"
#include "engine/base/PXLog.h"
#include "engine/entity/PXDefinitionBlock.h"
#include "engine/entity/PXDefinitionRead.h"
#include "engine/entity/PXEntityRegistry.h"
#include "engine/files/PXFile.h"
#include "engine/files/PXFileSystem.h"
#include "engine/graphics/PXScreen2D.h"
#include "engine/gui/PXEntity2DGUIButton.h"
#include "engine/gui/PXEntity2DGUIFont.h"
#include "engine/gui/PXEntity2DGUISprite.h"
#include "engine/gui/PXEntity2DGUIText.h"

namespace {

// Font cells and arrow images larger than this are taken as this size, which keeps every
// product of the layout far inside 32 bits.
constexpr int32_t MaxCellSize = 4096;

// A list box whose rows or arrows name list boxes would build itself without end; nesting
// stops at this depth.
constexpr int MaxNesting = 4;
// Counts the list box constructors now running on the stack. Each constructor raises it while it
// builds rows and arrows, which may build nested list boxes through the registry, and lowers it
// afterwards. The outermost box sees 0, so the fifth box down sees 4 and builds nothing.
int s_nesting = 0;

void ReadBoundedInt(const PXDefinitionBlock* block, const char* key, int32_t* out, int32_t high)
{
    if (!block->FindKey(key))
        return;
    // Seeded with the current value so that, as in ReadRgb, a key without a number keeps the
    // default. Clamping then maps, for example, -3 to 0 and high + 1 to high.
    int value = *out;
    block->ReadInts(&value, 1);
    *out = std::clamp<int32_t>(value, 0, high);
}

// Three integers red, green, blue; missing fields keep the default.
void ReadRgb(const PXDefinitionBlock* block, const char* key, PXColor* out)
{
    if (!block->FindKey(key))
        return;
    // Each channel is clamped before narrowing, so 300 becomes 255 and -1 becomes 0 instead of
    // wrapping round in uint8_t.
    int rgb[3] = {out->red, out->green, out->blue};
    block->ReadInts(rgb, 3);
    *out = MakeColor(static_cast<uint8_t>(std::clamp(rgb[0], 0, 255)),
                     static_cast<uint8_t>(std::clamp(rgb[1], 0, 255)),
                     static_cast<uint8_t>(std::clamp(rgb[2], 0, 255)));
}

// Reads a size property from an element that may be null; a null element gives 0. alternative
// selects GetAltProperty, which for pictures answers their drawn width and height. The result lies
// in 0..MaxCellSize, so a negative answer gives 0 and 10000 gives 4096.
int32_t ReadSize(PXEntityBase* entity, int32_t id, bool alternative)
{
    int32_t value = 0;
    if (entity) {
        if (alternative)
            entity->GetAltProperty(id, &value);
        else
            entity->GetProperty(id, &value);
    }
    return std::clamp(value, 0, MaxCellSize);
}

// Sets an integer property only when it changes (the text rows redraw on every set).
void SetIfChanged(PXEntity2DGUIElement* row, int32_t id, int32_t value)
{
    int32_t current = 0;
    // If the row cannot report the property, the value is set anyway.
    if (row->GetProperty(id, &current) && current == value)
        return;
    row->SetProperty(id, value);
}

// Edges do not count: for left 10 and right 20 only x from 11 to 19 hits. An empty or inverted
// rectangle contains no point.
bool StrictlyInside(const PXRect& r, int32_t x, int32_t y)
{
    return r.left < x && x < r.right && r.top < y && y < r.bottom;
}

}  // namespace

// With no block, every setting keeps its default.
PXEntity2DGUIListBoxType::PXEntity2DGUIListBoxType(const PXDefinitionBlock* block)
    : PXEntity2DGUIElementType(block)
{
    if (!block)
        return;
    ReadRef(block, "TextEnt", &m_textRef);
    // ListHeight is the number of text rows each box builds, bounded to 0..MaxListHeight;
    // ListWidth is the row width in characters that ComputeMetrics multiplies by the font's cell
    // width.
    ReadBoundedInt(block, "ListHeight", &m_listHeight, MaxListHeight);
    ReadBoundedInt(block, "ListWidth", &m_listWidth, MaxListWidth);
    ReadBoundedInt(block, "LineHeight", &m_lineHeight, MaxLineHeight);
    ReadFlag(block, "Wrap", &m_wrap, m_wrap);
    ReadFlag(block, "Outline", &m_outline, m_outline);
    ReadRgb(block, "BoxColor", &m_boxColor);
    ReadRgb(block, "BoxLightColor", &m_boxLightColor);
    ReadRgb(block, "BoxShadowColor", &m_boxShadowColor);
    ReadRgb(block, "HighlightColor", &m_highlightColor);
    // DrawFrame fills the background only when this colour's alpha is non-zero, so a block without
    // the key draws no fill unless the default has alpha.
    if (block->FindKey("BackgroundColor"))
        block->ReadColor(&m_backgroundColor);
    ReadRef(block, "UpArrowEnt", &m_upArrowRef);
    ReadRef(block, "DownArrowEnt", &m_downArrowRef);
}

std::unique_ptr<PXEntityBase> PXEntity2DGUIListBoxType::CreateEntity()
{
    return std::make_unique<PXEntity2DGUIListBox>(this);
}

// Past the nesting depth the box keeps no rows and no arrows; every user of m_rows, m_upArrow and
// m_downArrow copes with empty or null.
PXEntity2DGUIListBox::PXEntity2DGUIListBox(PXEntity2DGUIListBoxType* type) : PXEntity2DGUIElement(type)
{
    if (s_nesting >= MaxNesting)
        return;
    ++s_nesting;
    for (int32_t r = 0; r < type->GetListHeight(); ++r) {
        std::unique_ptr<PXEntityBase> owner;
        // A row whose entity could not be made is still pushed as null, so row r keeps its place r
        // on screen; FillRows and Draw skip it. m_rows holds raw pointers, while m_rowEntities
        // owns the entities.
        m_rows.push_back(MakeElement(type->GetTextRef(), &owner));
        if (owner)
            m_rowEntities.push_back(std::move(owner));
    }
    // Each arrow keeps a raw pointer for use and an owning member; a failed creation leaves the
    // pointer null.
    m_upArrow = MakeElement(type->GetUpArrowRef(), &m_upArrowEntity);
    m_downArrow = MakeElement(type->GetDownArrowRef(), &m_downArrowEntity);
    --s_nesting;
}

PXEntity2DGUIListBox::~PXEntity2DGUIListBox() = default;

PXEntity2DGUIElement* PXEntity2DGUIListBox::MakeElement(const PXEntityRef& ref, std::unique_ptr<PXEntityBase>* owner)
{
    // The registry builds the entity named by ref; ownership moves to *owner only when something
    // comes back, otherwise *owner is left as it was.
    std::unique_ptr<PXEntity2DGUIElement> entity =
        CreateEntityAs<PXEntity2DGUIElement>(g_entityRegistry, ref, PXKind::Unknown);
    PXEntity2DGUIElement* element = entity.get();
    if (!element)
        return nullptr;
    *owner = std::move(entity);
    return element;
}

PXEntity2DGUIElement* PXEntity2DGUIListBox::FirstRow() const
{
    // Row 0 is the reference for every measurement and the font; null when there are no rows or
    // the first one failed.
    PXEntity2DGUIElement* row = m_rows.empty() ? nullptr : m_rows[0];
    // The row's font exists once its type is loaded.
    if (row && row->GetType())
        row->GetType()->Load(false);
    return row;
}

PXEntity2DGUIListBox::Metrics PXEntity2DGUIListBox::ComputeMetrics() const
{
    Metrics m;
    PXEntity2DGUIElement* row = FirstRow();
    // Example: cells 8 wide and 12 high, LineHeight 0, ListWidth 20, five rows, 16 by 16 arrows
    // and 12 items. This gives rowPitch max(0, 15) = 15, width 160, height 75 and steps 12 - 5 + 1
    // = 8. The step is (75 + (3 - 16) * 2) / 8 = 6.125 track pixels per top position.
    m.charWidth = ReadSize(row, PXFontProp::CharWidth, false);
    m.charHeight = ReadSize(row, PXFontProp::LineHeight, false);
    m.rowPitch = std::max(ListType()->GetLineHeight(), m.charHeight + 3);
    m.width = ListType()->GetListWidth() * m.charWidth;
    m.height = ListHeight() * m.rowPitch;
    m.arrowW = ReadSize(m_upArrow, PXSpriteProp::Width, true);
    m.arrowH = ReadSize(m_upArrow, PXSpriteProp::Height, true);
    // steps is the number of distinct top rows (0..steps-1). It is at least 1 even when all items
    // fit, so the division below never divides by zero.
    m.steps = std::max(Count() - ListHeight() + 1, 1);
    // The track is the box height plus 6 minus both arrows. Arrows taller than half of that make
    // step zero or negative; DragThumb tests for that.
    m.step = static_cast<float>(m.height + (3 - m.arrowH) * 2) / static_cast<float>(m.steps);
    return m;
}

int32_t PXEntity2DGUIListBox::ClampToItems(int64_t index) const
{
    // Works in 64 bits so callers may pass m_top - 1 or sums with ListHeight. With 7 items, -1
    // gives 0 and 9 gives 6; with none it gives -1.
    if (m_items.empty())
        return -1;
    return static_cast<int32_t>(std::clamp<int64_t>(index, 0, Count() - 1));
}

// --- properties -------------------------------------------------------------------------

bool PXEntity2DGUIListBox::SetProperty(int32_t id, int32_t value)
{
    switch (id) {
    case PXListBoxProp::Selection:
        // A negative value clears the selection; others are clamped to the items.
        SetSelection(value);
        return true;
    case PXListBoxProp::Clear:
        // This also forgets the file name, so a later ShowFile of the same file reads it again.
        ClearItems();
        Invalidate();
        return true;
    case PXListBoxProp::UserValue:
        // Without a selection the value is dropped, yet the call still reports success.
        if (HasSelection())
            m_items[static_cast<size_t>(m_selection)].userValue = value;
        return true;
    case PXListBoxProp::Previous:
        LineUp();
        return true;
    case PXListBoxProp::Next:
        LineDown();
        return true;
    case PXListBoxProp::ViewOnly:
        // A viewer hides the highlight and makes the line and page moves scroll the view.
        m_viewOnly = value != 0;
        return true;
    case PXListBoxProp::SelectValue:
        // The first item with that user value is selected; with no match the selection stays.
        if (int32_t found = FindValue(value); found >= 0)
            m_selection = found;
        Invalidate();
        return true;
    case PXListBoxProp::Wrap:
        // Set on the type, so every box sharing the type changes. Only lines added later are
        // wrapped by it.
        ListType()->SetWrap(value != 0);
        return true;
    case PXListBoxProp::ItemLimit:
        // Only stored here; TrimToLimit applies it on the next append, and a negative value means
        // no limit.
        m_itemLimit = value;
        return true;
    case PXListBoxProp::PageUp:
        PageUpBy();
        return true;
    case PXListBoxProp::PageDown:
        PageDownBy();
        return true;
    case PXListBoxProp::FixedWindow:
        // Kept here so FillRows can give each row the list width as its window; the base sees the
        // value too.
        m_fixedWindow = value != 0;
        PXEntity2DGUIElement::SetProperty(id, value);
        return true;
    default:
        return PXEntity2DGUIElement::SetProperty(id, value);
    }
}

bool PXEntity2DGUIListBox::SetStringProperty(int32_t id, const std::string& value)
{
    switch (id) {
    case PXListBoxProp::AddText:
        AddText(value);
        return true;
    case PXListBoxProp::ShowFile:
        // A repeat of the current name is skipped. ShowFile keeps the name even when the open
        // fails, so a repeat after a failure is skipped too.
        if (value != m_fileName)
            ShowFile(value);
        return true;
    case PXListBoxProp::SelectText:
        // The first item whose text matches exactly is selected; with no match the selection
        // stays.
        if (int32_t found = FindText(value); found >= 0)
            m_selection = found;
        Invalidate();
        return true;
    case PXListBoxProp::Indent:
        // Used as the wrap indent for lines added from now on.
        m_indent = value;
        PXEntity2DGUIElement::SetStringProperty(id, value);
        return true;
    default:
        return PXEntity2DGUIElement::SetStringProperty(id, value);
    }
}

bool PXEntity2DGUIListBox::GetProperty(int32_t id, int32_t* out)
{
    if (!out)
        return false;
    switch (id) {
    case PXListBoxProp::ListWidth:
        *out = ListType()->GetListWidth();
        return true;
    case PXListBoxProp::Selection:
        *out = m_selection;
        return true;
    case PXListBoxProp::Count:
        *out = Count();
        return true;
    case PXListBoxProp::UserValue:
        // Without a selection *out is left untouched, yet the call still reports success.
        if (HasSelection())
            *out = m_items[static_cast<size_t>(m_selection)].userValue;
        return true;
    case PXListBoxProp::Top:
        *out = m_top;
        return true;
    case PXListBoxProp::ListHeight:
        *out = ListHeight();
        return true;
    case PXListBoxProp::ItemValue:
        // *out carries the index in and the value out: 2 with five items answers item 2's user
        // value. An index out of range leaves *out unchanged.
        if (*out >= 0 && *out < Count())
            *out = m_items[static_cast<size_t>(*out)].userValue;
        return true;
    default:
        return PXEntity2DGUIElement::GetProperty(id, out);
    }
}

bool PXEntity2DGUIListBox::GetStringProperty(int32_t id, std::string* out)
{
    if (id == PXListBoxProp::Selection && out) {
        // Without a selection *out is left untouched.
        if (HasSelection())
            *out = m_items[static_cast<size_t>(m_selection)].text;
        return true;
    }
    return PXEntity2DGUIElement::GetStringProperty(id, out);
}

// --- adding and loading -----------------------------------------------------------------

void PXEntity2DGUIListBox::AddText(const std::string& text)
{
    AppendLines(text);
    Invalidate();
}

void PXEntity2DGUIListBox::AppendLines(const std::string& text)
{
    // Wrapping needs the first row's font. Without a font, or with wrapping off, the text becomes
    // one item however long it is.
    PXEntity2DGUIElement* row = FirstRow();
    PXEntity2DGUIFont* font = row ? row->GetFont() : nullptr;
    std::vector<std::string> lines;
    if (font && ListType()->IsWrap())
        PXEntity2DGUIFont::WrapText(&lines, text, ListType()->GetListWidth(), m_indent.empty() ? nullptr : &m_indent);
    else
        lines.push_back(text);
    // Each line is a new item with user value 0 and the current m_tint colour.
    for (std::string& line : lines)
        m_items.push_back(PXListBoxItem{std::move(line), 0, m_tint});
    // The selection moves to the newest item; trimming then keeps it on the last item that
    // remains.
    m_selection = Count() - 1;
    TrimToLimit();
}

void PXEntity2DGUIListBox::TrimToLimit()
{
    // -1 means no limit; other negative limits are taken the same way (no count can reach them).
    if (m_itemLimit < 0)
        return;
    // The oldest items go first: limit 3 with 5 items keeps items 2 to 4. A limit of 0 empties the
    // box and clears the selection.
    while (m_items.size() > static_cast<size_t>(m_itemLimit))
        m_items.pop_front();
    m_selection = ClampToItems(m_selection);
}

void PXEntity2DGUIListBox::ClearItems()
{
    m_items.clear();
    m_top = 0;
    m_selection = -1;
    m_fileName.clear();
}

std::vector<std::string> PXEntity2DGUIListBox::SplitFileText(const std::string& bytes, int32_t width)
{
    std::vector<std::string> lines;
    std::string line;
    size_t breakAt = std::string::npos;  // position in line of its last space
    // The piece is taken by value because callers pass line itself, which the lambda then clears.
    auto finish = [&](std::string piece) {
        lines.push_back(std::move(piece));
        line.clear();
        breakAt = std::string::npos;
    };
    for (const char c : bytes) {
        // Each CR ends a line, even an empty one, so blank lines in the file become empty items.
        // LF is dropped, so CR LF and a lone CR both break, while a lone LF does not.
        if (c == '\r') {
            finish(line);
            continue;
        }
        if (c == '\n')
            continue;
        // Only a width above 0 wraps. Example with width 5 and "ab cdef": the line reaches "ab
        // cd", then 'e' breaks it after "ab" and carries "cd" on. The lines are "ab" and "cdef";
        // the space at the break is dropped.
        if (width > 0 && line.size() >= static_cast<size_t>(width)) {
            if (c == ' ') {
                // The space that breaks a full line is not carried to the next one.
                finish(line);
                continue;
            }
            // A full line with no space is cut hard at the width.
            if (breakAt == std::string::npos) {
                finish(line);
            } else {
                std::string rest = line.substr(breakAt + 1);
                finish(line.substr(0, breakAt));
                line = std::move(rest);
            }
        }
        // The space's position is taken before it is appended, so it indexes the space itself.
        if (c == ' ')
            breakAt = line.size();
        line.push_back(c);
    }
    // Text files often end without a CR; their last line is text all the same.
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

bool PXEntity2DGUIListBox::ReadFileBytes(const std::string& name, std::string* out) const
{
    // Answers false only when there is no file system or the open fails. A short read still
    // answers true with empty text, which shows an empty list.
    if (!g_fileSystem)
        return false;
    PXFile* file = g_fileSystem->Open(name, FileModeRead | FileModeBinary);
    if (!file)
        return false;
    // One read of the whole (capped) file: archive members are memory streams, whose
    // ReadBytes answers a sentinel rather than a short count when asked for too much.
    const uint32_t size = file->GetSize();
    const uint32_t want = std::min(size, MaxFileBytes);
    if (size > MaxFileBytes)
        Log(("Text file cut to its first 1 MiB: " + name + "\n").c_str());
    out->assign(want, '\0');
    if (want > 0 && file->ReadBytes(want, out->data()) != want)
        out->clear();
    g_fileSystem->Close(file);
    return true;
}

void PXEntity2DGUIListBox::ShowFile(const std::string& name)
{
    // Clearing first means a file that cannot be opened leaves the box empty, yet with the name
    // remembered.
    ClearItems();
    m_fileName = name;
    std::string bytes;
    if (!ReadFileBytes(name, &bytes)) {
        Log(("Unable to open text file: " + name + "\n").c_str());
        Invalidate();
        return;
    }
    // Each file line passes through AppendLines, so font wrapping and the item limit also apply,
    // and each line moves the selection to the end.
    for (const std::string& line : SplitFileText(bytes, ListType()->GetListWidth()))
        AppendLines(line);
    // Puts the selection back on the first item, or -1 when the file gave no lines.
    SetSelection(0);
}

// --- selection --------------------------------------------------------------------------

void PXEntity2DGUIListBox::SetSelection(int32_t index)
{
    // For example 10 with 4 items gives 3; any negative index clears the selection.
    m_selection = index < 0 ? -1 : ClampToItems(index);
    Invalidate();
}

void PXEntity2DGUIListBox::LineUp()
{
    // A viewer has no visible selection: the arrows scroll the view by one row.
    m_selection = ClampToItems(m_viewOnly ? int64_t{m_top} - 1 : int64_t{m_selection} - 1);
    Invalidate();
}

void PXEntity2DGUIListBox::LineDown()
{
    // In a viewer the first row below the view is chosen, so top 0 with five rows selects 5 and
    // Update moves top to 1.
    m_selection = ClampToItems(m_viewOnly ? int64_t{m_top} + ListHeight() : int64_t{m_selection} + 1);
    Invalidate();
}

void PXEntity2DGUIListBox::PageUpBy()
{
    // In a viewer a page up moves one row, as LineUp does.
    if (m_viewOnly)
        m_selection = ClampToItems(int64_t{m_top} - 1);
    else
        m_selection = ClampToItems(m_selection <= ListHeight() ? 0 : m_selection - ListHeight());
    Invalidate();
}

void PXEntity2DGUIListBox::PageDownBy()
{
    // In a viewer this moves one row, as LineDown does; otherwise a full page, clamped to the last
    // item.
    m_selection = ClampToItems(m_viewOnly ? int64_t{m_top} + ListHeight() : int64_t{m_selection} + ListHeight());
    Invalidate();
}

bool PXEntity2DGUIListBox::CanTakeFocus() const
{
    return m_visible && !m_disabled;
}

PXActionResult PXEntity2DGUIListBox::OnInputAction(PXInputAction action)
{
    switch (action) {
    case PXInputAction::FocusUp:
        LineUp();
        break;
    case PXInputAction::FocusDown:
        LineDown();
        break;
    case PXInputAction::PageUp:
        PageUpBy();
        break;
    case PXInputAction::PageDown:
        PageDownBy();
        break;
    case PXInputAction::Home:
        SetSelection(0);
        break;
    case PXInputAction::End:
        // On an empty list this passes -1, which clears the selection; Home likewise gives -1
        // through ClampToItems.
        SetSelection(Count() - 1);
        break;
    default:
        return PXActionResult::Ignored;
    }
    return PXActionResult::Used;
}

int32_t PXEntity2DGUIListBox::FindText(const std::string& text) const
{
    // Linear search; the first match wins and -1 means none.
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i].text == text)
            return static_cast<int32_t>(i);
    }
    return -1;
}

int32_t PXEntity2DGUIListBox::FindValue(int32_t value) const
{
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i].userValue == value)
            return static_cast<int32_t>(i);
    }
    return -1;
}

// --- update -----------------------------------------------------------------------------

bool PXEntity2DGUIListBox::Update(float elapsedMs)
{
    // m_thumb is the thumb drawn last frame; clearing its area first erases the old thumb before
    // the view moves.
    if (g_screen && !m_thumb.IsEmpty())
        g_screen->InvalidateRect(m_thumb, true);
    // Items may have changed since the last frame, so the selection is brought back into range
    // before the view follows it.
    m_selection = ClampToItems(m_selection);
    const Metrics m = ComputeMetrics();
    // While the button is held over the track, the view follows the thumb and the selection
    // follows the view. Otherwise the view follows the selection.
    if (!m_disabled && g_leftButtonDown && InDragZone(m, g_mouseX, g_mouseY))
        DragThumb(m);
    else
        FollowSelection();
    FillRows(m, elapsedMs);
    PlaceArrows(m, elapsedMs);
    return PXEntity2DGUIElement::Update(elapsedMs);
}

bool PXEntity2DGUIListBox::InDragZone(const Metrics& m, int32_t px, int32_t py) const
{
    // With m_x and m_y at 0, width 160, height 75 and 16-pixel arrows, x must lie in 168..179 and
    // y in 12..53.
    const PXRect zone{m_x + m.width + 7, m_x + m.width + 4 + m.arrowW, m_y + m.arrowH - 5,
                      m_y + m.height - m.arrowH - 5};
    return StrictlyInside(zone, px, py);
}

void PXEntity2DGUIListBox::DragThumb(const Metrics& m)
{
    // Distance of the mouse down the track. With m_y 0, arrowH 16 and mouse y 30 it is 17; with
    // step 6.125 that gives 2.77, so top 2. Anything from steps - 1 on pins to the last position.
    const int32_t along = std::max(g_mouseY - m_y - m.arrowH + 3, 0);
    // A track with no length (arrows as tall as the box) leaves the view at the top.
    int32_t top = 0;
    if (m.step > 0.0f) {
        const float exact = static_cast<float>(along) / m.step;
        top = exact >= static_cast<float>(m.steps - 1) ? m.steps - 1 : static_cast<int32_t>(exact);
    }
    m_top = top;
    // The selection is pulled into the visible rows top..top+ListHeight-1 and then into the items.
    if (!m_items.empty()) {
        if (m_selection < m_top)
            m_selection = m_top;
        else if (m_selection >= m_top + ListHeight())
            m_selection = m_top + ListHeight() - 1;
        m_selection = ClampToItems(m_selection);
    }
    Invalidate();
}

void PXEntity2DGUIListBox::FollowSelection()
{
    // Without rows there is no view to move.
    if (ListHeight() < 1) {
        m_top = 0;
        return;
    }
    // Scrolls as little as needed: five rows, top 0 and selection 7 give top 3. No selection (-1)
    // gives top 0 through the max below.
    if (m_selection < m_top)
        m_top = m_selection;
    else if (m_selection >= m_top + ListHeight())
        m_top = m_selection - ListHeight() + 1;
    m_top = std::max(m_top, 0);
}

void PXEntity2DGUIListBox::FillRows(const Metrics& m, float elapsedMs)
{
    const int32_t lineHeight = ListType()->GetLineHeight();
    // A fixed window gives each row the list width as its window size; 0 otherwise.
    const int32_t window = m_fixedWindow ? ListType()->GetListWidth() : 0;
    for (size_t r = 0; r < m_rows.size(); ++r) {
        PXEntity2DGUIElement* row = m_rows[r];
        if (!row)
            continue;
        const size_t index = static_cast<size_t>(m_top) + r;
        // Rows past the last item show empty text with a default-constructed tint.
        const PXListBoxItem* item = index < m_items.size() ? &m_items[index] : nullptr;
        const PXColor color = item ? item->color : PXColor{};
        row->SetProperty(PXGuiProp::TintAlpha, color.alpha);
        row->SetProperty(PXGuiProp::TintRed, color.red);
        row->SetProperty(PXGuiProp::TintGreen, color.green);
        row->SetProperty(PXGuiProp::TintBlue, color.blue);
        // Text is set every frame, while cursor and window go through SetIfChanged.
        row->SetStringProperty(PXTextProp::Text, item ? item->text : std::string());
        SetIfChanged(row, PXTextProp::Cursor, 0);
        SetIfChanged(row, PXTextProp::WindowSize, window);
        const int32_t ri = static_cast<int32_t>(r);
        // Rows taller than the font centre their text.
        const int32_t rowY = m.charHeight + 3 < lineHeight ? m_y + lineHeight * ri + (lineHeight - m.charHeight) / 2
                                                           : m_y + (m.charHeight + 3) * ri;
        row->SetPosition(PXPoint{m_x, rowY});
        row->SetAlpha(m_alpha);
        row->Update(elapsedMs);
    }
}

void PXEntity2DGUIListBox::PlaceArrows(const Metrics& m, float elapsedMs)
{
    // Both arrows sit 6 pixels right of the rows; the up arrow's top meets the frame's top, 5
    // pixels above the rows.
    const int32_t arrowX = m_x + 6 + m.width;
    if (m_upArrow) {
        m_upArrow->SetPosition(PXPoint{arrowX, m_y - 5});
        m_upArrow->SetAlpha(m_alpha);
        m_upArrow->Update(elapsedMs);
    }
    if (m_downArrow) {
        // The down arrow ends one pixel below the last row, whatever the row pitch.
        const int32_t ownHeight = ReadSize(m_downArrow, PXSpriteProp::Height, true);
        m_downArrow->SetPosition(PXPoint{arrowX, m_y + 1 + m.height - ownHeight});
        m_downArrow->SetAlpha(m_alpha);
        m_downArrow->Update(elapsedMs);
    }
}

// --- drawing ----------------------------------------------------------------------------

bool PXEntity2DGUIListBox::Draw()
{
    const Metrics m = ComputeMetrics();
    // The element's size is that of the rows alone; the frame and the scroll column lie outside
    // it.
    m_width = m.width;
    m_height = m.height;
    // The order is the layering: frame and fill, arrows, track, thumb, highlight, and the text
    // rows last so they draw over the highlight.
    DrawFrame(m);
    for (PXEntity2DGUIElement* arrow : {m_upArrow, m_downArrow}) {
        if (arrow)
            arrow->Draw();
    }
    DrawTrack(m);
    DrawThumb(m);
    DrawHighlight(m);
    for (PXEntity2DGUIElement* row : m_rows) {
        if (row)
            row->Draw();
    }
    return true;
}

PXColor PXEntity2DGUIListBox::WithAlpha(const PXColor& color) const
{
    PXColor c = color;
    // The colour's own alpha is replaced by the element's alpha, clamped to 0..255.
    c.alpha = static_cast<uint8_t>(std::clamp(m_alpha, 0, 255));
    return c;
}

void PXEntity2DGUIListBox::DrawFrame(const Metrics& m)
{
    const PXEntity2DGUIListBoxType* type = ListType();
    if (!g_screen || !type->IsOutline())
        return;
    PXRect frame{m_x - 5, m_x + m.width + 5, m_y - 5, m_y + m.height};
    const PXColor& background = type->GetBackgroundColor();
    if (background.alpha != 0) {
        PXColor fill = background;
        // The background alpha is scaled by the element's alpha: 200 with element alpha 255 gives
        // 200 * 255 / 256 = 199.
        fill.alpha = static_cast<uint8_t>(background.alpha * std::clamp(m_alpha, 0, 255) / 256);
        // The fill reaches arrowW + 1 pixels further right, so it also covers the scroll column.
        g_screen->FillRect(PXRect{frame.left, frame.right + m.arrowW + 1, frame.top, frame.bottom}, fill);
    }
    const PXColor box = WithAlpha(type->GetBoxColor());
    g_screen->DrawRect(frame, box);
    // A second frame one pixel inside makes the border two pixels thick.
    g_screen->DrawRect(PXRect{frame.left + 1, frame.right - 1, frame.top + 1, frame.bottom - 1}, box);
}

void PXEntity2DGUIListBox::DrawTrack(const Metrics& m)
{
    if (!g_screen || !ListType()->IsOutline())
        return;
    const PXColor box = WithAlpha(ListType()->GetBoxColor());
    const int32_t left = m_x + m.width + 7;
    // One line down the right edge of the column, over the full height of the frame.
    g_screen->DrawVLine(left - 1 + m.arrowW, m_y - 5, m_y + m.height, box);
    // Lines on every second column between the arrows: a 16-pixel arrow gives 8 lines, at left,
    // left+2 up to left+14.
    for (int32_t x = left; x < left + m.arrowW; x += 2)
        g_screen->DrawVLine(x, m_y - 5 + m.arrowH, m_y + m.height - m.arrowH, box);
}

void PXEntity2DGUIListBox::DrawThumb(const Metrics& m)
{
    // Without rows there is nothing to scroll.
    if (ListHeight() < 1) {
        m_thumb = PXRect{};
        return;
    }
    const int32_t left = m_x + m.width + 6;
    // The thumb moves step pixels per top row. With step 6.125 and top 2 it starts 12 pixels below
    // the up arrow.
    const int32_t top = m_y - 5 + m.arrowH + static_cast<int32_t>(static_cast<float>(m_top) * m.step);
    const int32_t length = m.step < 3.0f ? 3 : static_cast<int32_t>(m.step);
    // The rectangle is kept even when nothing is drawn below, so Update can still clear the area.
    m_thumb = PXRect{left, left + m.arrowW, top, top + length};
    if (!g_screen || !m_upArrow || !m_downArrow)
        return;
    const PXEntity2DGUIListBoxType* type = ListType();
    PXColor light = WithAlpha(type->GetBoxLightColor());
    PXColor dark = WithAlpha(type->GetBoxShadowColor());
    // Swapping light and shadow while the thumb is pressed makes it look pushed in.
    if (g_leftButtonDown && StrictlyInside(m_thumb, g_mouseX, g_mouseY))
        std::swap(light, dark);
    g_screen->DrawBevelRect(m_thumb, WithAlpha(type->GetBoxColor()), light, dark);
}

void PXEntity2DGUIListBox::DrawHighlight(const Metrics& m)
{
    if (!g_screen || m_viewOnly || !HasSelection())
        return;
    // A selection outside the view (before the next Update) has no row to frame.
    if (m_selection < m_top || m_selection >= m_top + ListHeight())
        return;
    // For pitch 15, selection 7 and top 3, the frame spans m_y + 60 to m_y + 72; the last 3 pixels
    // of the pitch stay outside.
    const int32_t top = m_y + (m_selection - m_top) * m.rowPitch;
    g_screen->DrawRect(PXRect{m_x, m_x + m.width, top, top + m.rowPitch - 3},
                       WithAlpha(ListType()->GetHighlightColor()));
}

void PXEntity2DGUIListBox::Invalidate()
{
    if (!g_screen)
        return;
    const Metrics m = ComputeMetrics();
    // The element's own area plus the frame, the track and the thumb around it.
    const PXRect r{m_x - 5, m_x + m.width + std::max(20, 7 + m.arrowW), m_y - 5, m_y + m.height + 2};
    g_screen->InvalidateRect(r, true);
}

// --- clicks -----------------------------------------------------------------------------

bool PXEntity2DGUIListBox::HitsRows(const PXPoint& point) const
{
    const Metrics m = ComputeMetrics();
    // Only the rows' area counts, with its edges excluded; the frame and scroll column do not.
    return StrictlyInside(PXRect{m_x, m_x + m.width, m_y, m_y + m.height}, point.x, point.y);
}

bool PXEntity2DGUIListBox::HitsScrollControls(const PXPoint& point) const
{
    if (m_disabled)
        return false;
    for (PXEntity2DGUIElement* arrow : {m_upArrow, m_downArrow}) {
        if (!arrow)
            continue;
        auto* button = dynamic_cast<PXEntity2DGUIButton*>(arrow);
        // Buttons are asked with IsOver; other arrow elements are asked with their own Click.
        if (button ? button->IsOver(point) : arrow->Click(point))
            return true;
    }
    const Metrics m = ComputeMetrics();
    // Without an arrow width there is no column to test.
    if (m.arrowW <= 0)
        return false;
    // The column the thumb moves in, from below the up arrow to the lowest thumb position.
    const int32_t left = m_x + m.width + 6;
    const int32_t top = m_y - 5 + m.arrowH;
    const int32_t bottom = m_y + m.height - m.arrowH + 1;
    // Unlike StrictlyInside, this test includes the edges.
    return left <= point.x && point.x <= left + m.arrowW && top <= point.y && point.y <= bottom;
}

bool PXEntity2DGUIListBox::Click(const PXPoint& point)
{
    if (m_disabled)
        return false;
    // Arrows are tested before the rows, so a click on an arrow never selects a row.
    if (m_upArrow && m_upArrow->Click(point)) {
        LineUp();
        return true;
    }
    if (m_downArrow && m_downArrow->Click(point)) {
        LineDown();
        return true;
    }
    if (!HitsRows(point))
        return false;
    const Metrics m = ComputeMetrics();
    // rowPitch is at least 3, so this never divides by zero. With m_y 100 and pitch 15, a click at
    // y 131 picks row 2 from the top. Clicks on blank rows past the end select the last item.
    SetSelection(m_top + (point.y - m_y) / m.rowPitch);
    return true;
}
