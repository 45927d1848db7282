#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <optional>

class KXException;

// Text forms and digests of binary data: hexadecimal, Base64, MD5 and SHA-256.
namespace kx {

// Bytes from hexadecimal text: leading white space and an optional "0x" are skipped; an odd
// count of digits makes the first digit a byte of its own. Any other character, trailing
// white space included, fails with "IllegalHexDigit"; nullopt then, with the failure in
// *failure when given.
std::optional<QByteArray> decodeHexString(QStringView text, KXException* failure = nullptr);
// The same, throwing the KXException; for callers that catch it.
QByteArray dataWithHexString(QStringView text);

// "0x" followed by two lowercase hexadecimal digits per byte.
QString lowercaseHexString(QByteArrayView data);
// The digits without a prefix.
QString unadornedLowercaseHexString(QByteArrayView data);

// Standard alphabet, "=" padding, no line breaks.
QString base64String(QByteArrayView data);
// Bytes from Base64 text. Characters outside the alphabet are skipped, a "=" ends the data.
// Text with non-ASCII characters gives nullopt; text that ends inside a group fails with
// "Base64Error" (nullopt, with the failure in *failure when given).
std::optional<QByteArray> decodeBase64String(QStringView text, KXException* failure = nullptr);
// The same, throwing the "Base64Error" KXException; nullopt only for non-ASCII text.
std::optional<QByteArray> dataWithBase64String(QStringView text);

// 32 lowercase hexadecimal digits.
QString md5Digest(QByteArrayView data);
// The 32 bytes of the digest.
QByteArray sha256Digest(QByteArrayView data);

} // namespace kx
