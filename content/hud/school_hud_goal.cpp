// school_hud_goal.cpp — the opening card, the objective line, the target marker with its edge
// arrow and the room plates of the school day.
#include "content/hud/school_hud_goal.h"

#include <cmath>
#include <string>

#include "content/hud/edge_arrow.h"  // Required for: EdgeArrow, BuildEdgeArrow, PointEdgeArrow
#include "content/hud/hud_art.h"     // Required for: ButtonDiscSprite, PanelSprite, PillSprite
#include "content/hud/school_hud.h"  // Required for: SchoolHud
#include "engine/core/time.h"        // Required for: Time
#include "engine/physics/layers.h"   // Required for: Layers, LayerMask
#include "engine/physics/physics.h"  // Required for: Physics
#include "engine/physics/rigidbody.h"
#include "engine/platform/platform.h"           // Required for: Screen
#include "engine/render/camera.h"               // Required for: Camera
#include "engine/scene/game_object.h"           // Required for: GameObject, CreateGameObject
#include "engine/ui/canvas.h"                   // Required for: Canvas
#include "engine/ui/rect_transform.h"           // Required for: RectTransform
#include "engine/ui/ui_renderer.h"              // Required for: TextAlignment, TextAnchor
#include "engine/ui/widgets.h"                  // Required for: Text, Image, Button
#include "game/crowd/entity_manager.h"          // Required for: EntityManager
#include "game/hud/settings.h"                  // Required for: Settings
#include "game/interaction/closet_door.h"       // Required for: ClosetDoor
#include "game/interaction/ragdoll_instance.h"  // Required for: RagdollInstance
#include "game/interaction/ragdoll_manager.h"   // Required for: RagdollManager
#include "game/localization/loc.h"              // Required for: Loc
#include "game/localization/localized_text.h"   // Required for: LocalizedText
#include "game/player/ik.h"                     // Required for: IK
#include "game/school/end_screen.h"             // Required for: EndScreen

namespace content {

namespace {

using eng::Color;
using eng::Vec2;
using eng::Vec3;

constexpr Color GOLD{0.98f, 0.80f, 0.28f, 1};
constexpr Color CARD_TEXT{0.92f, 0.92f, 0.96f, 1};
constexpr Color STEP_TEXT{1.0f, 0.93f, 0.70f, 1};
constexpr Color EXIT_GREEN{0.20f, 0.62f, 0.30f, 0.95f};

constexpr float PLATE_RANGE = 14;           // metres from the camera within which plates show
constexpr float PLATE_HEIGHT = 2.45f;       // a plate hangs over its doorway
constexpr float SIGHT_SLACK = 0.5f;         // the wall a plate hangs on does not hide it
constexpr float SIGHT_CHECK_PERIOD = 0.2f;  // seconds between the plates' sight checks
constexpr float EDGE_CLEAR_TOP = 300;       // the arrow keeps off the period and the objective

// The steps' keys, in order.
constexpr const char* STEP_KEYS[] = {"goal_step_kill", "goal_step_hide", "goal_step_knife",
                                     "goal_step_exit"};
constexpr const char* STEP_SHORT_KEYS[] = {"goal_now_kill", "goal_now_hide", "goal_now_knife",
                                           "goal_now_exit"};

// The plates: which door each hangs over (-1 for the places the plan has no door for).
enum class PlateAt { Door, Hall, Corridor, Exit };
struct PlateSpec {
    const char* name;  // object name
    const char* key;   // localization key
    PlateAt at;
    int door;  // index into the level's doors
};
constexpr PlateSpec PLATES[] = {
    {"Classroom1", "room_class1", PlateAt::Door, 0},
    {"Classroom2", "room_class2", PlateAt::Door, 1},
    {"Classroom3", "room_class3", PlateAt::Door, 2},
    {"Chemistry", "room_chemistry", PlateAt::Door, 3},
    {"Washroom", "room_washroom", PlateAt::Door, 4},
    {"Canteen", "room_canteen", PlateAt::Door, 5},
    {"Hall", "room_hall", PlateAt::Hall, -1},
    {"Corridor", "room_corridor", PlateAt::Corridor, -1},
    {"Exit", "room_exit", PlateAt::Exit, -1},
};
constexpr int PLATE_COUNT = static_cast<int>(std::size(PLATES));

template <typename T>
T* Widget(const char* name, eng::Transform* parent) {
    return eng::CreateGameObject(name, parent)->AddComponent<T>();
}

eng::Text* Keyed(const char* name, eng::Transform* parent, const char* key, Color color) {
    eng::GameObject* obj = eng::CreateGameObject(name, parent);
    auto* t = obj->AddComponent<eng::Text>();
    t->color = color;
    obj->AddComponent<game::LocalizedText>(key);
    return t;
}

// A rect hung from the canvas's bottom left by its centre, moved by the view each frame.
void Floating(eng::GameObject* obj, Vec2 size) {
    auto* rt = obj->AddComponent<eng::RectTransform>();
    rt->SetAnchor(Vec2(0));
    rt->pivot = Vec2(0.5f);
    rt->sizeDelta = size;
}

void CentredText(eng::Text* t, float size) {
    t->fontSize = size;
    auto* rt = t->gameObject()->AddComponent<eng::RectTransform>();
    rt->Stretch();
    t->gameObject()->AddComponent<eng::TextAlignment>()->alignment = eng::TextAnchor::MiddleCenter;
}

// Keeps the objective line, the marker, the edge arrow and the plates current.
class SchoolGoalView : public eng::Component {
public:
    SchoolGoalWidgets goal;
    SchoolGoalPlaces places;
    eng::Canvas* canvas = nullptr;
    EdgeArrow arrow;  // the goal's edge arrow (its widgets are the goal's)
    eng::GameObject* plates[PLATE_COUNT] = {};
    Vec3 platePoints[PLATE_COUNT] = {};

protected:
    void LateUpdate() override {
        RefreshObjective();
        PlaceMarker();
        PlacePlates();
    }

private:
    // The first step not done yet; the rival's body is noted when her kill is first seen (the
    // kill's body is the newest in the corpse list).
    SchoolStep CurrentStep() {
        const game::EndScreen* end = game::EndScreen::Instance();
        const bool rivalDead = end && end->rivalKilled() > 0;
        if (rivalDead && !rivalBody_) {
            const game::RagdollManager* bodies = game::RagdollManager::Instance();
            if (bodies && bodies->listCount() > 0)
                rivalBody_ = bodies->listEntry(bodies->listCount() - 1).instance;
        }
        if (!rivalDead) return SchoolStep::KillRival;
        if (!BodyHidden()) return SchoolStep::HideBody;
        const game::IK* hand = game::IK::Instance();
        if (hand && !hand->isKnifeDestroyed) return SchoolStep::DestroyKnife;
        return SchoolStep::Leave;
    }
    bool BodyHidden() const {
        if (!rivalBody_) return true;  // no body to hide
        for (const game::ClosetDoor* c : places.closets)
            if (c && c->storedRagdoll() == rivalBody_) return true;
        return false;
    }
    bool StepDone(SchoolStep s) const {
        const game::EndScreen* end = game::EndScreen::Instance();
        const game::IK* hand = game::IK::Instance();
        switch (s) {
            case SchoolStep::KillRival:
                return end && end->rivalKilled() > 0;
            case SchoolStep::HideBody:
                return end && end->rivalKilled() > 0 && BodyHidden();
            case SchoolStep::DestroyKnife:
                return hand && hand->isKnifeDestroyed;
            default:
                return false;
        }
    }

    // Written only when a step or the language changes.
    void RefreshObjective() {
        step_ = CurrentStep();
        int mask = 0;
        for (int s = 0; s < static_cast<int>(SchoolStep::Count); ++s)
            if (StepDone(static_cast<SchoolStep>(s))) mask |= 1 << s;
        const int lang = static_cast<int>(game::Loc::Current());
        if (mask == mask_ && step_ == shownStep_ && lang == lang_) return;
        mask_ = mask;
        shownStep_ = step_;
        lang_ = lang;
        if (!goal.objective) return;
        std::string line;
        for (int s = 0; s < static_cast<int>(SchoolStep::Count); ++s)
            line += mask & (1 << s) ? "\u2713 " : "\u2022 ";
        line += " ";
        line += game::Loc::Get(STEP_SHORT_KEYS[static_cast<int>(step_)]);
        goal.objective->SetText(line);
    }

    // Where the next step is done, and how high over that point its marker floats.
    bool TargetPoint(Vec3& at) const {
        const game::EntityManager* crowd = game::EntityManager::Instance();
        const game::IK* hand = game::IK::Instance();
        const Vec3 player = crowd ? crowd->GetPool()[0].position : Vec3(0.0f);
        if (hand && hand->grabbedRagdoll) {
            at = NearestFreeCloset(player) + Vec3(0, 2.3f, 0);
            return true;
        }
        switch (step_) {
            case SchoolStep::KillRival: {
                if (!crowd || crowd->rivalId < 1 || crowd->rivalId >= game::MAX_ENTITIES)
                    return false;
                const game::HotData& h = crowd->GetPool()[crowd->rivalId];
                if (!game::IsAlive(h.state)) return false;
                at = h.position + Vec3(0, 2.1f, 0);
                return true;
            }
            case SchoolStep::HideBody:
                if (!rivalBody_ || !rivalBody_->rootBone) return false;
                at = rivalBody_->rootBone->transform().position() + Vec3(0, 1.0f, 0);
                return true;
            case SchoolStep::DestroyKnife:
                at = places.acid + Vec3(0, 1.2f, 0);
                return true;
            default:
                at = places.exit + Vec3(0, 2.6f, 0);
                return true;
        }
    }
    Vec3 NearestFreeCloset(Vec3 from) const {
        Vec3 best = places.closets[0] ? places.closets[0]->transform().position() : Vec3(0.0f);
        float bestD = INFINITY;
        for (const game::ClosetDoor* c : places.closets) {
            if (!c || c->isContainingCorpse) continue;
            const Vec3 p = c->transform().position();
            const float d = glm::distance(p, from);
            if (d < bestD) bestD = d, best = p;
        }
        return best;
    }

    float Scale() const {
        const float f = canvas ? canvas->scaleFactor() : 1.0f;
        return f > 0 ? f : 1.0f;
    }
    static void SetShown(eng::GameObject* obj, bool on) {
        if (obj && obj->activeSelf() != on) obj->SetActive(on);
    }
    static void MoveTo(eng::GameObject* obj, Vec2 canvasPoint) {
        if (auto* rt = obj->GetComponent<eng::RectTransform>()) rt->anchoredPosition = canvasPoint;
    }

    void PlaceMarker() {
        const eng::Camera* camera = eng::Camera::main();
        Vec3 at;
        const bool wanted = game::Settings::AreMarkersOn() && camera && TargetPoint(at) &&
                            !(goal.card && goal.card->activeSelf());
        if (!wanted) {
            SetShown(goal.marker, false);
            SetShown(goal.edgeArrow, false);
            return;
        }
        Vec2 p;
        const bool inView = PointEdgeArrow(arrow, *camera, at, canvas, EDGE_CLEAR_TOP, p);
        SetShown(goal.marker, inView);
        if (inView) MoveTo(goal.marker, p);
    }

    // A plate shows while its doorway is near the camera, in front of it and not behind a
    // wall; the sight lines are checked a few times a second.
    void PlacePlates() {
        const eng::Camera* camera = eng::Camera::main();
        const bool card = goal.card && goal.card->activeSelf();
        sightClock_ -= eng::Time::UnscaledDeltaTime();
        const bool checkSight = sightClock_ <= 0;
        if (checkSight) sightClock_ = SIGHT_CHECK_PERIOD;
        const float scale = Scale();
        const eng::LayerMask walls = eng::Layers::GetMask({"Wall"});
        for (int k = 0; k < PLATE_COUNT; ++k) {
            eng::GameObject* plate = plates[k];
            if (!plate) continue;
            if (!camera || card) {
                SetShown(plate, false);
                continue;
            }
            const Vec3 eye = camera->transform().position();
            const Vec3 d = platePoints[k] - eye;
            const float dist = glm::length(d);
            const Vec3 s = camera->WorldToScreenPoint(platePoints[k]);
            bool on = s.z > 0.3f && dist < PLATE_RANGE;
            if (on && checkSight)
                sighted_[k] = walls == 0 || dist <= SIGHT_SLACK ||
                              !eng::Physics::Raycast(eye, d / dist, dist - SIGHT_SLACK, walls);
            on = on && sighted_[k];
            SetShown(plate, on);
            if (on) MoveTo(plate, Vec2(s.x, s.y) / scale);
        }
    }

    game::RagdollInstance* rivalBody_ = nullptr;
    SchoolStep step_ = SchoolStep::KillRival;
    SchoolStep shownStep_ = SchoolStep::Count;
    int mask_ = -1, lang_ = -1;

    float sightClock_ = 0;
    bool sighted_[PLATE_COUNT] = {};
};

void BuildCard(eng::Transform* canvas, SchoolGoalWidgets& out) {
    eng::GameObject* shade = eng::CreateGameObject("GoalCard", canvas);
    shade->AddComponent<eng::Image>();
    shade->AddComponent<eng::Button>()->AddListener([shade] { shade->SetActive(false); });
    eng::GameObject* card = eng::CreateGameObject("Card", &shade->transform());
    card->AddComponent<eng::Image>()->sprite = &PanelSprite();
    eng::Transform* c = &card->transform();
    Keyed("Title", c, "goal_title", GOLD)->bold = true;
    Keyed("Rival", c, "goal_rival", CARD_TEXT);
    for (int s = 0; s < static_cast<int>(SchoolStep::Count); ++s) {
        static const char* const NAMES[] = {"Step1", "Step2", "Step3", "Step4"};
        Keyed(NAMES[s], c, STEP_KEYS[s], STEP_TEXT);
    }
    Keyed("Tap", c, "goal_tap", GOLD)->bold = true;
    out.card = shade;
}

}  // namespace

void BuildSchoolGoalPlates(eng::Transform* canvas, SchoolGoalWidgets& out) {
    out.plates = eng::CreateGameObject("Plates", canvas);
    out.plates->AddComponent<eng::RectTransform>()->Stretch();
}

void BuildSchoolGoal(eng::Transform* canvas, SchoolGoalWidgets& out) {
    eng::GameObject* line = eng::CreateGameObject("Objective", canvas);
    line->AddComponent<eng::Image>()->sprite = &PillSprite();
    auto* text = Widget<eng::Text>("Text", &line->transform());
    text->color = eng::WHITE;
    out.objective = text;
    out.objectiveLine = line;

    eng::GameObject* marker = eng::CreateGameObject("GoalMarker", canvas);
    Floating(marker, Vec2(110));
    auto* glyph = Widget<eng::Text>("Glyph", &marker->transform());
    glyph->SetText("\u25BC");
    glyph->color = GOLD;
    CentredText(glyph, 96);
    marker->SetActive(false);
    out.marker = marker;

    const EdgeArrow arrow = BuildEdgeArrow(canvas, "GoalArrow");
    out.edgeArrow = arrow.root;
    out.edgeArrowText = arrow.glyph;

    BuildCard(canvas, out);
}

void BindSchoolGoal(const SchoolHud& hud, const SchoolGoalPlaces& places) {
    if (!hud.canvas) return;
    eng::Transform* c = &hud.canvas->transform();
    auto* view = eng::CreateGameObject("SchoolGoalView", c)->AddComponent<SchoolGoalView>();
    view->goal = hud.goal;
    view->arrow = EdgeArrow{hud.goal.edgeArrow, hud.goal.edgeArrowText};
    view->places = places;
    view->canvas = hud.canvas->GetComponent<eng::Canvas>();
    eng::GameObject* holder = hud.goal.plates;
    if (!holder) return;
    for (int k = 0; k < PLATE_COUNT; ++k) {
        const PlateSpec& spec = PLATES[k];
        Vec3 at{0.0f};
        switch (spec.at) {
            case PlateAt::Door:
                at = places.doors[spec.door];
                break;
            case PlateAt::Hall:  // where the hall opens to the corridor
                at = Vec3(places.exit.x, 0, places.doors[4].z);
                break;
            case PlateAt::Corridor:  // between the first two classroom doors
                at = 0.5f * (places.doors[0] + places.doors[1]) +
                     Vec3(0, 0, 0.5f * (places.doors[4].z - places.doors[0].z));
                break;
            case PlateAt::Exit:
                at = places.exit;
                break;
        }
        at.y = spec.at == PlateAt::Exit ? PLATE_HEIGHT + 0.3f : PLATE_HEIGHT;
        eng::GameObject* plate = eng::CreateGameObject(spec.name, &holder->transform());
        Floating(plate, Vec2(spec.at == PlateAt::Exit ? 240 : 300, 76));
        auto* face = plate->AddComponent<eng::Image>();
        face->sprite = &PillSprite();
        face->color = spec.at == PlateAt::Exit ? EXIT_GREEN : Color{0.14f, 0.15f, 0.22f, 0.82f};
        eng::Text* label = Keyed("Label", &plate->transform(), spec.key, eng::WHITE);
        label->bold = true;
        CentredText(label, 38);
        plate->SetActive(false);
        view->plates[k] = plate;
        view->platePoints[k] = at;
    }
}

}  // namespace content
