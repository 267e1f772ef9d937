/*
 * Keeps the theme's mode and three colours in memory, mirrors them to the local preferences and
 * exchanges them with a backend record. Setters write the preference and then emit changed(),
 * which restyles the application once attachToApplication has connected it. Colours are 32-bit
 * ARGB values locally and "#RRGGBB" text when sent to the backend. The remembered record id
 * decides whether a save updates that record or first looks for the newest one.
 */
#include "theme_notifier.h"

#include <cctype>

#include <QApplication>

#include "services/colores_service.h"
#include "core/http_client.h"
#include "core/preferences_store.h"
#include "utils/theme_style.h"

namespace {

const QString kIsDark = QStringLiteral("isDark");
const QString kPrimary = QStringLiteral("primaryColor");
const QString kSecondary = QStringLiteral("secondaryColor");
const QString kTertiary = QStringLiteral("tertiaryColor");
const QString kColoresId = QStringLiteral("coloresId");

}  // namespace

ThemeNotifier::ThemeNotifier(QObject* parent) : QObject(parent) { loadTheme(); }

ThemeNotifier::~ThemeNotifier() = default;

void ThemeNotifier::loadTheme() {
    auto& prefs = PreferencesStore::instance();
    isDark_ = prefs.getBool(kIsDark).value_or(false);
    primary_ = prefs.getArgb(kPrimary).value_or(kDefaultPrimary);
    secondary_ = prefs.getArgb(kSecondary).value_or(kDefaultSecondary);
    tertiary_ = prefs.getArgb(kTertiary).value_or(kDefaultTertiary);
    // Has no default: an empty id means that no backend record is known yet, which saveToApi
    // checks.
    coloresId_ = prefs.getInt(kColoresId);
    emit changed();
}

void ThemeNotifier::toggleTheme() {
    isDark_ = !isDark_;
    PreferencesStore::instance().setBool(kIsDark, isDark_);
    emit changed();
}

void ThemeNotifier::setPrimaryColor(const QColor& color) {
    primary_ = color.rgba();
    // Widening from unsigned keeps the value positive: opaque 0xFF4CAF50 is stored as 4283215696,
    // which would not fit a signed 32-bit integer.
    PreferencesStore::instance().setInt(kPrimary, static_cast<qint64>(primary_));
    emit changed();
}

void ThemeNotifier::setSecondaryColor(const QColor& color) {
    secondary_ = color.rgba();
    PreferencesStore::instance().setInt(kSecondary, static_cast<qint64>(secondary_));
    emit changed();
}

void ThemeNotifier::setTertiaryColor(const QColor& color) {
    tertiary_ = color.rgba();
    PreferencesStore::instance().setInt(kTertiary, static_cast<qint64>(tertiary_));
    emit changed();
}

void ThemeNotifier::storeColors() {
    auto& prefs = PreferencesStore::instance();
    prefs.setBool(kIsDark, isDark_);
    prefs.setInt(kPrimary, static_cast<qint64>(primary_));
    prefs.setInt(kSecondary, static_cast<qint64>(secondary_));
    prefs.setInt(kTertiary, static_cast<qint64>(tertiary_));
}

void ThemeNotifier::attachToApplication() {
    // Applied directly because the constructor's changed() was emitted before anything could be
    // connected.
    applyThemeToApplication(themeColors(primaryArgb(), secondaryArgb(), tertiaryArgb(), isDark()));
    // A second call restyles once more but must not connect again, or each change would restyle
    // the application twice.
    if (attached_) return;
    attached_ = true;
    connect(this, &ThemeNotifier::changed, this, [this] { applyThemeToApplication(themeColors(primaryArgb(), secondaryArgb(), tertiaryArgb(), isDark())); });
}

QString ThemeNotifier::colorToHex(quint32 argb) {
    // The mask drops alpha and the padding restores leading zeros: 0xFF00000A becomes "A", then
    // "#00000A".
    return QStringLiteral("#") + QString::number(argb & 0xFFFFFFu, 16).toUpper().rightJustified(6, QLatin1Char('0'));
}

quint32 ThemeNotifier::hexToColor(const QString& text, quint32 fallback) {
    QString s = text.trimmed();
    if (s.isEmpty()) return fallback;
    if (s.startsWith(QLatin1Char('#'))) s = s.mid(1);
    // Hex digits only: no sign, no "0x", no inner blanks.
    if (s.isEmpty() || s.size() > 8) return fallback;
    // Checked before converting, since toULongLong is given no success flag here and would return
    // 0, a valid-looking colour, for bad text.
    for (QChar c : s) {
        if (!std::isxdigit(static_cast<unsigned char>(c.toLatin1())) || c.unicode() > 0x7F) return fallback;
    }
    const qulonglong v = s.toULongLong(nullptr, 16);
    // Six digits carry no alpha, so "4CAF50" becomes the opaque 0xFF4CAF50. Other lengths, such as
    // "#FFF", end in the fallback.
    if (s.size() == 6) return 0xFF000000u | static_cast<quint32>(v);
    if (s.size() == 8) return static_cast<quint32>(v);
    return fallback;
}

quint32 ThemeNotifier::hexToColor(const Json& value, quint32 fallback) {
    if (!value.is_string()) return fallback;
    return hexToColor(QString::fromStdString(value.get<std::string>()), fallback);
}

QCoro::Task<void> ThemeNotifier::syncFromApi(HttpClient& client) {
    try {
        ColoresService service(client);
        const std::optional<Json> record = co_await service.obtenerUltimo();
        if (!record) co_return;
        const std::optional<qint64> id = record->contains("id") ? ColoresService::readId(record->at("id"))
                                                                 : std::nullopt;
        // A missing field becomes a null value, which hexToColor answers with its fallback, here
        // the current colour. A partial record therefore changes only the colours it holds.
        const auto field = [&](const char* key) { return record->contains(key) ? record->at(key) : Json(); };
        primary_ = hexToColor(field("color_primario"), primary_);
        secondary_ = hexToColor(field("color_secundario"), secondary_);
        tertiary_ = hexToColor(field("color_terciario"), tertiary_);
        const Json mode = field("tema_color");
        if (mode.is_string()) {
            const QString m = QString::fromStdString(mode.get<std::string>()).toLower();
            if (m == QLatin1String("dark")) isDark_ = true;
            else if (m == QLatin1String("light")) isDark_ = false;
        }
        coloresId_ = id;
        storeColors();
        if (id) PreferencesStore::instance().setInt(kColoresId, *id);
        // Emitted once after all the values are in place, so listeners never see a mix of old and
        // new colours.
        emit changed();
    } catch (...) {
        // The business's colours are a nicety: the local theme stays as it is.
    }
}

QCoro::Task<void> ThemeNotifier::saveToApi(HttpClient& client) {
    ColoresService service(client);
    const QString mode = isDark_ ? QStringLiteral("dark") : QStringLiteral("light");
    // The mode and colours are turned into text before the first co_await, so a theme change
    // during the request cannot alter what this save sends.
    const QString p = colorToHex(primary_);
    const QString s = colorToHex(secondary_);
    const QString t = colorToHex(tertiary_);
    Json reply;
    // Without a known id, the newest record is looked up first, so an existing one is updated and
    // a new one is created only when no usable id comes back.
    if (!coloresId_) {
        const std::optional<Json> latest = co_await service.obtenerUltimo();
        const std::optional<qint64> latestId =
            latest && latest->contains("id") ? ColoresService::readId(latest->at("id")) : std::nullopt;
        if (latestId) {
            // Remembered before the update is sent, so the id stays known even if that request
            // throws.
            coloresId_ = latestId;
            PreferencesStore::instance().setInt(kColoresId, *latestId);
            co_await service.actualizar(p, s, t, *latestId, mode);
            co_return;
        }
        reply = co_await service.crear(p, s, t, mode);
    } else {
        reply = co_await service.actualizar(p, s, t, *coloresId_, mode);
    }
    // Keeps the id from the reply, so the save after a creation updates that record; a reply
    // without a readable id leaves the known one unchanged.
    if (reply.is_object() && reply.contains("id")) {
        if (const auto id = ColoresService::readId(reply.at("id"))) {
            coloresId_ = id;
            PreferencesStore::instance().setInt(kColoresId, *id);
        }
    }
}

#include "moc_theme_notifier.cpp"
