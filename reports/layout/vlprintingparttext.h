#pragma once

#include "reports/layout/textattributes.h"
#include "reports/layout/textcontainer.h"
#include "reports/layout/vlprintingpart.h"

#include <memory>

class TextFlow;

// A block of text. Font, colour and wrapping apply to the text set after them. A text that
// does not wrap shows each paragraph as one line cut off with an ellipsis and keeps its full
// height even where it does not fit; a wrapping text that does not fit keeps the lines that
// fit on the current page and cuts the rest into overflow parts, one for each following page.
class VLPrintingPartText : public VLPrintingPart
{
public:
    VLPrintingPartText();
    ~VLPrintingPartText() override;

    void setFont(const QFont& font) { m_attributes.font = font; }
    const QFont& font() const { return m_attributes.font; }
    void setTextColor(const QColor& color) { m_attributes.color = color; }
    const QColor& textColor() const { return m_attributes.color; }
    void setWraps(bool wraps) override;
    // A text of only blanks, tabs and line breaks counts as no text.
    void setString(const QString& string);

    QSizeF sizeForRemainingRectContentRect(const QRectF& remaining, const QRectF& content) override;
    void drawInRect(const QRectF& rect, const PrintDrawContext& context) const override;
    QString kindName() const override;
    QString text() const override;

protected:
    // The lines the part shows itself: all of them, or the first piece once it is cut.
    const TextContainer& container() const { return m_container; }

private:
    QSizeF calculateOverflowForRemainingRectContentRect(const QRectF& remaining,
                                                        const QRectF& content,
                                                        std::shared_ptr<const TextLines> lines);

    TextAttributes m_attributes;
    std::shared_ptr<const TextFlow> m_flow;
    TextContainer m_container;
};

// The lines of a text part that go onto one following page.
class VLPrintingPartTextOverflow : public VLPrintingPartOverflow
{
public:
    explicit VLPrintingPartTextOverflow(TextContainer container);

    void drawInRect(const QRectF& rect, const PrintDrawContext& context) const override;
    QString kindName() const override;
    QString text() const override;

private:
    TextContainer m_container;
};
