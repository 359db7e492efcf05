// The keyboard path into slot 0 and the player's input-action wrapper it reads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"            // Required for: LogLevel
#include "engine/input/input.h"         // Required for: Input, Key
#include "engine/scene/game_object.h"   // Required for: CreateGameObject
#include "game/player/input_handler.h"  // Required for: InputHandler
#include "game/player/player_input.h"   // Required for: PlayerInput
#include "touch_fixture.h"              // Required for: TouchTest

namespace game {

// Gives the tests the handler's controls. It stands in namespace game and not in the unnamed one
// below, because a class in an unnamed namespace cannot be named by a declaration elsewhere.
class InputHandlerTestAccess {
public:
    // The handler keeps ownership, so the pointer must not be deleted or used after the handler is
    // gone.
    static PlayerInput* Controls(const InputHandler& h) { return h._controls.get(); }
};

namespace {

using eng::Key;
using eng::Vec2;
using eng::Vec3;

// The tests that need a crowd make it before the handler, so that the handler finds it when it
// starts.
class InputHandlerTest : public TouchTest {
protected:
    InputHandler* MakeHandler() {
        return eng::CreateGameObject("Keyboard")->AddComponent<InputHandler>();
    }
};

// Keys held together, with the direction and state that slot 0 must have after one frame.
struct KeysCase {
    std::vector<Key> held;
    Vec3 direction;
    EntityState state;
};

// W and S run along z, A and D along x, and y stays exactly 0. The keys count as on or off, so the
// state is Walk or Idle and the Run set beforehand must not survive.
TEST_F(InputHandlerTest, WasdSteersSlotZeroInWorldAxesAndOnlyEverWalks) {
    // One over the square root of two: W and D together give (1, 1), which is scaled to length 1
    // so that diagonals are not faster.
    const float d = 0.70710677f;
    // Opposite keys cancel before the state is chosen. W, S and D leave (1, 0, 0) and Walk, while
    // all four keys leave nothing and Idle.
    const std::vector<KeysCase> cases = {
        {{Key::W}, {0, 0, 1}, EntityState::Walk},
        {{Key::S}, {0, 0, -1}, EntityState::Walk},
        {{Key::A}, {-1, 0, 0}, EntityState::Walk},
        {{Key::D}, {1, 0, 0}, EntityState::Walk},
        {{Key::W, Key::D}, {d, 0, d}, EntityState::Walk},
        {{Key::S, Key::A}, {-d, 0, -d}, EntityState::Walk},
        {{Key::W, Key::S}, {0, 0, 0}, EntityState::Idle},
        {{Key::A, Key::D}, {0, 0, 0}, EntityState::Idle},
        {{Key::W, Key::S, Key::D}, {1, 0, 0}, EntityState::Walk},
        {{Key::W, Key::A, Key::S, Key::D}, {0, 0, 0}, EntityState::Idle},
        {{Key::Up, Key::Space}, {0, 0, 0}, EntityState::Idle},  // not bound to "Move"
    };
    for (const KeysCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.held.size() << " keys, first " << static_cast<int>(c.held[0]));
        // No row releases its keys, so the restart has to come first to keep them out of the next
        // row.
        Restart();
        EntityManager* em = MakeEntityManager();
        MakeHandler();
        em->SetState(0, EntityState::Run);  // the keyboard must put it back to Walk or Idle
        for (Key k : c.held) PressKey(k, true);
        Step();
        const HotData& player = em->GetPool()[0];
        EXPECT_NEAR(player.moveDirection.x, c.direction.x, 1e-5f);
        EXPECT_EQ(player.moveDirection.y, 0.0f);
        EXPECT_NEAR(player.moveDirection.z, c.direction.z, 1e-5f);
        EXPECT_EQ(player.state, c.state);
        // The manual flag goes with movement and not with held keys: W and S together hold two
        // keys and still leave it false.
        EXPECT_EQ(em->_isManualInputActive, c.state == EntityState::Walk);
    }
}

// The log line is written per frame, not per change, so two frames with D held give exactly two
// lines and the release frame gives one.
TEST_F(InputHandlerTest, ReleasingTheKeysIdlesAndEveryFrameIsLogged) {
    EntityManager* em = MakeEntityManager();
    MakeHandler();
    eng::test::LogCapture log;
    PressKey(Key::D, true);
    Step(2);
    EXPECT_EQ(em->GetPool()[0].state, EntityState::Walk);
    EXPECT_EQ(log.Count(eng::LogLevel::Info, "isMoving: true"), 2);
    PressKey(Key::D, false);
    Step();
    const HotData& player = em->GetPool()[0];
    EXPECT_EQ(player.state, EntityState::Idle);
    EXPECT_EQ(player.moveDirection, Vec3(0.0f));
    EXPECT_FALSE(em->_isManualInputActive);
    EXPECT_EQ(log.Count(eng::LogLevel::Info, "isMoving: false"), 1);
}

// For a dead player the handler stops early: the direction is cleared, but the state, the manual
// flag and the log are not touched.
TEST_F(InputHandlerTest, ADeadPlayerHasItsDirectionZeroedAndNothingElse) {
    EntityManager* em = MakeEntityManager();
    MakeHandler();
    // The handler gets a normal frame before the death, so the log captured below holds only what
    // it does for a dead player.
    Step();
    em->SetState(0, EntityState::Dead);
    HotData& player = em->GetPool()[0];
    // A direction other than zero, since otherwise the clearing could not be seen.
    player.moveDirection = Vec3(0.5f, 0, 0);
    eng::test::LogCapture log;
    PressKey(Key::W, true);
    Step();
    EXPECT_EQ(player.moveDirection, Vec3(0.0f));
    EXPECT_EQ(player.state, EntityState::Dead);
    EXPECT_FALSE(em->_isManualInputActive);
    EXPECT_FALSE(log.Contains("isMoving"));
}

TEST_F(InputHandlerTest, WithoutACrowdItReportsOnceAndDoesNothing) {
    // Capturing starts before the handler exists, so a report made while it is created or started
    // is counted too.
    eng::test::LogCapture log;
    MakeHandler();
    PressKey(Key::W, true);
    Step(3);
    EXPECT_EQ(log.Count(eng::LogLevel::Error, "InputHandler: EntityManager not found!"), 1);
    EXPECT_FALSE(log.Contains("isMoving"));
}

// The action map follows the component's enabled state in both directions.
TEST_F(InputHandlerTest, ItsPlayerMapIsEnabledWhileItIs) {
    MakeEntityManager();
    InputHandler* h = MakeHandler();
    PlayerInput* controls = InputHandlerTestAccess::Controls(*h);
    ASSERT_NE(controls, nullptr);
    EXPECT_TRUE(controls->Player().enabled());
    h->SetEnabled(false);
    EXPECT_FALSE(controls->Player().enabled());
    // W goes down while the map is disabled and reads as zero. It is not pressed again after
    // enabling, so the last check shows that the read takes the key's current state and needs no
    // new press.
    eng::Input::SetKey(Key::W, true);
    EXPECT_EQ(controls->Player().ReadMove(), Vec2(0.0f));
    h->SetEnabled(true);
    EXPECT_EQ(controls->Player().ReadMove(), Vec2(0, 1));
}

// --- PlayerInput --------------------------------------------------------------------------

class PlayerInputTest : public eng::test::EngineTest {};

// Replaces every occurrence. The search goes on behind the inserted text, so a replacement that
// contains the searched text does not loop. The searched text must not be empty, as it would then
// be found forever.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Checks the built-in description piece by piece, then reads it through a held key.
TEST_F(PlayerInputTest, TheEmbeddedDescriptionGivesMoveOnWasd) {
    std::string error;
    auto controls = PlayerInput::Create(error);
    ASSERT_NE(controls, nullptr) << error;
    EXPECT_EQ(error, "");
    EXPECT_EQ(controls->asset()->name(), "PlayerInput");
    const eng::InputAction* move = controls->Player().Move();
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(move->name(), "Move");
    EXPECT_EQ(move->type(), eng::InputActionType::Value);
    EXPECT_EQ(move->expectedControlType(), "Vector2");
    EXPECT_TRUE(move->initialStateCheck());
    EXPECT_EQ(controls->Player().Get()->name(), "Player");

    const std::vector<eng::InputBinding>& b = controls->Player().Get()->bindings();
    // One composite entry followed by its four parts. The count is asserted because the loop below
    // indexes up to 4.
    ASSERT_EQ(b.size(), 5u);
    EXPECT_TRUE(b[0].isComposite);
    EXPECT_EQ(b[0].name, "2D Vector");
    EXPECT_EQ(b[0].path, "2DVector");
    const char* parts[] = {"up", "down", "left", "right"};
    const Key keys[] = {Key::W, Key::S, Key::A, Key::D};
    // Entry 0 is the composite itself, so part i is found at i + 1.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(b[i + 1].name, parts[i]);
        EXPECT_TRUE(b[i + 1].isPartOfComposite);
        EXPECT_EQ(b[i + 1].key, keys[i]);
        EXPECT_EQ(b[i + 1].action, "Move");
    }

    eng::Input::SetKey(Key::A, true);
    EXPECT_EQ(controls->Player().ReadMove(), Vec2(0.0f)) << "disabled until enabled";
    controls->Enable();
    EXPECT_TRUE(controls->Player().enabled());
    EXPECT_EQ(controls->Player().ReadMove(), Vec2(-1, 0));
    controls->Disable();
    EXPECT_FALSE(controls->enabled());
}

// A damaged description and the text its refusal has to mention.
struct BrokenCase {
    std::string description;
    std::string message;  // the error must contain this
};

// Each damaged description must give a null result and an error that names the cause, so a wrong
// asset shows up at creation and not as a dead stick.
TEST_F(PlayerInputTest, ADescriptionWithoutTheMapOrTheActionIsRefused) {
    const std::string good(PlayerInput::EmbeddedDescription());
    // The quotes belong to the searched text: "Player" in quotes does not match "PlayerInput".
    // Renaming "Move" changes the bindings as well as the action, so the missing action is the
    // only fault left. The banana row reports bindings[1] because the composite is entry 0 and W
    // follows it.
    const std::vector<BrokenCase> cases = {
        {Replace(good, "\"Player\"", "\"Menu\""), "PlayerInput: no action map \"Player\""},
        {Replace(good, "\"Move\"", "\"Jump\""),
         "PlayerInput: action map \"Player\" has no action \"Move\""},
        {good.substr(0, good.size() / 2), "PlayerInput: $: malformed JSON"},
        {Replace(good, "<Keyboard>/w", "<Keyboard>/banana"),
         "PlayerInput: $.maps[0].bindings[1].path: unknown keyboard key"},
        {"{\"name\": \"PlayerInput\", \"maps\": []}", "no action map \"Player\""},
    };
    for (const BrokenCase& c : cases) {
        SCOPED_TRACE(c.message);
        std::string error;
        EXPECT_EQ(PlayerInput::Create(c.description, error), nullptr);
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

// Disposing is final: the asset is gone, reads give zero, and neither Enable call brings it back
// or fails.
TEST_F(PlayerInputTest, AfterDisposeItReadsNothingAndSwitchesNothing) {
    std::string error;
    auto controls = PlayerInput::Create(error);
    ASSERT_NE(controls, nullptr);
    controls->Enable();
    // W stays down to the end, so the zero read after Dispose comes from the disposal and not from
    // a released key.
    eng::Input::SetKey(Key::W, true);
    ASSERT_EQ(controls->Player().ReadMove(), Vec2(0, 1));
    controls->Dispose();
    EXPECT_EQ(controls->asset(), nullptr);
    EXPECT_EQ(controls->Player().ReadMove(), Vec2(0.0f));
    controls->Enable();
    controls->Player().Enable();
    EXPECT_FALSE(controls->enabled());
    EXPECT_FALSE(controls->Player().enabled());
}

}  // namespace
}  // namespace game
