/*
 * Plays the school day with the pilot and reports it as text: timed event lines, then the end
 * screen's verdict, grades and counts. Each frame needs the same order: the pilot decides, the
 * frame runs, then the pilot observes what it brought. SchoolAutoplayWatch offers the two outer
 * steps to a caller that runs the frames itself, while RunSchoolAutoplay owns the whole loop on a
 * headless platform, adds pictures and turns the outcome into an exit code.
 */
#include "app/school_autoplay.h"

#include <cmath>
#include <filesystem>

#include "app/offscreen_frames.h"         // Required for: OffscreenFrames
#include "content/levels/school_level.h"  // Required for: SchoolLevel, CurrentSchoolLevel
#include "engine/core/random.h"           // Required for: Random
#include "engine/core/time.h"             // Required for: Time
#include "engine/physics/physics.h"       // Required for: Physics
#include "engine/platform/headless/headless_platform.h"  // Required for: HeadlessPlatform
#include "engine/scene/player_loop.h"                    // Required for: PlayerLoop
#include "engine/scene/scene.h"                          // Required for: SceneManager
#include "engine/ui/widgets.h"                           // Required for: Text
#include "game/school/end_screen.h"                      // Required for: EndScreen

namespace app {

namespace {

constexpr float FRAME_TIME = 1.0f / 60.0f;
constexpr float DEFAULT_LIMIT = 900.0f;  // game seconds when --seconds is not given

std::string TextOf(const eng::Text* t) {
    return t ? t->text() : std::string();
}

// "the closet took the body" -> "the-closet-took-the-body"
std::string Slug(const std::string& what) {
    // Each run of other characters becomes one dash, and none leads or trails. The cut at 40 can
    // fall on a dash, so trimming comes last: "the police are called: they arrive in 30 s" ends as
    // "the-police-are-called-they-arrive-in-30".
    std::string s;
    for (char c : what) {
        if (std::isalnum(static_cast<unsigned char>(c)))
            s += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        else if (!s.empty() && s.back() != '-')
            s += '-';
        if (s.size() >= 40) break;
    }
    while (!s.empty() && s.back() == '-') s.pop_back();
    return s;
}

}  // namespace

void PrintSchoolEvent(std::FILE* out, const std::string& what) {
    // Fractions of a second are dropped: 125.9 s prints as 2:05.
    const int g = static_cast<int>(eng::Time::Now());
    std::fprintf(out, "[game %d:%02d] %s\n", g / 60, g % 60, what.c_str());
}

void PrintSchoolVerdict(std::FILE* out) {
    const game::EndScreen* end = game::EndScreen::Instance();
    if (!end || !end->IsShown()) {
        std::fprintf(out, "verdict: none (the day did not end)\n");
        return;
    }
    std::fprintf(out, "verdict: %s\n", TextOf(end->titleText).c_str());
    const std::string message = TextOf(end->defeatText);
    if (!message.empty()) std::fprintf(out, "message: %s\n", message.c_str());
    std::fprintf(out, "grades: time %s, accuracy %s, panic %s\n",
                 TextOf(end->timeGradeText).c_str(), TextOf(end->accuracyGradeText).c_str(),
                 TextOf(end->panicGradeText).c_str());
    std::fprintf(out, "counts: kills %d (rival %d), panic %d, witnesses escaped %d\n", end->kills(),
                 end->rivalKilled(), end->panic(), end->witnesses());
}

void SchoolAutoplayWatch::Before() {
    pilot_.Decide(content::CurrentSchoolLevel());
}

const std::vector<std::string>& SchoolAutoplayWatch::After(std::FILE* out) {
    // The returned reference is to this member, so its lines last only until the next call.
    events_ = pilot_.Observe(content::CurrentSchoolLevel());
    for (const std::string& e : events_) PrintSchoolEvent(out, e);
    // The pilot's day stays over once it has ended; reported_ keeps the verdict from being printed
    // again on each later frame.
    if (pilot_.dayOver() && !reported_) {
        reported_ = true;
        PrintSchoolVerdict(out);
        std::fflush(out);
    }
    return events_;
}

std::string SchoolEventShotPath(const std::string& dir, int n, const std::string& event) {
    // Event 3, "grabbed the body", gives "03-grabbed-the-body.png"; the padding keeps names in
    // order up to 99.
    char name[16];
    std::snprintf(name, sizeof name, "%02d-", n);
    return (std::filesystem::path(dir) / (name + Slug(event) + ".png")).string();
}

int RunSchoolAutoplay(const RunOptions& options, std::FILE* out) {
    // Seeded before the scene loads, so random draws made while loading follow the seed too.
    eng::Random::InitState(options.seed);
    eng::Physics::EnsureWorld();
    eng::HeadlessPlatform platform(1080, 1920, FRAME_TIME);
    OffscreenFrames frames;
    std::string why;
    if (!options.screenshotDir.empty() &&
        !OffscreenFrames::PrepareFolder(options.screenshotDir, why)) {
        std::fprintf(stderr, "moonforge: cannot use the folder '%s' for screenshots: %s\n",
                     options.screenshotDir.c_str(), why.c_str());
        return 2;
    }
    // Not fatal: the day is still played, event pictures are skipped, and only a requested final
    // picture then counts as failed.
    if ((!options.screenshotDir.empty() || !options.screenshotPath.empty()) && !frames.Start(why))
        std::fprintf(stderr, "moonforge: cannot draw headless (%s); no screenshots\n", why.c_str());
    if (!eng::SceneManager::LoadSceneNow(content::SCHOOL_SCENE)) return 2;
    eng::PlayerLoop::RunFrame(platform);  // every component started
    const content::SchoolLevel& level = content::CurrentSchoolLevel();
    // The end screen is used unchecked after the loop, so its absence must stop the run here.
    if (!level.crowd || !level.crime.hand || !level.endScreen) return 2;

    SchoolAutopilot pilot;
    const float limit = options.secondsGiven ? options.seconds : DEFAULT_LIMIT;
    bool written = true;
    int shot = 0;
    // A second bound in case game time advances slower than the frames: 900 s gives 54000 * 2 + 60
    // = 108060 frames.
    const long maxFrames = std::lround(static_cast<double>(limit) / FRAME_TIME) * 2 + 60;
    for (long f = 0; f < maxFrames && eng::Time::Now() < limit && !pilot.dayOver(); ++f) {
        pilot.Decide(level);
        eng::PlayerLoop::RunFrame(platform);
        // Observed before the next frame runs, so a picture shows the frame that brought the
        // event; two events in one frame get two files of the same view.
        for (const std::string& e : pilot.Observe(level)) {
            PrintSchoolEvent(out, e);
            if (options.screenshotDir.empty() || !frames.ready()) continue;
            const std::string path = SchoolEventShotPath(options.screenshotDir, ++shot, e);
            if (frames.DrawAndSave(path))
                std::fprintf(out, "screenshot: %s\n", path.c_str());
            else
                written = false;
        }
    }
    PrintSchoolVerdict(out);
    const game::EndScreen* end = level.endScreen;
    std::fprintf(out, "summary: seed %llu, game time %.1f s, %s\n",
                 static_cast<unsigned long long>(options.seed),
                 static_cast<double>(eng::Time::Now()),
                 end->IsShown() ? TextOf(end->titleText).c_str() : "the day did not end");
    if (!options.screenshotPath.empty()) {
        if (!frames.ready()) {
            std::fprintf(stderr, "moonforge: no screenshot: nothing was drawn\n");
            written = false;
        } else {
            // Keeps an earlier failed event picture on record even when this one succeeds.
            written &= frames.DrawAndSave(options.screenshotPath);
        }
    }
    std::fflush(out);
    if (!end->IsShown()) {
        std::fprintf(stderr,
                     "moonforge: the school day reached %.1f s of game time without a "
                     "verdict\n",
                     static_cast<double>(eng::Time::Now()));
        return written ? NO_VERDICT : 1;  // a lost picture is the failure to report first
    }
    return written ? 0 : 1;
}

}  // namespace app
