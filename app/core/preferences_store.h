#pragma once

#include <optional>

#include <QString>
#include <QVariant>

class QSettings;

// The PC's key-value preferences (session user, tenant, theme, printers, tour flags…).
// One store per process; keys are the system's own texts ("tenant_id", "printer.pos.ip"…).
class PreferencesStore {
public:
    static PreferencesStore& instance();

    std::optional<QString> getString(const QString& key) const;
    std::optional<bool> getBool(const QString& key) const;
    std::optional<qint64> getInt(const QString& key) const;
    std::optional<double> getDouble(const QString& key) const;
    QStringList getStringList(const QString& key) const;

    void setString(const QString& key, const QString& value);
    void setBool(const QString& key, bool value);
    void setInt(const QString& key, qint64 value);
    void setDouble(const QString& key, double value);
    void setStringList(const QString& key, const QStringList& value);

    bool contains(const QString& key) const;
    void remove(const QString& key);
    QStringList keys() const;
    void clear();  // tests only

    // The file behind the store (tests read it to prove what is, and is not, stored).
    QString filePath() const;
    void sync();

private:
    PreferencesStore();
    ~PreferencesStore();
    QSettings* settings_;
};
