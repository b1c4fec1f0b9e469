// The high-score screen: table rows, the arrow, music and the way back to the main menu.
#include "game/SFEntityHighScoreMenuScene.h"

#include <cstdio>
#include <string>

#include "engine/base/PXEvent.h"
#include "engine/base/PXGlobals.h"
#include "engine/base/PXInputMap.h"
#include "engine/gui/PXPropertyIds.h"
#include "engine/scores/PXHighScore.h"
#include "engine/shell/PXGame.h"
#include "game/SFHighScore.h"

// Its CreateType gives each definition block a new SFEntityHighScoreMenuSceneType, and that type's
// CreateEntity makes the scene.
SFEntityHighScoreMenuScenePrototype g_highScoreMenuScenePrototype;

namespace {

// The song id and fade that the constructor hands to PlaySong each time a scene object is built;
// the fade is in milliseconds.
constexpr uint32_t MenuSongId = 1;
constexpr float MenuSongFadeMs = 2000.0f;

// The score column's text by mode; other modes show the level text instead.
const char* const ModeFormats[] = {"%d - Original", "%d - Easy", "%d - Medium", "%d - Hard"};

// Rows and the arrow are left alone when the definition gave no record for them or the record has
// no entity.
bool HasEntity(const PXSceneElement* record)
{
    return record != nullptr && record->entity != nullptr;
}

// Formats one number into at most 47 characters. The value is passed as int because every format
// used here takes %d: Format("%d - Easy", 1200) gives "1200 - Easy".
std::string Format(const char* format, uint32_t value)
{
    char text[48];
    std::snprintf(text, sizeof(text), format, static_cast<int>(value));
    return text;
}

}  // namespace

SFEntityHighScoreMenuSceneType::SFEntityHighScoreMenuSceneType(const PXDefinitionBlock* block)
    : PXEntityHighScoreSceneType(block)
{
    // -1 marks a row with no level record, and every row keeps it when no block is given.
    m_levels.fill(-1);
    if (block == nullptr) {
        return;
    }
    char prefix[16];
    // Rows count from 1 in the keys ("Level1", "Level2", ...) and from 0 in m_levels, so row 3's
    // slot is stored at index 2.
    for (int row = 1; row <= Rows; ++row) {
        std::snprintf(prefix, sizeof(prefix), "Level%d", row);
        m_levels[static_cast<size_t>(row - 1)] = AddSlot(prefix, *block);
    }
}

std::unique_ptr<PXEntityBase> SFEntityHighScoreMenuSceneType::CreateEntity()
{
    return std::make_unique<SFEntityHighScoreMenuScene>(this);
}

PXHighScore* SFEntityHighScoreMenuSceneType::GetNewHighScore() const
{
    return g_newHighScore.get();
}

void SFEntityHighScoreMenuSceneType::ConsumeNewHighScore() const
{
    // Resetting the shared g_newHighScore makes GetNewHighScore and NewHighScoreEntry return null
    // from then on.
    g_newHighScore.reset();
}

PXHighScore* SFEntityHighScoreMenuSceneType::NewHighScoreEntry() const
{
    // Only while a score waits; IndexOfNew then gives its place in g_highScores.
    return g_newHighScore != nullptr ? g_highScores.EntryAt(g_highScores.IndexOfNew()) : nullptr;
}

void SFEntityHighScoreMenuSceneType::SaveHighScores() const
{
    StoreHighScores();
}

std::unique_ptr<PXEntityBaseType> SFEntityHighScoreMenuScenePrototype::CreateType(const PXDefinitionBlock* block) const
{
    return std::make_unique<SFEntityHighScoreMenuSceneType>(block);
}

SFEntityHighScoreMenuScene::SFEntityHighScoreMenuScene(SFEntityHighScoreMenuSceneType* type)
    : PXEntityHighScoreScene(type)
{
    // Music starts as soon as the scene object exists; with no game object the screen stays
    // silent.
    if (g_game != nullptr) {
        g_game->PlaySong(MenuSongId, MenuSongFadeMs);
    }
}

void SFEntityHighScoreMenuScene::FillRows()
{
    SFEntityHighScoreMenuSceneType* type = MenuType();
    // The arrow is parked off-screen on every fill and moved back only for a highlighted row that
    // has an entry, so with no highlight it stays hidden.
    PXSceneElement* arrow = type->GetArrow();
    if (HasEntity(arrow)) {
        arrow->entity->SetPosition({OffScreen, OffScreen});
    }
    const int32_t highlight = GetHighlightRow();
    for (int row = 1; row <= PXEntityHighScoreSceneType::Rows; ++row) {
        PXSceneElement* name = type->GetName(row);
        PXSceneElement* score = type->GetScore(row);
        PXSceneElement* level = type->GetLevel(row);
        if (!HasEntity(name) || !HasEntity(score) || !HasEntity(level)) {
            continue;
        }
        // Rows beyond the table's length are blanked, so they never keep text from an earlier
        // fill.
        const PXHighScore* entry = g_highScores.EntryAt(row - 1);
        if (entry == nullptr) {
            name->entity->SetStringProperty(PXTextProp::Text, "");
            score->entity->SetStringProperty(PXTextProp::Text, "");
            level->entity->SetStringProperty(PXTextProp::Text, "");
            continue;
        }
        // Row 3, for example, puts the arrow at y = 227 + 15 * 2 = 257.
        const int32_t y = FirstRowY + RowPitch * (row - 1);
        if (row - 1 == highlight && HasEntity(arrow)) {
            arrow->entity->SetPosition({ArrowX, y});
        }
        // An entry of another high-score class shows level 0 and mode 0, which is the "Original"
        // text.
        const auto* game = dynamic_cast<const SFHighScore*>(entry);
        const uint32_t levelReached = game != nullptr ? game->level : 0;
        const uint32_t mode = game != nullptr ? game->mode : 0;
        // The "Score" element shows the level and the "Level" element the score, as the
        // screen's layout expects.
        const std::string levelText = Format("%d", levelReached);
        name->entity->SetStringProperty(PXTextProp::Text, entry->name);
        score->entity->SetStringProperty(PXTextProp::Text, levelText);
        // A mode of 4 or more has no format, so this column repeats the level text instead of
        // showing the score.
        level->entity->SetStringProperty(PXTextProp::Text,
                                         mode < 4 ? Format(ModeFormats[mode], entry->score) : levelText);
    }
}

bool SFEntityHighScoreMenuScene::Update(float elapsedMs)
{
    // While a modal dialog is open, the rows and the base screen's own update are skipped and only
    // the plain scene update runs.
    if (IsModal() && GetDialogCount() > 0) {
        return PXEntity2DScene::Update(elapsedMs);
    }
    FillRows();
    PXSceneElement* nameEntry = MenuType()->GetNameEntryText();
    if (HasEntity(nameEntry)) {
        // The name field is editable only while a new score waits to be named.
        nameEntry->entity->SetProperty(PXTextProp::Editing, g_newHighScore != nullptr ? 1 : 0);
    }
    return PXEntityHighScoreScene::Update(elapsedMs);
}

void SFEntityHighScoreMenuScene::BackToMainMenu()
{
    if (g_game != nullptr) {
        g_game->ChangeScene("SFMainMenuScene", "mainmenu", MenuType()->GetTransitionStyle());
    }
}

bool SFEntityHighScoreMenuScene::OnKeyDown(int key)
{
    // The base screen sees the key first, so its name entry and dialogs take every key they
    // handle.
    if (PXEntityHighScoreScene::OnKeyDown(key)) {
        return true;
    }
    // While a name is typed on the screen itself, Back still leaves.
    return g_inputMap.ForKey(PXInputContext::Menu, key) == PXInputAction::Back && OnBack();
}

bool SFEntityHighScoreMenuScene::OnElementPressed(PXEntity2DGUIElement* element)
{
    PXSceneElement* done = MenuType()->GetDone();
    // Only a press on the "Done" element's own entity counts; any other element is left unhandled.
    if (element == nullptr || done == nullptr || done->entity.get() != element) {
        return false;
    }
    BackToMainMenu();
    return true;
}

bool SFEntityHighScoreMenuScene::OnBack()
{
    BackToMainMenu();
    return true;
}

bool SFEntityHighScoreMenuScene::OnDialogClosed(PXSceneDialog* dialog)
{
    // Either of these closing answers first ends the name entry, then leaves; every other dialog
    // and result goes to the base screen.
    if (dialog != nullptr && ((dialog->GetTag() == QuitTag && dialog->GetResult() == QuitResult) ||
                              (dialog->GetTag() == DoneTag && dialog->GetResult() == DoneResult))) {
        FinishNameEntry();
        BackToMainMenu();
        return true;
    }
    return PXEntityHighScoreScene::OnDialogClosed(dialog);
}
