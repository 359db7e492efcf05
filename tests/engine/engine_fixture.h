// engine_fixture.h — a clean engine for every test, frames on demand, captured log lines.
//
//   ResetEngine(seed)      destroys every object, resets clocks, input, the scene registry, the
//                          log sink and ErrorOnce memory, and seeds the generator.
//   RunFrames(platform, n) runs n player-loop frames on a platform.
//   EngineTest             gtest fixture: ResetEngine before and after each test, a headless
//                          platform (1/60 s frames; assign `platform = HeadlessPlatform(w, h, dt)`
//                          for another frame time) and RunFrames(n) on it.
//   LogCapture             while alive, every log line goes into lines() instead of stderr.
//
// Registered player-loop systems are left alone: engine modules register them once.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.h"                             // Required for: Log, LogLevel
#include "engine/core/random.h"                          // Required for: Random
#include "engine/platform/headless/headless_platform.h"  // Required for: HeadlessPlatform
#include "engine/scene/player_loop.h"                    // Required for: PlayerLoop
#include "engine/scene/scene.h"                          // Required for: SceneManager
#include "engine/scene/world.h"                          // Required for: World

namespace eng::test {

constexpr uint64_t DEFAULT_SEED = 12345;

inline void ResetEngine(uint64_t seed = DEFAULT_SEED) {
    World::Reset();
    PlayerLoop::Reset();
    SceneManager::ClearRegistry();
    Log::SetSink({});
    Log::ForgetOnceMessages();
    Random::InitState(seed);
}

inline void RunFrames(Platform& platform, int frames) {
    for (int i = 0; i < frames; ++i) PlayerLoop::RunFrame(platform);
}

// Collects log lines from construction to destruction, then puts stderr back.
class LogCapture {
  public:
    struct Line {
        LogLevel level;
        std::string text;
    };

    LogCapture() {
        Log::SetSink([this](LogLevel level, std::string_view text) {
            lines_.push_back({level, std::string(text)});
        });
    }
    ~LogCapture() { Log::SetSink({}); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<Line>& lines() const { return lines_; }
    void Clear() { lines_.clear(); }

    // Lines of `level` whose text contains `fragment` (an empty fragment matches every line).
    int Count(LogLevel level, std::string_view fragment = {}) const {
        int n = 0;
        for (const Line& l : lines_)
            n += l.level == level && l.text.find(fragment) != std::string::npos ? 1 : 0;
        return n;
    }
    // Whether any line, of any level, contains `fragment`.
    bool Contains(std::string_view fragment) const {
        for (const Line& l : lines_)
            if (l.text.find(fragment) != std::string::npos) return true;
        return false;
    }

  private:
    std::vector<Line> lines_;
};

class EngineTest : public ::testing::Test {
  protected:
    void SetUp() override { ResetEngine(); }
    void TearDown() override { ResetEngine(); }

    void RunFrames(int frames) { test::RunFrames(platform, frames); }

    HeadlessPlatform platform;
};

}  // namespace eng::test
