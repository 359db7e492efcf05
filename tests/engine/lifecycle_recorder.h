// lifecycle_recorder.h — a component that writes every engine callback into a shared trace.
//
// Recorder("a") appends "a.Awake", "a.Update", ... to Trace(); an optional hook per callback adds
// behaviour (hooks for Awake and OnEnable must be given to the constructor, since AddComponent
// runs them). SceneTest is EngineTest with an empty trace and one fixed step per frame.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/time.h"             // Required for: Time
#include "engine/scene/component.h"       // Required for: Component
#include "tests/engine/engine_fixture.h"  // Required for: EngineTest

namespace eng::test {

inline std::vector<std::string>& Trace() {
    static std::vector<std::string> trace;
    return trace;
}

// Trace entries that contain `fragment`, in order.
inline std::vector<std::string> TraceWith(std::string_view fragment) {
    std::vector<std::string> out;
    for (const std::string& s : Trace())
        if (s.find(fragment) != std::string::npos) out.push_back(s);
    return out;
}

enum class Ev { Awake, OnEnable, Start, Update, FixedUpdate, LateUpdate, OnDisable, OnDestroy };

class Recorder : public Component {
  public:
    using Hook = std::function<void(Recorder&)>;
    using Hooks = std::map<Ev, Hook>;

    explicit Recorder(std::string name, Hooks callbacks = {})
        : label(std::move(name)), hooks(std::move(callbacks)) {}

    std::string label;
    Hooks hooks;

  protected:
    void Awake() override { Hit(Ev::Awake, "Awake"); }
    void OnEnable() override { Hit(Ev::OnEnable, "OnEnable"); }
    void Start() override { Hit(Ev::Start, "Start"); }
    void Update() override { Hit(Ev::Update, "Update"); }
    void FixedUpdate() override { Hit(Ev::FixedUpdate, "FixedUpdate"); }
    void LateUpdate() override { Hit(Ev::LateUpdate, "LateUpdate"); }
    void OnDisable() override { Hit(Ev::OnDisable, "OnDisable"); }
    void OnDestroy() override { Hit(Ev::OnDestroy, "OnDestroy"); }

  private:
    void Hit(Ev e, const char* what) {
        Trace().push_back(label + "." + what);
        if (auto it = hooks.find(e); it != hooks.end() && it->second) it->second(*this);
    }
};

class SceneTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        Trace().clear();
        Time::SetFixedDeltaTime(platform.frameTime());  // exactly one fixed step per frame
    }
};

}  // namespace eng::test
