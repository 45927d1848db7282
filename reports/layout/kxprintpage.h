#pragma once

#include <QRectF>

#include <memory>
#include <vector>

class VLPrintingPart;

// One laid-out page of a report: the parts placed on it, in the order they were placed, each
// in its frame.
class KXPrintPage
{
public:
    using Parts = std::vector<std::shared_ptr<VLPrintingPart>>;

    explicit KXPrintPage(const QRectF& pageRect)
        : m_pageRect(pageRect)
    {}

    // The report's content rect when the page was added.
    QRectF pageRect() const { return m_pageRect; }
    const Parts& printingParts() const { return m_printingParts; }
    void appendPart(std::shared_ptr<VLPrintingPart> part)
    {
        m_printingParts.push_back(std::move(part));
    }

private:
    QRectF m_pageRect;
    Parts m_printingParts;
};
