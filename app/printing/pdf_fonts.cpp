/*
 * Registers the bundled font files with Qt and builds the fonts that PDFs draw with. The three
 * font builders go through pdfFontOf(), which registers the files before it names a family; the
 * functions that return a family name register nothing.
 */
#include "printing/pdf_fonts.h"

#include <QFontDatabase>
#include <QGuiApplication>

#include "core/app_paths.h"

namespace pdf_fonts {

bool ensureRegistered() {
    static bool ok = false;
    static bool done = false;
    // Without an application this returns false and leaves `done` unset, so a later call can still
    // register. After that the first outcome stands, even a failure.
    if (done || !qGuiApp) return ok;
    done = true;
    ok = true;
    for (const char* file : {"fonts/LiberationSans-Regular.ttf", "fonts/LiberationSans-Bold.ttf",
                             "fonts/LiberationSans-Italic.ttf", "fonts/LiberationMono-Regular.ttf",
                             "fonts/LiberationMono-Bold.ttf"}) {
        const QString path = AppPaths::assetPath(QString::fromLatin1(file));
        // A face that fails to load doesn't stop the loop, so the others remain usable.
        if (QFontDatabase::addApplicationFont(path) < 0) {
            qDebug("No se pudo cargar la fuente %s", qPrintable(path));
            ok = false;
        }
    }
    return ok;
}

QString helveticaFamily() { return QStringLiteral("Liberation Sans"); }
QString courierFamily() { return QStringLiteral("Liberation Mono"); }

namespace {
QFont pdfFontOf(const QString& family, double pointSize, bool bold) {
    ensureRegistered();
    QFont f(family);
    f.setPointSizeF(pointSize);
    f.setBold(bold);
    // Without pair kerning, letters keep their plain advance widths.
    f.setKerning(false);
    f.setStyleHint(QFont::AnyStyle, QFont::PreferDefault);
    return f;
}
}  // namespace

QFont helvetica(double pointSize, bool bold) { return pdfFontOf(helveticaFamily(), pointSize, bold); }
QFont helveticaOblique(double pointSize) {
    QFont f = pdfFontOf(helveticaFamily(), pointSize, false);
    f.setItalic(true);
    return f;
}
QFont courier(double pointSize, bool bold) { return pdfFontOf(courierFamily(), pointSize, bold); }

}  // namespace pdf_fonts
