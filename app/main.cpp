// main.cpp — the moonforge executable: reads the command line, loads the data files, registers
// the scenes and runs the chosen one.
#include <cstdio>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/headless_run.h"
#include "content/game_assets.h"
#include "content/levels.h"
#include "engine/scene/scene.h"
#include "engine/scene/world.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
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

    const std::string assetDir =
        options.assetDir.empty() ? content::DefaultAssetDir() : options.assetDir;
    if (!content::LoadGameAssets(assetDir, error)) {
        std::fprintf(stderr, "moonforge: %s\n", error.c_str());
        return 2;
    }
    content::RegisterLevels();
    if (!eng::SceneManager::HasScene(options.scene)) {
        std::fprintf(stderr, "moonforge: unknown scene '%s'\n%s", options.scene.c_str(),
                     app::UsageText());
        return 2;
    }
    if (!options.headless)
        std::fprintf(stderr, "moonforge: this build has no window yet; running headless\n");

    const int code = app::RunHeadless(options, stdout);
    eng::World::Reset();
    return code;
}
