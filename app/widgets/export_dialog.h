#pragma once

#include <functional>
#include <memory>

#include <QDate>
#include <QDialog>
#include <QFrame>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

#include "core/honduras_clock.h"
#include "core/json.h"
#include "core/qt_fwd.h"

// Exports the rows a list's filters match to CSV or XLSX: asks for the format, closes,
// fetches every row, refuses an empty result, hands the rows to the writer, tells the
// outcome and opens the file with the default application (else a bar "Archivo en: "
// names it). Each list configures what it says, fetches and writes.
class ExportDialog : public QDialog {
    Q_OBJECT
public:
    enum class Formato { CSV, Excel };

    // The rows one export fetched: whether there is anything to write, and how to write it
    // (the written file's path; none when writing failed).
    struct Fetched {
        bool empty = true;
        std::function<QCoro::Task<std::optional<QString>>(Formato formato, QString fileName)> write;
    };

    struct Setup {
        QString titulo;       // "Exportar Productos"
        QString texto;        // "Los productos se exportarán ordenados por existencias (menor a mayor)."
        QString prefijo;      // file names "<prefijo><yyyy-MM-dd>.csv"
        QString vacio;        // "No hay productos para exportar"
        QString errorFetch;   // "Error al exportar productos: ", then the failure's text
        QString fetchFallback;
        // Fetches every row; each list keeps its own kind of rows behind `Fetched::write`.
        std::function<QCoro::Task<Fetched>()> fetch;
    };

    // The rows of one export, held until `write(formato, fileName, rows)` takes them.
    template <class Rows, class Write>
    static Fetched fetched(Rows rows, bool empty, Write write) {
        Fetched f;
        f.empty = empty;
        auto held = std::make_shared<Rows>(std::move(rows));
        f.write = [held, write](Formato formato, QString name) { return write(formato, std::move(name), std::move(*held)); };
        return f;
    }

    ExportDialog(QWidget* screen, Setup setup);

    // The export itself (the dialog's buttons run it); toasts go to `screen` while it is shown.
    static QCoro::Task<void> exportar(Formato formato, QPointer<QWidget> screen, Setup setup);
    static QString fileName(const QString& prefijo, Formato formato, const QDate& date = HondurasClock::today());
    // Where a written file went, for its toast: "Descargas" for the downloads folder, else
    // the folder itself (the temporary folder when there is no downloads folder).
    static QString carpetaDe(const QString& path, const QString& downloads);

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
