// ui_item_tooltip.h — the details of an equipped item while its slot is pressed or hovered.
//
// Icon, rank colour, "<name> <b><rank></b>" and the stat lines. Hidden when it wakes; the slot
// views show and hide it. A slot tapped (pressed and let go on it at once, as a mouse click)
// pins it: it then stays until the next press anywhere. It stays where the scene placed it. The
// last to wake is Instance.
#pragma once

#include <cstdint>

#include "engine/scene/component.h"         // Required for: Component
#include "game/equipment/equipment_item.h"  // Required for: EquipmentItemPtr

namespace eng {
class Image;
class Text;
}  // namespace eng

namespace game {

class UIItemTooltip : public eng::Component {
public:
    static UIItemTooltip* Instance() { return instance_; }

    // Set in the scene; each may be none.
    eng::Image* itemIcon = nullptr;
    eng::Image* rankBackground = nullptr;
    eng::Text* titleText = nullptr;
    eng::Text* statsText = nullptr;

    // Fills in `item` and shows the tooltip; nothing without an item.
    void Show(const EquipmentItemPtr& item);
    void Hide();
    // Keeps the shown tooltip up after the finger lifts, until the next press anywhere.
    void Pin();
    bool IsPinned() const { return _pinned; }

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    static inline UIItemTooltip* instance_ = nullptr;
    bool _pinned = false;      // stays up after the finger lifted
    uint64_t _shownFrame = 0;  // the frame of the last Show: its own press does not close it
};

}  // namespace game
