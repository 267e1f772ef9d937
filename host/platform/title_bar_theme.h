#pragma once

#include <optional>

#include <QObject>

class QDBusVariant;
class QWidget;

namespace vok::host::platform {

// Light or dark window decoration following the desktop's colour scheme, read from
// the freedesktop settings portal where the desktop offers it. When the scheme is
// unknown the decoration is left as the window manager draws it.
class TitleBarTheme : public QObject {
    Q_OBJECT
public:
    explicit TitleBarTheme(QWidget* window);

    // Re-reads the scheme (asynchronously) and applies it to the window once the desktop
    // answers; a desktop that does not say leaves the decoration as it is.
    void apply();

private slots:
    void onSettingChanged(const QString& ns, const QString& key, const QDBusVariant& value);

private:
    void setDark(bool dark);
    QWidget* window_;
};

}  // namespace vok::host::platform

