// The puzzle rules: spawning, gravity with lock delay, removal and scoring, settling and chains.
#include "game/SFPlayField.h"

#include <algorithm>
#include <cmath>

#include "engine/base/PXRandom.h"

int32_t g_difficulty = 1;

// Indexed by TableIndex, so each difficulty reads only its own band: at level 1, difficulty 0
// reads row 0, difficulty 1 reads row 8 and difficulty 2 reads row 16, and they stop climbing at
// rows 13, 15 and 23.
const SFLevelRow levelTable[SFLevelTableRows] = {
    {500, 0, 3, 3}, {500, 0, 3, 3}, {500, 0, 4, 4}, {500, 0, 4, 4}, {475, 0, 5, 4}, {455, 1, 5, 5},
    {430, 1, 5, 5}, {420, 1, 5, 5}, {410, 1, 6, 5}, {400, 1, 6, 5}, {380, 1, 6, 5}, {360, 1, 6, 5},
    {335, 1, 6, 5}, {310, 1, 6, 5}, {290, 2, 6, 5}, {270, 2, 6, 5}, {260, 2, 6, 5}, {250, 2, 6, 5},
    {240, 2, 6, 5}, {230, 2, 6, 5}, {220, 2, 6, 5}, {210, 2, 6, 5}, {200, 2, 6, 5}, {190, 2, 6, 5},
};

namespace {

// Settling plays the impact sound for every second moved triangle, counted over the whole
// run rather than per game.
bool s_impactParity = false;

// Pointer x range, both ends included, that counts as over the field for spawning and warping.
constexpr int32_t FieldMouseLeft = 81;
constexpr int32_t FieldMouseRight = 431;
constexpr int32_t SpawnRow = 16;
// A landed triangle at this row or above is not written to the board and ends the game.
constexpr int32_t TopRowAbove = 17;

}  // namespace

// Wraps any frame into 0..count-1, negatives too: frame -1 with count 6 gives -1 % 6 = -1, then 5.
// A count below 1 gives 0 instead of a division by zero.
int WrapFrame(int frame, int count)
{
    if (count < 1)
        return 0;
    int wrapped = frame % count;
    return wrapped < 0 ? wrapped + count : wrapped;
}

SFPlayField::SFPlayField(int32_t difficulty, SFPlayFieldListener* listener)
    : m_difficulty(std::clamp(difficulty, 0, 2))
{
    SetListener(listener);
    m_shapeSets.push_back(&DiamondShapeSet());
    // Gray upward triangles on the even columns of row 0; FillStartRows fills only the odd columns
    // of that row.
    for (int x = 0; x < SFBoard::Columns; x += 2)
        m_board.Set(x, 0, SFCell{SFCell::Gray, SFCell::Up});
    SpawnPiece();
    // Difficulty 1 calls FillStartRows(3), which writes rows 0 to 3.
    FillStartRows(m_difficulty + 2);
}

void SFPlayField::SetListener(SFPlayFieldListener* listener)
{
    // Keeps m_listener non-null, so none of the calls on it check.
    m_listener = listener ? listener : &m_silent;
}

void SFPlayField::SetPointer(int32_t mouseX, bool cursorVisible)
{
    m_mouseX = mouseX;
    m_cursorVisible = cursorVisible;
}

void SFPlayField::Play(SFSound sound)
{
    m_listener->PlaySound(sound);
}

int SFPlayField::TableIndex() const
{
    int index;
    switch (m_difficulty) {
    case 0:
        index = std::min(m_level - 1, 13);
        break;
    case 1:
        index = std::min(m_level + 7, 15);
        break;
    default:
        index = std::min(m_level + 15, 23);
        break;
    }
    // Worked: level 3 on difficulty 1 gives min(10, 15) = 10; level 0 on difficulty 0 gives -1,
    // which the clamp turns into 0.
    return std::clamp(index, 0, SFLevelTableRows - 1);
}

bool SFPlayField::PointerOverField() const
{
    return m_mouseX >= FieldMouseLeft && m_mouseX <= FieldMouseRight;
}

int SFPlayField::SpawnColumn() const
{
    if (!PointerOverField() || !m_cursorVisible)
        return 8;
    // Pointer x 200 gives (200 - 128) / 16 = 4; x 100 gives -28 / 16 = -1 after truncation,
    // clamped to 0.
    return std::clamp((m_mouseX - 128) / 16, 0, SFBoard::Columns - 1);
}

void SFPlayField::SpawnPiece()
{
    // The waiting piece becomes the current one at the pointer's column, and a fresh next piece is
    // drawn at column 8, row SpawnRow.
    m_current = m_next;
    m_current.x = SpawnColumn();

    const SFLevelRow& row = CurrentRow();
    m_next = SFPiece{};
    m_next.x = 8;
    m_next.y = SpawnRow;
    m_next.rotation = 0;
    m_next.shapeSet = m_shapeSets[RandomInt(static_cast<int>(m_shapeSets.size()))];
    for (uint8_t& slot : m_next.slots)
        slot = static_cast<uint8_t>(RandomInt(row.colours));

    m_lockDelay = row.lockDelay;
    // Counts the previous piece's removals in fours with a +1: 0 to 2 removed add 0, 3 to 6 add 1,
    // 7 adds 2. The count is then cleared for the next piece.
    m_levelProgress += (m_removedCount + 1) / 4;
    m_removedCount = 0;

    if (PointerOverField() && m_current.Exists())
        m_listener->WarpPointer(m_current.x);
}

bool SFPlayField::FindMatches(bool apply)
{
    // Groups are symmetric, so a cell already seen in a small group needs no second fill.
    std::array<bool, SFBoard::Stride* SFBoard::Rows> small = {};
    for (int r = 0; r < SFBoard::Rows; ++r) {
        for (int x = 0; x < SFBoard::Stride; ++x) {
            if (m_board.At(x, r).IsEmpty() || small[x + SFBoard::Stride * r])
                continue;
            std::vector<SFCellRef> group;
            m_board.FindGroup(x, r, group);
            // Groups under four cells only mark their cells as seen.
            if (group.size() < 4) {
                for (const SFCellRef& ref : group)
                    small[ref.x + SFBoard::Stride * ref.y] = true;
                continue;
            }
            // With apply false it only reports that some group of four or more exists, which
            // FillStartRows uses to reject a start layout.
            if (!apply)
                return true;
            // The first group of a turn starts it: points and chain are reset and the turn score
            // is placed by the group's first-scanned cell, e.g. column 2, row 0 at (168, 368).
            if (!m_turnActive) {
                m_turnActive = true;
                m_turnPoints = 0;
                m_chainLength = 0;
                m_listener->PlaceTurnScore(static_cast<float>(16 * x + 136),
                                           static_cast<float>(480 - 28 * (r + 4)));
            }
            if (!m_clearing) {
                m_clearing = true;
                m_clearTimer = 0.0f;
            }
            // A group whose first cell is already queued is not queued twice; a new one lengthens
            // the chain.
            if (std::find(m_clearList.begin(), m_clearList.end(), group.front()) == m_clearList.end()) {
                m_clearList.insert(m_clearList.end(), group.begin(), group.end());
                ++m_chainLength;
            }
            // Only the first large group is handled per call; SettleFrame calls again after
            // settling to find the next.
            return true;
        }
    }
    return false;
}

void SFPlayField::RemoveFirstQueued()
{
    SFCellRef ref = m_clearList.front();
    m_board.Set(ref.x, ref.y, SFCell{});
    ++m_removedCount;
    ++m_totalRemoved;
    int32_t n = m_removedCount;

    // Single precision on purpose: the points must come out the same on every build.
    float nf = static_cast<float>(n);
    // n is the piece's running removal count: n = 1 gives 13, n = 2 gives 2 × 0.301 × 13 + 13 =
    // 20.8, truncated to 20, and n = 10 gives 143. Each is multiplied by difficulty + 1.
    float points = nf * std::log10(nf) * 13.0f + 13.0f;
    m_turnPoints += static_cast<int32_t>(points) * (m_difficulty + 1);

    // Cell (0, 0) explodes at (128, 464).
    m_listener->StartExplosion(16 * ref.x + 128, (16 - ref.y) * 28 + 16);
    // Odd counts ring a random ding, and every tenth adds the special sound.
    if (n % 2 == 1) {
        static constexpr SFSound dings[3] = {SFSound::Ding, SFSound::DingRising, SFSound::DingFalling};
        Play(dings[RandomInt(3)]);
    }
    if (n % 10 == 0)
        Play(SFSound::Special);
    m_clearList.erase(m_clearList.begin());
}

void SFPlayField::RemovalFrame(float frameTime)
{
    if (!m_clearing)
        return;
    // An emptied queue hands over to settling, with both timers reset.
    if (m_clearList.empty()) {
        CompleteDiamonds();
        m_clearing = false;
        m_collapsing = true;
        m_collapseTimer = 0.0f;
        m_clearTimer = 0.0f;
        return;
    }
    m_clearTimer += frameTime;
    // One cell goes per whole step of time and the rest carries over: 2.5 steps remove two cells
    // and leave half a step. Time exactly equal to one step removes nothing yet, since the test is
    // strict.
    while (m_clearTimer > RemoveStepMs) {
        if (!m_clearList.empty())
            RemoveFirstQueued();
        m_clearTimer -= RemoveStepMs;
    }
}

bool SFPlayField::SettleStep()
{
    int moved = m_board.SettleStep();
    // The parity spans calls: starting false, three moved triangles play one impact and leave it
    // true, so the next moved triangle plays another.
    for (int i = 0; i < moved; ++i) {
        s_impactParity = !s_impactParity;
        if (!s_impactParity)
            Play(SFSound::Impact);
    }
    return moved > 0;
}

void SFPlayField::SettleFrame(float frameTime)
{
    if (!m_collapsing)
        return;
    m_collapseTimer += frameTime;
    // Stops at the first step that moves nothing. After that, a new group of four restarts
    // clearing and lengthens the chain; with no such group, the turn can end.
    while (m_collapsing && m_collapseTimer > SettleStepMs) {
        m_collapsing = SettleStep();
        m_collapseTimer -= SettleStepMs;
    }
    if (!m_collapsing)
        FindMatches(true);
}

void SFPlayField::EndTurnIfDone()
{
    // A turn ends only when removal and settling are both over.
    if (!m_turnActive || m_clearing || m_collapsing)
        return;
    // The next piece spawns before the points are added and reported.
    SpawnPiece();
    m_score += m_turnPoints;
    m_turnActive = false;
    m_listener->TurnEnded(m_turnPoints);
}

void SFPlayField::LandPiece()
{
    if (!m_current.Exists())
        return;
    bool above = false;
    // Each triangle lands at the piece's position plus its offsets; colourSlot counts from 1.
    for (const SFShapeItem& item : m_current.Items()) {
        int x = m_current.x + item.columnOffset;
        int y = m_current.y + item.rowOffset;
        // Triangles at TopRowAbove or higher, outside the columns or below row 0 are not written.
        if (y >= TopRowAbove) {
            above = true;
        } else if (x >= 0 && x < SFBoard::Columns && y >= 0) {
            SFCell cell{static_cast<uint8_t>(m_current.slots[item.colourSlot - 1] + 1), item.orientation};
            m_board.Set(x, y, cell);
        }
    }
    // The game ends once, however many triangles stick out.
    if (above && !m_gameOver) {
        m_gameOver = true;
        m_listener->GameOver(m_score, m_level, m_difficulty + 1);
    }
    Play(SFSound::Impact);
    // A match leaves no current piece while the turn runs, and EndTurnIfDone spawns the next one;
    // without a match the next piece spawns at once.
    if (FindMatches(true))
        m_current = SFPiece{};
    else
        SpawnPiece();
}

void SFPlayField::GravityFrame(float frameTime)
{
    if (m_turnActive)
        return;
    if (!m_current.Exists())
        SpawnPiece();
    m_fallTimer += frameTime;
    // The level rises before the drop loop, so this frame already falls at the new level's
    // interval.
    if (m_levelProgress >= CurrentRow().threshold) {
        ++m_level;
        m_levelProgress = 0;
        m_listener->LevelUp(m_level);
    }
    // One step per elapsed interval: drop a row, else spend one lock-delay tick, else land. With a
    // lock delay of 3, a blocked piece lands on the fourth interval. The loop ends when landing
    // leaves no piece or ends the game.
    while (m_current.Exists() && !m_gameOver && m_fallTimer > static_cast<float>(CurrentRow().interval)) {
        if (CanDrop(m_current)) {
            --m_current.y;
            Play(SFSound::Move);
        } else if (m_lockDelay > 0) {
            --m_lockDelay;
        } else {
            LandPiece();
        }
        m_fallTimer -= static_cast<float>(CurrentRow().interval);
    }
}

void SFPlayField::Update(float frameTime)
{
    if (m_gameOver)
        return;
    // Removal, settling, then the end check, so a turn can end in the same frame that its last
    // settle step finds no group.
    if (m_turnActive) {
        RemovalFrame(frameTime);
        SettleFrame(frameTime);
        EndTurnIfDone();
    } else {
        GravityFrame(frameTime);
    }
}

void SFPlayField::StepDown()
{
    if (!m_current.Exists() || m_gameOver)
        return;
    // A blocked piece lands at once, skipping any lock delay; the fall timer restarts so gravity
    // waits a full interval.
    if (CanDrop(m_current)) {
        --m_current.y;
        Play(SFSound::Move);
    } else {
        LandPiece();
    }
    m_fallTimer = 0.0f;
}

void SFPlayField::StepLeft()
{
    if (!m_current.Exists() || m_gameOver)
        return;
    // The move is undone when the piece no longer fits; only a move that stays plays the sound.
    --m_current.x;
    if (!Fits(m_current))
        ++m_current.x;
    else
        Play(SFSound::Move);
}

void SFPlayField::StepRight()
{
    if (!m_current.Exists() || m_gameOver)
        return;
    ++m_current.x;
    if (!Fits(m_current))
        --m_current.x;
    else
        Play(SFSound::Move);
}

void SFPlayField::Turn()
{
    if (!m_current.Exists() || m_gameOver)
        return;
    // Six rotations wrap: 5 steps to 0, and undoing 0 gives back 5.
    m_current.rotation = (m_current.rotation + 1) % 6;
    if (!Fits(m_current))
        m_current.rotation = m_current.rotation == 0 ? 5 : m_current.rotation - 1;
    else
        Play(SFSound::Switch);
}

void SFPlayField::FillStartRows(int rows)
{
    // Each pass writes rows r and r + 1, hence the bound. r = 0 fills the odd columns of rows 0
    // and 1, and r = 1 fills the even columns of rows 1 and 2, so no pair overwrites another.
    for (int r = 0; r < rows && r + 1 < SFBoard::Rows; ++r) {
        for (int x = 1 - (r % 2); x < SFBoard::Columns; x += 2) {
            // Both colours are redrawn until no group of four or more exists anywhere on the
            // board.
            do {
                int colours = CurrentRow().colours;
                uint8_t upper = static_cast<uint8_t>(RandomInt(colours) + 1);
                uint8_t lower = static_cast<uint8_t>(RandomInt(colours) + 1);
                m_board.Set(x, r + 1, SFCell{upper, SFCell::Up});
                m_board.Set(x, r, SFCell{lower, SFCell::Down});
            } while (FindMatches(false));
        }
    }
}
