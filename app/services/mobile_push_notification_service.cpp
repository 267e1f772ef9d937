/*
 * Once initialize() has run, counts the session changes that arrive while a non-empty token is
 * held.
 */
#include "services/mobile_push_notification_service.h"

#include "core/auth_service.h"

MobilePushNotificationService::MobilePushNotificationService(AuthService& session, bool hasMessaging, QObject* parent)
    : QObject(parent), session_(&session), hasMessaging_(hasMessaging) {}

QCoro::Task<void> MobilePushNotificationService::initialize() {
    // A second connection would make handleAuthChanged() run twice for one session change and
    // count it double.
    if (initialized_) co_return;
    initialized_ = true;
    if (session_) connect(session_, &AuthService::changed, this, &MobilePushNotificationService::handleAuthChanged);
    co_return;
}

void MobilePushNotificationService::handleAuthChanged() {
    // Device registration for push messages: nothing to register on this platform.
    if (session_ && session_->token() && !session_->token()->isEmpty()) ++registrations_;
}

#include "moc_mobile_push_notification_service.cpp"
