#pragma once

#include <functional>

#include <QDate>
#include <QDialog>
#include <QFrame>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

#include "core/json.h"

class QLabel;
class QPushButton;

// Exports the rows a list's filters match to CSV or XLSX: asks for the format, closes,
// fetches every row, refuses an empty result, hands the rows to the writer, tells the
// outcome and opens the file with the default application (else a bar "Archivo en: "
// names it). Each list configures what it says, fetches and writes.
class ExportDialog : public QDialog {
    Q_OBJECT
public:
    enum class Formato { CSV, Excel };

    struct Setup {
        QString titulo;       // "Exportar Productos"
        QString texto;        // "Los productos se exportarán ordenados por existencias (menor a mayor)."
        QString prefijo;      // file names "<prefijo><yyyy-MM-dd>.csv"
        QString vacio;        // "No hay productos para exportar"
        QString errorFetch;   // "Error al exportar productos: ", then the failure's text
        QString fetchFallback;
        std::function<QCoro::Task<Json>()> fetch;
        // The written file's path; none when writing failed.
        std::function<QCoro::Task<std::optional<QString>>(Formato formato, QString fileName, Json rows)> write;
    };

    ExportDialog(QWidget* screen, Setup setup);

    // The export itself (the dialog's buttons run it); toasts go to `screen` while it is shown.
    static QCoro::Task<void> exportar(Formato formato, QPointer<QWidget> screen, Setup setup);
    static QString fileName(const QString& prefijo, Formato formato, const QDate& date = QDate::currentDate());

    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* excelButton() const { return excel_; }
    QPushButton* csvButton() const { return csv_; }

private:
    QPointer<QWidget> screen_;
    Setup setup_;
    QPushButton* cancel_;
    QPushButton* excel_;
    QPushButton* csv_;
};

// A bar over the bottom of a screen that stays until "Cerrar" is pressed.
class PersistentMessageBar : public QFrame {
    Q_OBJECT
public:
    PersistentMessageBar(const QString& text, QWidget* screen);
    static PersistentMessageBar* showOn(QWidget* screen, const QString& text);
    QString text() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();
    QLabel* label_;
};
