#pragma once

// Push messaging: bound to the default Firebase app's messaging when Firebase came
// up. On this platform the device registration does nothing.

#include <QObject>
#include <QPointer>

#include <qcoro/qcorotask.h>

class AuthService;

class MobilePushNotificationService : public QObject {
    Q_OBJECT
public:
    // `hasMessaging`: whether the default Firebase app exists to give a messaging handle.
    MobilePushNotificationService(AuthService& session, bool hasMessaging, QObject* parent = nullptr);

    // The first call sets the flag and listens to the session; later calls do nothing.
    QCoro::Task<void> initialize();
    bool isInitialized() const { return initialized_; }
    bool hasMessagingHandle() const { return hasMessaging_; }
    int registrationsRun() const { return registrations_; }

private:
    void handleAuthChanged();

    QPointer<AuthService> session_;
    bool hasMessaging_ = false;
    bool initialized_ = false;
    int registrations_ = 0;
};
