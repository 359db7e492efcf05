// sprite.h — a picture a UI image shows.
//
// Sprites are made by content (generated icons, button pictures) and live for the whole run;
// widgets refer to them by pointer and never own them. Depends on nothing.
#pragma once

#include <string>

namespace eng {

struct Sprite {
    std::string name;  // for tools, logs and tests
    int width = 0;     // pixels of its picture
    int height = 0;
};

}  // namespace eng
