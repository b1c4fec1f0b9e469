// The characters typed by keys that are down: given back on each key's release, and bounded
// when releases never come (a key let go in another window).
#include <gtest/gtest.h>

#include <vector>

#include "engine/base/PXHeldCharacters.h"

namespace {

std::vector<int32_t> KeyUps(PXEventQueue& queue)
{
    std::vector<int32_t> codes;
    PXEvent e;
    while (queue.Pop(e)) {
        EXPECT_EQ(e.type, EventKeyUp);
        codes.push_back(e.value);
    }
    return codes;
}

TEST(HeldCharacters, AKeyGivesBackWhatItTypedOnceAndInOrder)
{
    PXHeldCharacters held;
    PXEventQueue queue;
    held.Typed(30, 'a');
    held.Typed(30, 'a');  // an auto-repeat
    held.Typed(18, -23);
    held.Typed(30, 'b');  // a second character of the same press
    held.Released(30, queue);
    EXPECT_EQ(KeyUps(queue), (std::vector<int32_t>{'a', 'b'}));
    held.Released(30, queue);
    EXPECT_TRUE(KeyUps(queue).empty());
    held.Released(18, queue);
    EXPECT_EQ(KeyUps(queue), (std::vector<int32_t>{-23}));
    EXPECT_EQ(held.Size(), 0u);
}

TEST(HeldCharacters, ReleasesThatNeverCameLeaveOnlyTheNewestKeys)
{
    PXHeldCharacters held;
    PXEventQueue queue;
    const uint32_t keys = PXHeldCharacters::MaxRemembered + 8;
    for (uint32_t key = 1; key <= keys; ++key) {
        held.Typed(key, static_cast<int32_t>('a' + key % 26));
    }
    EXPECT_EQ(held.Size(), PXHeldCharacters::MaxRemembered);
    held.Released(1, queue);
    EXPECT_TRUE(KeyUps(queue).empty());
    held.Released(keys, queue);
    EXPECT_EQ(KeyUps(queue).size(), 1u);
}

}  // namespace
