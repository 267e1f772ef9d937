#pragma once

// Picks one picture (file, camera or gallery) and prepares it for upload: videos are
// refused, pictures larger than 900 px on a side are scaled down and re-encoded.

#include <memory>
#include <optional>
#include <stdexcept>

#include <QByteArray>
#include <QSize>
#include <QString>

#include <qcoro/qcorotask.h>

// The prepared picture that the forms send in their multipart bodies.
struct ImageData {
    QString name;
    QByteArray bytes;
    double sizeInKB() const { return static_cast<double>(bytes.size()) / 1024.0; }
};

// A refused operation (videos). `what()` gives the text form the toasts show.
class UnsupportedOperationError : public std::runtime_error {
public:
    explicit UnsupportedOperationError(const QString& message);
    QString message() const { return message_; }
    QString toString() const { return QStringLiteral("Unsupported operation: ") + message_; }

private:
    QString message_;
};

// A picture that cannot be read or prepared, or a picker that is not available here.
class ImageError : public std::runtime_error {
public:
    explicit ImageError(const QString& message);
    QString message() const { return message_; }

private:
    QString message_;
};

// The text of a failure thrown by the image service, for the callers' toasts.
QString imageErrorText(const std::exception& e);

// The camera and gallery facility. This desktop has neither, so the default one
// says so instead of giving nothing; tests can hand in their own.
class ImagePicker {
public:
    enum class Source { Camera, Gallery };
    struct Picked {
        QString name;
        QByteArray bytes;
    };
    virtual ~ImagePicker() = default;
    // None when the user cancels; throws when the source is not available.
    virtual QCoro::Task<std::optional<Picked>> pickImage(Source source) = 0;
};

class UnavailableImagePicker : public ImagePicker {
public:
    QCoro::Task<std::optional<Picked>> pickImage(Source source) override;
};

class ImageService {
public:
    static constexpr int kMaxSide = 900;

    explicit ImageService(std::unique_ptr<ImagePicker> picker = nullptr);
    ~ImageService();

    // Each gives none when the user cancels; failures are thrown (see above).
    QCoro::Task<std::optional<ImageData>> pickImageFromFile();
    QCoro::Task<std::optional<ImageData>> pickImageFromCamera();
    QCoro::Task<std::optional<ImageData>> pickImageFromGallery();

    // The common step behind the three picks.
    static ImageData processImageBytes(const QByteArray& bytes, const QString& name);

    static QString detectMimeType(const QString& name);
    static QString outputExtension(const QString& mimeType);
    // The size rule: longer side at most 900, halves rounded up.
    static QSize targetSize(QSize size);

    static QString videoMessage();

private:
    static ImageData extractFrameFromVideo(const QByteArray& bytes, const QString& name);
    static ImageData convertHeicToJpeg(const QByteArray& bytes, const QString& name);
    static ImageData resizeAndOptimizeImage(const QByteArray& bytes, const QString& name);
    QCoro::Task<std::optional<ImageData>> pickFromPicker(ImagePicker::Source source);

    std::unique_ptr<ImagePicker> picker_;
};
