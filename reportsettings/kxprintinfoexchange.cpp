// The forms in which report settings leave the program: the ReportConfig element, settings
// files and the pasteboard.
#include "reportsettings/kxprintinfo.h"

#include "undo/dvundomanager.h"
#include "kit/attributedstring.h"
#include "kit/kxcolor.h"
#include "kit/kxdata.h"
#include "kit/kxerror.h"
#include "kit/kximage.h"
#include "kit/kxstring.h"
#include "kit/strings.h"
#include "model/filesystem.h"
#include "model/vl_xmlparser.h"
#include "model/vlxmlelementwriter.h"
#include "reportsettings/printinfodocument.h"

#include <QClipboard>
#include <QDataStream>
#include <QFile>
#include <QGuiApplication>
#include <QIODevice>
#include <QMimeData>
#include <QSaveFile>
#include <QTextDocument>

#include <algorithm>
#include <cmath>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace {

// Both the writer and the parser callbacks go by this name. A settings file whose element is
// called anything else parses, but readSettings() rejects it because the element is never seen to
// end.
const QString reportConfigElement = u"ReportConfig"_s;
const QString velmoraErrorDomain = u"VelmoraErrorDomain"_s;
constexpr int corruptFileErrorCode = 2;

// The pasteboard form: a marker, its version, then the settings file text.
constexpr quint32 archiveMagic = 0x4B585049; // "KXPI"
// pasteFromPasteboard() accepts this exact number only, so raising it makes pasteboard data from
// programs with the old number unusable here, and the reverse.
constexpr quint32 archiveVersion = 1;
// Fixed so that writer and reader encode the byte array alike even when they run with different Qt
// releases. archivedData() and pasteFromPasteboard() must both set it.
constexpr QDataStream::Version archiveStreamVersion = QDataStream::Qt_6_4;

// The position is the index into m_texts, so the order has to stay header left, middle, right,
// then footer left, middle, right. The same names stand again in elementReaders(); a name changed
// in one place only would be written but not read back.
const std::array<QString, 6> textElementNames{
    u"HeaderLeftText"_s, u"HeaderMiddleText"_s, u"HeaderRightText"_s,
    u"FooterLeftText"_s, u"FooterMiddleText"_s, u"FooterRightText"_s,
};

// The result does not depend on the locale: 28 becomes "28.000000", with a point as decimal sign,
// which lengthFromString() reads back.
QString fixedNumber(double value)
{
    return QString::number(value, 'f', 6);
}

// The size as "{width, height}", each number in its shortest exact form.
QString sizeString(const QSizeF& size)
{
    // The shortest form still reads back to the identical double, so a paper of 595 by 842 gives
    // "{595, 842}" and survives a round trip unchanged.
    return u'{' + QString::number(size.width(), 'g', QLocale::FloatingPointShortest) + u", "_s +
           QString::number(size.height(), 'g', QLocale::FloatingPointShortest) + u'}';
}

// A paper of positive finite width and height from "{width, height}"; nullopt otherwise.
std::optional<QSizeF> paperSizeFromString(const QString& text)
{
    // As the first and last characters must differ, text that passes has at least two characters
    // and the length given to sliced() cannot be negative.
    if (!text.startsWith(u'{') || !text.endsWith(u'}'))
        return std::nullopt;
    // "{595, 842}" splits into "595" and " 842", the blank being trimmed below. "{}" gives a
    // single empty part and is refused by the count.
    const QList<QStringView> parts = QStringView(text).sliced(1, text.size() - 2).split(u',');
    if (parts.size() != 2)
        return std::nullopt;
    bool widthOk = false;
    bool heightOk = false;
    const double width = parts[0].trimmed().toDouble(&widthOk);
    const double height = parts[1].trimmed().toDouble(&heightOk);
    if (!widthOk || !heightOk || !std::isfinite(width) || !std::isfinite(height) || width <= 0 ||
        height <= 0)
        return std::nullopt;
    return QSizeF(width, height);
}

// A length written with six decimals, read back at single precision; nullopt for text
// that is no finite number.
std::optional<double> lengthFromString(const QString& text)
{
    bool ok = false;
    const float value = text.toFloat(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    // Widening keeps the single-precision value: "28.350000" comes back as about 28.3500004, not
    // as the double nearest to 28.35.
    return double(value);
}

// True for "r|g|b|a" with four numbers, the only form a colour is read from.
bool isRgbaString(const QString& text)
{
    const QList<QStringView> parts = QStringView(text).split(u'|');
    if (parts.size() < 4)
        return false;
    // Parts after the fourth are ignored. The conversion has to stand before ok in the condition,
    // since it sets ok; ok is needed because a failed conversion returns 0, which is finite.
    // "1|0.5|0|1" passes, "1|x|0|1" does not.
    return std::all_of(parts.cbegin(), parts.cbegin() + 4, [](QStringView part) {
        bool ok = false;
        return std::isfinite(part.toDouble(&ok)) && ok;
    });
}

// The description goes into the user info under the localized key, so callers pass text already
// translated.
KXError corruptFileError(const QString& description)
{
    QVariantMap userInfo;
    userInfo.insert(KXError::localizedDescriptionKey, description);
    return KXError(velmoraErrorDomain, corruptFileErrorCode, userInfo);
}

} // namespace

// One row of the table in elementReaders(): the child element's name and what to do with its
// content at its end tag. The function gets the record as argument, so one table serves all
// records.
struct KXPrintInfo::ElementReader
{
    QString name;
    std::function<void(KXPrintInfo&)> read;
};

// The images are left out here; they are written only when a caller asks for them, as
// settingsFileData() does. Reading this form back leaves the reading record's images untouched.
void KXPrintInfo::appendXmlRepresentation(QString& out, const QString& indentation) const
{
    out += xmlRepresentationWithIndentationIncludeImages(indentation, false);
}

// The child order matters to the reader in one place: the texts come before FontFamily, so a
// family that differs from the reading record's is applied to all six of them. The has-switches
// and canGroupEntries are not written, because deriveKindFromReportName() restores them from
// ReportName.
QString KXPrintInfo::xmlRepresentationWithIndentationIncludeImages(const QString& indentation,
                                                                   bool includeImages) const
{
    QString text;
    VLXMLElementWriter writer(text, indentation, reportConfigElement);
    writer.writeText(u"ReportName", m_reportName);
    writer.writeOptionalText(u"PrinterName", m_printerName);
    writer.writeOptionalText(u"PaperName", m_paperName);
    // This is the paper as laid out, already swapped in landscape. The reader therefore sets the
    // orientation field directly and does not turn the paper again.
    writer.writeText(u"PaperSize", sizeString(m_paperSize));
    writer.writeInteger(u"PaperOrientation", m_paperOrientation);
    writer.writeOptionalText(u"DocumentTitle", m_title);
    writer.writeText(u"MarginTop", fixedNumber(m_marginTop));
    writer.writeText(u"MarginBottom", fixedNumber(m_marginBottom));
    writer.writeText(u"MarginLeft", fixedNumber(m_marginLeft));
    writer.writeText(u"MarginRight", fixedNumber(m_marginRight));
    writer.writeFlag(u"ShowHeader", m_drawsHeader);
    writer.writeFlag(u"ShowFooter", m_drawsFooter);
    writer.writeText(u"HeaderHeight", fixedNumber(m_headerHeight));
    writer.writeText(u"FooterHeight", fixedNumber(m_footerHeight));
    writer.writeUnsigned(u"HeaderColumns", quint64(m_headerColumns));
    writer.writeUnsigned(u"FooterColumns", quint64(m_footerColumns));
    for (size_t index = 0; index < m_texts.size(); ++index)
        writer.writeOptionalCData(textElementNames[index], kx::rtfString(*m_texts[index]));
    writer.writeFlag(u"UseCustomPageNumbers", m_customPageNumbers);
    writer.writeUnsigned(u"CustomPageNumberStart", m_customPageNumberStart);
    writer.writeText(u"FontFamily", m_fontFamily);
    writer.writeText(u"AccentColor", kx::rgbaStringValue(m_highlightColor));
    writer.writeFlag(u"ShowParticipants", m_drawsParticipants);
    writer.writeFlag(u"ShowParticipantsIds", m_drawsParticipantsIds);
    writer.writeFlag(u"ShowParticipantsPresence", m_drawsParticipantsPresence);
    writer.writeInteger(u"ParticipantsRenderMode", m_participantsRenderMode);
    writer.writeFlag(u"ShowObjectives", m_drawsObjectives);
    writer.writeFlag(u"ShowObjectivesIds", m_drawsObjectivesIds);
    writer.writeFlag(u"ShowAgenda", m_drawsAgenda);
    writer.writeFlag(u"ShowAgendaIds", m_drawsAgendaIds);
    writer.writeFlag(u"ShowAgendaResponsible", m_drawsAgendaResponsible);
    writer.writeFlag(u"ShowAgendaAppointments", m_drawsAgendaAppointments);
    writer.writeFlag(u"ShowAttachments", m_drawsAttachments);
    writer.writeFlag(u"ShowAttachmentsIds", m_drawsAttachmentsIds);
    writer.writeFlag(u"ShowEntries", m_drawsEntries);
    writer.writeFlag(u"ShowEntriesIds", m_drawsEntriesIds);
    writer.writeInteger(u"EntriesGroupingMode", m_entriesGroupingMode);
    // A null image has no PNG data, so its element is omitted and the reader keeps the image it
    // has.
    if (includeImages) {
        if (!m_headerImage.isNull())
            writer.writeOptionalCData(u"HeaderImageData",
                                      kx::base64String(kx::pngData(m_headerImage)));
        if (!m_footerImage.isNull())
            writer.writeOptionalCData(u"FooterImageData",
                                      kx::base64String(kx::pngData(m_footerImage)));
    }
    // The writer fills text through the reference it was given, so it has to finish before text is
    // returned.
    writer.finish();
    return text;
}

// Runs for each opening tag but acts on the outer element only. Switching notifications and undo
// off lets the readers use the ordinary setters without announcing or registering every single
// value. The completeness mark is cleared so that an element that breaks off is not taken for a
// whole one.
void KXPrintInfo::xmlParserDidStartElement(const QString& elementName)
{
    if (!isElement(elementName, reportConfigElement))
        return;
    m_notify = false;
    m_registerUndo = false;
    m_readCompleteElement = false;
    m_textsBeforeFontFamily.reset();
}

// Child elements are applied at their end tag, when their content is complete. The outer end tag
// finishes the record, and only then are notifications and undo switched on again; if it never
// comes, they stay off and readSettings() discards the record.
void KXPrintInfo::xmlParserDidEndElement(const QString& elementName)
{
    if (isElement(elementName, reportConfigElement)) {
        // Waits until here because the family and the texts may come in any order. The kind
        // follows for the same reason: it depends on both the report name and the title.
        convertFontFamilyOfTexts(m_textsBeforeFontFamily);
        deriveKindFromReportName();
        m_notify = true;
        m_registerUndo = true;
        // The setters used while reading may have asked for a new pagination; a record just read
        // starts without that request.
        m_needsRebuild = false;
        m_readCompleteElement = true;
        handParserBack(elementName);
        return;
    }
    // The first matching row wins. An element without a row is ignored, so settings with
    // additional elements can still be read.
    for (const ElementReader& reader : elementReaders()) {
        if (isElement(elementName, reader.name)) {
            reader.read(*this);
            return;
        }
    }
}

// What each child element of ReportConfig sets. Values that would not make sense (a paper
// without area, a band of negative height, a column count other than 1 to 3, an orientation or
// a mode other than 0 or 1, a colour or an image that cannot be read) are skipped and the
// record keeps what it had.
const QList<KXPrintInfo::ElementReader>& KXPrintInfo::elementReaders()
{
    using Flag = bool KXPrintInfo::*;
    // Only the exact text "1" switches a flag on. Anything else, empty text included, switches it
    // off instead of keeping the earlier value. The field is set directly, so UseCustomPageNumbers
    // at 0 does not touch the page number start.
    const auto flag = [](Flag field) {
        return [field](KXPrintInfo& info) {
            info.*field = info.currentXmlStringValue() == u"1";
        };
    };
    // With "-5.000000" a margin becomes -5, while a band height is left as it was.
    const auto length = [](void (KXPrintInfo::*setter)(double), bool allowsNegative) {
        return [setter, allowsNegative](KXPrintInfo& info) {
            const auto value = lengthFromString(info.currentXmlStringValue());
            if (value && (allowsNegative || *value >= 0))
                (info.*setter)(*value);
        };
    };
    // The range is checked on the 64-bit value before narrowing: 4294967297 would otherwise become
    // 1 as an int and pass for a valid count.
    const auto columns = [](int KXPrintInfo::*field) {
        return [field](KXPrintInfo& info) {
            const qint64 count = info.integerValue();
            if (isValidColumnCount(count))
                info.*field = int(count);
        };
    };
    // The orientation and the two modes know 0 and 1 only: an orientation of 2, say, showed
    // landscape in the inspector and printed portrait.
    const auto choice = [](int KXPrintInfo::*field) {
        return [field](KXPrintInfo& info) {
            const qint64 value = info.integerValue();
            if (value == 0 || value == 1)
                info.*field = int(value);
        };
    };
    const auto text = [](Band band, Cell cell) {
        return [band, cell](KXPrintInfo& info) {
            info.readTextElement(textIndex(band, cell));
        };
    };
    // The image format is recognised from the decoded bytes. Bad base64 and bytes that are no
    // image both leave the field alone.
    const auto image = [](QImage KXPrintInfo::*field) {
        return [field](KXPrintInfo& info) {
            const auto data = kx::decodeBase64String(info.textValue());
            if (!data)
                return;
            const QImage read = QImage::fromData(*data);
            if (!read.isNull())
                info.*field = read;
        };
    };

    // Built once, at the first call. The rows hold field pointers, setters and cell positions by
    // value and no record, so they outlast the helper lambdas above and can be shared.
    static const QList<ElementReader> readers{
        {u"ReportName"_s,
         [](KXPrintInfo& info) {
             info.setReportName(info.textValue());
         }},
        {u"PrinterName"_s,
         [](KXPrintInfo& info) {
             info.setPrinterName(info.textValue());
         }},
        {u"PaperName"_s,
         [](KXPrintInfo& info) {
             info.setPaperName(info.textValue());
         }},
        {u"PaperSize"_s,
         [](KXPrintInfo& info) {
             if (const auto size = paperSizeFromString(info.currentXmlStringValue()))
                 info.setPaperSize(*size);
         }},
        {u"PaperOrientation"_s, choice(&KXPrintInfo::m_paperOrientation)},
        {u"DocumentTitle"_s,
         [](KXPrintInfo& info) {
             info.setTitle(info.textValue());
         }},
        {u"MarginTop"_s, length(&KXPrintInfo::setMarginTop, true)},
        {u"MarginBottom"_s, length(&KXPrintInfo::setMarginBottom, true)},
        {u"MarginLeft"_s, length(&KXPrintInfo::setMarginLeft, true)},
        {u"MarginRight"_s, length(&KXPrintInfo::setMarginRight, true)},
        {u"ShowHeader"_s, flag(&KXPrintInfo::m_drawsHeader)},
        {u"ShowFooter"_s, flag(&KXPrintInfo::m_drawsFooter)},
        {u"HeaderHeight"_s, length(&KXPrintInfo::setHeaderHeight, false)},
        {u"FooterHeight"_s, length(&KXPrintInfo::setFooterHeight, false)},
        {u"HeaderColumns"_s, columns(&KXPrintInfo::m_headerColumns)},
        {u"FooterColumns"_s, columns(&KXPrintInfo::m_footerColumns)},
        {u"HeaderLeftText"_s, text(Band::Header, Cell::Left)},
        {u"HeaderMiddleText"_s, text(Band::Header, Cell::Middle)},
        {u"HeaderRightText"_s, text(Band::Header, Cell::Right)},
        {u"FooterLeftText"_s, text(Band::Footer, Cell::Left)},
        {u"FooterMiddleText"_s, text(Band::Footer, Cell::Middle)},
        {u"FooterRightText"_s, text(Band::Footer, Cell::Right)},
        {u"UseCustomPageNumbers"_s, flag(&KXPrintInfo::m_customPageNumbers)},
        {u"CustomPageNumberStart"_s,
         [](KXPrintInfo& info) {
             // Tested while still signed, as -1 converted to quint64 would be
             // 18446744073709551615. A start of 0 is accepted.
             if (const qint64 start = info.integerValue(); start >= 0)
                 info.m_customPageNumberStart = quint64(start);
         }},
        {u"FontFamily"_s, &KXPrintInfo::readFontFamilyElement},
        {u"AccentColor"_s,
         [](KXPrintInfo& info) {
             const QString rgba = info.currentXmlStringValue();
             if (isRgbaString(rgba))
                 info.setHighlightColor(kx::colorFromRgbaValue(rgba));
         }},
        {u"ShowParticipants"_s, flag(&KXPrintInfo::m_drawsParticipants)},
        {u"ShowParticipantsIds"_s, flag(&KXPrintInfo::m_drawsParticipantsIds)},
        {u"ShowParticipantsPresence"_s, flag(&KXPrintInfo::m_drawsParticipantsPresence)},
        {u"ParticipantsRenderMode"_s, choice(&KXPrintInfo::m_participantsRenderMode)},
        {u"ShowObjectives"_s, flag(&KXPrintInfo::m_drawsObjectives)},
        {u"ShowObjectivesIds"_s, flag(&KXPrintInfo::m_drawsObjectivesIds)},
        {u"ShowAgenda"_s, flag(&KXPrintInfo::m_drawsAgenda)},
        {u"ShowAgendaIds"_s, flag(&KXPrintInfo::m_drawsAgendaIds)},
        {u"ShowAgendaResponsible"_s, flag(&KXPrintInfo::m_drawsAgendaResponsible)},
        {u"ShowAgendaAppointments"_s, flag(&KXPrintInfo::m_drawsAgendaAppointments)},
        {u"ShowAttachments"_s, flag(&KXPrintInfo::m_drawsAttachments)},
        {u"ShowAttachmentsIds"_s, flag(&KXPrintInfo::m_drawsAttachmentsIds)},
        {u"ShowEntries"_s, flag(&KXPrintInfo::m_drawsEntries)},
        {u"ShowEntriesIds"_s, flag(&KXPrintInfo::m_drawsEntriesIds)},
        {u"EntriesGroupingMode"_s, choice(&KXPrintInfo::m_entriesGroupingMode)},
        {u"HeaderImageData"_s, image(&KXPrintInfo::m_headerImage)},
        {u"FooterImageData"_s, image(&KXPrintInfo::m_footerImage)},
    };
    return readers;
}

// The text element's RTF, its bracketed field names made tokens, replaces the text; text
// that is no RTF leaves it as it was.
void KXPrintInfo::readTextElement(size_t index)
{
    const auto read = kx::attributedStringWithRTFData(currentXmlCDataValue());
    if (!read)
        return;
    // The content is copied into the existing document rather than the document being exchanged,
    // so references handed out by text() stay valid.
    replaceContent(*m_texts[index], *tokenizedText(*read));
    // A text read after the family keeps its own fonts. If FontFamily is followed by
    // HeaderLeftText, all six bits are set, then bit 0 is cleared, and the other five texts are
    // converted at the end. A second, different family sets bit 0 again.
    m_textsBeforeFontFamily.reset(index);
}

// A family other than the record's becomes its family, and the texts read so far move to it
// once the whole element has been read. Moved at every element, the texts of a file naming
// the family many times took long to read; a family named twice counts as its last name.
void KXPrintInfo::readFontFamilyElement()
{
    const QString family = textValue();
    // Returning here marks no text, so texts read earlier keep the fonts of their RTF when the
    // file names the family the record already has.
    if (kx::stringIsEqualToStringCaseInsensite(family, m_fontFamily, false))
        return;
    m_fontFamily = family;
    // Marks all six, including texts the file does not contain, so that the record's existing
    // texts follow the family too.
    m_textsBeforeFontFamily.set();
}

// Called at the end of the element. An unknown report name leaves the switches and the title as
// they are.
void KXPrintInfo::deriveKindFromReportName()
{
    const auto titleKey = [this]() -> std::optional<QString> {
        if (m_reportName == VLReportInvitation) {
            m_hasParticipants = m_hasObjectives = m_hasAgenda = m_hasAttachments = true;
            m_hasEntries = false;
            return u"Invitation"_s;
        }
        if (m_reportName == VLReportMeetingMinutes) {
            // Takes precedence over the value read from ShowParticipantsPresence, because the
            // children have been applied by now.
            m_drawsParticipantsPresence = true;
            m_hasParticipants = m_hasObjectives = m_hasAgenda = m_hasAttachments = true;
            m_hasEntries = m_canGroupEntries = true;
            return u"MeetingMinutes"_s;
        }
        if (m_reportName == VLReportMeetingEntries) {
            m_hasParticipants = m_hasObjectives = m_hasAgenda = m_hasAttachments = false;
            m_hasEntries = true;
            m_canGroupEntries = false;
            return u"MeetingEntries"_s;
        }
        return std::nullopt;
    }();
    // A title from DocumentTitle is kept; only an empty one is replaced by the translated name of
    // the kind.
    if (titleKey && m_title.isEmpty())
        m_title = Strings::text(u"VLMeetingDocsStrings"_s, *titleKey);
}

// Files and the pasteboard carry these same bytes, which is why readSettings() can serve both
// loading and pasting.
QByteArray KXPrintInfo::settingsFileData() const
{
    return (xmlDeclaration + xmlRepresentationWithIndentationIncludeImages(QString(), true))
        .toUtf8();
}

bool KXPrintInfo::saveToFile(const QString& path, KXError* error) const
{
    // QSaveFile writes to a temporary file and puts it in place at commit(). If a step fails, an
    // existing file at the path keeps its content.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(settingsFileData()) < 0 || !file.commit()) {
        KXError::report(error,
                        FileSystem::error(FileSystem::CannotWrite, file.errorString(), path));
        return false;
    }
    return true;
}

// A fresh record of this document with the settings the XML holds; null, with the reason
// in the error, when the XML does not parse or holds no complete ReportConfig element.
std::shared_ptr<KXPrintInfo> KXPrintInfo::readSettings(const QByteArray& xml, KXError* error) const
{
    // Reading into a separate record means a broken file cannot leave this one half changed. It is
    // declared before the parser, which holds a plain pointer to it, and so outlives it.
    auto read = std::make_shared<KXPrintInfo>(m_document);
    VL_XMLParser parser(xml);
    parser.setProject(m_document ? m_document->project() : nullptr);
    parser.setDelegate(read.get());
    if (!parser.parse()) {
        KXError::report(error, corruptFileError(Strings::text(u"VLMeetingDocsStrings"_s,
                                                              u"PrintInfoFileUnreadable"_s) +
                                                u" ("_s + parser.errorString() + u", "_s +
                                                QString::number(parser.errorLine()) + u':' +
                                                QString::number(parser.errorColumn()) + u')'));
        return nullptr;
    }
    // Well-formed XML with some other root element gets this far, so a successful parse alone is
    // not enough.
    if (!read->m_readCompleteElement) {
        KXError::report(error, corruptFileError(Strings::text(u"VLMeetingDocsStrings"_s,
                                                              u"PrintInfoFileUnreadable"_s)));
        return nullptr;
    }
    return read;
}

bool KXPrintInfo::loadFromFile(const QString& path, KXError* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        KXError::report(error, FileSystem::error(FileSystem::CannotRead, file.errorString(), path));
        return false;
    }
    const auto read = readSettings(file.readAll(), error);
    if (!read)
        return false;
    // Reached only with a complete record in hand. The record's own undo manager takes the step,
    // not the document's as in loadValuesFrom().
    takeOverLayout(*read, m_undoManager.get());
    return true;
}

QByteArray KXPrintInfo::archivedData() const
{
    QByteArray data;
    QDataStream stream(&data, QIODevice::WriteOnly);
    stream.setVersion(archiveStreamVersion);
    // The marker and version take four bytes each, then the byte array adds a four-byte length
    // before its content: 1000 bytes of XML make 1012. pasteFromPasteboard() must read the three
    // in this order.
    stream << archiveMagic << archiveVersion << settingsFileData();
    return data;
}

void KXPrintInfo::copyToPasteboard() const
{
    // The clipboard takes ownership in setMimeData(), so the object must not be deleted here.
    auto* const mimeData = new QMimeData;
    mimeData->setData(KXPrintInfoPasteboardType, archivedData());
    QGuiApplication::clipboard()->setMimeData(mimeData);
}

bool KXPrintInfo::pasteFromPasteboard()
{
    const QMimeData* const mimeData = QGuiApplication::clipboard()->mimeData();
    if (!mimeData || !mimeData->hasFormat(KXPrintInfoPasteboardType))
        return false;
    // Another program may have put anything under the type.
    QDataStream stream(mimeData->data(KXPrintInfoPasteboardType));
    stream.setVersion(archiveStreamVersion);
    quint32 magic = 0;
    quint32 version = 0;
    QByteArray xml;
    stream >> magic >> version >> xml;
    // The status is tested first: data that ends too early sets it, and the values read then mean
    // nothing.
    if (stream.status() != QDataStream::Ok || magic != archiveMagic || version != archiveVersion)
        return false;
    // No error is collected, so the caller learns only that nothing could be pasted.
    const auto pasted = readSettings(xml, nullptr);
    if (!pasted)
        return false;
    takeOverLayout(*pasted, m_undoManager.get());
    return true;
}
