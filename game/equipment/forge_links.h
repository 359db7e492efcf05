// forge_links.h — what the forge tells subsystems that sit above it.
//
// The tutorial counts forge uses (a scene reference of the forge); the player view refreshes
// its health bar and attack speed after the equipment changed (registered while it lives).
// Each call is skipped when its link is absent. Depends on nothing.
#pragma once

namespace game {

class ForgeUseLink {
public:
    virtual ~ForgeUseLink() = default;
    virtual void RegisterForgeUse() = 0;
};

class EquipmentStatsLink {
public:
    virtual ~EquipmentStatsLink() = default;
    virtual void RefreshEquipmentStats() = 0;
};

struct ForgeLinks {
    static inline EquipmentStatsLink* playerView = nullptr;  // the player view, if any
};

}  // namespace game
