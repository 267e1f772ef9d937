#pragma once

#include <QString>
#include <QWidget>

#include "core/qt_fwd.h"
#include "widgets/widgets_fwd.h"

// "Impresoras" ("/configuracion/impresoras"): this PC's network POS printer (address,
// port, feed before the cut, automatic cut) and the system printer for POS printing.
// Everything is kept in the local preferences, read and written only through
// PrinterSettingsService.
class ImpresorasScreen : public QWidget {
    Q_OBJECT
public:
    explicit ImpresorasScreen(QWidget* parent = nullptr);
    ~ImpresorasScreen() override;

    // Field validators: the error text, empty when the trimmed text is fine.
    static QString validatePort(const QString& text);
    static QString validateFeedLines(const QString& text);

    void load();
    // Validates (only here, not while typing) and writes; false when nothing was written.
    bool save();

    bool loading() const { return loading_; }
    bool loadingShown() const;
    QLineEdit* ipField() const { return ip_; }
    QLineEdit* portField() const { return port_; }
    QLineEdit* feedField() const { return feed_; }
    QLineEdit* nameField() const { return name_; }
    QCheckBox* autoCutSwitch() const { return autoCut_; }
    QCheckBox* useDefaultSwitch() const { return useDefault_; }
    FormFieldRow* portRow() const { return portRow_; }
    FormFieldRow* feedRow() const { return feedRow_; }
    QToolButton* saveIconButton() const { return saveIcon_; }
    QPushButton* saveButton() const { return saveButton_; }

private:
    void buildUi();

    bool loading_ = true;
    QStackedWidget* stack_ = nullptr;
    QLineEdit* ip_ = nullptr;
    QLineEdit* port_ = nullptr;
    QLineEdit* feed_ = nullptr;
    QLineEdit* name_ = nullptr;
    QCheckBox* autoCut_ = nullptr;
    QCheckBox* useDefault_ = nullptr;
    FormFieldRow* portRow_ = nullptr;
    FormFieldRow* feedRow_ = nullptr;
    QToolButton* saveIcon_ = nullptr;
    QPushButton* saveButton_ = nullptr;
};
