/*
 * Walks a table of placements in order, resolves each path from the root and writes the entry's
 * rect, colour and font onto the object found. Nothing is kept between calls, so a second table
 * can be applied over the first and changes just the objects it lists.
 */
#include "content/hud/hud_layout.h"

#include <string_view>

#include "engine/core/log.h"           // Required for: Log
#include "engine/scene/game_object.h"  // Required for: GameObject
#include "engine/ui/canvas.h"          // Required for: Canvas
#include "engine/ui/rect_transform.h"  // Required for: RectTransform
#include "engine/ui/ui_renderer.h"     // Required for: TextAlignment, TextAnchor
#include "engine/ui/widgets.h"         // Required for: Text, Image

namespace content {

namespace {

// Descends one name per turn: "Period/Name" finds "Period", then "Name" below it. An empty path
// gives the root, a missing step null.
eng::GameObject* FindPath(eng::GameObject* root, std::string_view path) {
    eng::Transform* t = &root->transform();
    while (t && !path.empty()) {
        const size_t slash = path.find('/');
        t = t->Find(path.substr(0, slash));
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return t ? t->gameObject() : nullptr;
}

// Reusing the component lets a layout be applied again without stacking duplicates.
template <typename T>
T* GetOrAdd(eng::GameObject* obj) {
    if (T* c = obj->GetComponent<T>()) return c;
    return obj->AddComponent<T>();
}

void Place(eng::GameObject* obj, const HudPlacement& p) {
    auto* rect = GetOrAdd<eng::RectTransform>(obj);
    rect->anchorMin = p.anchorMin;
    rect->anchorMax = p.anchorMax;
    rect->pivot = p.pivot;
    rect->anchoredPosition = p.position;
    // Negative when filling: an inset of 8 gives -16, leaving 8 units free on each side.
    rect->sizeDelta = p.size;
    if (p.imageColor.set) GetOrAdd<eng::Image>(obj)->color = p.imageColor.color;
    // Centring needs both an existing Text and a positive font size.
    if (eng::Text* text = obj->GetComponent<eng::Text>(); text && p.fontSize > 0) {
        text->fontSize = p.fontSize;
        if (p.centred) GetOrAdd<eng::TextAlignment>(obj)->alignment = eng::TextAnchor::MiddleCenter;
    }
}

}  // namespace

int ApplyHudLayout(eng::GameObject* root, std::span<const HudPlacement> layout) {
    if (!root) return 0;
    GetOrAdd<eng::Canvas>(root);
    GetOrAdd<eng::RectTransform>(root)->Stretch();
    int placed = 0;
    for (const HudPlacement& p : layout) {
        eng::GameObject* obj = FindPath(root, p.path);
        if (!obj) {
            eng::Log::Error("HUD layout: no object at '{}'", p.path);
            continue;
        }
        Place(obj, p);
        ++placed;
    }
    return placed;
}

}  // namespace content
