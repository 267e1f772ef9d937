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
#include "widgets/title_bar.h"

namespace record_rows {

RecordViewConfig::Fila ruta(const QString& label, const char* path) {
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

}  // namespace record_rows

RecordViewScreen::RecordViewScreen(RecordViewConfig config, qint64 id, QWidget* parent)
    : QWidget(parent), config_(std::move(config)), id_(id) {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    const bool titleBar = config_.cabecera == RecordViewConfig::Cabecera::TitleBar;
    if (titleBar) {
        const BackTitleBar bar = makeBackTitleBar(config_.titulo, this);
        back_ = bar.back;
        if (!config_.accionesTitulo.isEmpty()) {
            // The title's buttons stand where the balancing space would.
            delete bar.row->takeAt(bar.row->count() - 1);
            for (const RecordViewConfig::AccionTitulo& a : config_.accionesTitulo) {
                QToolButton* b = makeBarButton(a.icono, a.nombre, this);
                bar.row->addWidget(b);
                titleActions_.append(b);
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
    auto* scroll = new QScrollArea(pages_);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    recordPage_ = new QWidget(scroll);
    auto* page = new QVBoxLayout(recordPage_);
    page->setContentsMargins(16, 12, 16, 16);
    page->setSpacing(12);

    auto* headRow = new QHBoxLayout();
    heading_ = new QLabel(recordPage_);
    heading_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont big = heading_->font();
    big.setBold(true);
    if (titleBar) big.setPointSizeF(big.pointSizeF() * 1.5);
    else big.setPixelSize(20);
    heading_->setFont(big);
    headRow->addWidget(heading_, 1);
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
        value->setWordWrap(true);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        value->setAccessibleName(f.etiqueta);
        if (config_.filasEnNegrita) {
            auto* label = new QLabel(f.etiqueta + QStringLiteral(":"), card);
            QFont bold = label->font();
            bold.setBold(true);
            label->setFont(bold);
            line->addWidget(label);
        }
        line->addWidget(value, 1);
        cardCol->addLayout(line);
        values_.append({f.etiqueta, value});
    }
    extraHost_ = new QWidget(card);
    auto* extraCol = new QVBoxLayout(extraHost_);
    extraCol->setContentsMargins(0, 4, 0, 0);
    cardCol->addWidget(extraHost_);
    if (config_.anchoTarjeta > 0) {
        // Centred, as wide as the page lets it up to its greatest width.
        auto* centred = new QHBoxLayout();
        centred->addStretch(1);
        centred->addWidget(card, 100);
        centred->addStretch(1);
        page->addLayout(centred);
    } else {
        page->addWidget(card);
    }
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
    scroll->setWidget(recordPage_);
    pages_->setRecordPage(scroll);
    col->addWidget(pages_, 1);

    pages_->showLoading();
    cargar();
}

RecordViewScreen::~RecordViewScreen() = default;

QString RecordViewScreen::heading() const { return heading_->text(); }

QLabel* RecordViewScreen::notFoundLabel() const { return pages_->notFoundLabel(); }

QStringList RecordViewScreen::lines() const {
    QStringList out;
    for (const auto& [label, value] : values_)
        out << (config_.filasEnNegrita ? label + QStringLiteral(": ") + value->text() : value->text());
    return out;
}

void RecordViewScreen::leave() {
    if (config_.volverAtras) Navigator::back(config_.rutaLista);
    else Navigator::go(config_.rutaLista);
}

void RecordViewScreen::showRecord(const Json& record) {
    record_ = record;
    const QString id = config_.encabezadoDeRuta ? QString::number(id_) : json_readers::textAt(record, "id");
    heading_->setText(config_.encabezado + id);
    if (config_.encabezadoDe) {
        heading_->setText(config_.encabezadoDe(record));
        heading_->setVisible(!heading_->text().isEmpty());
    }
    for (int i = 0; i < values_.size(); ++i) {
        const auto& f = config_.filas[i];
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
    auto obtener = config_.obtener;
    const QString prefix = config_.errorCargar;
    const std::string envoltorio = config_.envoltorio;
    try {
        auto task = obtener(id_);
        const Json reply = co_await std::move(task);
        if (!self) co_return;
        const Json record = record_replies::registro(reply, envoltorio);
        loading_ = false;
        showRecord(record);
        co_return;
    } catch (const std::exception& e) {
        if (!self) co_return;
        ToastService::show(this, prefix + apiErrorText(e), true);
    }
    if (!self) co_return;
    loading_ = false;
    pages_->showNotFound();
}

#include "moc_record_view_screen.cpp"
