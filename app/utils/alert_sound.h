#pragma once

// The desktop's short alert sound (new kitchen orders and the like). Playing never
// blocks: the sound is handed to the sound server and the call returns at once.
class AlertSound {
public:
    virtual ~AlertSound();
    virtual void play() = 0;

    // The one the application uses: the desktop theme's "message-new-instant" through
    // libcanberra, the window system's beep when that cannot play. Tests install a fake.
    static AlertSound& instance();
    // Installs a replacement (not owned); null returns to the desktop sound.
    static void setInstance(AlertSound* sound);
};
