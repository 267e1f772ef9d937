/*
 * Turns a chosen picture into bytes ready to upload: it decodes them, shrinks the picture to the
 * size limit and encodes it again. The file name's extension selects the route (video is refused,
 * HEIC becomes JPEG, the rest is re-encoded), but decoding goes by the data. The file chooser and
 * the picker both end in processImageBytes(). Failures are thrown as ImageError or
 * UnsupportedOperationError, whose texts imageErrorText() extracts, and a cancelled choice is an
 * empty optional.
 */
#include "utils/image_service.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QRegularExpression>

#include <gif_lib.h>
#include <libheif/heif.h>

#include "vok/system_libraries.h"

#include "core/lazy_calls.h"
#include "engine/plugin_registry.h"

namespace {

QString displayName(const QString& name) {
    return name.isEmpty() ? QStringLiteral("(sin nombre)") : name;
}

[[noreturn]] void throwNotAPicture(const QString& name) {
    throw ImageError(QStringLiteral("El archivo \"%1\" no es una imagen válida o está dañado. "
                                    "Selecciona una imagen JPEG, PNG, GIF, WebP o HEIC.")
                         .arg(displayName(name)));
}

// Decodes by the data, not by the name; applies the EXIF orientation.
QImage decode(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    return reader.read();
}

// targetSize() has already worked out both sides in proportion, so scaled() may ignore the aspect
// ratio. A picture within the limit is returned without resampling.
QImage applySizeRule(const QImage& image) {
    const QSize target = ImageService::targetSize(image.size());
    if (target == image.size()) return image;
    return image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// A negative quality or compression leaves the writer's own default. Failure is an empty array,
// which the callers test for: convertHeicToJpeg() throws, resizeAndOptimizeImage() keeps the
// original bytes.
QByteArray encodeWithQt(const QImage& image, const char* format, int quality, int compression = -1) {
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (quality >= 0) writer.setQuality(quality);
    if (compression >= 0) writer.setCompression(compression);
    if (!writer.write(image)) return {};
    return out;
}

QByteArray encodeJpeg(const QImage& image) {
    // JPEG has no alpha: flatten transparent pictures onto white rather than black.
    QImage flat = image;
    if (image.hasAlphaChannel()) {
        flat = QImage(image.size(), QImage::Format_RGB32);
        flat.fill(Qt::white);
        QPainter p(&flat);
        p.drawImage(0, 0, image);
    }
    return encodeWithQt(flat.convertToFormat(QImage::Format_RGB32), "jpg", 90);
}

// Qt 6 takes the PNG compression on a 0–100 scale and hands zlib (value × 9) / 91:
// 67 is zlib level 6, the usual balance of size and speed.
constexpr int kPngCompressionForZlib6 = 67;

// giflib's output callback. UserData is the QByteArray given to EGifOpen; returning the full
// length reports that everything was taken, since giflib treats a short count as a write error.
int gifWrite(GifFileType* gif, const GifByteType* data, int length) {
    auto* out = static_cast<QByteArray*>(gif->UserData);
    out->append(reinterpret_cast<const char*>(data), length);
    return length;
}

// Floyd–Steinberg error diffusion of an RGB picture onto a palette. Nearest colours are
// looked up once per 5-bit cell of the colour cube and remembered.
class GifDitherer {
public:
    // The palette is held by reference and must outlive the ditherer. The cache has 32 × 32 × 32 =
    // 32768 cells, and -1 marks one not looked up yet.
    explicit GifDitherer(const std::vector<GifColorType>& palette) : palette_(palette), cache_(32768, -1) {}

    // Returns one palette index per pixel, row by row. The picture must be in a 32-bit format,
    // because its lines are read as QRgb, and the palette must not be empty.
    std::vector<GifByteType> run(const QImage& rgb) {
        const int w = rgb.width();
        const int h = rgb.height();
        std::vector<GifByteType> out(static_cast<size_t>(w) * static_cast<size_t>(h));
        // Errors of this row and the next, three channels each, in sixteenths.
        std::vector<int> cur(static_cast<size_t>(w + 2) * 3, 0), next(cur.size(), 0);
        for (int y = 0; y < h; ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
            std::fill(next.begin(), next.end(), 0);
            for (int x = 0; x < w; ++x) {
                // The rows have one spare pixel at each end, hence x + 1: the first pixel can pass
                // error to its left and the last to its right without bounds checks.
                const size_t e = static_cast<size_t>(x + 1) * 3;
                // Errors are stored multiplied by their weight and divided by 16 only when read.
                // Clamping keeps the value within a byte, which nearest() needs to stay inside its
                // cache.
                const int want[3] = {std::clamp(qRed(line[x]) + cur[e] / 16, 0, 255),
                                     std::clamp(qGreen(line[x]) + cur[e + 1] / 16, 0, 255),
                                     std::clamp(qBlue(line[x]) + cur[e + 2] / 16, 0, 255)};
                const int index = nearest(want[0], want[1], want[2]);
                out[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] =
                    static_cast<GifByteType>(index);
                const GifColorType& got = palette_[static_cast<size_t>(index)];
                // Taken from the clamped value, so whatever clamping cut off is not passed on. An
                // error of 16 adds 7 to the right, 3 below left, 5 below and 1 below right: 16 in
                // all.
                const int err[3] = {want[0] - got.Red, want[1] - got.Green, want[2] - got.Blue};
                for (int c = 0; c < 3; ++c) {
                    cur[e + 3 + c] += err[c] * 7;      // right
                    next[e - 3 + c] += err[c] * 3;     // below left
                    next[e + c] += err[c] * 5;         // below
                    next[e + 3 + c] += err[c];         // below right
                }
            }
            // The errors gathered for the row below become the current ones; the old row is zeroed
            // at the top of the next pass.
            std::swap(cur, next);
        }
        return out;
    }

private:
    int nearest(int r, int g, int b) {
        // Packs the top five bits of each channel into one index: (255, 128, 7) gives 31, 16 and
        // 0, so 31 × 1024 + 16 × 32 + 0 = 32256.
        const int cell = ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3);
        int& cached = cache_[static_cast<size_t>(cell)];
        if (cached >= 0) return cached;
        // The search uses the middle of the cell (252 for a red of 255) and not the pixel itself,
        // so the cached answer does not depend on which pixel reached the cell first.
        const int cr = (r & ~7) + 4, cg = (g & ~7) + 4, cb = (b & ~7) + 4;
        int best = 0;
        long bestDistance = -1;
        for (size_t i = 0; i < palette_.size(); ++i) {
            const long dr = cr - palette_[i].Red, dg = cg - palette_[i].Green, db = cb - palette_[i].Blue;
            const long d = dr * dr + dg * dg + db * db;
            // The strict comparison keeps the lowest index when two entries are equally near.
            if (bestDistance < 0 || d < bestDistance) {
                bestDistance = d;
                best = static_cast<int>(i);
            }
        }
        cached = best;
        return best;
    }

    const std::vector<GifColorType>& palette_;
    std::vector<int> cache_;
};

// A single-frame GIF: a palette of up to 256 colours chosen for the picture (giflib's
// median cut), then Floyd–Steinberg dithering onto it.
QByteArray encodeGif(const QImage& image) {
    // RGB32 gives the loops below and the ditherer one known pixel layout and drops any alpha, so
    // the GIF is written without transparency.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    if (rgb.isNull() || rgb.width() <= 0 || rgb.height() <= 0) return {};
    const auto w = static_cast<unsigned>(rgb.width());
    const auto h = static_cast<unsigned>(rgb.height());
    // Widened before multiplying, so that the pixel count is not computed in 32 bits.
    const size_t count = static_cast<size_t>(w) * h;
    std::vector<GifByteType> red(count), green(count), blue(count), quantised(count);
    // GifQuantizeBuffer wants the channels as three separate planes.
    for (unsigned y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(static_cast<int>(y)));
        for (unsigned x = 0; x < w; ++x) {
            const size_t i = static_cast<size_t>(y) * w + x;
            red[i] = static_cast<GifByteType>(qRed(line[x]));
            green[i] = static_cast<GifByteType>(qGreen(line[x]));
            blue[i] = static_cast<GifByteType>(qBlue(line[x]));
        }
    }
    // Goes in as the most colours allowed and comes back as the number in use.
    int paletteSize = 256;
    std::vector<GifColorType> palette(256, GifColorType{0, 0, 0});
    if (GifQuantizeBuffer(w, h, &paletteSize, red.data(), green.data(), blue.data(), quantised.data(),
                          palette.data()) != GIF_OK ||
        paletteSize < 1 || paletteSize > 256)
        return {};
    // Cuts off the unused black filler entries, which the ditherer could otherwise pick as a
    // nearest colour.
    palette.resize(static_cast<size_t>(paletteSize));
    // giflib averages the colours of a box from their 5-bit cells, which puts every entry up
    // to 7 levels low: a picture's own extremes (pure white, a flat plane of colours) would
    // lie outside the palette and no dithering could reach them. Each entry becomes the true
    // mean of the pixels the quantiser gave it.
    {
        // For each entry: the sums of red, green and blue, then the number of pixels.
        std::vector<std::array<quint64, 4>> sums(palette.size(), {0, 0, 0, 0});
        for (size_t i = 0; i < count; ++i) {
            auto& s = sums[std::min<size_t>(quantised[i], palette.size() - 1)];
            s[0] += red[i];
            s[1] += green[i];
            s[2] += blue[i];
            ++s[3];
        }
        for (size_t k = 0; k < palette.size(); ++k) {
            const auto& s = sums[k];
            // An entry without pixels keeps giflib's colour; averaging it would divide by zero.
            if (s[3] == 0) continue;
            // Adding half the count rounds to nearest: a sum of 509 over 2 pixels gives (509 + 1)
            // / 2 = 255. A mean of bytes cannot round above 255, so the cast loses nothing.
            const auto mean = [&s](quint64 sum) { return static_cast<GifByteType>((sum + s[3] / 2) / s[3]); };
            palette[k] = GifColorType{mean(s[0]), mean(s[1]), mean(s[2])};
        }
    }
    const std::vector<GifByteType> indices = GifDitherer(palette).run(rgb);

    // A GIF colour table has a power of two entries, at least 2: 5 colours need 3 bits and a table
    // of 8, and a single colour still gets 1 bit.
    int bits = 1;
    while ((1 << bits) < paletteSize && bits < 8) ++bits;
    const int mapSize = 1 << bits;
    // The entries past the palette are padding; no pixel refers to them, as the indices come from
    // the shorter palette.
    std::vector<GifColorType> colours(static_cast<size_t>(mapSize), GifColorType{0, 0, 0});
    std::copy(palette.begin(), palette.end(), colours.begin());

    QByteArray out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, gifWrite, &error);
    if (!gif) return {};
    ColorMapObject* map = GifMakeMapObject(mapSize, colours.data());
    // The chain stops at the first failure. The image descriptor gets no colour map of its own, so
    // the picture uses the one set for the screen.
    bool ok = map && EGifPutScreenDesc(gif, static_cast<int>(w), static_cast<int>(h), bits, 0, map) == GIF_OK &&
              EGifPutImageDesc(gif, 0, 0, static_cast<int>(w), static_cast<int>(h), false, nullptr) == GIF_OK;
    std::vector<GifPixelType> line(w);
    for (unsigned y = 0; ok && y < h; ++y) {
        // EGifPutLine takes a writable row, so each is copied out of the constant indices.
        std::memcpy(line.data(), indices.data() + static_cast<size_t>(y) * w, w);
        ok = EGifPutLine(gif, line.data(), static_cast<int>(w)) == GIF_OK;
    }
    // giflib has made its own copy for the screen, so this one is freed whether or not writing
    // worked.
    if (map) GifFreeMapObject(map);
    // Closing writes the trailer and releases the handle, so it runs after a failure too, and its
    // own failure makes the output unusable.
    if (EGifCloseFile(gif, &error) != GIF_OK) ok = false;
    return ok ? out : QByteArray();
}

// The few libheif calls a decode makes. libheif brings four video codecs with it, so it
// is opened at the first HEIC photo, not with the program.
struct HeifCalls {
    // Filled by position in heifCalls(): a member added or moved here must be added or moved there
    // too.
    decltype(&::heif_context_alloc) heif_context_alloc;
    decltype(&::heif_context_read_from_memory_without_copy) heif_context_read_from_memory_without_copy;
    decltype(&::heif_context_get_primary_image_handle) heif_context_get_primary_image_handle;
    decltype(&::heif_decode_image) heif_decode_image;
    decltype(&::heif_image_get_width) heif_image_get_width;
    decltype(&::heif_image_get_height) heif_image_get_height;
    decltype(&::heif_image_get_plane_readonly) heif_image_get_plane_readonly;
    decltype(&::heif_image_release) heif_image_release;
    decltype(&::heif_image_handle_release) heif_image_handle_release;
    decltype(&::heif_context_free) heif_context_free;
};

// Null when libheif cannot be opened: the photo then does not decode, as a damaged one.
const HeifCalls* heifCalls() {
    static const HeifCalls* const calls =
        openLazyCalls<HeifCalls>(vok::build::kHeifLibrary, "HEIC", [](vok::engine::LazyLibrary& lib) {
            return HeifCalls{
                VOK_LAZY_FUNCTION(lib, heif_context_alloc),
                VOK_LAZY_FUNCTION(lib, heif_context_read_from_memory_without_copy),
                VOK_LAZY_FUNCTION(lib, heif_context_get_primary_image_handle),
                VOK_LAZY_FUNCTION(lib, heif_decode_image),
                VOK_LAZY_FUNCTION(lib, heif_image_get_width),
                VOK_LAZY_FUNCTION(lib, heif_image_get_height),
                VOK_LAZY_FUNCTION(lib, heif_image_get_plane_readonly),
                VOK_LAZY_FUNCTION(lib, heif_image_release),
                VOK_LAZY_FUNCTION(lib, heif_image_handle_release),
                VOK_LAZY_FUNCTION(lib, heif_context_free),
            };
        });
    return calls;
}

// Returns a null image on any failure. Each step runs only if the one before succeeded, and all
// paths past the context's creation meet at the releases at the end.
QImage decodeHeic(const QByteArray& bytes) {
    const HeifCalls* heif = heifCalls();
    if (!heif) return {};
    heif_context* ctx = heif->heif_context_alloc();
    if (!ctx) return {};
    QImage result;
    heif_image_handle* handle = nullptr;
    heif_image* img = nullptr;
    // libheif reads straight from `bytes`, so the array must stay alive and unchanged until the
    // context is freed; the caller's reference covers that.
    heif_error err =
        heif->heif_context_read_from_memory_without_copy(ctx, bytes.constData(), static_cast<size_t>(bytes.size()), nullptr);
    if (err.code == heif_error_Ok) err = heif->heif_context_get_primary_image_handle(ctx, &handle);
    // Asking for interleaved RGBA fixes the layout at four bytes per pixel in the order
    // Format_RGBA8888 expects.
    if (err.code == heif_error_Ok && handle)
        err = heif->heif_decode_image(handle, &img, heif_colorspace_RGB, heif_chroma_interleaved_RGBA, nullptr);
    if (err.code == heif_error_Ok && img) {
        const int w = heif->heif_image_get_width(img, heif_channel_interleaved);
        const int h = heif->heif_image_get_height(img, heif_channel_interleaved);
        int stride = 0;
        const uint8_t* data = heif->heif_image_get_plane_readonly(img, heif_channel_interleaved, &stride);
        if (data && w > 0 && h > 0) {
            // The view only points into libheif's memory, with rows `stride` bytes apart, which
            // may be more than 4 × w. copy() must come before the image is released below.
            QImage view(data, w, h, stride, QImage::Format_RGBA8888);
            result = view.copy();
        }
    }
    // Released in the reverse order of creation; a pointer still null belongs to a step that was
    // not reached or gave nothing.
    if (img) heif->heif_image_release(img);
    if (handle) heif->heif_image_handle_release(handle);
    heif->heif_context_free(ctx);
    return result;
}

}  // namespace

// what() carries the English prefix, while message_ keeps the bare text.
UnsupportedOperationError::UnsupportedOperationError(const QString& message)
    : std::runtime_error((QStringLiteral("Unsupported operation: ") + message).toStdString()), message_(message) {}

ImageError::ImageError(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}

// The two own types are tried first because they hold their text as a QString; for others what()
// is read as UTF-8.
QString imageErrorText(const std::exception& e) {
    if (auto* u = dynamic_cast<const UnsupportedOperationError*>(&e)) return u->toString();
    if (auto* i = dynamic_cast<const ImageError*>(&e)) return i->message();
    return QString::fromUtf8(e.what());
}

QCoro::Task<std::optional<ImagePicker::Picked>> UnavailableImagePicker::pickImage(Source source) {
    if (source == Source::Camera) {
        throw ImageError(QStringLiteral("La cámara no está disponible en este equipo. Usa \"Archivo\" para elegir una imagen."));
    }
    throw ImageError(QStringLiteral("La galería no está disponible en este equipo. Usa \"Archivo\" para elegir una imagen."));
    // The co_return makes this function a coroutine, so the errors above are kept in the task and
    // reach the caller at co_await, not at the call.
    co_return std::nullopt;
}

// A null picker is replaced, so picker_ is set from here on and pickFromPicker() can use it
// without a check.
ImageService::ImageService(std::unique_ptr<ImagePicker> picker)
    : picker_(picker ? std::move(picker) : std::make_unique<UnavailableImagePicker>()) {}

ImageService::~ImageService() = default;

QString ImageService::videoMessage() {
    return QStringLiteral(
        "Los archivos de vídeo (.mov, .mp4) no se pueden procesar directamente. Por favor, selecciona una imagen "
        "estática (JPEG, PNG, HEIC) o convierte el Live Photo a imagen en tu dispositivo antes de cargar.");
}

// Goes by the name alone. Without a dot the whole name is taken as the extension, so a file called
// "png" counts as PNG.
QString ImageService::detectMimeType(const QString& name) {
    const QString lower = name.toLower();
    const int dot = lower.lastIndexOf(QLatin1Char('.'));
    const QString ext = dot < 0 ? lower : lower.mid(dot + 1);
    if (ext == QLatin1String("jpg") || ext == QLatin1String("jpeg")) return QStringLiteral("image/jpeg");
    if (ext == QLatin1String("png")) return QStringLiteral("image/png");
    if (ext == QLatin1String("gif")) return QStringLiteral("image/gif");
    if (ext == QLatin1String("webp")) return QStringLiteral("image/webp");
    if (ext == QLatin1String("heic") || ext == QLatin1String("heif")) return QStringLiteral("image/heic");
    if (ext == QLatin1String("mov") || ext == QLatin1String("mp4")) return QStringLiteral("video/quicktime");
    return QStringLiteral("application/octet-stream");
}

// HEIC and unknown types also fall to ".jpg", matching resizeAndOptimizeImage(), which encodes
// whatever is neither PNG nor GIF as JPEG.
QString ImageService::outputExtension(const QString& mimeType) {
    if (mimeType == QLatin1String("image/png")) return QStringLiteral(".png");
    if (mimeType == QLatin1String("image/gif")) return QStringLiteral(".gif");
    if (mimeType == QLatin1String("image/webp")) return QStringLiteral(".webp");
    return QStringLiteral(".jpg");
}

QSize ImageService::targetSize(QSize size) {
    const qint64 w = size.width();
    const qint64 h = size.height();
    // Pictures are only ever shrunk: one with both sides within the limit keeps its size.
    if (w <= kMaxSide && h <= kMaxSide) return size;
    if (w <= 0 || h <= 0) return size;
    // Nearest whole pixel, halves up: floor(x + 1/2) in integers.
    if (h < w) return QSize(kMaxSide, static_cast<int>((2 * kMaxSide * h + w) / (2 * w)));
    return QSize(static_cast<int>((2 * kMaxSide * w + h) / (2 * h)), kMaxSide);
}

ImageData ImageService::processImageBytes(const QByteArray& bytes, const QString& name) {
    // The type only chooses the route: a PNG named "foto.jpg" still decodes, and comes out as
    // JPEG.
    const QString type = detectMimeType(name);
    if (type.startsWith(QLatin1String("video/"))) return extractFrameFromVideo(bytes, name);
    if (type == QLatin1String("image/heic")) return convertHeicToJpeg(bytes, name);
    return resizeAndOptimizeImage(bytes, name);
}

ImageData ImageService::extractFrameFromVideo(const QByteArray&, const QString&) {
    throw UnsupportedOperationError(videoMessage());
}

ImageData ImageService::convertHeicToJpeg(const QByteArray& bytes, const QString& name) {
    // libheif goes first, as the name promises HEIC; a null result covers both a missing library
    // and data it cannot read.
    QImage image = decodeHeic(bytes);
    // Some HEIC-named files are really JPEG or PNG; the data decides.
    if (image.isNull()) image = decode(bytes);
    // Sending bytes that no decoder reads would only store a broken picture.
    if (image.isNull()) throwNotAPicture(name);
    const QByteArray out = encodeJpeg(applySizeRule(image));
    // The original bytes are no substitute here: they may be HEIC, and the result is named and
    // sent as JPEG.
    if (out.isEmpty()) throw ImageError(QStringLiteral("No se pudo convertir la imagen \"%1\" a JPEG.").arg(displayName(name)));
    QString newName = name;
    // Any case matches and only at the end: "IMG_1.HEIC" becomes "IMG_1.jpg".
    newName.replace(QRegularExpression(QStringLiteral("\\.(heic|heif)$"), QRegularExpression::CaseInsensitiveOption),
                    QStringLiteral(".jpg"));
    return ImageData{newName, out};
}

ImageData ImageService::resizeAndOptimizeImage(const QByteArray& bytes, const QString& name) {
    const QImage decoded = decode(bytes);
    if (decoded.isNull()) throwNotAPicture(name);
    const QImage image = applySizeRule(decoded);
    // The output format follows the name: "foto.bmp" has no type of its own here and is written as
    // JPEG.
    const QString ext = outputExtension(detectMimeType(name));
    QByteArray out;
    if (ext == QLatin1String(".png")) {
        out = encodeWithQt(image, "png", -1, kPngCompressionForZlib6);
    } else if (ext == QLatin1String(".gif")) {
        out = encodeGif(image);
    } else {
        // ".webp" keeps its name but carries JPEG bytes, as the backend expects.
        out = encodeJpeg(image);
    }
    // If encoding fails, the upload goes on with the original name and bytes, which were shown
    // above to decode.
    if (out.isEmpty()) return ImageData{name, bytes};
    QString newName = name;
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    // The extension is brought in line with the type: "foto.JPEG" becomes "foto.jpg". A name
    // without a dot is left alone.
    if (dot >= 0) newName = name.left(dot) + ext;
    return ImageData{newName, out};
}

QCoro::Task<std::optional<ImageData>> ImageService::pickImageFromFile() {
    using vok::engine::FileSelectorPlugin;
    auto* files = vok::engine::PluginRegistry::instance().get<FileSelectorPlugin>();
    if (!files) throw ImageError(QStringLiteral("El selector de archivos no está disponible."));
    // Videos can be chosen too, so that the user gets the explanation in videoMessage() instead of
    // a file that seems to be missing.
    const QList<FileSelectorPlugin::TypeGroup> groups{
        {QStringLiteral("Imágenes"),
         {QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"), QStringLiteral("gif"),
          QStringLiteral("webp"), QStringLiteral("heic"), QStringLiteral("heif"), QStringLiteral("mov"),
          QStringLiteral("mp4")}}};
    const QString path = files->openFile(QStringLiteral("Seleccionar imagen"), groups);
    // A cancel is an empty result and not an error, so callers need show nothing.
    if (path.isEmpty()) co_return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw ImageError(QStringLiteral("No se pudo leer el archivo \"%1\": %2").arg(QFileInfo(path).fileName(), file.errorString()));
    }
    const QByteArray bytes = file.readAll();
    // What processImageBytes() throws travels in the task and surfaces when the caller awaits it.
    co_return processImageBytes(bytes, QFileInfo(path).fileName());
}

// The picker's errors pass through co_await unchanged; a cancelled pick ends here with an empty
// result.
QCoro::Task<std::optional<ImageData>> ImageService::pickFromPicker(ImagePicker::Source source) {
    auto picked = co_await picker_->pickImage(source);
    if (!picked) co_return std::nullopt;
    co_return processImageBytes(picked->bytes, picked->name);
}

// Not a coroutine itself: it hands on the task of pickFromPicker(), so the ImageService must live
// until that task is done.
QCoro::Task<std::optional<ImageData>> ImageService::pickImageFromCamera() {
    return pickFromPicker(ImagePicker::Source::Camera);
}

QCoro::Task<std::optional<ImageData>> ImageService::pickImageFromGallery() {
    return pickFromPicker(ImagePicker::Source::Gallery);
}
