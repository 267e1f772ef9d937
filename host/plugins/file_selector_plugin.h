#pragma once

#include "engine/plugins.h"

namespace vok::host {

class NativeFileSelectorPlugin final : public engine::FileSelectorPlugin {
public:
    QString openFile(const QString& title, const QList<TypeGroup>& groups) override;
    QStringList openFiles(const QString& title, const QList<TypeGroup>& groups) override;
    QString saveFile(const QString& title, const QString& suggestedName, const QList<TypeGroup>& groups) override;
    QString directory(const QString& title) override;

    // "Imágenes (*.png *.jpg);;PDF (*.pdf)" from the type groups.
    static QString filterText(const QList<TypeGroup>& groups);
};

}  // namespace vok::host
