// main.cpp — the moonforge executable: reads the command line, loads the data files, registers
// the scenes, picks the prefs store and the language, and runs the chosen scene: in a window
// when there is a display (and --headless is not given), else headless. Without --scene the
// window opens on the main menu and a headless run plays the crowd test level. Exit codes: 0 done,
// 1 something failed during the run (a file or standard output not written), 2 refused before it.
#include <fcntl.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/autoplay.h"         // Required for: RunAutoplay
#include "app/command_line.h"     // Required for: RunOptions, ParseCommandLine, CheckOutputPaths
#include "app/forge_demo.h"       // Required for: RunForgeDemo
#include "app/headless_run.h"     // Required for: RunHeadless
#include "app/windowed_run.h"     // Required for: NO_WINDOW, RunWindowed
#include "content/game_assets.h"  // Required for: DefaultAssetDir, LoadGameAssets
#include "content/levels.h"       // Required for: RegisterLevels
#include "content/levels/school_level.h"
#include "engine/platform/prefs.h"            // Required for: Prefs
#include "engine/platform/system_language.h"  // Required for: OverrideSystemLanguage
#include "engine/scene/scene.h"               // Required for: SceneManager
#include "engine/scene/world.h"               // Required for: World
#include "game/arena/arena_run.h"             // Required for: ArenaRun

namespace {

// The prefs store: the file asked for, used as given; else memory for a headless run (tests and
// demos leave the player's settings alone); else the desktop file under the config folder.
void ChoosePrefsStore(const app::RunOptions& options) {
    if (!options.prefsPath.empty()) {
        eng::Prefs::UseFile(options.prefsPath);
        return;
    }
    const std::string desktop = options.headless ? std::string() : eng::Prefs::DefaultDesktopPath();
    if (desktop.empty()) {
        if (!options.headless)
            std::fprintf(stderr, "moonforge: no config folder; settings are kept in memory\n");
        eng::Prefs::UseMemory();
        return;
    }
    eng::Prefs::UseFile(desktop);
}

// Before anything asks for a text or a setting: --lang stands in for the system language. It writes
// nothing, so a stored choice of the player still wins.
void ApplyRunServices(const app::RunOptions& options) {
    if (!options.lang.empty()) eng::OverrideSystemLanguage(options.lang);
    game::ArenaRun::DeclareStoredKeys();  // before the store loads: the run record is text
    ChoosePrefsStore(options);
}

// A closed standard output or error would be handed to the next file opened (a screenshot, the
// settings), and the run's lines would be written into it.
bool StandardStreamsOpen() {
    return fcntl(1, F_GETFD) != -1 && fcntl(2, F_GETFD) != -1;
}

// The run's lines reached standard output only if flushing and closing it succeed: a full disk
// or a closed pipe turns a finished run into a failed one, with one line saying so.
int FinishStandardOutput(int code) {
    errno = 0;
    const bool flushed = std::fflush(stdout) == 0 && !std::ferror(stdout);
    const int flushErrno = errno;
    const bool closed = std::fclose(stdout) == 0;
    if (flushed && closed) return code;
    // A write that failed during the run left the error flag but not its reason.
    const int reason = flushed ? errno : flushErrno;
    std::fprintf(stderr, "moonforge: cannot write the standard output: %s\n",
                 reason != 0 ? std::strerror(reason) : "some of the run's lines were lost");
    // Lost output outweighs what the run found (a day without a verdict, say): the run's own
    // report did not reach the reader. A refusal before the run stays a refusal.
    return code == 2 ? 2 : 1;
}

int Run(const std::vector<std::string>& args) {
    app::RunOptions options;
    std::string error;
    if (!app::ParseCommandLine(args, options, error)) {
        std::fprintf(stderr, "moonforge: %s\n%s", error.c_str(), app::UsageText());
        return 2;
    }
    if (options.help) {
        std::fputs(app::UsageText(), stdout);
        return 0;
    }
    if (!app::CheckOutputPaths(options, error)) {  // found out now, not after the whole run
        std::fprintf(stderr, "moonforge: %s\n", error.c_str());
        return 2;
    }
    ApplyRunServices(options);  // the data files may already ask for texts

    const std::string assetDir =
        options.assetDir.empty() ? content::DefaultAssetDir() : options.assetDir;
    if (!content::LoadGameAssets(assetDir, error)) {
        std::fprintf(stderr, "moonforge: %s\n", error.c_str());
        return 2;
    }
    content::RegisterLevels();
    if (!eng::SceneManager::HasScene(options.scene)) {
        std::fprintf(stderr, "moonforge: unknown scene '%s'\n%s",
                     app::ShownArgument(options.scene).c_str(), app::UsageText());
        return 2;
    }
    // Only the school day's autopilot can be watched in a window; asking for the arena's in one
    // would otherwise run headless without a word.
    if (options.autoplay && !options.headless && options.scene != content::SCHOOL_SCENE) {
        std::fprintf(stderr,
                     "moonforge: the arena's autopilot runs headless only: add --headless (its "
                     "minutes are drawn with --screenshots DIR); the school day's can be watched "
                     "in a window with --scene school --autoplay\n");
        return 2;
    }
    int code = app::NO_WINDOW;
    if (options.forgeDemo) {
        code = app::RunForgeDemo(options, stdout);
    } else if (options.autoplay && options.headless) {
        code = app::RunAutoplay(options, stdout);
    } else {
        // The school day's autopilot can be watched in a window.
        std::string why;
        if (!options.headless) code = app::RunWindowed(app::ForWindow(options), stdout, why);
        if (code == app::NO_WINDOW) {
            if (!options.headless)
                std::fprintf(stderr, "moonforge: no window (%s); running headless\n", why.c_str());
            code = options.autoplay ? app::RunAutoplay(options, stdout)
                                    : app::RunHeadless(options, stdout);
        }
    }
    eng::World::Reset();
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    if (!StandardStreamsOpen()) {
        if (fcntl(2, F_GETFD) != -1)
            std::fprintf(stderr,
                         "moonforge: the standard output is closed; nothing would be "
                         "reported\n");
        return 2;
    }
    return FinishStandardOutput(Run(std::vector<std::string>(argv + 1, argv + argc)));
}
