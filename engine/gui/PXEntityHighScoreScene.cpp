// The high-score scene base: entering the waiting score, the name-entry dialog and its end.
#include "engine/gui/PXEntityHighScoreScene.h"

#include <cstdio>

#include "engine/base/PXEvent.h"
#include "engine/base/PXGlobals.h"
#include "engine/entity/PXDefinitionBlock.h"
#include "engine/entity/PXEntityRegistry.h"
#include "engine/gui/PXEntityDialogScene.h"
#include "engine/gui/PXEntityHighScoreInputScene.h"
#include "engine/gui/PXPropertyIds.h"
#include "engine/scores/PXHighScore.h"

namespace {

constexpr int32_t AlignCentre = 3;
// The screen size used to centre the name-entry dialog.
constexpr int32_t FrameWidth = 640;
constexpr int32_t FrameHeight = 480;
// Stored as the name when the entry ends empty.
constexpr const char* EmptyName = "QMS";
constexpr const char* Prompt = "Enter your name to record your highscore:";

// Both helpers skip a missing slot or a slot without an entity, so a definition may leave any slot
// out.
void SetText(PXSceneElement* record, const std::string& text)
{
    if (record != nullptr && record->entity != nullptr) {
        record->entity->SetStringProperty(PXTextProp::Text, text);
    }
}

void SetIntProperty(PXSceneElement* record, int32_t id, int32_t value)
{
    if (record != nullptr && record->entity != nullptr) {
        record->entity->SetProperty(id, value);
    }
}

}  // namespace

PXEntityHighScoreSceneType::PXEntityHighScoreSceneType(const PXDefinitionBlock* block) : PXEntity2DSceneType(block)
{
    // Every slot starts unset, so a null block leaves them all at -1.
    m_names.fill(-1);
    m_scores.fill(-1);
    if (block == nullptr) {
        return;
    }
    char prefix[16];
    // Row numbers start at 1 in the keys and at 0 in the arrays: row 3 reads "Name3" and "Score3"
    // into index 2.
    for (int row = 1; row <= Rows; ++row) {
        std::snprintf(prefix, sizeof(prefix), "Name%d", row);
        m_names[static_cast<size_t>(row - 1)] = AddSlot(prefix, *block);
        std::snprintf(prefix, sizeof(prefix), "Score%d", row);
        m_scores[static_cast<size_t>(row - 1)] = AddSlot(prefix, *block);
    }
    m_congrats = AddSlot("Congrats", *block);
    m_congrats2 = AddSlot("Congrats2", *block);
    m_done = AddSlot("Done", *block);
    m_arrow = AddSlot("Arrow", *block);
    m_hourglass = AddSlot("Hourglass", *block);
}

// Inserts the waiting score into the global table. Returns the table's entry, or null when nothing
// is waiting or the insert gives null.
PXHighScore* PXEntityHighScoreSceneType::NewHighScoreEntry() const
{
    PXHighScore* waiting = GetNewHighScore();
    return waiting != nullptr ? g_highScores.InsertEntry(*waiting, true) : nullptr;
}

std::unique_ptr<PXEntityBase> PXEntityHighScoreSceneType::CreateEntity()
{
    return std::make_unique<PXEntityHighScoreScene>(this);
}

PXEntityHighScoreScene::PXEntityHighScoreScene(PXEntityHighScoreSceneType* type) : PXEntity2DScene(type)
{
    SetText(type->GetNameEntryText(), "");
    SetText(type->GetPromptText(), "");
    // Name entry starts only when a waiting score gets into the table. Its row is highlighted, the
    // stored name and prompt are shown, and the dialog is left to the first Update.
    if (type->GetNewHighScore() != nullptr) {
        m_storedEntry = type->NewHighScoreEntry();
        if (m_storedEntry != nullptr) {
            m_highlightRow = g_highScores.IndexOfNew();
            m_nameEntryActive = true;
            SetText(type->GetNameEntryText(), m_storedEntry->name);
            SetText(type->GetPromptText(), Prompt);
            m_openInputPending = true;
        }
    }
    // Both congratulation lines start empty and centred.
    for (PXSceneElement* congrats : {type->GetCongrats(), type->GetCongrats2()}) {
        SetText(congrats, "");
        SetIntProperty(congrats, PXFontProp::Justify, AlignCentre);
    }
    PXSceneElement* hourglass = type->GetHourglass();
    if (hourglass != nullptr && hourglass->entity != nullptr) {
        hourglass->entity->SetVisible(false);
    }
}

PXEntityHighScoreScene::~PXEntityHighScoreScene()
{
    // The table keeps its own copy of the score.
    HighScoreType()->ConsumeNewHighScore();
}

bool PXEntityHighScoreScene::Update(float elapsedMs)
{
    PXEntityHighScoreSceneType* type = HighScoreType();
    // The editing flag follows m_nameEntryActive on every frame.
    SetIntProperty(type->GetNameEntryText(), PXTextProp::Editing, m_nameEntryActive ? 1 : 0);
    SetIntProperty(type->GetCongrats2(), PXFontProp::Justify, AlignCentre);
    if (m_openInputPending) {
        // On the frame the entry opens, the scene updates with zero elapsed time and the dialog
        // opens once; that frame's time is not spent.
        PXEntity2DScene::Update(0.0f);
        if (m_nameEntryActive && m_storedEntry != nullptr) {
            OpenNameInput(m_storedEntry->name);
        }
        m_openInputPending = false;
        return true;
    }
    return PXEntity2DScene::Update(elapsedMs);
}

// Does nothing when there is no registry or when neither definition gives a PXSceneDialog.
void PXEntityHighScoreScene::OpenNameInput(const std::string& name)
{
    if (g_entityRegistry == nullptr) {
        return;
    }
    // The game's own name-entry box when it defines one, else the engine's.
    std::unique_ptr<PXEntityBase> made =
        g_entityRegistry->CreateEntity("PXDialogScene", "scoreinputbox", PXKind::DialogScene);
    if (made == nullptr) {
        made = g_entityRegistry->CreateEntity("PXDialogScene", "inputbox", PXKind::DialogScene);
    }
    std::unique_ptr<PXSceneDialog> owned = EntityAs<PXSceneDialog>(std::move(made));
    if (owned == nullptr) {
        return;
    }
    PXRect r;
    owned->GetRect(&r);
    // Centres with a halving shift. For example, a 300 x 120 dialog goes to (170, 180).
    owned->SetPosition({(FrameWidth - (r.right - r.left)) >> 1, (FrameHeight - (r.bottom - r.top)) >> 1});
    PXEntity2DScene* inner = owned->GetInnerScene();
    // Only an inner name-entry scene receives the name; any other inner scene keeps its own
    // content.
    if (inner != nullptr && inner->GetType()->IsA(PXKind::HighScoreInputScene)) {
        if (auto* input = dynamic_cast<PXEntityHighScoreInputScene*>(inner)) {
            input->SetName(name);
        }
    }
    // The tag is how OnDialogClosed recognises this dialog.
    AddDialog(NameEntryTag, std::move(owned), nullptr, nullptr, true);
}

bool PXEntityHighScoreScene::OnDialogClosed(PXSceneDialog* dialog)
{
    // Other dialogs are let go with true and leave the entry untouched.
    if (dialog == nullptr || dialog->GetTag() != NameEntryTag) {
        return true;
    }
    PXEntity2DScene* inner =
        dialog->GetType() != nullptr && dialog->GetType()->IsA(PXKind::DialogScene) ? dialog->GetInnerScene() : nullptr;
    // The typed name is copied only while entry is still active. FinishNameEntry then runs however
    // the dialog closed.
    if (inner != nullptr && inner->GetType()->IsA(PXKind::HighScoreInputScene) && m_nameEntryActive &&
        m_storedEntry != nullptr) {
        if (auto* input = dynamic_cast<PXEntityHighScoreInputScene*>(inner)) {
            m_storedEntry->name = input->GetEnteredName();
        }
    }
    FinishNameEntry();
    return true;
}

void PXEntityHighScoreScene::FinishNameEntry()
{
    // The work is done once, while entry is active; later calls only clear the two texts.
    if (m_nameEntryActive) {
        if (m_storedEntry != nullptr) {
            // A remembered name may be longer than the entry allows; the table keeps at most 32.
            if (m_storedEntry->name.size() > static_cast<size_t>(MaxNameLength)) {
                m_storedEntry->name.resize(static_cast<size_t>(MaxNameLength));
            }
            if (m_storedEntry->name.empty()) {
                m_storedEntry->name = EmptyName;
            }
            g_lastHighScoreName = m_storedEntry->name;
            // Saving merges in what another copy of the game wrote meanwhile, which may move
            // the new entry or push it out: find it again by its mark.
            HighScoreType()->SaveHighScores();
            // EntryAt may return null when the entry was pushed out; then no entry has its mark
            // cleared.
            m_highlightRow = g_highScores.IndexOfNew();
            m_storedEntry = g_highScores.EntryAt(m_highlightRow);
            if (m_storedEntry != nullptr) {
                m_storedEntry->isNew = 0;
            }
        }
        m_nameEntryActive = false;
    }
    // Both texts are cleared whether or not an entry was active.
    SetText(HighScoreType()->GetNameEntryText(), "");
    SetText(HighScoreType()->GetPromptText(), "");
}

bool PXEntityHighScoreScene::OnKeyDown(int key)
{
    // Open dialogs get the key first. Return ends the entry and falls through to the focus, while
    // other keys type into the name while entry is active.
    if (KeyToDialogs(key)) {
        return true;
    }
    if (key == KeyReturn) {
        FinishNameEntry();
    } else if (m_nameEntryActive && m_storedEntry != nullptr) {
        TypeIntoElement(*HighScoreType()->GetNameEntryText(), key, &m_storedEntry->name, MaxNameLength);
        return false;
    }
    return KeyToFocus(key);
}

bool PXEntityHighScoreScene::OnMouseUp(const PXPoint* point, int button)
{
    // An open dialog that takes the release stops it here. Otherwise the entry ends before the
    // press is tested.
    if (MouseUpToDialogs(point, button)) {
        return true;
    }
    // A click that nothing takes ends the entry.
    FinishNameEntry();
    return PressAt(point);
}
