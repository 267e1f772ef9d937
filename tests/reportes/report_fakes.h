#pragma once

// Stand-ins for the share, printing and launcher plugins of the report screens: each
// records what it was handed.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include "engine/plugins.h"
#include "utils/file_share.h"

namespace reportes_test {

class RecordingShare : public FileShare {
public:
    int calls = 0;
    QByteArray bytes;
    QString name, mime;
    Result share(QWidget*, const QByteArray& b, const QString& n, const QString& m) override {
        ++calls;
        bytes = b;
        name = n;
        mime = m;
        return Result::Shared;
    }
};

class RecordingPrinting : public vok::engine::PrintingPlugin {
public:
    int jobs = 0;
    QByteArray pdf;
    QList<PrinterInfo> listPrinters() override { return {}; }
    bool directPrintPdf(const QString&, const QByteArray&, const QString&) override { return false; }
    bool layoutPdf(const QByteArray& bytes, const QString&, QWidget*) override {
        ++jobs;
        pdf = bytes;
        return true;
    }
};

}  // namespace reportes_test
