// audio_listener.cpp — the listener component's registration.
#include "engine/audio/audio_listener.h"

#include "engine/scene/world.h"  // Required for: World

namespace eng {

void AudioListener::OnEnable() {
    active_ = this;
}

void AudioListener::OnDisable() {
    if (active_ != this) return;
    active_ = nullptr;
    // Hand over to another live listener, if the scene has one.
    for (Component* c : World::Components())
        if (auto* l = dynamic_cast<AudioListener*>(c); l && l != this && l->isActiveAndEnabled())
            active_ = l;
}

}  // namespace eng
