#include "host/plugins/file_selector_plugin.h"

#include <QApplication>
#include <QFileDialog>

namespace vok::host {

QString NativeFileSelectorPlugin::filterText(const QList<TypeGroup>& groups) {
    QStringList filters;
    for (const auto& g : groups) {
        if (g.extensions.isEmpty()) continue;
        QStringList patterns;
        for (const auto& ext : g.extensions) patterns << QStringLiteral("*.") + ext;
        filters << QStringLiteral("%1 (%2)").arg(g.label.isEmpty() ? QStringLiteral("Archivos") : g.label,
                                                 patterns.join(QLatin1Char(' ')));
    }
    return filters.join(QStringLiteral(";;"));
}

QString NativeFileSelectorPlugin::openFile(const QString& title, const QList<TypeGroup>& groups) {
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), title, {}, filterText(groups));
}

QStringList NativeFileSelectorPlugin::openFiles(const QString& title, const QList<TypeGroup>& groups) {
    return QFileDialog::getOpenFileNames(QApplication::activeWindow(), title, {}, filterText(groups));
}

QString NativeFileSelectorPlugin::saveFile(const QString& title, const QString& suggestedName,
                                           const QList<TypeGroup>& groups) {
    return QFileDialog::getSaveFileName(QApplication::activeWindow(), title, suggestedName, filterText(groups));
}

QString NativeFileSelectorPlugin::directory(const QString& title) {
    return QFileDialog::getExistingDirectory(QApplication::activeWindow(), title);
}

}  // namespace vok::host
