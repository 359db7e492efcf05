// school_teachers.h — a teacher at the board of each classroom during the lessons.
//
// Teachers are characters of their own, outside the crowd's pools: a skeleton wearing the
// teacher's look (a grey suit, a tie, glasses, greying hair) with an animator of two clips, one
// writing on the board and one standing before the class. In a lesson a teacher alternates
// between the two at the front of the room; between lessons the teachers are in the staff
// room (not drawn, their animators still). They watch nothing: the day's witnesses are the
// students.
#pragma once

#include "content/characters/character_looks.h"  // Required for: CharacterLook
#include "engine/core/mathf.h"
#include "engine/scene/component.h"  // Required for: Component

namespace eng {
class Animator;
class GameObject;
}  // namespace eng

namespace content {

const CharacterLook& TeacherLook();

// Keeps one teacher at the board of the classroom whose middle is at `roomX`.
class SchoolTeacher : public eng::Component {
public:
    static constexpr float WRITE_SECONDS = 9.0f;    // at the board, back to the class
    static constexpr float LECTURE_SECONDS = 7.0f;  // facing the class

    float roomX = 0;                  // the classroom's middle (x)
    eng::GameObject* body = nullptr;  // the drawn figure (skeleton, look, animator)
    eng::Animator* animator = nullptr;

    bool writing() const { return _writing; }

protected:
    void Update() override;

private:
    void Place(bool writing);

    bool _inLesson = false;
    bool _writing = false;
    float _phaseUntil = 0;  // game time of the next switch between writing and lecturing
};

// Builds the teachers of the classrooms whose middles are at `roomX` (count of them).
void BuildSchoolTeachers(const float* roomX, int count);

}  // namespace content
