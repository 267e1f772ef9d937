/*
 * Builds pictures in memory, runs them through ImageService and decodes what comes back, so size,
 * format and colours are judged from the bytes and not from the name. Encoders for ordinary
 * formats, smooth gradients and real HEIC data supply the input. The picking tests reach the
 * service through a fake file dialog put in the shared plugin registry, or through an injected
 * picker, and wait on its coroutines. That registry is process-wide state, so it is emptied after
 * each test function.
 */
#include <cmath>

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <libheif/heif.h>
#include <qcoro/qcorotask.h>

#include "engine/plugin_registry.h"
#include "utils/image_service.h"
#include "support/test_registry.h"

namespace {

// The result of save() is not passed on: a format Qt has no writer for yields an empty array,
// which scalesAndReencodes checks before using the input.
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

// Bytes that cannot be decoded give an empty format and a null image of size 0 x 0, so a
// comparison with the expected values fails without a separate check.
Decoded decodeBack(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Makes the reader go by the content alone, so the reported format is the one really encoded.
    // It is asked for before read() moves the position in the buffer.
    reader.setDecideFormatFromContent(true);
    const QByteArray format = reader.format();
    const QImage image = reader.read();
    return {image.size(), format};
}

// Stands in for the native dialog: openFile answers at once with a preset path and records what it
// was asked, while the other dialogs answer with nothing.
class FakeFileSelector : public vok::engine::FileSelectorPlugin {
public:
    // An empty path plays the user closing the dialog without a choice.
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
    // Needed because data is empty both after an exception and after a cancelled pick; only this
    // flag tells the two apart.
    bool failed = false;
};
// Awaiting inside the try block turns an exception into an ordinary value, so the outer task
// always ends normally for exceptions derived from std::exception. The task is taken by value and
// so lives in this coroutine's frame until it has finished.
QCoro::Task<Outcome> capture(QCoro::Task<std::optional<ImageData>> task) {
    try {
        co_return Outcome{co_await task, QString(), false};
    } catch (const std::exception& e) {
        co_return Outcome{std::nullopt, imageErrorText(e), true};
    }
}

// Reports a cancelled pick for any source: it completes without suspending and holds no picture.
class CancellingPicker : public ImagePicker {
public:
    QCoro::Task<std::optional<Picked>> pickImage(Source) override { co_return std::nullopt; }
};

// A picture whose colours change smoothly in both directions: thousands of colours,
// far more than a fixed 216-colour cube, and very compressible.
QImage imagesGradient(int w, int h) {
    // Dividing by w - 1 and h - 1 makes the last column and row reach exactly 255, so both sides
    // must be at least 2. At width 512, x = 0 gives red 0 and blue 255, and x = 511 gives red 255
    // and blue 0.
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb(x * 255 / (w - 1), y * 255 / (h - 1), 255 - x * 255 / (w - 1)));
    return image;
}

// PNG is lossless, so the service receives exactly the pixels of the source and later comparisons
// with it measure only the service's own changes.
QByteArray imagesAsPng(const QImage& image) {
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return out;
}

// The data of the first chunk of a type in a PNG stream.
QByteArray pngChunk(const QByteArray& png, const char* type) {
    // Chunks start after the 8-byte signature. Each has 4 bytes of length, 4 of type, the data and
    // a 4-byte checksum, hence the step of 12 plus length: an IHDR at 8 with 13 data bytes puts
    // the next chunk at 33. The casts to uchar keep bytes above 127 from being sign-extended
    // before the shift. A type that does not occur gives an empty array.
    int at = 8;
    while (at + 8 <= png.size()) {
        const quint32 length = (quint32(uchar(png[at])) << 24) | (quint32(uchar(png[at + 1])) << 16) |
                               (quint32(uchar(png[at + 2])) << 8) | quint32(uchar(png[at + 3]));
        if (png.mid(at + 4, 4) == type) return png.mid(at + 8, int(length));
        at += 12 + int(length);
    }
    return {};
}

// A real HEIC picture made with libheif's HEVC encoder: left half red, right half blue.
QByteArray imagesHeic(int w, int h) {
    // Each stage runs only if the ones before succeeded, and every path reaches the releases at
    // the end. Any failure returns an empty array, which the caller checks.
    heif_context* ctx = heif_context_alloc();
    heif_encoder* encoder = nullptr;
    heif_image* image = nullptr;
    QByteArray out;
    // The chain stops at the first failure, so encoder or image can still be null afterwards; that
    // is why their releases are conditional.
    bool ok = heif_context_get_encoder_for_format(ctx, heif_compression_HEVC, &encoder).code == heif_error_Ok &&
              heif_image_create(w, h, heif_colorspace_RGB, heif_chroma_interleaved_RGB, &image).code == heif_error_Ok &&
              heif_image_add_plane(image, heif_channel_interleaved, w, h, 8).code == heif_error_Ok;
    if (ok) {
        heif_encoder_set_lossy_quality(encoder, 90);
        int stride = 0;
        // Rows may be padded, so the offset of a row comes from the stride libheif reports and not
        // from w * 3.
        uint8_t* plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint8_t* p = plane + y * stride + x * 3;
                // With a width of 1200, column 599 is still red and column 600 is the first blue
                // one.
                p[0] = x < w / 2 ? 220 : 20;
                p[1] = 30;
                p[2] = x < w / 2 ? 20 : 220;
            }
        ok = heif_context_encode_image(ctx, image, encoder, nullptr, nullptr).code == heif_error_Ok;
    }
    if (ok) {
        // Version 1 tells libheif which members of the struct to expect.
        heif_writer writer{};
        writer.writer_api_version = 1;
        // A lambda without captures converts to the C function pointer libheif wants, so the
        // output array travels through userdata. Appending keeps the data whole if it arrives in
        // several pieces.
        writer.write = [](heif_context*, const void* data, size_t size, void* userdata) {
            static_cast<QByteArray*>(userdata)->append(static_cast<const char*>(data), qsizetype(size));
            return heif_error{heif_error_Ok, heif_suberror_Unspecified, "ok"};
        };
        ok = heif_context_write(ctx, &writer, &out).code == heif_error_Ok;
    }
    if (image) heif_image_release(image);
    if (encoder) heif_encoder_release(encoder);
    heif_context_free(ctx);
    return ok ? out : QByteArray();
}

}  // namespace

class ImageServiceTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this after each test function and data row. Without it the fake selector added
    // by pickFromFileGoesThroughThePlugin would still be registered when noFileSelectorIsAnError
    // expects none.
    void cleanup() { vok::engine::PluginRegistry::instance().clear(); }

    // The rows pin down the scaling rule: the longer side is brought down to 900, the other
    // follows in proportion, and smaller pictures are not enlarged. 1200 x 800 becomes 900 x 600,
    // while 300 x 200 stays as it is.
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
        // The name keeps its .webp ending although the bytes are JPEG, so name and content differ
        // here on purpose of the expected result.
        QTest::newRow("webp is jpeg bytes") << 2000 << 1000 << "banner.webp" << QByteArray("webp") << QSize(900, 450) << "banner.webp" << QByteArray("jpeg");
        // 10 * 900 / 901 is about 9.99, so the height must be rounded to 10; cutting off the
        // fraction would give 9.
        QTest::newRow("rounding") << 901 << 10 << "a.png" << QByteArray("png") << QSize(900, 10) << "a.png" << QByteArray("png");
        QTest::newRow("ending normalised") << 300 << 200 << "Logo.JPEG" << QByteArray("jpg") << QSize(300, 200) << "Logo.jpg" << QByteArray("jpeg");
        // The input is PNG data because Qt has no GIF writer; the .gif ending alone selects the
        // output format.
        QTest::newRow("gif via giflib") << 1800 << 900 << "anim.gif" << QByteArray("png") << QSize(900, 450) << "anim.gif" << QByteArray("gif");
        QTest::newRow("unknown ending") << 1200 << 800 << "scan.bmp" << QByteArray("bmp") << QSize(900, 600) << "scan.jpg" << QByteArray("jpeg");
        // Reading follows the data and writing follows the name: JPEG bytes called .png come out
        // as real PNG.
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
        // Catches a missing Qt image plugin, for example for WebP, before it could look like a
        // fault of the service.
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
    // The bytes are a valid JPEG, so the refusal can only come from the ending, and the MOV row
    // shows that its case does not matter.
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
        // The explicit length is needed because the data starts with zero bytes, at which a plain
        // C string would end. The literal is split so that the f of ftyp is not read as a further
        // hex digit of \x18. The box announces 24 bytes but only 12 are there.
        QTest::newRow("truncated heic") << "IMG.0042.HEIC" << QByteArray("\0\0\0\x18" "ftypheic", 12);
        QTest::newRow("empty") << "vacia.png" << QByteArray();
    }
    // The message has to contain the file name as given, so the user can tell which file was
    // rejected.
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

    void pngIsDeflatedAtLevelSix() {
        const QImage source = imagesGradient(1200, 900);
        const ImageData out = ImageService::processImageBytes(imagesAsPng(source), QStringLiteral("logo.png"));
        QCOMPARE(out.name, QStringLiteral("logo.png"));
        QVERIFY(out.bytes.startsWith("\x89PNG"));
        const QByteArray idat = pngChunk(out.bytes, "IDAT");
        // Guards the two index accesses below, and also fails when there is no IDAT chunk, since
        // pngChunk then returns an empty array. The first IDAT is enough, because the zlib header
        // stands at its start.
        QVERIFY(idat.size() >= 2);
        // The zlib header: deflate with a 32 KB window, and the level field of level 6.
        QCOMPARE(uchar(idat[0]), uchar(0x78));
        // The top two bits hold the level class; the usual second byte for level 6 is 0x9C, and
        // 0x9C >> 6 is 2.
        QCOMPARE(uchar(idat[1]) >> 6, 2);
        // 900 x 675 pixels of three bytes would be 1.8 MB stored; deflated it is a fraction.
        QVERIFY2(out.bytes.size() < 900 * 675 * 3 / 10, qPrintable(QString::number(out.bytes.size())));
        QImage back;
        QVERIFY(back.loadFromData(out.bytes, "PNG"));
        QCOMPARE(back.size(), QSize(900, 675));
    }

    void gifHasAPaletteOfItsOwnWithDithering() {
        // Both sides are below 900, so nothing is scaled and source and result can be compared
        // pixel by pixel.
        const QImage source = imagesGradient(512, 256);
        const ImageData out = ImageService::processImageBytes(imagesAsPng(source), QStringLiteral("degradado.gif"));
        QCOMPARE(out.name, QStringLiteral("degradado.gif"));
        QVERIFY(out.bytes.startsWith("GIF8"));
        // Logical screen descriptor: a global colour table of 2^(n+1) entries.
        const uchar packed = uchar(out.bytes[10]);
        // Byte 10 follows 6 bytes of signature and 2 each for width and height. Its top bit says
        // that a global colour table is present; its low three bits are n, so n = 7 gives 1 << 8 =
        // 256 entries.
        QVERIFY(packed & 0x80);
        QCOMPARE(1 << ((packed & 0x07) + 1), 256);
        QImage back;
        QVERIFY(back.loadFromData(out.bytes, "GIF"));
        QCOMPARE(back.size(), source.size());
        // Brings the decoded picture to the format of the source, so that equal colours compare as
        // equal QRgb values.
        const QImage rgb = back.convertToFormat(QImage::Format_RGB32);
        QSet<QRgb> colours;
        for (int y = 0; y < rgb.height(); ++y)
            for (int x = 0; x < rgb.width(); ++x) colours.insert(rgb.pixel(x, y));
        QVERIFY2(colours.size() > 216, qPrintable(QString::number(colours.size())));
        // Dithered: over 8 x 8 blocks the colours average out to the original's. Along the
        // picture's edges the colours are the gradient's extremes, which 256 means of boxes of
        // colours cannot reach; the band of one box is left out.
        double worst = 0;
        // Leaves out a border of 32 pixels on every side, which gives 24 rows of 56 blocks.
        for (int by = 32; by < 256 - 32; by += 8)
            for (int bx = 32; bx < 512 - 32; bx += 8) {
                // The differences are summed with their sign, so a pixel 20 too bright and a
                // neighbour 20 too dark cancel out, as dithering intends. Plain banding shifts a
                // whole block one way and stays visible in the sum.
                double d[3] = {0, 0, 0};
                for (int y = by; y < by + 8; ++y)
                    for (int x = bx; x < bx + 8; ++x) {
                        const QRgb a = source.pixel(x, y), b = rgb.pixel(x, y);
                        d[0] += qRed(b) - qRed(a);
                        d[1] += qGreen(b) - qGreen(a);
                        d[2] += qBlue(b) - qBlue(a);
                    }
                // Each block has 64 pixels: a sum of 320 is a mean error of 5 and passes, a sum of
                // 384 is 6 and fails.
                for (double v : d) worst = std::max(worst, std::abs(v / 64));
            }
        QVERIFY2(worst < 6, qPrintable(QString::number(worst)));
    }

    void realHeicIsConvertedToJpeg() {
        const QByteArray heic = imagesHeic(1200, 800);
        QVERIFY(!heic.isEmpty());
        // Skips the 4-byte box size and checks the box type together with the major brand, which
        // proves the input is HEIC before the service sees it.
        QCOMPARE(heic.mid(4, 8), QByteArray("ftypheic"));
        QVERIFY(QImage::fromData(heic).isNull());  // only libheif reads it here
        const ImageData out = ImageService::processImageBytes(heic, QStringLiteral("IMG.0042.HEIC"));
        // Only the last ending is replaced; the earlier dot stays part of the name.
        QCOMPARE(out.name, QStringLiteral("IMG.0042.jpg"));
        QCOMPARE(decodeBack(out.bytes).format, QByteArray("jpeg"));
        const QImage back = QImage::fromData(out.bytes);
        QCOMPARE(back.size(), QSize(900, 600));
        // After scaling to 900 wide the colour border lies near x = 450, so both samples are far
        // from blurred edges. The limits leave 50 levels around the painted 220 and 20 for the
        // losses of two lossy encodings.
        const QRgb left = back.pixel(100, 300), right = back.pixel(800, 300);
        QVERIFY2(qRed(left) > 170 && qBlue(left) < 70, qPrintable(QColor(left).name()));
        QVERIFY2(qBlue(right) > 170 && qRed(right) < 70, qPrintable(QColor(right).name()));
    }

    void typesAndEndings() {
        QCOMPARE(ImageService::detectMimeType(QStringLiteral("A.JPEG")), QStringLiteral("image/jpeg"));
        QCOMPARE(ImageService::detectMimeType(QStringLiteral("x.heif")), QStringLiteral("image/heic"));
        // A name without a dot is taken as the ending itself.
        QCOMPARE(ImageService::detectMimeType(QStringLiteral("png")), QStringLiteral("image/png"));
        QCOMPARE(ImageService::detectMimeType(QStringLiteral("a.tar.gz")), QStringLiteral("application/octet-stream"));
        QCOMPARE(ImageService::outputExtension(QStringLiteral("image/heic")), QStringLiteral(".jpg"));
        ImageData d{QStringLiteral("a.jpg"), QByteArray(1536, 'x')};
        // A kilobyte is 1024 bytes here: 1536 / 1024 = 1.5.
        QCOMPARE(d.sizeInKB(), 1.5);
    }

    void pickFromFileGoesThroughThePlugin() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("foto.jpg"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(encoded(1200, 800, "jpg"));
        // Closing flushes the data to disk before the service opens the same path.
        f.close();
        auto fake = std::make_unique<FakeFileSelector>();
        // The plain pointer is taken before ownership moves to the registry and stays usable until
        // cleanup() clears it, so the test can change the path and read the recorded request.
        auto* selector = fake.get();
        selector->path = path;
        vok::engine::PluginRegistry::instance().add(std::move(fake));
        ImageService service;
        const auto picked = QCoro::waitFor(service.pickImageFromFile());
        QVERIFY(picked.has_value());
        QCOMPARE(picked->name, QStringLiteral("foto.jpg"));
        QCOMPARE(decodeBack(picked->bytes).size, QSize(900, 600));
        QCOMPARE(selector->lastGroups.size(), 1);
        // The video endings are offered in the dialog even though processImageBytes refuses them.
        QCOMPARE(selector->lastGroups[0].extensions,
                 QStringList({"jpg", "jpeg", "png", "gif", "webp", "heic", "heif", "mov", "mp4"}));
        // With the same plugin still registered, an empty path must give an empty result and not
        // an exception.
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
        // The service takes ownership of an injected picker. A cancelled pick must come through as
        // an empty result with failed unset, unlike the default service above, which throws.
        ImageService cancelling(std::make_unique<CancellingPicker>());
        const Outcome cancelled = QCoro::waitFor(capture(cancelling.pickImageFromCamera()));
        QVERIFY(!cancelled.failed);
        QVERIFY(!cancelled.data.has_value());
    }

    // Nothing is registered at this point, so the missing plugin has to surface as an exception
    // with a readable text and not as a cancelled pick.
    void noFileSelectorIsAnError() {
        ImageService service;
        const Outcome out = QCoro::waitFor(capture(service.pickImageFromFile()));
        QVERIFY(out.failed);
        QCOMPARE(out.error, QStringLiteral("El selector de archivos no está disponible."));
    }
};

// The .moc include that follows is needed because the Q_OBJECT class is defined in a .cpp file.
VOK_TEST(ImageServiceTest)
#include "image_service_tests.moc"
