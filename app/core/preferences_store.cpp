#include "core/preferences_store.h"

#include <limits>

#include <QList>
#include <QPair>
#include <QSettings>
#include <QStringList>

namespace {
// Typed values are written with their own type; QSettings' INI format turns them into
// text, so reading converts back and refuses what does not parse.
}  // namespace

PreferencesStore& PreferencesStore::instance() {
    static PreferencesStore store;
    return store;
}

QSettings* PreferencesStore::openSettings() {
    return new QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Nubra"), QStringLiteral("VOK"));
}

PreferencesStore::PreferencesStore() : settings_(openSettings()) {}

PreferencesStore::~PreferencesStore() {
    settings_->sync();
    delete settings_;
}

std::optional<QString> PreferencesStore::getString(const QString& key) const {
    const QVariant v = settings_->value(key);
    if (!v.isValid()) return std::nullopt;
    return v.toString();
}

std::optional<bool> PreferencesStore::getBool(const QString& key) const {
    const QVariant v = settings_->value(key);
    if (!v.isValid()) return std::nullopt;
    const QString s = v.toString().trimmed().toLower();
    if (s == QLatin1String("true") || s == QLatin1String("1")) return true;
    if (s == QLatin1String("false") || s == QLatin1String("0")) return false;
    return std::nullopt;
}

std::optional<qint64> PreferencesStore::getInt(const QString& key) const {
    const QVariant v = settings_->value(key);
    if (!v.isValid()) return std::nullopt;
    bool ok = false;
    const qint64 n = v.toString().trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

std::optional<int> PreferencesStore::getInt32(const QString& key) const {
    const std::optional<qint64> v = getInt(key);
    if (!v || *v < std::numeric_limits<int>::min() || *v > std::numeric_limits<int>::max()) return std::nullopt;
    return int(*v);
}

std::optional<quint32> PreferencesStore::getArgb(const QString& key) const {
    const std::optional<qint64> v = getInt(key);
    if (!v) return std::nullopt;
    return static_cast<quint32>(static_cast<quint64>(*v) & 0xFFFFFFFFull);
}

std::optional<double> PreferencesStore::getDouble(const QString& key) const {
    const QVariant v = settings_->value(key);
    if (!v.isValid()) return std::nullopt;
    bool ok = false;
    const double d = v.toString().trimmed().toDouble(&ok);
    return ok ? std::optional<double>(d) : std::nullopt;
}

QStringList PreferencesStore::getStringList(const QString& key) const { return settings_->value(key).toStringList(); }

void PreferencesStore::setString(const QString& key, const QString& value) { settings_->setValue(key, value); }
void PreferencesStore::setBool(const QString& key, bool value) { settings_->setValue(key, value); }
void PreferencesStore::setInt(const QString& key, qint64 value) { settings_->setValue(key, value); }
void PreferencesStore::setDouble(const QString& key, double value) { settings_->setValue(key, value); }
void PreferencesStore::setStringList(const QString& key, const QStringList& value) { settings_->setValue(key, value); }

bool PreferencesStore::contains(const QString& key) const { return settings_->contains(key); }
void PreferencesStore::remove(const QString& key) { settings_->remove(key); }
QStringList PreferencesStore::keys() const { return settings_->allKeys(); }
void PreferencesStore::clear() { settings_->clear(); }
QString PreferencesStore::filePath() const { return settings_->fileName(); }
bool PreferencesStore::sync() {
    // QSettings keeps its first failure (of a read as of a write) for good: a store that
    // failed before writes through a fresh one that carries its values.
    if (settings_->status() != QSettings::NoError) {
        // Taken first: objects of one file share their values, so the fresh one's clear()
        // would empty the old one's too.
        QList<QPair<QString, QVariant>> held;
        for (const QString& key : settings_->allKeys()) held.append({key, settings_->value(key)});
        delete settings_;
        settings_ = openSettings();
        settings_->clear();
        for (const auto& [key, value] : held) settings_->setValue(key, value);
    }
    settings_->sync();
    if (settings_->status() == QSettings::NoError) return true;
    // It also keeps the unwritten values as if stored: a fresh one holds what the file does.
    delete settings_;
    settings_ = openSettings();
    return false;
}
