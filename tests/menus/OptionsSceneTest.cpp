// The options screen over a game object: what it shows, sliders that change the options at
// once, plates that switch, binding keys and pad buttons with refusals and cancels, the
// defaults, and the way back.
#include <gtest/gtest.h>

#include "engine/base/PXInputMap.h"
#include "engine/gui/PXEntity2DGUISlider.h"
#include "game/SFEntityOptionsMenuScene.h"
#include "game/SFGame.h"
#include "game/SFOptions.h"
#include "tests/menus/MenuFixture.h"

namespace menutest {
namespace {

using Slot = SFEntityOptionsMenuSceneType::Slot;
using Action = PXInputAction;

// Every slot of the screen: sliders, text probes and 150 x 26 plates in the real layout.
std::string OptionsKeys()
{
    // One screen slot: the key prefix, the entity reference as "class, type" and the top-left
    // position it is placed at.
    struct Placed {
        const char* prefix;
        const char* ref;
        int x, y;
    };
    // Each text probe sits 10 right and 2 down of its plate (FullScreen at 290, 170, its text at
    // 300, 172), so the 40 x 16 text lies inside the 150 x 26 plate. Slider texts start at 502,
    // just past the 200-wide slider that spans 290 to 490.
    const Placed placed[] = {
        {"MusicVolume", "slider, vol", 290, 80},   {"MusicVolumeText", "probe, label", 502, 82},
        {"EffectsVolume", "slider, vol", 290, 110}, {"EffectsVolumeText", "probe, label", 502, 112},
        {"KeyRepeat", "slider, rep", 290, 140},     {"KeyRepeatText", "probe, label", 502, 142},
        {"FullScreen", "probe, plate", 290, 170},   {"FullScreenText", "probe, label", 300, 172},
        {"SwapMouse", "probe, plate", 290, 200},    {"SwapMouseText", "probe, label", 300, 202},
        {"LeftKey", "probe, plate", 290, 262},      {"LeftKeyText", "probe, label", 300, 264},
        {"LeftPad", "probe, plate", 452, 262},      {"LeftPadText", "probe, label", 462, 264},
        {"RightKey", "probe, plate", 290, 292},     {"RightKeyText", "probe, label", 300, 294},
        {"RightPad", "probe, plate", 452, 292},     {"RightPadText", "probe, label", 462, 294},
        {"TurnKey", "probe, plate", 290, 322},      {"TurnKeyText", "probe, label", 300, 324},
        {"TurnPad", "probe, plate", 452, 322},      {"TurnPadText", "probe, label", 462, 324},
        {"DropKey", "probe, plate", 290, 352},      {"DropKeyText", "probe, label", 300, 354},
        {"DropPad", "probe, plate", 452, 352},      {"DropPadText", "probe, label", 462, 354},
        {"PauseKey", "probe, plate", 290, 382},     {"PauseKeyText", "probe, label", 300, 384},
        {"PausePad", "probe, plate", 452, 382},     {"PausePadText", "probe, label", 462, 384},
        {"Message", "probe, label", 20, 414},       {"Defaults", "probe, plate", 160, 436},
        {"Done", "probe, plate", 380, 436},
    };
    // The keys open with the transition type. Each slot then adds three keys, and every slot gets
    // the same priority of 100.
    std::string keys = "TransType 3\n";
    for (const Placed& p : placed) {
        // For example, MusicVolume yields "MusicVolumeEnt slider, vol", "MusicVolumeEntPos 290,
        // 80" and "MusicVolumeEntPriority 100".
        keys += std::string(p.prefix) + "Ent " + p.ref + "\n" + p.prefix + "EntPos " + std::to_string(p.x) + ", " +
                std::to_string(p.y) + "\n" + p.prefix + "EntPriority 100\n";
    }
    return keys;
}

// Builds on MenuTest but points g_game at a real SFGame, so the options screen reads and changes
// real options. The global input map is restored before and after each test because tests rebind
// keys.
class OptionsSceneTest : public MenuTest {
protected:
    void SetUp() override
    {
        MenuTest::SetUp();
        // MenuTest::SetUp left g_game on its FakeGame; this replaces it after that set-up has run.
        g_game = &sfgame;
        g_inputMap.RestoreDefaults();
        // The prototype was built with &sfgame, so scenes made from it belong to this fixture's
        // game.
        registry.RegisterPrototype(&prototype, "SFOptionsMenuScene");
        // The volume slider runs 0 to 100 in steps of 5, so one Left from 100 gives 95.
        Define("class = slider\ntype = vol\nRange = 0, 100\nStep = 5\nSize = 200, 26\n");
        // The key repeat slider has five steps, 0 to 4; End takes it to 4.
        Define("class = slider\ntype = rep\nRange = 0, 4\nStep = 1\nSize = 200, 26\n");
        Define("class = probe\ntype = label\nSize 40, 16\n");
        Define("class = probe\ntype = plate\nSize 150, 26\n");
    }
    void TearDown() override
    {
        scene.reset();
        g_inputMap.RestoreDefaults();
        MenuTest::TearDown();
    }
    // Each call defines a new scene type (m1, m2, ...) through Make and replaces any scene already
    // open.
    SFEntityOptionsMenuScene& Open() { return Make<SFEntityOptionsMenuScene>("SFOptionsMenuScene", OptionsKeys()); }
    // The static_cast holds only while the open scene was made by Open or by Make with
    // "SFOptionsMenuScene".
    SFEntityOptionsMenuSceneType& Type() { return *static_cast<SFEntityOptionsMenuSceneType*>(scene->GetType()); }
    PXEntity2DGUIElement* Element(Slot slot) { return Type().GetSlotEntity(slot); }
    // The slot must hold a Probe; the cast is unchecked, so use this only on the label and plate
    // slots.
    std::string Text(Slot slot) { return static_cast<Probe*>(Element(slot))->text; }
    // The reference comes from a dynamic_cast, so use this only on the three slider slots.
    PXEntity2DGUISlider& Slider(Slot slot) { return *dynamic_cast<PXEntity2DGUISlider*>(Element(slot)); }
    // A failed ASSERT_TRUE here returns from Press alone; the calling test carries on, marked as
    // failed.
    void Press(Slot slot) { ASSERT_TRUE(scene->OnElementPressed(Element(slot))); }
    // Returns the Play-context action for any key. The tests expect Action::None when the key is
    // unbound.
    Action LeftKeyAction(int32_t key) { return g_inputMap.ForKey(PXInputContext::Play, key); }

    // Declared before prototype, so sfgame is already constructed when prototype takes its
    // address.
    SFGame sfgame;
    SFEntityOptionsMenuScenePrototype prototype{&sfgame};
};

TEST_F(OptionsSceneTest, ShowsTheOptionsAndBindingsItOpensOn)
{
    sfgame.Options().musicVolume = 40;
    sfgame.Options().effectsVolume = 0;
    // A swap value of 1 must show as "On".
    sfgame.SetSwapControls(1);
    // A delay of 85 is expected to select slider step 3, labelled "Quick".
    g_keyRepeatDelay = 85;
    // Binds 'j' at index 1, so it appears after the default Left key as "Left, J".
    ASSERT_TRUE(g_inputMap.BindKey(PXInputContext::Play, Action::MoveLeft, 1, 'j'));
    Open();
    EXPECT_EQ(Slider(Slot::MusicVolume).GetValue(), 40);
    EXPECT_EQ(Text(Slot::MusicVolumeText), "40%");
    EXPECT_EQ(Slider(Slot::EffectsVolume).GetValue(), 0);
    EXPECT_EQ(Text(Slot::EffectsVolumeText), "0%");
    EXPECT_EQ(Slider(Slot::KeyRepeat).GetValue(), 3);
    EXPECT_EQ(Text(Slot::KeyRepeatText), "Quick");
    EXPECT_EQ(Text(Slot::SwapMouseText), "On");
    EXPECT_EQ(Text(Slot::LeftKeyText), "Left, J");
    EXPECT_EQ(Text(Slot::TurnKeyText), "Space, Up");
    EXPECT_EQ(Text(Slot::DropPadText), "B, Down");
    EXPECT_EQ(Text(Slot::Message), "");
}

TEST_F(OptionsSceneTest, SlidersChangeTheOptionsAtOnce)
{
    Open();
    // The focus starts on the music slider: Left takes a step off at once.
    ASSERT_TRUE(scene->OnKeyDown(KeyArrowLeft));
    EXPECT_EQ(sfgame.Options().musicVolume, 95);
    EXPECT_EQ(Text(Slot::MusicVolumeText), "95%");
    EXPECT_FLOAT_EQ(sound.GetGroupVolume(PXSoundGroup::Music), PXVolumeGain(95));
    EXPECT_FLOAT_EQ(sound.GetGroupVolume(PXSoundGroup::Effects), PXVolumeGain(100));
    // Down to the effects slider, Home to silence.
    ASSERT_TRUE(scene->OnKeyDown(KeyArrowDown));
    ASSERT_TRUE(scene->OnKeyDown(KeyHome));
    EXPECT_EQ(sfgame.Options().effectsVolume, 0);
    EXPECT_FLOAT_EQ(sound.GetGroupVolume(PXSoundGroup::Effects), 0.0f);
    EXPECT_FLOAT_EQ(sound.GetGroupVolume(PXSoundGroup::Music), PXVolumeGain(95));
    // The key repeat: End is the fastest step, and a held move steps at its delay.
    ASSERT_TRUE(scene->OnKeyDown(KeyArrowDown));
    ASSERT_TRUE(scene->OnKeyDown(KeyEnd));
    EXPECT_EQ(Text(Slot::KeyRepeatText), "Fast");
    // The last step of the slider selects the last entry of KeyRepeatDelays.
    EXPECT_EQ(g_keyRepeatDelay, SFOptions::KeyRepeatDelays.back());
}

TEST_F(OptionsSceneTest, OptionRowsShowAndStepTheirOptionAndApplyIt)
{
    // Two rows of the table; a number row is no switch, so the screen leaves it out, and the
    // rows end at the first missing number.
    std::string keys = OptionsKeys() +
                       "Option1 Scaling\nOption1Words Scaling\n"
                       "Option1Ent probe, plate\nOption1EntPos 290, 207\n"
                       "Option1TextEnt probe, label\nOption1TextEntPos 300, 209\n"
                       "Option1LabelEnt probe, label\nOption1LabelEntPos 60, 210\n"
                       "Option2 Music Volume\nOption2Ent probe, plate\n"
                       "Option3 Swap Controls\nOption3Words Swap\n"
                       "Option3Ent probe, plate\nOption3EntPos 290, 234\n"
                       "Option3TextEnt probe, label\nOption3TextEntPos 300, 236\n"
                       "Option3LabelEnt probe, label\nOption3LabelEntPos 60, 237\n"
                       "Option5 Full Screen\nOption5Ent probe, plate\n";
    // Starting at Smooth, one press steps to Sharp and a second to Pixel.
    sfgame.Options().scaling = static_cast<int32_t>(PXScaleMode::Smooth);
    Make<SFEntityOptionsMenuScene>("SFOptionsMenuScene", keys);
    const auto& rows = Type().GetOptionRows();
    ASSERT_EQ(rows.size(), 2u);
    // Row fields are slot indices, read back through GetOptionEntity.
    auto text = [&](int slot) { return static_cast<Probe*>(Type().GetOptionEntity(slot))->text; };
    EXPECT_EQ(text(rows[0].text), "Smooth");
    EXPECT_EQ(text(rows[0].label), "Scaling");
    EXPECT_EQ(text(rows[1].text), "Off");
    EXPECT_EQ(text(rows[1].label), "Swap");

    // The plate steps the choice round, and the screen's mode follows at once.
    ASSERT_TRUE(scene->OnElementPressed(Type().GetOptionEntity(rows[0].plate)));
    EXPECT_EQ(sfgame.Options().ScaleMode(), PXScaleMode::Sharp);
    EXPECT_EQ(screen.GetScaleMode(), PXScaleMode::Sharp);
    EXPECT_EQ(text(rows[0].text), "Sharp");
    // Pressing the row's text steps the choice as the plate does: Sharp to Pixel.
    ASSERT_TRUE(scene->OnElementPressed(Type().GetOptionEntity(rows[0].text)));
    EXPECT_EQ(screen.GetScaleMode(), PXScaleMode::Pixel);
    // A label presses its plate too.
    ASSERT_TRUE(scene->OnElementPressed(Type().GetOptionEntity(rows[1].label)));
    EXPECT_EQ(sfgame.GetSwapControls(), 1);
    EXPECT_EQ(text(rows[1].text), "On");
}

TEST_F(OptionsSceneTest, PlatesSwitchTheScreenAndTheMouseButtons)
{
    Open();
    // The initial mode depends on the screen double, so the test checks only that the click flips
    // it.
    const bool before = screen.IsFullScreen();
    // A click on the text over a plate presses the plate.
    ASSERT_TRUE(Click(305, 175));
    EXPECT_NE(screen.IsFullScreen(), before);
    EXPECT_EQ(Text(Slot::FullScreenText), screen.IsFullScreen() ? "On" : "Off");
    Press(Slot::SwapMouse);
    EXPECT_EQ(sfgame.GetSwapControls(), 1);
    EXPECT_EQ(Text(Slot::SwapMouseText), "On");
    Press(Slot::SwapMouse);
    EXPECT_EQ(sfgame.GetSwapControls(), 0);
}

// Pressing a key plate starts a capture. Keys bound elsewhere are refused and leave the capture
// on; a free key ends it and replaces every key of the action.
TEST_F(OptionsSceneTest, AKeyInUseIsRefusedAndAFreeOneBinds)
{
    auto& options = Open();
    Press(Slot::LeftKey);
    EXPECT_EQ(options.GetCapture(), SFEntityOptionsMenuScene::Capture::Key);
    EXPECT_EQ(Text(Slot::LeftKeyText), "...");
    EXPECT_EQ(Text(Slot::Message), "Press a key for Left (Escape cancels)");

    // S switches the sound in play: refused, the wait goes on and nothing changed.
    ASSERT_TRUE(scene->OnKeyDown('s'));
    EXPECT_EQ(Text(Slot::Message), "S is already used for Sound on/off. Press another key, or Escape to cancel.");
    EXPECT_EQ(options.GetCapture(), SFEntityOptionsMenuScene::Capture::Key);
    EXPECT_EQ(LeftKeyAction(KeyArrowLeft), Action::MoveLeft);
    EXPECT_EQ(LeftKeyAction('s'), Action::ToggleSound);
    // Turn's second key is refused too.
    ASSERT_TRUE(scene->OnKeyDown(KeyArrowUp));
    EXPECT_EQ(LeftKeyAction(KeyArrowUp), Action::Turn);

    // Capital A binds as a: the only key of Left from now on.
    ASSERT_TRUE(scene->OnKeyDown('A'));
    EXPECT_EQ(options.GetCapture(), SFEntityOptionsMenuScene::Capture::None);
    EXPECT_EQ(LeftKeyAction('a'), Action::MoveLeft);
    EXPECT_EQ(LeftKeyAction(KeyArrowLeft), Action::None);
    EXPECT_EQ(Text(Slot::LeftKeyText), "A");
    EXPECT_EQ(Text(Slot::Message), "Left is now A");
    // The scene stays; the game stores the change with its options.
    EXPECT_FALSE(sfgame.IsSceneChangePending());
}

TEST_F(OptionsSceneTest, EscapeAndClicksCancelAWaitAndKeepTheBinding)
{
    auto& options = Open();
    Press(Slot::TurnKey);
    ASSERT_TRUE(scene->OnKeyDown(KeyEscape));
    EXPECT_EQ(options.GetCapture(), SFEntityOptionsMenuScene::Capture::None);
    EXPECT_EQ(Text(Slot::TurnKeyText), "Space, Up");
    EXPECT_EQ(Text(Slot::Message), "");
    // Escape ended the wait, not the screen.
    EXPECT_FALSE(sfgame.IsSceneChangePending());

    Press(Slot::TurnKey);
    // 5, 5 hits no element; the click still cancels the wait.
    Click(5, 5);
    EXPECT_EQ(options.GetCapture(), SFEntityOptionsMenuScene::Capture::None);
    // F7 stays the full-screen key.
    Press(Slot::TurnKey);
    // F7 neither binds nor ends the wait, and stays unbound in the Play map.
    ASSERT_TRUE(scene->OnKeyDown(KeyF7));
    EXPECT_EQ(options.GetCapture(), SFEntityOptionsMenuScene::Capture::Key);
    EXPECT_EQ(g_inputMap.ForKey(PXInputContext::Play, KeyF7), Action::None);
}

TEST_F(OptionsSceneTest, PadButtonsBindFromThePad)
{
    auto& options = Open();
    Press(Slot::TurnPad);
    EXPECT_EQ(Text(Slot::Message), "Press a pad button for Turn (Back cancels)");
    // Keys do not bind a pad button; Start is Pause's.
    ASSERT_TRUE(scene->OnKeyDown('x'));
    EXPECT_EQ(options.GetCapture(), SFEntityOptionsMenuScene::Capture::Pad);
    ASSERT_TRUE(scene->OnPadDown(PadStart));
    EXPECT_EQ(Text(Slot::Message), "Start is already used for Pause. Press another button, or Back to cancel.");
    // North binds as Turn's only pad button and shows as "Y"; South no longer turns.
    ASSERT_TRUE(scene->OnPadDown(PadNorth));
    EXPECT_EQ(g_inputMap.ForPad(PXInputContext::Play, PadNorth), Action::Turn);
    EXPECT_EQ(g_inputMap.ForPad(PXInputContext::Play, PadSouth), Action::None);
    EXPECT_EQ(Text(Slot::TurnPadText), "Y");

    Press(Slot::DropPad);
    // Back cancels the Drop wait and keeps its shown buttons "B, Down".
    ASSERT_TRUE(scene->OnPadDown(PadBack));
    EXPECT_EQ(options.GetCapture(), SFEntityOptionsMenuScene::Capture::None);
    EXPECT_EQ(Text(Slot::DropPadText), "B, Down");
}

TEST_F(OptionsSceneTest, RestoreDefaultsUndoesEveryChoice)
{
    Open();
    // The focus starts on the music slider, so Home sets music to 0 before the defaults are
    // restored.
    ASSERT_TRUE(scene->OnKeyDown(KeyHome));
    Press(Slot::SwapMouse);
    Press(Slot::LeftKey);
    ASSERT_TRUE(scene->OnKeyDown('a'));
    Press(Slot::Defaults);
    EXPECT_EQ(sfgame.Options(), SFOptions());
    EXPECT_EQ(sfgame.GetSwapControls(), 0);
    EXPECT_EQ(LeftKeyAction(KeyArrowLeft), Action::MoveLeft);
    EXPECT_EQ(LeftKeyAction('a'), Action::None);
    EXPECT_EQ(Slider(Slot::MusicVolume).GetValue(), 100);
    EXPECT_EQ(Text(Slot::LeftKeyText), "Left");
    // The defaults include full screen on, whatever the screen was before.
    EXPECT_TRUE(screen.IsFullScreen());
}

TEST_F(OptionsSceneTest, DoneAndBackLeaveForTheMainMenu)
{
    struct Case {
        const char* what;
        // A plain function pointer, so only captureless lambdas fit.
        bool (*leave)(PXEntity2DScene& options, PXEntity2DGUIElement* done);
    };
    const Case cases[] = {
        {"Escape", [](PXEntity2DScene& options, PXEntity2DGUIElement*) { return options.OnKeyDown(KeyEscape); }},
        {"the pad's Back", [](PXEntity2DScene& options, PXEntity2DGUIElement*) { return options.OnPadDown(PadBack); }},
        {"Done", [](PXEntity2DScene& options, PXEntity2DGUIElement* done) { return options.OnElementPressed(done); }},
    };
    for (const Case& c : cases) {
        // A fresh SFGame per case, installed as g_game, so a change pending from one case cannot
        // satisfy the next.
        SFGame game;
        g_game = &game;
        Open();
        EXPECT_TRUE(c.leave(*scene, Element(Slot::Done))) << c.what;
        EXPECT_TRUE(game.IsSceneChangePending()) << c.what;
        // The scene goes before g_game returns to sfgame and the local game is destroyed at the
        // end of the iteration.
        scene.reset();
        g_game = &sfgame;
    }
}

}  // namespace
}  // namespace menutest
