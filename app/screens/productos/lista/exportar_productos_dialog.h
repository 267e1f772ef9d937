#pragma once

#include <QDate>
#include <QDialog>
#include <QFrame>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

class ProductosService;
class QPushButton;

// Saves the products that match the list's filters as CSV or XLSX (ordered by stock),
// then opens the file with the default application.
class ExportProductosDialog : public QDialog {
    Q_OBJECT
public:
    enum class Formato { CSV, Excel };

    ExportProductosDialog(QWidget* screen, ProductosService& service, QString busqueda, QString categoria,
                          QString marca, QString sucursal);

    // Opens the dialog over the list screen and returns at once.
    static ExportProductosDialog* show(QString busqueda, QString categoria, QString marca, QString sucursal,
                                       QWidget* screen, ProductosService& service);

    // The export itself (the dialog's buttons run it); toasts go to `screen` while it is shown.
    static QCoro::Task<void> exportar(Formato formato, QPointer<QWidget> screen, ProductosService& service,
                                      QString sucursal, QString categoria, QString marca, QString busqueda);
    static QString fileName(Formato formato, const QDate& date = QDate::currentDate());

    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* excelButton() const { return excel_; }
    QPushButton* csvButton() const { return csv_; }

private:
    QPointer<QWidget> screen_;
    ProductosService* service_;
    QString busqueda_, categoria_, marca_, sucursal_;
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
    class QLabel* label_;
};
