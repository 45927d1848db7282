#pragma once

#include <QHash>
#include <QImage>
#include <QWidget>

#include <memory>

class QPdfDocument;
class QUrl;

// Stacks the pages of a PDF file top to bottom, each scaled so its longer side is 300 points,
// with a "page n of m" plate on each; the document view of a scroll area.
class VLPDFPreviewView : public QWidget
{
    Q_OBJECT

public:
    explicit VLPDFPreviewView(QWidget* parent = nullptr);
    ~VLPDFPreviewView() override;

    // An unreadable file leaves the default page size and no pages.
    void setDocumentURL(const QUrl& url);
    int pageCount() const { return m_pageCount; }
    QSizeF pageSize() const { return m_pageSize; }
    QString pageLabel(int index) const;
    // The page rectangle of page index and the rectangle of its label plate.
    QRectF pageRect(int index) const;
    QRectF plateRect(int index) const;

    void updateBounds();
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage renderedPage(int index);

    QString m_pageLabelFormat;
    QSizeF m_pageSize;
    std::unique_ptr<QPdfDocument> m_document;
    int m_pageCount = 0;
    QHash<int, QImage> m_renderedPages;
};
