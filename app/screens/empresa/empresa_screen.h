#pragma once

#include <memory>
#include <optional>

#include <QByteArray>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/qt_fwd.h"
#include "widgets/records/record_form_screen.h"
#include "widgets/widgets_fwd.h"

class EmpresaService;
class ImageService;
class MultipartForm;

// "/empresa": the business's own record (names, contacts, RTN, economic activity), the
// settings that steer selling (tips, ISV mode, quick sale, NubraPay and its key) and the
// three logos, saved as one multipart form. A single-record form of the record kit: the
// kit holds the text fields, the load, the failed-load page with "Reintentar", the save
// and the reload after it; the economic activity, the settings card and the logos are
// this screen's own block under the fields. A refused update keeps what was typed and
// says why.
class EmpresaScreen : public RecordFormScreen {
    Q_OBJECT
public:
    enum class Logo { Color, Light, Ticket };
    struct Picked {
        QByteArray bytes;
        QString name;
    };
    struct State {
        std::optional<Json> empresa;  // the record last read (unwrapped)
        bool loading = true;
        bool saving = false;
        bool propinas = false;
        QString modoPago = QStringLiteral("momento");
        bool ventaRapida = false;
        QString modoIsv = QStringLiteral("exclusivo");
        bool nubrapay = false;
        bool keyVisible = false;
        std::optional<Picked> logos[3];
        QPointer<EmpresaScreen> screen;  // the kit's save callbacks reach the block through it
    };

    explicit EmpresaScreen(EmpresaService& service, QWidget* parent = nullptr);
    // With a picker of the caller's (tests).
    EmpresaScreen(EmpresaService& service, std::unique_ptr<ImageService> images, QWidget* parent = nullptr);
    ~EmpresaScreen() override;

    // The record of a reply: its `empresa` object, else its `data` object, else itself;
    // anything but an object throws "Formato de empresa inesperado: <type>".
    static Json _parseEmpresa(const Json& reply);
    // Where a stored logo is loaded from ("storage/…", "…imagenes/…", a bare name, a full address).
    static QString logoAddress(const QString& baseUrl, const QString& stored);

    QCoro::Task<void> _pickLogo(Logo which);

    const State& state() const { return *state_; }
    QLineEdit* field(const char* key) const;
    QPlainTextEdit* direccionField() const { return textEdit("direccion"); }
    FormFieldRow* row(const char* key) const;
    QComboBox* actividadCombo() const { return actividad_; }
    QCheckBox* propinasSwitch() const { return propinas_; }
    QComboBox* modoPagoCombo() const { return modoPago_; }
    QLabel* modoPagoInfo() const { return modoPagoInfo_; }
    QComboBox* modoIsvCombo() const { return modoIsv_; }
    QLabel* modoIsvInfo() const { return modoIsvInfo_; }
    QCheckBox* ventaRapidaSwitch() const { return ventaRapida_; }
    QCheckBox* nubrapaySwitch() const { return nubrapay_; }
    QLineEdit* apiKeyField() const { return apiKey_; }
    QPushButton* eyeButton() const { return eye_; }
    QPushButton* logoButton(Logo which) const { return logoButtons_[int(which)]; }
    QLabel* logoName(Logo which) const { return logoNames_[int(which)]; }
    RemotePhoto* logoPreview(Logo which) const { return previews_[int(which)]; }
    QPushButton* guardarButton() const { return saveButton(); }

    // The kit's save callbacks: the block's part of the update, after the kit's fields,
    // and what a stored update answered (its switches and modes where it says them).
    void addPartes(MultipartForm& form) const;
    void tomarGuardado(const Json& empresa);

private:
    EmpresaScreen(EmpresaService& service, std::unique_ptr<ImageService> images, std::shared_ptr<State> state,
                  QWidget* parent);
    QWidget* buildAjustes();
    QWidget* buildLogos();
    void empresaCargada(const Json& empresa);
    void applyState();
    void showPreview(int index);
    void setActividad(const QString& value);

    EmpresaService& service_;
    std::unique_ptr<ImageService> images_;
    std::shared_ptr<State> state_;

    FormFieldRow* apiKeyRow_;
    QComboBox* actividad_;
    QCheckBox* propinas_;
    QComboBox* modoPago_;
    QLabel* modoPagoInfo_;
    QComboBox* modoIsv_;
    QLabel* modoIsvInfo_;
    QCheckBox* ventaRapida_;
    QCheckBox* nubrapay_;
    QLineEdit* apiKey_;
    QPushButton* eye_;
    QPushButton* logoButtons_[3];
    QLabel* logoNames_[3];
    RemotePhoto* previews_[3];
};
