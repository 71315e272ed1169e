#pragma once

#include <QByteArray>
#include <QCryptographicHash>
#include <QImage>
#include <QRect>

/// SHA-1 in hex of the pixels of region (clipped to the image), row by row, as 32-bit ARGB
/// values: equal digests mean pixel-identical pictures.
inline QByteArray imageDigest(const QImage &image, const QRect &region)
{
    const QImage argb = image.convertToFormat(QImage::Format_RGB32);
    const QRect r = region & argb.rect();
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const auto *row = reinterpret_cast<const char *>(argb.constScanLine(y));
        hash.addData(QByteArrayView(row + r.left() * 4, r.width() * 4));
    }
    return hash.result().toHex();
}

/// The digest of the whole image.
inline QByteArray imageDigest(const QImage &image)
{
    return imageDigest(image, image.rect());
}
