/*
 * Shows one branch as a grid of label-and-value cards that reflows with the width. The static
 * configuration gives the base screen its loader, its edit action and a callback; called with a
 * branch, that callback finds the screen and passes the data to mostrar(). The constructor builds
 * the cards empty and hidden, so they appear with the first branch. The label list, cards_,
 * values_ and the keys read in mostrar() share one order, which valor() also relies on. The branch
 * stays in sucursal_ for the CAI dialog.
 */
#include "screens/sucursales/ver_sucursal_screen.h"

#include <memory>

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/json_cast.h"
#include "core/navigator.h"
#include "core/session_view.h"
#include "models/json_readers.h"
#include "screens/sucursales/detalle_cai_dialog.h"
#include "services/sucursales_service.h"
#include "utils/theme_style.h"
#include "widgets/material_icons.h"
#include "widgets/record_pages.h"

namespace {

// A label's position here is also that of its card and value. CAI has to stay last: the
// constructor puts the button on the last card, and mostrar() writes the summary at index 5.
const QStringList& verSucEtiquetas() {
    static const QStringList labels = {QStringLiteral("ID"),       QStringLiteral("Nombre"),
                                       QStringLiteral("Dirección"), QStringLiteral("Teléfono"),
                                       QStringLiteral("Email"),    QStringLiteral("CAI")};
    return labels;
}

}  // namespace

RecordViewConfig VerSucursalScreen::vista(SucursalesService& service, const SessionView& session) {
    RecordViewConfig c;
    c.titulo = QStringLiteral("Detalle de Sucursal");
    c.rutaLista = QStringLiteral("/sucursales");
    c.volverAtras = true;
    c.sinVolver = true;
    c.sinEncabezado = true;
    c.sinTarjeta = true;
    c.errorCargar = QStringLiteral("Error cargando sucursal: ");
    // The permission is read again at click time, apart from the check that hides the button in
    // the constructor. The session is held by reference and must outlive the screen.
    c.accionesTitulo = {{QStringLiteral("edit"), QStringLiteral("Editar"), [&session](qint64 id) {
                             if (session.hasPermission(QStringLiteral("sucursales.editar")))
                                 Navigator::go(QStringLiteral("/sucursales/editar/") + QString::number(id));
                         }}};
    c.debajo = [](QWidget* owner, QVBoxLayout* column, const Json& s) {
        // This configuration is built before the screen is, so it cannot capture it. The walk
        // climbs from the owner to the first VerSucursalScreen; if there is none, nothing is
        // filled.
        for (QWidget* w = owner; w; w = w->parentWidget())
            if (auto* screen = qobject_cast<VerSucursalScreen*>(w)) {
                screen->mostrar(owner, column, s);
                return;
            }
    };
    c.obtener = [&service](qint64 id) -> QCoro::Task<Json> {
        auto read = service.obtenerSucursal(id);
        co_return co_await std::move(read);
    };
    return c;
}

VerSucursalScreen::VerSucursalScreen(SucursalesService& service, const SessionView& session, qint64 id,
                                     QWidget* parent)
    : RecordViewScreen(vista(service, session), id, parent) {
    editarButton()->setVisible(session.hasPermission(QStringLiteral("sucursales.editar")));
    content_ = new QWidget(this);
    content_->hide();
    grid_ = new QGridLayout(content_);
    grid_->setContentsMargins(0, 0, 0, 0);
    grid_->setSpacing(12);
    for (const QString& label : verSucEtiquetas()) {
        auto* card = new QFrame(content_);
        card->setFrameShape(QFrame::StyledPanel);
        card->setAccessibleName(label);
        auto* cc = new QVBoxLayout(card);
        auto* l = new QLabel(label, card);
        QFont bold = l->font();
        bold.setBold(true);
        l->setFont(bold);
        auto* v = new QLabel(card);
        v->setWordWrap(true);
        // Plain text keeps markup inside a name or an address from being rendered.
        v->setTextFormat(Qt::PlainText);
        v->setTextInteractionFlags(Qt::TextSelectableByMouse);
        v->setAccessibleName(label);
        cc->addWidget(l);
        cc->addWidget(v);
        cards_ << card;
        values_ << v;
    }
    QFrame* caiCard = cards_.last();
    verCai_ = new QPushButton(MaterialIcons::icon(QStringLiteral("visibility"), themeIconColor(), 18),
                              QStringLiteral("Ver CAI"), caiCard);
    verCai_->setAccessibleName(QStringLiteral("Ver CAI"));
    verCai_->setFlat(true);
    verCai_->setAutoDefault(false);
    caiCard->layout()->addWidget(verCai_);
    // The filter watches the cards' container rather than the screen, because its width is what
    // the cards really share.
    content_->installEventFilter(this);
    connect(verCai_, &QPushButton::clicked, this, [this] { verCai(); });
    placeCards();
}

bool VerSucursalScreen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == content_ && event->type() == QEvent::Resize) {
        // At exactly 800 px the cards stay in one column; at 801 they go in two. They are placed
        // again only when that answer changes, not on each resize.
        const bool dos = content_->width() > kDosPorFila;
        if (dos != dosPorFila_) {
            dosPorFila_ = dos;
            placeCards();
        }
    }
    return RecordViewScreen::eventFilter(watched, event);
}

void VerSucursalScreen::placeCards() {
    // The cards leave the grid first, so none keeps its old cell. Card 3 then goes to row 1,
    // column 1 with two per row, or to row 3, column 0 with one.
    for (QFrame* c : cards_) grid_->removeWidget(c);
    const int porFila = dosPorFila_ ? 2 : 1;
    for (int i = 0; i < cards_.size(); ++i) grid_->addWidget(cards_[i], i / porFila, i % porFila);
    grid_->setColumnStretch(0, 1);
    // Stretch 0 gives the empty second column no share of the width.
    grid_->setColumnStretch(1, dosPorFila_ ? 1 : 0);
}

void VerSucursalScreen::mostrar(QWidget* owner, QVBoxLayout* column, const Json& s) {
    // The first branch moves the container into the page; a later one finds it there and only
    // refills the values. show() is needed because the container was hidden at construction.
    if (column->indexOf(content_) < 0) {
        content_->setParent(owner);
        column->addWidget(content_);
        content_->show();
    }
    sucursal_ = s;
    const char* keys[] = {"id", "nombre", "direccion", "telefono", "email"};
    for (int i = 0; i < 5; ++i) values_[i]->setText(json_readers::textAt(s, keys[i]));
    const Json& cai = fieldOrNull(s, "cai");
    // The button depends on a CAI being chosen and the dash on the summary being empty; the two
    // are tested separately.
    const bool conCai = sucursal_cai::elegir(cai).has_value();
    const QString resumen = sucursal_cai::resumen(cai);
    values_[5]->setText(resumen.isEmpty() ? QStringLiteral("—") : resumen);
    // Named by its card's label, read with its value.
    for (QLabel* v : values_) v->setAccessibleDescription(v->text());
    verCai_->setVisible(conCai);
}

QWidget* VerSucursalScreen::currentPage() const { return pages()->currentWidget(); }

QWidget* VerSucursalScreen::recordPage() const { return pages()->recordPage(); }

DetalleCaiDialog* VerSucursalScreen::verCai() {
    // Before the first branch arrives there is nothing to open.
    if (sucursal_.is_null()) return nullptr;
    return DetalleCaiDialog::mostrar(this, fieldOrNull(sucursal_, "cai"));
}

QString VerSucursalScreen::valor(const QString& label) const {
    // An unknown label gives index -1 and so an empty string, the same answer as a card not yet
    // filled.
    const int i = static_cast<int>(verSucEtiquetas().indexOf(label));
    return i < 0 ? QString() : values_[i]->text();
}

#include "moc_ver_sucursal_screen.cpp"
