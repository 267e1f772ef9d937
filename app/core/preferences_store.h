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
    // getInt, when the value also fits in an int.
    std::optional<int> getInt32(const QString& key) const;
    // A colour stored as its 32-bit ARGB integer: the low 32 bits of getInt.
    std::optional<quint32> getArgb(const QString& key) const;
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
    // Writes the changes to the file; false when it could not be written (a full disk, a
    // read-only folder). After a failure the store holds what the file holds.
    bool sync();

private:
    PreferencesStore();
    ~PreferencesStore();
    static QSettings* openSettings();
    QSettings* settings_;
};
