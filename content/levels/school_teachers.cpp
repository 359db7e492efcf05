#include "content/levels/school_teachers.h"

#include <memory>
#include <string_view>

#include "content/characters/character_builder.h"  // Required for: AttachLook
#include "content/characters/humanoid.h"  // Required for: HumanoidClips, BuildHumanoidSkeleton
#include "engine/animation/animator.h"    // Required for: Animator
#include "engine/animation/animator_controller.h"  // Required for: AnimatorTransition
#include "engine/core/rotation.h"                  // Required for: AngleAxisDeg
#include "engine/core/time.h"                      // Required for: Time
#include "engine/scene/game_object.h"              // Required for: GameObject, CreateGameObject
#include "game/school/school_schedule.h"           // Required for: SchoolSchedule, SchoolPeriod

namespace content {

using eng::Vec3;

namespace {

constexpr const char* WRITING = "Writing";
constexpr float BOARD_Z = 9.3f;    // where a teacher stands to write (the board at 9.8)
constexpr float LECTURE_Z = 8.9f;  // where she stands to face the class

const eng::Color SUIT = eng::Color::FromBytes(0x5C, 0x60, 0x6A);
const eng::Color TIE = eng::Color::FromBytes(0x8E, 0x2F, 0x3A);
const eng::Color GREY_HAIR = eng::Color::FromBytes(0x8A, 0x84, 0x7E);
const eng::Color FRAMES = eng::Color::FromBytes(0x2A, 0x24, 0x22);

CharacterLook MakeTeacher() {
    CharacterLook look{"teacher", StudentLook().parts};
    if (look.parts.empty()) return look;
    // The student's cut in a teacher's colours: the blazer and trousers become a grey suit, the
    // ribbon a tie, the dark hair greying; glasses over the eyes.
    const eng::Color jacket = look.parts[0].color;
    const eng::Color ribbon = look.parts[2].color;
    const eng::Color trousers = look.parts[3].color;
    // The hair is the cap over the top of the head, and every part of its colour.
    eng::Color hair = jacket;
    for (const BodyPart& p : look.parts)
        if (std::string_view(p.bone) == "Head" && p.shape == PartShape::Ellipsoid &&
            p.from.y > 0.14f)
            hair = p.color;
    for (BodyPart& p : look.parts) {
        if (p.color == jacket || p.color == trousers)
            p.color = SUIT;
        else if (p.color == ribbon)
            p.color = TIE;
        else if (p.color == hair)
            p.color = GREY_HAIR;
    }
    // Brow-line glasses: a dark rim over each eye and the bridge between them.
    for (float x : {-0.042f, 0.042f})
        look.parts.push_back({"Head", PartShape::Box, Vec3(x, 0.134f, 0.116f),
                              Vec3(x, 0.143f, 0.116f), Vec3(0.052f, 0, 0.01f), 1, FRAMES, 4,
                              LOD_NEAR});
    look.parts.push_back({"Head", PartShape::Box, Vec3(0, 0.134f, 0.12f), Vec3(0, 0.14f, 0.12f),
                          Vec3(0.034f, 0, 0.008f), 1, FRAMES, 4, LOD_NEAR});
    return look;
}

std::shared_ptr<const eng::AnimatorController> TeacherController() {
    static const std::shared_ptr<const eng::AnimatorController> controller = [] {
        const HumanoidClips& clips = PlayerClips();
        eng::AnimatorController c;
        c.parameters = {{WRITING, eng::AnimatorParameterType::Bool, 0}};
        eng::AnimatorLayerDef base;
        base.name = "Base";
        base.defaultState = "Lecture";
        eng::AnimatorStateDef lecture;
        lecture.name = "Lecture";
        lecture.clip = &clips.lecture;
        eng::AnimatorTransition toWrite;
        toWrite.destination = "Write";
        toWrite.conditions.push_back({eng::ConditionMode::If, WRITING, 0});
        toWrite.duration = 0.3f;
        lecture.transitions.push_back(toWrite);
        eng::AnimatorStateDef write;
        write.name = "Write";
        write.clip = &clips.write;
        eng::AnimatorTransition toLecture;
        toLecture.destination = "Lecture";
        toLecture.conditions.push_back({eng::ConditionMode::IfNot, WRITING, 0});
        toLecture.duration = 0.3f;
        write.transitions.push_back(toLecture);
        base.states = {lecture, write};
        c.layers.push_back(base);
        return std::make_shared<const eng::AnimatorController>(c);
    }();
    return controller;
}

}  // namespace

const CharacterLook& TeacherLook() {
    static const CharacterLook look = MakeTeacher();
    return look;
}

void SchoolTeacher::Place(bool writing) {
    _writing = writing;
    // Writing: at the board's left half, facing it; lecturing: beside the desk, facing the class.
    const Vec3 at = writing ? Vec3(roomX - 0.8f, 0, BOARD_Z) : Vec3(roomX + 0.9f, 0, LECTURE_Z);
    body->transform().SetPositionAndRotation(
        at, eng::AngleAxisDeg(writing ? 0.0f : 180.0f, Vec3(0, 1, 0)));
    if (animator) animator->SetBool(eng::Animator::StringToHash(WRITING), writing);
}

void SchoolTeacher::Update() {
    if (!body) return;
    const game::SchoolSchedule* schedule = game::SchoolSchedule::Instance();
    const bool lesson = schedule && schedule->CurrentPeriod() == game::SchoolPeriod::ClassTime;
    if (lesson != _inLesson) {
        _inLesson = lesson;
        body->SetActive(lesson);
        if (lesson) {
            Place(true);
            _phaseUntil = eng::Time::Now() + WRITE_SECONDS;
        }
    }
    if (!lesson || eng::Time::Now() < _phaseUntil) return;
    Place(!_writing);
    _phaseUntil = eng::Time::Now() + (_writing ? WRITE_SECONDS : LECTURE_SECONDS);
}

void BuildSchoolTeachers(const float* roomX, int count) {
    for (int k = 0; k < count; ++k) {
        eng::GameObject* teacher = eng::CreateGameObject("Teacher");
        eng::GameObject* body = eng::CreateGameObject("Teacher Body", &teacher->transform());
        BuildHumanoidSkeleton(body->transform());
        AttachLook(body->transform(), TeacherLook());
        auto* animator = body->AddComponent<eng::Animator>();
        animator->SetController(TeacherController());
        auto* routine = teacher->AddComponent<SchoolTeacher>();
        routine->roomX = roomX[k];
        routine->body = body;
        routine->animator = animator;
        body->SetActive(false);  // in the staff room until the first lesson
    }
}

}  // namespace content
