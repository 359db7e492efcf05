// A tap on a HUD button allocates nothing (the attack buttons are tapped while fighting), and
// objects with more buttons or listeners than the tap keeps on the stack still run them all, in
// order.
#include <gtest/gtest.h>

#include <string>

#include "alloc_counter.h"
#include "engine/scene/game_object.h"  // Required for: GameObject, CreateGameObject
#include "engine/scene/world.h"        // Required for: World
#include "engine/ui/pointer_events.h"  // Required for: EventSystem
#include "engine/ui/widgets.h"         // Required for: Button

namespace eng {
namespace {

constexpr int TAPS = 100;
constexpr int MANY = 11;  // more than a tap keeps on the stack

class ButtonAllocationTest : public ::testing::Test {
protected:
    void SetUp() override { World::Reset(); }
    void TearDown() override { World::Reset(); }
};

TEST_F(ButtonAllocationTest, TappingAButtonWithAFewListenersDoesNotAllocate) {
    GameObject* object = CreateGameObject("kick");
    Button* button = object->AddComponent<Button>();
    int runs = 0;
    for (int i = 0; i < 3; ++i) button->AddListener([&runs] { ++runs; });
    EventSystem::Tap(object);  // the first tap as any other

    alloc_counter::Start();
    for (int t = 0; t < TAPS; ++t) EventSystem::Tap(object);
    const uint64_t allocations = alloc_counter::Stop();
    EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(runs, 3 * (TAPS + 1));
}

TEST_F(ButtonAllocationTest, ManyListenersAllRunInTheOrderAdded) {
    GameObject* object = CreateGameObject("busy");
    Button* button = object->AddComponent<Button>();
    std::string trace;
    for (int i = 0; i < MANY; ++i)
        button->AddListener([&trace, i] { trace += static_cast<char>('a' + i); });
    EventSystem::Tap(object);
    EventSystem::Tap(object);
    EXPECT_EQ(trace, "abcdefghijkabcdefghijk");
}

TEST_F(ButtonAllocationTest, ManyButtonsOnOneObjectAllClickInOrder) {
    GameObject* object = CreateGameObject("crowded");
    std::string trace;
    for (int i = 0; i < MANY; ++i)
        object->AddComponent<Button>()->AddListener(
            [&trace, i] { trace += static_cast<char>('a' + i); });
    EventSystem::Tap(object);
    EXPECT_EQ(trace, "abcdefghijk");
}

TEST_F(ButtonAllocationTest, AListenerRemovedByAnEarlierOneDoesNotRunBeyondTheStack) {
    GameObject* object = CreateGameObject("busy");
    Button* button = object->AddComponent<Button>();
    std::string trace;
    int last = 0;
    button->AddListener([&] { button->RemoveListener(last); });
    for (int i = 1; i < MANY; ++i)
        last = button->AddListener([&trace, i] { trace += static_cast<char>('a' + i); });
    EventSystem::Tap(object);
    EXPECT_EQ(trace, "bcdefghij");  // the last one was removed before its turn
    EXPECT_EQ(button->ListenerCount(), MANY - 1);
}

}  // namespace
}  // namespace eng
