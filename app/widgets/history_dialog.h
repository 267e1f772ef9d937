#pragma once

#include <vector>

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include "widgets/ending_dialog.h"

#include "core/json.h"
#include "core/qt_fwd.h"
#include "models/history_entry.h"

// The audit trail of one record: date, user and changes. It knows no endpoint: the
// caller starts its own service's loader and hands over the pending result.
class HistoryDialog : public EndingDialog {
    Q_OBJECT
public:
    HistoryDialog(const QString& title, QWidget* parent = nullptr);
    ~HistoryDialog() override;

    // Opens the dialog over `parent`, waits for the loader, and completes when the
    // dialog is closed.
    static QCoro::Task<void> show(QWidget* parent, QCoro::Task<std::vector<HistoryEntry>> entries, QString title);

    void showLoading();
    void showError(const QString& message);
    void showEntries(const std::vector<HistoryEntry>& entries);

    // The "Cambios" lines of one entry, and the text a recorded value is shown as.
    static QStringList linesFromCambios(const Json& cambios);
    static QString stringify(const Json& value);
    static QString usuario(const HistoryEntry& entry);

    QString stateText() const;  // the centred text while loading, on failure or when empty
    QTableWidget* table() const { return table_; }

private:
    QStackedWidget* stack_;
    QLabel* message_;
    QTableWidget* table_;
};
