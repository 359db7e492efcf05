// ui_kinds_test.cpp — the UI kinds worked out once per component: each UI class (and a class
// derived from one) has its bits, a component that only handles pointer events is a pointer
// handler, other components are none of them; a lookup skips components being destroyed; the
// bits are kept in the component, so a later look gives the same answer without asking again.
#include <gtest/gtest.h>

#include "engine/scene/game_object.h"     // Required for: GameObject, CreateGameObject, Destroy
#include "engine/ui/pointer_events.h"     // Required for: PointerEventData, IPointerDownHandler
#include "engine/ui/rect_transform.h"     // Required for: RectTransform
#include "engine/ui/ui_kinds.h"           // Required for: UIKindsOf, FindUIPart
#include "engine/ui/ui_renderer.h"        // Required for: TextAlignment
#include "engine/ui/widgets.h"            // Required for: Text, Image, Button
#include "tests/engine/engine_fixture.h"  // Required for: EngineTest

namespace eng {
namespace {

struct TintedImage : Image {};  // a class derived from a UI class is still that kind
struct TapCounter : Component, IPointerDownHandler {
    int taps = 0;
    void OnPointerDown(const PointerEventData&) override { ++taps; }
};
struct Spinner : Component {};

class UIKindsTest : public test::EngineTest {};

TEST_F(UIKindsTest, EachComponentHasTheKindsOfItsClass) {
    GameObject* o = CreateGameObject("o");
    struct Case {
        Component* c;
        uint16_t kinds;
    };
    const Case cases[] = {
        {o->AddComponent<RectTransform>(), UI_RECT_TRANSFORM},
        {o->AddComponent<Image>(), UI_IMAGE},
        {o->AddComponent<TintedImage>(), UI_IMAGE},
        {o->AddComponent<Text>("hi"), UI_TEXT},
        {o->AddComponent<Button>(), UI_BUTTON},
        {o->AddComponent<TextAlignment>(), UI_TEXT_ALIGNMENT},
        {o->AddComponent<TapCounter>(), UI_POINTER_HANDLER},
        {o->AddComponent<Spinner>(), 0},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(k.c->lookupKinds(), 0) << "nothing worked out before the first look";
        EXPECT_EQ(UIKindsOf(*k.c), UI_KINDS_KNOWN | k.kinds);
        EXPECT_EQ(k.c->lookupKinds(), UI_KINDS_KNOWN | k.kinds) << "kept in the component";
    }
    EXPECT_EQ(FindUIPart<Image>(*o, UI_IMAGE), cases[1].c) << "the first of the kind";
    EXPECT_EQ(FindUIPart<Button>(*o, UI_BUTTON), cases[4].c);
}

TEST_F(UIKindsTest, ALookupSkipsAComponentBeingDestroyedAsGetComponentDoes) {
    GameObject* o = CreateGameObject("o");
    auto* first = o->AddComponent<Button>();
    auto* second = o->AddComponent<Button>();
    Destroy(first);
    EXPECT_EQ(FindUIPart<Button>(*o, UI_BUTTON), second);
    EXPECT_EQ(FindUIPart<Button>(*o, UI_BUTTON), o->GetComponent<Button>());
    EXPECT_EQ(FindUIPart<Image>(*o, UI_IMAGE), nullptr);
}

}  // namespace
}  // namespace eng
