// canvas.cpp — the canvas registry, the scale factor and screen rects of UI objects.
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"           // Required for: Log
#include "engine/platform/platform.h"  // Required for: Screen
#include "engine/ui/ui_input.h"        // Required for: UIInput
#include "engine/ui/ui_renderer.h"     // Required for: UIRenderer

namespace eng {

namespace {

// Enabled canvases, in the order enabled.
struct CanvasRegistry {
    Canvas* list[Canvas::MAX_CANVASES] = {};  // compacted, oldest first
    int count = 0;                            // used entries of list
    uint64_t enables = 0;                     // Canvas::OnEnable calls so far
    uint64_t freed = 0;                       // Canvas destructors run so far
};

CanvasRegistry& Registry() {
    static CanvasRegistry r;
    return r;
}

// Whether a Canvas sits on any ancestor of `obj` (not on obj itself).
bool InsideAnotherCanvas(const GameObject& obj) {
    const Transform* parent = obj.transform().parent();
    return parent && parent->gameObject()->GetComponentInParent<Canvas>() != nullptr;
}

// The topmost Canvas at or above `obj`, or null.
const Canvas* TopmostCanvas(const GameObject& obj) {
    const Canvas* top = nullptr;
    for (const Transform* t = &obj.transform(); t; t = t->parent())
        if (const Canvas* c = t->gameObject()->GetComponent<Canvas>()) top = c;
    return top;
}

}  // namespace

Canvas::~Canvas() {
    Unregister();
    ++Registry().freed;
}

uint64_t Canvas::freedCount() {
    return Registry().freed;
}

void Canvas::OnEnable() {
    CanvasRegistry& r = Registry();
    serial_ = ++r.enables;
    if (r.count == MAX_CANVASES) {
        Log::ErrorOnce(
            "Canvas: more canvases enabled at once than the UI draws; extra ones hidden");
        return;
    }
    r.list[r.count++] = this;
    UIRenderer::EnsureRegistered();
    UIInput::EnsureRegistered();
}

void Canvas::OnDisable() {
    Unregister();
}

void Canvas::Unregister() {
    CanvasRegistry& r = Registry();
    for (int i = 0; i < r.count; ++i) {
        if (r.list[i] != this) continue;
        for (int j = i + 1; j < r.count; ++j) r.list[j - 1] = r.list[j];
        r.list[--r.count] = nullptr;
        return;
    }
}

float Canvas::ScaleFor(Vec2 screen, Vec2 reference, float match) {
    if (!(screen.x > 0 && screen.y > 0 && reference.x > 0 && reference.y > 0)) return 1.0f;
    const float m = Clamp01(match);
    const float logW = std::log2(screen.x / reference.x);
    const float logH = std::log2(screen.y / reference.y);
    return std::exp2(logW + (logH - logW) * m);
}

float Canvas::scaleFactor() const {
    if (!(referenceResolution.x > 0 && referenceResolution.y > 0))
        Log::ErrorOnce("Canvas: reference resolution has no area; drawn at scale 1");
    const Vec2 screen(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
    return ScaleFor(screen, referenceResolution, matchWidthOrHeight);
}

Rect Canvas::screenRect() const {
    Rect r;
    r.max = Vec2(static_cast<float>(std::max(Screen::width(), 0)),
                 static_cast<float>(std::max(Screen::height(), 0)));
    return r;
}

int Canvas::Roots(const Canvas** out, int max) {
    const CanvasRegistry& r = Registry();
    int n = 0;
    for (int i = 0; i < r.count && n < max; ++i) {
        const Canvas* c = r.list[i];
        if (c->isDestroyPending() || InsideAnotherCanvas(*c->gameObject())) continue;
        // Insertion by sortingOrder; equal orders keep the order enabled.
        int at = n++;
        while (at > 0 && out[at - 1]->sortingOrder > c->sortingOrder) {
            out[at] = out[at - 1];
            --at;
        }
        out[at] = c;
    }
    return n;
}

bool GetScreenRect(const GameObject& obj, Rect& out) {
    const Canvas* canvas = TopmostCanvas(obj);
    if (!canvas) return false;
    const float scale = canvas->scaleFactor();
    // The chain from just below the canvas object down to obj, resolved top down.
    const Transform* chain[64];
    int depth = 0;
    for (const Transform* t = &obj.transform(); t != &canvas->transform(); t = t->parent()) {
        if (depth == 64) {
            Log::ErrorOnce("GetScreenRect: UI hierarchy deeper than 64 levels");
            return false;
        }
        chain[depth++] = t;
    }
    Rect rect = canvas->screenRect();
    while (depth > 0)
        rect =
            ResolveRect(FindUIPart<RectTransform>(*chain[--depth]->gameObject(), UI_RECT_TRANSFORM),
                        rect, scale);
    out = rect;
    return true;
}

}  // namespace eng
