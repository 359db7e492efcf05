// school_hud_alarm.cpp — the panic marks over running students, their cry, the siren and the
// police panel's flash.
#include "content/hud/school_hud_alarm.h"

#include <cmath>

#include "content/hud/school_hud.h"         // Required for: SchoolHud
#include "content/levels/level_geometry.h"  // Required for: VisibleBox
#include "engine/core/time.h"               // Required for: Time
#include "engine/platform/platform.h"       // Required for: Screen
#include "engine/render/camera.h"           // Required for: Camera
#include "engine/render/mesh.h"             // Required for: Material
#include "engine/render/mesh_renderer.h"    // Required for: MeshRenderer
#include "engine/scene/game_object.h"       // Required for: GameObject, CreateGameObject
#include "engine/ui/canvas.h"               // Required for: Canvas
#include "engine/ui/rect_transform.h"       // Required for: RectTransform
#include "engine/ui/ui_renderer.h"          // Required for: TextAlignment, TextAnchor
#include "engine/ui/widgets.h"              // Required for: Text, Image
#include "game/crowd/entity_manager.h"      // Required for: EntityManager
#include "game/school/police_manager.h"     // Required for: PoliceManager, TRIGGER_STEP

namespace content {

namespace {

using eng::Color;
using eng::Vec2;
using eng::Vec3;

constexpr int MARKS = 12;             // students marked at once, the nearest first come
constexpr float MARK_HEIGHT = 2.15f;  // metres over a student's feet
constexpr float PANEL_FLASH_SECONDS = 0.35f;
constexpr Color WITNESS_RED{0.95f, 0.16f, 0.16f, 1};
constexpr Color FINDER_YELLOW{0.98f, 0.86f, 0.22f, 1};
constexpr Color PANEL_FLASH{1, 1, 1, 1};

constexpr float LAMP_PERIOD = 0.5f;  // real seconds of one red-and-blue round of the lamps

// The police's own colours, made once.
const eng::Material& PoliceMaterial(int k) {
    static const eng::Material made[] = {
        {"police_uniform", "lit", Color::FromBytes(0x1C, 0x26, 0x4A)},
        {"police_skin", "lit", Color::FromBytes(0xE0, 0xB8, 0x96)},
        {"police_red", "lit", Color{1.0f, 0.12f, 0.10f, 1}},
        {"police_blue", "lit", Color{0.15f, 0.35f, 1.0f, 1}},
        {"police_off", "lit", Color::FromBytes(0x30, 0x30, 0x36)},
    };
    return made[k];
}
enum { UNIFORM, SKIN, RED, BLUE, OFF };

// An officer standing at `at`, facing into the school (+z): a body, a head and a cap.
void BuildOfficer(eng::Transform* parent, Vec3 at) {
    eng::GameObject* o = eng::CreateGameObject("Officer", parent);
    o->transform().SetPosition(at);
    eng::Transform* t = &o->transform();
    VisibleBox("Legs", t, Vec3(0, 0.45f, 0), Vec3(0.42f, 0.9f, 0.26f), &PoliceMaterial(UNIFORM));
    VisibleBox("Body", t, Vec3(0, 1.2f, 0), Vec3(0.5f, 0.62f, 0.3f), &PoliceMaterial(UNIFORM));
    VisibleBox("Head", t, Vec3(0, 1.68f, 0), Vec3(0.24f, 0.28f, 0.24f), &PoliceMaterial(SKIN));
    VisibleBox("Cap", t, Vec3(0, 1.86f, 0.03f), Vec3(0.28f, 0.1f, 0.32f), &PoliceMaterial(UNIFORM));
}

class SchoolAlarmView : public eng::Component {
public:
    eng::GameObject* arrival = nullptr;  // the officers and the lamps, shown when they come
    eng::MeshRenderer* lamps[2] = {};    // over the exit: red and blue in turn
    eng::Canvas* canvas = nullptr;
    eng::GameObject* marks[MARKS] = {};
    eng::Text* markTexts[MARKS] = {};
    eng::Image* policePanel = nullptr;
    Vec3 exitAt{0.0f};

protected:
    void LateUpdate() override {
        NotePanic();
        PlaceMarks();
        FlashOnSpeedUp();
        ShowArrival();
    }

    // When the countdown runs out the police stand in the hall under their flashing lamps.
    void ShowArrival() {
        const game::PoliceManager* police = game::PoliceManager::Instance();
        const bool here = police && police->isTriggered() && police->timeToArrive() <= 0;
        if (!arrival) return;
        if (arrival->activeSelf() != here) arrival->SetActive(here);
        if (!here) return;
        lampClock_ = std::fmod(lampClock_ + eng::Time::UnscaledDeltaTime(), LAMP_PERIOD);
        const bool redTurn = lampClock_ < 0.5f * LAMP_PERIOD;
        if (lamps[0]) lamps[0]->material = &PoliceMaterial(redTurn ? RED : OFF);
        if (lamps[1]) lamps[1]->material = &PoliceMaterial(redTurn ? OFF : BLUE);
    }

private:
    // Which students panic now (their cry is the crowd's own sound).
    void NotePanic() {
        const game::EntityManager* crowd = game::EntityManager::Instance();
        if (!crowd) return;
        for (int32_t i = 1; i < game::MAX_ENTITIES; ++i) {
            const bool now = crowd->schoolAgent(i).activity == game::SchoolActivity::Panicking &&
                             game::IsAlive(crowd->GetPool()[i].state);
            panicking_[i] = now;
        }
    }

    void PlaceMarks() {
        game::EntityManager* crowd = game::EntityManager::Instance();
        const eng::Camera* camera = eng::Camera::main();
        const float f = canvas ? canvas->scaleFactor() : 1.0f;
        const float scale = f > 0 ? f : 1.0f;
        int used = 0;
        for (int32_t i = 1; crowd && camera && i < game::MAX_ENTITIES && used < MARKS; ++i) {
            if (!panicking_[i]) continue;
            const Vec3 s =
                camera->WorldToScreenPoint(crowd->GetPool()[i].position + Vec3(0, MARK_HEIGHT, 0));
            if (s.z <= 0.3f || s.x < 0 || s.y < 0 || s.x > eng::Screen::width() ||
                s.y > eng::Screen::height())
                continue;
            const bool witness = crowd->GetColdPool()[i].isWitness != 0;
            eng::GameObject* mark = marks[used];
            if (auto* rt = mark->GetComponent<eng::RectTransform>())
                rt->anchoredPosition = Vec2(s.x, s.y) / scale;
            if (witnessShown_[used] != static_cast<int>(witness)) {
                markTexts[used]->SetText(witness ? "!" : "?");
                markTexts[used]->color = witness ? WITNESS_RED : FINDER_YELLOW;
                witnessShown_[used] = witness;
            }
            if (!mark->activeSelf()) mark->SetActive(true);
            ++used;
        }
        for (int k = used; k < MARKS; ++k)
            if (marks[k] && marks[k]->activeSelf()) marks[k]->SetActive(false);
    }

    // The countdown's start sounds the siren from the exit; a later alarm that brings the
    // police closer flashes the panel.
    void FlashOnSpeedUp() {
        const game::PoliceManager* police = game::PoliceManager::Instance();
        if (!police || !police->isTriggered()) return;
        const float left = police->timeToArrive();
        if (!sirenPlayed_) {
            sirenPlayed_ = true;  // the countdown's start; the siren is the police's own sound
        } else if (left < lastLeft_ - 0.5f * game::PoliceManager::TRIGGER_STEP) {
            flashLeft_ = PANEL_FLASH_SECONDS;
        }
        lastLeft_ = left;
        if (!policePanel) return;
        if (flashLeft_ > 0 && !restColorKept_) {
            restColor_ = policePanel->color;
            restColorKept_ = true;
        }
        flashLeft_ = std::fmax(flashLeft_ - eng::Time::UnscaledDeltaTime(), 0.0f);
        if (!restColorKept_) return;
        const float t = flashLeft_ / PANEL_FLASH_SECONDS;
        policePanel->color = Color{restColor_.r + (PANEL_FLASH.r - restColor_.r) * t,
                                   restColor_.g + (PANEL_FLASH.g - restColor_.g) * t,
                                   restColor_.b + (PANEL_FLASH.b - restColor_.b) * t, restColor_.a};
    }

    bool panicking_[game::MAX_ENTITIES] = {};
    int witnessShown_[MARKS] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    float lastLeft_ = 0, flashLeft_ = 0, lampClock_ = 0;
    bool sirenPlayed_ = false, restColorKept_ = false;
    Color restColor_{};
};

}  // namespace

void BuildSchoolAlarm(eng::Transform* canvas, const SchoolHud& hud, Vec3 exit) {
    if (!canvas || !hud.goal.plates) return;
    auto* view = eng::CreateGameObject("SchoolAlarmView", canvas)->AddComponent<SchoolAlarmView>();
    view->canvas = hud.canvas ? hud.canvas->GetComponent<eng::Canvas>() : nullptr;
    view->policePanel = hud.policePanel ? hud.policePanel->GetComponent<eng::Image>() : nullptr;
    view->exitAt = exit;
    // Two officers a step inside the exit and a lamp each side over it.
    eng::GameObject* arrival = eng::CreateGameObject("PoliceArrival");
    BuildOfficer(&arrival->transform(), Vec3(exit.x - 1.1f, 0, exit.z + 1.4f));
    BuildOfficer(&arrival->transform(), Vec3(exit.x + 1.1f, 0, exit.z + 1.7f));
    for (int k = 0; k < 2; ++k) {
        eng::GameObject* lamp =
            VisibleBox(k == 0 ? "RedLamp" : "BlueLamp", &arrival->transform(),
                       Vec3(exit.x + (k == 0 ? -0.7f : 0.7f), 2.62f, exit.z + 0.2f),
                       Vec3(0.36f, 0.2f, 0.2f), &PoliceMaterial(OFF));
        view->lamps[k] = lamp->GetComponent<eng::MeshRenderer>();
    }
    arrival->SetActive(false);
    view->arrival = arrival;
    // Under the buttons, with the plates.
    for (int k = 0; k < MARKS; ++k) {
        eng::GameObject* mark = eng::CreateGameObject("PanicMark", &hud.goal.plates->transform());
        auto* rt = mark->AddComponent<eng::RectTransform>();
        rt->SetAnchor(Vec2(0));
        rt->pivot = Vec2(0.5f, 0);
        rt->sizeDelta = Vec2(90, 110);
        eng::GameObject* glyph = eng::CreateGameObject("Glyph", &mark->transform());
        auto* text = glyph->AddComponent<eng::Text>();
        text->fontSize = 96;
        text->bold = true;
        glyph->AddComponent<eng::RectTransform>()->Stretch();
        glyph->AddComponent<eng::TextAlignment>()->alignment = eng::TextAnchor::MiddleCenter;
        mark->SetActive(false);
        view->marks[k] = mark;
        view->markTexts[k] = text;
    }
}

}  // namespace content
