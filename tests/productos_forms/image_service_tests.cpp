#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTest>

#include <qcoro/qcorotask.h>

#include "engine/plugin_registry.h"
#include "utils/image_service.h"
#include "support/test_registry.h"

namespace {

QByteArray encoded(int w, int h, const char* format, QColor colour = QColor(200, 60, 30)) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return out;
}

struct Decoded {
    QSize size;
    QByteArray format;
};

Decoded decodeBack(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    const QByteArray format = reader.format();
    const QImage image = reader.read();
    return {image.size(), format};
}

class FakeFileSelector : public vok::engine::FileSelectorPlugin {
public:
    QString path;
    QString lastTitle;
    QList<TypeGroup> lastGroups;
    QString openFile(const QString& title, const QList<TypeGroup>& groups) override {
        lastTitle = title;
        lastGroups = groups;
        return path;
    }
    QStringList openFiles(const QString&, const QList<TypeGroup>&) override { return {}; }
    QString saveFile(const QString&, const QString&, const QList<TypeGroup>&) override { return {}; }
    QString directory(const QString&) override { return {}; }
};

// QCoro::waitFor drops exceptions (and then never returns), so failures are caught here.
struct Outcome {
    std::optional<ImageData> data;
    QString error;
    bool failed = false;
};
QCoro::Task<Outcome> capture(QCoro::Task<std::optional<ImageData>> task) {
    try {
        co_return Outcome{co_await task, QString(), false};
    } catch (const std::exception& e) {
        co_return Outcome{std::nullopt, imageErrorText(e), true};
    }
}

class CancellingPicker : public ImagePicker {
public:
    QCoro::Task<std::optional<Picked>> pickImage(Source) override { co_return std::nullopt; }
};

}  // namespace

class ImageServiceTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { vok::engine::PluginRegistry::instance().clear(); }

    void scalesAndReencodes_data() {
        QTest::addColumn<int>("w");
        QTest::addColumn<int>("h");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("inFormat");
        QTest::addColumn<QSize>("outSize");
        QTest::addColumn<QString>("outName");
        QTest::addColumn<QByteArray>("outFormat");
        QTest::newRow("wide jpeg") << 1200 << 800 << "foto.jpg" << QByteArray("jpg") << QSize(900, 600) << "foto.jpg" << QByteArray("jpeg");
        QTest::newRow("tall jpeg") << 800 << 1200 << "foto.jpg" << QByteArray("jpg") << QSize(600, 900) << "foto.jpg" << QByteArray("jpeg");
        QTest::newRow("square") << 1000 << 1000 << "foto.jpg" << QByteArray("jpg") << QSize(900, 900) << "foto.jpg" << QByteArray("jpeg");
        QTest::newRow("png keeps size") << 900 << 900 << "logo.png" << QByteArray("png") << QSize(900, 900) << "logo.png" << QByteArray("png");
        QTest::newRow("webp is jpeg bytes") << 2000 << 1000 << "banner.webp" << QByteArray("webp") << QSize(900, 450) << "banner.webp" << QByteArray("jpeg");
        QTest::newRow("rounding") << 901 << 10 << "a.png" << QByteArray("png") << QSize(900, 10) << "a.png" << QByteArray("png");
        QTest::newRow("ending normalised") << 300 << 200 << "Logo.JPEG" << QByteArray("jpg") << QSize(300, 200) << "Logo.jpg" << QByteArray("jpeg");
        QTest::newRow("gif via giflib") << 1800 << 900 << "anim.gif" << QByteArray("png") << QSize(900, 450) << "anim.gif" << QByteArray("gif");
        QTest::newRow("unknown ending") << 1200 << 800 << "scan.bmp" << QByteArray("bmp") << QSize(900, 600) << "scan.jpg" << QByteArray("jpeg");
        QTest::newRow("format from data") << 1200 << 800 << "foto.png" << QByteArray("jpg") << QSize(900, 600) << "foto.png" << QByteArray("png");
    }
    void scalesAndReencodes() {
        QFETCH(int, w);
        QFETCH(int, h);
        QFETCH(QString, name);
        QFETCH(QByteArray, inFormat);
        QFETCH(QSize, outSize);
        QFETCH(QString, outName);
        QFETCH(QByteArray, outFormat);
        const QByteArray input = encoded(w, h, inFormat.constData());
        QVERIFY2(!input.isEmpty(), "could not build the input picture");
        const ImageData out = ImageService::processImageBytes(input, name);
        QCOMPARE(out.name, outName);
        const Decoded back = decodeBack(out.bytes);
        QCOMPARE(back.size, outSize);
        QCOMPARE(back.format, outFormat);
    }

    void videosAreRefusedWithTheMessage_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("mp4") << "clip.mp4";
        QTest::newRow("MOV") << "live.MOV";
    }
    void videosAreRefusedWithTheMessage() {
        QFETCH(QString, name);
        try {
            ImageService::processImageBytes(encoded(10, 10, "jpg"), name);
            QFAIL("a video was accepted");
        } catch (const UnsupportedOperationError& e) {
            QCOMPARE(e.message(),
                     QStringLiteral("Los archivos de vídeo (.mov, .mp4) no se pueden procesar directamente. Por favor, "
                                    "selecciona una imagen estática (JPEG, PNG, HEIC) o convierte el Live Photo a imagen "
                                    "en tu dispositivo antes de cargar."));
            QVERIFY(imageErrorText(e).startsWith(QStringLiteral("Unsupported operation: Los archivos de vídeo")));
        }
    }

    void unreadablePicturesGiveAClearMessage_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("text named jpg") << "datos.jpg" << QByteArray("nombre,precio\nCafe,10\n");
        QTest::newRow("pdf") << "factura.pdf" << QByteArray("%PDF-1.4\n%%EOF\n");
        QTest::newRow("truncated heic") << "IMG.0042.HEIC" << QByteArray("\0\0\0\x18" "ftypheic", 12);
        QTest::newRow("empty") << "vacia.png" << QByteArray();
    }
    void unreadablePicturesGiveAClearMessage() {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        try {
            ImageService::processImageBytes(bytes, name);
            QFAIL("an unreadable file was passed on");
        } catch (const ImageError& e) {
            QVERIFY(e.message().contains(name));
            QVERIFY(e.message().contains(QStringLiteral("no es una imagen válida")));
        }
    }

    void heicIsConvertedToJpeg() {
        // A JPEG under a HEIC name still reads (the data decides) and comes back as .jpg.
        const ImageData out = ImageService::processImageBytes(encoded(1800, 1200, "jpg"), QStringLiteral("IMG_1.HEIC"));
        QCOMPARE(out.name, QStringLiteral("IMG_1.jpg"));
        QCOMPARE(decodeBack(out.bytes).size, QSize(900, 600));
        QCOMPARE(decodeBack(out.bytes).format, QByteArray("jpeg"));
    }

    void typesAndEndings() {
        QCOMPARE(ImageService::detectMimeType(QStringLiteral("A.JPEG")), QStringLiteral("image/jpeg"));
        QCOMPARE(ImageService::detectMimeType(QStringLiteral("x.heif")), QStringLiteral("image/heic"));
        QCOMPARE(ImageService::detectMimeType(QStringLiteral("png")), QStringLiteral("image/png"));
        QCOMPARE(ImageService::detectMimeType(QStringLiteral("a.tar.gz")), QStringLiteral("application/octet-stream"));
        QCOMPARE(ImageService::outputExtension(QStringLiteral("image/heic")), QStringLiteral(".jpg"));
        ImageData d{QStringLiteral("a.jpg"), QByteArray(1536, 'x')};
        QCOMPARE(d.sizeInKB(), 1.5);
    }

    void pickFromFileGoesThroughThePlugin() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("foto.jpg"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(encoded(1200, 800, "jpg"));
        f.close();
        auto fake = std::make_unique<FakeFileSelector>();
        auto* selector = fake.get();
        selector->path = path;
        vok::engine::PluginRegistry::instance().add(std::move(fake));
        ImageService service;
        const auto picked = QCoro::waitFor(service.pickImageFromFile());
        QVERIFY(picked.has_value());
        QCOMPARE(picked->name, QStringLiteral("foto.jpg"));
        QCOMPARE(decodeBack(picked->bytes).size, QSize(900, 600));
        QCOMPARE(selector->lastGroups.size(), 1);
        QCOMPARE(selector->lastGroups[0].extensions,
                 QStringList({"jpg", "jpeg", "png", "gif", "webp", "heic", "heif", "mov", "mp4"}));
        selector->path.clear();
        QVERIFY(!QCoro::waitFor(service.pickImageFromFile()).has_value());
    }

    void cameraAndGalleryAreNotAvailableHere() {
        ImageService service;
        const Outcome camera = QCoro::waitFor(capture(service.pickImageFromCamera()));
        QVERIFY(camera.failed);
        QVERIFY(camera.error.contains(QStringLiteral("cámara no está disponible")));
        const Outcome gallery = QCoro::waitFor(capture(service.pickImageFromGallery()));
        QVERIFY(gallery.failed);
        QVERIFY(gallery.error.contains(QStringLiteral("galería no está disponible")));
        ImageService cancelling(std::make_unique<CancellingPicker>());
        const Outcome cancelled = QCoro::waitFor(capture(cancelling.pickImageFromCamera()));
        QVERIFY(!cancelled.failed);
        QVERIFY(!cancelled.data.has_value());
    }

    void noFileSelectorIsAnError() {
        ImageService service;
        const Outcome out = QCoro::waitFor(capture(service.pickImageFromFile()));
        QVERIFY(out.failed);
        QCOMPARE(out.error, QStringLiteral("El selector de archivos no está disponible."));
    }
};

VOK_TEST(ImageServiceTest)
#include "image_service_tests.moc"
