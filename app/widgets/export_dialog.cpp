/*
 * Offers a choice of Excel or CSV, then fetches the rows, writes the file and tries to open it,
 * reporting each stage on the list screen. The dialog is closed before the export starts, so
 * exportar() works on its own copies and holds the screen by a QPointer that may become null. When
 * the file cannot be opened, a bar along the bottom of the screen shows its path until it is
 * closed or replaced.
 */
#include "utils/open_with_desktop.h"
#include "widgets/export_dialog.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QUrl>
#include <QVBoxLayout>

#include "core/api_error.h"
#include "core/toast_service.h"
#include "widgets/ending_dialog.h"
#include "widgets/styled_frame.h"

ExportDialog::ExportDialog(QWidget* screen, Setup setup) : QDialog(screen), screen_(screen), setup_(std::move(setup)) {
    QVBoxLayout* col = addTitledColumn(this, setup_.titulo);
    auto* body = new QLabel(setup_.texto + QStringLiteral("\n\n¿Qué formato prefieres?"), this);
    body->setWordWrap(true);
    col->addWidget(body);
    auto* row = new QHBoxLayout();
    row->addStretch();
    cancel_ = new QPushButton(QStringLiteral("Cancelar"), this);
    excel_ = new QPushButton(QIcon::fromTheme(QStringLiteral("x-office-spreadsheet")), QStringLiteral("Excel (.xlsx)"), this);
    csv_ = new QPushButton(QIcon::fromTheme(QStringLiteral("text-x-generic")), QStringLiteral("CSV (.csv)"), this);
    for (QPushButton* b : {cancel_, excel_, csv_}) {
        b->setAccessibleName(b->text());
        row->addWidget(b);
    }
    col->addLayout(row);

    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    auto start = [this](Formato formato) {
        // The dialog closes first; the export outlives it and reports to the list screen.
        QPointer<QWidget> screen = screen_;
        // Copied, not moved, out of the dialog, so that the export depends on no member of it once
        // accept() has closed it.
        Setup setup = setup_;
        accept();
        exportar(formato, screen, std::move(setup));
    };
    connect(excel_, &QPushButton::clicked, this, [start] { start(Formato::Excel); });
    connect(csv_, &QPushButton::clicked, this, [start] { start(Formato::CSV); });
}

// The date is written year first with padded numbers, so names with one prefix sort by day; the
// 5th is written as 05.
QString ExportDialog::fileName(const QString& prefijo, Formato formato, const QDate& date) {
    return prefijo + date.toString(QStringLiteral("yyyy-MM-dd")) +
           (formato == Formato::CSV ? QStringLiteral(".csv") : QStringLiteral(".xlsx"));
}

QString ExportDialog::carpetaDe(const QString& path, const QString& downloads) {
    const QString dir = QFileInfo(path).absolutePath();
    // Only a file directly in the downloads folder gets the short name; one in a subfolder shows
    // its full folder path. The empty check matters because QDir treats an empty path as the
    // current directory.
    if (!downloads.isEmpty() && QDir(dir) == QDir(downloads)) return QStringLiteral("Descargas");
    return QDir::toNativeSeparators(dir);
}

// The parameters are taken by value, so they live in the coroutine's frame across every
// suspension. The screen is tested before each message, as it may have been closed while a step
// was running.
QCoro::Task<void> ExportDialog::exportar(Formato formato, QPointer<QWidget> screen, Setup setup) {
    const bool csv = formato == Formato::CSV;
    if (screen)
        ToastService::show(screen, csv ? QStringLiteral("Generando archivo CSV...")
                                       : QStringLiteral("Generando archivo Excel..."));
    Fetched rows;
    try {
        // Held in the frame until the request completes: a lambda that is itself a coroutine reads
        // its captures from the callable, which must therefore outlive the suspension. The same
        // goes for write below.
        auto fetch = setup.fetch;
        QCoro::Task<Fetched> request = fetch();
        rows = co_await std::move(request);
    } catch (const std::exception& e) {
        // A failed fetch is reported rather than leaving the user with "Generando…" only.
        if (screen) ToastService::show(screen, setup.errorFetch + apiErrorMessage(e, setup.fetchFallback), true);
        co_return;
    }
    // A result without a writer is treated like one without rows: the user sees the "empty" text
    // and no file is made.
    if (rows.empty || !rows.write) {
        if (screen) ToastService::show(screen, setup.vacio, true);
        co_return;
    }
    auto write = rows.write;
    QCoro::Task<std::optional<QString>> writing = write(formato, fileName(setup.prefijo, formato));
    const std::optional<QString> path = co_await std::move(writing);
    // No path and an empty path both count as a failed write.
    if (!path || path->isEmpty()) {
        if (screen)
            ToastService::show(screen, csv ? QStringLiteral("Error al generar CSV") : QStringLiteral("Error al generar Excel"),
                               true);
        co_return;
    }
    // The file is written either way; a screen left meanwhile is told nothing.
    if (!screen) co_return;
    const QString carpeta =
        carpetaDe(*path, QStandardPaths::writableLocation(QStandardPaths::DownloadLocation));
    ToastService::show(screen, (csv ? QStringLiteral("CSV descargado en ") : QStringLiteral("Excel descargado en ")) + carpeta,
                       false, true);
    const bool opened = openWithDesktop(QUrl::fromLocalFile(*path));
    // The toast names just the folder; this bar gives the full path, and its text can be selected
    // for copying.
    if (!opened && screen) PersistentMessageBar::showOn(screen, QStringLiteral("Archivo en: ") + *path);
}

// --- persistent bar -------------------------------------------------------------------

PersistentMessageBar::PersistentMessageBar(const QString& text, QWidget* screen) : QFrame(screen) {
    setFrameLook(this, QStringLiteral("PersistentMessageBar"),
                 QStringLiteral("background: #37474F; border-radius: 6px;"),
                 QStringLiteral("#PersistentMessageBar QLabel, #PersistentMessageBar QPushButton { color: white; }"
                                "#PersistentMessageBar QPushButton { background: transparent; border: none; }"));
    auto* row = new QHBoxLayout(this);
    label_ = new QLabel(text, this);
    label_->setWordWrap(true);
    label_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* close = new QPushButton(QStringLiteral("Cerrar"), this);
    close->setAccessibleName(QStringLiteral("Cerrar"));
    row->addWidget(label_, 1);
    row->addWidget(close);
    connect(close, &QPushButton::clicked, this, &QObject::deleteLater);
    // A child widget is not told when its parent resizes, so the bar watches the screen's events
    // to stay at the bottom. Qt drops the filter when the bar is destroyed.
    screen->installEventFilter(this);
    place();
}

PersistentMessageBar* PersistentMessageBar::showOn(QWidget* screen, const QString& text) {
    // Keeps one bar per screen. The old ones go when control returns to the event loop, and until
    // then the new bar is raised above them.
    for (auto* old : screen->findChildren<PersistentMessageBar*>(QString(), Qt::FindDirectChildrenOnly)) old->deleteLater();
    auto* bar = new PersistentMessageBar(text, screen);
    // A child created after its parent is already visible stays hidden until it is shown
    // explicitly.
    bar->show();
    bar->raise();
    return bar;
}

QString PersistentMessageBar::text() const { return label_->text(); }

bool PersistentMessageBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parent() && event->type() == QEvent::Resize) place();
    // Passes the event on to the base class, so the screen still handles its own resize.
    return QFrame::eventFilter(watched, event);
}

void PersistentMessageBar::place() {
    auto* p = parentWidget();
    if (!p) return;
    // On a screen of 800 by 600 with a size hint 40 high, the bar is 776 wide and 44 high, at x 12
    // and y 484 (600 - 44 - 72). Screens narrower than 224 get the minimum width of 200.
    const int w = qMax(200, p->width() - 24);
    const int h = qMax(44, sizeHint().height());
    setGeometry(12, p->height() - h - 72, w, h);
}

#include "moc_export_dialog.cpp"
