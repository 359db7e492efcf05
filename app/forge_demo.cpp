/*
 * Plays a seeded run of the forge through its HUD and prints it as aligned text. RunForgeDemo sets
 * up the random generator, physics and scene, then for each craft calls CraftOnce and runs a
 * frame. CraftOnce acts by tapping widgets and learns the outcome by reading the popup and the
 * slots back. Describe, Short and PadRight turn items into text with columns counted in code
 * points, while ForConsole flattens widget markup for the closing report.
 */
#include "app/forge_demo.h"

#include <string>

#include "content/levels/forge_demo_level.h"             // Required for: CurrentForgeDemoHud
#include "engine/core/random.h"                          // Required for: Random
#include "engine/physics/physics.h"                      // Required for: Physics
#include "engine/platform/headless/headless_platform.h"  // Required for: HeadlessPlatform
#include "engine/scene/player_loop.h"                    // Required for: PlayerLoop
#include "engine/scene/scene.h"                          // Required for: SceneManager
#include "engine/ui/markup.h"                            // Required for: TextRun, ParseMarkup
#include "engine/ui/pointer_events.h"                    // Required for: EventSystem
#include "engine/ui/widgets.h"
#include "game/equipment/anvil_manager.h"  // Required for: AnvilManager
#include "game/hud/ui_item_compare_popup.h"
#include "game/hud/ui_slot_view.h"  // Required for: UISlotView

namespace app {

namespace {

using game::EquipmentItemPtr;

// Counts the bytes that do not have the UTF-8 continuation form 10xxxxxx, so each character counts
// once: Печатка is 14 bytes but 7 code points.
size_t CodePoints(const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80 ? 1 : 0;
    return n;
}

// A text widget's markup as console lines: tags dropped, <pos=N%> as a padded column.
std::string ForConsole(const std::string& markup) {
    std::string out, line;
    int lineIndex = 0;
    bool padded = false;
    auto endLine = [&] {
        out += line + "\n";
        line.clear();
        padded = false;
    };
    for (const eng::TextRun& run : eng::ParseMarkup(markup)) {
        while (lineIndex < run.line) {
            endLine();
            ++lineIndex;
        }
        if (run.posPercent >= 0 && !padded) {
            // The column starts at 28 whatever the percentage: 20 code points get 8 spaces, 28 or
            // more get one to keep the texts apart. Later positioned runs on the same line add no
            // padding.
            line.append(CodePoints(line) < 28 ? 28 - CodePoints(line) : 1, ' ');
            padded = true;
        }
        line += run.text;
    }
    if (!line.empty()) endLine();
    return out;
}

// Pads to `width` characters (code points, so Cyrillic names line up too).
std::string PadRight(std::string s, size_t width) {
    const size_t n = CodePoints(s);
    if (n < width) s.append(width - n, ' ');
    return s;
}

std::string Describe(const EquipmentItemPtr& item) {
    if (!item) return "-";
    char power[32];
    std::snprintf(power, sizeof power, "power %6.1f", item->ExactPowerScore());
    return std::string(game::RankName(item->rank)) + " " +
           PadRight(game::SlotName(item->definition->slotType), 7) +
           PadRight(item->definition->LocalizedName(), 16) + power;
}

// "F Печатка (52.5)": the other item of a choice.
std::string Short(const EquipmentItemPtr& item) {
    char power[32];
    std::snprintf(power, sizeof power, " (%.1f)", item->ExactPowerScore());
    return std::string(game::RankName(item->rank)) + " " + item->definition->LocalizedName() +
           power;
}

// One tap on the forge button and, if the popup opens, the choice; returns the printed line.
std::string CraftOnce(const content::EquipmentHud& hud) {
    game::AnvilManager* forge = hud.forge;
    // Snapshot from before the tap: an item that goes straight into an empty slot is found below
    // by comparing pointers, since no popup opens to name it. The array needs forge->slots to hold
    // at most EQUIP_SLOT_COUNT entries.
    EquipmentItemPtr before[game::EQUIP_SLOT_COUNT];
    for (size_t s = 0; s < forge->slots.size(); ++s) before[s] = forge->slots[s]->CurrentItem();

    eng::EventSystem::Tap(hud.forgeButton);
    if (hud.popup->IsOpen()) {
        const EquipmentItemPtr crafted = hud.popup->pendingItem();
        const EquipmentItemPtr equipped = hud.popup->equippedItem();
        // The choice follows the title's marker, not a comparison of scores here; without ▲ the
        // equipped item stays.
        const bool better = hud.pendingTitle->text().find("▲") != std::string::npos;
        eng::EventSystem::Tap(better ? hud.replaceCard : hud.keepCard);
        return Describe(crafted) + (better ? "  taken, scrapped " + Short(equipped)
                                           : "  scrapped, kept " + Short(equipped));
    }
    for (size_t s = 0; s < forge->slots.size(); ++s)
        if (forge->slots[s]->CurrentItem() != before[s])
            return Describe(forge->slots[s]->CurrentItem()) + "  equipped, the slot was empty";
    return "nothing crafted";
}

}  // namespace

int RunForgeDemo(const RunOptions& options, std::FILE* out) {
    eng::Random::InitState(options.seed);
    eng::Physics::EnsureWorld();
    eng::HeadlessPlatform platform;
    if (!eng::SceneManager::LoadSceneNow(content::FORGE_DEMO_SCENE)) return 2;
    eng::PlayerLoop::RunFrame(platform);  // every component started
    const content::EquipmentHud& hud = content::CurrentForgeDemoHud();

    for (int i = 1; i <= options.crafts; ++i) {
        // One charge is added only at zero, so the number of crafts is not limited by the charges
        // the forge starts with.
        if (hud.forge->CurrentCharges() == 0) hud.forge->AppendCharges(1);
        const std::string line = CraftOnce(hud);
        std::fprintf(out, "craft %3d: %s  [forge level %d, xp %d]\n", i, line.c_str(),
                     hud.forge->CurrentLevel(), hud.forge->CurrentXP());
        eng::PlayerLoop::RunFrame(platform);
    }

    std::fprintf(out, "forge: level %d, xp %d, charges %d\n", hud.forge->CurrentLevel(),
                 hud.forge->CurrentXP(), hud.forge->CurrentCharges());
    // An empty slot's name is padded to 9: a one-letter rank, a space and the 7-wide slot name in
    // Describe, so (empty) begins in the item name column.
    for (const game::UISlotView* slot : hud.forge->slots)
        std::fprintf(out, "  %s\n",
                     slot->CurrentItem()
                         ? Describe(slot->CurrentItem()).c_str()
                         : (PadRight(game::SlotName(slot->slotType), 9) + "(empty)").c_str());
    eng::EventSystem::Tap(hud.heroButton);  // open the hero panel
    std::fprintf(out, "%s%s", ForConsole(hud.offenseText->text()).c_str(),
                 ForConsole(hud.defenseText->text()).c_str());
    std::fflush(out);
    return 0;
}

}  // namespace app
