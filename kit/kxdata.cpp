/*
 * Converts bytes to and from hexadecimal and Base64 text and computes MD5 and SHA-256 digests.
 * Each decoder comes in two forms: the decode functions return nullopt and fill an optional
 * KXException, and the dataWith functions wrap them and throw that exception through
 * throwIfFailed. The wrappers recognise a failure by its name not being empty, so a decoder has to
 * set a name where its wrapper should throw.
 */
#include "kit/kxdata.h"

#include "kit/kxexception.h"

#include <QCryptographicHash>

#include <openssl/sha.h>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

int hexDigitValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

// The C library's space class: blank, tab, LF, VT, FF and CR.
bool isCSpace(char16_t c)
{
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

int base64Value(char16_t c)
{
    if (c >= u'A' && c <= u'Z')
        return c - u'A';
    if (c >= u'a' && c <= u'z')
        return c - u'a' + 26;
    if (c >= u'0' && c <= u'9')
        return c - u'0' + 52;
    if (c == u'+')
        return 62;
    if (c == u'/')
        return 63;
    return -1;
}

bool isAscii(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

// A byte array over the view's bytes, without copying them.
QByteArray rawBytes(QByteArrayView data)
{
    // The result borrows the caller's memory, so it must not outlive the view; the callers here
    // convert it at once into an array of its own.
    return QByteArray::fromRawData(data.data(), data.size());
}

QString lowercaseHexStringWithPrefix(QStringView prefix, QByteArrayView data)
{
    const QByteArray digits = rawBytes(data).toHex();
    return prefix.toString().append(QLatin1StringView(digits));
}

std::optional<QByteArray> throwIfFailed(std::optional<QByteArray> result,
                                        const KXException& failure)
{
    // The failure is taken by reference and looked at here, after the decoder has run, so the
    // order in which the two arguments are evaluated does not matter.
    if (!failure.name().isEmpty())
        throw failure;
    return result;
}

} // namespace

namespace kx {

std::optional<QByteArray> decodeHexString(QStringView text, KXException* failure)
{
    qsizetype i = 0;
    while (i < text.size() && isCSpace(text[i].unicode()))
        ++i;
    if (text.size() - i >= 2 && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X'))
        i += 2;

    QByteArray bytes;
    bytes.reserve((text.size() - i + 1) / 2);
    // With an odd number of digits left the first one is taken as a low digit over a zero high
    // half: "abc" gives the bytes 0a and bc. The count includes illegal characters, which does no
    // harm because they end the decoding.
    bool highDigitPending = (text.size() - i) % 2 == 0;
    int byte = 0;
    for (; i < text.size(); ++i) {
        const int digit = hexDigitValue(text[i].unicode());
        if (digit < 0) {
            if (failure) {
                *failure = KXException(
                    u"IllegalHexDigit"_s,
                    u"Attempt to interpret a string containing '%1' as a hexidecimal value"_s.arg(
                        text[i]));
            }
            return std::nullopt;
        }
        if (highDigitPending) {
            byte = digit << 4;
        } else {
            bytes.append(char(byte | digit));
            byte = 0;
        }
        highDigitPending = !highDigitPending;
    }
    return bytes;
}

QByteArray dataWithHexString(QStringView text)
{
    KXException failure;
    // Dereferencing is valid because decodeHexString names a failure wherever it returns nullopt,
    // so throwIfFailed has thrown by then.
    return *throwIfFailed(decodeHexString(text, &failure), failure);
}

QString lowercaseHexString(QByteArrayView data)
{
    return lowercaseHexStringWithPrefix(u"0x", data);
}

QString unadornedLowercaseHexString(QByteArrayView data)
{
    return lowercaseHexStringWithPrefix(u"", data);
}

QString base64String(QByteArrayView data)
{
    return QString::fromLatin1(rawBytes(data).toBase64());
}

std::optional<QByteArray> decodeBase64String(QStringView text, KXException* failure)
{
    // No failure is filled in here, so dataWithBase64String returns nullopt for such text instead
    // of throwing.
    if (!isAscii(text))
        return std::nullopt;

    QByteArray bytes;
    bytes.reserve(text.size() / 4 * 3);
    // Collects six bits per character; four characters make 24 bits, that is three bytes.
    quint32 group = 0;
    int count = 0;
    for (const QChar c : text) {
        if (c == u'=') {
            // Padding ends the data; "=" as a group's third character leaves one byte of
            // that group, as its fourth two.
            if (count == 2)
                bytes.append(char(group >> 4));
            else if (count == 3)
                bytes.append(char(group >> 10)).append(char(group >> 2));
            // Complete data returns here, so further padding is not read. "QUI=" has 18 bits
            // collected at the "=" and yields "AB"; the two bits left over are dropped. A single
            // character before the "=" holds six bits, too few for a byte, and goes on to the
            // failure below.
            if (count != 1)
                return bytes;
            break;
        }
        const int value = base64Value(c.unicode());
        if (value < 0)
            continue;
        group = group << 6 | quint32(value);
        if (++count == 4) {
            bytes.append(char(group >> 16)).append(char(group >> 8)).append(char(group));
            group = 0;
            count = 0;
        }
    }
    // Text may end without padding only on a group boundary: "QUJD" decodes, "QUI" fails.
    if (count == 0)
        return bytes;
    if (failure)
        *failure = KXException(u"Base64Error"_s, u"Premature end of Base64 string"_s);
    return std::nullopt;
}

std::optional<QByteArray> dataWithBase64String(QStringView text)
{
    KXException failure;
    return throwIfFailed(decodeBase64String(text, &failure), failure);
}

QString md5Digest(QByteArrayView data)
{
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Md5).toHex());
}

QByteArray sha256Digest(QByteArrayView data)
{
    // libcrypto's digest uses the processor's SHA instructions where it has them; a large
    // planning file's check costs a tenth of Qt's portable one.
    QByteArray digest(SHA256_DIGEST_LENGTH, Qt::Uninitialized);
    // Fills the whole digest, which was left uninitialized above.
    SHA256(reinterpret_cast<const unsigned char*>(data.data()), size_t(data.size()),
           reinterpret_cast<unsigned char*>(digest.data()));
    return digest;
}

} // namespace kx
