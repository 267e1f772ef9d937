/*
 * Plays a short notification through libcanberra and falls back to the window system's beep. The
 * library's functions are looked up on the first play(), which also creates the one context that
 * later calls reuse until the object is destroyed. A replacement set through setInstance() takes
 * precedence, and the desktop object is then not even built unless instance() ran earlier.
 */
#include "utils/alert_sound.h"

#include <QApplication>

#include <canberra.h>

#include "core/lazy_calls.h"
#include "vok/system_libraries.h"

AlertSound::~AlertSound() = default;

namespace {

// libcanberra is opened at the first sound, not at start-up.
struct CanberraCalls {
    // Filled by position in canberraCalls(), so both lists must keep the same order.
    decltype(&::ca_context_create) ca_context_create;
    decltype(&::ca_context_change_props) ca_context_change_props;
    decltype(&::ca_context_play) ca_context_play;
    decltype(&::ca_context_destroy) ca_context_destroy;
};

const CanberraCalls* canberraCalls() {
    // The static holds the first outcome, null included, so opening is tried once per run.
    static const CanberraCalls* const calls =
        openLazyCalls<CanberraCalls>(vok::build::kCanberraLibrary, nullptr, [](vok::engine::LazyLibrary& lib) {
            return CanberraCalls{
                VOK_LAZY_FUNCTION(lib, ca_context_create),
                VOK_LAZY_FUNCTION(lib, ca_context_change_props),
                VOK_LAZY_FUNCTION(lib, ca_context_play),
                VOK_LAZY_FUNCTION(lib, ca_context_destroy),
            };
        });
    return calls;
}

class CanberraAlertSound final : public AlertSound {
public:
    ~CanberraAlertSound() override {
        if (context_) ca_->ca_context_destroy(context_);
    }
    void play() override {
        if (!context_ && !failed_) {
            ca_ = canberraCalls();
            if (!ca_ || ca_->ca_context_create(&context_) != CA_SUCCESS) {
                // context_ alone decides whether to play or destroy, so it must be null after a
                // failure; failed_ stops later calls from trying again.
                context_ = nullptr;
                failed_ = true;
            } else {
                ca_->ca_context_change_props(context_, CA_PROP_APPLICATION_NAME, "VOK", nullptr);
            }
        }
        // ca_context_play queues the sound on the sound server and returns.
        if (context_ && ca_->ca_context_play(context_, 0, CA_PROP_EVENT_ID, "message-new-instant",
                                        CA_PROP_EVENT_DESCRIPTION, "Nueva orden en cocina", nullptr) == CA_SUCCESS)
            return;
        // Also reached when one play fails; the context stays, so the next call tries libcanberra
        // again.
        QApplication::beep();
    }

private:
    const CanberraCalls* ca_ = nullptr;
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
