#pragma once

#include <QFile>
#include <QLabel>
#include <QStringList>
#include <QTemporaryDir>
#include <QTextDocumentFragment>

#include <atomic>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// A FIFO that no one writes to: reading it, as rich text does for an image, would block the
// reader for ever. A thread of its own keeps opening it for writing, which lets such a reader go
// at once and notes that one came.
class FifoTrap
{
public:
    FifoTrap()
        : m_path(m_folder.filePath(QStringLiteral("trap")))
    {
        const QByteArray path = QFile::encodeName(m_path);
        m_made = ::mkfifo(path.constData(), 0600) == 0;
        m_writer = std::jthread([this, path](std::stop_token stop) {
            while (!stop.stop_requested()) {
                const int fd = ::open(path.constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0) {
                    m_read = true;
                    ::close(fd);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
    }

    bool isMade() const { return m_made; }
    bool wasRead() const { return m_read; }
    // Markup that rich text would lay out as nested tables around the FIFO as an image. It
    // holds no slash, so it can be a file name too.
    QString markup() const
    {
        QString source = m_path;
        source.replace(QLatin1Char('/'), QStringLiteral("&#47;"));
        return QStringLiteral("<table><tr><td>").repeated(3) + QStringLiteral("<img src=\"") +
               source + QStringLiteral("\">");
    }

private:
    QTemporaryDir m_folder;
    QString m_path;
    bool m_made = false;
    std::atomic_bool m_read{false};
    std::jthread m_writer;
};

// What a label or tooltip shows of a text in that format: rich text read back as plain text.
inline QString shownText(const QString& text, Qt::TextFormat format = Qt::AutoText)
{
    const bool rich =
        format == Qt::RichText || (format == Qt::AutoText && Qt::mightBeRichText(text));
    return rich ? QTextDocumentFragment::fromHtml(text).toPlainText() : text;
}

inline QString shownText(const QLabel& label)
{
    return shownText(label.text(), label.textFormat());
}

// What every label of a window, such as a message box, shows.
inline QStringList shownTexts(const QWidget& window)
{
    QStringList texts;
    for (const QLabel* label : window.findChildren<QLabel*>())
        texts << shownText(*label);
    return texts;
}
