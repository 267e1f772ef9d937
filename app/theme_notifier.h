#pragma once

#include <optional>

#include <QColor>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "utils/theme_style.h"

class HttpClient;

// The light/dark mode and the three brand colours of the whole run. They live in the PC's
// preferences ("isDark", "primaryColor", "secondaryColor", "tertiaryColor" as 32-bit ARGB
// integers, "coloresId") and are exchanged with the business's colour record on the backend.
// Every change is stored first and then announced with changed().
class ThemeNotifier : public QObject {
    Q_OBJECT
public:
    static constexpr quint32 kDefaultPrimary = kDefaultPrimaryArgb;
    static constexpr quint32 kDefaultSecondary = kDefaultSecondaryArgb;
    static constexpr quint32 kDefaultTertiary = kDefaultTertiaryArgb;

    // Starts with the defaults and reads the stored values at once (the preferences are local).
    explicit ThemeNotifier(QObject* parent = nullptr);
    ~ThemeNotifier() override;

    bool isDark() const { return isDark_; }
    QColor primaryColor() const { return QColor::fromRgba(primary_); }
    QColor secondaryColor() const { return QColor::fromRgba(secondary_); }
    QColor tertiaryColor() const { return QColor::fromRgba(tertiary_); }
    quint32 primaryArgb() const { return primary_; }
    quint32 secondaryArgb() const { return secondary_; }
    quint32 tertiaryArgb() const { return tertiary_; }
    std::optional<qint64> coloresId() const { return coloresId_; }

    // Reads the five stored keys (defaults for the missing ones) and notifies.
    void loadTheme();
    // Inverts the mode, stores "isDark", notifies.
    void toggleTheme();
    // Store the colour's ARGB value under its key, then notify.
    void setPrimaryColor(const QColor& color);
    void setSecondaryColor(const QColor& color);
    void setTertiaryColor(const QColor& color);

    // Takes the business's newest colour record into the theme. Never fails toward the caller.
    QCoro::Task<void> syncFromApi(HttpClient& client);
    // Writes the theme to the backend (update of the known record, else of the newest one,
    // else a new record). Failures reach the caller; it does not notify.
    QCoro::Task<void> saveToApi(HttpClient& client);

    // Applies the theme to the whole QApplication now and after every change (Fusion style,
    // palette, style sheet, application font). Called once by start-up.
    void attachToApplication();

    // "#" and the low 24 bits in upper-case hex, six digits ("#4CAF50").
    static QString colorToHex(quint32 argb);
    // "#RRGGBB" / "RRGGBB" (opaque) or "#AARRGGBB"; anything else gives the fallback.
    static quint32 hexToColor(const QString& text, quint32 fallback);
    // The same for a decoded JSON value: null or a non-text gives the fallback.
    static quint32 hexToColor(const Json& value, quint32 fallback);

signals:
    void changed();

private:
    void storeColors();

    bool isDark_ = false;
    quint32 primary_ = kDefaultPrimary;
    quint32 secondary_ = kDefaultSecondary;
    quint32 tertiary_ = kDefaultTertiary;
    std::optional<qint64> coloresId_;
    bool attached_ = false;
};
