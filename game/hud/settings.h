// settings.h — the player's run-time options: low quality only, fog, anti-aliasing, mute, debug.
//
// A static holder; nothing here is stored, so every start begins with the defaults (all flags
// off, the camera shake on unless the system asks for reduced motion). Fog and anti-aliasing live
// in the engine's render and quality settings and start as the project sets them; mute drives the
// global listener volume. The crowd's decision tick reads UseOnlyLQ.
#pragma once

namespace game {

class Settings {
public:
    Settings() = delete;

    static bool UseOnlyLQ() { return useOnlyLQ_; }
    static bool IsMuted() { return isMuted_; }
    static bool isDebugEnabled() { return isDebugEnabled_; }
    static bool IsFogEnabled();  // the engine's scene-wide fog switch
    // The camera's shake on hits; on unless the system asks for reduced motion.
    static bool IsCameraShakeOn();

    static void SetOnlyLQ(bool state);
    static void SetFog(bool state);
    static void SetMSAA(bool state);  // 2 samples when on, 0 when off
    static void SetMute(bool state);  // listener volume 0 when muted, 1 when not
    static void SetDebug(bool state);
    static void SetCameraShake(bool state);
    // The school day's marker over the next target and its edge arrow; on at start, for
    // players who want the bare game to turn off.
    static bool AreMarkersOn() { return markersOn_; }
    static void SetMarkers(bool state) { markersOn_ = state; }

    // Back to the start-of-run flags (tests). The engine's fog, anti-aliasing and listener
    // volume are the engine's to reset.
    static void ResetForTests();

private:
    static inline bool useOnlyLQ_ = false;       // never the crowd's highest detail level
    static inline bool isMuted_ = false;         // listener volume held at 0
    static inline bool isDebugEnabled_ = false;  // debug panel and debug aids wanted
    static inline int cameraShake_ = -1;         // -1: not chosen yet (the system's wish)
    static inline bool markersOn_ = true;        // the school's target marker and arrow
};

}  // namespace game
