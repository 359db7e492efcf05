// widgets.h — the user-interface widget model.
//
// Text (a string with inline markup, a size and a colour), Image (a sprite, a colour, a fill
// amount, and its enabled switch) and Button (click listeners and an interactable switch). The
// model is the same headless and on screen: the renderer draws it, tests read it. Setting a text
// or a colour only stores it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/color.h"       // Required for: Color
#include "engine/scene/component.h"  // Required for: Component
#include "engine/ui/sprite.h"        // Required for: Sprite

namespace eng {

class Text : public Component {
public:
    Text() = default;
    explicit Text(std::string_view s) : text_(s) {}

    const std::string& text() const { return text_; }
    void SetText(std::string_view s) { text_.assign(s.data(), s.size()); }
    float fontSize = 32;  // reference-resolution pixels
    Color color = WHITE;
    bool bold = false;  // the whole text; <b> marks parts of it

private:
    std::string text_;  // with inline markup
};

enum class FillMethod : uint8_t { Horizontal, Vertical, Radial360 };

class Image : public Component {
public:
    const Sprite* sprite = nullptr;  // not owned; none draws a plain rectangle
    Color color = WHITE;
    float fillAmount = 1.0f;  // 0..1 of the picture shown
    FillMethod fillMethod = FillMethod::Horizontal;
};

class Button : public Component {
public:
    using Listener = std::function<void()>;

    Button() = default;
    ~Button() override;

    // Listeners run in the order added. Returns an id for RemoveListener.
    int AddListener(Listener fn);
    void RemoveListener(int id);
    void RemoveAllListeners();
    // What a tap on the button does: runs the listeners when interactable, enabled and active.
    // A listener may add listeners (they run from the next click), remove any (a removed one
    // does not run) or destroy the button: Destroy waits for the end of the frame, so the rest
    // still run; if the button is freed at once (an immediate scene load), the click stops.
    void Click();
    int ListenerCount() const { return static_cast<int>(listeners_.size()); }

    bool interactable = true;

    // Called at the start of every click that runs (before its listeners): the game's tap
    // sound. Null when nothing listens.
    static inline void (*onAnyClick)() = nullptr;

private:
    struct Entry {
        int id;        // what AddListener returned
        Listener fn;   // called by Click
        bool removed;  // removed, or its button is gone: a running click skips it
    };
    // Shared so a running click keeps each listener alive, whatever the listeners do.
    std::vector<std::shared_ptr<Entry>> listeners_;
    int nextId_ = 1;
};

}  // namespace eng
