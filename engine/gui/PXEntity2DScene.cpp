// Scene type loading, the scene's update and draw order, dialog stack, input routing,
// tooltips and the element helpers scene subclasses use.
#include "engine/gui/PXEntity2DScene.h"

#include <algorithm>

#include "engine/base/PXEvent.h"
#include "engine/base/PXGlobals.h"
#include "engine/base/PXInputMap.h"
#include "engine/entity/PXDefinitionBlock.h"
#include "engine/entity/PXDefinitionRead.h"
#include "engine/entity/PXEntityRegistry.h"
#include "engine/graphics/PXScreen2D.h"
#include "engine/gui/PXEntity2DGUIText.h"
#include "engine/gui/PXPropertyIds.h"

// Runs a 2D menu scene. Its type reads placed GUI elements, a cursor, a tooltip label, cursor
// timeout and dialog references from a definition block; it owns the element entities, creating
// them on Load after a stable sort by priority and destroying them on Unload. Each frame a scene
// instance steps any pointer hold, updates elements unless a modal dialog is open, then updates
// dialogs, the cursor and tooltip fades. It draws elements below the top layer, then the top
// layer, dialogs, the tooltip and finally the cursor. Input reaches dialogs first and only then
// the focus group or the elements under the pointer. Dialogs that close are parked until the next
// Update, so none is destroyed while its own code runs.
PXEntity2DScenePrototype g_2DScenePrototype;

namespace {

// Caps the tooltip background below full opacity, so it stays slightly see-through even when the
// text is opaque.
constexpr float ToolTipMaxBackgroundAlpha = 224.0f;
// Frame size used to centre dialogs, and as tooltip bounds when there is no screen.
constexpr int32_t FrameWidth = 640;
constexpr int32_t FrameHeight = 480;

// A GUI element of the referenced type, or none (unknown, empty or of another kind).
std::unique_ptr<PXEntity2DGUIElement> CreateElement(const PXEntityRef& ref, uint32_t kind)
{
    return CreateEntityAs<PXEntity2DGUIElement>(g_entityRegistry, ref, kind);
}

// Ownership passes to the result only when the element is a T; otherwise `made` still owns it and
// deletes it on return.
template <typename T> std::unique_ptr<T> CreateDialog(const PXEntityRef& ref, uint32_t kind)
{
    std::unique_ptr<PXEntity2DGUIElement> made = CreateElement(ref, kind);
    auto* dialog = dynamic_cast<T*>(made.get());
    if (dialog == nullptr) {
        return nullptr;
    }
    // Released before rewrapping so the object is not deleted twice.
    made.release();
    return std::unique_ptr<T>(dialog);
}

void CreateRecordEntity(PXSceneElement& record)
{
    // An existing entity is kept, so repeated loads do not recreate elements.
    if (record.entity != nullptr) {
        return;
    }
    record.entity = CreateElement(record.ref, PXKind::GuiElement);
    if (record.entity != nullptr) {
        record.entity->GetType()->Load(false);
        record.entity->SetPosition({record.x, record.y});
    }
}

bool DefaultDialogCallback(void* userData, PXSceneDialog* dialog)
{
    auto* scene = static_cast<PXEntity2DScene*>(userData);
    // Without a scene as user data the dialog may close; otherwise the scene's OnDialogClosed
    // decides, and by default it allows it.
    return scene == nullptr || scene->OnDialogClosed(dialog);
}

// Centres a dialog on the 640 x 480 frame.
void CentreDialog(PXSceneDialog& dialog)
{
    PXRect r;
    dialog.GetRect(&r);
    // Example: a 200 x 100 dialog is placed at (220, 190).
    dialog.SetPosition({(FrameWidth - (r.right - r.left)) >> 1, (FrameHeight - (r.bottom - r.top)) >> 1});
}

// A centred message box of the referenced type showing `text` with the buttons of `style`,
// or none.
std::unique_ptr<PXSceneDialog> MakeMessageBox(const PXEntityRef& ref, const std::string& text, int32_t style)
{
    std::unique_ptr<PXSceneDialog> box = CreateDialog<PXSceneDialog>(ref, PXKind::MessageBox);
    if (box != nullptr) {
        box->SetMessage(text);
        box->SetButtons(style);
        CentreDialog(*box);
    }
    return box;
}

}  // namespace

// ---- Scene type ----

PXSceneElement PXEntity2DSceneType::ReadPlacedElement(const PXDefinitionBlock& block,
                                                      const std::string& refKey, const std::string& posKey,
                                                      const std::string& priorityKey)
{
    PXSceneElement record;
    ReadRef(&block, refKey.c_str(), &record.ref);
    // The position stays (0, 0) unless its key is present.
    int pos[2] = {0, 0};
    if (block.FindKey(posKey)) {
        block.ReadInts(pos, 2);
    }
    record.x = pos[0];
    record.y = pos[1];
    int priority = 0;
    ReadInt(&block, priorityKey.c_str(), &priority);
    // Only an upper cap: negative priorities keep their value and sort before all others.
    record.priority = std::min(priority, MaxPriority);
    return record;
}

PXEntity2DSceneType::PXEntity2DSceneType(const PXDefinitionBlock* block)
{
    if (block == nullptr) {
        return;
    }
    int count = 0;
    ReadInt(block, "NumGUIElements", &count);
    count = std::clamp(count, 0, MaxElements);
    for (int i = 1; i <= count; ++i) {
        // Numbered elements use keys such as "GUIElement1Ent", "GUIElement1Pos" and
        // "GUIElement1Priority", unlike the "EntPos" and "EntPriority" keys used by slots.
        const std::string prefix = "GUIElement" + std::to_string(i);
        m_elements.push_back(ReadPlacedElement(*block, prefix + "Ent", prefix + "Pos", prefix + "Priority"));
        // readIndex records definition order, so ElementsInDefinitionOrder can restore it after
        // SortElements reorders the list.
        m_elements.back().readIndex = m_elements.size() - 1;
    }

    // The cursor record exists even without a CursorEnt key; only its entity may fail to be
    // created.
    m_cursor = std::make_unique<PXSceneElement>();
    m_cursor->priority = CursorPriority;
    ReadRef(block, "CursorEnt", &m_cursor->ref);
    if (block->FindKey("CursorEntPos")) {
        int pos[2] = {0, 0};
        block->ReadInts(pos, 2);
        m_cursor->x = pos[0];
        m_cursor->y = pos[1];
    }
    ReadRef(block, "ToolTipTextEnt", &m_toolTipTextRef);
    if (block->FindKey("ToolTipBGCol")) {
        block->ReadColor(&m_toolTipColor);
    }
    ReadInt(block, "TransType", &m_transitionStyle);
    ReadInt(block, "CursorMoveTimeOut", &m_cursorTimeout);
    // A reference that does not read keeps the default box.
    if (block->FindKey("MessageBoxEnt")) {
        block->ReadEntityRef(&m_messageBoxRef);
    }
    if (block->FindKey("InputBoxEnt")) {
        block->ReadEntityRef(&m_inputBoxRef);
    }
}

PXEntity2DSceneType::~PXEntity2DSceneType()
{
    Unload();
}

void PXEntity2DSceneType::AddElementFromKeys(const std::string& prefix, const PXDefinitionBlock& block,
                                             std::vector<PXSceneElement>& list)
{
    // For the prefix "Ok" this reads "OkEnt", "OkEntPos" and "OkEntPriority".
    list.push_back(ReadPlacedElement(block, prefix + "Ent", prefix + "EntPos", prefix + "EntPriority"));
    list.back().readIndex = list.size() - 1;
}

int PXEntity2DSceneType::AddSlot(const std::string& prefix, const PXDefinitionBlock& block)
{
    AddElementFromKeys(prefix, block, m_elements);
    // A slot stores an index rather than a pointer, because push_back may reallocate m_elements
    // and SortElements moves the records; SortElements rewrites these indices.
    m_slotIndex.push_back(m_elements.size() - 1);
    return static_cast<int>(m_slotIndex.size() - 1);
}

PXSceneElement* PXEntity2DSceneType::SlotRecord(int slot)
{
    // The non-const overload forwards to the const one, so the bounds checks live in one place.
    return const_cast<PXSceneElement*>(static_cast<const PXEntity2DSceneType*>(this)->SlotRecord(slot));
}

const PXSceneElement* PXEntity2DSceneType::SlotRecord(int slot) const
{
    if (slot < 0 || static_cast<size_t>(slot) >= m_slotIndex.size()) {
        return nullptr;
    }
    const size_t index = m_slotIndex[static_cast<size_t>(slot)];
    // Also guards against a stale index that points past the element list.
    return index < m_elements.size() ? &m_elements[index] : nullptr;
}

PXEntity2DGUIElement* PXEntity2DSceneType::SlotEntity(int slot) const
{
    const PXSceneElement* record = SlotRecord(slot);
    return record != nullptr ? record->entity.get() : nullptr;
}

void PXEntity2DSceneType::SortElements()
{
    std::vector<size_t> order(m_elements.size());
    for (size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    // The stable sort keeps read order among equal priorities. For example, priorities [2, 0, 2]
    // give the order [1, 0, 2].
    std::stable_sort(order.begin(), order.end(),
                     [this](size_t a, size_t b) { return m_elements[a].priority < m_elements[b].priority; });
    std::vector<size_t> newIndex(m_elements.size());
    std::vector<PXSceneElement> sorted;
    sorted.reserve(m_elements.size());
    for (size_t from : order) {
        // newIndex maps each old position to its new one. With the order [1, 0, 2] it becomes [1,
        // 0, 2], so a slot that pointed at old index 0 now points at 1.
        newIndex[from] = sorted.size();
        sorted.push_back(std::move(m_elements[from]));
    }
    m_elements = std::move(sorted);
    for (size_t& index : m_slotIndex) {
        index = newIndex[index];
    }
}

int PXEntity2DSceneType::SlotOf(const PXEntity2DGUIElement* element) const
{
    // A null element never matches and gives -1, as does an element held in no slot.
    for (size_t slot = 0; element != nullptr && slot < m_slotIndex.size(); ++slot) {
        if (SlotEntity(static_cast<int>(slot)) == element) {
            return static_cast<int>(slot);
        }
    }
    return -1;
}

void PXEntity2DSceneType::AddSlots(const char* const* prefixes, size_t count, const PXDefinitionBlock& block,
                                   int* slots)
{
    for (size_t i = 0; i < count; ++i) {
        slots[i] = AddSlot(prefixes[i], block);
    }
}

int PXEntity2DSceneType::IndexOfSlot(const PXEntity2DGUIElement* element, const int* slots, size_t count) const
{
    const int slot = SlotOf(element);
    // Maps an element to its position in the caller's slot array. For example, slots {4, 7} with
    // the element in slot 7 give 1.
    for (size_t i = 0; slot >= 0 && i < count; ++i) {
        if (slots[i] == slot) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

std::vector<PXEntity2DGUIElement*> PXEntity2DSceneType::ElementsInDefinitionOrder() const
{
    std::vector<const PXSceneElement*> records;
    for (const PXSceneElement& record : m_elements) {
        if (record.entity != nullptr) {
            records.push_back(&record);
        }
    }
    // Only records that have entities are collected; sorting them by readIndex undoes the priority
    // sort.
    std::sort(records.begin(), records.end(),
              [](const PXSceneElement* a, const PXSceneElement* b) { return a->readIndex < b->readIndex; });
    std::vector<PXEntity2DGUIElement*> elements;
    elements.reserve(records.size());
    for (const PXSceneElement* record : records) {
        elements.push_back(record->entity.get());
    }
    return elements;
}

std::unique_ptr<PXEntityBase> PXEntity2DSceneType::CreateEntity()
{
    return std::make_unique<PXEntity2DScene>(this);
}

bool PXEntity2DSceneType::Load(bool reload)
{
    LoadScope scope(*this);
    return scope.Entered() && LoadWith(reload, [this] {
               // Sorting runs before entities are created, and slot indices are remapped by the
               // sort, so slots stay valid across loads.
               SortElements();
               for (PXSceneElement& record : m_elements) {
                   CreateRecordEntity(record);
               }
               if (m_cursor != nullptr) {
                   CreateRecordEntity(*m_cursor);
               }
               // The tooltip label is created once and kept until Unload.
               if (m_toolTipText == nullptr) {
                   m_toolTipText = CreateElement(m_toolTipTextRef, PXKind::GuiElement);
               }
           });
}

bool PXEntity2DSceneType::Unload()
{
    // Any pointer a scene keeps to these elements becomes stale here; Holder detects a held
    // element that is gone.
    return UnloadWith([this] {
        for (PXSceneElement& record : m_elements) {
            record.entity.reset();
        }
        if (m_cursor != nullptr) {
            m_cursor->entity.reset();
        }
        m_toolTipText.reset();
    });
}

bool PXEntity2DSceneType::IsA(uint32_t kind) const
{
    return kind == PXKind::Scene || PXEntityBaseType::IsA(kind);
}

// ---- Scene ----

PXEntity2DScene::PXEntity2DScene(PXEntity2DSceneType* type) : PXEntityBase(type)
{
    if (m_type != nullptr) {
        // Loading first makes the elements exist, so the scene can register as their change
        // listener straight away.
        m_type->Load(false);
        ListenedElements();
    }
}

PXEntity2DScene::~PXEntity2DScene()
{
    // The elements belong to the type and outlive the scene: none keeps the focused look,
    // the pointer's hold or this scene as its listener.
    if (m_type != nullptr && m_type->IsLoaded()) {
        const std::vector<PXEntity2DGUIElement*> elements = SceneType()->ElementsInDefinitionOrder();
        m_focus.Release(elements);
        for (PXEntity2DGUIElement* element : elements) {
            if (element == m_held) {
                element->OnPointerUp(m_heldAt);
            }
            // The listener is cleared only if it is still this scene, so one set by another scene
            // is left alone.
            if (element->GetChangeListener() == this) {
                element->SetChangeListener(nullptr);
            }
        }
    }
}

std::vector<PXEntity2DGUIElement*> PXEntity2DScene::ListenedElements()
{
    // Called on many paths, so elements made by a later reload also get this scene as their
    // listener. The list comes back in definition order.
    std::vector<PXEntity2DGUIElement*> elements = SceneType()->ElementsInDefinitionOrder();
    for (PXEntity2DGUIElement* element : elements) {
        element->SetChangeListener(this);
    }
    return elements;
}

PXEntity2DGUIElement* PXEntity2DScene::Holder()
{
    if (m_held == nullptr) {
        return nullptr;
    }
    const std::vector<PXEntity2DGUIElement*> elements = SceneType()->ElementsInDefinitionOrder();
    if (std::find(elements.begin(), elements.end(), m_held) == elements.end()) {
        // The type made new elements: the old one is gone and hears nothing more.
        m_held = nullptr;
    } else if (!m_held->CanTakeFocus()) {
        // A held element that no longer accepts focus is released with a pointer-up at its last
        // position.
        EndHold(m_heldAt);
    }
    return m_held;
}

void PXEntity2DScene::StepHold()
{
    if (Holder() == nullptr) {
        return;
    }
    const PXPoint pointer{g_mouseX, g_mouseY};
    // Releasing the button, or a modal dialog opening, ends the hold at the current pointer
    // position.
    if (!g_leftButtonDown || m_modal) {
        EndHold(pointer);
        return;
    }
    // A drag is reported only when the pointer has moved since the last report.
    if (pointer.x != m_heldAt.x || pointer.y != m_heldAt.y) {
        m_heldAt = pointer;
        m_held->OnPointerDrag(pointer);
    }
}

void PXEntity2DScene::EndHold(const PXPoint& point)
{
    PXEntity2DGUIElement* held = m_held;
    // The hold is cleared before OnPointerUp, so a re-entrant call from the element's handler
    // finds no hold and does not release twice.
    m_held = nullptr;
    if (held != nullptr) {
        held->OnPointerUp(point);
    }
}

bool PXEntity2DScene::HoldAt(const PXPoint* point)
{
    if (point == nullptr) {
        return false;
    }
    const std::vector<PXEntity2DGUIElement*> elements = ListenedElements();
    // The element defined last gets the first chance, and the one that takes the press also gets
    // the focus.
    for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
        if ((*it)->OnPointerDown(*point)) {
            m_held = *it;
            m_heldAt = *point;
            m_focus.Focus(m_held, true, elements);
            return true;
        }
    }
    return false;
}

bool PXEntity2DScene::IsCursorShown() const
{
    if (g_mouseSeen == 0) {
        return false;
    }
    const int32_t timeout = SceneType()->GetCursorTimeout();
    // A timeout of zero or less keeps the cursor shown. With 3000, it hides once the mouse has
    // rested for more than 3000 ms.
    return timeout <= 0 || m_cursorIdleMs <= static_cast<float>(timeout);
}

bool PXEntity2DScene::Update(float elapsedMs)
{
    PXEntity2DSceneType* type = SceneType();
    type->Load(false);
    // Dialogs closed during the last frame are destroyed here, after every call that could have
    // been running inside them has returned.
    m_closedDialogs.clear();

    // The hold is stepped first, so a button release ends it before the elements update.
    StepHold();
    if (!m_modal) {
        // While a modal dialog is open, the elements underneath are frozen.
        UpdateElements(*type, elapsedMs);
    }
    UpdateDialogs(elapsedMs);
    if (PXEntity2DGUIElement* cursor = type->GetCursorEntity()) {
        UpdateCursor(*cursor, elapsedMs);
    }
    StepToolTips(type->GetToolTipText(), elapsedMs);
    return true;
}

void PXEntity2DScene::UpdateElements(PXEntity2DSceneType& type, float elapsedMs)
{
    // While an element holds the pointer the focus stays on it.
    if (TakesFocus() && m_held == nullptr) {
        m_focus.FollowPointer({g_mouseX, g_mouseY}, ListenedElements());
    }
    for (PXSceneElement& record : type.GetElements()) {
        if (record.entity != nullptr) {
            record.entity->Update(elapsedMs);
        }
    }
}

void PXEntity2DScene::UpdateDialogs(float elapsedMs)
{
    // When modal, only the front dialog, which is the newest, is updated.
    if (m_modal && !m_dialogs.empty()) {
        m_dialogs.front()->Update(elapsedMs);
        return;
    }
    // Oldest first; a dialog may close itself while updating, which only moves it to
    // the closed list, so walk a copy of the pointers.
    std::vector<PXSceneDialog*> open;
    for (auto it = m_dialogs.rbegin(); it != m_dialogs.rend(); ++it) {
        open.push_back(it->get());
    }
    for (PXSceneDialog* dialog : open) {
        dialog->Update(elapsedMs);
    }
}

void PXEntity2DScene::UpdateCursor(PXEntity2DGUIElement& cursor, float elapsedMs)
{
    cursor.Update(elapsedMs);
    cursor.Invalidate();
    // The position is taken before the move below; if the mouse is still there, it has not moved
    // since the last frame and the idle time grows.
    cursor.GetPosition(&m_lastCursorPos);
    if (g_mouseX == m_lastCursorPos.x && g_mouseY == m_lastCursorPos.y) {
        m_cursorIdleMs += elapsedMs;
    } else {
        m_cursorIdleMs = 0.0f;
    }
    PXRect r;
    cursor.GetRect(&r);
    if (g_screen != nullptr) {
        // The old area is invalidated before the move, so the previous cursor image is erased.
        g_screen->InvalidateRect(r, false);
    }
    cursor.SetPosition({g_mouseX, g_mouseY});
    // Where it goes is drawn anew too: drawing keeps to the dirty list.
    cursor.GetRect(&r);
    if (g_screen != nullptr) {
        g_screen->InvalidateRect(r, false);
    }
}

void PXEntity2DScene::StepToolTips(PXEntity2DGUIElement* text, float elapsedMs)
{
    // A tooltip whose time has run out is dropped.
    if (m_toolTip != nullptr && !StepToolTip(*m_toolTip, elapsedMs)) {
        m_toolTip.reset();
        if (text != nullptr) {
            // The text's glyph cells may have reached past the background.
            text->Invalidate();
        }
    }
    if (m_oldToolTip != nullptr && !StepToolTip(*m_oldToolTip, elapsedMs)) {
        m_oldToolTip.reset();
    }
    // A new alpha invalidates the text and clears under it, so it is set here, before
    // anything is drawn, and not in Draw, where the clearing would wipe what lies below.
    if (m_toolTip != nullptr && text != nullptr) {
        text->SetAlpha(static_cast<int32_t>(m_toolTip->alpha));
    }
}

bool PXEntity2DScene::StepToolTip(PXToolTip& tip, float elapsedMs)
{
    // The rect is invalidated on every step, including the one that expires, so the last frame of
    // the tip is erased.
    tip.remaining -= elapsedMs;
    if (g_screen != nullptr) {
        g_screen->InvalidateRect(tip.rect, false);
    }
    if (tip.remaining < 0.0f) {
        return false;
    }
    // While more than 255 ms remain, alpha rises by 1 per ms up to 255. Over the last 255 ms alpha
    // equals the time left, so 100 ms left gives alpha 100, a linear fade to 0.
    if (tip.remaining > 255.0f) {
        if (tip.alpha < 255.0f) {
            tip.alpha = std::min(tip.alpha + elapsedMs, 255.0f);
        }
    } else {
        tip.alpha = tip.remaining;
    }
    return true;
}

bool PXEntity2DScene::Draw()
{
    if (m_hostDialog != nullptr) {
        return true;
    }
    PXEntity2DSceneType* type = SceneType();
    for (PXSceneElement& record : type->GetElements()) {
        // Records are in priority order after SortElements, so lower priorities paint first.
        // Elements at or above TopLayerPriority are left to DrawTop.
        if (record.entity == nullptr || record.priority >= PXEntity2DSceneType::TopLayerPriority ||
            !record.entity->IsVisible()) {
            continue;
        }
        record.entity->Draw();
    }
    DrawTop();
    // Oldest first, so the newest dialog, at the front, is painted on top.
    for (auto it = m_dialogs.rbegin(); it != m_dialogs.rend(); ++it) {
        (*it)->Draw();
    }
    PXEntity2DGUIElement* text = type->GetToolTipText();
    // Only the current tooltip is drawn; a replaced one just runs out its time.
    if (m_toolTip != nullptr && text != nullptr) {
        PXColor color = type->GetToolTipColor();
        // Example: at alpha 255 the text is opaque and its background is drawn at 224.
        color.alpha = static_cast<uint8_t>(std::min(m_toolTip->alpha, ToolTipMaxBackgroundAlpha));
        if (g_screen != nullptr) {
            g_screen->FillRect(m_toolTip->rect, color);
        }
        text->Draw();
    }
    // The cursor goes over everything, unless the mouse has rested past the scene's timeout.
    PXEntity2DGUIElement* cursor = type->GetCursorEntity();
    if (cursor != nullptr && IsCursorShown()) {
        cursor->Draw();
    }
    return true;
}

bool PXEntity2DScene::DrawTop()
{
    if (m_hostDialog != nullptr) {
        return true;
    }
    for (PXSceneElement& record : SceneType()->GetElements()) {
        if (record.entity != nullptr && record.priority >= PXEntity2DSceneType::TopLayerPriority &&
            record.entity->IsVisible()) {
            record.entity->Draw();
        }
    }
    return true;
}

template <typename Route> bool PXEntity2DScene::RouteToDialogs(Route route)
{
    // When modal, the front dialog receives every event, and the event counts as handled whatever
    // the dialog answers.
    if (m_modal && !m_dialogs.empty()) {
        route(*m_dialogs.front());
        return true;
    }
    // Oldest first; a dialog that answers may close itself, so walk a copy.
    std::vector<PXSceneDialog*> open;
    for (auto it = m_dialogs.rbegin(); it != m_dialogs.rend(); ++it) {
        open.push_back(it->get());
    }
    for (PXSceneDialog* dialog : open) {
        if (route(*dialog)) {
            return true;
        }
    }
    return false;
}

bool PXEntity2DScene::MouseUpToDialogs(const PXPoint* point, int button)
{
    return RouteToDialogs([&](PXSceneDialog& d) { return d.DialogMouseUp(point, button); });
}

bool PXEntity2DScene::KeyToDialogs(int key)
{
    return RouteToDialogs([&](PXSceneDialog& d) { return d.DialogKeyDown(key); });
}

bool PXEntity2DScene::KeyToFocus(int key)
{
    // The key is mapped to an action in the menu context for the focus group, but only in scenes
    // that take focus.
    return TakesFocus() && OnInputAction(g_inputMap.ForKey(PXInputContext::Menu, key));
}

bool PXEntity2DScene::PressAt(const PXPoint* point)
{
    if (point == nullptr) {
        return false;
    }
    std::vector<PXEntity2DGUIElement*> elements = SceneType()->ElementsInDefinitionOrder();
    for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
        // The element must accept the click and the scene must handle the press. If the scene does
        // not handle it, earlier-defined elements are tried as well.
        if ((*it)->Click(*point) && OnElementPressed(*it)) {
            return true;
        }
    }
    return false;
}

bool PXEntity2DScene::OnMouseUp(const PXPoint* point, int button)
{
    // The release that ends a hold clicks nothing.
    if (button == 1 && Holder() != nullptr) {
        // Without a point, the hold ends at its last known position.
        EndHold(point != nullptr ? *point : m_heldAt);
        return true;
    }
    // A scene without a focus has its own meaning for clicks and presses nothing itself.
    return MouseUpToDialogs(point, button) || (TakesFocus() && PressAt(point));
}

bool PXEntity2DScene::OnMouseAux(const PXPoint* point, int value)
{
    return RouteToDialogs([&](PXSceneDialog& d) { return d.DialogMouseAux(point, value); });
}

bool PXEntity2DScene::OnMouseDown(const PXPoint* point, int button)
{
    if (RouteToDialogs([&](PXSceneDialog& d) { return d.DialogMouseDown(point, button); })) {
        return true;
    }
    // Only button 1 starts a hold.
    return button == 1 && TakesFocus() && HoldAt(point);
}

bool PXEntity2DScene::OnKeyAux(int value)
{
    return RouteToDialogs([&](PXSceneDialog& d) { return d.DialogKeyAux(value); });
}

bool PXEntity2DScene::OnKeyDown(int key)
{
    // Dialogs get keys first; only keys they leave unanswered go to the focus group.
    return KeyToDialogs(key) || KeyToFocus(key);
}

bool PXEntity2DScene::OnKeyUp(int key)
{
    return RouteToDialogs([&](PXSceneDialog& d) { return d.DialogKeyUp(key); });
}

bool PXEntity2DScene::OnPadDown(int button)
{
    if (RouteToDialogs([&](PXSceneDialog& d) { return d.DialogPadDown(button); })) {
        return true;
    }
    return TakesFocus() && OnInputAction(g_inputMap.ForPad(PXInputContext::Menu, button));
}

bool PXEntity2DScene::OnPadUp(int /*button*/) { return false; }

bool PXEntity2DScene::OnPadRemoved(bool /*inUse*/) { return false; }

bool PXEntity2DScene::OnInputAction(PXInputAction action)
{
    const PXFocusGroup::Outcome outcome = m_focus.Act(action, ListenedElements());
    switch (outcome.result) {
    case PXActionResult::Pressed:
        // The event counts as handled whatever OnElementPressed returns.
        OnElementPressed(outcome.element);
        return true;
    case PXActionResult::Used:
        return true;
    case PXActionResult::Ignored:
        break;
    }
    // An action the focus group ignores reaches OnBack only when it is Back.
    return action == PXInputAction::Back && OnBack();
}

bool PXEntity2DScene::OnElementPressed(PXEntity2DGUIElement* /*element*/)
{
    return false;
}

bool PXEntity2DScene::OnElementChanged(PXEntity2DGUIElement* /*element*/)
{
    return false;
}

bool PXEntity2DScene::OnBack()
{
    return false;
}

PXEntity2DGUIElement* PXEntity2DScene::GetShownFocus() const
{
    return m_focus.IsShown() ? m_focus.Focused() : nullptr;
}

bool PXEntity2DScene::SetCursorFrame(int frame)
{
    PXEntity2DGUIElement* cursor = SceneType()->GetCursorEntity();
    if (cursor == nullptr) {
        return false;
    }
    // Invalidated before the change, so the area of the old frame is redrawn.
    cursor->Invalidate();
    return cursor->SetAltProperty(PXSpriteProp::Frame, frame);
}

bool PXEntity2DScene::ShowCursor(bool visible)
{
    PXEntity2DGUIElement* cursor = SceneType()->GetCursorEntity();
    if (cursor == nullptr) {
        return false;
    }
    cursor->SetVisible(visible);
    return true;
}

void PXEntity2DScene::AddDialog(int32_t tag, std::unique_ptr<PXSceneDialog> dialog, PXDialogCallback callback,
                                void* userData, bool modal)
{
    if (dialog == nullptr) {
        return;
    }
    // Once a modal dialog is added, the scene stays modal until the last dialog closes.
    m_modal = m_modal || modal;
    dialog->Attach(tag, callback, userData, this);
    dialog->Invalidate();
    // The newest dialog goes to the front, which is where modal routing and top-most drawing look.
    m_dialogs.push_front(std::move(dialog));
}

bool PXEntity2DScene::OnDialogClosed(PXSceneDialog* /*dialog*/)
{
    return true;
}

void PXEntity2DScene::OnDeactivate()
{
    if (Holder() != nullptr) {
        EndHold(m_heldAt);
    }
}

void PXEntity2DScene::CloseDialog(PXSceneDialog* dialog)
{
    auto found =
        std::find_if(m_dialogs.begin(), m_dialogs.end(),
                     [dialog](const std::unique_ptr<PXSceneDialog>& d) { return d.get() == dialog; });
    if (found == m_dialogs.end()) {
        return;
    }
    PXDialogCallback callback =
        dialog->GetCallback() != nullptr ? dialog->GetCallback() : DefaultDialogCallback;
    void* userData = dialog->GetUserData() != nullptr ? dialog->GetUserData() : this;
    // A callback that returns false keeps the dialog open.
    if (!callback(userData, dialog)) {
        return;
    }
    // The callback may have closed or opened dialogs; find this one again.
    found = std::find_if(m_dialogs.begin(), m_dialogs.end(),
                         [dialog](const std::unique_ptr<PXSceneDialog>& d) { return d.get() == dialog; });
    if (found == m_dialogs.end()) {
        return;
    }
    dialog->Invalidate();
    // The dialog is parked rather than destroyed, because this is often reached from the dialog's
    // own code through CloseWithResult; Update destroys it on the next frame.
    m_closedDialogs.push_back(std::move(*found));
    m_dialogs.erase(found);
    if (m_dialogs.empty()) {
        // Modal mode is cleared only when no dialog is left, even if the remaining dialogs were
        // not added as modal.
        m_modal = false;
    }
}

void PXEntity2DScene::ShowMessageBox(const std::string& text, int32_t tag, int32_t style,
                                     PXDialogCallback callback, void* userData)
{
    std::unique_ptr<PXSceneDialog> box = MakeMessageBox(SceneType()->GetMessageBoxRef(), text, style);
    if (box == nullptr) {
        return;
    }
    // Message boxes are always added as modal.
    AddDialog(tag, std::move(box), callback != nullptr ? callback : DefaultDialogCallback, userData, true);
}

void PXEntity2DScene::ShowMessageBox(const std::string& text, int32_t tag, int32_t style,
                                     PXDialogCallback callback, void* userData, float durationMs)
{
    std::unique_ptr<PXSceneDialog> box = MakeMessageBox(SceneType()->GetMessageBoxRef(), text, style);
    if (box == nullptr) {
        return;
    }
    box->SetTimeout(durationMs);
    AddDialog(tag, std::move(box), callback != nullptr ? callback : DefaultDialogCallback, userData, true);
}

void PXEntity2DScene::ShowInputBox(const std::string& prompt, const std::string& defaultText,
                                   int32_t maxLength, int32_t tag, PXDialogCallback callback, void* userData)
{
    std::unique_ptr<PXSceneDialog> box =
        CreateDialog<PXSceneDialog>(SceneType()->GetInputBoxRef(), PXKind::InputBox);
    if (box == nullptr) {
        return;
    }
    box->SetPrompt(prompt);
    box->SetDefaultText(defaultText);
    box->SetMaxLength(maxLength);
    CentreDialog(*box);
    AddDialog(tag, std::move(box), callback != nullptr ? callback : DefaultDialogCallback, userData, true);
}

void PXSceneDialog::CloseWithResult(int32_t result)
{
    // The result is stored before closing, so the callback can read it.
    m_result = result;
    if (m_owner != nullptr) {
        m_owner->CloseDialog(this);
    }
}

PXEntity2DScene* PXEntity2DScene::FindDialogScene(uint32_t kind)
{
    for (auto it = m_dialogs.rbegin(); it != m_dialogs.rend(); ++it) {
        // Dialogs of any other type are skipped; the search runs oldest first.
        if ((*it)->GetType() == nullptr || !(*it)->GetType()->IsA(PXKind::DialogScene)) {
            continue;
        }
        PXEntity2DScene* inner = (*it)->GetInnerScene();
        if (inner != nullptr && inner->GetType() != nullptr && inner->GetType()->IsA(kind)) {
            return inner;
        }
    }
    return nullptr;
}

void PXEntity2DScene::ShowToolTip(PXEntity2DGUIElement* owner, int32_t x, int32_t y, const std::string& text)
{
    if (SceneType()->GetToolTipText() == nullptr) {
        return;
    }
    // For the same owner the tip's life is refreshed and its alpha kept, so it does not fade in
    // again. It is laid out anew only when the text changed.
    if (m_toolTip != nullptr && m_toolTip->owner == owner) {
        m_toolTip->remaining = ToolTipLifeMs;
        if (m_toolTip->text != text) {
            LayOutToolTip(*m_toolTip, x, y, text);
        }
        return;
    }
    if (m_toolTip != nullptr) {
        // The replaced tip keeps running out its time; a tip already in m_oldToolTip is destroyed
        // by this move.
        m_oldToolTip = std::move(m_toolTip);
    }
    m_toolTip = std::make_unique<PXToolTip>();
    m_toolTip->owner = owner;
    // A new tip starts transparent and fades in over StepToolTip's steps.
    m_toolTip->alpha = 0.0f;
    m_toolTip->remaining = ToolTipLifeMs;
    LayOutToolTip(*m_toolTip, x, y, text);
}

void PXEntity2DScene::LayOutToolTip(PXToolTip& tip, int32_t x, int32_t y, const std::string& text)
{
    PXEntity2DGUIElement* label = SceneType()->GetToolTipText();
    // Where the text stood must be redrawn even when the new text is the same.
    label->Invalidate();
    tip.text = text;
    label->SetStringProperty(PXTextProp::Text, text);
    label->SetProperty(PXFontProp::Justify, 1);
    label->Update(0.0f);
    int32_t w = 0, h = 0;
    label->GetProperty(PXTextProp::Width, &w);
    label->GetProperty(PXTextProp::Height, &h);
    const int32_t screenW = g_screen != nullptr ? g_screen->GetWidth() : FrameWidth;
    const int32_t screenH = g_screen != nullptr ? g_screen->GetHeight() : FrameHeight;
    // The text sits 2 pixels inside its background on every side; the whole background stays
    // on the screen, so no letter is cut at the right or bottom edge.
    const int32_t px = std::max(std::min(x, screenW - (w + 4)), 0);
    const int32_t py = std::max(std::min(y, screenH - (h + 4)), 0);
    label->SetPosition({px + 2, py + 2});
    // Fields run left, right, top, bottom, matching the width and height taken from r.right -
    // r.left and r.bottom - r.top in CentreDialog.
    tip.rect = PXRect{px, px + w + 4, py, py + h + 4};
    label->SetAlpha(static_cast<int32_t>(tip.alpha));
}

bool PXEntity2DScene::ClickElement(const PXSceneElement& record, const PXPoint& point)
{
    return record.entity != nullptr && record.entity->Click(point);
}

void PXEntity2DScene::TypeIntoElement(const PXSceneElement& record, int character, std::string* text,
                                      int32_t maxLength)
{
    PXEntity2DGUIElement* element = record.entity.get();
    if (element == nullptr || text == nullptr) {
        return;
    }
    PXEntityBaseType* type = element->GetType();
    auto* editor = dynamic_cast<PXEntity2DGUIText*>(element);
    // Text elements, and ones of kind "CMBO", edit themselves through OnTextKey under the given
    // length limit; their text is then read back.
    if (editor != nullptr && type != nullptr && (type->IsA(PXKind::Text) || type->IsA(PXKindCode("CMBO")))) {
        element->SetProperty(PXTextProp::MaxLength, maxLength);
        editor->OnTextKey(character);
        element->GetStringProperty(PXTextProp::GetText, text);
        return;
    }
    std::string current;
    element->GetStringProperty(PXTextProp::GetText, &current);
    // In the fallback, backspace drops the last character and printable ASCII 32 to 126 is
    // appended while the text is shorter than maxLength; other keys change nothing. With maxLength
    // 3, "abc" plus 'd' stays "abc".
    if (character == KeyBackspace) {
        if (!current.empty()) {
            current.pop_back();
        }
    } else if (character >= 32 && character <= 126 && static_cast<int32_t>(current.size()) < maxLength) {
        current.push_back(static_cast<char>(character));
    }
    // The text is written back and returned even when it did not change.
    element->SetStringProperty(PXTextProp::Text, current);
    *text = current;
}
