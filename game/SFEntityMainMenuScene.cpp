// Main menu: its element records, the button order, the version text and the about page.
#include "game/SFEntityMainMenuScene.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/base/PXEvent.h"
#include "engine/base/PXGlobals.h"
#include "engine/base/PXInputMap.h"
#include "engine/base/PXOpenDocument.h"
#include "engine/entity/PXDefinitionBlock.h"
#include "engine/gui/PXEntity2DGUIFont.h"
#include "engine/gui/PXEntity2DGUIText.h"
#include "engine/shell/PXGame.h"
#include "game/SFPlayField.h"

// Builds and runs the main menu. The type adds one element record per slot prefix to the base
// scene's list and keeps each record's slot index in m_slots. The scene entity sets the version
// text and starts the menu song when it is built. It maps each pressed element back to its slot
// through SlotOfElement and picks a scene change, the about page, a game start or quit from it.
// The Quit button and the menu's Back action both end in OnBack, which asks the game to quit.
SFEntityMainMenuScenePrototype g_mainMenuScenePrototype;

namespace {

// Definition key prefixes, one per slot and in slot order.
constexpr const char* SlotPrefixes[SFEntityMainMenuSceneType::SlotCount] = {
    "StartEasyGame", "StartMediumGame", "StartHardGame", "HighScore", "Options", "WebPage", "Quit", "Ver"};

constexpr uint32_t MenuSongId = 1;
// The song id and the fade length in milliseconds that are handed to PlaySong when the menu scene
// is built.
constexpr float MenuSongFadeMs = 2000.0f;

}  // namespace

SFEntityMainMenuSceneType::SFEntityMainMenuSceneType(const PXDefinitionBlock* block) : PXEntity2DSceneType(block)
{
    // -1 marks a slot with no record. Every slot keeps it when there is no definition block.
    m_slots.fill(-1);
    if (block == nullptr) {
        return;
    }
    AddSlots(SlotPrefixes, SlotCount, *block, m_slots.data());
}

std::unique_ptr<PXEntityBase> SFEntityMainMenuSceneType::CreateEntity()
{
    return std::make_unique<SFEntityMainMenuScene>(this);
}

const PXSceneElement* SFEntityMainMenuSceneType::GetSlot(Slot slot)
{
    // Slot is an unsigned enum, so any value from SlotCount up returns none without indexing
    // m_slots.
    return slot < SlotCount ? SlotRecord(m_slots[slot]) : nullptr;
}

PXEntity2DGUIElement* SFEntityMainMenuSceneType::GetSlotEntity(Slot slot)
{
    return slot < SlotCount ? SlotEntity(m_slots[slot]) : nullptr;
}

int SFEntityMainMenuSceneType::SlotOfElement(const PXEntity2DGUIElement* element) const
{
    return IndexOfSlot(element, m_slots.data(), SlotCount);
}

std::unique_ptr<PXEntityBaseType> SFEntityMainMenuScenePrototype::CreateType(const PXDefinitionBlock* block) const
{
    return std::make_unique<SFEntityMainMenuSceneType>(block);
}

SFEntityMainMenuScene::SFEntityMainMenuScene(SFEntityMainMenuSceneType* type) : PXEntity2DScene(type)
{
    // The "Ver" element is optional. When it is missing, the version text is skipped and the
    // constructor goes on to start the song.
    if (PXEntity2DGUIElement* version = type->GetSlotEntity(SFEntityMainMenuSceneType::Ver)) {
        version->SetProperty(PXFontProp::Justify, PXJustify::Right);
        version->SetStringProperty(PXTextProp::Text, Version);
    }
    if (g_game != nullptr) {
        g_game->PlaySong(MenuSongId, MenuSongFadeMs);
    }
}

void SFEntityMainMenuScene::Go(const char* className, const char* entityName)
{
    if (g_game != nullptr) {
        // The change uses this menu type's own transition style.
        g_game->ChangeScene(className, entityName, SceneType()->GetTransitionStyle());
    }
}

void SFEntityMainMenuScene::StartGame(int32_t difficulty)
{
    // The difficulty is stored globally before the scene change is requested, so the scenes that
    // follow can read it.
    g_difficulty = difficulty;
    Go("SFInstrMenuScene", "instrmenu");
}

bool SFEntityMainMenuScene::OnElementPressed(PXEntity2DGUIElement* element)
{
    using Menu = SFEntityMainMenuSceneType;
    const int slot = MenuType()->SlotOfElement(element);
    switch (slot) {
    case Menu::Quit:
        return OnBack();
    case Menu::WebPage:
        OpenDocument(WebPageTarget());
        return true;
    case Menu::HighScore:
        Go("SFHighScoreMenuScene", "highscores");
        return true;
    case Menu::Options:
        Go("SFOptionsMenuScene", "options");
        return true;
    case Menu::StartEasyGame:
    case Menu::StartMediumGame:
    case Menu::StartHardGame:
        // The three start slots are consecutive, so the difference is the difficulty: easy gives
        // 0, medium 1 and hard 2 (StartHardGame minus StartEasyGame).
        StartGame(slot - Menu::StartEasyGame);
        return true;
    // -1 (an element of no slot) and Ver land here and are reported as not handled.
    default:
        return false;
    }
}

bool SFEntityMainMenuScene::OnKeyDown(int key)
{
    // The key is looked up in the Menu context of the input map, and only Back is handled before
    // the base scene sees the key.
    if (g_inputMap.ForKey(PXInputContext::Menu, key) == PXInputAction::Back) {
        return OnBack();
    }
    return PXEntity2DScene::OnKeyDown(key);
}

bool SFEntityMainMenuScene::OnBack()
{
    if (g_game != nullptr) {
        g_game->RequestQuit();
    }
    // True even without a game, so the key or click counts as handled.
    return true;
}

std::string SFEntityMainMenuScene::WebPageTarget()
{
    // The about page is looked for beside the program. An empty folder skips the check and falls
    // back to the project address.
    const std::string& folder = GetProgramFolder();
    if (!folder.empty()) {
        const std::string page = folder + AboutPage;
        // Opening the file for reading only tests that it is there and readable. u8path reads the
        // joined path as UTF-8.
        if (std::ifstream(std::filesystem::u8path(page), std::ios::binary).is_open()) {
            return page;
        }
    }
    return ProjectAddress;
}
