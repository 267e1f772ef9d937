/*
 * Shows one record read-only, as rows on a card, with the layout and texts chosen by a
 * configuration. The constructor builds every widget once, with empty values, and then starts the
 * load. `cargar` awaits the configured request, takes the record out of the reply and hands it to
 * `showRecord`, which fills the existing labels. A failed load leads either to a page with a retry
 * button, which runs `cargar` again, or back to the list. The load is a coroutine that can outlast
 * the screen, so it checks that the screen still exists before touching it. The free functions
 * above the class make row definitions and labelled blocks for configurations to use.
 */
#include "widgets/records/record_view_screen.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/api_error.h"
#include "core/navigator.h"
#include "core/record_replies.h"
#include "core/record_values.h"
#include "core/toast_service.h"
#include "models/json_readers.h"
#include "widgets/busy_indicator.h"
#include "widgets/material_icons.h"
#include "widgets/record_pages.h"
#include "widgets/scroll_page.h"
#include "widgets/title_bar.h"

namespace record_rows {

RecordViewConfig::Fila ruta(const QString& label, const char* path) {
    // The lambda owns a copy of the path, since it runs when a record arrives, possibly long after
    // the caller's pointer has gone. The other row makers copy their key for the same reason.
    const std::string p = path;
    return {label, [p](const Json& r) { return record_values::textAtPath(r, p); }};
}

RecordViewConfig::Fila texto(const QString& label, const char* key) {
    const std::string k = key;
    return {label, [k](const Json& r) { return json_readers::textAt(r, k.c_str()); }};
}

RecordViewConfig::Fila siNo(const QString& label, const char* key) {
    const std::string k = key;
    return {label, [k](const Json& r) { return record_values::activoEn(r, k) ? QStringLiteral("Sí") : QStringLiteral("No"); }};
}

// Like `texto`, but an empty value shows as "-", so the row does not look unfinished.
RecordViewConfig::Fila textoOGuion(const QString& label, const char* key) {
    return {label, [k = std::string(key)](const Json& r) {
                const QString t = json_readers::textAt(r, k.c_str());
                return t.isEmpty() ? QStringLiteral("-") : t;
            }};
}

}  // namespace record_rows

namespace record_view_parts {

QLabel* valor(const QString& text, const QString& name, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Plain text keeps markup characters in a value visible as typed instead of letting the label
    // render them.
    label->setTextFormat(Qt::PlainText);
    label->setAccessibleName(name);
    label->setAccessibleDescription(text);
    return label;
}

// The caption doubles as the accessible name of the text, so a screen reader ties the two
// together. `objeto` becomes the text label's object name, by which it can be found.
void parrafo(QWidget* owner, QVBoxLayout* column, const QString& titulo, const QString& texto, const QString& objeto) {
    auto* caption = new QLabel(titulo, owner);
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);
    QLabel* text = valor(texto, titulo, owner);
    text->setObjectName(objeto);
    text->setWordWrap(true);
    column->addWidget(caption);
    column->addWidget(text);
}

// `heading` is made by the caller; adding it to the card's layout makes the card its parent, and
// so its owner.
void tarjetaLineas(QWidget* owner, QVBoxLayout* column, QLabel* heading, const QList<LineaVista>& lineas) {
    auto* card = new QFrame(owner);
    card->setFrameShape(QFrame::StyledPanel);
    card->setMaximumWidth(900);
    card->setObjectName(QStringLiteral("detalles"));
    auto* col = new QVBoxLayout(card);
    col->setContentsMargins(16, 14, 16, 14);
    col->setSpacing(6);
    col->addWidget(heading);
    if (lineas.isEmpty()) col->addWidget(valor(QStringLiteral("Sin detalles"), QStringLiteral("Detalles"), card));
    for (const LineaVista& l : lineas) {
        auto* row = new QHBoxLayout();
        // Each line is its own row layout, so columns line up through the equal 3:1:1:1 stretch
        // rather than a shared grid: of 600 free pixels the product gets about 300 and each of the
        // others about 100.
        row->addWidget(valor(l.producto, QStringLiteral("Producto"), card), 3);
        row->addWidget(valor(l.cantidad, QStringLiteral("Cantidad"), card), 1);
        row->addWidget(valor(l.precio, QStringLiteral("Precio"), card), 1);
        row->addWidget(valor(l.subtotal, QStringLiteral("Subtotal"), card), 1);
        col->addLayout(row);
    }
    column->addWidget(card);
}

}  // namespace record_view_parts

// `config` is moved into the member, so the body must read `config_` and never the parameter.
RecordViewScreen::RecordViewScreen(RecordViewConfig config, qint64 id, QWidget* parent)
    : QWidget(parent), config_(std::move(config)), id_(id) {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    const bool titleBar = config_.cabecera == RecordViewConfig::Cabecera::TitleBar;
    if (titleBar) {
        const BackTitleBar bar = makeBackTitleBar(config_.titulo, this);
        back_ = bar.back;
        titleLabel_ = bar.title;
        if (!config_.accionesTitulo.isEmpty()) {
            // The title's buttons stand where the balancing space would.
            delete bar.row->takeAt(bar.row->count() - 1);
            for (const RecordViewConfig::AccionTitulo& a : config_.accionesTitulo) {
                QToolButton* b = makeBarButton(a.icono, a.nombre, this);
                bar.row->addWidget(b);
                titleActions_.append(b);
                // Copied so that the click handler does not hold a reference to the loop's
                // element. The id is read from the screen at the time of the click.
                const auto accion = a.accion;
                connect(b, &QToolButton::clicked, this, [this, accion] {
                    if (accion) accion(id_);
                });
            }
        }
        col->addLayout(bar.row);
        connect(back_, &QToolButton::clicked, this, [this] { leave(); });
    }

    pages_ = new RecordPages(config_.noEncontrado, this);
    const ScrollPage body = makeScrollPage(pages_);
    recordPage_ = body.column;
    QVBoxLayout* page = body.layout;
    page->setContentsMargins(16, 12, 16, 16);
    page->setSpacing(12);

    auto* headRow = new QHBoxLayout();
    heading_ = new QLabel(recordPage_);
    heading_->setTextFormat(Qt::PlainText);
    heading_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont big = heading_->font();
    big.setBold(true);
    // A configured point size wins. Otherwise the heading is one and a half times the default
    // under a title bar (10 points become 15), or a fixed 20 pixels beside the close button.
    if (config_.encabezadoPuntos > 0) big.setPointSizeF(config_.encabezadoPuntos);
    else if (titleBar) big.setPointSizeF(big.pointSizeF() * 1.5);
    else big.setPixelSize(20);
    heading_->setFont(big);
    headRow->addWidget(heading_, 1);
    // Without a title bar the close button takes the role of `back_`, and `titleLabel_` is not
    // assigned.
    if (!titleBar) {
        back_ = makeBarButton(QStringLiteral("close"), QStringLiteral("Cerrar"), recordPage_);
        headRow->addWidget(back_);
        connect(back_, &QToolButton::clicked, this, [this] { leave(); });
    }

    auto* card = new QFrame(recordPage_);
    card->setFrameShape(QFrame::StyledPanel);
    card->setMaximumWidth(config_.anchoTarjeta > 0 ? config_.anchoTarjeta : 900);
    auto* cardCol = new QVBoxLayout(card);
    cardCol->setContentsMargins(16, 14, 16, 14);
    cardCol->setSpacing(8);
    // The heading sits in the card under a title bar; beside the close button otherwise.
    if (titleBar) cardCol->addLayout(headRow);
    else page->addLayout(headRow);
    for (const RecordViewConfig::Fila& f : config_.filas) {
        auto* line = new QHBoxLayout();
        line->setSpacing(4);
        auto* value = new QLabel(card);
        value->setTextFormat(Qt::PlainText);  // the record's values as the backend sent them
        value->setWordWrap(true);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        value->setAccessibleName(f.etiqueta);
        // With bold captions the row has two labels. Without them it has one, and `showRecord`
        // puts the caption into the value's own text.
        if (config_.filasEnNegrita) {
            auto* label = new QLabel(config_.dosPuntos ? f.etiqueta + QStringLiteral(":") : f.etiqueta, card);
            QFont bold = label->font();
            bold.setBold(true);
            label->setFont(bold);
            line->addWidget(label);
            labels_.append(label);
        }
        line->addWidget(value, 1);
        cardCol->addLayout(line);
        // One entry is added per configured row, in the same order; `showRecord` pairs the two
        // lists by index, so no row may be skipped here.
        values_.append({f.etiqueta, value});
    }
    // An empty host for content that the configuration builds from the record. Its layout must
    // stay a QVBoxLayout, because `showRecord` casts it to that type without a check; the same
    // holds for `belowHost_`.
    extraHost_ = new QWidget(card);
    auto* extraCol = new QVBoxLayout(extraHost_);
    extraCol->setContentsMargins(0, 4, 0, 0);
    cardCol->addWidget(extraHost_);
    if (config_.anchoTarjeta > 0) {
        // Centred, as wide as the page lets it up to its greatest width.
        auto* centred = new QHBoxLayout();
        centred->addStretch(1);
        // The card takes nearly all the width, 100 parts against 1 on each side, until it reaches
        // its maximum; the side stretches then share what is left over.
        centred->addWidget(card, 100);
        centred->addStretch(1);
        page->addLayout(centred);
    } else {
        page->addWidget(card);
    }
    // Hiding the card also hides everything inside it: the rows, the extra host and, under a title
    // bar, the heading.
    card->setVisible(!config_.sinTarjeta);
    // Created under the same condition that `showRecord` tests before using it, so the host exists
    // whenever `debajo` is called.
    if (config_.debajo) {
        belowHost_ = new QWidget(recordPage_);
        auto* belowCol = new QVBoxLayout(belowHost_);
        belowCol->setContentsMargins(0, 0, 0, 0);
        page->addWidget(belowHost_);
    }
    if (titleBar && !config_.sinVolver) {
        volver_ = new QPushButton(QStringLiteral("Volver"), recordPage_);
        volver_->setAccessibleName(QStringLiteral("Volver"));
        page->addWidget(volver_, 0, Qt::AlignHCenter);
        connect(volver_, &QPushButton::clicked, this, [this] { leave(); });
    }
    page->addStretch(1);
    pages_->setRecordPage(body.scroll);
    col->addWidget(pages_, 1);

    // The order matters: the layout adjustments need the heading, captions and button built above,
    // and the load comes last because the coroutine starts running at once and may reach any page
    // or label before it first suspends.
    applyAccountingLayout();
    makeRetryPage();
    pages_->showLoading();
    showTitleBar(false);
    cargar();
}

void RecordViewScreen::applyAccountingLayout() {
    if (config_.sinEncabezado) heading_->hide();
    // A fixed caption width makes the values start at the same column; top alignment keeps a
    // caption level with the first line of a value that wraps.
    if (config_.anchoEtiqueta > 0)
        for (QLabel* label : labels_) {
            label->setFixedWidth(config_.anchoEtiqueta);
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        }
    if (volver_ && !config_.estiloVolver.isEmpty()) {
        volver_->setProperty("variant", config_.estiloVolver);
        if (config_.estiloVolver == QLatin1String("primary"))
            volver_->setIcon(
                MaterialIcons::icon(QStringLiteral("arrow_back"), palette().color(QPalette::ButtonText), 18));
    }
}

void RecordViewScreen::makeRetryPage() {
    errorPage_ = new QWidget(pages_);
    auto* col = new QVBoxLayout(errorPage_);
    col->addStretch(1);
    loadError_ = new QLabel(errorPage_);
    loadError_->setTextFormat(Qt::PlainText);
    loadError_->setWordWrap(true);
    loadError_->setAlignment(Qt::AlignCenter);
    loadError_->setProperty("variant", QStringLiteral("error"));
    col->addWidget(loadError_);
    retry_ = new QPushButton(QStringLiteral("Reintentar"), errorPage_);
    retry_->setAccessibleName(QStringLiteral("Reintentar"));
    col->addWidget(retry_, 0, Qt::AlignHCenter);
    col->addStretch(1);
    pages_->addWidget(errorPage_);
    connect(retry_, &QPushButton::clicked, this, [this] {
        // Ignores a click while a load is already running. `cargar` clears the flag on success and
        // on failure, which lets the next attempt through.
        if (loading_) return;
        loading_ = true;
        pages_->showLoading();
        cargar();
    });
}

void RecordViewScreen::showTitleBar(bool shown) {
    // Only members that ask for it lose their title bar while loading.
    if (!config_.cargaPantallaCompleta || !back_ || !titleLabel_) return;
    back_->setVisible(shown);
    titleLabel_->setVisible(shown);
}

RecordViewScreen::~RecordViewScreen() = default;

QString RecordViewScreen::heading() const { return heading_->text(); }

QLabel* RecordViewScreen::notFoundLabel() const { return pages_->notFoundLabel(); }

QStringList RecordViewScreen::lines() const {
    QStringList out;
    // Gives the same "Nombre: Ley" form in both layouts: with bold captions the label is joined on
    // here, otherwise the value's text already contains it.
    for (const auto& [label, value] : values_)
        out << (config_.filasEnNegrita ? label + QStringLiteral(": ") + value->text() : value->text());
    return out;
}

void RecordViewScreen::leave() {
    if (config_.volverAtras) Navigator::back(config_.rutaLista);
    else Navigator::go(config_.rutaLista);
}

// Only fills widgets that already exist, apart from what the `extra` and `debajo` callbacks do
// with their hosts, and switches to the record page last, once everything is in place.
void RecordViewScreen::showRecord(const Json& record) {
    record_ = record;
    // The id comes from the one the screen was opened with or from the record's own "id" field, as
    // configured.
    const QString id = config_.encabezadoDeRuta ? QString::number(id_) : json_readers::textAt(record, "id");
    heading_->setText(config_.encabezado + id);
    // A configured heading function replaces prefix and id altogether; if it returns an empty
    // text, the heading is hidden so that it takes no room.
    if (config_.encabezadoDe) {
        heading_->setText(config_.encabezadoDe(record));
        heading_->setVisible(!heading_->text().isEmpty());
    }
    for (int i = 0; i < values_.size(); ++i) {
        const auto& f = config_.filas[i];
        // A row without a value function stays in place with an empty value.
        const QString text = f.valor ? f.valor(record) : QString();
        // Plain lines carry their label in the text ("Nombre: Ley").
        QLabel* value = values_[i].second;
        value->setText(config_.filasEnNegrita ? text : f.etiqueta + QStringLiteral(": ") + text);
        value->setAccessibleDescription(value->text());  // named by its caption, read with its value
    }
    if (config_.extra) config_.extra(extraHost_, static_cast<QVBoxLayout*>(extraHost_->layout()), record);
    if (config_.debajo) config_.debajo(belowHost_, static_cast<QVBoxLayout*>(belowHost_->layout()), record);
    pages_->showRecord();
}

QCoro::Task<void> RecordViewScreen::cargar() {
    QPointer<RecordViewScreen> self(this);
    // The copy lives in the coroutine's frame, so the callable and what it captured outlast the
    // screen if that is destroyed while the request is pending.
    auto obtener = config_.obtener;
    const QString prefix = config_.errorCargar;
    const std::string envoltorio = config_.envoltorio;
    QString failure;
    try {
        auto task = obtener(id_);
        const Json reply = co_await std::move(task);
        // The screen may have been closed during the wait. The pointer is then null, and no
        // member, `config_` included, may be touched.
        if (!self) co_return;
        // A configured extractor takes precedence over the envelope name. If reading the reply
        // throws, the load ends in the handler below, just like a failed request.
        const Json record = config_.registroDe ? config_.registroDe(reply) : record_replies::registro(reply, envoltorio);
        loading_ = false;
        showTitleBar(true);
        showRecord(record);
        co_return;
    } catch (const std::exception& e) {
        // A failure can also arrive after the screen has gone; it is then dropped without a
        // message.
        if (!self) co_return;
        failure = prefix + apiErrorText(e);
        ToastService::show(this, failure, true);
    }
    if (!self) co_return;
    loading_ = false;
    // The toast has already told the user the reason, so the screen can leave for the list without
    // showing the retry page.
    if (config_.volverSiFallaCarga) {
        Navigator::go(config_.rutaLista);
        co_return;
    }
    showTitleBar(true);
    // A configured failure text goes on the first line with the detailed error below it; without
    // one the error stands alone.
    loadError_->setText(config_.textoFallo.isEmpty() ? failure : config_.textoFallo + QLatin1Char('\n') + failure);
    pages_->setCurrentWidget(errorPage_);
}

#include "moc_record_view_screen.cpp"
