/*
 * Lets the user edit a product's catalogue settings and manage its pictures, with the form's state
 * as the store for both. The settings widgets write each change into that state, while uploads and
 * deletes go to the service at once and then update the state's picture list. refreshDialog sets
 * texts, icons and enabled flags, and calls rebuildImagenes only when the list differs from the
 * copy the tiles were built from. The upload and delete coroutines may outlive the dialog, so
 * after their requests they work through a guarded pointer to the form.
 */
#include "utils/theme_style.h"
#include "screens/productos/formulario/catalogo_imagenes_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "screens/productos/formulario/producto_form.h"
#include "screens/productos/formulario/producto_form_notify.h"
#include "core/api_client.h"
#include "core/http_client.h"
#include "utils/image_service.h"
#include "services/productos_service.h"
#include "widgets/material_icons.h"

using namespace productos_form;

namespace {
// Falls back to a plain grey square when the asset cannot be loaded, so a tile has a picture of
// the right size in either case.
QPixmap placeholder112() {
    QPixmap pm;
    if (!pm.load(QCoreApplication::applicationDirPath() + QStringLiteral("/data/assets/images/imagen-01.png"))) {
        pm = QPixmap(112, 112);
        pm.fill(QColor(QStringLiteral("#e0e0e0")));
    }
    // Expanding covers the whole square and the copy then cuts it from the top left: a 200x100
    // image scales to 224x112 and keeps its left 112 columns.
    return pm.scaled(112, 112, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation).copy(0, 0, 112, 112);
}
}  // namespace

// The form and both services are held by reference. The services must outlive the dialog and also
// its uploads and deletes in flight, which go on using them after it closes.
CatalogoImagenesDialog::CatalogoImagenesDialog(ProductoForm& form, ProductosService& service, ImageService& images,
                                               qint64 productoId, QWidget* parent)
    : QDialog(parent), form_(form), service_(service), images_(images), productoId_(productoId) {
    setWindowTitle(QStringLiteral("Configurar catalogo"));
    confirmarEliminacion = [](QWidget* parent) {
        // On the heap: the dialog behind it may close while it is open, deleting its children.
        QPointer<QMessageBox> box = new QMessageBox(QMessageBox::Question, QStringLiteral("Eliminar imagen"),
                                                    QStringLiteral("Esta imagen se quitara del catalogo publico."),
                                                    QMessageBox::NoButton, parent);
        box->addButton(QStringLiteral("Cancelar"), QMessageBox::RejectRole);
        auto* yes = box->addButton(QStringLiteral("Eliminar"), QMessageBox::AcceptRole);
        box->exec();
        // exec() runs a nested event loop in which the parent may be destroyed together with the
        // box. A null pointer then counts as a refusal, and neither the box nor `yes` may be
        // touched.
        if (!box) return false;
        // The clicked button has to be compared before the box is deleted, because the box owns
        // its buttons.
        const bool eliminar = box->clickedButton() == yes;
        delete box;
        return eliminar;
    };
    auto& s = form_.state();
    auto* outer = new QVBoxLayout(this);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    auto* content = new QWidget(scroll);
    content->setMinimumWidth(620);
    scroll->setWidget(content);
    outer->addWidget(scroll, 1);
    auto* L = new QVBoxLayout(content);

    // The initial value is set before the signal is connected, so building the dialog neither
    // writes to the state nor rebuilds the form. A later toggle stores first and redraws
    // afterwards, so that both redraws read the new value.
    auto makeCheck = [&](const QString& label, bool value, std::function<void(bool)> store) {
        auto* c = new QCheckBox(label, content);
        c->setAccessibleName(label);
        c->setChecked(value);
        connect(c, &QCheckBox::toggled, this, [this, store](bool on) {
            store(on);
            form_.rebuild();
            refreshDialog();
        });
        return c;
    };
    // `field` is a pointer to the state member that receives the text, which lets one helper serve
    // the slug and the price. Text is stored as typed, without parsing and without rebuilding the
    // form at each key.
    auto makeEdit = [&](const QString& label, const QString& value, QString ProductoFormState::*field) {
        auto* e = new QLineEdit(value, content);
        e->setPlaceholderText(label);
        e->setAccessibleName(label);
        connect(e, &QLineEdit::textChanged, this, [this, field](const QString& t) { form_.state().*field = t; });
        return e;
    };
    publicar_ = makeCheck(QStringLiteral("Publicar producto"), s.publicadoCatalogo, [this](bool on) { form_.state().publicadoCatalogo = on; });
    L->addWidget(publicar_);
    slug_ = makeEdit(QStringLiteral("Slug de catalogo (opcional)"), s.catalogoSlug, &ProductoFormState::catalogoSlug);
    L->addWidget(new QLabel(QStringLiteral("Slug de catalogo (opcional)"), content));
    L->addWidget(slug_);
    L->addWidget(new QLabel(QStringLiteral("Descripcion de catalogo"), content));
    descripcion_ = new QPlainTextEdit(s.descripcionCatalogo, content);
    descripcion_->setAccessibleName(QStringLiteral("Descripcion de catalogo"));
    descripcion_->setTabChangesFocus(true);
    // Room for three lines of text plus 12 pixels for the frame and margins: a line spacing of 17
    // gives 63.
    descripcion_->setFixedHeight(descripcion_->fontMetrics().lineSpacing() * 3 + 12);
    connect(descripcion_, &QPlainTextEdit::textChanged, this, [this] { form_.state().descripcionCatalogo = descripcion_->toPlainText(); });
    L->addWidget(descripcion_);
    L->addWidget(new QLabel(QStringLiteral("Precio de catalogo (opcional)"), content));
    precio_ = makeEdit(QStringLiteral("Precio de catalogo (opcional)"), s.precioCatalogo, &ProductoFormState::precioCatalogo);
    precio_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    L->addWidget(precio_);
    mostrarPrecio_ = makeCheck(QStringLiteral("Mostrar precio"), s.mostrarPrecioCatalogo, [this](bool on) { form_.state().mostrarPrecioCatalogo = on; });
    mostrarStock_ = makeCheck(QStringLiteral("Mostrar stock"), s.mostrarStockCatalogo, [this](bool on) { form_.state().mostrarStockCatalogo = on; });
    destacado_ = makeCheck(QStringLiteral("Producto destacado"), s.catalogoDestacado, [this](bool on) { form_.state().catalogoDestacado = on; });
    L->addWidget(mostrarPrecio_);
    L->addWidget(mostrarStock_);
    L->addWidget(destacado_);
    auto* line = new QFrame(content);
    line->setFrameShape(QFrame::HLine);
    L->addWidget(line);

    auto* header = new QHBoxLayout();
    encabezado_ = new QLabel(content);
    QFont bf = encabezado_->font();
    bf.setBold(true);
    encabezado_->setFont(bf);
    header->addWidget(encabezado_, 1);
    agregar_ = new QPushButton(content);
    agregar_->setToolTip(QStringLiteral("Agregar imagen"));
    auto* menu = new QMenu(agregar_);
    for (const auto& [label, source] : {std::pair{QStringLiteral("Galeria"), QStringLiteral("gallery")},
                                        std::pair{QStringLiteral("Camara"), QStringLiteral("camera")},
                                        std::pair{QStringLiteral("Archivo"), QStringLiteral("file")}}) {
        // The action fires long after this loop has ended, so the lambda captures its own copy of
        // the source.
        const QString src = source;
        connect(menu->addAction(label), &QAction::triggered, this, [this, src] { seleccionarYSubirImagenCatalogo(src); });
    }
    agregar_->setMenu(menu);
    header->addWidget(agregar_);
    L->addLayout(header);
    progreso_ = new QProgressBar(content);
    // Equal minimum and maximum turn the bar into a busy indicator, as no upload percentage is
    // known here.
    progreso_->setRange(0, 0);
    progreso_->setMaximumHeight(4);
    progreso_->setTextVisible(false);
    L->addWidget(progreso_);
    vacio_ = new QLabel(QStringLiteral("Puedes subir hasta 5 imagenes para el catalogo publico."), content);
    vacio_->setStyleSheet(QStringLiteral("color: #616161;"));
    L->addWidget(vacio_);
    tiles_ = new QWidget(content);
    // Constructing the layout with `tiles_` as parent installs it there; rebuildImagenes fetches
    // it back with a static_cast, so it must remain a QGridLayout.
    new QGridLayout(tiles_);
    L->addWidget(tiles_);
    L->addStretch(1);

    auto* buttons = new QDialogButtonBox(this);
    auto* cerrar = buttons->addButton(QStringLiteral("Cerrar"), QDialogButtonBox::AcceptRole);
    cerrar->setAccessibleName(QStringLiteral("Cerrar"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    outer->addWidget(buttons);
    // The tiles come first because refreshDialog sets the state of their delete buttons. The
    // form's signal is connected last, when every widget that refreshDialog touches exists.
    rebuildImagenes();
    refreshDialog();
    connect(&form_, &ProductoForm::rebuilt, this, &CatalogoImagenesDialog::refreshDialog);
}

QToolButton* CatalogoImagenesDialog::eliminarButton(int index) const { return eliminarButtons_.value(index, nullptr); }

void CatalogoImagenesDialog::refreshDialog() {
    const auto& s = form_.state();
    // The pictures may have changed under this dialog (an upload or delete started by one
    // opened before it): the tiles follow the state before they are read by position.
    if (s.catalogoImagenes != mostradas_) rebuildImagenes();
    const int n = s.catalogoImagenes.is_array() ? static_cast<int>(s.catalogoImagenes.size()) : 0;
    encabezado_->setText(QStringLiteral("Imagenes de catalogo (%1/5)").arg(n));
    QString text;
    // An upload in progress takes precedence over the count: with 4 pictures and an upload running
    // the button reads "Subiendo...", and with 5 and none running "Limite alcanzado".
    if (s.uploading) text = QStringLiteral("Subiendo...");
    else if (n < kMaxImagenes) text = QStringLiteral("Agregar imagen");
    else text = QStringLiteral("Limite alcanzado");
    agregar_->setText(text);
    agregar_->setAccessibleName(text);
    agregar_->setIcon(s.uploading ? QIcon() : MaterialIcons::icon(QStringLiteral("add_photo_alternate"), themeIconColor()));
    agregar_->setEnabled(n < kMaxImagenes && !s.uploading);
    progreso_->setVisible(s.uploading);
    vacio_->setVisible(n == 0);
    // The keys are positions in the list the tiles were built from. The comparison above made that
    // list equal to the state's, so each key is a valid index here; a state that is not an array
    // has no buttons to loop over.
    for (auto it = eliminarButtons_.begin(); it != eliminarButtons_.end(); ++it) {
        const Json& rec = s.catalogoImagenes[static_cast<size_t>(it.key())];
        const auto id = parseIntText(textOf(rec, "id"));
        // Two empty optionals compare equal, so without the `id` test a record lacking a readable
        // id would look as if it were being deleted whenever no deletion is running.
        const bool deleting = id && s.eliminandoImagenId == id;
        it.value()->setEnabled(id.has_value() && !deleting);
        it.value()->setText(deleting ? QStringLiteral("…") : QString());
        it.value()->setIcon(deleting ? QIcon() : MaterialIcons::icon(QStringLiteral("close"), Qt::white, 16));
    }
}

// Replaces all the tiles with new ones in list order. Thumbnails are downloaded again each time,
// which is why refreshDialog calls this only for a changed list.
void CatalogoImagenesDialog::rebuildImagenes() {
    for (QObject* child : tiles_->children()) {
        // Deletion is deferred because a delete button's own click handler can lead here, and
        // destroying the button inside its signal would be invalid. The cast skips the grid
        // layout, which is also a child.
        if (auto* w = qobject_cast<QWidget*>(child)) w->deleteLater();
    }
    eliminarButtons_.clear();
    captions_.clear();
    const auto& list = form_.state().catalogoImagenes;
    // Remembered before the array test, so that a state without an array also counts as shown and
    // does not cause a rebuild at every refresh.
    mostradas_ = list;
    if (!list.is_array()) return;
    auto* grid = static_cast<QGridLayout*>(tiles_->layout());
    int i = 0;
    for (const auto& rec : list) {
        auto* tile = new QWidget(tiles_);
        tile->setFixedWidth(112);
        auto* tl = new QVBoxLayout(tile);
        tl->setContentsMargins(0, 0, 0, 0);
        auto* pic = new QLabel(tile);
        pic->setFixedSize(112, 112);
        pic->setPixmap(placeholder112());
        tl->addWidget(pic);
        auto* del = new QToolButton(pic);
        del->setToolTip(QStringLiteral("Eliminar imagen"));
        del->setAccessibleName(QStringLiteral("Eliminar imagen"));
        del->setStyleSheet(QStringLiteral("background: rgba(0,0,0,0.55); color: white; border-radius: 10px;"));
        // The button is a child of the picture and outside any layout, so it is placed by hand:
        // its left edge is at 112 - 26 = 86, over the top right corner.
        del->move(112 - 26, 4);
        // A record without a readable id still gets a tile, but refreshDialog disables its button
        // and the handler does nothing.
        const auto id = parseIntText(textOf(rec, "id"));
        connect(del, &QToolButton::clicked, this, [this, id] {
            if (id) eliminarImagenCatalogo(*id);
        });
        eliminarButtons_.insert(i, del);
        // Tested step by step because reading a missing key from a const record is not allowed.
        // Only a real boolean true counts; the number 1 or the text "true" gives "Catalogo".
        const bool principal = rec.is_object() && rec.contains("principal") && rec["principal"].is_boolean() &&
                               rec["principal"].get<bool>();
        auto* caption = new QLabel(principal ? QStringLiteral("Principal") : QStringLiteral("Catalogo"), tile);
        tl->addWidget(caption);
        captions_.append(caption);
        // Five tiles per row: indexes 0 to 4 fill row 0, and an index of 5 would start row 1 at
        // column 0.
        grid->addWidget(tile, i / 5, i % 5);
        const QString url = catalogoImagenUrl(ApiClient::baseUrl(), rec);
        // The task is not awaited, so the downloads overlap and each one fills its own label when
        // it arrives.
        if (!url.isEmpty()) cargarMiniatura(pic, url);
        ++i;
    }
}

QCoro::Task<void> CatalogoImagenesDialog::cargarMiniatura(QLabel* target, QString url) {
    // A rebuild or a closed dialog can delete the label during the download. After the wait only
    // locals are used, so a null label is enough to know when to stop.
    QPointer<QLabel> label(target);
    try {
        HttpResponse r = co_await service_.client().get(url);
        if (!label) co_return;
        QPixmap pm;
        if (pm.loadFromData(r.raw))
            label->setPixmap(pm.scaled(112, 112, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation).copy(0, 0, 112, 112));
    } catch (...) {
        // The placeholder stays.
    }
}

QCoro::Task<void> CatalogoImagenesDialog::seleccionarYSubirImagenCatalogo(QString source) {
    // The pictures belong to the edit screen's state: a dialog closed meanwhile does
    // not stop the state from learning the outcome.
    QPointer<ProductoForm> form(&form_);
    // Copied out of the dialog before the first suspension, since `this` may be gone when the
    // coroutine resumes.
    ProductosService& service = service_;
    ImageService& images = images_;
    const qint64 productoId = productoId_;
    auto& s = form_.state();
    const int n = s.catalogoImagenes.is_array() ? static_cast<int>(s.catalogoImagenes.size()) : 0;
    // Repeats the button's own conditions, because this method is public and can be called without
    // the button. Setting the flag before the first wait makes a second call return here.
    if (n >= kMaxImagenes || s.uploading) co_return;
    s.uploading = true;
    form_.rebuild();
    refreshDialog();
    try {
        std::optional<ImageData> picked;
        if (source == QLatin1String("camera")) picked = co_await images.pickImageFromCamera();
        else if (source == QLatin1String("gallery")) picked = co_await images.pickImageFromGallery();
        else picked = co_await images.pickImageFromFile();
        if (!form) co_return;
        // No picture chosen is not an error: the upload is skipped and the flag is cleared below
        // without a message.
        if (picked) {
            MultipartForm body;
            const QString type = ImageService::detectMimeType(picked->name);
            body.addFile(QStringLiteral("imagenes[]"), picked->bytes, picked->name,
                         type.startsWith(QLatin1String("image/")) ? type : QStringLiteral("application/octet-stream"));
            const Json lista = co_await service.subirImagenesCatalogo(std::move(body), productoId);
            if (!form) co_return;
            // The reply is taken as the complete new list and replaces the old one instead of
            // being appended. Anything but an array is stored as an empty array.
            form->state().catalogoImagenes = lista.is_array() ? lista : Json::array();
            form->rebuild();
            form->toast(false, QStringLiteral("Imagen de catalogo subida"));
        }
    } catch (const std::exception& e) {
        if (!form) co_return;
        form->toast(true, QStringLiteral("Error subiendo imagen: ") + productoErrorText(e));
    }
    if (!form) co_return;
    // Success, an empty choice and a reported error all meet here, so the add button becomes
    // usable again after each of them.
    form->state().uploading = false;
    form->rebuild();
}

QCoro::Task<void> CatalogoImagenesDialog::eliminarImagenCatalogo(qint64 imagenId) {
    // Two guards for two lifetimes: the confirmation can destroy the dialog while it is open, and
    // the request can outlive it. `self` matters up to the refresh below; from then on only the
    // form is needed.
    QPointer<CatalogoImagenesDialog> self(this);
    QPointer<ProductoForm> form(&form_);
    ProductosService& service = service_;
    const qint64 productoId = productoId_;
    if (form_.state().eliminandoImagenId) co_return;
    // An unset callback counts as a refusal, so nothing is deleted without a yes.
    if (!confirmarEliminacion || !confirmarEliminacion(this)) co_return;
    if (!self || !form) co_return;
    // Marks the one picture being deleted, which makes further calls return early and lets
    // refreshDialog show "…" on its button.
    form_.state().eliminandoImagenId = imagenId;
    form_.rebuild();
    refreshDialog();
    try {
        co_await service.eliminarImagenCatalogo(imagenId, productoId);
        if (!form) co_return;
        Json kept = Json::array();
        // Filters the list as it is now, not as it was before the request, so a picture uploaded
        // meanwhile is kept. Deleting 7 from ids 4, 7, 9 leaves 4 and 9; records without a
        // readable id also stay, as an empty optional differs from any number.
        for (const auto& rec : form->state().catalogoImagenes)
            if (parseIntText(textOf(rec, "id")) != imagenId) kept.push_back(rec);
        form->state().catalogoImagenes = kept;
        form->state().eliminandoImagenId.reset();
        form->rebuild();
        form->toast(false, QStringLiteral("Imagen eliminada"));
    } catch (const std::exception& e) {
        if (!form) co_return;
        form->toast(true, QStringLiteral("Error eliminando imagen: ") + productoErrorText(e));
    }
    if (!form) co_return;
    // Needed after an error, so that another deletion can start; after a success the mark is
    // already cleared.
    form->state().eliminandoImagenId.reset();
    form->rebuild();
}

#include "moc_catalogo_imagenes_dialog.cpp"
