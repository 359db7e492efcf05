// Input-action assets: parsing, key names, 2D Vector composites read from the keys, switching
// maps on and off, and the refusal of every kind of bad text.
#include "engine/input/input_actions.h"  // Required for: InputBinding, InputAction, InputActionMap

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "engine/input/input.h"           // Required for: Input, Key
#include "tests/engine/engine_fixture.h"  // Required for: EngineTest

namespace eng {
namespace {

// A map "Walk" with "Move" on WASD plus the arrows (two composites) and "Jump" on space, and a
// map "Menu" with "Back" on escape.
constexpr const char* TWO_MAPS = R"js({
  "version": 1,
  "name": "Test",
  "maps": [
    {"name": "Walk", "id": "m1",
     "actions": [
       {"name": "Move", "type": "Value", "id": "a1", "expectedControlType": "Vector2",
        "processors": "", "interactions": "", "initialStateCheck": true},
       {"name": "Jump", "type": "Button", "id": "a2", "expectedControlType": "Button",
        "processors": "", "interactions": "", "initialStateCheck": false}
     ],
     "bindings": [
       {"name": "2D Vector", "id": "b1", "path": "2DVector", "interactions": "", "processors": "",
        "groups": "", "action": "Move", "isComposite": true, "isPartOfComposite": false},
       {"name": "up", "id": "b2", "path": "<Keyboard>/w", "interactions": "", "processors": "",
        "groups": "", "action": "Move", "isComposite": false, "isPartOfComposite": true},
       {"name": "down", "id": "b3", "path": "<Keyboard>/s", "interactions": "", "processors": "",
        "groups": "", "action": "Move", "isComposite": false, "isPartOfComposite": true},
       {"name": "left", "id": "b4", "path": "<Keyboard>/a", "interactions": "", "processors": "",
        "groups": "", "action": "Move", "isComposite": false, "isPartOfComposite": true},
       {"name": "right", "id": "b5", "path": "<Keyboard>/d", "interactions": "", "processors": "",
        "groups": "", "action": "Move", "isComposite": false, "isPartOfComposite": true},
       {"name": "Arrows", "path": "2DVector(mode=1)", "action": "Move", "isComposite": true},
       {"name": "Up", "path": "<Keyboard>/upArrow", "isPartOfComposite": true},
       {"name": "down", "path": "<Keyboard>/downArrow", "isPartOfComposite": true},
       {"name": "left", "path": "<Keyboard>/leftArrow", "isPartOfComposite": true},
       {"name": "right", "path": "<keyboard>/RIGHTARROW", "isPartOfComposite": true},
       {"name": "", "path": "<Keyboard>/space", "action": "Jump"},
       {"name": "", "path": "", "action": "Jump"}
     ]},
    {"name": "Menu", "actions": [{"name": "Back", "type": "Button"}],
     "bindings": [{"path": "<Keyboard>/escape", "action": "Back"}]}
  ],
  "controlSchemes": []
})js";

// Starts from cleared input, so the list given is the complete set of held keys. A second call
// replaces the first: Hold({W, Up}) followed by Hold({Up}) is meant to leave W released.
void Hold(std::initializer_list<Key> keys) {
    Input::Reset();
    for (Key k : keys) Input::SetKey(k, true);
}

// Gives each test a freshly parsed TWO_MAPS asset, with direct pointers to the "Walk" map and its
// two actions. No map is enabled here, so a test has to call Enable() on the map or the asset
// before it can expect a value other than zero.
class InputActionsTest : public test::EngineTest {
protected:
    void SetUp() override {
        // This override hides the base version, so the engine reset has to be called by hand, and
        // before the asset is built. TearDown is not overridden and still runs from the base
        // class.
        EngineTest::SetUp();
        std::string error;
        asset = InputActionAsset::FromJson(TWO_MAPS, "test.inputactions", error);
        // A fatal assertion in SetUp makes gtest skip the test body. The tests can therefore use
        // asset, walk, move and jump without null checks of their own.
        ASSERT_NE(asset, nullptr) << error;
        walk = asset->FindActionMap("Walk");
        ASSERT_NE(walk, nullptr);
        move = walk->FindAction("Move");
        jump = walk->FindAction("Jump");
        ASSERT_NE(move, nullptr);
        ASSERT_NE(jump, nullptr);
    }

    // Owns the map and actions that the raw pointers below refer to; replacing or releasing it
    // would leave them dangling.
    std::unique_ptr<InputActionAsset> asset;
    // Not const, unlike the two actions, because tests switch the map on and off through it.
    InputActionMap* walk = nullptr;
    const InputAction* move = nullptr;
    const InputAction* jump = nullptr;
};

TEST_F(InputActionsTest, TheTextIsReadIntoMapsActionsAndBindings) {
    EXPECT_EQ(asset->name(), "Test");
    ASSERT_EQ(asset->mapCount(), 2);
    EXPECT_EQ(walk->id(), "m1");
    ASSERT_EQ(walk->actionCount(), 2);
    EXPECT_EQ(move->id(), "a1");
    EXPECT_EQ(move->type(), InputActionType::Value);
    EXPECT_EQ(move->expectedControlType(), "Vector2");
    EXPECT_TRUE(move->initialStateCheck());
    // Compares addresses, so the action has to refer back to the very map it was found in, not to
    // an equal copy.
    EXPECT_EQ(&move->actionMap(), walk);
    EXPECT_EQ(jump->type(), InputActionType::Button);
    EXPECT_FALSE(jump->initialStateCheck());

    const std::vector<InputBinding>& b = walk->bindings();
    // Composites and their parts are kept flat in text order: WASD header at 0 with parts at 1 to
    // 4, arrows header at 5 with parts at 6 to 9, then the two "Jump" bindings at 10 and 11.
    ASSERT_EQ(b.size(), 12u);
    EXPECT_EQ(b[0].name, "2D Vector");
    EXPECT_TRUE(b[0].isComposite);
    EXPECT_FALSE(b[0].isPartOfComposite);
    // Key::Count is the "no key" value. A composite header has no key of its own; its parts carry
    // them.
    EXPECT_EQ(b[0].key, Key::Count);
    EXPECT_EQ(b[1].name, "up");
    EXPECT_EQ(b[1].id, "b2");
    EXPECT_TRUE(b[1].isPartOfComposite);
    EXPECT_EQ(b[1].key, Key::W);
    EXPECT_EQ(b[9].key, Key::Right);  // device and key names ignore case
    EXPECT_EQ(b[10].key, Key::Space);
    EXPECT_EQ(b[11].key, Key::Count);  // an empty path binds nothing
}

// Names are matched whole and without regard to case, and Key::Count is expected for the rest.
// "ww" shows that a known prefix is not enough, and "up" is the name of a composite part, while
// the key is called "upArrow".
TEST_F(InputActionsTest, KeyboardControlNamesMapToKeys) {
    const struct {
        const char* name;
        Key key;
    } cases[] = {
        {"w", Key::W},
        {"A", Key::A},
        {"s", Key::S},
        {"d", Key::D},
        {"upArrow", Key::Up},
        {"downarrow", Key::Down},
        {"leftArrow", Key::Left},
        {"rightArrow", Key::Right},
        {"space", Key::Space},
        {"enter", Key::Enter},
        {"escape", Key::Escape},
        {"q", Key::Q},
        {"e", Key::E},
        {"f", Key::F},
        {"r", Key::R},
        {"tab", Key::Tab},
        {"1", Key::Num1},
        {"2", Key::Num2},
        {"3", Key::Num3},
        {"f11", Key::F11},
        {"F12", Key::F12},
        {"x", Key::Count},
        {"", Key::Count},
        {"ww", Key::Count},
        {"up", Key::Count},
    };
    for (const auto& c : cases) EXPECT_EQ(KeyFromControlName(c.name), c.key) << c.name;
}

// Keys held together and the vector "Move" should give for them. Whether the action counts as
// pressed is derived from the value and not listed.
struct ReadCase {
    std::vector<Key> held;
    Vec2 value;
};

// "Move" has two composites, WASD in the default mode and the arrows with mode=1, and the results
// are chosen between, not added. With W, Up and Right held, WASD gives (0, 1) of length 1 and the
// arrows give (1, 1) of length about 1.41, so the arrows win. D and Left give two vectors of
// length 1, and the earlier composite decides: (1, 0) rather than a cancelled (0, 0).
TEST_F(InputActionsTest, AComposite2DVectorReadsItsKeysAndOppositesCancel) {
    // One over the square root of two: W and D add up to (1, 1), and dividing by its length gives
    // this in both components.
    const float d = 0.70710677f;
    const std::vector<ReadCase> cases = {
        {{}, {0, 0}},
        {{Key::W}, {0, 1}},
        {{Key::S}, {0, -1}},
        {{Key::A}, {-1, 0}},
        {{Key::D}, {1, 0}},
        {{Key::W, Key::S}, {0, 0}},
        {{Key::A, Key::D}, {0, 0}},
        {{Key::W, Key::D}, {d, d}},  // normalised by default
        {{Key::S, Key::A}, {-d, -d}},
        {{Key::W, Key::A, Key::D}, {0, 1}},
        {{Key::Up, Key::Right}, {1, 1}},  // mode=1: not normalised
        {{Key::Left}, {-1, 0}},
        {{Key::W, Key::Up, Key::Right}, {1, 1}},  // the stronger composite wins
        {{Key::D, Key::Left}, {1, 0}},            // equally strong: the first one
        {{Key::Space, Key::Escape}, {0, 0}},      // other actions' keys
    };
    // Enabled once for the whole table; the input reset inside the loop must clear keys but leave
    // the map switched on.
    walk->Enable();
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.held.size() << " keys, value " << c.value.x << ", " << c.value.y);
        // Same steps as Hold(), written out because Hold() takes an initializer list and the keys
        // here are in a vector. Without the reset, keys of earlier cases would stay down and mix
        // into later ones.
        Input::Reset();
        for (Key k : c.held) Input::SetKey(k, true);
        const Vec2 v = move->ReadVector2();
        EXPECT_NEAR(v.x, c.value.x, 1e-6f);
        EXPECT_NEAR(v.y, c.value.y, 1e-6f);
        // Pressed follows the resulting vector, not the number of keys down: with W and S both
        // held the value is (0, 0), and the action must report that it is not pressed.
        EXPECT_EQ(move->IsPressed(), c.value != Vec2(0.0f));
    }
}

// Uses mode=1 on purpose-relevant ground: without normalising, counting both "up" keys would show
// as (0, 2). In the default mode that sum would shrink back to (0, 1) and the double count would
// go unnoticed.
TEST_F(InputActionsTest, SeveralKeysForOneDirectionPushItOnce) {
    std::string error;
    auto a = InputActionAsset::FromJson(R"js({"maps": [{"name": "M",
        "actions": [{"name": "Move"}],
        "bindings": [
          {"path": "2DVector(mode=1)", "action": "Move", "isComposite": true},
          {"name": "up", "path": "<Keyboard>/w", "isPartOfComposite": true},
          {"name": "up", "path": "<Keyboard>/upArrow", "isPartOfComposite": true}]}]})js",
                                        "multi", error);
    ASSERT_NE(a, nullptr) << error;
    a->Enable();
    const InputAction* m = a->FindActionMap("M")->FindAction("Move");
    Hold({Key::W, Key::Up});
    EXPECT_EQ(m->ReadVector2(), Vec2(0, 1));
    // The second key bound to "up" must also work alone, so neither binding may replace the other.
    Hold({Key::Up});
    EXPECT_EQ(m->ReadVector2(), Vec2(0, 1));
}

// A plain key has no direction, so "Jump" reports pressed while its vector stays zero.
TEST_F(InputActionsTest, PlainKeyBindingsPressButtonActionsButGiveNoVector) {
    asset->Enable();
    Hold({Key::Space});
    EXPECT_TRUE(jump->IsPressed());
    EXPECT_EQ(jump->ReadVector2(), Vec2(0.0f));
    EXPECT_FALSE(move->IsPressed());
    // Hold() lets go of Space first, so "Jump" must read as released even though another map key
    // is down.
    Hold({Key::W});
    EXPECT_FALSE(jump->IsPressed());
}

TEST_F(InputActionsTest, MapsAreSwitchedOneByOneOrAllTogether) {
    InputActionMap* menu = asset->FindActionMap("Menu");
    ASSERT_NE(menu, nullptr);
    const InputAction* back = menu->FindAction("Back");
    ASSERT_NE(back, nullptr);
    // Set once and left alone for the rest of the test, so every later change in a reading comes
    // from switching maps, not from the keys.
    Hold({Key::W, Key::Escape});

    EXPECT_FALSE(asset->enabled()) << "maps start disabled";
    EXPECT_EQ(move->ReadVector2(), Vec2(0.0f));
    EXPECT_FALSE(back->IsPressed());

    menu->Enable();
    // One enabled map is enough for the asset to count as enabled; "Walk" is still off at this
    // point, and its actions report that.
    EXPECT_TRUE(asset->enabled());
    EXPECT_TRUE(back->IsPressed());
    EXPECT_FALSE(move->enabled());
    EXPECT_EQ(move->ReadVector2(), Vec2(0.0f));

    asset->Enable();
    EXPECT_TRUE(walk->enabled());
    // W has been down since before the map was enabled, and it is expected to be read at once,
    // without a new key press.
    EXPECT_EQ(move->ReadVector2(), Vec2(0, 1));

    walk->Disable();
    EXPECT_EQ(move->ReadVector2(), Vec2(0.0f));
    // "Menu" is still on, so switching off "Walk" alone does not turn the asset off.
    EXPECT_TRUE(asset->enabled());

    asset->Disable();
    EXPECT_FALSE(asset->enabled());
    EXPECT_FALSE(menu->enabled());
    EXPECT_FALSE(back->IsPressed());
}

// Messages begin with the source name passed to FromJson, "test.inputactions", not with the
// asset's own "name" field, which is "Test".
TEST_F(InputActionsTest, MissingMapsAndActionsAreNamedInTheMessage) {
    std::string error;
    EXPECT_EQ(asset->FindActionMap("Player", &error), nullptr);
    EXPECT_EQ(error, "test.inputactions: no action map \"Player\"");
    EXPECT_EQ(walk->FindAction("Fly", &error), nullptr);
    EXPECT_EQ(error, "test.inputactions: action map \"Walk\" has no action \"Fly\"");
    // Unlike device and key names, map names are case-sensitive. The error argument is optional
    // and left out here.
    EXPECT_EQ(asset->FindActionMap("walk"), nullptr) << "names match exactly";
}

// One text that must be refused, paired with its error. The message is compared in full, so a
// change of wording in the parser has to be made here too.
struct BadCase {
    const char* text;
    const char* message;  // the whole error
};

TEST_F(InputActionsTest, BadTextIsRefusedWithThePlaceAndTheProblem) {
    // Places are written as a path from the root "$" with indices from 0, while byte positions
    // count from 1: the text {"maps": [ is 10 bytes long, so its error is near byte 11. The case
    // that fails at bindings[2] shows that a plain binding ends the composite before it, so a part
    // after it has nothing to belong to.
    const BadCase cases[] = {
        {"", "bad: $: malformed JSON near byte 1"},
        {"{\"maps\": [", "bad: $: malformed JSON near byte 11"},
        {"[]", "bad: $: must be an object"},
        {"{}", "bad: $: missing field \"maps\""},
        {R"js({"maps": {}})js", "bad: $.maps: must be an array"},
        {R"js({"version": 2, "maps": []})js",
         "bad: $.version: unsupported version (only 1 is read)"},
        {R"js({"name": 5, "maps": []})js", "bad: $.name: must be a string"},
        {R"js({"maps": [], "controlSchemes": 1})js", "bad: $.controlSchemes: must be an array"},
        {R"js({"maps": [3]})js", "bad: $.maps[0]: must be an object"},
        {R"js({"maps": [{"actions": []}]})js", "bad: $.maps[0]: missing field \"name\""},
        {R"js({"maps": [{"name": ""}]})js", "bad: $.maps[0].name: must not be empty"},
        {R"js({"maps": [{"name": "A"}, {"name": "A"}]})js",
         "bad: $.maps[1].name: a second map \"A\""},
        {R"js({"maps": [{"name": "A", "actions": [{"name": "M"}, {"name": "M"}]}]})js",
         "bad: $.maps[0].actions[1].name: a second action \"M\""},
        {R"js({"maps": [{"name": "A", "actions": [{"name": "M", "type": "Axis"}]}]})js",
         "bad: $.maps[0].actions[0].type: unknown action type \"Axis\" (Value, Button or "
         "PassThrough)"},
        {R"js({"maps": [{"name": "A", "actions": [{"name": "M", "initialStateCheck": 1}]}]})js",
         "bad: $.maps[0].actions[0].initialStateCheck: must be true or false"},
        {R"js({"maps": [{"name": "A", "bindings": [{"action": "M"}]}]})js",
         "bad: $.maps[0].bindings[0]: missing field \"path\""},
        {R"js({"maps": [{"name": "A", "bindings": [{"path": "<Keyboard>/w", "action": "M"}]}]})js",
         "bad: $.maps[0].bindings[0].action: no action \"M\" in map \"A\""},
        {R"js({"maps": [{"name": "A", "bindings": [{"path": "<Keyboard>/w",
              "isComposite": "yes"}]}]})js",
         "bad: $.maps[0].bindings[0].isComposite: must be true or false"},
        {R"js({"maps": [{"name": "A", "bindings": [{"path": "2DVector", "isComposite": true,
              "isPartOfComposite": true}]}]})js",
         "bad: $.maps[0].bindings[0]: a binding cannot be a composite and a part of one"},
        {R"js({"maps": [{"name": "A", "bindings": [{"name": "up", "path": "<Keyboard>/w",
              "isPartOfComposite": true}]}]})js",
         "bad: $.maps[0].bindings[0]: a composite part without a composite before it"},
        {R"js({"maps": [{"name": "A", "bindings": [{"path": "2DVector", "isComposite": true},
              {"path": "<Keyboard>/w"}, {"name": "up", "path": "<Keyboard>/w",
              "isPartOfComposite": true}]}]})js",
         "bad: $.maps[0].bindings[2]: a composite part without a composite before it"},
        {R"js({"maps": [{"name": "A", "bindings": [{"path": "1DAxis", "isComposite": true}]}]})js",
         "bad: $.maps[0].bindings[0].path: unknown composite \"1DAxis\" (only 2DVector)"},
        {R"js({"maps": [{"name": "A", "bindings": [{"path": "2DVector(mode=7)",
              "isComposite": true}]}]})js",
         "bad: $.maps[0].bindings[0].path: unknown composite parameters in "
         "\"2DVector(mode=7)\" (mode=0, 1 or 2)"},
        {R"js({"maps": [{"name": "A", "bindings": [{"path": "2DVector", "isComposite": true},
              {"name": "forward", "path": "<Keyboard>/w", "isPartOfComposite": true}]}]})js",
         "bad: $.maps[0].bindings[1].name: unknown 2D Vector part \"forward\" (up, down, left "
         "or right)"},
        {R"js({"maps": [{"name": "A", "bindings": [{"path": "<Keyboard>/ctrl"}]}]})js",
         "bad: $.maps[0].bindings[0].path: unknown keyboard key in \"<Keyboard>/ctrl\""},
        {R"js({"maps": [{"name": "A", "bindings": [{"path": "<Gamepad>/leftStick"}]}]})js",
         "bad: $.maps[0].bindings[0].path: unsupported control path \"<Gamepad>/leftStick\" "
         "(only <Keyboard>/<key>)"},
        {R"js({"maps": [{"name": "A", "bindings": [{"path": "<Keyboard>/"}]}]})js",
         "bad: $.maps[0].bindings[0].path: unsupported control path \"<Keyboard>/\" (only "
         "<Keyboard>/<key>)"},
    };
    for (const BadCase& c : cases) {
        // Filled beforehand so that a refusal which leaves the string untouched, or appends to it,
        // fails the comparison below.
        std::string error = "stale";
        EXPECT_EQ(InputActionAsset::FromJson(c.text, "bad", error), nullptr) << c.text;
        EXPECT_EQ(error, c.message) << c.text;
    }
}

// A map name is all this text supplies. Version, asset name, actions, bindings and control schemes
// are absent and must fall back to defaults instead of being refused.
TEST_F(InputActionsTest, OptionalPartsMayBeLeftOut) {
    std::string error = "stale";
    auto a = InputActionAsset::FromJson(R"js({"maps": [{"name": "Only"}]})js", "min", error);
    ASSERT_NE(a, nullptr) << error;
    // Success has to clear the earlier content, so an old message cannot be mistaken for a new
    // failure.
    EXPECT_EQ(error, "");
    EXPECT_EQ(a->name(), "");
    ASSERT_EQ(a->mapCount(), 1);
    EXPECT_EQ(a->map(0).actionCount(), 0);
    EXPECT_TRUE(a->map(0).bindings().empty());
}

// An empty action on a composite is accepted, unlike an unknown action name, which is refused. Its
// parts must then drive nothing, even though "Move" is the one action in the map.
TEST_F(InputActionsTest, ACompositeWithoutAnActionFeedsNothing) {
    std::string error;
    auto a = InputActionAsset::FromJson(R"js({"maps": [{"name": "M",
        "actions": [{"name": "Move"}],
        "bindings": [
          {"path": "2DVector", "action": "", "isComposite": true},
          {"name": "up", "path": "<Keyboard>/w", "isPartOfComposite": true}]}]})js",
                                        "loose", error);
    ASSERT_NE(a, nullptr) << error;
    // With the map enabled and W held, the missing link to an action is the remaining reason for a
    // zero vector.
    a->Enable();
    Hold({Key::W});
    EXPECT_EQ(a->FindActionMap("M")->FindAction("Move")->ReadVector2(), Vec2(0.0f));
}

}  // namespace
}  // namespace eng
