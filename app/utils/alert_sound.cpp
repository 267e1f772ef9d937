#include "utils/alert_sound.h"

#include <QApplication>

#include <canberra.h>

AlertSound::~AlertSound() = default;

namespace {

class CanberraAlertSound final : public AlertSound {
public:
    ~CanberraAlertSound() override {
        if (context_) ca_context_destroy(context_);
    }
    void play() override {
        if (!context_ && !failed_) {
            if (ca_context_create(&context_) != CA_SUCCESS) {
                context_ = nullptr;
                failed_ = true;
            } else {
                ca_context_change_props(context_, CA_PROP_APPLICATION_NAME, "VOK", nullptr);
            }
        }
        // ca_context_play queues the sound on the sound server and returns.
        if (context_ && ca_context_play(context_, 0, CA_PROP_EVENT_ID, "message-new-instant",
                                        CA_PROP_EVENT_DESCRIPTION, "Nueva orden en cocina", nullptr) == CA_SUCCESS)
            return;
        QApplication::beep();
    }

private:
    ca_context* context_ = nullptr;
    bool failed_ = false;
};

AlertSound* alertSoundOverride = nullptr;

}  // namespace

AlertSound& AlertSound::instance() {
    if (alertSoundOverride) return *alertSoundOverride;
    static CanberraAlertSound desktop;
    return desktop;
}

void AlertSound::setInstance(AlertSound* sound) { alertSoundOverride = sound; }
