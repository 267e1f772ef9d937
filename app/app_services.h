#pragma once

// The app-wide objects that start-up creates and publishes for the whole run.

class AuthService;
class ThemeNotifier;
class NtfyNotificationService;
class MobilePushNotificationService;

struct AppServices {
    AuthService* auth = nullptr;                       // the session (handed to the root)
    ThemeNotifier* theme = nullptr;                    // observable theme state
    NtfyNotificationService* notifications = nullptr;  // observable notification client
    MobilePushNotificationService* push = nullptr;     // plain push service

    static AppServices& instance();
};
