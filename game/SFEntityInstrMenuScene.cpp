// Instructions screen: the help list, then on to the game, or back to the main menu with Back.
#include "game/SFEntityInstrMenuScene.h"

#include "engine/base/PXEvent.h"
#include "engine/base/PXGlobals.h"
#include "engine/base/PXInputMap.h"
#include "engine/entity/PXDefinitionBlock.h"
#include "engine/gui/PXEntity2DGUIListBox.h"
#include "engine/shell/PXGame.h"

// Its CreateType builds an SFEntityInstrMenuSceneType from each definition block.
SFEntityInstrMenuScenePrototype g_instrMenuScenePrototype;

SFEntityInstrMenuSceneType::SFEntityInstrMenuSceneType(const PXDefinitionBlock* block) : PXEntity2DSceneType(block)
{
    if (block == nullptr) {
        return;
    }
    // "HelpFile" is optional: without it m_helpFile stays empty and the scene leaves the list as
    // the definition made it.
    m_helpSlot = AddSlot("Help", *block);
    if (block->FindKey("HelpFile")) {
        block->ReadString(&m_helpFile);
    }
}

std::unique_ptr<PXEntityBase> SFEntityInstrMenuSceneType::CreateEntity()
{
    return std::make_unique<SFEntityInstrMenuScene>(this);
}

PXEntity2DGUIListBox* SFEntityInstrMenuSceneType::GetHelpList() const
{
    return dynamic_cast<PXEntity2DGUIListBox*>(SlotEntity(m_helpSlot));
}

std::unique_ptr<PXEntityBaseType> SFEntityInstrMenuScenePrototype::CreateType(const PXDefinitionBlock* block) const
{
    return std::make_unique<SFEntityInstrMenuSceneType>(block);
}

SFEntityInstrMenuScene::SFEntityInstrMenuScene(SFEntityInstrMenuSceneType* type) : PXEntity2DScene(type)
{
    PXEntity2DGUIListBox* help = HelpList();
    // The list is made view-only before the file is shown, and both steps are skipped when there
    // is no list or no file.
    if (help != nullptr && !type->GetHelpFile().empty()) {
        help->SetProperty(PXListBoxProp::ViewOnly, 1);
        help->SetStringProperty(PXListBoxProp::ShowFile, type->GetHelpFile());
    }
}

PXEntity2DGUIListBox* SFEntityInstrMenuScene::HelpList() const
{
    // m_type is the type whose CreateEntity made this scene, so the static_cast holds.
    return static_cast<SFEntityInstrMenuSceneType*>(m_type)->GetHelpList();
}

void SFEntityInstrMenuScene::Go(const char* className, const char* entityName)
{
    if (g_game != nullptr) {
        g_game->ChangeScene(className, entityName, SceneType()->GetTransitionStyle());
    }
}

bool SFEntityInstrMenuScene::OnMouseUp(const PXPoint* point, int /*button*/)
{
    PXEntity2DGUIListBox* help = HelpList();
    // Only releases over the list's scroll controls scroll it; a release anywhere else, including
    // on the list's text, starts the game, and so does one with no point.
    if (point != nullptr && help != nullptr && help->HitsScrollControls(*point)) {
        help->Click(*point);
        return true;
    }
    Go("SFGameScene", "maingame");
    return true;
}

// The full-screen key is swallowed here, so it neither starts the game nor reaches the base scene;
// every other key goes to the base.
bool SFEntityInstrMenuScene::OnKeyDown(int key)
{
    // F7 reaches the scene after the game has toggled full screen with it; switching the
    // window mode is not a request to start.
    return key == KeyF7 || PXEntity2DScene::OnKeyDown(key);
}

bool SFEntityInstrMenuScene::OnInputAction(PXInputAction action)
{
    switch (action) {
    case PXInputAction::Back:
        return OnBack();
    case PXInputAction::FocusUp:
    case PXInputAction::FocusDown:
    case PXInputAction::FocusLeft:
    case PXInputAction::FocusRight:
    case PXInputAction::FocusNext:
    case PXInputAction::FocusPrevious:
    case PXInputAction::PageUp:
    case PXInputAction::PageDown:
    case PXInputAction::Home:
    case PXInputAction::End:
        // Navigation scrolls the help (the list takes the focus) and never starts.
        PXEntity2DScene::OnInputAction(action);
        return true;
    // Every remaining action starts the game and counts as handled.
    default:
        Go("SFGameScene", "maingame");
        return true;
    }
}

bool SFEntityInstrMenuScene::OnBack()
{
    // Uses the same transition style as the way into the game, taken from this scene's type.
    Go("SFMainMenuScene", "mainmenu");
    return true;
}
