// localized_text.h — binds one text widget to one table key.
//
// Finds the text widget on its object when created; while enabled it listens for language
// changes and rewrites the widget with Loc::Get(key).
#pragma once

#include <string>

#include "engine/scene/component.h"  // Required for: Component

namespace eng {
class Text;
}

namespace game {

class LocalizedText : public eng::Component {
public:
    explicit LocalizedText(std::string tableKey = {}) : key(std::move(tableKey)) {}

    std::string key;  // the table key
    void Refresh();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    eng::Text* _text = nullptr;  // the widget on the same object
};

}  // namespace game
