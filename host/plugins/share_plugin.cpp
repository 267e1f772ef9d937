#include "host/plugins/share_plugin.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>

namespace vok::host {

engine::SharePlugin::Result NativeSharePlugin::shareFiles(const QStringList& paths, const QString& subject,
                                                          QWidget* parent) {
    if (paths.isEmpty()) return Result::Dismissed;
    QMessageBox box(parent ? parent : QApplication::activeWindow());
    box.setWindowTitle(subject.isEmpty() ? QStringLiteral("Compartir") : subject);
    box.setText(paths.size() == 1 ? QStringLiteral("¿Qué desea hacer con %1?").arg(QFileInfo(paths.first()).fileName())
                                  : QStringLiteral("¿Qué desea hacer con los %1 archivos?").arg(paths.size()));
    auto* save = box.addButton(QStringLiteral("Guardar copia…"), QMessageBox::AcceptRole);
    auto* open = box.addButton(QStringLiteral("Abrir"), QMessageBox::ActionRole);
    box.addButton(QStringLiteral("Cancelar"), QMessageBox::RejectRole);
    box.exec();
    if (box.clickedButton() == open) {
        bool ok = true;
        for (const auto& p : paths) ok = QDesktopServices::openUrl(QUrl::fromLocalFile(p)) && ok;
        return ok ? Result::Success : Result::Unavailable;
    }
    if (box.clickedButton() != save) return Result::Dismissed;

    const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    for (const auto& p : paths) {
        const QString target = QFileDialog::getSaveFileName(box.parentWidget(), QStringLiteral("Guardar copia"),
                                                            docs + QLatin1Char('/') + QFileInfo(p).fileName());
        if (target.isEmpty()) return Result::Dismissed;
        if (QFile::exists(target)) QFile::remove(target);
        if (!QFile::copy(p, target)) return Result::Unavailable;
    }
    return Result::Success;
}

engine::SharePlugin::Result NativeSharePlugin::shareText(const QString& text, const QString&) {
    if (auto* cb = QApplication::clipboard()) {
        cb->setText(text);
        return Result::Success;
    }
    return Result::Unavailable;
}

}  // namespace vok::host
