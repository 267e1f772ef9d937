/*
 * Declares the catalogue settings screen, which works through three asynchronous requests: load,
 * save and re-send. Their progress is kept in one State value that the view is drawn from, and
 * each request has a signal that tells when it has ended, whether it succeeded or not.
 * Construction builds the widgets and starts the first load, so the fields hold no stored settings
 * until that load is done. The accessors expose the live widgets, which the screen continues to
 * own.
 */
#pragma once

#include <optional>

#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/qt_fwd.h"
#include "widgets/widgets_fwd.h"

class CatalogoService;

// "Catalogo" ("/configuracion/catalogo"): the business's public online storefront
// (published or not, template, name, slug, colours, what it shows, WhatsApp orders), and
// the re-send of the catalogue to "Catalogo VOK".
class CatalogoConfiguracionScreen : public QWidget {
    Q_OBJECT
public:
    explicit CatalogoConfiguracionScreen(CatalogoService& service, QWidget* parent = nullptr);
    ~CatalogoConfiguracionScreen() override;

    // An integer unchanged; anything else its text read as a whole number; else none.
    static std::optional<qint64> intValue(const Json& value);
    // "#" and exactly six hex digits, either case.
    static bool validHex(const QString& text);

    // May be called again while a load is running; the newer call replaces the older one.
    QCoro::Task<void> cargar();
    // Does nothing when a request is running, the last load failed or a colour is invalid, and
    // then saveFinished isn't emitted.
    QCoro::Task<void> guardar();
    QCoro::Task<void> reenviarCatalogoVok();

    struct State {
        // True from the start, so the first redraw, made before the first request, already shows
        // the busy page.
        bool loading = true;
        bool saving = false;
        bool resending = false;
        // Empty when the last load succeeded; otherwise it blocks saving and picks the failure
        // page.
        QString loadError;
        // The id that will be saved, set by a load or by the user's pick; none means no template.
        std::optional<qint64> plantillaId;
    };
    const State& state() const { return state_; }

    QCheckBox* activoSwitch() const { return activo_; }
    QCheckBox* preciosSwitch() const { return precios_; }
    QCheckBox* stockSwitch() const { return stock_; }
    QCheckBox* whatsappSwitch() const { return pedidosWhatsapp_; }
    QComboBox* plantillaBox() const { return plantilla_; }
    QLineEdit* nombreField() const { return nombre_; }
    QLineEdit* slugField() const { return slug_; }
    QPlainTextEdit* descripcionField() const { return descripcion_; }
    QLineEdit* colorPrimarioField() const { return colorPrimario_; }
    QLineEdit* colorSecundarioField() const { return colorSecundario_; }
    FormFieldRow* colorPrimarioRow() const { return colorPrimarioRow_; }
    FormFieldRow* colorSecundarioRow() const { return colorSecundarioRow_; }
    QLineEdit* whatsappField() const { return whatsapp_; }
    QPlainTextEdit* mensajeField() const { return mensaje_; }
    QLabel* estadoLabel() const { return estado_; }
    QPushButton* guardarButton() const { return guardar_; }
    QPushButton* reenviarButton() const { return reenviar_; }
    QToolButton* backButton() const { return back_; }
    QLabel* loadErrorLabel() const { return loadError_; }
    QPushButton* retryButton() const { return retry_; }
    bool loadingShown() const;

signals:
    void loadFinished();
    void saveFinished();
    void resendFinished();

private:
    void buildUi();
    void refreshView();
    void refreshEstado();
    void fillPlantillas(const Json& plantillas);

    // Held by reference and not owned, so the service has to outlive the screen.
    CatalogoService& service_;
    State state_;
    // Number of the newest load; a reply carrying a lower number is dropped.
    int loadSeq_ = 0;

    QStackedWidget* stack_ = nullptr;
    QToolButton* back_ = nullptr;
    QLabel* estadoIcon_ = nullptr;
    QLabel* estado_ = nullptr;
    QCheckBox* activo_ = nullptr;
    QComboBox* plantilla_ = nullptr;
    QLineEdit* nombre_ = nullptr;
    QLineEdit* slug_ = nullptr;
    QPlainTextEdit* descripcion_ = nullptr;
    QLineEdit* colorPrimario_ = nullptr;
    QLineEdit* colorSecundario_ = nullptr;
    FormFieldRow* colorPrimarioRow_ = nullptr;
    FormFieldRow* colorSecundarioRow_ = nullptr;
    QCheckBox* precios_ = nullptr;
    QCheckBox* stock_ = nullptr;
    QCheckBox* pedidosWhatsapp_ = nullptr;
    QLineEdit* whatsapp_ = nullptr;
    QPlainTextEdit* mensaje_ = nullptr;
    QPushButton* reenviar_ = nullptr;
    QPushButton* guardar_ = nullptr;
    QLabel* loadError_ = nullptr;
    QPushButton* retry_ = nullptr;
};
