// The play scene's frame (input repeat, mouse steering, hint, banner, rules), its input
// handlers and its drawing.
#include "game/SFEntityMainGameScene.h"

#include <algorithm>
#include <array>
#include <functional>
#include <iterator>
#include <memory>
#include <tuple>

#include "engine/base/PXEvent.h"
#include "engine/base/PXGlobals.h"
#include "engine/base/PXInputMap.h"
#include "engine/base/PXRandom.h"
#include "engine/graphics/PXScreen2D.h"
#include "engine/gui/PXEntity2DGUIFont.h"
#include "engine/gui/PXEntity2DGUIText.h"
#include "engine/gui/PXEntity2DGUIToggleButton.h"
#include "engine/resources/PXResourceCache.h"
#include "engine/shell/PXGame.h"
#include "engine/sound/PXSoundManager.h"
#include "game/SFGameServices.h"
#include "game/SFOptions.h"
#include "game/SFHighScore.h"

namespace {

// The play frame is 640 by 480, and whole-frame invalidations use this rectangle.
constexpr int32_t FrameWidth = 640;
constexpr int32_t FrameHeight = 480;
constexpr uint32_t WholeImage = 0xFFFFFFFFu;  // -1: up to the image's edge
constexpr uint32_t SaturatingAdd = 0xFFFF;    // BlitAlpha's keyed additive mode
// The landing place: each triangle as a pale blue ghost with a firmer edge (blue, green, red,
// alpha), marked under a look no image id takes.
constexpr PXColor LandingEdge = {240, 190, 170, 150};
// Same colour as the edge but at a much lower alpha (40 against 150), so the fill stays faint
// inside the outline.
constexpr PXColor LandingFill = {240, 190, 170, 40};
constexpr uint32_t LandingLook = 0xFFFFFF00u;
// A triangle is 32 pixels wide while columns lie 16 apart, so neighbouring up and down triangles
// overlap by half their width and interlock.
constexpr int32_t TriangleWidth = 32;

// Board geometry: cell (x, r) has its top-left corner at (16x + 112, (16 - r) * 28 + 4).
constexpr int32_t FieldLeft = 112;
constexpr int32_t FieldTop = 4;
constexpr int32_t HalfCell = 16;
constexpr int32_t CellHeight = 28;
// Row 16 is the top: CellY(16, 4) = 4. Row 0 sits at y 452, so its 28-pixel cells end at the
// frame's bottom, 480.
constexpr int32_t TopRow = 16;
// The field runs from x 112 to 400, where the info strip starts. The strip ends at 528, where the
// right banner starts, and that banner reaches 640, as wide as the left one.
constexpr int32_t FieldWidth = 288;
constexpr int32_t BannerWidth = 112;
constexpr int32_t RightBannerLeft = 528;
constexpr int32_t InfoStripLeft = 400;
// The mouse column: (mouse x - 120) / 16, so the pointer sits on the piece's middle.
constexpr int32_t SteerOrigin = 120;
// The next piece is drawn as if it stood at column 21, row 15, 20 pixels lower than the field.
constexpr int32_t NextColumn = 21;
// The next piece's anchor is therefore drawn at x = 16 * 21 + 112 = 448, inside the info strip,
// and at y = (16 - 15) * 28 + 24 = 52.
constexpr int32_t NextRow = 15;
constexpr int32_t NextTop = 24;

// Tags tell OnDialogClosed which box closed; AnswerYes is the quit box's result that leads to the
// main menu.
constexpr int32_t TagQuit = 1;
constexpr int32_t TagGameOver = 2;
constexpr int32_t StyleOk = 1;
constexpr int32_t StyleYesNo = 6;
constexpr int32_t AnswerYes = 2;

// One small diamond of the level progress: lit once progress reaches k.
struct ProgressMark {
    int32_t k;
    int32_t threshold;  // 0: shown for thresholds 3, 4 and 5
    int32_t column;
    int32_t upY;
};
// The number of marks shown equals the threshold. With 3, the three threshold-0 marks show. With
// 4, those three and the column-21 mark show. With 5, those three and the marks at columns 19 and
// 23 show.
constexpr ProgressMark ProgressMarks[] = {
    {1, 0, 21, 259}, {2, 0, 20, 287}, {3, 0, 22, 287}, {4, 4, 21, 315}, {4, 5, 19, 315}, {5, 5, 23, 315},
};

// The screen image of a frame taken modulo the list's frame count; PXNoImage when none.
uint32_t FrameImage(const PXImageListEntry* list, int frame)
{
    // An entry with fewer ids than its count is treated as having no images, which keeps the index
    // below in range.
    if (list == nullptr || list->count == 0 || list->imageIds.size() < list->count) {
        return PXNoImage;
    }
    return list->imageIds[static_cast<size_t>(WrapFrame(frame, static_cast<int>(list->count)))];
}

// Frame index of an effect `progress` of the way through (0 to 1), kept inside the list.
int EffectFrame(const PXImageListEntry* list, float progress)
{
    if (list == nullptr || list->count == 0) {
        return 0;
    }
    // With 8 frames, progress 0.5 gives frame 4, while progress 1.0 gives 8, clamped to the last
    // frame, 7.
    const int count = static_cast<int>(list->count);
    return std::clamp(static_cast<int>(static_cast<float>(count) * progress), 0, count - 1);
}

int32_t CellX(int32_t column)
{
    // Column 0 starts at x 112 and column 17 at 384; each column sits half a triangle's width to
    // the right of the one before.
    return HalfCell * column + FieldLeft;
}

int32_t CellY(int32_t row, int32_t top)
{
    return (TopRow - row) * CellHeight + top;
}

}  // namespace

// The type's own file does not know the scene: the scene's file says how its type makes it.
std::unique_ptr<PXEntityBase> SFEntityMainGameSceneType::CreateEntity()
{
    return std::make_unique<SFEntityMainGameScene>(this);
}

SFEntityMainGameScene::SFEntityMainGameScene(SFEntityMainGameSceneType* type)
    : PXEntity2DScene(type), m_field(g_difficulty, nullptr)
{
    // The rules report back only once the scene is whole.
    m_field.SetListener(this);
    // Entering play stops the menu song; with no game object there is nothing to stop.
    if (g_game != nullptr) {
        g_game->StopSong(5000.0f);
    }
}

SFEntityMainGameScene::~SFEntityMainGameScene() = default;

// ---- small helpers ----

bool SFEntityMainGameScene::MouseOverField() const
{
    // Inclusive bounds on the global mouse x only; the pointer's y plays no part.
    return g_mouseX >= FieldMouseLeft && g_mouseX <= FieldMouseRight;
}

bool SFEntityMainGameScene::SwapControls() const
{
    SFGameServices* services = GameType()->GetServices();
    return services != nullptr && services->Options().swapControls != 0;
}

int32_t SFEntityMainGameScene::RepeatDelay() const
{
    // A delay below 1 ms would make the repeat loops spin for ever.
    return std::max(g_keyRepeatDelay, 1);
}

void SFEntityMainGameScene::Pause()
{
    // Pause shows the paused text in the first status line and empties the second; Resume empties
    // both.
    m_paused = true;
    m_status1 = GameType()->GetPausedText();
    m_status2.clear();
}

void SFEntityMainGameScene::Resume()
{
    m_paused = false;
    m_status1.clear();
    m_status2.clear();
}

void SFEntityMainGameScene::ContinueFromPause()
{
    // After game over, whatever would resume play leaves for the high-score screen instead.
    if (m_gameOver) {
        LeaveForHighScores();
    } else {
        Resume();
    }
}

void SFEntityMainGameScene::LeaveForHighScores()
{
    if (g_game != nullptr) {
        g_game->ChangeScene("SFHighScoreMenuScene", "highscores", SceneType()->GetTransitionStyle());
    }
}

bool SFEntityMainGameScene::IsSoundOn() const
{
    // With no sound manager, sound counts as on, so the button shows its first picture.
    return g_soundManager == nullptr || g_soundManager->IsSoundMuted() == 0;
}

void SFEntityMainGameScene::ToggleSound()
{
    if (g_soundManager != nullptr) {
        // The new state is the opposite of the current one, and the button is then refreshed to
        // match it.
        g_soundManager->SetSoundEnabled(!IsSoundOn());
    }
    ShowSoundState();
}

void SFEntityMainGameScene::ShowSoundState()
{
    // The button's first picture says sound on, its second sound off.
    if (PXEntity2DGUIElement* button = GameType()->GetRecordEntity(SFGameRecord::Sound)) {
        button->SetProperty(PXToggleProp::State, IsSoundOn() ? 0 : 1);
    }
}

void SFEntityMainGameScene::ShowCursorSprite(bool visible)
{
    ShowCursor(visible);
}

// ---- what the rules report ----

void SFEntityMainGameScene::PlaySound(SFSound sound)
{
    // Each sound gets a fresh channel. With no entry for the sound, no sound manager or no
    // channel, nothing plays.
    PXSoundEntry* entry = GameType()->GetSound(sound);
    if (entry == nullptr || g_soundManager == nullptr) {
        return;
    }
    uint32_t channel = 0;
    if (g_soundManager->CreateChannel(entry->soundId, channel, false)) {
        g_soundManager->PlayChannel(channel);
    }
}

void SFEntityMainGameScene::StartExplosion(int32_t x, int32_t y)
{
    // Explosions start at age 0, and AgeExplosions drops each one once its age reaches
    // m_explosionLength.
    m_explosions.push_back(Explosion{x, y, 0.0f});
}

void SFEntityMainGameScene::PlaceTurnScore(float x, float y)
{
    m_turnScoreX = x;
    m_turnScoreY = y;
}

void SFEntityMainGameScene::TurnEnded(int32_t /*turnPoints*/)
{
    // The turn's score fades from full over TurnScoreFadeMs; the number shown comes from the field
    // when it is drawn.
    m_turnScoreFade = TurnScoreFadeMs;
}

void SFEntityMainGameScene::LevelUp(int32_t /*level*/)
{
    // Offset 0 restarts the banner, and RunPhases then holds the rules and the piece moves until
    // the offset reaches 480.
    m_bannerOffset = 0;
    m_bannerTimer = 0.0f;
}

void SFEntityMainGameScene::WarpPointer(int32_t column)
{
    if (!m_field.Current().Exists() || !MouseOverField() || g_screen == nullptr) {
        return;
    }
    PXPoint at;
    if (!g_screen->GetCursorPosition(&at)) {
        return;
    }
    // x = 16 * (column + 8) is the middle of the piece's column. Column 5 gives 208, and steering
    // reads (208 - 120) / 16 = 5 back.
    g_screen->SetCursorPosition({HalfCell * (column + 8), at.y});
    // Without this flag, the warp's own pointer motion would be read as steering on the next
    // frame.
    m_ignoreMouseMove = true;
}

// Negative values are clamped to 0 before the unsigned casts, and the entry takes the last name
// used for a high score.
void SFEntityMainGameScene::GameOver(int32_t score, int32_t level, int32_t mode)
{
    m_status1.clear();
    m_status2.clear();
    // In the table and on disk before the box shows: a close from here on keeps it.
    EnterNewHighScore(std::make_unique<SFHighScore>(
        static_cast<uint32_t>(std::max(score, 0)), static_cast<uint32_t>(std::max(level, 0)),
        static_cast<uint32_t>(std::max(mode, 0)), g_lastHighScoreName));
    // Pausing stops RunGame, and the game-over flag turns any later resume or quit into the way to
    // the high scores.
    m_paused = true;
    m_gameOver = true;
    ShowMessageBox(GameType()->GetGameOverText(), TagGameOver, StyleOk, nullptr, nullptr);
}

// ---- the frame ----

bool SFEntityMainGameScene::Update(float frameTime)
{
    // Order matters. Pointer entry and cursor come first. An inactive window is paused before the
    // rules can run a frame. Status texts follow, and dirty areas come last so they see this
    // frame's state.
    TrackPointerEntry();
    ShowCursorSprite(DialogOpen() || m_mouseIdle < CursorHideMs);
    m_type->Load(false);
    if (g_game != nullptr && g_game->IsInactive()) {
        Pause();
    }
    if (!m_paused) {
        RunGame(frameTime);
    }
    RefreshStatusElements();
    InvalidateChanges();
    return PXEntity2DScene::Update(frameTime);
}

// Both the sort and set_symmetric_difference in InvalidateChanges rely on this order; equal marks
// compare equal under both operators.
bool SFEntityMainGameScene::Mark::operator<(const Mark& o) const
{
    const auto key = [](const Mark& m) {
        return std::make_tuple(m.area.top, m.area.left, m.area.bottom, m.area.right, m.look, m.variant);
    };
    return key(*this) < key(o);
}

bool SFEntityMainGameScene::Mark::operator==(const Mark& o) const
{
    return area == o.area && look == o.look && variant == o.variant;
}

void SFEntityMainGameScene::InvalidateChanges()
{
    if (g_screen == nullptr) {
        return;
    }
    // DrawPieces runs with m_recording set, so each draw call adds a mark instead of drawing. The
    // backdrop is not recorded; it is compared as a whole through BackdropLook.
    std::vector<Mark> marks;
    m_recording = &marks;
    DrawPieces();
    m_recording = nullptr;
    std::sort(marks.begin(), marks.end());
    const BackdropLook backdrop{m_field.Level(), m_bannerOffset, BackdropCoversFrame()};
    // The whole frame is invalidated on the first frame, when the level, banner offset or coverage
    // changes the backdrop, or when the backdrop leaves gaps. Otherwise only marks found in just
    // one of the two frames, new ones or gone ones, are invalidated.
    if (!m_drawnOnce || backdrop != m_drawnBackdrop || !backdrop.covers) {
        g_screen->InvalidateRect({0, FrameWidth, 0, FrameHeight}, false);
    } else {
        std::vector<Mark> changed;
        std::set_symmetric_difference(marks.begin(), marks.end(), m_drawnMarks.begin(), m_drawnMarks.end(),
                                      std::back_inserter(changed));
        for (const Mark& mark : changed) {
            g_screen->InvalidateRect(mark.area, false);
        }
    }
    m_drawnMarks.swap(marks);
    m_drawnBackdrop = backdrop;
    m_drawnOnce = true;
}

// While recording it returns true even for an unknown image, adding no mark, so callers never draw
// during a recording pass. The area is placed by subtracting the image's origin from (x, y).
bool SFEntityMainGameScene::Recorded(uint32_t image, int32_t x, int32_t y, uint32_t variant)
{
    if (m_recording == nullptr) {
        return false;
    }
    PXImage* drawn = nullptr;
    if (g_screen != nullptr && g_screen->GetImage(image, &drawn) == 1 && drawn != nullptr) {
        const int32_t left = x - drawn->originX;
        const int32_t top = y - drawn->originY;
        m_recording->push_back({{left, left + static_cast<int32_t>(drawn->width), top,
                                 top + static_cast<int32_t>(drawn->height)},
                                image,
                                variant});
    }
    return true;
}

void SFEntityMainGameScene::TrackPointerEntry()
{
    if (!MouseOverField()) {
        m_mouseOverField = false;
        return;
    }
    // The warp happens only on the frame the pointer enters the field, not while it stays there.
    if (!m_mouseOverField) {
        WarpPointer(m_field.Current().x);
    }
    m_mouseOverField = true;
}

void SFEntityMainGameScene::RunGame(float frameTime)
{
    const bool dialogOpen = DialogOpen();
    // Explosions stop ageing once the game is over; with a dialog open, nothing else runs either.
    if (!m_gameOver && !dialogOpen) {
        AgeExplosions(frameTime);
    }
    if (dialogOpen) {
        return;
    }
    StepHint(frameTime);
    // Held keys and the mouse steer only once a piece exists and the banner has finished.
    if (m_field.Current().Exists() && m_bannerOffset >= FrameHeight) {
        RepeatDrops(frameTime);
        RepeatSideSteps(frameTime);
        SteerWithMouse(frameTime);
    }
    RunPhases(frameTime);
}

void SFEntityMainGameScene::AgeExplosions(float frameTime)
{
    for (Explosion& e : m_explosions) {
        e.age += frameTime;
    }
    m_explosions.erase(std::remove_if(m_explosions.begin(), m_explosions.end(),
                                      [this](const Explosion& e) { return e.age >= m_explosionLength; }),
                       m_explosions.end());
}

void SFEntityMainGameScene::StepHint(float frameTime)
{
    // The timer counts up while the shimmer shows and down while waiting; -1 means no colour is
    // lit.
    if (m_hintActive) {
        m_hintTimer += frameTime;
        if (m_hintTimer > HintLengthMs) {
            m_hintActive = false;
            m_hintColour = -1;
            // The next shimmer 10 to 20 seconds later.
            m_hintTimer = RandomSpread(5000.0f) + 15000.0f;
        }
        return;
    }
    m_hintTimer -= frameTime;
    if (m_hintTimer <= 0.0f) {
        m_hintActive = true;
        m_hintTimer = 0.0f;
        m_hintColour = MostFrequentColour();
    }
}

// Counts colours 1 to 6 over the board, with ties going to the lower colour; an empty board gives
// colour 1. The result is 0-based: if colours 3 and 5 both lead with five cells, 3 wins and 2 is
// returned.
int32_t SFEntityMainGameScene::MostFrequentColour() const
{
    std::array<int, 7> counts{};
    const SFBoard& board = m_field.Board();
    for (int r = 0; r < SFBoard::Rows; ++r) {
        for (int x = 0; x < SFBoard::Stride; ++x) {
            const uint8_t colour = board.At(x, r).colour;
            if (colour >= 1 && colour <= 6) {
                ++counts[colour];
            }
        }
    }
    int32_t best = 1;
    for (int32_t colour = 2; colour <= 6; ++colour) {
        if (counts[static_cast<size_t>(colour)] > counts[static_cast<size_t>(best)]) {
            best = colour;
        }
    }
    return best - 1;
}

void SFEntityMainGameScene::RepeatDrops(float frameTime)
{
    // The delay is read every frame, and the key and the mouse button keep separate accumulators.
    const float d = static_cast<float>(RepeatDelay());
    if (m_downHeld) {
        m_downRepeat += frameTime;
    }
    if (SwapControls() ? g_leftButtonDown : g_rightButtonDown) {
        m_mouseDropRepeat += frameTime;
    }
    // One step down per pass, even when both sources are due; the loop ends once the piece lands
    // and no longer exists. With a 50 ms delay, a press sets 50.1 and a 16 ms frame makes it 66.1,
    // so one step leaves 16.1.
    while (m_field.Current().Exists() && (m_downRepeat > d || m_mouseDropRepeat > d)) {
        if (m_downRepeat > d) {
            m_downRepeat -= d;
        }
        if (m_mouseDropRepeat > d) {
            m_mouseDropRepeat -= d;
        }
        m_field.StepDown();
    }
}

void SFEntityMainGameScene::RepeatSideSteps(float frameTime)
{
    const float d = static_cast<float>(RepeatDelay());
    if (m_leftHeld) {
        m_leftRepeat += frameTime;
    }
    // Side steps keep looping until the accumulator drops under the delay, whether or not the
    // piece can move.
    while (m_leftRepeat > d) {
        m_leftRepeat -= d;
        m_field.StepLeft();
    }
    if (m_rightHeld) {
        m_rightRepeat += frameTime;
    }
    while (m_rightRepeat > d) {
        m_rightRepeat -= d;
        m_field.StepRight();
    }
}

void SFEntityMainGameScene::SteerWithMouse(float frameTime)
{
    // An unchanged pointer adds idle time, and the cursor hides after CursorHideMs; any real move
    // resets the idle time and shows the cursor.
    if (g_mouseX == m_lastMouseX && g_mouseY == m_lastMouseY) {
        m_mouseIdle += frameTime;
        if (m_mouseIdle > CursorHideMs) {
            ShowCursorSprite(false);
        }
    } else if (m_ignoreMouseMove) {
        // This movement is the pointer warp's own.
        m_ignoreMouseMove = false;
    } else {
        if (MouseOverField()) {
            // Division truncates: x 120 to 135 gives column 0, and x 136 gives column 1.
            StepTowardColumn((g_mouseX - SteerOrigin) / HalfCell);
        }
        m_mouseIdle = 0.0f;
        ShowCursorSprite(true);
    }
    m_lastMouseX = g_mouseX;
    m_lastMouseY = g_mouseY;
}

void SFEntityMainGameScene::StepTowardColumn(int32_t target)
{
    // One column at a time, so the piece never jumps over a blocked column.
    while (m_field.Current().Exists() && m_field.Current().x != target) {
        const int32_t before = m_field.Current().x;
        if (target < before) {
            m_field.StepLeft();
        } else {
            m_field.StepRight();
        }
        // A step that leaves x unchanged means the way is blocked, so the loop stops instead of
        // spinning.
        if (m_field.Current().x == before) {
            break;
        }
    }
}

void SFEntityMainGameScene::RunPhases(float frameTime)
{
    if (m_bannerOffset < FrameHeight) {
        // A level banner runs; the rules wait for it.
        m_bannerTimer += frameTime;
        // The offset grows in proportion to time: halfway through BannerLengthMs it is 240, and it
        // stops at 480.
        m_bannerOffset = std::min(FrameHeight, static_cast<int32_t>(m_bannerTimer / BannerLengthMs *
                                                                    static_cast<float>(FrameHeight)));
        return;
    }
    const bool cursorVisible =
        SceneType()->GetCursorEntity() != nullptr && SceneType()->GetCursorEntity()->IsVisible();
    // Once the banner is done, the field gets the pointer's x and the cursor's visibility every
    // frame.
    m_field.SetPointer(g_mouseX, cursorVisible);
    // During a turn only removal, settling and the turn's end run. A new piece spawns only when no
    // turn is active and no piece exists.
    if (m_field.TurnActive()) {
        m_field.RemovalFrame(frameTime);
        m_field.SettleFrame(frameTime);
        m_field.EndTurnIfDone();
        DriftTurnScore(frameTime);
        return;
    }
    if (!m_field.Current().Exists()) {
        m_field.SpawnPiece();
    }
    // The fade counts down only outside a turn and never goes below 0.
    m_turnScoreFade = std::max(m_turnScoreFade - frameTime, 0.0f);
    DriftTurnScore(frameTime);
    m_field.GravityFrame(frameTime);
}

void SFEntityMainGameScene::DriftTurnScore(float frameTime)
{
    // In one second the score drifts 25 pixels right and 50 up.
    m_turnScoreX += frameTime * 0.025f;
    m_turnScoreY -= frameTime * 0.05f;
}

void SFEntityMainGameScene::RefreshStatusElements()
{
    const auto show = [this](SFGameRecord record, const std::string& text) {
        PXEntity2DGUIElement* element = GameType()->GetRecordEntity(record);
        if (element != nullptr) {
            // Justify and text are set again every frame, so each element shows the field's
            // current score and level.
            element->SetProperty(PXFontProp::Justify, PXJustify::Centre);
            element->SetStringProperty(PXTextProp::Text, text);
        }
    };
    show(SFGameRecord::Score, std::to_string(m_field.Score()));
    show(SFGameRecord::Level, std::to_string(m_field.Level()));
    show(SFGameRecord::Status1, m_status1);
    show(SFGameRecord::Status2, m_status2);
    ShowSoundState();
}

// ---- input ----

bool SFEntityMainGameScene::OnKeyDown(int key)
{
    if (DialogOpen()) {
        return PXEntity2DScene::OnKeyDown(key);
    }
    // F7 only pauses; it is never passed on as a Play input.
    if (key == KeyF7) {
        // The game object switches the screen mode itself.
        Pause();
        return true;
    }
    // A handled input stops here. An unhandled key first resumes a paused game, or leaves after
    // game over, and then goes to the base scene.
    if (Press(g_inputMap.ForKey(PXInputContext::Play, key), PXInputMap::NormalizeKey(key))) {
        return true;
    }
    if (m_paused) {
        ContinueFromPause();
    }
    return PXEntity2DScene::OnKeyDown(key);
}

bool SFEntityMainGameScene::OnKeyRepeat(int key)
{
    // Repeats are always swallowed. Turn repeats only while playing, and the three moves run Press
    // again, which lists the input but does not restart a hold already set.
    if (DialogOpen()) {
        return true;
    }
    const PXInputAction action = g_inputMap.ForKey(PXInputContext::Play, key);
    switch (action) {
    case PXInputAction::Turn:
        if (!m_paused) {
            m_field.Turn();
        }
        break;
    case PXInputAction::Drop:
    case PXInputAction::MoveLeft:
    case PXInputAction::MoveRight:
        Press(action, PXInputMap::NormalizeKey(key));
        break;
    default:
        break;
    }
    return true;
}

bool SFEntityMainGameScene::OnKeyUp(int key)
{
    // Release runs even under an open dialog, so a key let go there never leaves a move held. With
    // a dialog open, or for other keys, the key also goes to the base scene.
    if (Release(g_inputMap.ForKey(PXInputContext::Play, key), PXInputMap::NormalizeKey(key)) && !DialogOpen()) {
        return true;
    }
    return PXEntity2DScene::OnKeyUp(key);
}

bool SFEntityMainGameScene::OnPadDown(int button)
{
    if (DialogOpen()) {
        return PXEntity2DScene::OnPadDown(button);
    }
    // Pad buttons share the held-input list with keys, stored as PadInput plus the button number;
    // ActionOf reads them back.
    if (Press(g_inputMap.ForPad(PXInputContext::Play, button), PadInput + button)) {
        return true;
    }
    if (m_paused) {
        ContinueFromPause();
    }
    return PXEntity2DScene::OnPadDown(button);
}

bool SFEntityMainGameScene::OnPadUp(int button)
{
    if (Release(g_inputMap.ForPad(PXInputContext::Play, button), PadInput + button) && !DialogOpen()) {
        return true;
    }
    return PXEntity2DScene::OnPadUp(button);
}

bool SFEntityMainGameScene::OnPadRemoved(bool inUse)
{
    // The player's pad is gone: the game waits for them. The pad let go of what it held
    // before it was removed.
    if (inUse && !m_paused) {
        Pause();
    }
    return PXEntity2DScene::OnPadRemoved(inUse) || inUse;
}

// Only the three moves have a held flag and a repeat accumulator; any other action gets null
// pointers, which Release takes as unhandled.
SFEntityMainGameScene::Hold SFEntityMainGameScene::HoldOf(PXInputAction action)
{
    switch (action) {
    case PXInputAction::Drop:
        return {&m_downHeld, &m_downRepeat};
    case PXInputAction::MoveLeft:
        return {&m_leftHeld, &m_leftRepeat};
    case PXInputAction::MoveRight:
        return {&m_rightHeld, &m_rightRepeat};
    default:
        return {nullptr, nullptr};
    }
}

PXInputAction SFEntityMainGameScene::ActionOf(int32_t input)
{
    // Inverts the encoding in OnPadDown: values at or above PadInput are pad buttons, and lower
    // ones are keys.
    return input >= PadInput ? g_inputMap.ForPad(PXInputContext::Play, input - PadInput)
                             : g_inputMap.ForKey(PXInputContext::Play, input);
}

bool SFEntityMainGameScene::Press(PXInputAction action, int32_t input)
{
    switch (action) {
    case PXInputAction::Quit:
        // After game over the quit input leaves at once; before that, a yes/no box asks first.
        if (m_gameOver) {
            LeaveForHighScores();
        } else {
            ShowMessageBox(GameType()->GetQuitQuestion(), TagQuit, StyleYesNo, nullptr, nullptr);
        }
        return true;
    case PXInputAction::SwapControls:
        if (SFGameServices* services = GameType()->GetServices()) {
            SFOptions& options = services->Options();
            // The option flips between 0 and 1, and the next SwapControls call reads it again.
            options.swapControls = options.swapControls != 0 ? 0 : 1;
        }
        return true;
    case PXInputAction::Pause:
        // A finished game stays paused until it leaves for the high scores.
        if (m_paused && !m_gameOver) {
            Resume();
        } else {
            Pause();
        }
        return true;
    case PXInputAction::ToggleSound:
        ToggleSound();
        return true;
    case PXInputAction::Drop:
    case PXInputAction::MoveLeft:
    case PXInputAction::MoveRight: {
        // Each input is listed only once, even when key repeats call Press again.
        if (std::find(m_inputsDown.begin(), m_inputsDown.end(), input) == m_inputsDown.end()) {
            m_inputsDown.push_back(input);
        }
        const Hold hold = HoldOf(action);
        // A paused game lists the input but starts no hold.
        if (!*hold.held && !m_paused) {
            *hold.held = true;
            // Just over the delay, so the first step comes with the next frame.
            *hold.repeat = static_cast<float>(RepeatDelay()) + 0.1f;
        }
        return true;
    }
    case PXInputAction::Turn:
        m_field.Turn();
        // Turn is not reported as handled, so the caller goes on to resume a paused game and pass
        // the input to the base scene.
        return false;
    default:
        return false;
    }
}

bool SFEntityMainGameScene::Release(PXInputAction action, int32_t input)
{
    const Hold hold = HoldOf(action);
    if (hold.held == nullptr) {
        return false;
    }
    m_inputsDown.erase(std::remove(m_inputsDown.begin(), m_inputsDown.end(), input), m_inputsDown.end());
    // Another key or button bound to the same move keeps it going (the D-pad's down while
    // the drop button is let go, say).
    const bool stillHeld = std::any_of(m_inputsDown.begin(), m_inputsDown.end(),
                                       [action](int32_t other) { return ActionOf(other) == action; });
    *hold.held = *hold.held && stillHeld;
    return true;
}

bool SFEntityMainGameScene::OnMouseUp(const PXPoint* point, int button)
{
    m_mouseIdle = 0.0f;
    if (!DialogOpen() && point != nullptr) {
        const auto clicked = [this, point](SFGameRecord record) {
            const PXSceneElement* found = GameType()->GetRecord(record);
            return found != nullptr && ClickElement(*found, *point);
        };
        // The on-screen buttons answer only button 1, whatever the swap option says.
        if (button == 1) {
            if (clicked(SFGameRecord::Pause)) {
                Pause();
                return true;
            }
            if (clicked(SFGameRecord::Sound)) {
                ToggleSound();
                return true;
            }
            if (clicked(SFGameRecord::Fullscreen)) {
                // The game switches, as for F7, so it knows the mode and excuses the switch.
                if (SFGameServices* services = GameType()->GetServices()) {
                    services->ToggleFullScreen();
                } else if (g_screen != nullptr) {
                    g_screen->ToggleFullScreen();
                }
                return true;
            }
        }
        // Button 1 turns the piece, or button 2 when the controls are swapped, and only over the
        // field while a piece exists.
        const int turnButton = SwapControls() ? 2 : 1;
        if (button == turnButton && point->x >= FieldMouseLeft && point->x <= FieldMouseRight &&
            m_field.Current().Exists()) {
            m_field.Turn();
        }
        // Any click that reaches here resumes a paused game, or leaves after game over.
        if (m_paused) {
            ContinueFromPause();
        }
    }
    return PXEntity2DScene::OnMouseUp(point, button);
}

bool SFEntityMainGameScene::OnDialogClosed(PXSceneDialog* dialog)
{
    if (dialog == nullptr || g_game == nullptr) {
        return true;
    }
    const int32_t style = SceneType()->GetTransitionStyle();
    // A quit answered yes goes to the main menu, and a game-over box goes to the high scores
    // whatever its result. Any other close changes nothing but still counts as handled.
    if (dialog->GetTag() == TagQuit && dialog->GetResult() == AnswerYes) {
        g_game->ChangeScene("SFMainMenuScene", "mainmenu", style);
    } else if (dialog->GetTag() == TagGameOver) {
        g_game->ChangeScene("SFHighScoreMenuScene", "highscores", style);
    }
    return true;
}

void SFEntityMainGameScene::OnStall()
{
    // A stall drops every held move first, so nothing keeps stepping when play resumes.
    OnDeactivate();
    if (!m_paused) {
        Pause();
    }
}

void SFEntityMainGameScene::OnDeactivate()
{
    // Clears both the list of held inputs and every accumulator, including the mouse drop one.
    m_inputsDown.clear();
    m_downHeld = false;
    m_leftHeld = false;
    m_rightHeld = false;
    m_downRepeat = 0.0f;
    m_leftRepeat = 0.0f;
    m_rightRepeat = 0.0f;
    m_mouseDropRepeat = 0.0f;
}

// ---- drawing ----

bool SFEntityMainGameScene::Draw()
{
    // Lost images are loaded again before anything is drawn. When the backdrop leaves gaps, the
    // whole frame is marked dirty first.
    ReloadLostImages();
    if (g_screen != nullptr && !BackdropCoversFrame()) {
        g_screen->InvalidateRect({0, FrameWidth, 0, FrameHeight}, true);
    }
    DrawBackdrop();
    DrawPieces();
    return PXEntity2DScene::Draw();
}

// Draw and InvalidateChanges both call this, so the recorded marks match what is painted; the
// landing place is drawn inside DrawBoard.
void SFEntityMainGameScene::DrawPieces()
{
    if (!BoardHidden()) {
        DrawBoard();
    }
    DrawPiece(m_field.Next(), NextColumn, NextRow, NextTop);
    DrawProgress();
    DrawExplosions();
    DrawTurnScore();
}

void SFEntityMainGameScene::ReloadLostImages()
{
    // A re-created screen (full-screen toggle) loses every image; the blue triangles tell.
    const PXImageListEntry* blue = GameType()->GetTriangles(1);
    if (g_screen == nullptr || blue == nullptr || blue->count == 0 || blue->imageIds.empty() ||
        blue->imageIds[0] == PXNoImage) {
        return;
    }
    if (!g_screen->HasImage(blue->imageIds[0])) {
        m_type->Load(true);
    }
}

void SFEntityMainGameScene::DrawBackdrop()
{
    if (g_screen == nullptr) {
        return;
    }
    const SFEntityMainGameSceneType* type = GameType();
    const int32_t level = m_field.Level();
    // The new level's look scrolls up from the bottom while the banner runs.
    const int32_t newTop = FrameHeight - m_bannerOffset;
    // At offset 120 the new look starts at y 360 and the old one at -120; at 480 the old one lies
    // wholly above the frame.
    const int32_t oldTop = -m_bannerOffset;

    const PXImageListEntry* banners = type->GetImageList(SFGameImages::Banners);
    // Frame level - 1 is the current level's look, and level - 2 the previous one's.
    const uint32_t newBanner = FrameImage(banners, level - 1);
    const uint32_t oldBanner = FrameImage(banners, level - 2);
    for (int32_t x : {0, RightBannerLeft}) {
        g_screen->Blit(newBanner, x, newTop, 0, 0, WholeImage, WholeImage, false);
        g_screen->Blit(oldBanner, x, oldTop, 0, 0, WholeImage, WholeImage, false);
    }
    const PXImageListEntry* backgrounds = type->GetImageList(SFGameImages::Backgrounds);
    g_screen->TileImage(FrameImage(backgrounds, level - 1), FieldLeft, newTop, FieldWidth, FrameHeight,
                        false);
    g_screen->TileImage(FrameImage(backgrounds, level - 2), FieldLeft, oldTop, FieldWidth, FrameHeight,
                        false);
    if (const PXImageEntry* strip = type->GetInfoStrip()) {
        g_screen->Blit(strip->imageId, InfoStripLeft, 0, 0, 0, WholeImage, WholeImage, false);
    }
    static_assert(BannerWidth == FieldLeft, "the left banner ends where the field starts");
}

namespace {

// Whether an image drawn whole with its top-left corner at (x, y), tiled over `tiled` when
// that is not empty, covers `area`.
bool ImageCovers(uint32_t id, int32_t x, int32_t y, const PXRect& area, const PXRect& tiled = {})
{
    // An empty area counts as covered. An image whose origin is not (0, 0) never counts, since its
    // top-left corner would not be at (x, y). A tiled image is judged by its tiled rectangle.
    if (area.IsEmpty()) {
        return true;
    }
    PXImage* image = nullptr;
    if (id == PXNoImage || g_screen->GetImage(id, &image) != 1 || image == nullptr || image->width == 0 ||
        image->height == 0 || image->originX != 0 || image->originY != 0) {
        return false;
    }
    const PXRect drawn = tiled.IsEmpty() ? PXRect{x, x + static_cast<int32_t>(image->width), y,
                                                  y + static_cast<int32_t>(image->height)}
                                         : tiled;
    return drawn.left <= area.left && drawn.right >= area.right && drawn.top <= area.top &&
           drawn.bottom >= area.bottom;
}

}  // namespace

bool SFEntityMainGameScene::BackdropCoversFrame() const
{
    const SFEntityMainGameSceneType* type = GameType();
    const int32_t level = m_field.Level();
    const int32_t newTop = FrameHeight - m_bannerOffset;
    const int32_t oldTop = -m_bannerOffset;
    // The rows each level's look shows in, as DrawBackdrop lays them out.
    const int32_t newFrom = std::clamp(newTop, 0, FrameHeight);
    const int32_t oldTo = std::clamp(oldTop + FrameHeight, 0, FrameHeight);
    const PXImageListEntry* banners = type->GetImageList(SFGameImages::Banners);
    const PXImageListEntry* backgrounds = type->GetImageList(SFGameImages::Backgrounds);
    for (int32_t x : {0, RightBannerLeft}) {
        if (!ImageCovers(FrameImage(banners, level - 1), x, newTop, {x, x + BannerWidth, newFrom, FrameHeight}) ||
            !ImageCovers(FrameImage(banners, level - 2), x, oldTop, {x, x + BannerWidth, 0, oldTo})) {
            return false;
        }
    }
    const PXRect newField{FieldLeft, FieldLeft + FieldWidth, newFrom, FrameHeight};
    const PXRect oldField{FieldLeft, FieldLeft + FieldWidth, 0, oldTo};
    if (!ImageCovers(FrameImage(backgrounds, level - 1), FieldLeft, newTop, newField,
                     {FieldLeft, FieldLeft + FieldWidth, newTop, newTop + FrameHeight}) ||
        !ImageCovers(FrameImage(backgrounds, level - 2), FieldLeft, oldTop, oldField,
                     {FieldLeft, FieldLeft + FieldWidth, oldTop, oldTop + FrameHeight})) {
        return false;
    }
    const PXImageEntry* strip = type->GetInfoStrip();
    // The info strip must exist and cover x 400 to 528 over the whole height.
    return strip != nullptr &&
           ImageCovers(strip->imageId, InfoStripLeft, 0, {InfoStripLeft, RightBannerLeft, 0, FrameHeight});
}

bool SFEntityMainGameScene::BoardHidden() const
{
    // On Medium and Hard a pause hides the board, so it cannot be studied at leisure.
    return m_paused && !m_gameOver && m_field.Difficulty() >= 1;
}

void SFEntityMainGameScene::DrawBoard()
{
    const SFBoard& board = m_field.Board();
    const int32_t level = m_field.Level();
    for (int32_t r = 0; r < SFBoard::Rows; ++r) {
        // Rows the banner has passed already show the new level's look.
        const int frame = CellHeight * r < m_bannerOffset ? level - 1 : level - 2;
        for (int32_t x = 0; x < SFBoard::Columns; ++x) {
            const SFCell cell = board.At(x, r);
            // Empty cells and any value above Gray are skipped.
            if (cell.colour < 1 || cell.colour > SFCell::Gray) {
                continue;
            }
            DrawTriangle(cell.colour, cell.orientation, frame, CellX(x), CellY(r, FieldTop));
            // m_hintColour is 0-based, so it is compared with the cell's colour minus one.
            if (m_hintActive && cell.colour - 1 == m_hintColour) {
                DrawShimmer(cell.orientation, CellX(x), CellY(r, FieldTop));
            }
        }
    }
    const SFPiece& current = m_field.Current();
    // The landing ghost is drawn before the piece, so the piece is painted over it.
    DrawLandingPlace();
    DrawPiece(current, current.x, current.y, FieldTop);
}

SFPiece SFEntityMainGameScene::LandingPlace() const
{
    SFPiece piece = m_field.Current();
    // Works on a copy, lowering it as long as CanDrop allows; the current piece stays where it is.
    while (piece.Exists() && m_field.CanDrop(piece)) {
        --piece.y;
    }
    return piece;
}

bool SFEntityMainGameScene::ShowsLandingPlace() const
{
    SFGameServices* services = GameType()->GetServices();
    return services != nullptr && services->Options().Value("Show Landing Place") != 0;
}

void SFEntityMainGameScene::DrawLandingPlace()
{
    const SFPiece landing = LandingPlace();
    // Nothing is drawn when the option is off, no piece exists, or the piece already rests where
    // it would land.
    if (!ShowsLandingPlace() || !landing.Exists() || landing.y == m_field.Current().y) {
        return;
    }
    for (const SFShapeItem& item : landing.Items()) {
        DrawOutline(item.orientation, CellX(landing.x + item.columnOffset),
                    CellY(landing.y + item.rowOffset, FieldTop));
    }
}

void SFEntityMainGameScene::DrawOutline(uint8_t orientation, int32_t x, int32_t y)
{
    if (m_recording != nullptr) {
        // The mark carries LandingLook and the orientation as its variant, so moving or flipping
        // the ghost dirties its area.
        m_recording->push_back({{x, x + TriangleWidth, y, y + CellHeight}, LandingLook, orientation});
        return;
    }
    if (g_screen == nullptr) {
        return;
    }
    // Row by row from the apex (an up triangle's is at the top): a faint fill between two
    // edge pixels, and the base drawn whole. FillRect keeps to the dirty list and blends.
    const int32_t middle = x + TriangleWidth / 2;
    for (int32_t fromApex = 0; fromApex < CellHeight; ++fromApex) {
        const int32_t top = orientation == SFCell::Up ? y + fromApex : y + CellHeight - 1 - fromApex;
        // For k rows from the apex, half = max(1, ((2k + 1) * 16 + 28) / 56). That gives 1 at the
        // apex, 8 at k 13 and 16 at k 27, where the base spans the full 32 pixels.
        const int32_t half =
            std::max(1, ((2 * fromApex + 1) * (TriangleWidth / 2) + CellHeight) / (2 * CellHeight));
        const PXRect span{middle - half, middle + half, top, top + 1};
        if (fromApex == CellHeight - 1) {
            g_screen->FillRect(span, LandingEdge);
            continue;
        }
        g_screen->FillRect({span.left, span.left + 1, top, top + 1}, LandingEdge);
        g_screen->FillRect({span.right - 1, span.right, top, top + 1}, LandingEdge);
        if (span.right - span.left > 2) {
            g_screen->FillRect({span.left + 1, span.right - 1, top, top + 1}, LandingFill);
        }
    }
}

void SFEntityMainGameScene::DrawTriangle(int colour, uint8_t orientation, int frame, int32_t x, int32_t y)
{
    const uint32_t id = FrameImage(GameType()->GetTriangles(colour), frame);
    if (id == PXNoImage || g_screen == nullptr || Recorded(id, x, y, orientation)) {
        return;
    }
    // Down triangles reuse the up image, flipped. Because the orientation is the recorded variant,
    // a flip alone still dirties the cell.
    if (orientation == SFCell::Up) {
        g_screen->Blit(id, x, y, 0, 0, WholeImage, WholeImage, true);
    } else {
        g_screen->BlitFlipped(id, x, y, 0, 0, WholeImage, WholeImage, true);
    }
}

void SFEntityMainGameScene::DrawShimmer(uint8_t orientation, int32_t x, int32_t y)
{
    const PXImageListEntry* list = GameType()->GetImageList(
        orientation == SFCell::Up ? SFGameImages::Shimmer : SFGameImages::ShimmerFlipped);
    // The shimmer's frame follows the share of HintLengthMs that has passed, and the image is
    // drawn additively.
    const uint32_t id = FrameImage(list, EffectFrame(list, m_hintTimer / HintLengthMs));
    if (id != PXNoImage && g_screen != nullptr && !Recorded(id, x, y, 0)) {
        g_screen->BlitAlpha(id, x, y, 0, 0, WholeImage, WholeImage, SaturatingAdd, true);
    }
}

void SFEntityMainGameScene::DrawPiece(const SFPiece& piece, int32_t column, int32_t row, int32_t top)
{
    if (!piece.Exists()) {
        return;
    }
    const int frame = m_field.Level() - 1;
    for (const SFShapeItem& item : piece.Items()) {
        // Slots are numbered from 1 here, and an item naming no slot of this piece is skipped.
        if (item.colourSlot < 1 || item.colourSlot > piece.slots.size()) {
            continue;
        }
        // Slots hold 0-based colours, while the triangle colour ids start at 1 as on the board.
        const int colour = piece.slots[item.colourSlot - 1] + 1;
        DrawTriangle(colour, item.orientation, frame, CellX(column + item.columnOffset),
                     CellY(row + item.rowOffset, top));
    }
}

void SFEntityMainGameScene::DrawProgress()
{
    const int32_t threshold = m_field.CurrentRow().threshold;
    if (threshold <= 2) {
        return;
    }
    // Integer division: LevelProgress 1 with RemovedCount 6 gives 1 + 7 / 4 = 2, so the marks with
    // k 1 and 2 are lit.
    const int32_t progress = m_field.LevelProgress() + (m_field.RemovedCount() + 1) / 4;
    const int frame = m_field.Level() - 1;
    for (const ProgressMark& mark : ProgressMarks) {
        const bool shown =
            mark.threshold == 0 ? threshold >= 3 && threshold <= 5 : threshold == mark.threshold;
        if (!shown) {
            continue;
        }
        // Lit marks use colour 1 and unlit ones Gray. Each mark is an up triangle above a down one
        // in the same column, 56 pixels tall in all.
        const int colour = progress >= mark.k ? 1 : SFCell::Gray;
        DrawTriangle(colour, SFCell::Up, frame, CellX(mark.column), mark.upY);
        DrawTriangle(colour, SFCell::Down, frame, CellX(mark.column), mark.upY + CellHeight);
    }
}

void SFEntityMainGameScene::DrawExplosions()
{
    const PXImageListEntry* list = GameType()->GetImageList(SFGameImages::Explosion);
    if (list == nullptr || list->count == 0 || g_screen == nullptr) {
        return;
    }
    for (const Explosion& e : m_explosions) {
        // Frames advance with age over m_explosionLength, and each image is centred on (x, y)
        // using that frame's width and height.
        const int frame = EffectFrame(list, e.age / m_explosionLength);
        const uint32_t id = FrameImage(list, frame);
        if (id == PXNoImage || static_cast<size_t>(frame) >= list->widths.size() ||
            static_cast<size_t>(frame) >= list->heights.size()) {
            continue;
        }
        const int32_t w = static_cast<int32_t>(list->widths[static_cast<size_t>(frame)]);
        const int32_t h = static_cast<int32_t>(list->heights[static_cast<size_t>(frame)]);
        if (!Recorded(id, e.x - w / 2, e.y - h / 2, 0)) {
            g_screen->BlitAlpha(id, e.x - w / 2, e.y - h / 2, 0, 0, WholeImage, WholeImage, SaturatingAdd, true);
        }
    }
}

void SFEntityMainGameScene::DrawTurnScore()
{
    PXEntity2DGUIFont* font = GameType()->GetScoreFont();
    if (font == nullptr || !(m_field.TurnActive() || m_turnScoreFade > 0.0f)) {
        return;
    }
    // With the fade at 0 the text is opaque; otherwise the alpha is the fade's remaining share of
    // 255, about 127 when half of TurnScoreFadeMs is left.
    const int32_t alpha =
        m_turnScoreFade <= 0.0f ? 255 : static_cast<int32_t>(m_turnScoreFade / TurnScoreFadeMs * 255.0f);
    const std::string text = std::to_string(m_field.TurnPoints());
    const PXPoint at{static_cast<int32_t>(m_turnScoreX), static_cast<int32_t>(m_turnScoreY)};
    if (m_recording != nullptr) {
        // The glyph cells round the centred text, with a cell to spare either side.
        const int32_t width = font->TextWidth(text, true);
        const int32_t cell = std::max(font->GetCharWidth(), 1);
        const int32_t line = std::max(font->GetLineHeight(), 1);
        const int32_t left = at.x - font->TextWidth(text, false) / 2 - cell;
        const int32_t top = at.y - font->GetRaise() - line;
        // The text's hash serves as the look and the alpha as the variant, so a change of points
        // or of fade dirties the area.
        m_recording->push_back({{left, left + width + 3 * cell, top, top + 3 * line},
                                static_cast<uint32_t>(std::hash<std::string>()(text)),
                                static_cast<uint32_t>(alpha)});
        return;
    }
    font->DrawText(text, at, PXJustify::Centre, alpha, nullptr);
}
